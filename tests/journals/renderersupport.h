#pragma once
// The page views' renderer in a test: stopped as a hung one stops, kept busy
// by a script, or sharing a machine that the test keeps busy; and the box
// that a long wait for it shows, answered as the writer answers it.
#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWebEnginePage>
#include <QWidget>

#include <atomic>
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

// Answers the box that a long wait for a page shows ("PageWaitBox"), once
// it shows, with a click on its button named `button` ("stopWaitingButton",
// "restartDisplayButton"), or, given no button, only watches it while the
// wait ends by itself. seen() tells whether it came up; restartOffered()
// whether it offered to restart the page display at any time it showed,
// and said() what it last said of the wait.
class WaitBoxAnswer
{
public:
    explicit WaitBoxAnswer(const char *button)
        : m_button(QLatin1String(button))
    {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            for (QWidget *box : QApplication::topLevelWidgets()) {
                if (box->objectName() != QLatin1String("PageWaitBox") || !box->isVisible())
                    continue;
                m_seen = true;
                if (auto *restart = box->findChild<QPushButton *>(QStringLiteral("restartDisplayButton")))
                    m_restartOffered = m_restartOffered || restart->isVisible();
                if (auto *label = box->findChild<QLabel *>(QStringLiteral("waitLabel")))
                    m_said = label->text();
                auto *clicked = m_button.isEmpty() ? nullptr : box->findChild<QPushButton *>(m_button);
                if (!clicked || !clicked->isVisible())
                    continue;
                m_timer.stop();
                QTest::mouseClick(clicked, Qt::LeftButton);
                return;
            }
        });
        m_timer.start();
    }
    WaitBoxAnswer(const WaitBoxAnswer &) = delete;
    WaitBoxAnswer &operator=(const WaitBoxAnswer &) = delete;

    bool seen() const { return m_seen; }
    bool restartOffered() const { return m_restartOffered; }
    QString said() const { return m_said; }

private:
    QString m_button;
    QTimer m_timer;
    bool m_seen = false;
    bool m_restartOffered = false;
    QString m_said;
};

} // namespace RendererSupport
