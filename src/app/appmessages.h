#pragma once
#include <QMessageBox>
#include <QString>

// The information boxes of the writer and database dialogs: no parent
// window, one button (Close unless told otherwise), shown through the seams.
namespace AppMessages {
void inform(const QString &text, const QString &informativeText,
            QMessageBox::StandardButton button = QMessageBox::Close);
}
