#include "app/windowmain.h"
#include "app/dialogchangepassword.h"
#include "app/kvdbmaster.h"
#include "base/owndialogs.h"
#include "base/tracelog.h"
#include "journals/windowlinks.h"
#include "widgets/dialogpreferences.h"
#include "base/noticearea.h"
#include "base/seams.h"

#include <QAction>
#include <QMenuBar>

namespace {
enum class ToolWindow { TodoManager, Timeline, ThemeAnalyst, Preferences };

// The one place where the shared Tools entries reach the windows they open.
// Windows of the layers above this one are reached through the window links.
void openToolWindow(ToolWindow which, WindowMain *asker)
{
    switch (which) {
    case ToolWindow::Preferences: {
        auto *dialog = new DialogPreferences(asker);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->show();
        break;
    }
    case ToolWindow::TodoManager:
        WindowLinks::open(WindowLinks::Link::TodoManager, asker);
        break;
    case ToolWindow::Timeline:
        WindowLinks::open(WindowLinks::Link::Timeline, asker);
        break;
    case ToolWindow::ThemeAnalyst: // the journal manager and the timeline open the pattern analysis instead
        WindowLinks::open(WindowLinks::Link::ThemeAnalyst, asker);
        break;
    }
}
}

void WindowMain::setCentralWidget(QWidget *content, NoticeArea::Place notices)
{
    QMainWindow::setCentralWidget(NoticeArea::wrap(content, this, notices));
}

WindowMain::WindowMain(QWidget *)
    : QMainWindow(nullptr)
{
}

void WindowMain::createBaseActions()
{
    struct BaseAction
    {
        QAction *WindowMain::*member;
        const char *text;
        const char *shortcut;
        const char *statusTip;
        const char *slot; // null: not connected
    };
    static const BaseAction actions[] = {
        {&WindowMain::todoListAct, QT_TR_NOOP("&To-Do List..."), "Ctrl+P",
         QT_TR_NOOP("Show the To-Do list and save values for your records"), "showRecordTodo"},
        {&WindowMain::graphsAct, QT_TR_NOOP("Graphs..."), "Ctrl+G", QT_TR_NOOP("Graph your Records"), nullptr},
        {&WindowMain::changePasswordAct, QT_TR_NOOP("&Change Password..."), nullptr, QT_TR_NOOP("Change your password"),
         "changePassword"},
        {&WindowMain::patternAnalystAct, QT_TR_NOOP("&Pattern Analyst..."), nullptr,
         QT_TR_NOOP("Find and analyze patterns in the journal entries"), "showPatternAnalyst"},
        {&WindowMain::preferencesAct, QT_TR_NOOP("P&references..."), "Ctrl+,",
         QT_TR_NOOP("Manage your application preferences"), "showPreferencesDialog"},
        {&WindowMain::searchAct, QT_TR_NOOP("Search..."), nullptr, QT_TR_NOOP("Search your journals"), "showSearch"},
        {&WindowMain::timelineAct, QT_TR_NOOP("Journal Ti&meline..."), "Ctrl+M",
         QT_TR_NOOP("Show your journals on a timeline"), "showTimeline"},
    };
    for (const BaseAction &a : actions) {
        auto *action = new QAction(tr(a.text), this);
        if (a.shortcut)
            action->setShortcut(QKeySequence(QLatin1String(a.shortcut)));
        action->setStatusTip(tr(a.statusTip));
        if (const char *slot = a.slot)
            connect(action, &QAction::triggered, this, [this, slot] { dispatchBaseAction(slot); });
        this->*a.member = action;
    }
}

void WindowMain::createBaseMenu()
{
    toolsMenu = menuBar()->addMenu(tr("&Tools"));
    toolsMenu->addAction(todoListAct);
    toolsMenu->addSeparator();
    toolsMenu->addAction(timelineAct);
    toolsMenu->addAction(patternAnalystAct);
    toolsMenu->addSeparator();
    toolsMenu->addAction(changePasswordAct);
    toolsMenu->addAction(preferencesAct);
    menuBar()->addSeparator();
    helpMenu = menuBar()->addMenu(tr("&Help"));
}

void WindowMain::dispatchBaseAction(const char *slot)
{
    // Looked up by name at run time, so a derived window's slot of the same
    // name wins over the base window's.
    if (!QMetaObject::invokeMethod(this, slot))
        qCWarning(lcApp) << "No slot" << slot << "in" << metaObject()->className();
}

void WindowMain::changePassword()
{
    qCDebug(lcApp) << "In WindowMain::changePassword...";
    // The dialog stores the change itself, and stays open when it is refused.
    DialogChangePassword dialog(this);
    OwnDialogs::exec(dialog);
}

void WindowMain::showGraphs() { qCDebug(lcApp) << "In WindowMain::showGraphs..."; }

void WindowMain::showPatternAnalyst()
{
    qCDebug(lcApp) << "In WindowMain::showPatternAnalyst...";
    openToolWindow(ToolWindow::ThemeAnalyst, this);
}

void WindowMain::showPreferencesDialog()
{
    qCDebug(lcApp) << "In WindowMain::showPreferencesDialog...";
    openToolWindow(ToolWindow::Preferences, this);
}

void WindowMain::showRecordTodo()
{
    qCDebug(lcApp) << "In WindowMain::showRecordTodo...";
    openToolWindow(ToolWindow::TodoManager, this);
}

void WindowMain::showSearch() { qCDebug(lcApp) << "In WindowMain::showSearch..."; }

void WindowMain::showTimeline()
{
    qCDebug(lcApp) << "In WindowMain::showTimeline...";
    openToolWindow(ToolWindow::Timeline, this);
}
