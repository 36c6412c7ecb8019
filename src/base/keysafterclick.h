#pragma once
// Keys typed after the writer clicked another window, while the program was
// too busy to take the click (its thread in a long store, the database's
// wait for a lock): the window system sends each key to the window that has
// the keyboard as it is typed, and without a window manager only the
// program moves the keyboard, once it takes the click. So the keys typed
// meanwhile reach the window left, though the writer meant them for the
// window they had clicked.
//
// Such keys (typed, by the window system's clock, after the click and
// before the program could take it, and reaching another window than the
// one clicked) are not carried out in the window left: no shortcut of it
// runs, no field of it takes them. They are named in a bar of the window
// clicked, for the writer to type them again where they want them. Keys
// typed before the click go where they were typed; keys typed once the
// program took the click go where the window system sends them (the program
// asked for the keyboard as it took the click; a window system that keeps
// it elsewhere keeps it so for any program). Keys typed with a click that the program
// took at once (a tool's click and keys sent in one go, faster than a writer
// types: the program was not busy) go on into the field of the window
// clicked once it has the keyboard, where they would have gone a moment
// later; what would do more than type there is named. With a window manager
// that gives the keyboard on a click, none of this arises.
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>

#include "base/keynames.h"

class QKeyEvent;
class QWidget;
class QWindow;

class KeysAfterClick : public QObject
{
    Q_OBJECT
public:
    // Follows the writer's clicks and keys from now on (the application's
    // object starts it).
    static void start();

    // The key of the bars that name such keys; each new click has a bar of its own.
    static const char kNoticeKey[];

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit KeysAfterClick(QObject *parent);
    void pressed(QWindow *window, quint64 timestamp);
    void keyboardMoved(QWindow *now);
    // Gives the keys typed with a click to the field that has the keyboard
    // in the window clicked, as typed there; false (nothing given) unless
    // they only type text and it is a field.
    bool handOn();
    // Whether the key was typed after the click pending, before the program
    // took it, and reaches another window than the one clicked.
    bool misdirected(QObject *watched, const QKeyEvent *key);
    void clear();
    void tellSoon();
    void tell();

    QPointer<QWidget> m_clicked;   // the window clicked that has not the keyboard yet
    quint64 m_clickedAt = 0;       // the click's time, by the window system's clock
    bool m_takenKnown = false;     // the window system's clock was known as the program took the click
    bool m_takenAtOnce = false;    // the program was not busy as the click came
    quint64 m_takenAt = 0;         // when it took the click, by that clock
    bool m_allWithClick = true;    // every key taken so far was typed with the click
    QList<KeyNames::Typed> m_keys; // typed after the click, not taken
    qsizetype m_keysTold = 0;      // of them, named in the bar so far
    QSet<int> m_pressesTaken;      // their releases go with them
    quint64 m_clicks = 0;
    bool m_tellQueued = false;
};
