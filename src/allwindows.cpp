#include "allwindows.h"

#include "exchange/wizards/wizardwindows.h"

void registerAllWindows()
{
    // Each window layer adds its register…Windows() call here.
    registerWizardWindows();
}
