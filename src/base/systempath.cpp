/*
 * Works on paths as raw bytes and follows symbolic links one component at a time. resolved() moves
 * components from a list still to walk to a list already walked, asking linkTarget() about each
 * name on the way. It expects an absolute path, so resolvedText() runs encoded(), absolute() and
 * resolved() in that order and turns the result into text only if isText() agrees.
 */
#include "base/systempath.h"

#include <QFile>
#include <QList>
#include <QUrl>

#include <cerrno>
#include <climits>
#include <sys/stat.h>
#include <unistd.h>

namespace SystemPath {

namespace {
// As many links as the system follows before it gives up (ELOOP).
constexpr int kMaxLinks = 40;

// Empty pieces are dropped, so "//a//b/" gives a and b, and the root gives an empty list.
QList<QByteArray> components(const QByteArray &path)
{
    QList<QByteArray> parts = path.split('/');
    parts.removeAll(QByteArray());
    return parts;
}

QByteArray joined(const QList<QByteArray> &parts)
{
    QByteArray path;
    for (const QByteArray &part : parts)
        path += '/' + part;
    return path.isEmpty() ? QByteArray("/") : path;
}

QByteArray workingFolder()
{
    QByteArray buffer(PATH_MAX, '\0');
    // ERANGE means the buffer was too small: it doubles and the call is repeated, until the buffer
    // has passed 1 MiB.
    while (::getcwd(buffer.data(), size_t(buffer.size())) == nullptr) {
        if (errno != ERANGE || buffer.size() > 1024 * 1024)
            return QByteArray("/"); // no working folder the system could name
        buffer.resize(buffer.size() * 2);
    }
    return QByteArray(buffer.constData());
}
} // namespace

QByteArray encoded(const QString &path)
{
    const QByteArray bytes = QFile::encodeName(path);
    const qsizetype nul = bytes.indexOf('\0');
    return nul < 0 ? bytes : bytes.left(nul);
}

bool isText(const QByteArray &bytes)
{
    return QFile::encodeName(QFile::decodeName(bytes)) == bytes;
}

QByteArray absolute(const QByteArray &path)
{
    if (path.isEmpty() || path.startsWith('/'))
        return path;
    return workingFolder() + '/' + path;
}

QByteArray linkTarget(const QByteArray &path)
{
    struct stat status = {};
    if (::lstat(path.constData(), &status) != 0 || !S_ISLNK(status.st_mode))
        return QByteArray();
    QByteArray target(PATH_MAX, '\0');
    const ssize_t length = ::readlink(path.constData(), target.data(), size_t(target.size()));
    // readlink cuts a long target without an error, so a length that fills the whole buffer may be
    // a cut one.
    if (length <= 0 || length >= ssize_t(target.size()))
        return QByteArray(); // too long for any path the system would follow
    target.truncate(length);
    return target;
}

QByteArray resolved(const QByteArray &path)
{
    QList<QByteArray> left = components(path);
    QList<QByteArray> done;
    int links = 0;
    while (!left.isEmpty()) {
        const QByteArray part = left.takeFirst();
        if (part == ".")
            continue;
        if (part == "..") {
            // At the root ".." has nothing to remove and stays there.
            if (!done.isEmpty())
                done.removeLast();
            continue;
        }
        const QByteArray target = linkTarget(joined(done) + (done.isEmpty() ? "" : "/") + part);
        // The count covers the whole walk, not one component. Past the limit a link is kept as a
        // plain name, which lets the loop end.
        if (target.isEmpty() || ++links > kMaxLinks) {
            done << part;
            continue;
        }
        if (target.startsWith('/'))
            done.clear();
        // The target is walked before the rest, from the folder that holds the link. With /a done,
        // b linking to "../c" and d left, the list becomes "..", c, d and the result is /c/d.
        left = components(target) + left;
    }
    return joined(done);
}

QString resolvedText(const QString &path)
{
    if (path.isEmpty())
        return QString();
    const QByteArray bytes = resolved(absolute(encoded(path)));
    return isText(bytes) ? QFile::decodeName(bytes) : QString();
}

bool isWithin(const QByteArray &path, const QByteArray &folder)
{
    if (path.isEmpty() || folder.isEmpty())
        return false;
    if (path == folder || folder == "/")
        return true;
    // The path is longer than the folder here, so the index is valid. The slash keeps /a/bc from
    // counting as inside /a/b.
    return path.startsWith(folder) && path.at(folder.size()) == '/';
}

QByteArray ofUrl(const QUrl &url)
{
    if (!url.isLocalFile())
        return QByteArray();
    // The fully encoded path is plain ASCII, so toLatin1 loses nothing, and %FF becomes the single
    // byte 0xFF.
    const QByteArray path = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    const QString host = url.host();
    return host.isEmpty() ? path : "//" + encoded(host) + path;
}

QString localFileOf(const QUrl &url)
{
    const QByteArray bytes = ofUrl(url);
    return !bytes.isEmpty() && isText(bytes) ? QFile::decodeName(bytes) : QString();
}

} // namespace SystemPath
