#pragma once
// Registers the import and export wizards on the window links
// (WindowLinks::setOpener), so that the windows of every layer open them
// without linking this library. Each request makes a new wizard with the
// asker as parent, shown without being modal and deleted when closed.
//
// `argument` of each link:
// - JournalImportWizard, JournalExportWizard: none. A journal manager that
//   asks is refreshed after an import.
// - PromptImportWizard: optional prompt library id (int): the library first
//   offered on the collection page of a comma-delimited import.
// - PromptExportWizard: optional prompt library id (int) chosen at first.
// - BookmarkImportWizard: none.
// - BookmarkExportWizard: optional bookmark library id (int) chosen at first.
// - RecordImportWizard: optional record template folder id (int) offered first.
// - RecordExportWizard: optional record template id (int) chosen at first.
// - TodoExportWizard: optional to-do project id (int): that project is
//   offered for export instead of all to-dos.
void registerWizardWindows();
