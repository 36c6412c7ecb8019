#include "base/meridaneapplication.h"

#include "base/emptypaste.h"
#include "base/inputafterwait.h"
#include "base/keysafterclick.h"
#include "base/toolbarkeys.h"
#include "base/windowkeyboard.h"

MeridaneApplication::MeridaneApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
    ToolBarKeys::start(); // first: the filters below judge a key before it opens a menu
    EmptyPaste::start();  // before the filters below: it sees only the input they let through
    WindowKeyboard::start();
    KeysAfterClick::start();
    InputAfterWait::start(); // after KeysAfterClick: it judges the input first
}
