#pragma once
// The web engine runs the pages of all editors in one renderer process (the
// program's pages are one site, see EngineSetup). When that process ends or
// stops answering, every page goes blank at once; each page view notices by
// itself (QWebEnginePage::renderProcessTerminated) and shows its page again
// from the copy it keeps (WebEditView). This watch is what they share:
// - endRenderer() ends a renderer that stopped answering, so that the
//   engine starts a fresh one and every page in it is shown again;
// - the pages report their loss and their return here, and once every page
//   lost is back the writer gets one message, naming the windows whose
//   pages lost changes made just before the end.
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>

class QEventLoop;
class QWebEnginePage;
class QWidget;

class RendererWatch : public QObject
{
    Q_OBJECT
public:
    // ms for the page to learn that its renderer ended: at once as a rule,
    // seconds on a loaded machine
    static constexpr int kEndTimeout = 10000;
    static constexpr int kReportDelay = 200; // ms between tries to report while a page waits

    static RendererWatch *instance();

    // A page shown by the renderer: the one to ask whether the renderer
    // answers, and its process the one to end, when a page that waits for
    // its first document has none of its own yet.
    void noteRenderer(QWebEnginePage *page);
    // Whether the renderer of the page last noted answers a script within
    // timeoutMs; false when no such page is there to ask.
    bool knownRendererAnswers(int timeoutMs);
    // Ends the renderer process behind the page (or, while the page has none,
    // the last one noted), which stopped answering. Returns once the page has
    // learnt of the end (a page without a renderer of its own: once any page
    // has), or after kEndTimeout; false when no process was ended.
    bool endRenderer(QWebEnginePage *page);

    // A page (identified by any object that lives as long as it) lost its
    // renderer and is to be shown again. The message waits until each page
    // lost has reported pageRestored() or gone.
    void pageLost(QObject *page);
    // The page is shown again in `window` (shown false: it could not be, and
    // its copy stands in for it); lostChanges: changes made after the copy
    // was taken are gone.
    void pageRestored(QObject *page, QWidget *window, bool shown, bool lostChanges);

    // Whether a synchronous wait for a page is under way somewhere: no
    // message is shown inside one. Set by the page views.
    static int &waitsUnderWay();

private:
    explicit RendererWatch(QObject *parent = nullptr);
    void reportWhenIdle();
    void report();

    QSet<QObject *> m_lostPages;
    qint64 m_knownRenderer = 0;
    QPointer<QWebEnginePage> m_knownPage;
    QPointer<QEventLoop> m_endWait; // quit as the first page reports its loss, if set
    QStringList m_withLosses;
    QStringList m_notShown;
    QPointer<QWidget> m_parent; // a window to show the message over
    bool m_anyShownWindow = false;
    bool m_reportPending = false;
};
