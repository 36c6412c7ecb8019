#include "base/meridaneapplication.h"

#include "base/inputafterwait.h"
#include "base/keysafterclick.h"
#include "base/windowkeyboard.h"

MeridaneApplication::MeridaneApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
    WindowKeyboard::start();
    KeysAfterClick::start();
    InputAfterWait::start(); // after KeysAfterClick: it judges the input first
}
