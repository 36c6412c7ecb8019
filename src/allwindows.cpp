#include "allwindows.h"

#include "records/recordwindows.h"

void registerAllWindows()
{
    // Each window layer adds its register…Windows() call here.
    registerRecordWindows();
}
