#pragma once
// Whether the program carries out a command of the writer's now, and when
// the writer's keys were pressed as the window system tells it.
//
// A command is under way while the program delivers the input that gives
// it (MeridaneApplication tells of each delivery): a click, a close request
// (the window's close button, Alt+F4, a window manager's menu, a window the
// program closes), a shortcut, or a key that commands. A key commands when
// it types no text (Return, Escape, Tab, Delete, Backspace, an arrow, a
// function key), holds Ctrl, Alt or Meta, or goes to a menu or a button (a
// menu's letter, Space on a button). What its handling runs meanwhile,
// waits, boxes and menus with their own event loops included, is part of
// it; what it leaves for later (a queued call) is not. A box shown while one
// is under way answers it (BoxWhileTyping), unless the writer typed after it.
//
// The window system stamps each key press with the time it happened, on a
// clock of its own. The least delay seen between those stamps and this
// program's clock tells the time on the window system's clock now, so that
// a key that the program learns of late (queued while it was busy) is known
// to have been pressed before something it showed meanwhile. Keys without a
// stamp (0, as some tests send them) leave it unknown. (Only keys teach the
// clock: the stamps of other input may come from another one.)
#include <QElapsedTimer>
#include <QList>
#include <QtGlobal>

#include <optional>

class QEvent;
class QInputEvent;
class QKeyEvent;
class QObject;

class CommandUnderWay
{
public:
    static CommandUnderWay &instance();

    // Where an event comes from: the window system (spontaneous ones), or
    // the program, which delivers the writer's input late (held while it
    // was busy): the last of it as the writer's, earlier input (typed
    // before more that is still held) giving no command of theirs now.
    enum class Source { Live, WritersLast, WritersEarlier };

    // The delivery of an event to `receiver`, for as long as this lives:
    // a command of the writer's when the event is their input that gives one.
    class Delivery
    {
    public:
        Delivery(QObject *receiver, const QEvent *event, Source source = Source::Live);
        ~Delivery();
        Delivery(const Delivery &) = delete;
        Delivery &operator=(const Delivery &) = delete;

    private:
        bool m_command = false;
        bool m_earlier = false;
    };

    // A key that only modifies others (Shift, Ctrl, Caps Lock, ...): it
    // neither types nor commands.
    static bool isModifierKey(int key);
    // Whether the key commands as it reaches `receiver` (see above).
    static bool isCommandKey(const QKeyEvent &key, const QObject *receiver);
    // Whether the key types, or edits what was typed: text without Ctrl,
    // Alt or Meta, Backspace, Delete.
    static bool isTypingKey(const QKeyEvent &key);

    // The writer typed (`key`, or an input method's text): commands given
    // before it are no longer what the writer last did. A command's own key
    // (Delete) does not count as typing after it.
    void noteTyping(const QEvent *key = nullptr);
    // A command is under way that the writer gave after their last typing.
    bool underWay() const;

    // The window system's clock now, in its ms; none while unknown.
    std::optional<quint32> windowSystemNow() const;
    // Whether the event happened before the window system's time `at`;
    // false when either is unknown.
    static bool happenedBefore(const QInputEvent &event, std::optional<quint32> at);

private:
    struct Command
    {
        quint64 input = 0; // its count among the writer's input
        const QEvent *event = nullptr;
    };

    CommandUnderWay();
    void noteStamp(const QInputEvent &event);

    QList<Command> m_commands; // being delivered, the innermost last
    quint64 m_inputs = 0;      // the writer's commands and typing, counted
    quint64 m_typedAt = 0;     // the count at the last typing
    int m_earlier = 0;         // deliveries of earlier input under way
    QElapsedTimer m_clock;
    // The least difference seen between this program's clock and the window
    // system's stamps (ms; the time a key takes to arrive).
    std::optional<qint64> m_stampOffset;
};
