#include "widgets/kepttext.h"

#include "base/partshown.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <type_traits>

void KeptText::show(QLineEdit *line, const QString &stored)
{
    // The writer edits all of the stored text, or none of a part; the
    // writer's undo starts from what the line shows.
    PartShown::show(line, stored);
    m_stored = stored;
    m_shown = line->text();
}

void KeptText::show(QTextEdit *edit, const QString &stored)
{
    PartShown::show(edit, stored);
    edit->moveCursor(QTextCursor::End);
    m_stored = stored;
    m_shown = edit->toPlainText();
}

void KeptText::show(QPlainTextEdit *edit, const QString &stored)
{
    PartShown::show(edit, stored);
    m_stored = stored;
    m_shown = edit->toPlainText();
}

QString KeptText::text(const QLineEdit *line) const
{
    return kept(line->text());
}

QString KeptText::text(const QTextEdit *edit) const
{
    return kept(edit->toPlainText());
}

QString KeptText::text(const QPlainTextEdit *edit) const
{
    return kept(edit->toPlainText());
}

template<class Field>
void KeptText::renewOrShow(Field *field, const QString &stored)
{
    if (text(field) != stored) {
        show(field, stored);
        return;
    }
    m_stored = stored;
    if constexpr (std::is_same_v<Field, QLineEdit>)
        m_shown = field->text();
    else
        m_shown = field->toPlainText();
}

void KeptText::renew(QLineEdit *line, const QString &stored)
{
    renewOrShow(line, stored);
}

void KeptText::renew(QTextEdit *edit, const QString &stored)
{
    renewOrShow(edit, stored);
}

void KeptText::renew(QPlainTextEdit *edit, const QString &stored)
{
    renewOrShow(edit, stored);
}
