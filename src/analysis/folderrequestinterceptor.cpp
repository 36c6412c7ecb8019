#include "analysis/folderrequestinterceptor.h"
#include "base/tracelog.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace {
// The path with "." and ".." resolved and, where it exists, symbolic links too.
QString resolvedPath(const QString &path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(path) : canonical;
}
} // namespace

FolderRequestInterceptor::FolderRequestInterceptor(const QString &folder, QObject *parent)
    : QWebEngineUrlRequestInterceptor(parent)
    , m_folder(resolvedPath(QDir(folder).absolutePath()))
{
}

void FolderRequestInterceptor::interceptRequest(QWebEngineUrlRequestInfo &info)
{
    if (allows(info.requestUrl()))
        return;
    qCDebug(lcAnalysis) << "Blocked a request of the timeline page:" << info.requestUrl();
    info.block(true);
}

bool FolderRequestInterceptor::allows(const QUrl &url) const
{
    return allows(m_folder, url);
}

bool FolderRequestInterceptor::allows(const QString &folder, const QUrl &url)
{
    if (url.scheme() == QLatin1String("qrc"))
        return true;
    if (!url.isLocalFile() || !url.host().isEmpty() || folder.isEmpty())
        return false;
    const QString base = resolvedPath(QDir(folder).absolutePath());
    const QString path = resolvedPath(url.toLocalFile());
    return path.startsWith(base + QLatin1Char('/'));
}
