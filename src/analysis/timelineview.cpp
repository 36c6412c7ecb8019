#include "analysis/timelineview.h"
#include "analysis/folderrequestinterceptor.h"
#include "base/tracelog.h"
#include "journals/safewebpage.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>

#include <memory>

// The page of a timeline view: a safe page whose scripts load from the
// page's folder only, with no dialogs (a script's alert would stop the
// window) and messages to the trace.
class TimelineWebPage : public SafeWebPage
{
public:
    TimelineWebPage(QWebEngineProfile *profile, const QString &folder, QObject *parent)
        : SafeWebPage(profile, parent)
    {
        allowScriptsFrom(folder);
    }

protected:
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

    m_page = new TimelineWebPage(m_profile, folder, this);
    setPage(m_page);
    setContextMenuPolicy(Qt::NoContextMenu);
    // A renderer that ended leaves a blank view: the page is shown again.
    connect(m_page, &QWebEnginePage::renderProcessTerminated, this,
            [this](QWebEnginePage::RenderProcessTerminationStatus status) {
                if (status == QWebEnginePage::NormalTerminationStatus)
                    return;
                qCWarning(lcAnalysis) << "The timeline's page process ended; the page is shown again";
                QTimer::singleShot(0, this, [this] { load(url()); });
            });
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
