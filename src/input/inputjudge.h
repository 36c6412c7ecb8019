#pragma once
// The one judge of the writer's input around the program's waits. Every key
// press, click, close request and keyboard move the window system hands the
// program passes here once, in the order the writer made them, with the
// window system's time (WindowSystemClock). On X the judge reads them as
// the window system hands them over (WindowSystemInput), before Qt turns a
// batch into events for the windows, so a click comes in its place among
// the keys around it however late the batch comes; elsewhere it reads Qt's
// events, which come one by one in order.
//
// The waits it knows, each a span of the window system's clock:
// - a stop of the program's thread (ThreadStop): the database's wait for a
//   lock another program holds (whether it ends in a store or in the
//   give-up), a store that takes half a second or more, and a long store
//   (LongStore) as a whole, its progress box included;
// - a wait for a page (pageWaitBegan()): a command, a save or a load that
//   waits on the page display, the page display's restart among them, and
//   a command a key queued (holdForCommand());
// - a click the program could not take at once (it was busy): from the
//   click until the program took it.
//
// The rule, for each key by its own time:
// 1. A click, a double click, the wheel, a drag or a close request made
//    during a wait does nothing, then or later. Only the wait's own bar and
//    a long store's progress box take clicks meanwhile.
// 2. A key typed after a click that did nothing is named, never typed where
//    the keyboard happened to be, until the writer clicks again (a click
//    the program takes) or the keyboard moves to another window than the
//    one clicked.
// 3. A key typed during a wait that would command the window rather than
//    type (Ctrl, Alt or Meta held, unless its field or page takes it as its
//    own editing key; Return, Enter or Escape outside a page; any key but
//    Tab that reaches neither a field nor a page) is named, and so is every
//    key typed after it during that wait and the waits that follow on from
//    it within a second (a save waits for the database, then its page). A
//    key that reaches a long store's progress box works it (Escape cancels
//    the store); text typed there is named, and any key the window system
//    sends to a window behind it (where Qt would drop it) is named.
// 4. Any other key typed during a wait goes on into its field or page, in
//    order. During a wait for a page it is held for the widget that had the
//    keyboard (HeldInput) and goes on once the wait ends well; when the
//    wait ends otherwise it is named.
// 5. Keys typed after a click on another window, before the program could
//    take the click, that reach another window than the one clicked are
//    named in the window clicked. Keys sent with a click taken at once (a
//    tool's click and keys in one go), and keys typed once the program took
//    the click but before the window system moved the keyboard, go on into
//    the field of the window clicked once it has the keyboard, or are named.
// 6. A box of buttons (a question, a message) takes no key typed before it
//    showed, nor in its first moment on screen, nor the repeats of a key
//    held down since then, until it is pressed again (FreshBoxes): such a
//    key is named in the box, a key held down once with how long it was
//    held. A key the window system sends to a window a box blocks is named
//    in the box too: it works nothing there.
// 7. Any other key goes where the window system sends it, behind the keys
//    still held for its window.
// Keys named are told in a bar of the window they reached (KeysNamed); a
// long store's progress box or a window gone hands them to the window
// clicked, a window without room for a bar the window behind it. Input
// without a time of the window system's (the program's own events) and
// input outside every wait goes on as ever.
//
// A close request is judged by its own time as the window system hands it
// over (CloseRequests). Nothing the judge names is carried out later: no
// widget is asked about a key in a way that leaves a command behind (the
// page is never asked, EditInput::isPageEditingKey()).
#include "input/closerequests.h"
#include "input/droppedbuttons.h"
#include "input/freshboxes.h"
#include "input/inputwaits.h"
#include "input/keysdown.h"
#include "input/keysnamed.h"
#include "input/windowsysteminput.h"

#include <QAbstractNativeEventFilter>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>

#include <functional>
#include <memory>

#include "input/keynames.h"

class HeldInput;
class QKeyEvent;
class QWidget;
class QWindow;

class InputJudge : public QObject, public QAbstractNativeEventFilter
{
    Q_OBJECT
public:
    // Judges the writer's input from now on (the application's object
    // starts it; anything that asks for the judge starts it too).
    static InputJudge *instance();

    // A wait for a page begins: keys typed from now on are held for the
    // widget that has the keyboard now. Waits nest: the outermost decides.
    void pageWaitBegan();
    // The outermost wait for a page ended, with what it waited for or not.
    void pageWaitsEnded(bool endedWell);
    // A command that a key queued to run from the event loop: keys from now
    // until the object returned goes are held as during a wait for a page,
    // so that what was typed after the key comes after what it does.
    std::shared_ptr<void> holdForCommand();
    // Keys are held that have not gone on yet.
    bool holdsKeys() const;

    // The window system asks to close `window`, at `time` by its clock: the
    // close request for that window that Qt hands on next is judged by that
    // time. (On X the judge reads it from the window manager's message
    // itself; tests that play the window system's part tell it.)
    void closeRequested(QWindow *window, quint32 time);

    // Where keys typed during a wait for a page that were not taken are
    // named, by the window they were typed into (the entry editor names its
    // entry); without it they show in a bar of their own.
    using PageKeysTeller = std::function<void(QWidget *window, const QString &keys)>;
    void setPageKeysTeller(PageKeysTeller teller);

    // The key of the bars that name keys not taken (KeysNamed).
    static const char kNoticeKey[];

Q_SIGNALS:
    // A key was held for its page.
    void keyHeld();
    // During a wait for a page, the writer clicked, or typed a key that was
    // held or named: they want the window back (the wait's bar shows again).
    void inputDuringHold();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    explicit InputJudge(QObject *parent);
    ~InputJudge() override;

    // What came before a key, in the window system's order.
    struct Before
    {
        // A click that did nothing, not followed by a click taken nor by a
        // move of the keyboard to another window than the one clicked.
        bool clickDropped = false;
        QPointer<QWidget> droppedClickWindow;
        // A click on another window that the program took, until the
        // keyboard moved or the writer clicked again.
        bool clickTaken = false;
        bool takenKnown = false; // when the program took it is known
        bool takenAtOnce = false;
        QPointer<QWidget> clickedWindow;
        quint32 clickedAt = 0;
        quint32 takenAt = 0;
    };
    // A key press as the window system handed it over, before Qt's event.
    struct KeySeen
    {
        quint32 time = 0;
        quint32 code = 0;
        quint32 heldSince = 0; // when its hold began (KeysDown): `time` unless it repeats
        Before before;
        bool windowGone = false;        // typed into a window that went before Qt took the key
        bool blocked = false;           // typed into a window a box or dialog blocks: meant for it, not the box
        bool namedAlready = false;      // named as a box opened before Qt handed it on
        WindowSystemInput::Input input; // as the window system handed it over
    };
    enum class Fate {
        Typed,     // goes on where the window system sends it
        Held,      // held for its widget (HeldInput)
        Named,     // named in a bar (KeysNamed)
        WithClick, // waits for the keyboard to reach the window clicked with it
    };
    struct Judgement
    {
        Fate fate = Fate::Typed;
        KeysNamed::Why why = KeysNamed::Why::DuringWait; // when named
        QPointer<QWidget> tellIn;
        bool told = false;      // named already: not again
        bool duringWait = true; // typed while the program was busy
        quint32 heldSince = 0;  // when the key's hold began (KeysDown)
    };

    // Clicks and keyboard moves, by the window system's order.
    // Whether the click (a press at `at` in the window, made at `time`) is dropped.
    bool clickComes(QWindow *window, QPoint at, quint32 time);
    bool dropsClick(QWindow *window, QPoint at, quint32 time) const;
    void keyboardMoved(QWindow *now);
    static bool isInScene(const QObject *watched);
    static QWidget *blockingBox(QWindow *window);

    // The waits.
    void waitBegins(qint64 at);
    void stopBegan(qint64 since);
    void resumed();
    void holdBegan(bool command);
    void holdEnded(bool command);
    bool takesInputDuringWait(const QObject *watched) const;

    // Keys.
    bool keyEvent(QObject *watched, QKeyEvent *key);
    Judgement judge(QObject *watched, const QKeyEvent *key);
    bool judgeBlocked(QWidget *reached, const KeySeen &seen, Judgement *judgement);
    static quint32 pressOf(const QKeyEvent *key);
    KeySeen seenKey(const QKeyEvent *key);
    bool isCommand(QWidget *target, const QKeyEvent *key);
    bool takesAsOwn(QWidget *target, const QKeyEvent *key);
    void apply(QObject *watched, const QKeyEvent *key, const Judgement &judgement);
    void keysWithClickReach(QWindow *now);
    bool inputMethod(QObject *watched, QEvent *event);

    // Other input.
    bool pointer(QObject *watched, QEvent *event);
    bool windowMouse(QWindow *window, QEvent *event);
    bool closeRequest(QObject *watched, QEvent *event);
    void boxEvent(QObject *watched);
    void nameForBox(QWidget *box, const WindowSystemInput::Input &key, quint32 heldSince);
    // The key as named, with how long it was held down if it repeated.
    KeyNames::Typed withHold(KeyNames::Typed typed, quint32 code, quint32 time, quint32 heldSince) const;
    void noteInputTime(const QEvent *event);

    WindowSystemInput m_windowSystem;
    KeysDown m_keysDown;
    std::unique_ptr<KeysNamed> m_named;
    std::unique_ptr<HeldInput> m_held;

    // The order so far.
    Before m_before;
    QList<KeySeen> m_keysSeen;                   // by the window system, not reached Qt yet
    quint32 m_lastInputTime = 0;                 // of the input Qt handed on last
    QList<QPair<quint32, quint32>> m_clicksSeen; // taken presses (time, button) that Qt will hand on
    DroppedButtons m_buttons;
    CloseRequests m_closes;
    FreshBoxes m_boxes;
    bool m_keyboardInStoreBox = false; // the long store's box had the keyboard last
    QPointer<QWidget> m_keyboardIn;    // the window the window system told of last

    // Keys sent with a click taken at once, waiting for the keyboard to
    // reach the window clicked.
    QList<KeyNames::Typed> m_withClick;
    QPointer<QWidget> m_withClickWindow;
    quint64 m_withClickRound = 0;

    InputWaits m_waits;
    bool m_resumeQueued = false;
    // A key typed during a wait was named for what it would do: so is what
    // follows it during the wait.
    bool m_naming = false;
    qint64 m_lastWaitEnded = 0; // ThreadStop's clock

    // The key judged last, at its first sight (ShortcutOverride, then its
    // press at the window and at its widget).
    struct Judged
    {
        int key = 0;
        Qt::KeyboardModifiers modifiers;
        quint64 time = 0;
        Judgement judgement;
        const QEvent *press = nullptr; // the press it was applied to
        bool valid = false;
    };
    Judged m_judged;
    bool m_asking = false; // a widget is asked whether a key is its own
    // Presses not passed on, by their key on the keyboard (pressOf()): their
    // releases go with them, whatever Shift changed in between.
    QHash<quint32, Fate> m_pressesTaken;
};
