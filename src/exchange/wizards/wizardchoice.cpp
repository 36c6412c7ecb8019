/*
 * Builds the translated sentences that name a chosen item or a category deleted while a wizard was
 * open. The HTML form is made from the plain sentences, so both say the same, and an empty list of
 * paths gives an empty result in either.
 */
#include "exchange/wizards/wizardchoice.h"

#include "base/quotedtext.h"
#include "base/seams.h"

#include <QCoreApplication>

namespace WizardChoices {

QString goneText(const QString &kind, const QString &name)
{
    // A blank name would leave empty quotes, so the kind stands alone. Kind and name go into one
    // arg() call: a name that holds "%1" is not filled in again.
    return name.trimmed().isEmpty()
               ? QCoreApplication::translate("WizardChoice", "The chosen %1 was deleted in another window.").arg(kind)
               : QCoreApplication::translate("WizardChoice", "The %1 \"%2\" was deleted in another window.")
                     .arg(kind, Seams::elided(name));
}

QString kindText(const char *kind)
{
    return QCoreApplication::translate("WizardChoice", kind);
}

QStringList categoriesGoneAfterRead(const QStringList &paths)
{
    QStringList sentences;
    for (const QString &path : paths)
        sentences.append(QCoreApplication::translate("WizardChoice",
                                                     "The category \"%1\" was deleted in another window after the "
                                                     "file was read, so nothing was filed under it.")
                             .arg(QuotedText::namedPath(path, QStringLiteral("::"))));
    return sentences;
}

QString categoriesGoneAfterReadHtml(const QStringList &paths)
{
    QString html;
    // Escaped once the path is in the sentence, so a category "A<B" shows as text, not markup.
    for (const QString &sentence : categoriesGoneAfterRead(paths))
        html += QStringLiteral("<p>") + sentence.toHtmlEscaped() + QStringLiteral("</p>");
    return html;
}

} // namespace WizardChoices
