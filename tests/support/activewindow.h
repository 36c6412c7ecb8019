#pragma once
// Which window is active when a test's next step runs. The activations a
// window asks for (by showing, by activateWindow(), the program handing
// the keyboard back as a window or dialog hides, see WindowKeyboard) come
// from the platform within whichever event loop runs next, a nested loop of
// an answered dialog among them, and one may ask for the next. A window
// that follows what other windows changed as it is activated then acts
// before or after the test's next command, by chance. A test says which
// moment it means: it activates the window it means, and it leaves no
// activation pending that could come in between.
#include "patientwaits.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <utility>

namespace ActiveWindow {

// Delivers every activation asked for so far, and those their handling
// asks for in turn: rounds of events until some rounds in a row move the
// keyboard no more. Each round takes what the one before queued, however
// long it took, so no activation is left to come later.
inline void settle()
{
    const auto now = [] { return std::make_pair(QGuiApplication::focusWindow(), QApplication::activeWindow()); };
    auto before = now();
    for (int round = 0, quiet = 0; round < 100 && quiet < 3; ++round) {
        QCoreApplication::processEvents();
        const auto after = now();
        quiet = after == before ? quiet + 1 : 0;
        before = after;
    }
}

// Makes `window` the application's active window, with every activation
// asked for before it delivered first: its activation (and what the window
// does on it) is over when this returns true, and no other window is
// activated after it unless the test asks for it.
inline bool make(QWidget *window)
{
    settle();
    window->activateWindow();
    if (!QTest::qWaitFor([window] { return QApplication::activeWindow() == window; }, kPatientWaitMs))
        return false;
    settle();
    return QApplication::activeWindow() == window;
}

} // namespace ActiveWindow
