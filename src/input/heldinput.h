#pragma once
// The keys the input judge (InputJudge) holds while the program waits for a
// page, or while a command that a key queued has not run yet: the page
// cannot take them until then. Each key (and an input method's text) is
// held, in the order typed, for the widget that had the keyboard as the
// hold began, in the window it was typed into (in a window that took the
// keyboard since, its widget that has it): the page view (not the engine's
// widget that takes its input, which goes when the page display starts
// again, see focusHolder()), or a field.
//
// When the hold ends well, the keys go on to their widget one at a time from
// the event loop, as typed there: they edit the page or the field, move its
// caret, and run the page's own keys (bold, undo, paste), so that what a key
// starts (a paste the page queues) comes before the next key, as it would
// have. Keys typed after the hold into the same window while held keys still
// go on are held behind them (holdsFor()). When the hold ends badly, or the
// widget meant can no longer take keys (gone, hidden, disabled: never
// another widget in its place), the keys are not taken: they are handed to
// `notTaken` by the window they were typed into, to be named.
#include <QEvent>
#include <QInputMethodEvent>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>

#include <functional>

#include "input/keynames.h"

class HeldInput : public QObject
{
    Q_OBJECT
public:
    using NotTaken = std::function<void(QWidget *window, const QList<KeyNames::Typed> &keys)>;
    explicit HeldInput(NotTaken notTaken, QObject *parent = nullptr);

    // The widget that stands for `focus` as keys are meant for it: its
    // outermost ancestor whose focus proxies lead to it. A page view's
    // engine makes the widget that takes its input anew when its page
    // display starts again; the view stays.
    static QWidget *focusHolder(QWidget *focus);

    // A hold begins: keys from now on are held for the widget that has the
    // keyboard now (keys still going on from a hold before keep theirs).
    void begin();
    // The hold ended, well or not (see above).
    void end(bool endedWell);

    // Holds a key press or release, or an input method's text, that reached
    // `watched` (a window or a widget).
    void hold(QObject *watched, const QEvent *event);
    // A key that reached `watched` during the hold is not taken: it is named
    // with the keys held that are not taken.
    void notTaken(QObject *watched, const QEvent *event);
    // The widget that a key reaching `window` now is held for.
    QWidget *meantFor(QWidget *window) const;
    // Keys are held for that window that have not gone on yet.
    bool holdsFor(const QWidget *window) const;
    // Keys are held that have not gone on yet (modifier keys alone not counted).
    bool holdsKeys() const;
    bool isEmpty() const { return m_held.isEmpty(); }
    // Held keys are being handed to their widget now.
    bool isSending() const { return m_sending > 0; }

    // The writer's words for the input.
    static KeyNames::Typed typed(const QEvent *event);

Q_SIGNALS:
    // The last held key went on (or was not taken).
    void emptied();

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
        bool named = false; // not taken: named in its place among the keys held
    };

    void replaySoon();
    void replayNext();
    void send(const Held &held, QWidget *receiver);
    void notTaken(const Held &held);
    void tellNotTaken();

    NotTaken m_tell;
    QList<Held> m_held;
    QList<Held> m_notTaken; // to be named once the keys held have gone on
    QPointer<QWidget> m_focusAtStart;
    QPointer<QWidget> m_windowAtStart;
    QSet<int> m_pressesSent; // replayed presses whose release goes on too
    bool m_holding = false;  // a hold is under way
    bool m_replayQueued = false;
    int m_sending = 0;
};
