#include "widgets/linkopener.h"
#include "base/seams.h"
#include "base/systempath.h"
#include "model/kvbookmark.h"

#include <QCoreApplication>
#include <QFile>
#include <QMimeDatabase>
#include <QTextDocument>
#include <QUrl>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace LinkOpener {
namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("LinkOpener", text);
}

// Kinds of files the desktop starts rather than shows.
bool isProgramType(const QMimeType &type)
{
    static const char *const programs[] = {
        "application/x-executable",
        "application/x-pie-executable",
        "application/x-sharedlib",
        "application/x-shellscript",
        "application/x-desktop",
        "application/x-appimage",
        "application/x-java-archive",
        "application/x-ms-dos-executable",
        "application/x-msdownload",
        "application/x-msi",
        "application/vnd.microsoft.portable-executable",
    };
    for (const char *name : programs) {
        if (type.inherits(QLatin1String(name)))
            return true;
    }
    return false;
}

} // namespace

bool namesProgram(const QUrl &url)
{
    // The bytes the desktop will be handed, not the URL's text: bytes that
    // are not UTF-8 would read as U+FFFD and name another file.
    QByteArray path;
    if (url.isLocalFile())
        path = SystemPath::ofUrl(url);
    else if (url.scheme().isEmpty())
        path = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    else
        return false;
    if (path.isEmpty())
        return false;
    struct stat status = {};
    if (::stat(path.constData(), &status) != 0 || S_ISDIR(status.st_mode))
        return false;
    if (::access(path.constData(), X_OK) == 0)
        return true;
    // The type by the name's extension and, for a regular file, by its
    // first bytes, read from the file those bytes name. No other kind of
    // file is opened: a FIFO would block.
    const QString name = QFile::decodeName(path);
    QFile file;
    if (S_ISREG(status.st_mode)) {
        const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (fd >= 0 && !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
            ::close(fd);
    }
    const QMimeDatabase types;
    return isProgramType(file.isOpen() ? types.mimeTypeForFileNameAndData(name, &file)
                                       : types.mimeTypeForFile(name, QMimeDatabase::MatchExtension));
}

bool openBookmark(QWidget *parent, const QUrl &url)
{
    if (namesProgram(url)) {
        Seams::warning(parent, tr("Open link"),
                       tr("%1 is a program. Programs are not started from a link.").arg(Seams::elided(url.toString())));
        return false;
    }
    const auto answer = Seams::question(parent, tr("Open link"), tr("Open %1 ?").arg(Seams::elided(url.toString())),
                                        QMessageBox::Open | QMessageBox::Cancel);
    if (answer != QMessageBox::Open)
        return false;
    if (!Seams::openUrl(url)) {
        // Nothing on this computer opens it: said, not taken for opened.
        Seams::warning(parent, tr("Open link"),
                       tr("%1 could not be opened: no program of this computer opens it.")
                           .arg(Seams::elided(url.toString())));
        return false;
    }
    return true;
}

bool openBookmark(QWidget *parent, const KvBookmark *bookmark)
{
    if (!bookmark || bookmark->getUrl().isEmpty())
        return false;
    return openBookmark(parent, QUrl(bookmark->getUrl(), QUrl::TolerantMode));
}

} // namespace LinkOpener
