#pragma once
// The program's application object (the tests' too): as QApplication, and
// it tells CommandUnderWay while the writer's input that gives a command (a
// click, a close request, a shortcut, a key that commands) is delivered, so
// that a box shown then is known to answer the writer (BoxWhileTyping).
#include <QApplication>

class MeridaneApplication : public QApplication
{
    Q_OBJECT
public:
    MeridaneApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;
};
