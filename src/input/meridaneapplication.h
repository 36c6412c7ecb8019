#pragma once
// The program's application object (the tests' too): as QApplication, and
// the keyboard follows the windows the program shows and hides
// (WindowKeyboard), with or without a window manager; the writer's input
// around the program's waits is judged by the rule of InputJudge; the small
// tool bars in its forms are reached by keys (ToolBarKeys); the wheel
// changes a value only where the writer put the keyboard (WheelRule); a
// paste with nothing copied takes nothing, in every text box (EmptyPaste),
// every other paste into a text box takes one road (FormPaste), every
// window opens within its screen (ScreenFit), and a view's cell lays out no
// more than a screenful of a long text (ScreenfulStyle).
#include <QApplication>

class MeridaneApplication : public QApplication
{
    Q_OBJECT
public:
    MeridaneApplication(int &argc, char **argv);
};
