#include "journals/pagewait.h"

#include <QGuiApplication>
#include <QTimer>

#include <memory>
#include <utility>

namespace {

struct WaitState
{
    int depth = 0;
    quint64 ended = 0;
    std::unique_ptr<QTimer> cursorTimer; // while the outermost wait lasts
    bool cursorShown = false;
};

WaitState &waitState()
{
    static WaitState instance;
    return instance;
}

} // namespace

PageWait::PageWait()
{
    WaitState &s = waitState();
    if (s.depth++ > 0)
        return; // the outermost wait shows the cursor for all
    // Timers fire inside the wait's event loop.
    s.cursorTimer = std::make_unique<QTimer>();
    s.cursorTimer->setSingleShot(true);
    QObject::connect(s.cursorTimer.get(), &QTimer::timeout, [] {
        WaitState &current = waitState();
        if (current.depth > 0 && !current.cursorShown) {
            current.cursorShown = true;
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        }
    });
    s.cursorTimer->start(kBusyCursorDelay);
}

PageWait::~PageWait()
{
    WaitState &s = waitState();
    ++s.ended;
    if (--s.depth > 0)
        return;
    s.cursorTimer.reset();
    if (std::exchange(s.cursorShown, false))
        QGuiApplication::restoreOverrideCursor();
}

int PageWait::underWay()
{
    return waitState().depth;
}

quint64 PageWait::endedCount()
{
    return waitState().ended;
}
