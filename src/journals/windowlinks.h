#pragma once
// The one place where the journal manager and its entry list reach windows
// that are not part of the program yet. Each function names the window it
// stands for; until that window exists it opens a stand-in or nothing.

class QWidget;

namespace WindowLinks {

// Opens the entry `journalId` (0: a new entry) in an entry editor for
// `opener`, which is told updateDisplay(false) when the editor closes if it
// is an entry list; an entry already open has its editor brought forward.
QWidget *openEntryEditor(int journalId, QWidget *opener);

void openPromptManager(QWidget *asker);
// A bookmark manager with nothing attached, or null while there is none to make.
QWidget *newBookmarkManager(QWidget *asker);
void openContactManager(QWidget *asker);
void openPlacesManager(QWidget *asker);
void openRecordManager(QWidget *asker);
void openJournalImportWizard(QWidget *asker);
void openJournalExportWizard(QWidget *asker);

} // namespace WindowLinks
