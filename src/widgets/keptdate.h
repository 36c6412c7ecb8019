#pragma once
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

private:
    QDate m_given; // as show() was given it
    QDate m_stored;
    QDate m_shown;
};
