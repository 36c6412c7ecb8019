#include "journals/rendererwatch.h"

#include "base/seams.h"
#include "base/tracelog.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWidget>

#include <memory>

#include <csignal>
#include <utility>
#include <sys/types.h>

namespace {

// A window as the writer knows it: by its title, without the modified mark.
QString windowName(const QWidget *window)
{
    QString title = window ? window->windowTitle() : QString();
    title.remove(QLatin1String("[*]"));
    title = title.trimmed();
    return title.isEmpty() ? RendererWatch::tr("untitled") : title;
}

QString quotedList(const QStringList &names)
{
    QStringList quoted;
    for (const QString &name : names)
        quoted << QStringLiteral("'%1'").arg(Seams::elided(name));
    return quoted.join(QStringLiteral(", "));
}

// Whether pid is a process of this program's web engine: a helper (its
// command line names its type) started by this process, directly or through
// the engine's other helpers. A number kept from a renderer that ended may
// name another process by now.
bool isEngineProcess(qint64 pid)
{
    const auto parentOf = [](qint64 process) -> qint64 {
        QFile status(QStringLiteral("/proc/%1/status").arg(process));
        if (!status.open(QIODevice::ReadOnly))
            return 0;
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("PPid:"))
                return line.mid(5).trimmed().toLongLong();
        }
        return 0;
    };
    QFile commandLine(QStringLiteral("/proc/%1/cmdline").arg(pid));
    if (!commandLine.open(QIODevice::ReadOnly) || !commandLine.readAll().contains("--type="))
        return false;
    const qint64 self = QCoreApplication::applicationPid();
    qint64 ancestor = parentOf(pid);
    for (int level = 0; level < 4 && ancestor > 1; ++level, ancestor = parentOf(ancestor)) {
        if (ancestor == self)
            return true;
    }
    return false;
}

// Runs the loop until it is quit, the page (if given) learns that its
// renderer ended or goes, or timeoutMs pass. No input reaches the windows
// meanwhile, and no message is shown.
void waitOnPage(QEventLoop &loop, QWebEnginePage *page, int timeoutMs)
{
    if (page) {
        QObject::connect(page, &QWebEnginePage::renderProcessTerminated, &loop, &QEventLoop::quit);
        QObject::connect(page, &QObject::destroyed, &loop, &QEventLoop::quit);
    }
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    ++RendererWatch::waitsUnderWay();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    --RendererWatch::waitsUnderWay();
}

} // namespace

RendererWatch::RendererWatch(QObject *parent)
    : QObject(parent)
{
}

RendererWatch *RendererWatch::instance()
{
    static QPointer<RendererWatch> watch;
    if (!watch)
        watch = new RendererWatch(QCoreApplication::instance());
    return watch;
}

int &RendererWatch::waitsUnderWay()
{
    static int count = 0;
    return count;
}

void RendererWatch::noteRenderer(QWebEnginePage *page)
{
    const qint64 pid = page ? page->renderProcessPid() : 0;
    if (pid <= 0)
        return;
    m_knownRenderer = pid;
    m_knownPage = page;
}

bool RendererWatch::knownRendererAnswers(int timeoutMs)
{
    QWebEnginePage *page = m_knownPage;
    if (!page || page->renderProcessPid() != m_knownRenderer)
        return false;
    // Shared with the callback, which may come after the loop is gone.
    const auto loop = std::make_shared<QPointer<QEventLoop>>();
    const auto answered = std::make_shared<bool>(false);
    QEventLoop wait;
    *loop = &wait;
    page->runJavaScript(QStringLiteral("0"), QWebEngineScript::ApplicationWorld, [loop, answered](const QVariant &) {
        *answered = true;
        if (*loop)
            (*loop)->quit();
    });
    if (!*answered)
        waitOnPage(wait, page, timeoutMs);
    return *answered;
}

bool RendererWatch::endRenderer(QWebEnginePage *page)
{
    const qint64 ownPid = page ? page->renderProcessPid() : 0;
    const qint64 pid = ownPid > 0 ? ownPid : m_knownRenderer;
    if (pid <= 0 || !isEngineProcess(pid))
        return false;
    qCWarning(lcJournals) << "The page process" << pid << "stopped answering; it is ended and started again";
    if (::kill(pid_t(pid), SIGKILL) != 0)
        return false;
    if (m_knownRenderer == pid) {
        m_knownRenderer = 0;
        m_knownPage = nullptr;
    }
    // The engine tells the pages a moment later, one after another. A page
    // whose own renderer it was waits for its own notice, which would
    // otherwise reach the next load it starts and end that load.
    QEventLoop loop;
    m_endWait = ownPid > 0 ? nullptr : &loop;
    waitOnPage(loop, page, kEndTimeout);
    return true;
}

void RendererWatch::pageLost(QObject *page)
{
    m_knownRenderer = 0; // ended: the next page shown names the new one
    m_knownPage = nullptr;
    if (m_endWait)
        m_endWait->quit();
    if (!page || m_lostPages.contains(page))
        return;
    m_lostPages.insert(page);
    // A page that goes before it is back no longer holds the message up.
    connect(page, &QObject::destroyed, this, [this, page] {
        m_lostPages.remove(page);
        reportWhenIdle();
    });
}

void RendererWatch::pageRestored(QObject *page, QWidget *window, bool shown, bool lostChanges)
{
    if (!m_lostPages.remove(page))
        return;
    disconnect(page, &QObject::destroyed, this, nullptr);
    if (window && window->isVisible()) {
        m_anyShownWindow = true;
        if (!m_parent)
            m_parent = window;
        QStringList &list = !shown ? m_notShown : m_withLosses;
        if ((!shown || lostChanges) && !list.contains(windowName(window)))
            list << windowName(window);
    }
    reportWhenIdle();
}

void RendererWatch::reportWhenIdle()
{
    if (!m_lostPages.isEmpty() || m_reportPending)
        return;
    m_reportPending = true;
    QTimer::singleShot(0, this, &RendererWatch::report);
}

// Not inside a page's synchronous wait: a message box there would hold the
// wait up past its time limit.
void RendererWatch::report()
{
    m_reportPending = false;
    if (!m_lostPages.isEmpty())
        return;
    if (waitsUnderWay() > 0) {
        m_reportPending = true;
        QTimer::singleShot(kReportDelay, this, &RendererWatch::report);
        return;
    }
    const QStringList withLosses = std::exchange(m_withLosses, {});
    const QStringList notShown = std::exchange(m_notShown, {});
    const QPointer<QWidget> parent = std::exchange(m_parent, nullptr);
    if (!std::exchange(m_anyShownWindow, false))
        return; // no page the writer sees was lost

    QStringList details;
    if (!withLosses.isEmpty())
        details << tr("The changes made just before it stopped could not be kept in: %1.").arg(quotedList(withLosses));
    if (!notShown.isEmpty())
        details << tr("These pages could not be shown again: %1. Their text as copied a moment before is kept and "
                      "is stored when you save.")
                       .arg(quotedList(notShown));
    details << (withLosses.isEmpty() && notShown.isEmpty()
                    ? tr("No changes were lost: everything you had not saved is still in the editors.")
                    : tr("Everything else you had not saved is still in the editors."));
    Seams::messageBox({parent.data(),
                       withLosses.isEmpty() && notShown.isEmpty() ? QMessageBox::Information : QMessageBox::Warning,
                       tr("Application"), tr("The page display stopped and has been started again."),
                       details.join(QLatin1Char(' ')), QMessageBox::Ok, QMessageBox::NoButton});
}
