#pragma once
#include "widgets/refusal.h"

#include <QIcon>
#include <QString>

#include <functional>
#include <initializer_list>

class QAction;
class QHBoxLayout;
class QMainWindow;
class QPoint;
class QToolBar;
class QToolButton;
class QWidget;

// Pieces the journal manager and its dialogs build their tool bars from.
namespace ToolParts {

// A picture of the program's resources under ":/images" ("/plus-8.png" or
// "plus-8.png"); no picture for a null name.
QIcon resourceIcon(const char *name);

// A tool bar of 32 x 32 pictures that stays at the top of the window, after a break.
QToolBar *addTopToolBar(QMainWindow *window, const QString &title, int minimumHeight);

// Appends a button with its text under a 32 x 32 picture to the tool bar.
QToolButton *addTextUnderIconButton(QToolBar *bar, const QString &text, const char *icon, const QString &toolTip);

struct Command
{
    QString text;
    std::function<void()> run;
};

// The row under the tree of a tree dialog: at its right end a tool bar titled
// `title` (10 x 10 pictures) with an add and a remove action and a gear
// button whose arrow opens a menu of further commands.
QHBoxLayout *treeToolRow(QWidget *dialog, const QString &title, const Command &add, const Command &remove,
                         std::initializer_list<Command> gearMenu);

// The context menu of a tree dialog's current item: a heading naming the
// item (which does nothing), then the actions (null: a separator).
void execItemMenu(QWidget *dialog, const QString &title, const QString &itemText,
                  std::initializer_list<QAction *> actions, const QPoint &at);

// Asks for a name (`offered` in the field at first) and hands a name that is
// not empty to `store`, until it is stored or the writer cancels. A store
// that fails gives `refused` the typed name for its refusal (what was not
// done, and why); the name box comes back with that name in the field and
// the refusal as a bar inside it, so that nothing typed is lost. True when a
// name was stored (the refusal bar of the window of `dialog` then goes).
bool askNameUntilStored(QWidget *dialog, const QString &title, const QString &label, const QString &offered,
                        const std::function<bool(const QString &)> &store,
                        const std::function<Refusal(const QString &)> &refused);

// That a command's change did not reach the journal database: "The <kind>
// "<name>" could not be <done>." (the name is writer text, shown elided as
// written) with the database's reason.
Refusal refusal(const QString &kind, const QString &name, const QString &done);
// The same as a bar in the window (a tree dialog) where the writer works.
void tellRefused(QWidget *dialog, const QString &kind, const QString &name, const QString &done);

} // namespace ToolParts
