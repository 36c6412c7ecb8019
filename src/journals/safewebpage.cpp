/*
 * Confines a web page to local files and to loads the program starts. Both constructors run the
 * same lock-down, which puts a request filter on the page and sets its engine settings before
 * anything can load. Navigations are judged by the page itself, and the requests that loading
 * causes by the filter, which blocks what it does not expressly let through. The script folder and
 * the redirected folder are kept in the filter and read at each request, so they need to be set
 * before the load that relies on them.
 */
#include "journals/safewebpage.h"

#include "base/localfile.h"
#include "base/systempath.h"
#include "base/tracelog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>

// Decides every request of one page (called in the GUI thread).
class SafeWebRequestFilter : public QWebEngineUrlRequestInterceptor
{
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

    QByteArray scriptFolder; // resolved (SystemPath); empty: no script loads
    QString redirectFrom;    // absolute, without a trailing separator
    // Read only while redirectFrom is not empty.
    QString redirectTo;

    void interceptRequest(QWebEngineUrlRequestInfo &info) override
    {
        const QUrl url = info.requestUrl();
        // A case that returns lets the request go on; one that breaks out reaches the block below.
        // A resource type not named here is therefore refused.
        switch (info.resourceType()) {
        case QWebEngineUrlRequestInfo::ResourceTypeMainFrame:
            // Only the program's own loads reach the main frame.
            if (info.navigationType() == QWebEngineUrlRequestInfo::NavigationTypeTyped)
                return;
            break;
        case QWebEngineUrlRequestInfo::ResourceTypeImage:
        case QWebEngineUrlRequestInfo::ResourceTypeStylesheet:
        case QWebEngineUrlRequestInfo::ResourceTypeFontResource:
            if (allowLocalFile(info, url))
                return;
            break;
        case QWebEngineUrlRequestInfo::ResourceTypeScript:
            if (isScript(url))
                return;
            break;
        default:
            break;
        }
        qCDebug(lcJournals) << "A page's request was refused:" << info.resourceType() << url;
        info.block(true);
    }

private:
    // The checks read the file the URL's bytes name: a URL whose bytes do
    // not read as text is refused (its text would name another file).
    bool allowLocalFile(QWebEngineUrlRequestInfo &info, const QUrl &url) const
    {
        const QString local = SystemPath::localFileOf(url);
        if (local.isEmpty())
            return false;
        // Resolves ".." before the prefix test: with redirectFrom "/tmp/a", the path
        // "/tmp/a/../b/x.png" becomes "/tmp/b/x.png" and is not redirected.
        const QString path = QDir::cleanPath(local);
        // The added slash keeps a sibling out: "/tmp/ab/x.png" does not lie below "/tmp/a".
        if (!redirectFrom.isEmpty() && path.startsWith(redirectFrom + QLatin1Char('/'))) {
            // The rest keeps its leading slash: from "/tmp/a" to "/home/w", "/tmp/a/img/x.png"
            // becomes "/home/w" + "/img/x.png".
            const QString target = redirectTo + path.mid(redirectFrom.size());
            if (!LocalFile::isLoadable(target))
                return false;
            info.redirect(QUrl::fromLocalFile(target)); // comes back here as a request of its own
            return true;
        }
        return LocalFile::isLoadable(path);
    }

    bool isScript(const QUrl &url) const
    {
        if (scriptFolder.isEmpty() || !url.isLocalFile())
            return false;
        // Put through the same steps as scriptFolder, so that the two can be compared byte by
        // byte.
        const QByteArray path = SystemPath::resolved(SystemPath::absolute(SystemPath::ofUrl(url)));
        // The folder itself is no script. isText() comes before decodeName(), since bytes that are
        // not text could decode to the name of another file.
        return path != scriptFolder && SystemPath::isWithin(path, scriptFolder) && SystemPath::isText(path)
               && LocalFile::isLoadable(QFile::decodeName(path));
    }
};

// The filter is a child of the page and is deleted with it. It must exist before lockDown()
// installs it.
SafeWebPage::SafeWebPage(QObject *parent)
    : QWebEnginePage(parent)
    , m_filter(new SafeWebRequestFilter(this))
{
    lockDown();
}

SafeWebPage::SafeWebPage(QWebEngineProfile *profile, QObject *parent)
    : QWebEnginePage(profile, parent)
    , m_filter(new SafeWebRequestFilter(this))
{
    lockDown();
}

void SafeWebPage::lockDown()
{
    // Set on the page, not on its profile, so other pages of the same profile are not filtered by
    // it.
    setUrlRequestInterceptor(m_filter);
    QWebEngineSettings *s = settings();
    s->setAttribute(QWebEngineSettings::JavascriptEnabled, false); // the main world only
    s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    s->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
    s->setAttribute(QWebEngineSettings::JavascriptCanPaste, false);
    s->setAttribute(QWebEngineSettings::AllowWindowActivationFromJavaScript, false);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    // Needed for pictures given by file URLs; the filter decides which load.
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
    s->setAttribute(QWebEngineSettings::LocalStorageEnabled, false);
    s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    s->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
    s->setAttribute(QWebEngineSettings::DnsPrefetchEnabled, false);
    s->setAttribute(QWebEngineSettings::HyperlinkAuditingEnabled, false);
    s->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
    s->setAttribute(QWebEngineSettings::TouchIconsEnabled, false);
    s->setAttribute(QWebEngineSettings::AllowRunningInsecureContent, false);
    s->setAttribute(QWebEngineSettings::AllowGeolocationOnInsecureOrigins, false);
    s->setAttribute(QWebEngineSettings::ScreenCaptureEnabled, false);
    s->setAttribute(QWebEngineSettings::WebGLEnabled, false);
    // Here true is the stricter value.
    s->setAttribute(QWebEngineSettings::WebRTCPublicInterfacesOnly, true);
    s->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, false);
    s->setAttribute(QWebEngineSettings::NavigateOnDropEnabled, false);
    s->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    // Otherwise a link with a scheme the engine does not know could be handed to the desktop.
    s->setUnknownUrlSchemePolicy(QWebEngineSettings::DisallowUnknownUrlSchemes);
}

SafeWebPage::~SafeWebPage() = default;

void SafeWebPage::allowScriptsFrom(const QString &folder)
{
    // An empty or missing folder clears the permission given by an earlier call.
    m_filter->scriptFolder = !folder.isEmpty() && QFileInfo(folder).isDir()
                                 ? SystemPath::resolved(SystemPath::absolute(SystemPath::encoded(folder)))
                                 : QByteArray();
    // Follows the stored folder, so JavaScript runs in the main world only while there is a folder
    // to load scripts from.
    settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, !m_filter->scriptFolder.isEmpty());
}

void SafeWebPage::redirectFolder(const QString &from, const QString &to)
{
    // An empty name is tested first because QDir would take it for the current folder; it turns
    // redirecting off. cleanPath() drops a trailing slash, as the filter adds its own.
    m_filter->redirectFrom = from.isEmpty() ? QString() : QDir::cleanPath(QDir(from).absolutePath());
    m_filter->redirectTo = QDir::cleanPath(QDir(to).absolutePath());
}

// From p.html#a, a link to p.html#b is accepted; one to q.html#b, or to p.html without a fragment,
// is refused.
bool SafeWebPage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    if (!isMainFrame)
        return false; // no frame inside the page loads anything
    if (type == NavigationTypeTyped)
        return true; // the program's own load
    // An anchor in the same document only scrolls.
    return url.hasFragment() && url.adjusted(QUrl::RemoveFragment) == this->url().adjusted(QUrl::RemoveFragment);
}

// Replaces the base class's file dialog: the empty list answers at once, as if nothing had been
// picked.
QStringList SafeWebPage::chooseFiles(FileSelectionMode, const QStringList &, const QStringList &)
{
    return {};
}
