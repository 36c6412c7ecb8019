/*
 * Words and asks the question a save puts when two windows changed the same field, and remembers
 * the answers. The pick and mergeValues templates call replaces() only where the form and the
 * stored item both left the value first shown and differ from each other. The answers last as long
 * as the object, so each save needs a SaveMerge of its own: a reused one would repeat old answers
 * without asking.
 */
#include "base/savemerge.h"
#include "base/quotedtext.h"
#include "base/seams.h"

#include <QCoreApplication>
#include <QLocale>
#include <QRegularExpression>

namespace {
// The longest value the question shows whole.
constexpr int kValueLetters = 60;

QString tr(const char *text)
{
    return QCoreApplication::translate("SaveMerge", text);
}
} // namespace

QString MergeText::of(const QString &text)
{
    return text.isEmpty() ? tr("(empty)") : text;
}

QString MergeText::of(const QStringList &texts)
{
    // Each name apart: two Hebrew names never take the comma between them.
    QStringList shown;
    shown.reserve(texts.size());
    for (const QString &text : texts)
        shown << QuotedText::isolated(text);
    // An empty list joins to an empty text, which the overload for texts turns into "(empty)".
    return of(shown.join(QStringLiteral(", ")));
}

QString MergeText::of(bool on)
{
    return on ? tr("checked") : tr("not checked");
}

QString MergeText::of(int number)
{
    return QString::number(number);
}

QString MergeText::of(double number)
{
    return QString::number(number);
}

QString MergeText::of(const QDate &date)
{
    // The C locale keeps the month names English, whatever the system's language.
    return date.isValid() ? QLocale::c().toString(date, QStringLiteral("MMM dd, yyyy")) : tr("(none)");
}

QString MergeText::of(const QDateTime &dateTime)
{
    return dateTime.isValid() ? QLocale::c().toString(dateTime, QStringLiteral("MMM dd, yyyy hh:mm")) : tr("(none)");
}

SaveMerge::SaveMerge(QWidget *parent, const QString &title, const QString &kind, const QString &name)
    : m_parent(parent)
    , m_title(title)
    , m_kind(kind)
    , m_name(name)
{
}

QString SaveMerge::fieldName(const QString &label)
{
    QString name = label.trimmed();
    while (name.endsWith(QLatin1Char(':')) || name.endsWith(QLatin1Char('.')))
        name.chop(1);
    // A single "&" marks the shortcut; "&&" stands for one "&".
    static const QRegularExpression mark(QStringLiteral("&(.)"));
    // Each "&" goes and the character after it stays: "&Save && close:" has lost its colon above
    // and becomes "Save & close".
    name.replace(mark, QStringLiteral("\\1"));
    return name.trimmed();
}

bool SaveMerge::replaces(const QString &field, const QString &stored, const QString &held)
{
    // One question per field and save, however many parts of the field differ.
    const int asked = m_asked.indexOf(field);
    // The two lists run in parallel: an answer sits at the index of its field, so both must be
    // appended to together.
    if (asked >= 0)
        return m_answers.at(asked);
    // Both texts are empty when a MergedField has no text function; the question then leaves the
    // values out.
    const QString values = stored.isEmpty() && held.isEmpty()
                               ? QString()
                               : tr("The other window stored: %1\nThis window holds: %2\n\n")
                                     .arg(Seams::elided(stored, kValueLetters), Seams::elided(held, kValueLetters));
    // One arg() call fills all the places in a single pass, so a "%1" inside a writer's name or
    // value stays as written.
    const QString text = tr("Another window stored a change to \"%1\" of the %2 '%3' after this window "
                            "showed it, and this window holds another change to it.\n\n%4"
                            "Replace what the other window stored with what this window holds?")
                             .arg(Seams::elided(field), m_kind, Seams::elided(m_name), values);
    const QString note = tr("No keeps \"%1\" as the other window stored it; this window's other changes are stored.")
                             .arg(Seams::elided(field));
    // Any result but Yes counts as No, which keeps the other window's value.
    const bool yes = Seams::messageBox({m_parent, QMessageBox::Question, m_title, text, note,
                                        QMessageBox::Yes | QMessageBox::No, QMessageBox::No})
                     == QMessageBox::Yes;
    m_asked.append(field);
    m_answers.append(yes);
    if (!yes)
        m_keptOthers = true;
    return yes;
}
