#include "journals/windowlinks.h"
#include "journals/windowjedit.h"
#include "storage/tracelog.h"

namespace {
void notYet(const char *window)
{
    qCDebug(lcJournals) << "Window not available yet:" << window;
}
} // namespace

namespace WindowLinks {

QWidget *openEntryEditor(int journalId, QWidget *opener)
{
    return WindowJEdit::openEditor(journalId, opener);
}

void openPromptManager(QWidget *) { notYet("WindowPrompts"); }
QWidget *newBookmarkManager(QWidget *)
{
    notYet("WindowBookmarks");
    return nullptr;
}
void openContactManager(QWidget *) { notYet("WindowContacts"); }
void openPlacesManager(QWidget *) { notYet("WindowPlaces"); }
void openRecordManager(QWidget *) { notYet("WindowMgrArchives"); }
void openJournalImportWizard(QWidget *) { notYet("WizardImportJournals"); }
void openJournalExportWizard(QWidget *) { notYet("WizardExportJournals"); }

} // namespace WindowLinks
