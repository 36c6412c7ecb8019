#pragma once
// The page views' renderer in a test: stopped as a hung one stops, kept busy
// by a script, or sharing a machine that the test keeps busy; and the bar
// that a long wait for it shows, answered as the writer answers it, while
// the writer types on.
#include "base/noticearea.h"
#include "base/noticebar.h"
#include "journals/pagewait.h"
#include "journals/webeditview.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <QString>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWebEnginePage>
#include <QWidget>

#include <atomic>
#include <functional>
#include <thread>
#include <utility>
#include <vector>

#include <csignal>
#include <sys/types.h>

namespace RendererSupport {

// Stops a page's renderer as a hung one stops (SIGSTOP). No test leaves it
// so: when this goes, a renderer still the page's is ended (the engine
// starts another).
class StoppedRenderer
{
public:
    explicit StoppedRenderer(QWebEnginePage *page)
        : m_page(page)
        , m_pid(page ? page->renderProcessPid() : 0)
    {
        m_stopped = m_pid > 0 && ::kill(pid_t(m_pid), SIGSTOP) == 0;
    }
    ~StoppedRenderer() { end(); }
    StoppedRenderer(const StoppedRenderer &) = delete;
    StoppedRenderer &operator=(const StoppedRenderer &) = delete;

    bool isStopped() const { return m_stopped; }
    qint64 pid() const { return m_pid; }
    // Lets it go on, as a renderer held up for a while goes on.
    void resume()
    {
        if (std::exchange(m_stopped, false))
            ::kill(pid_t(m_pid), SIGCONT);
    }
    // Ends it now, as a crash would.
    void end()
    {
        if (std::exchange(m_stopped, false) && m_page && m_page->renderProcessPid() == m_pid)
            ::kill(pid_t(m_pid), SIGKILL);
    }

private:
    QPointer<QWebEnginePage> m_page;
    qint64 m_pid = 0;
    bool m_stopped = false;
};

// A script that keeps the renderer busy for ms, then answers 1.
inline QString busyFor(int ms)
{
    return QStringLiteral("(function () { const t = Date.now(); while (Date.now() - t < %1) {} return 1; })()").arg(ms);
}

// Threads that keep the machine's processors busy while this lives, one per
// processor (two to eight): the renderer gets only its share of them.
class MachineLoad
{
public:
    MachineLoad()
    {
        const int count = qBound(2, QThread::idealThreadCount(), 8);
        for (int i = 0; i < count; ++i) {
            m_threads.emplace_back([this] {
                while (!m_stop.load(std::memory_order_relaxed)) {
                }
            });
        }
    }
    ~MachineLoad()
    {
        m_stop = true;
        for (std::thread &thread : m_threads)
            thread.join();
    }
    MachineLoad(const MachineLoad &) = delete;
    MachineLoad &operator=(const MachineLoad &) = delete;

private:
    std::atomic<bool> m_stop{false};
    std::vector<std::thread> m_threads;
};

// The bar that a long wait for a page shows (PageWaitLoop) in the window
// of the page waited for, if one shows now.
inline NoticeBar *shownWaitBar()
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        NoticeArea *area = NoticeArea::of(window);
        NoticeBar *bar = area ? area->bar(QLatin1String(PageWaitLoop::kNoticeKey)) : nullptr;
        if (bar && bar->isVisible())
            return bar;
    }
    return nullptr;
}

// The button of the bar shown now ("stopWaitingButton", "restartDisplayButton").
inline QToolButton *waitBarButton(const char *button)
{
    NoticeBar *bar = shownWaitBar();
    return bar ? bar->findChild<QToolButton *>(QLatin1String(button)) : nullptr;
}

// Clicks the button of the bar shown now, as the writer clicks it.
inline void clickWaitBarButton(const char *button)
{
    if (QToolButton *clicked = waitBarButton(button))
        QTest::mouseClick(clicked, Qt::LeftButton);
}

// Answers the bar of a long wait for a page, once it shows, with a click on
// its button named `button` ("stopWaitingButton", "restartDisplayButton"),
// or, given no button, only watches it while the wait ends by itself.
// seen() tells whether it came up; restartOffered() whether it offered to
// restart the page display at any time it showed, and said() what it last
// said of the wait.
class WaitBarAnswer
{
public:
    explicit WaitBarAnswer(const char *button)
        : m_button(QLatin1String(button))
    {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            NoticeBar *bar = shownWaitBar();
            if (!bar)
                return;
            m_seen = true;
            if (bar->findChild<QToolButton *>(QStringLiteral("restartDisplayButton"))) {
                m_restartOffered = true;
                m_restartOverUncopiedTyping = m_restartOverUncopiedTyping || WebEditView::holdsUncopiedTyping();
            }
            m_said = bar->notice().text;
            auto *clicked = m_button.isEmpty() ? nullptr : bar->findChild<QToolButton *>(m_button);
            if (!clicked || !clicked->isVisible())
                return;
            m_timer.stop();
            QTest::mouseClick(clicked, Qt::LeftButton);
        });
        m_timer.start();
    }
    WaitBarAnswer(const WaitBarAnswer &) = delete;
    WaitBarAnswer &operator=(const WaitBarAnswer &) = delete;

    bool seen() const { return m_seen; }
    bool restartOffered() const { return m_restartOffered; }
    // A restart was offered while a page held typing that no copy held,
    // which the restart would throw away.
    bool restartOfferedOverUncopiedTyping() const { return m_restartOverUncopiedTyping; }
    QString said() const { return m_said; }

private:
    QString m_button;
    QTimer m_timer;
    bool m_seen = false;
    bool m_restartOffered = false;
    bool m_restartOverUncopiedTyping = false;
    QString m_said;
};

// Keys that the writer types on while the bar of a long wait shows, as a
// keyboard's keys come: to the window that has the keyboard focus at the
// time (QTest given no widget), one every kKeyIntervalMs, from afterMs
// after the bar showed. Once all are typed, `then` runs (a click on a
// button of the bar, a renderer let go), if given.
// restartOfferedAfter() tells whether the bar offered to restart the page
// display once they were typed.
class KeysWhileWaitBarShows
{
public:
    static constexpr int kKeyIntervalMs = 40;

    struct Stroke
    {
        char ascii = 0; // a key with this text, or
        Qt::Key key = Qt::Key_unknown;
        Qt::KeyboardModifiers modifiers;
        bool clickOnBar = false; // or a click on the bar's text
    };
    static QList<Stroke> text(const char *typed)
    {
        QList<Stroke> strokes;
        for (const char *c = typed; *c; ++c)
            strokes.append({*c, Qt::Key_unknown, Qt::NoModifier, false});
        return strokes;
    }
    static Stroke chord(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        return {0, key, modifiers, false};
    }
    static Stroke clickOnBar() { return {0, Qt::Key_unknown, Qt::NoModifier, true}; }

    explicit KeysWhileWaitBarShows(QList<Stroke> strokes, std::function<void()> then = {}, int afterMs = 0)
        : m_strokes(std::move(strokes))
        , m_then(std::move(then))
        , m_afterMs(afterMs)
    {
        m_timer.setInterval(kKeyIntervalMs);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { typeNext(); });
        m_timer.start();
    }
    KeysWhileWaitBarShows(const KeysWhileWaitBarShows &) = delete;
    KeysWhileWaitBarShows &operator=(const KeysWhileWaitBarShows &) = delete;

    bool typed() const { return m_next >= m_strokes.size(); }
    bool restartOfferedAfter() const { return m_restartOfferedAfter; }

private:
    void typeNext()
    {
        NoticeBar *bar = shownWaitBar();
        if (m_next == 0) {
            if (!bar)
                return; // not yet
            if (!m_barSeen.isValid())
                m_barSeen.start();
            if (m_barSeen.elapsed() < m_afterMs)
                return;
        }
        if (m_next < m_strokes.size()) {
            const Stroke stroke = m_strokes.at(m_next++);
            if (stroke.clickOnBar) {
                if (bar)
                    QTest::mouseClick(bar->findChild<QLabel *>(QStringLiteral("textLabel")), Qt::LeftButton);
                return;
            }
            // With no window that has the keyboard, the key goes nowhere.
            if (!QGuiApplication::focusWindow() && !QApplication::activeWindow())
                return;
            QWidget *nowhere = nullptr; // the window that has the keyboard focus
            if (stroke.ascii)
                QTest::keyClick(nowhere, stroke.ascii);
            else
                QTest::keyClick(nowhere, stroke.key, stroke.modifiers);
            return;
        }
        m_timer.stop();
        m_restartOfferedAfter = bar && bar->findChild<QToolButton *>(QStringLiteral("restartDisplayButton"));
        if (m_then)
            m_then();
    }

    QList<Stroke> m_strokes;
    std::function<void()> m_then;
    int m_afterMs = 0;
    QElapsedTimer m_barSeen;
    QTimer m_timer;
    qsizetype m_next = 0;
    bool m_restartOfferedAfter = false;
};

} // namespace RendererSupport
