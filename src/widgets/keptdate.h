#pragma once
#include "base/savemerge.h"

#include <QDate>

class QDateTimeEdit;

// A stored date shown in a date editor that a form writes back. An editor
// cannot show every stored date (none before its floor, see DateEditRange),
// so until the writer changes what the editor shows, the form gets back the
// stored date exactly as it was.
class KeptDate
{
public:
    // Puts the stored date into the editor and remembers it and what the
    // editor shows for it. An invalid date leaves the editor's date, which
    // is then kept instead.
    void show(QDateTimeEdit *edit, const QDate &stored);
    // The stored date while the editor shows what show() put there; the
    // editor's date once the writer changed it.
    QDate date(const QDateTimeEdit *edit) const;
    // The same, except that an invalid stored date (a stored text that is no
    // date) comes back invalid while the editor shows what show() put there:
    // the form then keeps the stored text rather than the editor's date.
    QDate storedOrEdited(const QDateTimeEdit *edit) const;

    // The stored date the editor stands for, as show() or renew() was given it.
    QDate stored() const { return m_given; }
    // What a save stores (see SaveMerge): storedOrEdited() where the writer
    // changed the editor in this window, else `now`, what the item holds now.
    QDate merged(const QDateTimeEdit *edit, const QDate &now, SaveMerge &merge, const QString &label) const
    {
        return merge.pick(label, m_given, storedOrEdited(edit), now);
    }
    // The editor now stands for `stored` (what a save stored, or what the
    // item holds now): left as it is where it gives that date back already,
    // else shown as show() does.
    void renew(QDateTimeEdit *edit, const QDate &stored);

private:
    QDate m_given; // as show() was given it
    QDate m_stored;
    QDate m_shown;
};
