#include "widgets/linkopener.h"
#include "base/seams.h"
#include "model/kvbookmark.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QTextDocument>
#include <QUrl>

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
    QString path;
    if (url.isLocalFile())
        path = url.toLocalFile();
    else if (url.scheme().isEmpty())
        path = url.path();
    else
        return false;
    if (path.isEmpty())
        return false;
    const QFileInfo file(path);
    if (!file.exists() || file.isDir())
        return false;
    if (file.isExecutable())
        return true;
    return isProgramType(QMimeDatabase().mimeTypeForFile(file));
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
    Seams::openUrl(url);
    return true;
}

bool openBookmark(QWidget *parent, const KvBookmark *bookmark)
{
    if (!bookmark || bookmark->getUrl().isEmpty())
        return false;
    return openBookmark(parent, QUrl(bookmark->getUrl(), QUrl::TolerantMode));
}

} // namespace LinkOpener
