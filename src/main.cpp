#include "allwindows.h"
#include "app/startup.h"

int main(int argc, char **argv)
{
    registerAllWindows();
    return runMeridane(argc, argv);
}
