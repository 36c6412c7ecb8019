#pragma once
// Files that a page may name as a picture but that no view may read: a FIFO
// (whose opening blocks a reader until someone writes), a huge sparse file,
// a file watched for anyone opening it, and a small picture to show that
// ordinary pictures still load.
#include "testenvironment.h"

#include <QFile>
#include <QImage>
#include <QString>
#include <QUrl>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace HostileFiles {

// A 7 x 5 red PNG picture in a fresh folder.
inline QString picture(const QString &fileName = QStringLiteral("dot.png"))
{
    const QString path = TestEnvironment::newTempPath(fileName);
    QImage image(7, 5, QImage::Format_RGB32);
    image.fill(Qt::red);
    return image.save(path, "PNG") ? path : QString();
}

// The same picture followed by a hole of size bytes: a valid PNG far larger
// than any picture a view may read, taking no room on the disk.
inline QString sparsePicture(qint64 size = 100LL * 1024 * 1024)
{
    const QString path = picture(QStringLiteral("huge.png"));
    QFile file(path);
    return !path.isEmpty() && file.resize(size) ? path : QString();
}

// The picture's PNG bytes.
inline QByteArray pictureBytes()
{
    QFile file(picture());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A file whose every opening is seen, by whatever name and by whichever
// process (the kernel tells: inotify), from the watch's start on.
class WatchedFile
{
public:
    explicit WatchedFile(const QString &path)
        : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        if (m_fd >= 0)
            m_watch = ::inotify_add_watch(m_fd, QFile::encodeName(path).constData(), IN_OPEN);
    }
    ~WatchedFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    WatchedFile(const WatchedFile &) = delete;
    WatchedFile &operator=(const WatchedFile &) = delete;

    bool isValid() const { return m_fd >= 0 && m_watch >= 0; }
    bool wasOpened()
    {
        alignas(inotify_event) char buffer[4096];
        ssize_t got = 0;
        while ((got = ::read(m_fd, buffer, sizeof buffer)) > 0) {
            for (ssize_t at = 0; at < got;) {
                const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
                m_opened = m_opened || (event->mask & IN_OPEN);
                at += ssize_t(sizeof(inotify_event)) + event->len;
            }
        }
        return m_opened;
    }

private:
    int m_fd = -1;
    int m_watch = -1;
    bool m_opened = false;
};

// A FIFO whose opening by a reader is seen: a watcher polls for a reader
// (an open for writing without waiting succeeds only while one is there),
// notes it and lets the reader go on (it reads the end of the file at once).
// So a reader that wrongly opens the FIFO never blocks the test for long.
class WatchedFifo
{
public:
    WatchedFifo()
        : m_path(TestEnvironment::newTempPath(QStringLiteral("fifo.png")))
    {
        m_made = ::mkfifo(QFile::encodeName(m_path).constData(), 0600) == 0;
        if (m_made)
            m_watcher = std::thread([this] { watch(); });
    }
    ~WatchedFifo()
    {
        m_stop = true;
        if (m_watcher.joinable())
            m_watcher.join();
    }
    WatchedFifo(const WatchedFifo &) = delete;
    WatchedFifo &operator=(const WatchedFifo &) = delete;

    bool isValid() const { return m_made; }
    QString path() const { return m_path; }
    bool wasOpened() const { return m_opened; }

private:
    void watch()
    {
        const QByteArray name = QFile::encodeName(m_path);
        while (!m_stop) {
            const int fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                m_opened = true;
                ::close(fd); // the reader sees the end of the file
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    QString m_path;
    bool m_made = false;
    std::atomic<bool> m_opened{false};
    std::atomic<bool> m_stop{false};
    std::thread m_watcher;
};

} // namespace HostileFiles
