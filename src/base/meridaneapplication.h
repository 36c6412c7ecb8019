#pragma once
// The program's application object (the tests' too): as QApplication, and
// the keyboard follows the windows the program shows and hides
// (WindowKeyboard), with or without a window manager.
#include <QApplication>

class MeridaneApplication : public QApplication
{
    Q_OBJECT
public:
    MeridaneApplication(int &argc, char **argv);
};
