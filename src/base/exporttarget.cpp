#include "base/exporttarget.h"
#include "base/filetarget.h"
#include "base/quotedtext.h"
#include "base/seams.h"

#include <QFileInfo>

namespace {
bool refused(QWidget *parent, const QString &title, const QString &why)
{
    Seams::warning(parent, title, ExportTarget::tr("The export cannot be written there."), QMessageBox::Ok,
                   QMessageBox::NoButton, why);
    return false;
}
} // namespace

bool ExportTarget::folderAccepted(QWidget *parent, const QString &title, const QString &folder)
{
    // A named pipe or a file where the folder should be is named as what it
    // is, not as a missing folder.
    if (const QString why = FileTarget::folderRefusal(folder); !why.isEmpty())
        return refused(parent, title, why);
    if (!QFileInfo(folder).isDir()) {
        Seams::warning(parent, title, tr("There is no folder \"%1\".").arg(QuotedText::namedPath(folder)));
        return false;
    }
    return true;
}

bool ExportTarget::fileAccepted(QWidget *parent, const QString &title, const QString &path)
{
    if (QFileInfo(path).isDir()) {
        Seams::warning(parent, title, tr("\"%1\" is a folder, not a file.").arg(QuotedText::namedPath(path)));
        return false;
    }
    // A named pipe, a socket or a device (or a link to one) is refused here,
    // not asked about as a file to replace.
    if (const QString why = FileTarget::refusal(path); !why.isEmpty())
        return refused(parent, title, why);
    return replaceAccepted(parent, title, path);
}

bool ExportTarget::replaceAccepted(QWidget *parent, const QString &title, const QString &path)
{
    if (!QFileInfo(path).isFile())
        return true;
    return Seams::question(
               parent, title,
               tr("The file \"%1\" already exists.\nDo you want to replace it?").arg(QuotedText::namedPath(path)),
               QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
           == QMessageBox::Yes;
}
