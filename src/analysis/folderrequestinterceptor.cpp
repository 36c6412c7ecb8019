#include "analysis/folderrequestinterceptor.h"
#include "base/systempath.h"
#include "base/tracelog.h"

#include <QUrl>

namespace {
// The folder with symbolic links and "." and ".." resolved as the system
// resolves them, byte for byte; empty for no folder.
QByteArray resolvedFolder(const QString &folder)
{
    return folder.isEmpty() ? QByteArray() : SystemPath::resolved(SystemPath::absolute(SystemPath::encoded(folder)));
}

// The file a URL names is resolved from the bytes it names, not from its
// text: escaped bytes that are not UTF-8, and links whose targets are such
// bytes, must lead where the engine's open leads.
bool allowsBelow(const QByteArray &base, const QUrl &url)
{
    if (url.scheme() == QLatin1String("qrc"))
        return true;
    if (!url.isLocalFile() || !url.host().isEmpty() || base.isEmpty())
        return false;
    const QByteArray path = SystemPath::resolved(SystemPath::absolute(SystemPath::ofUrl(url)));
    return path != base && SystemPath::isWithin(path, base);
}
} // namespace

FolderRequestInterceptor::FolderRequestInterceptor(const QString &folder, QObject *parent)
    : QWebEngineUrlRequestInterceptor(parent)
    , m_folder(resolvedFolder(folder))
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
    return allowsBelow(m_folder, url);
}

bool FolderRequestInterceptor::allows(const QString &folder, const QUrl &url)
{
    return allowsBelow(resolvedFolder(folder), url);
}
