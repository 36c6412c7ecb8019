#include "records/recordwindows.h"

#include "base/owndialogs.h"
#include "journals/windowlinks.h"
#include "records/dialogselecttemplate.h"
#include "records/dialogselecttemplatefolder.h"
#include "records/windowmgrarchives.h"

void registerRecordWindows()
{
    WindowLinks::setOpener(WindowLinks::Link::RecordManager, [](QWidget *, const QVariant &) -> QWidget * {
        auto *manager = new WindowMgrArchives(nullptr, Qt::WindowFlags());
        manager->show();
        return manager;
    });
    WindowLinks::setChooser(WindowLinks::Chooser::TemplateFolder, [](QWidget *parent) {
        DialogSelectTemplateFolder chooser(parent, DialogSelectTemplateFolder::Purpose::ImportRecords);
        return OwnDialogs::exec(chooser) == QDialog::Accepted ? chooser.getChosenFolderId() : -1;
    });
    WindowLinks::setChooser(WindowLinks::Chooser::Template, [](QWidget *parent) {
        DialogSelectTemplate chooser(parent);
        return OwnDialogs::exec(chooser) == QDialog::Accepted ? chooser.getChosenTemplateId() : -1;
    });
}
