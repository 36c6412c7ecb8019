#include "allwindows.h"
#include "libraries/librarywindows.h"

#include "records/recordwindows.h"

void registerAllWindows()
{
    // Each window layer adds its register…Windows() call here.
    registerLibraryWindows();
    registerRecordWindows();
}
