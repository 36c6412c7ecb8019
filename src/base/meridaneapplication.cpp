#include "base/meridaneapplication.h"

#include "base/keysafterclick.h"
#include "base/windowkeyboard.h"

MeridaneApplication::MeridaneApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
    WindowKeyboard::start();
    KeysAfterClick::start();
}
