#pragma once
// The page views' renderer in a test: stopped as a hung one stops, kept busy
// by a script, or sharing a machine that the test keeps busy.
#include <QPointer>
#include <QString>
#include <QThread>
#include <QWebEnginePage>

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

} // namespace RendererSupport
