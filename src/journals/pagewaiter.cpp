#include "journals/pagewaiter.h"

#include "base/tracelog.h"
#include "journals/pagewait.h"
#include "journals/rendererwatch.h"
#include "journals/webeditpage.h"
#include "journals/webeditview.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineScript>

#include <memory>

PageWaiter::PageWaiter(WebEditView *view)
    : m_view(view)
{
}

PageWaiter::End PageWaiter::wait(PageWaitLoop &loop, bool offerWayOut)
{
    const QPointer<WebEditView> view(m_view);
    ++m_depth;
    // A view deleted meanwhile (its page deleted from inside another wait)
    // has nothing left to wait for.
    QObject::connect(m_view, &QObject::destroyed, &loop, &PageWaitLoop::finish);
    loop.setWindow(m_view); // its bar shows in the page's window
    const PageWaitLoop::Outcome outcome = loop.run(offerWayOut);
    if (!view)
        return End::Gone;
    if (--m_depth == 0)
        m_view->waitsEnded();
    switch (outcome) {
    case PageWaitLoop::Outcome::StoppedWaiting:
        return End::WriterStopped;
    case PageWaitLoop::Outcome::RestartAsked:
        return End::WriterRestarts;
    case PageWaitLoop::Outcome::Finished:
        break;
    }
    return End::Finished;
}

PageWaiter::End PageWaiter::waitOnRenderer(PageWaitLoop &loop, int limitMs, For waitedFor)
{
    bool stuck = false;
    const QPointer<WebEditView> view(m_view);
    QElapsedTimer waited;
    waited.start();
    // The page may be given a renderer of its own meanwhile: judged from then.
    qint64 judgedFromMs = 0;
    RendererProgress progress(RendererWatch::instance()->rendererOf(m_view->m_page));
    QTimer judge;
    judge.setSingleShot(true);
    QObject::connect(&judge, &QTimer::timeout, &loop, [&] {
        if (!view) { // nothing left to wait for
            loop.finish();
            return;
        }
        const qint64 pid = RendererWatch::instance()->rendererOf(m_view->m_page);
        if (pid != progress.pid() && pid > 0) {
            progress = RendererProgress(pid);
            judgedFromMs = waited.elapsed();
            judge.start(RendererProgress::kJudgedOverMs);
        } else if (progress.stillWorking(waited.elapsed() - judgedFromMs)) {
            judge.start(RendererProgress::kJudgedOverMs);
        } else {
            stuck = true;
            loop.fail();
        }
    });
    judge.start(limitMs);
    // What the bar offers follows the renderer's progress from the start;
    // until it is first judged, it counts as working.
    RendererProgress offerProgress(progress.pid());
    qint64 offerJudgedFromMs = 0;
    QTimer offerJudge;
    const auto judgeOffer = [&](bool working) {
        // A page just loaded is laid out for long when it is large: a wait
        // for a script meanwhile is one for the page to open, as a load is.
        const bool loading = (waitedFor == For::Load || WebEditView::anyPageOpening()) && working;
        loop.setLoadProgressing(loading);
        loop.setRestartOffered(!loading && !WebEditView::holdsUncopiedTyping());
    };
    QObject::connect(&offerJudge, &QTimer::timeout, &loop, [&] {
        if (!view)
            return;
        const qint64 pid = RendererWatch::instance()->rendererOf(m_view->m_page);
        if (pid != offerProgress.pid() && pid > 0) {
            offerProgress = RendererProgress(pid); // judged from now
            offerJudgedFromMs = waited.elapsed();
            return;
        }
        judgeOffer(offerProgress.stillWorking(waited.elapsed() - offerJudgedFromMs));
    });
    judgeOffer(true);
    offerJudge.start(RendererProgress::kJudgedOverMs);
    const End end = wait(loop, true);
    return end == End::Finished && stuck ? End::Stuck : end;
}

QVariant PageWaiter::evaluate(const QString &script, bool *ok, int timeoutMs, bool mayEndRenderer)
{
    // Shared with the callback, which may come after the time limit, when
    // the loop below is gone: it then finds no loop and drops the answer.
    struct Answer
    {
        PageWaitLoop *loop = nullptr;
        QVariant value;
        bool arrived = false;
    };
    if (m_view->isPageLost()) {
        if (ok)
            *ok = false;
        return QVariant(); // no answer comes
    }
    QWebEnginePage *page = m_view->m_page;
    const auto answer = std::make_shared<Answer>();
    PageWaitLoop loop;
    answer->loop = &loop;
    page->runJavaScript(script, QWebEngineScript::ApplicationWorld, [answer](const QVariant &value) {
        if (!answer->loop)
            return;
        answer->value = value;
        answer->arrived = true;
        answer->loop->finish();
    });
    const bool judged = mayEndRenderer && timeoutMs >= WebEditView::kScriptTimeout;
    End end = End::Finished;
    bool timedOut = false;
    if (!answer->arrived) {
        // No answer comes from a renderer that ended.
        QObject::connect(page, &QWebEnginePage::renderProcessTerminated, &loop, &PageWaitLoop::finish);
        const QPointer<WebEditView> view(m_view);
        QTimer::singleShot(timeoutMs, &loop, [&] {
            timedOut = true;
            if (!judged || !view || answer->arrived) {
                loop.finish();
                return;
            }
            qCWarning(lcJournals) << "A page script got no answer within" << timeoutMs << "ms; waiting on";
            // A renderer that answers this one lost the first answer, but lives.
            m_view->m_page->runJavaScript(QStringLiteral("0"), QWebEngineScript::ApplicationWorld,
                                          [answer](const QVariant &) {
                                              if (answer->loop)
                                                  answer->loop->finish();
                                          });
        });
        end = judged ? waitOnRenderer(loop, timeoutMs + WebEditView::kStuckGrace) : wait(loop);
    }
    answer->loop = nullptr;
    const bool alive = end != End::Gone;
    if (alive && answer->arrived && m_view->m_hasDocument && !m_view->m_loading)
        m_view->m_opening = false; // it answers: the page is open
    if (ok)
        *ok = alive && answer->arrived;
    if (alive && timedOut && !answer->arrived && !judged)
        qCWarning(lcJournals) << "A page script got no answer within" << timeoutMs << "ms";
    if (alive && !answer->arrived && !m_view->isPageLost()) {
        if (end == End::Stuck) {
            qCWarning(lcJournals) << "A page script got no answer, and its renderer makes no progress";
            RendererWatch::instance()->endRenderer(m_view->m_page);
        } else if (end == End::WriterRestarts) {
            qCWarning(lcJournals) << "The writer restarts the page display, which did not answer a script";
            RendererWatch::instance()->endRenderer(m_view->m_page);
        } else if (end == End::WriterStopped) {
            qCWarning(lcJournals) << "The writer stopped waiting for a page script";
        }
    }
    return alive ? answer->value : QVariant();
}
