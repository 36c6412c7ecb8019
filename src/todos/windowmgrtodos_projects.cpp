// The to-do manager's project tree: the current project and the project commands.
#include "journals/toolparts.h"
#include "model/kvtodoproject.h"
#include "storage/kvdbbuffer.h"
#include "base/tracelog.h"
#include "todos/controllertodos.h"
#include "todos/windowmgrtodos.h"
#include "ui_windowmgrtodos.h"
#include "widgets/chosenrow.h"
#include "widgets/dialoggeneric.h"
#include "base/seams.h"

#include <QContextMenuEvent>

namespace {
const char WMT_ALL_PROJECTS[] = "*All Projects*";
}

int WindowMgrTodos::currentProjectItemId() const
{
    const QTreeWidgetItem *item = ui->projectTree->currentItem();
    return item ? item->text(1).toInt() : 0;
}

void WindowMgrTodos::rebuildProjectTree()
{
    ui->projectTree->clear();
    QTreeWidgetItem *all = gpBuf ? gpBuf->loadTodoProjects(ui->projectTree, true) : nullptr;
    ui->projectTree->setCurrentItem(all); // lists every to-do of the box
    m_currentProjectId = 0;
    ui->projectTree->expandToDepth(1); // the top level and its children open
}

void WindowMgrTodos::changedProjectSelection()
{
    qCDebug(lcTodos) << "In WindowMgrTodos::changedProjectSelection";
    loadTodoDetails(-1);
    const QTreeWidgetItem *item = ui->projectTree->currentItem();
    if (!item)
        return;
    m_currentProjectId = item->text(1).toInt();
    if (gpBuf)
        gpBuf->loadTodosForProject(m_currentProjectId, m_controller.get(), m_currentBox, true);
}

void WindowMgrTodos::projectDoubleClicked(const QModelIndex &)
{
    qCDebug(lcTodos) << "In WindowMgrTodos::projectDoubleClicked...";
    projectProperties();
}

void WindowMgrTodos::addRootProject()
{
    DialogGeneric dialog(this);
    dialog.setTitle(tr("Create a Root Level Project"));
    dialog.setLabel1(tr("What would you like to use for the root project name ?"));
    dialog.setLabel3(tr("Description of this project: "));
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (gpBuf)
        gpBuf->createTodoProject(0, dialog.getText1(), dialog.getText3(), QString());
    rebuildProjectTree();
}

void WindowMgrTodos::addChildProject()
{
    const QTreeWidgetItem *item = ui->projectTree->currentItem();
    if (!item)
        return;
    const QString name = item->text(0);
    const int id = item->text(1).toInt();
    DialogGeneric dialog(this);
    dialog.setTitle(tr("Create a Child Project of the Project of '") + name + QLatin1Char('\''));
    dialog.setLabel1(tr("What would you like to use for the child project name ?"));
    dialog.setLabel3(tr("Description of this project: "));
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (gpBuf)
        gpBuf->createTodoProject(id, dialog.getText1(), dialog.getText3(), QString());
    rebuildProjectTree();
}

void WindowMgrTodos::projectProperties()
{
    const QTreeWidgetItem *item = ChosenRow::item(ui->projectTree);
    KvTodoProject *project = item && gpBuf ? gpBuf->getTodoProject(item->text(1).toInt()) : nullptr;
    if (!project)
        return;
    const QString name = item->text(0);
    DialogGeneric dialog(this);
    dialog.setTitle(tr("Project Properties for '") + name + QLatin1Char('\''));
    dialog.setLabel1(tr("Project Name:"));
    dialog.setLabel3(tr("Project Description: "));
    dialog.setText1(name);
    dialog.setText3(project->getDescription());
    dialog.setSelected(1);
    if (dialog.exec() != QDialog::Accepted)
        return;
    gpBuf->renameTodoProject(project->getId(), dialog.getText1(), dialog.getText3());
    rebuildProjectTree();
}

void WindowMgrTodos::deleteProject()
{
    const QTreeWidgetItem *item = ChosenRow::item(ui->projectTree);
    if (!item)
        return;
    const QString name = item->text(0);
    const int id = item->text(1).toInt();
    const QString text =
        tr("Are you sure that you want to delete the project of : \n\n'") + name + QStringLiteral("' \n");
    const QString informative =
        tr("Note that this will PERMANENTLY DELETE THIS PROJECT from the database ")
        + tr("and ALL OF ITS CHILD PROJECTS. <br><br> Any To-Dos associated with this project or child ")
        + tr("projects will then not be associated with a project (but can be edited afterwards ")
        + tr("to be associated with a different project). ");
    if (Seams::questionWithNote(nullptr, QString(), text, informative) != QMessageBox::Yes)
        return;
    if (gpBuf)
        gpBuf->deleteTodoProject(id); // "*All Projects*" (0) is no project: nothing goes
    rebuildProjectTree();
}

void WindowMgrTodos::contextMenuEvent(QContextMenuEvent *event)
{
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
