#include "journals/pagewait.h"

#include "base/boxwhiletyping.h"
#include "journals/heldkeys.h"
#include "journals/pagewaitbox.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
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

int &offerDelay()
{
    static int ms = PageWaitLoop::kOfferDelay;
    return ms;
}

} // namespace

PageWait::PageWait()
{
    WaitState &s = waitState();
    if (s.depth++ > 0)
        return; // the outermost wait shows the cursor for all
    HeldKeys::instance()->waitBegan();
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
    HeldKeys::instance()->waitsEnded(m_endedWell);
}

int PageWait::underWay()
{
    return waitState().depth;
}

quint64 PageWait::endedCount()
{
    return waitState().ended;
}

PageWaitLoop::PageWaitLoop(QObject *parent)
    : QObject(parent)
{
}

PageWaitLoop::~PageWaitLoop() = default;

void PageWaitLoop::setOfferDelay(int delayMs)
{
    offerDelay() = delayMs > 0 ? delayMs : kOfferDelay;
}

void PageWaitLoop::setRestartOffered(bool offered)
{
    m_restartOffered = offered;
    showRestartOffered();
}

void PageWaitLoop::showRestartOffered()
{
    if (m_box)
        m_box->setRestartOffered(m_restartOffered && !HeldKeys::instance()->holdsKeys());
}

void PageWaitLoop::setLoadProgressing(bool progressing)
{
    m_loadProgressing = progressing;
    if (m_box)
        m_box->setLoadProgressing(progressing);
}

void PageWaitLoop::finish()
{
    m_finished = true;
    m_loop.quit();
}

void PageWaitLoop::fail()
{
    m_failed = true;
    finish();
}

PageWaitLoop::Outcome PageWaitLoop::run(bool offerWayOut)
{
    if (m_finished)
        return Outcome::Finished;
    PageWait underWay;
    const Outcome outcome = runUnderWay(offerWayOut);
    underWay.setEndedWell(outcome == Outcome::Finished && !m_failed);
    return outcome;
}

PageWaitLoop::Outcome PageWaitLoop::runUnderWay(bool offerWayOut)
{
    // Only the outermost wait asks: one inside it is part of what it waits for.
    QTimer offer;
    if (offerWayOut && PageWait::underWay() == 1) {
        offer.setSingleShot(true);
        connect(&offer, &QTimer::timeout, this, [this] {
            m_offerDue = true;
            m_loop.quit();
        });
        offer.start(offerDelay());
    }
    // The writer's input is taken as it comes and held (HeldKeys): left in
    // the window system's queue, keys typed before a click on another window
    // would go to that window once the window system has moved the keyboard.
    m_loop.exec();
    if (m_finished || !m_offerDue)
        return Outcome::Finished;
    return askTheWriter();
}

// The box shows over the window the writer works in, and comes up as any
// box that comes while the writer types (BoxWhileTyping): what the writer
// types goes on being held for the page until they turn to it.
PageWaitLoop::Outcome PageWaitLoop::askTheWriter()
{
    const QPointer<QWidget> window = QApplication::activeWindow();
    QPointer<PageWaitBox> box = new PageWaitBox(window);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setLoadProgressing(m_loadProgressing);
    m_box = box;
    showRestartOffered();
    connect(box, &QDialog::finished, this, [this](int result) {
        if (result == QDialog::Accepted)
            return; // closed without a choice: the wait goes on
        m_decision = result == PageWaitBox::kRestart ? Outcome::RestartAsked : Outcome::StoppedWaiting;
        m_loop.quit();
    });
    BoxWhileTyping *boxes = BoxWhileTyping::instance();
    boxes->track(box, nullptr, [box](const QKeyEvent &key) { return box && box->isOwnKey(key); });
    // A key held from now on would be thrown away by a restart.
    const QMetaObject::Connection onKey =
        connect(HeldKeys::instance(), &HeldKeys::keyHeld, this, &PageWaitLoop::showRestartOffered);
    box->show();
    box->raise();
    box->activateWindow();
    m_loop.exec();
    disconnect(onKey);
    m_box = nullptr;
    // Whether the box had the keyboard as it goes (it gives it back).
    const bool hadKeyboard = box && QApplication::activeWindow() == box;
    if (box) {
        disconnect(box, nullptr, this, nullptr);
        box->close(); // tracked still: its close is its own
    }
    boxes->untrack(box);
    if (hadKeyboard && window)
        window->activateWindow();
    return m_finished ? Outcome::Finished : m_decision;
}
