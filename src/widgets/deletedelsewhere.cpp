#include "widgets/deletedelsewhere.h"

#include "base/seams.h"

#include <QCoreApplication>

namespace DeletedElsewhere {

QString reason()
{
    return QCoreApplication::translate("DeletedElsewhere",
                                       "It was deleted in another window, so your changes to it were not stored.");
}

void tellNotSaved(QWidget *parent, const QString &title, const QString &kind, const QString &name)
{
    const QString text =
        name.trimmed().isEmpty()
            ? QCoreApplication::translate("DeletedElsewhere", "The %1 could not be saved.").arg(kind)
            : QCoreApplication::translate("DeletedElsewhere", "The %1 \"%2\" could not be saved.")
                  .arg(kind, Seams::elided(name));
    Seams::warning(parent, title, text, QMessageBox::Ok, QMessageBox::NoButton, reason());
}

} // namespace DeletedElsewhere
