#pragma once
// A box that comes up while the writer types takes no key typed before the
// writer turns to it; a box that answers what the writer just did takes its
// keys at once.
//
// Every message box of the seam's default (Seams::messageBox) and the box of
// a long wait for a page (PageWaitBox) are tracked here while they show. A
// tracked box takes keys (takesKeys()) once the writer has turned to it:
// - they clicked it;
// - or it answers them: it came up while the program carried out a command
//   of theirs (a click, a close request, a key that commands: Delete, a
//   menu chosen by keys, a shortcut; CommandUnderWay), or within
//   kTurnPauseMs of a command key or a click, and no key that types came
//   after that command; it then takes the keys that answer a box (Return,
//   Escape, Tab, a command, its buttons' mnemonics), not other text: a
//   writer who types on after their command means it for the page;
// - or they stopped typing: it has shown for kTurnPauseMs, and no key that
//   types (text, Backspace, Delete: not Return, Escape, Tab or an arrow,
//   which a writer presses at a box) came for as long.
// A key that the window system says was pressed before the box came up
// (queued while the program was busy) is never the box's, and one that types
// is typing after the command. Until the box takes keys no key is its: a
// message box shows no default or focused button, and the program's key
// holder (HeldKeys) holds every key that reaches the box for the widget that
// had the keyboard as it came up (meantFor()). A key that types while it
// does not take keys (the writer types on) keeps it so until the next pause,
// and a key the box takes is an answer, not typing. The box comes up with
// the keyboard, as any window does, and takes it back once it takes keys (a
// window system may leave it on the window behind), and, a message box, after
// a click on the windows it keeps waiting; what the writer meant for the page
// reaches the page once the box has gone.
//
// A tracked box is not modal to the window system, which would drop the
// keys typed into the window behind it as it comes up: the key holder keeps
// the other windows waiting instead (their keys, clicks and close requests
// are taken once the box has gone), and only the box shown last is live.
//
// The watch of the writer's input is installed as the application starts;
// a filter that takes input before it (HeldKeys, while it holds keys) tells
// it of the keys it takes (noteKey()).
#include "base/commandunderway.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

class QDialog;
class QKeyEvent;
class QWidget;

class BoxWhileTyping : public QObject
{
    Q_OBJECT
public:
    static constexpr int kTurnPauseMs = 2000;
    // After a click on a window that a message box keeps waiting, the box
    // takes the keyboard back from whatever the window system gives it to
    // within this time.
    static constexpr int kReclaimMs = 1000;
    using OwnKey = std::function<bool(const QKeyEvent &)>;

    static BoxWhileTyping *instance();

    // Runs the box as QDialog::exec() does, as a tracked box: its result.
    // Where a modal dialog that the box does not belong to runs now (the box
    // would sit behind it), it runs the box modal, as exec() does.
    static int exec(QDialog *box);
    // A key that only modifies others (Shift, Ctrl, Caps Lock, ...): it
    // neither types nor commands.
    static bool isModifierKey(int key);
    // The widget that stands for `focus` as keys are meant for it: its
    // outermost ancestor whose focus proxies lead to it. A page view's
    // engine makes the widget that takes its input anew when its page
    // display starts again; the view stays.
    static QWidget *focusHolder(QWidget *focus);

    // The box shows from now on, until untrack() or until it is destroyed:
    // keys are meant for `meantFor` (null: the widget that has the keyboard
    // now); ownKey tells which keys it takes for itself once it takes keys
    // (none: every key); a box that keeps other windows waiting (a message
    // box, as a modal one would) takes the keyboard back after a click on them.
    void track(QWidget *box, QWidget *meantFor = nullptr, OwnKey ownKey = {}, bool keepsWindowsWaiting = false);
    void untrack(QWidget *box);

    bool showing() const;
    // The box shown last, which is live; null when none shows.
    QWidget *liveBox() const;
    // The tracked box that `watched` (a widget or a window) belongs to.
    QWidget *boxOf(const QObject *watched) const;
    bool takesKeys(const QWidget *box) const;
    // Whether the box takes this key now (see above).
    bool takesKey(const QWidget *box, const QKeyEvent &key) const;
    // What keys that reach the box before the writer turns to it were meant for.
    QWidget *meantFor(const QWidget *box) const;

    // A key press, or text an input method typed, that another filter took
    // before this watch saw it.
    void noteKey(const QKeyEvent &key, const QObject *watched = nullptr);
    void noteTyped(const QEvent *key = nullptr);
    // A click on a window that a box keeps waiting, which another filter
    // took (held) before this watch saw it.
    void noteClickHeld();

Q_SIGNALS:
    void boxShown(QWidget *box);
    // Whether the box takes keys changed.
    void takesKeysChanged(QWidget *box, bool takes);
    void boxGone(QWidget *box);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Tracked
    {
        QPointer<QWidget> box;
        const QWidget *address = nullptr; // the box's, known after it is gone
        QPointer<QWidget> meantFor;
        OwnKey ownKey;
        QElapsedTimer shown;
        std::optional<quint32> shownAtStamp; // the window system's time then
        bool asked = false; // it answers a command or a click (see above)
        bool clicked = false;
        bool keepsWindowsWaiting = false;
        bool takes = false; // as last told (takesKeysChanged)
    };

    explicit BoxWhileTyping(QObject *parent = nullptr);
    const Tracked *find(const QWidget *box) const;
    bool typedRecently() const;
    bool takes(const Tracked &tracked) const;
    void updateTakes();
    void forget(const QWidget *address);
    void reclaimKeyboard();
    static bool isMnemonic(const QWidget *box, const QKeyEvent &key);

    QList<Tracked> m_boxes;
    QElapsedTimer m_lastTyped;   // the last key that types
    QElapsedTimer m_lastAsked;   // the last command key or click
    QElapsedTimer m_clickedAway; // a click on a window that a box keeps waiting
    QObject *m_ticker = nullptr; // while boxes show
    bool m_watchingFocus = false;
};
