#include "libraries/librarywizards.h"
#include "base/seams.h"

#include <QCoreApplication>

namespace LibraryWizards {

QWidget *open(WindowLinks::Link link, QWidget *asker, const QString &title)
{
    if (!WindowLinks::hasOpener(link)) {
        Seams::information(asker, title,
                           QCoreApplication::translate("LibraryWizards", "This wizard is not available yet."));
        return nullptr;
    }
    return WindowLinks::open(link, asker);
}

} // namespace LibraryWizards
