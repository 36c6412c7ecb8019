/*
 * Calls the five layers' own registration functions in turn; a layer left out here gets no openers
 * from this call.
 */
#include "allwindows.h"

#include "analysis/analysiswindows.h"
#include "exchange/wizards/wizardwindows.h"
#include "libraries/librarywindows.h"
#include "records/recordwindows.h"
#include "todos/todowindows.h"

void registerAllWindows()
{
    registerLibraryWindows();
    registerRecordWindows();
    registerTodoWindows();
    registerAnalysisWindows();
    registerWizardWindows();
}
