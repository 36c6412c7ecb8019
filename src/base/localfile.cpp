/*
 * Decides whether a path may be loaded and reads such a file whole, within a byte limit. The path
 * is checked first, then the opened descriptor, then the size as the bytes arrive, since the file
 * can change between these steps.
 */
#include "base/localfile.h"
#include "base/datafolderfiles.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace LocalFile {

bool isLoadable(const QString &path, qint64 maxBytes)
{
    const QFileInfo info(path); // follows links
    return !path.isEmpty() && info.isFile() && info.size() <= maxBytes && !DataFolderFiles::isDataFolderFile(path);
}

namespace {

// Closes the descriptor when the read is over, whichever way it ends.
class Descriptor
{
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // A copy would close the same descriptor twice, perhaps after the number was given to another
    // file.
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int fd() const { return m_fd; }

private:
    int m_fd;
};

bool readAll(int fd, QByteArray *bytes, qint64 maxBytes)
{
    constexpr qint64 Chunk = 64 * 1024;
    while (true) {
        // With maxBytes 100 and 100 bytes read, room is 1: end of file then succeeds, while one
        // more byte makes room 0 and the read fails.
        const qint64 room = maxBytes + 1 - bytes->size(); // one more shows a file grown too large
        if (room <= 0)
            return false;
        const qint64 offset = bytes->size();
        bytes->resize(offset + qMin(room, Chunk));
        const ssize_t got = ::read(fd, bytes->data() + offset, static_cast<size_t>(bytes->size() - offset));
        if (got < 0 && errno == EINTR) {
            // Cuts off the unfilled tail, which the next round would otherwise count as file
            // content.
            bytes->resize(offset);
            continue;
        }
        if (got < 0)
            return false;
        bytes->resize(offset + got);
        if (got == 0)
            return true;
    }
}

} // namespace

bool read(const QString &path, QByteArray *bytes, qint64 maxBytes)
{
    bytes->clear();
    if (!isLoadable(path, maxBytes))
        return false; // a FIFO is never even opened
    const QByteArray name = QFile::encodeName(path);
    const Descriptor file(::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.fd() < 0)
        return false;
    struct stat status = {};
    // Asks the descriptor, not the path, so the answer concerns the very file that is read.
    if (::fstat(file.fd(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_size > maxBytes)
        return false;
    if (readAll(file.fd(), bytes, maxBytes))
        return true;
    bytes->clear();
    return false;
}

} // namespace LocalFile
