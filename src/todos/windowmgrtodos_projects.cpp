// The to-do manager's project tree: the current project and the project commands.
#include "journals/toolparts.h"
#include "model/kvtodoproject.h"
#include "storage/kvdbbuffer.h"
#include "base/notices.h"
#include "base/tracelog.h"
#include "todos/controllertodos.h"
#include "todos/projectrename.h"
#include "todos/windowmgrtodos.h"
#include "ui_windowmgrtodos.h"
#include "widgets/askuntilstored.h"
#include "widgets/chosenrow.h"
#include "base/seams.h"
#include "widgets/deletedelsewhere.h"

#include <QContextMenuEvent>
#include <QSignalBlocker>

namespace {
// Only contextMenuEvent goes by this text; the other code knows the row by its id 0.
const char WMT_ALL_PROJECTS[] = "*All Projects*";
}

// Column 1 of a row carries the project id as text. A result of 0 stands both for "*All Projects*"
// and for no current row.
int WindowMgrTodos::currentProjectItemId() const
{
    const QTreeWidgetItem *item = ui->projectTree->currentItem();
    return item ? item->text(1).toInt() : 0;
}

// Remembers the cache's object behind each row, so that went() can later tell a shown project from
// a newer one under the same id. It reads the ids from the rows, so it has to run after each
// refill of the tree.
void WindowMgrTodos::holdShownProjects()
{
    m_shownProjects.clear();
    for (QTreeWidgetItemIterator it(ui->projectTree); *it && gpBuf; ++it) {
        const int id = (*it)->text(1).toInt();
        if (id > 0)
            m_shownProjects.hold(gpBuf->getTodoProject(id));
    }
}

void WindowMgrTodos::rebuildProjectTree()
{
    // The tree starts at "*All Projects*", which leaves the shown to-do; a
    // refused store keeps it, and the current project with it.
    if (!leaveShownTodo()) {
        showProjectsAsTheyAre();
        return;
    }
    ui->projectTree->clear();
    QTreeWidgetItem *all = gpBuf ? gpBuf->loadTodoProjects(ui->projectTree, true) : nullptr;
    holdShownProjects();
    ui->projectTree->setCurrentItem(all); // lists every to-do of the box
    // Needed without gpBuf: `all` is then null, and changedProjectSelection returns at a null row
    // before it would set the id.
    m_currentProjectId = 0;
    ui->projectTree->expandToDepth(1); // the top level and its children open
}

// Refills the tree while the to-do stays open: rebuildProjectTree comes here when that to-do
// cannot be left, liveProject when a project is gone. The check of the current project has to come
// before holdShownProjects, which replaces the held objects it compares with.
void WindowMgrTodos::showProjectsAsTheyAre()
{
    // The current project stays current unless it went (a newer project
    // may have its id).
    if (m_currentProjectId > 0
        && (!gpBuf || m_shownProjects.went(m_currentProjectId, gpBuf->getTodoProject(m_currentProjectId))))
        m_currentProjectId = 0;
    {
        // No change of the current project: the shown to-do stays.
        const QSignalBlocker blocker(ui->projectTree);
        ui->projectTree->clear();
        // The row returned here is the fallback. Say project 7 was current: if it still exists,
        // the loop below picks its row; if it went, the id is already 0, so a newer project 7 is
        // not picked.
        QTreeWidgetItem *current = gpBuf ? gpBuf->loadTodoProjects(ui->projectTree, true) : nullptr;
        holdShownProjects();
        for (QTreeWidgetItemIterator it(ui->projectTree); *it; ++it) {
            if (m_currentProjectId > 0 && (*it)->text(1).toInt() == m_currentProjectId)
                current = *it;
        }
        ui->projectTree->setCurrentItem(current);
        m_currentProjectId = current ? current->text(1).toInt() : 0;
        ui->projectTree->expandToDepth(1);
    }
    // The blocked tree announced no new current row, so the view is refreshed by a call of its
    // own.
    refreshView();
}

// Goes from the rows to the cache: a shown project that went or was renamed makes the tree stale,
// while a project added since has no row and does not count.
bool WindowMgrTodos::projectTreeIsStale() const
{
    if (!gpBuf)
        return false;
    for (QTreeWidgetItemIterator it(ui->projectTree); *it; ++it) {
        const int id = (*it)->text(1).toInt();
        if (id < 1)
            continue;
        const KvTodoProject *now = gpBuf->getTodoProject(id);
        // went() has to be asked first, since `now` may be null for a deleted project and is read
        // only after it.
        if (m_shownProjects.went(id, now) || now->getName() != (*it)->text(0))
            return true;
    }
    return false;
}

// Null has two meanings, told apart by `gone`: false for an id below 1 or without gpBuf, true when
// the shown project was deleted. In the second case the tree has been refilled and the writer
// told, so row pointers taken before the call are dead; callers copy the texts they need first.
KvTodoProject *WindowMgrTodos::liveProject(int id, const QString &done, bool *gone)
{
    *gone = false;
    if (id < 1 || !gpBuf)
        return nullptr;
    KvTodoProject *now = gpBuf->getTodoProject(id);
    if (!m_shownProjects.went(id, now))
        return now;
    *gone = true;
    // The name is copied before the refill, which replaces the held objects and may end the life
    // of `shown`.
    const KvTodoProject *shown = m_shownProjects.at(id);
    const QString name = shown ? shown->getName() : QString();
    showProjectsAsTheyAre();
    DeletedElsewhere::tellGone(this, tr("To-Do Lists"), tr("project"), name, done);
    return nullptr;
}

void WindowMgrTodos::changedProjectSelection()
{
    qCDebug(lcTodos) << "In WindowMgrTodos::changedProjectSelection";
    const QTreeWidgetItem *item = ui->projectTree->currentItem();
    if (!item)
        return;
    if (!leaveShownTodo()) {
        // Refused (told why): the shown to-do stays, and so does its project in the tree.
        const QSignalBlocker quiet(ui->projectTree);
        // m_currentProjectId still names the former row, because it is set only once the to-do was
        // left.
        for (QTreeWidgetItemIterator it(ui->projectTree); *it; ++it) {
            if ((*it)->text(1).toInt() == m_currentProjectId) {
                ui->projectTree->setCurrentItem(*it);
                break;
            }
        }
        return;
    }
    loadTodoDetails(-1);
    m_currentProjectId = item->text(1).toInt();
    if (gpBuf)
        gpBuf->loadTodosForProject(m_currentProjectId, m_controller.get(), m_currentBox, true);
}

// The index goes unused: projectProperties finds the row itself.
void WindowMgrTodos::projectDoubleClicked(const QModelIndex &)
{
    qCDebug(lcTodos) << "In WindowMgrTodos::projectDoubleClicked...";
    projectProperties();
}

bool WindowMgrTodos::createProjectAskingAgain(const QString &title, const QString &nameLabel, int parentId)
{
    // A refused creation says why and the dialog comes back with what was
    // typed; an empty name is a name.
    return AskUntilStored::nameAndDescription(
        this, {title, nameLabel, tr("Description of this project: ")}, {},
        [this, parentId](const AskUntilStored::Texts &) {
            // Checked anew before each try, since the parent may be deleted while the dialog is
            // open. The flag decides, not the pointer: parent 0 gives null too, yet a root project
            // may be created.
            bool gone = false;
            liveProject(parentId, tr("used"), &gone);
            return gpBuf && !gone;
        },
        [parentId](const AskUntilStored::Texts &typed, Refusal *refusal) {
            if (gpBuf->createTodoProject(parentId, typed.name, typed.description, QString()) > 0)
                return true;
            *refusal = ToolParts::refusal(tr("project"), typed.name, tr("created"));
            return false;
        });
}

void WindowMgrTodos::addRootProject()
{
    if (createProjectAskingAgain(tr("Create a Root Level Project"),
                                 tr("What would you like to use for the root project name ?"), 0))
        rebuildProjectTree();
}

void WindowMgrTodos::addChildProject()
{
    const QTreeWidgetItem *item = ui->projectTree->currentItem();
    if (!item)
        return;
    const QString name = item->text(0);
    // On "*All Projects*" the id is 0: liveProject reports nothing gone, and the new project gets
    // parent 0, just as from addRootProject.
    const int id = item->text(1).toInt();
    bool gone = false;
    liveProject(id, tr("used"), &gone);
    if (gone)
        return;
    if (createProjectAskingAgain(tr("Create a Child Project of the Project of '") + name + QLatin1Char('\''),
                                 tr("What would you like to use for the child project name ?"), id))
        rebuildProjectTree();
}

void WindowMgrTodos::projectProperties()
{
    const QTreeWidgetItem *item = ChosenRow::item(ui->projectTree);
    bool gone = false;
    // One null check covers no chosen row, "*All Projects*" and a project that went.
    KvTodoProject *project = item ? liveProject(item->text(1).toInt(), tr("renamed"), &gone) : nullptr;
    if (!project)
        return;
    // The dialog works with the id rather than the pointer, as the project may go while it is
    // open; each try looks it up again.
    const int id = project->getId();
    // The stored texts (the tree shows the name as it was when the tree was
    // filled); OK writes what the writer edited, the rest as stored then. A
    // refused change says why and the dialog comes back with what was typed.
    const QString shownName = project->getName();
    const QString shownDescription = project->getDescription();
    const bool changed = AskUntilStored::nameAndDescription(
        this,
        {tr("Project Properties for '") + item->text(0) + QLatin1Char('\''), tr("Project Name:"),
         tr("Project Description: ")},
        {shownName, shownDescription},
        [this, id](const AskUntilStored::Texts &) {
            bool went = false;
            return liveProject(id, tr("changed"), &went) != nullptr;
        },
        [this, id, shownName, shownDescription](const AskUntilStored::Texts &typed, Refusal *refusal) {
            return ProjectRename::store(this, tr("To-Do Lists"), tr("changed"), id, {shownName, shownDescription},
                                        typed, refusal);
        });
    if (changed)
        rebuildProjectTree();
}

void WindowMgrTodos::deleteProject()
{
    const QTreeWidgetItem *item = ChosenRow::item(ui->projectTree);
    if (!item)
        return;
    const QString name = item->text(0);
    // Copied with the name before liveProject, which may clear the tree and delete `item`.
    const int id = item->text(1).toInt();
    bool gone = false;
    liveProject(id, tr("deleted"), &gone);
    if (gone)
        return;
    const QString text = tr("Are you sure that you want to delete the project of : \n\n'") + Seams::elided(name)
                         + QStringLiteral("' \n");
    const QString informative =
        tr("Note that this will PERMANENTLY DELETE THIS PROJECT from the database ")
        + tr("and ALL OF ITS CHILD PROJECTS. <br><br> Any To-Dos associated with this project or child ")
        + tr("projects will then not be associated with a project (but can be edited afterwards ")
        + tr("to be associated with a different project). ");
    if (Seams::questionWithNote(nullptr, QString(), text, informative) != QMessageBox::Yes)
        return;
    // "*All Projects*" (0) is no project: nothing goes.
    if (gpBuf && id > 0 && !gpBuf->deleteTodoProject(id))
        ToolParts::tellRefused(this, tr("project"), name, tr("deleted"));
    else if (id > 0)
        Notices::saved(this);
    // Runs after a refusal as well, so the tree shows what the cache holds either way.
    rebuildProjectTree();
}

void WindowMgrTodos::contextMenuEvent(QContextMenuEvent *event)
{
    // The menu goes by the current row; the event only gives the place where it opens.
    const QTreeWidgetItem *item = ui->projectTree->currentItem();
    if (!item)
        return;
    const QString text = item->text(0);
    if (text == QLatin1String(WMT_ALL_PROJECTS))
        ToolParts::execItemMenu(ui->projectTree, tr("Project Menu"), text, {ui->addRootProjectAct}, event->globalPos());
    else
        ToolParts::execItemMenu(
            ui->projectTree, tr("Project Menu"), text,
            {ui->addChildProjectAct, ui->deleteProjectAct, ui->projectPropertiesAct, nullptr, ui->addRootProjectAct},
            event->globalPos());
}
