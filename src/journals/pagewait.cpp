#include "journals/pagewait.h"

#include "journals/pagewaitbox.h"

#include <QApplication>
#include <QGuiApplication>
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
    if (m_box)
        m_box->setRestartOffered(offered);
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

PageWaitLoop::Outcome PageWaitLoop::run(bool offerWayOut)
{
    if (m_finished)
        return Outcome::Finished;
    const PageWait underWay;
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
    m_loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (m_finished || !m_offerDue)
        return Outcome::Finished;

    QPointer<PageWaitBox> box = new PageWaitBox(QApplication::activeWindow());
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setRestartOffered(m_restartOffered);
    box->setLoadProgressing(m_loadProgressing);
    m_box = box;
    connect(box, &QDialog::finished, this, [this](int result) {
        if (result == QDialog::Accepted)
            return; // closed without a choice: the wait goes on
        m_decision = result == PageWaitBox::kRestart ? Outcome::RestartAsked : Outcome::StoppedWaiting;
        m_loop.quit();
    });
    box->show();
    box->raise();
    box->activateWindow();
    m_loop.exec();
    m_box = nullptr;
    if (box) {
        disconnect(box, nullptr, this, nullptr);
        box->close();
    }
    return m_finished ? Outcome::Finished : m_decision;
}
