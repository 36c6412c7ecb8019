#include "app/appmessages.h"
#include "app/kvdbmaster.h"
#include "base/seams.h"

namespace AppMessages {
void inform(const QString &text, const QString &informativeText, QMessageBox::StandardButton button)
{
    Seams::messageBox({nullptr, QMessageBox::Information, _APP_NAME_, text, informativeText, button,
                       QMessageBox::NoButton});
}
}
