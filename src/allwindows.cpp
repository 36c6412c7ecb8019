#include "allwindows.h"
#include "libraries/librarywindows.h"

void registerAllWindows()
{
    // Each window layer adds its register…Windows() call here.
    registerLibraryWindows();
}
