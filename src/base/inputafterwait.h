#pragma once
// What the writer did while the program's thread was stopped (ThreadStop:
// the database's wait for a lock another program holds, a long store): the
// window system keeps it and hands it over once the thread takes events
// again, when the writer has moved on. Each event is judged by the window
// system's time of it (WindowSystemClock): made during the stop (from its
// beginning until the thread takes events again) or after. What was made
// during it follows the rule of a page wait (HeldKeys):
// - a click, a double click, the wheel or a close request (the window's
//   close button, Alt+F4 through a window manager) made during the stop
//   does nothing, then or later;
// - keys typed during it go on where they were typed, in order: into the
//   field or the page (until a click, see below);
// - a key that would command the window rather than type (it holds Ctrl,
//   Alt or Meta; Return, Enter or Escape outside a page; any key but Tab
//   that reaches neither a field nor a page, as Delete in a list or Space
//   on a button) is not carried out, nor is what was typed during the stop
//   after it; nor are keys that reach a window clicked during the stop
//   (they were meant to follow the click, which did nothing). Such keys are
//   named in a bar of the window they reached, to be typed again.
// A click made during the stop does nothing at all: on X the button itself
// is dropped before Qt sees it (Qt would give the window clicked the
// keyboard first). What the writer types after it, during the stop or
// after it, until they click again or the keyboard moves to another window
// than the one clicked, was meant for the place they clicked, which the
// program did not take: it is named in a bar, never carried out where the
// keyboard happens to be.
// Input made after the stop, and input without a time of the window
// system's (offscreen, the program's own events), goes on as ever. While a
// long store hands out events itself, its modal progress decides.
#include <QAbstractNativeEventFilter>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>

#include "base/keynames.h"

class QKeyEvent;
class QWidget;
class QWindow;

class InputAfterWait : public QObject, public QAbstractNativeEventFilter
{
    Q_OBJECT
public:
    // Judges the writer's input from now on (the application's object
    // starts it).
    static void start();
    ~InputAfterWait() override;

    // The key of the bars that name keys not taken; each stop has bars of
    // its own.
    static const char kNoticeKey[];

    // The window system asks to close `window`, at `time` by its clock: the
    // close request for the window that comes next (after those asked
    // before) is judged by that time.
    // (On X it is read from the window manager's message; tests tell it.)
    static void closeRequested(QWindow *window, quint32 time);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    explicit InputAfterWait(QObject *parent);
    static InputAfterWait *instance();

    void stopBegan(qint64 since);
    // The thread takes events again: the stop's span is known.
    void resumed();
    // Whether an event of that time (0: none) was made during the stop.
    bool during(quint64 time);
    bool mouse(QObject *watched, QEvent *event);
    // A press or release of the window system's `button` in its window
    // `xWindow` at `time`: whether it is dropped.
    bool nativeButton(bool press, quint8 button, quint32 time, quint32 xWindow);
    // A click made during the stop did nothing: `window` (null: not known).
    void clickDropped(QWidget *window);
    // Whether a key follows a click that did nothing (the writer has not
    // clicked since, nor has the keyboard moved to another window).
    bool followsClickDropped(const QKeyEvent *key) const;
    void keyboardMoved(QWindow *now);
    bool shortcutOverride(QObject *watched, QKeyEvent *key);
    bool keyPress(QObject *watched, QKeyEvent *key);
    bool closeRequest(QObject *watched, QEvent *event);
    // What becomes of a key of the window system's.
    struct KeyFate
    {
        bool notTaken = false;          // named, not carried out
        bool command = false;           // for what it would do: what follows it during the stop is not taken either
        bool afterClickDropped = false; // it follows a click that did nothing
    };
    KeyFate fateOf(QObject *watched, const QKeyEvent *key);
    void name(QObject *watched, const QKeyEvent *key, bool afterClickDropped = false);
    void tellSoon();
    void tell();

    // A stop under way: begun, the thread not back at its events yet.
    bool m_stopped = false;
    bool m_fromKnown = false;
    quint32 m_stoppedFrom = 0; // by the window system's clock
    QPointer<QWidget> m_activeAtStop;
    bool m_resumeQueued = false;

    // The last stop's span by the window system's clock, and what came of
    // the input made during it.
    bool m_hasSpan = false;
    bool m_spanPassed = false; // input made after it has come: all of its own has
    quint32 m_from = 0;
    quint32 m_to = 0;
    quint64 m_spans = 0;
    QList<QPointer<QWidget>> m_clicked; // windows clicked during it, but the one active
    bool m_naming = false;              // a key was not taken: nor is what follows
    // A click during a stop did nothing and the writer has not clicked
    // since: keys are named, not carried out (see above).
    bool m_clickDropped = false;
    QPointer<QWidget> m_droppedClickWindow;
    QSet<quint8> m_nativeButtonsTaken; // their releases go with them
    QSet<int> m_pressesTaken;          // their releases go with them
    Qt::MouseButtons m_buttonsTaken;
    bool m_lastPressTaken = false;
    bool m_pressBeforeTaken = false; // the press before the last: a double click's first

    struct Named
    {
        QPointer<QWidget> window;
        QList<KeyNames::Typed> keys;
        qsizetype told = 0;
        bool afterClickDropped = false; // some were typed after a click that did nothing
    };
    QList<Named> m_named;
    bool m_tellQueued = false;

    QHash<QWindow *, QList<quint32>> m_closeTimes; // the window system's requests to come
    quint32 m_protocolsAtom = 0;
    quint32 m_deleteAtom = 0;
    quint8 m_inputExtension = 0; // the X input extension's code, whose events carry the buttons
};
