#include "widgets/deletedelsewhere.h"

#include "base/notices.h"
#include "base/seams.h"

#include <QCoreApplication>

namespace DeletedElsewhere {

QString reason()
{
    return QCoreApplication::translate("DeletedElsewhere",
                                       "It was deleted in another window, so your changes to it were not stored.");
}

QString commandReason()
{
    return QCoreApplication::translate("DeletedElsewhere", "It was deleted in another window, so nothing was changed.");
}

namespace {
QString couldNot(const QString &kind, const QString &name, const QString &done)
{
    return name.trimmed().isEmpty()
               ? QCoreApplication::translate("DeletedElsewhere", "The %1 could not be %2.").arg(kind, done)
               : QCoreApplication::translate("DeletedElsewhere", "The %1 \"%2\" could not be %3.")
                     .arg(kind, Seams::elided(name), done);
}
} // namespace

void tellNotSaved(QWidget *where, const QString &kind, const QString &name)
{
    Notices::saveRefused(where, couldNot(kind, name, QCoreApplication::translate("DeletedElsewhere", "saved")),
                         reason());
}

void tellGone(QWidget *parent, const QString &title, const QString &kind, const QString &name, const QString &done)
{
    Seams::warning(parent, title, couldNot(kind, name, done), QMessageBox::Ok, QMessageBox::NoButton,
                   commandReason());
}

void tellGoneInBar(QWidget *where, const QString &kind, const QString &name, const QString &done,
                   const QString &details)
{
    Notices::saveRefused(where, couldNot(kind, name, done), details.isEmpty() ? commandReason() : details);
}

} // namespace DeletedElsewhere
