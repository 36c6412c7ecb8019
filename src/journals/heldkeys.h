#pragma once
// The keys that the writer types while the program waits for a page
// (PageWait): none is thrown away without a word.
//
// While a wait is under way, the writer's keys that reach the program (and
// the text of an input method) are held here, in the order typed, for the
// widget they were meant for: the one that had the keyboard focus (in the
// window they were typed into) when the wait began. The program's own keys
// (the page's input markers, which are not spontaneous) pass. A box that a
// long wait shows (PageWaitLoop) takes none of them: keys addressed to it
// are held for the page too, but for the box's own keys (its buttons'
// mnemonics, Escape) once the writer has clicked the box or has stopped
// typing for kBoxKeysPause since it showed. While that box shows, clicks on
// the other windows are dropped and their close buttons do nothing, as a
// modal box has them; the box itself takes no keyboard focus.
//
// When the outermost wait ends well (what it waited for came), the keys
// held go on, one at a time from the event loop and never during a wait,
// as if typed then: focus is given back to the widget they were meant for,
// and each key goes where a key typed now goes (a menu a key opened, the
// field a Tab moved to). Keys typed during a command that a replayed key
// starts (a Ctrl+V, a menu's key) are held behind the keys still held, so
// replaying never nests waits. A key whose window is blocked by a box shown
// meanwhile (a refusal, a question, a dialog a key opened) waits until that
// box has gone: no box takes a key typed before it showed.
//
// When a wait ends otherwise (the writer stopped waiting or restarted the
// page display, the renderer was stuck), or the widget meant can no longer
// take keys (gone, hidden, disabled), the keys are not taken, and the
// writer is told which (RendererWatch::keysNotTaken()). Until every key
// held has gone on, later keys for the same window are held behind them.
#include <QElapsedTimer>
#include <QEvent>
#include <QInputMethodEvent>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QKeyEvent;

class HeldKeys : public QObject
{
    Q_OBJECT
public:
    // ms without a key typed after which the box of a long wait takes its own keys
    static constexpr int kBoxKeysPause = 2000;

    static HeldKeys *instance();

    // The outermost wait began: keys typed from now on are held, for the
    // widget that has the keyboard focus now.
    void waitBegan();
    // The outermost wait ended, well or not (see above).
    void waitsEnded(bool endedWell);

    // The box of a long wait shows (until boxGone()); ownKey tells which
    // keys it takes for itself once it takes keys.
    void boxShown(QWidget *box, std::function<bool(const QKeyEvent &)> ownKey);
    void boxGone();

    // Keys are held that have not gone on yet.
    bool holdsKeys() const { return !m_held.isEmpty(); }

Q_SIGNALS:
    // A key was held.
    void keyHeld();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // A key or an input method's text, as typed.
    struct Held
    {
        QPointer<QWidget> meantFor;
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
    };

    explicit HeldKeys(QObject *parent = nullptr);
    // Whether input that reaches `watched` now is held.
    bool holding(QObject *watched) const;
    bool inBox(QObject *watched) const;
    bool boxTakes(QObject *watched, const QKeyEvent &key) const;
    void hold(QObject *watched, QEvent *event);
    QWidget *meantFor(QObject *watched) const;
    void watch(bool on);
    void replaySoon(int delayMs = 0);
    void replayNext();
    // Where the next key goes; null while it must wait (sets *retryMs).
    QWidget *receiverFor(const Held &held, bool *notTaken, int *retryMs);
    void send(const Held &held, QWidget *receiver);
    void tellNotTaken(const QList<Held> &keys);
    void settleIfIdle();
    static QString describe(const QList<Held> &keys);

    QList<Held> m_held;
    QPointer<QWidget> m_focusAtStart;
    QPointer<QWidget> m_windowAtStart;
    QPointer<QWidget> m_box;
    std::function<bool(const QKeyEvent &)> m_boxOwnKey;
    QElapsedTimer m_boxShownAt;
    QElapsedTimer m_lastHeldAt;
    bool m_boxClicked = false;
    bool m_watching = false;
    bool m_replayQueued = false;
    int m_sending = 0;                // replayed keys being delivered now
    QPointer<QWidget> m_focusGivenTo; // the widget focus was last given back to
    int m_activationTries = 0;
};
