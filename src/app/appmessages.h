#pragma once
#include <QMessageBox>
#include <QString>

// The information boxes of the writer and database dialogs: no parent
// window, one button (Close unless told otherwise), shown through the seams.
namespace AppMessages {

// Both texts shown as written, never read as markup: for texts that carry a
// database's error, a file name or a writer's text as they are.
void inform(const QString &text, const QString &informativeText,
            QMessageBox::StandardButton button = QMessageBox::Close);

// Both texts are the program's own rich text, shown formatted. Every writer
// text or file name put into them must be escaped first (toHtmlEscaped), so
// that it shows as written.
void informRich(const QString &html, const QString &informativeHtml,
                QMessageBox::StandardButton button = QMessageBox::Close);

// How a message says that the master database refused a write: one
// sentence with its reason after a colon ("The master database did not
// accept the change: database is locked."), or the sentence alone where no
// reason is known.
QString masterRefused(const QString &why);

} // namespace AppMessages
