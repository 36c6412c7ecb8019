#pragma once
// The writer's input that comes while the program cannot take it: nothing
// is thrown away without a word.
//
// Input is held while the program waits for a page (PageWait), while a
// command that a key queued has not run yet (holdForCommand(): a paste,
// which waits for the page), and while a box shows that came up while the
// writer may type (BoxWhileTyping: a refusal, a report, the box of a long
// wait). Held, in the order they came:
// - keys (and the text of an input method), for the widget that had the
//   keyboard focus (in the window they were typed into) when the hold
//   began; those that reach a box before the writer turns to it are meant
//   for the widget that had the keyboard as it came up. The program's own
//   keys (the page's input markers, which are not spontaneous) pass;
// - clicks on the windows (not on the box), and their close requests, as a
//   modal box would keep them from the windows; keys typed into a window
//   after a click held there go where the click puts the keyboard.
// A box takes its own keys and clicks once the writer has turned to it
// (BoxWhileTyping::takesKey()); a modal box that the writer asked for
// meanwhile takes its own input. Escape at a box is the box's, never the
// page's or a field's: until the box takes it, it is dropped.
//
// When the hold ends well (the outermost wait ended with what it waited
// for, the command ran, the box went), what was held goes on, one at a time
// from the event loop and never during a hold, as if typed or clicked then:
// focus is given back to the widget a key was meant for, each key goes where
// a key typed now goes (a menu a key opened, the field a Tab moved to), a
// click reaches the widget now at its place, and a close request closes
// its window as one does then (asking to save). Input that comes during a
// command a replayed key starts (a Ctrl+V, a menu's key) is held behind
// what is still held, so replaying never nests waits. An item whose window
// is blocked by a box shown meanwhile (a refusal, a question, a dialog a key
// opened) waits until that box has gone: no box takes a key typed before it
// showed.
//
// Keys are meant for a page view, not for the widget its engine makes to
// take its input, which goes when the page display starts again
// (BoxWhileTyping::focusHolder()).
//
// When a wait ends otherwise (the writer stopped waiting or restarted the
// page display, the renderer was stuck), or the widget meant can no longer
// take keys (gone, hidden, disabled: never another widget in its place), the keys are not taken, and the
// writer is told which (RendererWatch::keysNotTaken()); clicks held then
// are not replayed, as their place may have changed, but named with the
// keys ("a click"), and close requests are still taken. Until everything held has gone on, later input for the same
// window is held behind it.
#include <QElapsedTimer>
#include <QEvent>
#include <QInputMethodEvent>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class QKeyEvent;
class QMouseEvent;

class HeldKeys : public QObject
{
    Q_OBJECT
public:
    static HeldKeys *instance();

    // The outermost wait began: input from now on is held, keys for the
    // widget that has the keyboard focus now.
    void waitBegan();
    // The outermost wait ended, well or not (see above).
    void waitsEnded(bool endedWell);

    // A command that a key queued to run from the event loop: input from
    // now until the object returned goes is held as during a wait, so that
    // what was typed after the key comes after what the command does.
    std::shared_ptr<void> holdForCommand();

    // Keys are held that have not gone on yet.
    bool holdsKeys() const;

Q_SIGNALS:
    // A key was held.
    void keyHeld();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // A key, an input method's text, a click or a close request, as it came.
    struct Held
    {
        // The widget a key was meant for; null for the others, and for a key
        // that goes where a click held before it puts the keyboard.
        QPointer<QWidget> meantFor;
        bool meantForAWidget = false; // (which may have gone since)
        QPointer<QWidget> window; // the top-level widget it came to
        QEvent::Type type = QEvent::None;
        int key = 0;
        Qt::KeyboardModifiers modifiers;
        quint32 scanCode = 0;
        quint32 virtualKey = 0;
        quint32 nativeModifiers = 0;
        QString text; // a key's text, or the input method's text to commit
        bool autoRepeat = false;
        ushort count = 1;
        QString preedit;
        QList<QInputMethodEvent::Attribute> attributes;
        int replaceFrom = 0;
        int replaceLength = 0;
        QPointF position; // a click's, in its window
        Qt::MouseButton button = Qt::NoButton;
        Qt::MouseButtons buttons;
    };

    explicit HeldKeys(QObject *parent = nullptr);
    // A wait, or a command to run, is under way.
    bool busy() const;
    void commandEnded();
    // Whether input that reaches `watched` now is held.
    bool holding(QObject *watched) const;
    // A modal box the writer asked for meanwhile, which takes its own input.
    bool inAskedBox(QObject *watched) const;
    bool inLiveBox(QObject *watched) const;
    bool boxTakes(QObject *watched, const QKeyEvent &key) const;
    void captureFocus();
    void hold(QObject *watched, QEvent *event);
    void holdClick(QObject *watched, const QMouseEvent &click);
    void holdClose(QObject *watched);
    QWidget *meantFor(QObject *watched) const;
    void watch(bool on);
    void boxGone();
    void endedBadly();
    void replaySoon(int delayMs = 0);
    void replayNext();
    // Where the next item goes; null while it must wait (sets *retryMs).
    QWidget *receiverFor(const Held &held, bool *notTaken, int *retryMs);
    void send(const Held &held, QWidget *receiver);
    void tellNotTaken(const QList<Held> &keys);
    void settleIfIdle();
    static bool isKey(const Held &held);
    static QString describe(const QList<Held> &keys);

    QList<Held> m_held;
    QPointer<QWidget> m_focusAtStart;
    QPointer<QWidget> m_windowAtStart;
    QList<int> m_keysToBox;   // keys whose press a box took: their release goes there too
    QList<int> m_pressesHeld; // keys whose press was held: their release is held too
    bool m_watching = false;
    bool m_replayQueued = false;
    int m_sending = 0;                // replayed items being delivered now
    QPointer<QWidget> m_focusGivenTo; // the widget focus was last given back to
    int m_activationTries = 0;
    int m_commands = 0; // commands queued that have not run yet (holdForCommand())
};
