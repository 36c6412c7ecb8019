/*
 * Builds the tool bars, button rows and item menus that the journal manager and its dialogs show,
 * and runs the exchange in which a name is asked for until it is stored. Pictures all come through
 * one lookup in the resources. What a command does is handed in by the caller, so nothing here
 * changes an entry itself. A change that the database refuses is turned into one message, worded
 * from the reason the shared buffer gives at that moment, so the message has to be made before
 * another call to the buffer.
 */
#include "journals/toolparts.h"
#include "base/notices.h"
#include "base/owndialogs.h"
#include "base/refusaltext.h"
#include "base/seams.h"
#include "storage/kvdbbuffer.h"
#include "widgets/shortcutmarks.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMainWindow>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

namespace ToolParts {

QIcon resourceIcon(const char *name)
{
    if (!name)
        return QIcon();
    // Either spelling ends at the same path: "/plus-8.png" and "plus-8.png" both give
    // ":/images/plus-8.png".
    const QLatin1String file(name);
    return QIcon((file.startsWith(QLatin1Char('/')) ? QStringLiteral(":/images") : QStringLiteral(":/images/")) + file);
}

QToolBar *addTopToolBar(QMainWindow *window, const QString &title, int minimumHeight)
{
    auto *toolBar = new QToolBar(title, window);
    toolBar->setIconSize(QSize(32, 32));
    toolBar->setMinimumHeight(minimumHeight);
    toolBar->setAllowedAreas(Qt::TopToolBarArea);
    // The break goes in before the bar; added after it, the bar would join the line of the bar
    // before it.
    window->addToolBarBreak(Qt::TopToolBarArea);
    window->addToolBar(Qt::TopToolBarArea, toolBar);
    return toolBar;
}

QToolButton *addTextUnderIconButton(QToolBar *bar, const QString &text, const char *icon, const QString &toolTip)
{
    auto *button = new QToolButton(bar);
    button->setText(text);
    button->setIcon(resourceIcon(icon));
    button->setIconSize(QSize(32, 32));
    button->setToolTip(toolTip);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    bar->addWidget(button);
    return button;
}

// The returned row has no parent yet: the caller puts it into a layout of the dialog. The tool bar
// belongs to the dialog from the start.
QHBoxLayout *treeToolRow(QWidget *dialog, const QString &title, const Command &add, const Command &remove,
                         std::initializer_list<Command> gearMenu)
{
    auto *toolBar = new QToolBar(title, dialog);
    toolBar->setIconSize(QSize(10, 10));
    // The dialog is the context of the connection, which keeps its own copy of the function: the
    // Command may go after this call, and nothing runs once the dialog is destroyed.
    QObject::connect(toolBar->addAction(resourceIcon("/plus-8.png"), add.text), &QAction::triggered, dialog, add.run);
    toolBar->addSeparator();
    QObject::connect(toolBar->addAction(resourceIcon("/minus-8.png"), remove.text), &QAction::triggered, dialog,
                     remove.run);
    toolBar->addSeparator();
    auto *gear = new QToolButton(toolBar);
    gear->setIcon(resourceIcon("/gear-10.png"));
    gear->setToolTip(QObject::tr("Click on Arrow to Get More Commands"));
    gear->setPopupMode(QToolButton::MenuButtonPopup);
    auto *menu = new QMenu(gear);
    for (const Command &command : gearMenu)
        QObject::connect(menu->addAction(command.text), &QAction::triggered, dialog, command.run);
    gear->setMenu(menu);
    toolBar->addWidget(gear);
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(toolBar);
    return row;
}

void execItemMenu(QWidget *dialog, const QString &title, const QString &itemText,
                  std::initializer_list<QAction *> actions, const QPoint &at)
{
    QMenu menu(title, dialog);
    // The item's name as it is (an "&" in it is no shortcut mark), shortened
    // as every heading shortens a name: a long one would push the menu off
    // the screen.
    menu.addAction(resourceIcon("/sphere_16.png"),
                   QObject::tr("Options for '") + withoutShortcutMarks(Seams::elided(itemText)) + QStringLiteral("' "));
    menu.addSeparator();
    // The menu only shows these actions; they stay the property of whoever made them and outlive
    // it.
    for (QAction *action : actions) {
        if (action)
            menu.addAction(action);
        else
            menu.addSeparator();
    }
    OwnDialogs::exec(menu, at);
}

// Each round passes the last refusal and the last typed name back into the box. With "Work"
// offered and "Home" typed but refused, the second box shows "Home" and the reason. An empty name
// ends the loop as a cancel does, without calling the store.
bool askNameUntilStored(QWidget *dialog, const QString &title, const QString &label, const QString &offered,
                        const std::function<bool(const QString &)> &store,
                        const std::function<Refusal(const QString &)> &refused)
{
    QString name;
    QString shown = offered;
    Refusal refusal;
    // The box that comes back after a refusal says why, inside it.
    while (RefusalInNextDialog::getText(dialog, refusal, title, label, shown, &name) && !name.isEmpty()) {
        if (store(name)) {
            Notices::saved(dialog);
            return true;
        }
        // Asked for straight after the failed store, while the buffer's last error is still the
        // one of that store.
        refusal = refused(name);
        shown = name;
    }
    return false;
}

Refusal refusal(const QString &kind, const QString &name, const QString &done)
{
    // One arg() call fills all three places in a single pass, so a name such as "50%3" keeps its
    // "%3"; chained calls would replace it.
    return {QObject::tr("The %1 \"%2\" could not be %3.").arg(kind, Seams::elided(name), done),
            RefusalText::changeNotAccepted(gpBuf ? gpBuf->lastError() : QString())};
}

void tellRefused(QWidget *dialog, const QString &kind, const QString &name, const QString &done)
{
    refusal(kind, name, done).showIn(dialog);
}

} // namespace ToolParts
