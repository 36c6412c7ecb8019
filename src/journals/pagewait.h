#pragma once
// A synchronous wait for a page: the window's thread runs a local event loop
// until the web engine answers or a time limit passes, the writer's keys
// held for the page meanwhile (InputJudge).
// Made for the length of each such wait (RAII), nested or not:
// - while one is under way, no renderer is checked (RendererWatch): the
//   wait has a time limit of its own, past which it judges the renderer by
//   the watch's rule (RendererProgress);
// - one that lasts longer than kBusyCursorDelay shows the wait cursor, as
//   the windows take no input meanwhile (a click, a close request does
//   nothing), until the outermost wait ends, however it ends. The usual
//   wait, far shorter, shows nothing;
// - keys typed meanwhile are held for the page (InputJudge), and go on once
//   the outermost wait has ended well (setEndedWell()), or the writer is
//   told that they were not taken.
// A wait for a page whose window does not show (one kept for the next entry,
// emptied after its close) holds nothing: the writer works on meanwhile.
#include <QEventLoop>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <QtGlobal>

class PageWait
{
public:
    static constexpr int kBusyCursorDelay = 400; // ms

    explicit PageWait(bool holdsInput = true);
    ~PageWait();
    PageWait(const PageWait &) = delete;
    PageWait &operator=(const PageWait &) = delete;

    static int underWay();       // waits under way now
    static int holdingInput();   // of them, those that hold the writer's input
    static quint64 endedCount(); // waits ended so far: what spans one learns so

    // Whether what the wait was for came (true unless told otherwise); that
    // of the outermost wait decides about the keys held meanwhile.
    void setEndedWell(bool well) { m_endedWell = well; }

private:
    bool m_endedWell = true;
    bool m_holdsInput = true;
};

// The loop of one synchronous wait for a page (a PageWait for its length).
// Whatever ends the wait calls finish(), never quit() on a loop of its own:
// the loop then knows that it ended, however late it learns it.
//
// A wait that may last without a time limit (one on a renderer that keeps
// working, see RendererProgress) gives the writer a way out: once the
// outermost such wait has lasted kOfferDelay, a bar in the window of the
// page waited for (Notices, the only input the windows take meanwhile) says
// that the page display has not answered yet and lets the writer stop
// waiting (the command that waits is not carried out; nothing is lost) or,
// where the wait offers it (setRestartOffered()), restart the page display
// (its pages come back from their copies). A wait for a page that loads
// while the renderer makes progress says so (setLoadProgressing()). Keys
// typed meanwhile are held for the page (InputJudge); a restart is not offered
// while keys are held: it would throw them away. The bar goes as the wait
// ends; closed, the wait goes on, and the bar shows again at the writer's
// next click or key in the windows (which take no input meanwhile), so a
// wait always has its way out.
//
// A wait that ends because what it waited for will not come (fail()) ends
// badly, as does one the writer ends: keys held meanwhile are not taken.
class PageWaitLoop : public QObject
{
    Q_OBJECT
public:
    enum class Outcome {
        Finished,       // finish() was called
        StoppedWaiting, // the writer stopped waiting
        RestartAsked,   // the writer asked to restart the page display
    };
    static constexpr int kOfferDelay = 3000; // ms
    // The key of the wait's bar (Notices).
    static const char kNoticeKey[];

    explicit PageWaitLoop(QObject *parent = nullptr);
    ~PageWaitLoop() override;

    // Runs until finish() (returns at once when it was called before), or,
    // with offerWayOut, until the writer decides in the bar. Once.
    Outcome run(bool offerWayOut = false);
    bool isFinished() const { return m_finished; }

    // The widget whose window shows the bar (null: the active window).
    void setWindow(QWidget *widget) { m_window = widget; }

    // For tests: the bar shows after delayMs instead (0: the default).
    static void setOfferDelay(int delayMs);

    // What the bar offers and says, before it shows or while it shows: a
    // restart is offered unless told otherwise, and the bar says only that
    // the page display has not answered yet.
    void setRestartOffered(bool offered);
    void setLoadProgressing(bool progressing);

public Q_SLOTS:
    void finish();
    // Ends the wait without what it waited for (the renderer is stuck).
    void fail();

private:
    Outcome runUnderWay(bool offerWayOut);
    Outcome askTheWriter(); // shows the bar, and waits on
    void showBar();
    void updateBar();          // the bar, if it still shows, says what holds now
    bool restartShown() const; // offered, and no key held that it would throw away

    QEventLoop m_loop;
    QPointer<QWidget> m_window;
    QPointer<QWidget> m_barWindow; // where the bar shows, while it does
    bool m_finished = false;
    bool m_failed = false;
    bool m_offerDue = false;
    bool m_restartOffered = true;
    bool m_loadProgressing = false;
    Outcome m_decision = Outcome::Finished;
    bool m_decided = false;
    bool m_barShowsRestart = false;
};
