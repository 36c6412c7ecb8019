#include "journals/rendererwatch.h"

#include "journals/pagewait.h"
#include "base/notices.h"
#include "base/seams.h"
#include "input/windowkeyboard.h"
#include "base/tracelog.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWidget>

#include <memory>

#include <csignal>
#include <utility>
#include <sys/types.h>
#include <unistd.h>

namespace {

int &checkInterval()
{
    static int ms = RendererWatch::kCheckInterval;
    return ms;
}

int &checkLimit()
{
    static int ms = RendererWatch::kCheckLimit;
    return ms;
}

// A window as the writer knows it: by the name it gives itself for the
// writer (property "nameForWriter": an entry's title as typed), else by its
// title, without the modified mark.
QString windowName(const QWidget *window)
{
    if (const QString named = window ? window->property("nameForWriter").toString() : QString(); !named.isEmpty())
        return named;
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

// Runs the loop until it is finished, the page (if given) learns that its
// renderer ended or goes, or timeoutMs pass. No input reaches the windows
// meanwhile, and no message is shown.
void waitOnPage(PageWaitLoop &loop, QWebEnginePage *page, int timeoutMs)
{
    if (page) {
        QObject::connect(page, &QWebEnginePage::renderProcessTerminated, &loop, &PageWaitLoop::finish);
        QObject::connect(page, &QObject::destroyed, &loop, &PageWaitLoop::finish);
    }
    QTimer::singleShot(timeoutMs, &loop, &PageWaitLoop::finish);
    loop.run();
}

} // namespace

const char RendererWatch::kRestartNoticeKey[] = "pageDisplayRestarted";
const char RendererWatch::kKeysNoticeKey[] = "keysNotTaken";

qint64 RendererProgress::processorMs(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = stat.readAll();
    // The command's name, in parentheses, may hold blanks: fields are counted
    // after its closing one. Then come the state (3) ... user time (14) and
    // system time (15), in clock ticks.
    const qsizetype nameEnd = line.lastIndexOf(')');
    if (nameEnd < 0)
        return -1;
    const QList<QByteArray> fields = line.mid(nameEnd + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    bool userOk = false;
    bool systemOk = false;
    const qint64 ticks = fields.at(11).toLongLong(&userOk) + fields.at(12).toLongLong(&systemOk);
    static const long ticksPerSecond = sysconf(_SC_CLK_TCK);
    return userOk && systemOk && ticksPerSecond > 0 ? ticks * 1000 / ticksPerSecond : -1;
}

RendererProgress::RendererProgress(qint64 pid, ProcessorClock clock)
    : m_pid(pid)
    , m_clock(clock ? std::move(clock) : ProcessorClock(&RendererProgress::processorMs))
    , m_usedAtJudged(pid > 0 ? m_clock(pid) : -1)
{
}

bool RendererProgress::stillWorking(qint64 ranMs)
{
    if (m_usedAtJudged < 0)
        return false;
    const qint64 sinceJudged = ranMs - m_judgedAtMs;
    if (m_judgedAtMs > 0 && sinceJudged < kJudgedOverMs)
        return true;
    const qint64 used = m_clock(m_pid);
    if (used < 0)
        return false;
    const bool working = (used - m_usedAtJudged) * 10 >= sinceJudged;
    m_judgedAtMs = ranMs;
    m_usedAtJudged = used;
    return working;
}

RendererWatch::RendererWatch(QObject *parent)
    : QObject(parent)
    , m_checkTimer(new QTimer(this))
{
    m_checkTimer->setInterval(checkInterval());
    connect(m_checkTimer, &QTimer::timeout, this, &RendererWatch::checkRenderers);
}

void RendererWatch::setCheckTimes(int intervalMs, int limitMs)
{
    checkInterval() = intervalMs > 0 ? intervalMs : kCheckInterval;
    checkLimit() = limitMs > 0 ? limitMs : kCheckLimit;
    instance()->m_checkTimer->setInterval(checkInterval());
}

RendererWatch *RendererWatch::instance()
{
    static QPointer<RendererWatch> watch;
    if (!watch)
        watch = new RendererWatch(QCoreApplication::instance());
    return watch;
}

void RendererWatch::watchPage(QWebEnginePage *page)
{
    if (!page || m_watchedPages.contains(page))
        return;
    m_watchedPages.append(page);
    connect(page, &QObject::destroyed, this, [this] {
        m_watchedPages.removeAll(nullptr);
        if (m_watchedPages.isEmpty())
            stopChecks();
    });
    if (!m_checkTimer->isActive()) {
        m_sinceLastTick.start();
        m_waitsSeen = PageWait::endedCount();
        m_checkTimer->start();
    }
}

void RendererWatch::stopChecks()
{
    m_checkTimer->stop();
    m_checks.clear(); // answers still to come are dropped by their serial
}

void RendererWatch::checkRenderers()
{
    // The loop's own delay is not the renderer's: a tick that comes late
    // counts one interval at most.
    const qint64 ran = qMin<qint64>(m_sinceLastTick.restart(), checkInterval());
    m_watchedPages.removeAll(nullptr);
    if (m_watchedPages.isEmpty()) {
        stopChecks();
        return;
    }
    if (PageWait::underWay() > 0)
        return;
    if (PageWait::endedCount() != m_waitsSeen) {
        // A wait came between: the renderer answered it, or was judged by it.
        m_waitsSeen = PageWait::endedCount();
        m_checks.clear();
    }
    for (auto it = m_checks.begin(); it != m_checks.end();) {
        Check &check = it.value();
        if (!check.page || check.page->renderProcessPid() != it.key()) {
            it = m_checks.erase(it); // gone or replaced meanwhile
            continue;
        }
        check.ranMs += ran;
        if (check.ranMs < checkLimit() || check.progress.stillWorking(check.ranMs)) {
            ++it;
            continue;
        }
        const qint64 pid = it.key();
        const QPointer<QWebEnginePage> page = check.page;
        m_checks.erase(it);
        qCWarning(lcJournals) << "The page process" << pid << "did not answer a check within" << checkLimit() << "ms";
        // Waits for the pages to learn of the end: the checks start over
        // at the next tick.
        endRenderer(page);
        return;
    }
    for (const QPointer<QWebEnginePage> &page : std::as_const(m_watchedPages)) {
        const qint64 pid = page->renderProcessPid();
        if (pid > 0 && !m_checks.contains(pid))
            sendCheck(page, pid);
    }
}

void RendererWatch::sendCheck(QWebEnginePage *page, qint64 pid)
{
    const quint64 serial = ++m_checkSerial;
    m_checks.insert(pid, Check{page, serial, 0, RendererProgress(pid)});
    const QPointer<RendererWatch> self(this);
    page->runJavaScript(QStringLiteral("0"), QWebEngineScript::ApplicationWorld, [self, pid, serial](const QVariant &) {
        if (self)
            self->checkAnswered(pid, serial);
    });
}

void RendererWatch::checkAnswered(qint64 pid, quint64 serial)
{
    const auto it = m_checks.constFind(pid);
    if (it == m_checks.constEnd() || it->serial != serial)
        return; // dropped, or a later check's
    m_checks.erase(it);
    emit rendererAnswered(pid);
}

void RendererWatch::noteRenderer(QWebEnginePage *page)
{
    const qint64 pid = page ? page->renderProcessPid() : 0;
    if (pid <= 0)
        return;
    m_knownRenderer = pid;
    m_knownPage = page;
}

qint64 RendererWatch::rendererOf(QWebEnginePage *page) const
{
    const qint64 own = page ? page->renderProcessPid() : 0;
    return own > 0 ? own : m_knownRenderer;
}

bool RendererWatch::knownRendererAnswers(int timeoutMs)
{
    QWebEnginePage *page = m_knownPage;
    if (!page || page->renderProcessPid() != m_knownRenderer)
        return false;
    // Shared with the callback, which may come after the loop is gone.
    const auto loop = std::make_shared<QPointer<PageWaitLoop>>();
    const auto answered = std::make_shared<bool>(false);
    PageWaitLoop wait;
    *loop = &wait;
    page->runJavaScript(QStringLiteral("0"), QWebEngineScript::ApplicationWorld, [loop, answered](const QVariant &) {
        *answered = true;
        if (*loop)
            (*loop)->finish();
    });
    if (!*answered)
        waitOnPage(wait, page, timeoutMs);
    return *answered;
}

bool RendererWatch::endRenderer(QWebEnginePage *page)
{
    const qint64 ownPid = page ? page->renderProcessPid() : 0;
    const qint64 pid = rendererOf(page);
    if (pid <= 0 || !isEngineProcess(pid))
        return false;
    qCWarning(lcJournals) << "The page process" << pid << "stopped answering; it is ended and started again";
    if (::kill(pid_t(pid), SIGKILL) != 0)
        return false;
    m_endedRenderers.insert(pid);
    if (m_knownRenderer == pid) {
        m_knownRenderer = 0;
        m_knownPage = nullptr;
    }
    // The engine tells the pages a moment later, one after another. A page
    // whose own renderer it was waits for its own notice, which would
    // otherwise reach the next load it starts and end that load.
    PageWaitLoop loop;
    m_endWait = ownPid > 0 ? nullptr : &loop;
    waitOnPage(loop, page, kEndTimeout);
    return true;
}

void RendererWatch::pageLost(QObject *page)
{
    m_knownRenderer = 0; // ended: the next page shown names the new one
    m_knownPage = nullptr;
    if (m_endWait)
        m_endWait->finish();
    if (!page || m_lostPages.contains(page))
        return;
    if (m_lostPages.isEmpty())
        m_windowAtLoss = QApplication::activeWindow();
    m_lostPages.insert(page);
    // A page that goes before it is back no longer holds the message up.
    connect(page, &QObject::destroyed, this, [this, page] {
        m_lostPages.remove(page);
        reportWhenIdle();
    });
}

void RendererWatch::pageRestored(QObject *page, QWidget *window, bool shown, bool lostChanges, const QString &lostTyped)
{
    if (!m_lostPages.remove(page))
        return;
    disconnect(page, &QObject::destroyed, this, nullptr);
    // A page shown again may take its window to the front (the engine
    // activates the window of a page that takes the focus): the window the
    // writer worked in keeps the keyboard. Only while the program has it:
    // a writer who moved to another program keeps it there.
    if (m_windowAtLoss && m_windowAtLoss->isVisible() && QApplication::activeWindow() != m_windowAtLoss
        && !QApplication::activeModalWidget() && !QApplication::activePopupWidget()
        && WindowKeyboard::programHasKeyboard())
        m_windowAtLoss->activateWindow();
    if (m_lostPages.isEmpty())
        m_windowAtLoss = nullptr;
    if (window && window->isVisible()) {
        // A page not shown again may have lost typing too: both are said.
        WindowReport &report = reportFor(window);
        report.pageLost = true;
        report.notShown = report.notShown || !shown;
        report.withLosses = report.withLosses || lostChanges;
        if (lostChanges)
            report.lostTyped += lostTyped;
    }
    reportWhenIdle();
}

void RendererWatch::keysNotTaken(QWidget *window, const QString &keys)
{
    reportFor(window && window->isVisible() ? window : nullptr).keysNotTaken << keys;
    reportWhenIdle();
}

RendererWatch::WindowReport &RendererWatch::reportFor(QWidget *window)
{
    for (WindowReport &report : m_reports) {
        if (report.window == window)
            return report;
    }
    WindowReport report;
    report.window = window;
    m_reports.append(report);
    return m_reports.last();
}

void RendererWatch::reportWhenIdle()
{
    if (!m_lostPages.isEmpty() || m_reportPending)
        return;
    m_reportPending = true;
    // The engine tells the pages of a renderer that ended one after another:
    // one that learns late joins the same notice.
    QTimer::singleShot(kReportSettle, this, &RendererWatch::report);
}

void RendererWatch::report()
{
    m_reportPending = false;
    if (!m_lostPages.isEmpty())
        return;
    for (const WindowReport &report : std::exchange(m_reports, {})) {
        // A window gone meanwhile: the keys typed into it are named where the writer works now.
        if (!report.window && report.pageLost)
            continue;
        const QString name = report.window ? quotedList({windowName(report.window)}) : QString();
        const QString keys = Seams::elided(report.keysNotTaken.join(QStringLiteral(", ")), 200);
        const QString keysNamed = name.isEmpty() ? tr("%1.").arg(keys) : tr("In %1: %2.").arg(name, keys);
        Notices::Notice notice;
        if (!report.pageLost) {
            // No page of the window was lost; keys were: a notice of their
            // own, beside those of keys not taken before.
            notice.key = QStringLiteral("%1-%2").arg(QLatin1String(kKeysNoticeKey)).arg(++m_keysNotices);
            notice.text = tr("What you typed while the page display was busy was not taken.");
            notice.details = tr("%1 Type them again where you want them.").arg(keysNamed);
            Notices::show(report.window, notice);
            continue;
        }
        QStringList details;
        if (report.withLosses) {
            const QString typed = report.lostTyped;
            details << tr("The changes made just before it stopped could not be kept in: %1.")
                           .arg(typed.isEmpty()
                                    ? name
                                    : tr("%1 (typed last: \u201C%2\u201D)").arg(name, Seams::elided(typed, 200)));
        }
        if (report.notShown)
            details << tr("These pages could not be shown again: %1. Their text as copied a moment before is kept and "
                          "is stored when you save.")
                           .arg(name);
        if (!report.keysNotTaken.isEmpty())
            details << tr("What you typed while it did not answer was not taken. %1").arg(keysNamed);
        const bool nothingLost = !report.withLosses && !report.notShown && report.keysNotTaken.isEmpty();
        details << (nothingLost ? tr("No changes were lost: everything you had not saved is still in the editors.")
                                : tr("Everything else you had not saved is still in the editors."));
        notice.key = QLatin1String(kRestartNoticeKey);
        notice.kind = nothingLost ? Notices::Kind::Information : Notices::Kind::Warning;
        notice.text = tr("The page display stopped and has been started again.");
        notice.details = details.join(QLatin1Char(' '));
        Notices::show(report.window, notice);
    }
}
