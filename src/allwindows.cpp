#include "allwindows.h"
#include "analysis/analysiswindows.h"

void registerAllWindows()
{
    // Each window layer adds its register…Windows() call here.
    registerAnalysisWindows();
}
