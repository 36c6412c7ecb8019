#pragma once
// The commands of the small tool bars that sit in a window's forms (the
// "+", "−" and gear under a list or tree, a form's row of "Project...",
// "Schedule..." buttons) are reached by keys, in every window and dialog:
// - Qt gives the buttons of a tool bar's actions no keyboard focus, which
//   suits a main window's own tool bars (their commands have menu entries
//   and shortcuts) but leaves a form's bar to clicks alone. The buttons of a
//   bar that is not one of a main window's own take Tab, in the order they
//   were made (after the list or tree made before them), and the bar is
//   never made narrower than its buttons (its overflow button takes no
//   keys: what it hid would answer only a click);
// - a tool button with a menu opens it with Down or Alt+Down, as a combo box
//   opens its list; a button whose face runs nothing but its menu (a gear:
//   its arrow opens the menu, it has no action of its own) opens it with
//   Space too, where Space would have pressed a face that does nothing.
// A main window's tool bars keep Qt's behaviour: their overflow ("››") and
// buttons are reached through the window's menus.
#include <QList>
#include <QObject>

class QToolBar;
class QWidget;

class ToolBarKeys : public QObject
{
    Q_OBJECT
public:
    // Follows the tool buttons the program shows from now on (the
    // application's object starts it, before the filters that judge input:
    // a key they drop opens no menu).
    static void start();

    // The buttons of a form's tool bar, in the bar's order, taking Tab at
    // once: for a window that sets its Tab order itself before it shows
    // (QWidget::setTabOrder passes over a widget that takes no Tab).
    static QList<QWidget *> tabButtons(const QToolBar *bar);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit ToolBarKeys(QObject *parent);
};
