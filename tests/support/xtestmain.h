#pragma once
// Tests that run the windows on a real X display: the test program starts an
// Xvfb server of its own (and, where MERIDANE_TEST_WINDOW_MANAGER names one,
// such as "openbox", that window manager on it) before the application
// object, and the program runs on it through the xcb platform. There the
// window system hands the writer's input over as it does to a writer (the
// input made while the program's thread waits comes in one batch, the
// clipboard belongs to no program on a fresh server), which the offscreen
// platform of the other tests never shows. Input is sent through the server
// (XTest, XDisplay::XInput). Where the server or the window manager cannot
// be started, the test program runs offscreen and every test skips, saying
// why (MERIDANE_REQUIRE_X_DISPLAY()).
#include "testmain.h"
#include "xdisplay.h"

#include <QByteArray>
#include <QStandardPaths>
#include <QString>

namespace XTestDisplay {

struct State
{
    QByteArray display;       // ":N"; empty: not started
    QByteArray windowManager; // empty: none
    QString unavailable;      // why the tests skip
};

inline State &state()
{
    static State s;
    return s;
}

// The display the test runs on, for its XDisplay::XInput.
inline QByteArray display()
{
    return state().display;
}

// The window manager that frames the windows, empty for none.
inline QByteArray windowManager()
{
    return state().windowManager;
}

// Starts the server (and the window manager asked for); on failure points
// the program at the offscreen platform and keeps the reason.
inline void start(XDisplay::XServer &server)
{
    State &s = state();
    const QByteArray manager = qgetenv("MERIDANE_TEST_WINDOW_MANAGER");
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()) {
        s.unavailable = QStringLiteral("Xvfb is not installed (package xvfb)");
    } else if (!manager.isEmpty() && QStandardPaths::findExecutable(QString::fromUtf8(manager)).isEmpty()) {
        s.unavailable = QStringLiteral("the window manager %1 is not installed").arg(QString::fromUtf8(manager));
    } else if (!server.start()) {
        s.unavailable = QStringLiteral("Xvfb could not be started");
    } else if (!manager.isEmpty() && !server.startWindowManager(manager)) {
        s.unavailable = QStringLiteral("the window manager %1 could not be started").arg(QString::fromUtf8(manager));
    } else {
        s.display = server.display();
        s.windowManager = manager;
        server.useForThisProgram();
        return;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
}

} // namespace XTestDisplay

// In initTestCase(): skips every test where there is no X display.
#define MERIDANE_REQUIRE_X_DISPLAY()                                                                                   \
    do {                                                                                                               \
        if (XTestDisplay::display().isEmpty())                                                                         \
            QSKIP(qPrintable(XTestDisplay::state().unavailable));                                                      \
    } while (false)

// Like MERIDANE_TEST_MAIN, on an X display of the test's own.
#define MERIDANE_X_TEST_MAIN(TestClass)                                                                                \
    int main(int argc, char **argv)                                                                                    \
    {                                                                                                                  \
        TestEnvironment::setUp();                                                                                      \
        XDisplay::XServer server;                                                                                      \
        XTestDisplay::start(server);                                                                                   \
        MERIDANE_TEST_RUN(TestClass);                                                                                  \
    }
