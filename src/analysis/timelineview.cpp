#include "analysis/timelineview.h"
#include "analysis/folderrequestinterceptor.h"
#include "base/tracelog.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineSettings>

#include <memory>

// The page of a timeline view: navigation only within the folder, no
// dialogs (a script's alert would stop the window), messages to the trace.
class TimelineWebPage : public QWebEnginePage
{
public:
    TimelineWebPage(QWebEngineProfile *profile, const QString &folder, QObject *parent)
        : QWebEnginePage(profile, parent)
        , m_folder(folder)
    {
    }

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType, bool) override
    {
        return FolderRequestInterceptor::allows(m_folder, url);
    }
    QWebEnginePage *createWindow(WebWindowType) override { return nullptr; }
    void javaScriptAlert(const QUrl &, const QString &message) override
    {
        qCDebug(lcAnalysis) << "Timeline page alert:" << message;
    }
    bool javaScriptConfirm(const QUrl &, const QString &) override { return false; }
    bool javaScriptPrompt(const QUrl &, const QString &, const QString &, QString *) override { return false; }
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString &message, int line,
                                  const QString &source) override
    {
        qCDebug(lcAnalysis) << "Timeline page:" << source << line << message;
    }

private:
    const QString m_folder;
};

TimelineView::TimelineView(const QString &folder, QWidget *parent)
    : QWebEngineView(parent)
    , m_folder(folder)
{
    // A profile of its own: the interceptor holds for this view only, and
    // nothing the page stores outlives it.
    m_profile = new QWebEngineProfile(this);
    m_profile->setUrlRequestInterceptor(new FolderRequestInterceptor(folder, m_profile));
    m_profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    m_profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);

    QWebEngineSettings *settings = m_profile->settings();
    settings->setAttribute(QWebEngineSettings::JavascriptEnabled, true);
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanPaste, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
    settings->setAttribute(QWebEngineSettings::LocalStorageEnabled, false);
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    settings->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
    settings->setAttribute(QWebEngineSettings::NavigateOnDropEnabled, false);
    settings->setAttribute(QWebEngineSettings::AllowRunningInsecureContent, false);
    settings->setAttribute(QWebEngineSettings::AllowGeolocationOnInsecureOrigins, false);
    settings->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
    settings->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);

    m_page = new TimelineWebPage(m_profile, folder, this);
    setPage(m_page);
    setContextMenuPolicy(Qt::NoContextMenu);
}

TimelineView::~TimelineView()
{
    // The page must go before its profile.
    delete m_page;
    m_page = nullptr;
}

QVariant TimelineView::evaluate(const QString &script, bool *ok, int timeoutMs)
{
    struct Answer
    {
        bool arrived = false;
        QVariant value;
        QEventLoop loop;
    };
    // Shared with the callback, which may come after the time limit.
    auto answer = std::make_shared<Answer>();
    std::weak_ptr<Answer> weak = answer;
    m_page->runJavaScript(script, QWebEngineScript::ApplicationWorld, [weak](const QVariant &value) {
        if (auto a = weak.lock()) {
            a->arrived = true;
            a->value = value;
            a->loop.quit();
        }
    });
    if (!answer->arrived) {
        QTimer::singleShot(timeoutMs, &answer->loop, &QEventLoop::quit);
        answer->loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    if (ok)
        *ok = answer->arrived;
    return answer->value;
}

int TimelineView::drawnBandCount()
{
    bool ok = false;
    const QVariant count =
        evaluate(QStringLiteral("document.querySelectorAll('#my-timeline .timeline-band').length"), &ok);
    return ok ? count.toInt() : 0;
}

bool TimelineView::waitForBands(int bands, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    QPointer<TimelineView> self(this);
    while (clock.elapsed() < timeoutMs) {
        if (drawnBandCount() >= bands)
            return true;
        QEventLoop pause;
        QTimer::singleShot(20, &pause, &QEventLoop::quit);
        pause.exec();
        if (!self)
            return false;
    }
    return drawnBandCount() >= bands;
}
