#pragma once
// The keyboard goes where the writer works, with and without a window
// manager (without one, nothing but the program itself makes a window
// active, and the shortcuts of a window that is not active do not fire):
// - a window or dialog that the program shows takes the keyboard, as a
//   window manager gives it to a new window: the writer who opened it by a
//   menu or a shortcut types into it next;
// - a box, dialog or window that goes while it has the keyboard gives it
//   back to the window that had it when it showed (or, where none had it,
//   to the window it belongs to), which gives it to the widget that had it
//   there.
// Popups, tool tips and windows shown without activating are left alone.
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QList>

class QWidget;
class QWindow;

class WindowKeyboard : public QObject
{
    Q_OBJECT
public:
    // Follows the application's windows from now on (the application's
    // object starts it).
    static void start();
    // Whether the window takes the keyboard when shown or clicked: a window
    // or dialog, not a popup or tool tip, nor one shown without activating.
    static bool takesKeyboard(const QWidget *window);
    // Whether a modal box or dialog shown keeps input from the window: the
    // box the writer answers first.
    static bool isBlocked(const QWidget *window);
    // The top-level widget that an event's target is or belongs to (a
    // widget, or the window of a top-level widget); null for anything else,
    // and for no target: input the window system sent to a window that went
    // before the program read it reaches no window of the program's.
    static QWidget *windowOf(const QObject *target);
    // Whether a window of the program that shows has the keyboard now. What
    // comes by itself (a page shown again, a restart, a bar, a late load)
    // activates a window, or takes the keyboard inside one, only then:
    // never while the writer works in another program (with a window
    // manager, activating a window takes the keyboard from it).
    static bool programHasKeyboard();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Before
    {
        QPointer<QWidget> window;
        QPointer<QWidget> focus;
    };

    explicit WindowKeyboard(QObject *parent);
    void shown(QWidget *window);
    void hidden(QWidget *window);
    void focusMoved(QWindow *now);

    QHash<const QWidget *, Before> m_before; // by the window shown
    // The window that takes the keyboard back should the window system leave
    // it with none after a window went (m_gone), until another takes it.
    QPointer<QWidget> m_giveBackTo;
    QPointer<QWidget> m_gone;
    // Windows shown that the window system has not given the keyboard yet.
    QList<QPointer<QWidget>> m_activating;
};
