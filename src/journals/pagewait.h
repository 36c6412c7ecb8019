#pragma once
// A synchronous wait for a page: the window's thread runs a local event loop,
// the writer's input held as it comes (HeldKeys), until the web engine
// answers or a time limit passes.
// Made for the length of each such wait (RAII), nested or not:
// - while one is under way, no message is shown over it and no renderer is
//   checked (RendererWatch): the wait has a time limit of its own, past
//   which it judges the renderer by the watch's rule (RendererProgress);
// - one that lasts longer than kBusyCursorDelay shows the wait cursor, as
//   the windows take no input meanwhile, until the outermost wait ends,
//   however it ends. The usual wait, far shorter, shows nothing;
// - keys typed meanwhile are held for the page (HeldKeys), and go on once
//   the outermost wait has ended well (setEndedWell()), or the writer is
//   told that they were not taken; clicks and close requests are held too.
#include <QEventLoop>
#include <QObject>
#include <QPointer>
#include <QtGlobal>

class PageWaitBox;

class PageWait
{
public:
    static constexpr int kBusyCursorDelay = 400; // ms

    PageWait();
    ~PageWait();
    PageWait(const PageWait &) = delete;
    PageWait &operator=(const PageWait &) = delete;

    static int underWay();       // waits under way now
    static quint64 endedCount(); // waits ended so far: what spans one learns so

    // Whether what the wait was for came (true unless told otherwise); that
    // of the outermost wait decides about the keys held meanwhile.
    void setEndedWell(bool well) { m_endedWell = well; }

private:
    bool m_endedWell = true;
};

// The loop of one synchronous wait for a page (a PageWait for its length).
// Whatever ends the wait calls finish(), never quit() on a loop of its own:
// the loop then knows that it ended, however late it learns it.
//
// A wait that may last without a time limit (one on a renderer that keeps
// working, see RendererProgress) gives the writer a way out: once the
// outermost such wait has lasted kOfferDelay, a box (PageWaitBox) says that
// the page display has not answered yet and lets the writer stop waiting
// (the command that waits is not carried out; nothing is lost) or, where the
// wait offers it (setRestartOffered()), restart the page display (its pages
// come back from their copies). A wait for a page that loads while the
// renderer makes progress says so (setLoadProgressing()). While the box
// shows, the loop takes all events; keys are held for the page (HeldKeys:
// the box takes none but its own, once the writer turned to it, see
// BoxWhileTyping), clicks and close requests on the other windows are held
// until the wait ends. A restart is not offered while keys are held: it
// would throw them away. The box goes as the wait ends.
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

    explicit PageWaitLoop(QObject *parent = nullptr);
    ~PageWaitLoop() override;

    // Runs until finish() (returns at once when it was called before), or,
    // with offerWayOut, until the writer decides in the box. Once.
    Outcome run(bool offerWayOut = false);
    bool isFinished() const { return m_finished; }

    // For tests: the box shows after delayMs instead (0: the default).
    static void setOfferDelay(int delayMs);

    // What the box offers and says (see PageWaitBox), before it shows or
    // while it shows: a restart is offered unless told otherwise, and the
    // box says only that the page display has not answered yet.
    void setRestartOffered(bool offered);
    void setLoadProgressing(bool progressing);

public Q_SLOTS:
    void finish();
    // Ends the wait without what it waited for (the renderer is stuck).
    void fail();

private:
    Outcome runUnderWay(bool offerWayOut);
    Outcome askTheWriter(); // shows the box, and waits on
    void showRestartOffered();

    QEventLoop m_loop;
    bool m_finished = false;
    bool m_failed = false;
    bool m_offerDue = false;
    bool m_restartOffered = true;
    bool m_loadProgressing = false;
    QPointer<PageWaitBox> m_box; // while it shows
    Outcome m_decision = Outcome::Finished;
};
