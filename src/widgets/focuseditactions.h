#pragma once
// The Edit menu's Undo, Redo, Cut, Copy, Paste and Select All of a window act
// on the field that has the keyboard: the window's focus widget when the
// command is chosen. A menu opened by a click leaves the focus widget where
// it was. One opened by its key (Alt+E, or Alt and then E) hands the
// keyboard to the menu bar while it is open, which gives it back before the
// command runs: the menu bar is no field, the one it took the keyboard from
// counts, and that one keeps its selection meanwhile (a line field would
// drop it: it takes the loss as one to a menu opened by the mouse).
//
// A line field (QLineEdit), a text box (QTextEdit, QPlainTextEdit), a spin
// box or date field (its line) and an editable combo box (its line) take the
// commands as their own context menus do. Another part of the window that
// takes them in a way of its own (the entry editor's page) says so through
// a Part, and takes them only while it has the keyboard. Anything else (a
// button, a list, a box that takes no keys) takes none.
//
// Each action is enabled as that field takes its command now: Undo and Redo
// by its undo history, Cut and Copy by a selection (Cut in a field that
// takes edits), Paste by what the clipboard holds that the field takes
// (text for a line; for a text box what the box's own paste takes: its
// canPaste(), and never a clipboard that holds nothing, see EmptyPaste),
// Select All by any text in it. The states follow the keyboard, the field's
// changes, the clipboard, the Part's word (update()) and each menu holding
// an action as it opens.
//
// A command pastes as the field's paste keys do: a line by its own paste(),
// a text box through FormPaste, which reads what the clipboard holds as
// every paste into a form's box is read; it does nothing where the field
// does not take it now.
#include <QObject>
#include <QPointer>

#include <array>
#include <functional>

class QAction;
class QWidget;

class FocusEditActions : public QObject
{
    Q_OBJECT
public:
    enum Command { Undo, Redo, Cut, Copy, Paste, SelectAll };
    static constexpr int kCommandCount = SelectAll + 1;
    // By Command; a null action is left out.
    using Actions = std::array<QAction *, kCommandCount>;

    // A part of the window that takes the commands in a way of its own.
    struct Part
    {
        // Whether the keyboard is in the part, given the window's focus
        // widget (null when the window has none).
        std::function<bool(const QWidget *focus)> holds;
        std::function<bool(Command)> enabled;
        // Runs the command; the part decides what it takes.
        std::function<void(Command)> run;
        // Brings its states up to date as a menu opens (optional): a part
        // that learns them later may not know them yet.
        std::function<void()> refresh;
    };

    // Follows the keyboard of `window` for the actions (their triggered
    // signal is the caller's to connect to run()). A child of the window.
    FocusEditActions(QWidget *window, const Actions &actions);

    void setPart(Part part);

    // Runs the command on the field that has the keyboard.
    void run(Command command);
    // The actions show the field's states again: for a part whose states
    // changed.
    void update();

    // Whether the field (WidgetKinds::typingField) takes the command now.
    static bool takes(const QWidget *field, Command command);
    // Runs the command on the field where it takes it now.
    static void runOn(QWidget *field, Command command);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The widget whose field takes the commands: the window's focus widget,
    // or the one it had before its menu bar took the keyboard.
    QWidget *focusWidget() const;
    // Follows the field of the focus widget, when it changed.
    void followFocus();
    void watchField(QWidget *field);
    void updateStates(bool withPaste);

    QWidget *m_window;
    Actions m_actions;
    Part m_part;
    QPointer<QWidget> m_focus; // the last focus widget that was no menu bar
    QPointer<QWidget> m_field; // the field watched, if any
    bool m_watching = false;   // m_field (or none) is watched
    QList<QMetaObject::Connection> m_fieldConnections;
};
