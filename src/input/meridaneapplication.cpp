#include "input/meridaneapplication.h"

#include "base/emptypaste.h"
#include "base/formpaste.h"
#include "base/screenfit.h"
#include "base/screenfulstyle.h"
#include "base/toolbarkeys.h"
#include "input/inputjudge.h"
#include "input/wheelrule.h"
#include "input/windowkeyboard.h"

MeridaneApplication::MeridaneApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
    ToolBarKeys::start(); // first: the judge below sees a key before it opens a menu
    FormPaste::start();   // before the empty paste's guard, which sees a paste first
    EmptyPaste::start();  // before the judge: it sees only the input the judge lets through
    WindowKeyboard::start();
    ScreenFit::start();
    WheelRule::start(); // before the judge: a wheel it drops reaches no field
    ScreenfulStyle::start();
    InputJudge::instance();
}
