#pragma once
// The program's application object (the tests' too): as QApplication, and
// the keyboard follows the windows the program shows and hides
// (WindowKeyboard), with or without a window manager; keys typed after a
// click that the program took late are not carried out in the window left
// (KeysAfterClick), nor is what the writer did while its thread waited
// (InputAfterWait); the small tool bars in its forms are reached by keys
// (ToolBarKeys).
// A paste with nothing copied takes nothing, in every text box (EmptyPaste).
#include <QApplication>

class MeridaneApplication : public QApplication
{
    Q_OBJECT
public:
    MeridaneApplication(int &argc, char **argv);
};
