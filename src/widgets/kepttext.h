#pragma once
#include <QString>

class QLineEdit;
class QPlainTextEdit;
class QTextEdit;

// A stored text shown in a field that a form writes back. A field may not
// show a stored text exactly: a line field ends at its length limit (32,767
// characters unless told otherwise), a text field makes its own line breaks
// of "\r\n" and line separators and blanks of no-break spaces. So the field
// is made to hold the whole text, and until the writer changes what it
// shows, the form gets back the stored text exactly as it was.
class KeptText
{
public:
    // Puts the stored text into the field (replacing what it held, the
    // cursor after it, nothing to undo: the writer's undo stops at the stored
    // text) and remembers it and what the field shows for it.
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

    // Widens the line's limit (32,767 characters at first) so that it holds
    // the whole text, and as much typing beyond it as it took anyway.
    static void makeRoom(QLineEdit *line, const QString &text);

private:
    QString kept(const QString &shown) const { return shown == m_shown ? m_stored : shown; }

    QString m_stored;
    QString m_shown;
};
