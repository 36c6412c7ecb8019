#pragma once
#include "base/savemerge.h"

#include <QString>

class QLineEdit;
class QPlainTextEdit;
class QTextEdit;

// A stored text shown in a field that a form writes back. A field may not
// show a stored text exactly: a line field ends at its length limit (32,767
// characters unless told otherwise), a text field makes its own line breaks
// of "\r\n" and line separators and blanks of no-break spaces, and a text
// longer than the field takes to edit is shown in part, read-only
// (PartShown). So the field is made to hold the whole text where it takes
// it, and until the writer changes what it shows, the form gets back the
// stored text exactly as it was: a part is never stored for the whole.
//
// The same item may be open in another window that stores a newer text: a
// save asks merged() what to store (the writer's text where they changed the
// field in this window, else what the item holds now), and after the save
// renew() makes what was stored the text the field stands for.
class KeptText
{
public:
    // Puts the stored text into the field, or its part (replacing what it
    // held, the cursor after it, nothing to undo: the writer's undo stops at
    // the stored text) and remembers it and what the field shows for it.
    void show(QLineEdit *line, const QString &stored);
    // The same for a text field, which shows the text as plain text.
    void show(QTextEdit *edit, const QString &stored);
    // A plain text field starts afresh: the cursor at the start, nothing to undo.
    void show(QPlainTextEdit *edit, const QString &stored);

    // The stored text while the field shows what show() put there; the
    // field's text once the writer changed it.
    QString text(const QLineEdit *line) const;
    QString text(const QTextEdit *edit) const;
    QString text(const QPlainTextEdit *edit) const;

    // The stored text the field stands for: what show() or renew() was given.
    const QString &stored() const { return m_stored; }
    // Whether the writer changed the field since show() or renew().
    bool edited(const QLineEdit *line) const { return text(line) != m_stored; }
    bool edited(const QTextEdit *edit) const { return text(edit) != m_stored; }
    bool edited(const QPlainTextEdit *edit) const { return text(edit) != m_stored; }

    // What a save stores for the field (`label`, as the question names it)
    // while the item holds `now`; see SaveMerge.
    QString merged(const QLineEdit *line, const QString &now, SaveMerge &merge, const QString &label) const
    {
        return merge.pick(label, m_stored, text(line), now);
    }
    QString merged(const QTextEdit *edit, const QString &now, SaveMerge &merge, const QString &label) const
    {
        return merge.pick(label, m_stored, text(edit), now);
    }
    QString merged(const QPlainTextEdit *edit, const QString &now, SaveMerge &merge, const QString &label) const
    {
        return merge.pick(label, m_stored, text(edit), now);
    }

    // The field now stands for `stored` (what a save stored, or what the
    // item holds now). A field that gives back that text already is left as
    // it is, the writer's cursor and undo with it; otherwise it shows it
    // as show() does.
    void renew(QLineEdit *line, const QString &stored);
    void renew(QTextEdit *edit, const QString &stored);
    void renew(QPlainTextEdit *edit, const QString &stored);

private:
    template<class Field>
    void renewOrShow(Field *field, const QString &stored);
    QString kept(const QString &shown) const { return shown == m_shown ? m_stored : shown; }

    QString m_stored;
    QString m_shown;
};
