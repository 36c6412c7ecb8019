#include "base/meridaneapplication.h"

#include "base/windowkeyboard.h"

MeridaneApplication::MeridaneApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
    WindowKeyboard::start();
}
