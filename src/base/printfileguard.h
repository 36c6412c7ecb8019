#pragma once

#include <QString>

class QPrintDialog;

// Qt's print dialog checks a "Print to File" name, when Print is pressed, by
// opening it for appending: on a named pipe (or a link to one) that open
// waits until something reads the pipe, and every window of the program
// stops answering. The guard puts the program's own check in front: the
// name is looked at without opening it, and a name that holds no regular
// file (a named pipe, a socket, a device, a folder, or a link to one) or
// lies inside the data folder is refused with the reason, the dialog
// staying open for another name. Only a name that passes reaches Qt's check.
namespace PrintFileGuard {

// Installs the guard on a print dialog that is not shown yet. False when the
// dialog is not built the way the guard knows (its file name field or its
// buttons are missing): the dialog is then left as it was.
bool install(QPrintDialog *dialog);

// Why the dialog's file name `typed` may not be printed to; empty when it
// may. A relative name is looked at both as Qt's check opens it (from the
// working folder) and as the printer writes it (from the home folder).
QString refusal(const QString &typed);

} // namespace PrintFileGuard
