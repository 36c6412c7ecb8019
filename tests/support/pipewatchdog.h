#pragma once
// Opens the other end of a named pipe once a time has passed, so that
// whatever waits on the pipe goes on: a test of code that must never wait
// on a pipe fails then rather than hangs. The end is opened without waiting
// and closed at once: a reader then reads the end of the file, a writer
// finds no reader.
#include <QByteArray>
#include <QFile>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <thread>
#include <unistd.h>

class PipeWatchdog
{
public:
    // `end` is the end this opens: O_RDONLY for a pipe that someone would
    // write to, O_WRONLY for one that someone would read.
    PipeWatchdog(const QString &path, int end, std::chrono::seconds after)
        : m_thread([this, name = QFile::encodeName(path), end, after] {
            std::unique_lock<std::mutex> lock(m_mutex);
            if (m_done.wait_for(lock, after, [this] { return m_stopped; }))
                return;
            m_fired = true;
            // A writer that opens without waiting fails while no reader
            // waits: it tries until one does (or it is told to stop).
            while (!m_stopped) {
                const int fd = ::open(name.constData(), end | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0) {
                    ::close(fd);
                    return;
                }
                m_done.wait_for(lock, std::chrono::milliseconds(20));
            }
        })
    {
    }
    ~PipeWatchdog()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stopped = true;
        }
        m_done.notify_all();
        m_thread.join();
    }
    PipeWatchdog(const PipeWatchdog &) = delete;
    PipeWatchdog &operator=(const PipeWatchdog &) = delete;

    // Whether the time passed before the watchdog was done with.
    bool fired()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_fired;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_stopped = false;
    bool m_fired = false;
    std::thread m_thread; // last: it uses the members above
};
