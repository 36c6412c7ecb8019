#include "records/recordwindows.h"

#include "journals/windowlinks.h"
#include "records/windowmgrarchives.h"

void registerRecordWindows()
{
    WindowLinks::setOpener(WindowLinks::Link::RecordManager, [](QWidget *, const QVariant &) -> QWidget * {
        auto *manager = new WindowMgrArchives(nullptr, Qt::WindowFlags());
        manager->show();
        return manager;
    });
}
