/*
 * Turns writer text, filter texts and name fields into what the wizard pages show or store. The
 * functions keep no state between calls and work only on their arguments, so they may be called in
 * any order.
 */
#include "exchange/wizards/wizardtexts.h"
#include "base/quotedtext.h"

#include <QCoreApplication>
#include <QDir>

#include <algorithm>

namespace WizardTexts {

QString html(const QString &text)
{
    // Escaping comes last, so it covers the whole isolated text: a name such as "a<b" shows as
    // typed and starts no tag.
    return QuotedText::isolated(text).toHtmlEscaped();
}

QString htmlPath(const QString &path, const QString &separator)
{
    return QuotedText::isolatedPath(path, separator).toHtmlEscaped();
}

QStringList patterns(const QString &filter)
{
    QStringList result;
    const QStringList pieces = filter.split(QLatin1Char(';'));
    for (const QString &piece : pieces) {
        const QString pattern = piece.trimmed();
        if (!pattern.isEmpty())
            result.append(pattern);
    }
    return result;
}

QString tryAgain()
{
    return QCoreApplication::translate("WizardTexts", "<p>Click the <em>Go Back</em> button to change your choices, "
                                                      "then <em>Continue</em> to try again.</p>");
}

QString failure(const QString &title, const QString &detail)
{
    // Only the detail is escaped; the title goes in as markup. Both are filled in by one arg()
    // call, so a "%1" inside the title is not replaced by the detail.
    return QStringLiteral("<p><b>%1</b>: %2</p>").arg(title, html(detail));
}

QString exportPath(const QString &folder, const QString &name, const QStringList &otherSuffixes)
{
    QString fileName = name;
    // The test looks for the letters alone, without a dot: "notes.XML" and "myxml" stay as they
    // are, "notes" becomes "notes.xml".
    const bool suffixed = fileName.endsWith(QLatin1String("xml"), Qt::CaseInsensitive)
                          || std::any_of(otherSuffixes.cbegin(), otherSuffixes.cend(), [&fileName](const QString &s) {
                                 return fileName.endsWith(s, Qt::CaseInsensitive);
                             });
    if (!suffixed)
        fileName += QLatin1String(".xml");
    return QDir(folder).filePath(fileName);
}

QString nameToStore(const QString &fromField, const QString &read)
{
    // A name read as " Plan " and left alone keeps its blanks; the same name edited to " Plans "
    // becomes "Plans".
    return fromField == read ? read : fromField.trimmed();
}

} // namespace WizardTexts
