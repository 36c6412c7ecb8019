#pragma once
// The web engine runs the pages of all editors in one renderer process (the
// program's pages are one site, see EngineSetup). When that process ends or
// stops answering, every page goes blank at once; each page view notices by
// itself (QWebEnginePage::renderProcessTerminated) and shows its page again
// from the copy it keeps (WebEditView). This watch is what they share:
// - endRenderer() ends a renderer that stopped answering, so that the
//   engine starts a fresh one and every page in it is shown again;
// - while page views exist, each renderer is checked every few seconds, so
//   that one which stops answering while nobody uses its pages is ended
//   before the writer finds it frozen (see watchPage());
// - the pages report their loss and their return here, and once every page
//   lost is back each window whose page was lost shows a notice (a bar,
//   Notices: it comes by itself, and takes none of the writer's keys) that
//   the page display was started again, naming the changes made just
//   before the end that its pages lost;
// - keys typed while the page display did not answer that were not taken
//   (InputJudge) are named in the window they were typed into: in that
//   notice, when the display was started again meanwhile, else in one of
//   their own.
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>

#include <functional>

class PageWaitLoop;
class QTimer;
class QWebEnginePage;
class QWidget;

// Whether a renderer that leaves a request unanswered still works on it.
// One that lays out a page of megabytes, or shares a busy machine, answers
// nothing for a while but uses the processor: a tenth of one or more, judged
// over kJudgedOverMs or more (the system counts processor time in ticks of
// several ms). A stopped or deadlocked renderer uses none. One that works is
// given its time however long it takes: ending it would only start the same
// work again, on a page the program itself took in. The watch's checks and
// every wait for a page (WebEditView) judge by this rule; a wait that finds
// its renderer not working ends there, and one on a renderer that works
// lets the writer decide (PageWaitLoop).
class RendererProgress
{
public:
    static constexpr int kJudgedOverMs = 1000;

    // The processor time that the process pid has used so far, in ms; -1
    // when it cannot be read.
    using ProcessorClock = std::function<qint64(qint64 pid)>;
    static qint64 processorMs(qint64 pid);

    // Counts the processor time that the process pid uses from now on; with
    // no process (0) or none to read, it never counts as working. The clock
    // is the system's unless one is given.
    explicit RendererProgress(qint64 pid = 0, ProcessorClock clock = {});
    qint64 pid() const { return m_pid; }
    // Whether the renderer still works, ranMs after the start: judged over
    // the time since the last judgement, or, less than kJudgedOverMs after a
    // judgement that found it working, still working.
    bool stillWorking(qint64 ranMs);

private:
    qint64 m_pid = 0;
    ProcessorClock m_clock;
    qint64 m_judgedAtMs = 0;    // ranMs at the last judgement (the start: 0)
    qint64 m_usedAtJudged = -1; // the process's processor time then, in ms
};

class RendererWatch : public QObject
{
    Q_OBJECT
public:
    // ms for the page to learn that its renderer ended: at once as a rule,
    // seconds on a loaded machine
    static constexpr int kEndTimeout = 10000;
    // ms the message waits after the last page lost is back, for pages
    // that learn of the same end later
    static constexpr int kReportSettle = 1000;

    // Each renderer of the pages watched is sent a check every
    // kCheckInterval: a script round trip in the program's own script world
    // that changes nothing in the page (no change or selection report, no
    // undo step), its answer awaited asynchronously. A check that gets no
    // answer for kCheckLimit of time in which this program's own event loop
    // ran (an answer that the program itself held up does not count against
    // the renderer) finds the renderer stuck: it is ended (endRenderer()),
    // and its pages come back. No check is sent or judged while a
    // synchronous wait for a page is under way (PageWait), which has its own
    // time limits and judges the renderer by the same rule: a check that
    // spans one starts over after it.
    // A renderer that keeps using the processor meanwhile (it lays out a
    // page of megabytes) is given its time (RendererProgress).
    static constexpr int kCheckInterval = 2000; // ms
    static constexpr int kCheckLimit = 10000;   // ms
    // For tests: other times; 0 for either restores its default.
    static void setCheckTimes(int intervalMs, int limitMs);

    static RendererWatch *instance();

    // The keys of its notices (Notices): the page display started again,
    // and keys not taken (each such notice's key starts with it).
    static const char kRestartNoticeKey[];
    static const char kKeysNoticeKey[];

    // A page view's page, whose renderer is checked while it lives. The
    // checks run only while a page is watched, once per renderer process
    // however many pages it shows.
    void watchPage(QWebEnginePage *page);

    // A page shown by the renderer: the one to ask whether the renderer
    // answers, and its process the one to end, when a page that waits for
    // its first document has none of its own yet.
    void noteRenderer(QWebEnginePage *page);
    // The renderer process of the page, or, while it has none of its own,
    // that of the page last noted; 0 when neither is known.
    qint64 rendererOf(QWebEnginePage *page) const;
    // Whether the renderer of the page last noted answers a script within
    // timeoutMs; false when no such page is there to ask.
    bool knownRendererAnswers(int timeoutMs);
    // Ends the renderer process behind the page (or, while the page has none,
    // the last one noted), which stopped answering. Returns once the page has
    // learnt of the end (a page without a renderer of its own: once any page
    // has), or after kEndTimeout; false when no process was ended.
    bool endRenderer(QWebEnginePage *page);
    // Whether the program ended the renderer process pid (endRenderer()),
    // rather than the process ending by itself (a crash, out of memory).
    bool endedRenderer(qint64 pid) const { return pid > 0 && m_endedRenderers.contains(pid); }

    // A page (identified by any object that lives as long as it) lost its
    // renderer and is to be shown again. The message waits until each page
    // lost has reported pageRestored() or gone.
    void pageLost(QObject *page);
    // The page is shown again in `window` (shown false: it could not be, or
    // is not, and its copy stands in for it); lostChanges: changes made
    // after the copy was taken are gone. The window that was active as the
    // first page was lost is active again.
    // lostTyped: what was typed last and may be gone with them, as the
    // writer reads it (named in the message).
    void pageRestored(QObject *page, QWidget *window, bool shown, bool lostChanges,
                      const QString &lostTyped = QString());
    // Keys typed into `window` (null: a window gone) that were not taken,
    // as the writer reads them.
    void keysNotTaken(QWidget *window, const QString &keys);

Q_SIGNALS:
    // A check of the renderer process pid got its answer.
    void rendererAnswered(qint64 pid);

private:
    // A check sent and not answered yet.
    struct Check
    {
        QPointer<QWebEnginePage> page; // asked
        quint64 serial = 0;
        qint64 ranMs = 0; // of the event loop since it was sent
        RendererProgress progress;
    };

    explicit RendererWatch(QObject *parent = nullptr);
    void checkRenderers();
    void sendCheck(QWebEnginePage *page, qint64 pid);
    void checkAnswered(qint64 pid, quint64 serial);
    void stopChecks();
    void reportWhenIdle();
    void report();

    QSet<QObject *> m_lostPages;
    QSet<qint64> m_endedRenderers; // by endRenderer()
    qint64 m_knownRenderer = 0;
    QPointer<QWebEnginePage> m_knownPage;
    QPointer<PageWaitLoop> m_endWait; // finished as the first page reports its loss, if set

    // What one window is told once every page lost is back.
    struct WindowReport
    {
        QPointer<QWidget> window; // null: keys typed into a window gone
        bool pageLost = false;    // a page of it was lost and is back (or its copy stands in)
        bool withLosses = false;  // changes made just before the end were lost
        QString lostTyped;        // what was typed last of them
        bool notShown = false;    // a page could not be shown again
        QStringList keysNotTaken;
    };
    WindowReport &reportFor(QWidget *window);
    QList<WindowReport> m_reports;
    quint64 m_keysNotices = 0;        // each report of keys not taken is a notice of its own
    QPointer<QWidget> m_windowAtLoss; // active as the first page was lost
    bool m_reportPending = false;

    QList<QPointer<QWebEnginePage>> m_watchedPages;
    QTimer *m_checkTimer = nullptr;
    QElapsedTimer m_sinceLastTick;
    QHash<qint64, Check> m_checks; // by renderer process
    quint64 m_checkSerial = 0;
    quint64 m_waitsSeen = 0; // PageWait::endedCount() at the last tick
};
