#pragma once
// The writer's keys that come while the program waits for a page (PageWait)
// or while a command that a key gave the page (a paste) has not run yet
// (holdForCommand()): the page cannot take them until then.
//
// While a hold lasts:
// - keys (and an input method's text) are held, in the order typed, for the
//   widget that had the keyboard as the hold began, in the window they were
//   typed into (in a window that took the keyboard since, its widget that
//   has it): the page view (not the engine's widget that takes its input,
//   which goes when the page display starts again, see focusHolder()), or
//   a field;
// - no shortcut of a window runs, and other input to the program's windows
//   does nothing, as under a modal box: clicks, the wheel, drops, close
//   requests. Only the wait's own bar (Notices, takesInputDuringWaits) takes
//   clicks. Nothing of it is carried out later;
//
// When the hold ends well (the outermost wait ended with what it waited
// for, the command ran), the held keys go on to their widget, one at a time
// from the event loop, as typed there: they edit the page or the field,
// move its caret, and run the page's own keys (bold, undo, paste). A key
// that would command the window instead (its widget does not take it as
// its own, and it holds Ctrl, Alt or Meta, or it is Return, Enter or Escape
// in a field, which would press a dialog's button) is not carried out then.
// Nor is what was typed after such a key, which was meant to follow it.
// Keys typed after the hold's end into the same window while held keys
// still go on are held behind them.
//
// When the hold ends badly (the writer stopped waiting or restarted the page
// display, the renderer was stuck), or the widget meant can no longer take
// keys (gone, hidden, disabled: never another widget in its place), the keys
// are not taken. Keys not taken are named to the writer in a bar of the
// window they were typed into (RendererWatch::keysNotTaken()).
#include <QEvent>
#include <QInputMethodEvent>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>

#include <memory>

class QKeyEvent;

class HeldKeys : public QObject
{
    Q_OBJECT
public:
    static HeldKeys *instance();

    // The widget that stands for `focus` as keys are meant for it: its
    // outermost ancestor whose focus proxies lead to it. A page view's
    // engine makes the widget that takes its input anew when its page
    // display starts again; the view stays.
    static QWidget *focusHolder(QWidget *focus);
    // The outermost wait began: keys from now on are held for the widget
    // that has the keyboard now.
    void waitBegan();
    // The outermost wait ended, well or not (see above).
    void waitsEnded(bool endedWell);

    // A command that a key queued to run from the event loop: keys from now
    // until the object returned goes are held as during a wait, so that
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
    // A key or an input method's text, as it came.
    struct Held
    {
        QPointer<QWidget> meantFor; // null: typed into a window with no widget that takes keys
        QPointer<QWidget> window;   // the window it was typed into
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
    // A wait, or a command to run, is under way.
    bool busy() const;
    void begin();
    void commandEnded();
    // Whether a key that reaches `watched` now is held.
    bool holdingKeys(QObject *watched) const;
    void hold(QObject *watched, QEvent *event);
    void watch(bool on);
    void endedBadly();
    void replaySoon();
    void replayNext();
    // Gives the key to `receiver` as typed there; false when it would
    // command the window rather than type (see above): not taken.
    bool send(const Held &held, QWidget *receiver);
    void notTaken(const Held &held);
    void tellNotTaken();
    // The writer's words for the keys (the text typed in quotes, other keys
    // by their names).
    static QString describe(const QList<Held> &keys);
    void settleIfIdle();

    QList<Held> m_held;
    QList<Held> m_notTaken; // to be named once the keys held have gone on
    QPointer<QWidget> m_focusAtStart;
    QPointer<QWidget> m_windowAtStart;
    QList<int> m_pressesHeld; // keys whose press was held: their release is held too
    // Windows clicked during the wait (the click did nothing, but the window
    // system may have given them the keyboard): keys typed there meant to
    // follow that click, so they are named, not carried out.
    QList<QPointer<QWidget>> m_clickedDuringWait;
    QSet<int> m_pressesSent;  // replayed presses whose release goes on too
    bool m_watching = false;
    bool m_replayQueued = false;
    int m_sending = 0;              // replayed keys being delivered now
    bool m_asking = false;          // a replayed key's widget is asked whether the key is its own
    int m_commands = 0;             // commands queued that have not run yet (holdForCommand())
    bool m_commandNotTaken = false; // a held key was not carried out: the rest is not taken
};
