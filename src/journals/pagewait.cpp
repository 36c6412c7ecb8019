#include "journals/pagewait.h"

#include "base/noticebar.h"
#include "base/notices.h"
#include "input/inputjudge.h"
#include "journals/rendererwatch.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>

#include <memory>
#include <utility>

namespace {

struct WaitState
{
    int depth = 0; // waits that hold input
    int quiet = 0; // waits for pages that do not show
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

const char PageWaitLoop::kNoticeKey[] = "pageWait";

PageWait::PageWait(bool holdsInput)
    : m_holdsInput(holdsInput)
{
    WaitState &s = waitState();
    if (!holdsInput) {
        ++s.quiet;
        return;
    }
    if (s.depth++ > 0)
        return; // the outermost wait shows the cursor for all
    InputJudge *judge = InputJudge::instance();
    // Keys not taken are named by the entry they were typed into.
    static const bool told = [judge] {
        judge->setPageKeysTeller(
            [](QWidget *window, const QString &keys) { RendererWatch::instance()->keysNotTaken(window, keys); });
        return true;
    }();
    Q_UNUSED(told)
    judge->pageWaitBegan();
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
    if (!m_holdsInput) {
        --s.quiet;
        return;
    }
    if (--s.depth > 0)
        return;
    s.cursorTimer.reset();
    if (std::exchange(s.cursorShown, false))
        QGuiApplication::restoreOverrideCursor();
    InputJudge::instance()->pageWaitsEnded(m_endedWell);
}

int PageWait::underWay()
{
    return waitState().depth + waitState().quiet;
}

int PageWait::holdingInput()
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

PageWaitLoop::~PageWaitLoop()
{
    if (m_barWindow)
        Notices::dismiss(m_barWindow, QLatin1String(kNoticeKey));
}

void PageWaitLoop::setOfferDelay(int delayMs)
{
    offerDelay() = delayMs > 0 ? delayMs : kOfferDelay;
}

void PageWaitLoop::setRestartOffered(bool offered)
{
    if (std::exchange(m_restartOffered, offered) != offered)
        updateBar();
}

void PageWaitLoop::setLoadProgressing(bool progressing)
{
    if (std::exchange(m_loadProgressing, progressing) != progressing)
        updateBar();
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
    PageWait underWay(!m_window || m_window->window()->isVisible());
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
    // The writer's keys are taken as they come and held (InputJudge): left in
    // the window system's queue, keys typed before a click on another window
    // would go to that window once the window system has moved the keyboard.
    m_loop.exec();
    if (m_finished || !m_offerDue)
        return Outcome::Finished;
    return askTheWriter();
}

// The bar shows in the window of the page waited for; the writer's typing
// goes on being held for the page meanwhile.
PageWaitLoop::Outcome PageWaitLoop::askTheWriter()
{
    m_barWindow = m_window ? m_window->window() : QApplication::activeWindow();
    // A key held from now on would be thrown away by a restart.
    const QMetaObject::Connection onKey = connect(InputJudge::instance(), &InputJudge::keyHeld, this, [this] {
        if (m_restartOffered && m_barShowsRestart != restartShown())
            updateBar();
    });
    // The writer who closed the bar and clicks or types on wants the window
    // back: the bar, and its way out of the wait, shows again.
    const QMetaObject::Connection onInput = connect(InputJudge::instance(), &InputJudge::inputDuringHold, this, [this] {
        if (m_barWindow && !m_decided && !Notices::shown(m_barWindow, QLatin1String(kNoticeKey)))
            showBar();
    });
    showBar();
    while (!m_finished && !m_decided)
        m_loop.exec();
    disconnect(onKey);
    disconnect(onInput);
    if (m_barWindow)
        Notices::dismiss(std::exchange(m_barWindow, nullptr), QLatin1String(kNoticeKey));
    return m_finished ? Outcome::Finished : m_decision;
}

void PageWaitLoop::updateBar()
{
    // Closed by the writer, it stays closed: the wait goes on.
    if (m_barWindow && Notices::shown(m_barWindow, QLatin1String(kNoticeKey)))
        showBar();
}

bool PageWaitLoop::restartShown() const
{
    return m_restartOffered && !InputJudge::instance()->holdsKeys();
}

void PageWaitLoop::showBar()
{
    const bool restart = restartShown();
    m_barShowsRestart = restart;
    Notices::Notice notice;
    notice.key = QLatin1String(kNoticeKey);
    notice.kind = Notices::Kind::Information;
    notice.takesInputDuringWaits = true;
    notice.text = m_loadProgressing
                      ? tr("The page display is still loading the page, and is making progress: a large page takes a "
                           "while.")
                      : tr("The page display has not answered yet: it is still working, for example on a large page.");
    notice.details =
        restart ? tr("You can wait (this bar goes by itself once it answers), stop waiting (what you asked for is not "
                     "done, and nothing is lost), or restart the page display (every page is shown again from its "
                     "last copy). What you type meanwhile goes to the page once it answers.")
                : tr("You can wait (this bar goes by itself once it answers) or stop waiting (what you asked for is "
                     "not done, and nothing is lost). What you type meanwhile goes to the page once it answers.");
    const QPointer<PageWaitLoop> self(this);
    const auto decide = [self](Outcome outcome) {
        if (!self || self->m_decided)
            return;
        self->m_decided = true;
        self->m_decision = outcome;
        self->m_loop.quit();
    };
    if (restart) {
        notice.actions << Notices::Action{tr("Restart Page Display"), QStringLiteral("restartDisplayButton"),
                                          [decide] { decide(Outcome::RestartAsked); }};
    }
    notice.actions << Notices::Action{tr("Stop Waiting"), QStringLiteral("stopWaitingButton"),
                                      [decide] { decide(Outcome::StoppedWaiting); }};
    Notices::show(m_barWindow, notice);
}
