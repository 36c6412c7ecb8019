/*
 * Builds the program's information boxes and the sentence for a refused master write. Both public
 * box functions go through show() and differ only in the text format they pass.
 */
#include "app/appmessages.h"
#include "app/kvdbmaster.h"
#include "base/seams.h"

#include <QCoreApplication>

namespace AppMessages {
namespace {
void show(const QString &text, const QString &informativeText, QMessageBox::StandardButton button,
          Qt::TextFormat format)
{
    Seams::MessageRequest request{nullptr, QMessageBox::Information, _APP_NAME_, text, informativeText,
                                  button,  QMessageBox::NoButton};
    // Set for both texts, since Qt's automatic format would read "<b>x</b>" as markup even where
    // it must show as written.
    request.textFormat = format;
    request.informativeFormat = format;
    Seams::messageBox(request);
}
} // namespace

QString masterRefused(const QString &why)
{
    QString reason = why.trimmed();
    // The sentence brings its own full stop, so "database is locked." loses its dot first. A
    // reason of dots alone becomes empty and gives the short sentence.
    while (reason.endsWith(QLatin1Char('.')))
        reason.chop(1);
    return reason.isEmpty()
               ? QCoreApplication::translate("AppMessages", "The master database did not accept the change.")
               : QCoreApplication::translate("AppMessages", "The master database did not accept the change: %1.")
                     .arg(reason);
}

void inform(const QString &text, const QString &informativeText, QMessageBox::StandardButton button)
{
    show(text, informativeText, button, Qt::PlainText);
}

void informRich(const QString &html, const QString &informativeHtml, QMessageBox::StandardButton button)
{
    show(html, informativeHtml, button, Qt::RichText);
}

} // namespace AppMessages
