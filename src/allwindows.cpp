#include "allwindows.h"

void registerAllWindows()
{
    // Each window layer adds its register…Windows() call here.
}
