#include "base/printfileguard.h"
#include "base/datafoldertarget.h"
#include "base/filetarget.h"
#include "base/seams.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QLineEdit>
#include <QPrintDialog>

namespace PrintFileGuard {

QString refusal(const QString &typed)
{
    QStringList names{typed};
    if (!typed.isEmpty() && QDir::isRelativePath(typed))
        names << QDir::homePath() + QDir::separator() + typed; // as the dialog hands it to the printer
    for (const QString &name : std::as_const(names)) {
        if (QString why = FileTarget::refusal(name); !why.isEmpty())
            return why;
        if (QString why = DataFolderTarget::refusal(name); !why.isEmpty())
            return why;
    }
    return QString();
}

bool install(QPrintDialog *dialog)
{
    // The names Qt's dialog gives its parts on Linux.
    auto *buttons = dialog->findChild<QDialogButtonBox *>(QString(), Qt::FindDirectChildrenOnly);
    auto *fileName = dialog->findChild<QLineEdit *>(QStringLiteral("filename"));
    if (!buttons || !fileName)
        return false;
    if (!QObject::disconnect(buttons, SIGNAL(accepted()), dialog, SLOT(_q_checkFields())))
        return false;
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, [dialog, fileName] {
        // The name counts only while printing to a file is chosen.
        if (fileName->isEnabled()) {
            if (const QString why = refusal(fileName->text()); !why.isEmpty()) {
                Seams::warning(
                    dialog, dialog->windowTitle(),
                    QCoreApplication::translate("PrintFileGuard", "The document cannot be printed to that file."),
                    QMessageBox::Ok, QMessageBox::NoButton, why);
                return;
            }
        }
        // Qt's own check (a folder, a file that cannot be written, one that
        // exists), then the dialog's acceptance.
        QMetaObject::invokeMethod(dialog, "_q_checkFields", Qt::DirectConnection);
    });
    return true;
}

} // namespace PrintFileGuard
