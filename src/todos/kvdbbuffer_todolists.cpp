// The cache's loaders that fill the to-do windows' lists, trees and combo
// boxes. Built with the to-do windows (they fill widgets and hand to-dos to
// the to-do manager's controller), not with the data layer.
#include "model/kvtodo.h"
#include "model/kvtodoproject.h"
#include "storage/kvdbbuffer.h"
#include "base/tracelog.h"
#include "todos/controllertodos.h"
#include "widgets/plaintooltip.h"
#include "base/longtext.h"

#include <QComboBox>
#include <QListWidget>
#include <QSet>
#include <QTreeWidget>

namespace {
// The separator item of the day and weekday lists.
const char kSeparator[] = "----";

// Deletes the items that found no place in the tree (their parent is
// missing), with everything below them.
void dropUnplaced(QTreeWidget *tree, const QList<QTreeWidgetItem *> &items)
{
    QSet<QTreeWidgetItem *> roots;
    for (QTreeWidgetItem *item : items) {
        QTreeWidgetItem *root = item;
        while (root->parent())
            root = root->parent();
        if (tree->indexOfTopLevelItem(root) < 0)
            roots.insert(root);
    }
    qDeleteAll(roots);
}
} // namespace

int KvDbBuffer::loadTodosForProject(int projectId, ControllerTodos *controller, int box, bool replace)
{
    qCDebug(lcStorage) << "In KvDbBuffer::loadTodosForProject...";
    const QMap<int, KvTodo *> &all = getAllTodos();
    // Every row shows its to-do's categories and tags: read them in one go.
    fillTagsForAllTodos();
    fillCategoriesForAllTodos();
    QList<KvTodo *> offered;
    offered.reserve(all.size());
    if (projectId == 0) {
        for (KvTodo *todo : all) {
            if (todo)
                offered.append(todo);
        }
    } else if (getTodoProject(projectId)) {
        for (KvTodo *todo : all) {
            if (todo && todo->getProject() && todo->containsProjectId(projectId))
                offered.append(todo);
        }
    }
    if (controller)
        controller->addRows(offered, box, replace);
    return projectId == 0 ? 0 : int(offered.size());
}

QTreeWidgetItem *KvDbBuffer::loadTodoProjects(QTreeWidget *tree, bool allProjects)
{
    qCDebug(lcStorage) << "In KvDbBuffer::loadTodoProjects... for QTreeWidget...";
    tree->clear();
    tree->setColumnCount(1);
    getAllTodos();
    QTreeWidgetItem *all = nullptr;
    if (allProjects) {
        all = new QTreeWidgetItem(QStringList{QStringLiteral("*All Projects*"), QStringLiteral("0"),
                                              QStringLiteral("0")});
        tree->addTopLevelItem(all);
    }
    QList<QTreeWidgetItem *> items;
    for (const KvTodoProject *project : getAllTodoProjects()) {
        if (!project)
            continue;
        auto *item = new QTreeWidgetItem(QStringList{project->getName(), QString::number(project->getId()),
                                                     QString::number(project->getParentId())});
        item->setToolTip(0, plainToolTip(project->getDescription()));
        items.append(item);
    }
    QTreeWidgetItem *firstRoot = loadTreeFromWidgetItems(tree, &items);
    dropUnplaced(tree, items);
    tree->sortItems(0, Qt::AscendingOrder);
    return allProjects ? all : firstRoot;
}

int KvDbBuffer::loadTodoProjects(QComboBox *combo)
{
    qCDebug(lcStorage) << "In KvDbBuffer::loadTodoProjects... for QComboBox...";
    combo->clear();
    getAllTodos();
    combo->addItem(QStringLiteral("No Project Affiliation"), -1);
    int listed = 0;
    for (const KvTodoProject *project : getAllTodoProjects()) {
        if (project) {
            combo->addItem(LongText::screenful(project->getName()), project->getId());
            ++listed;
        }
    }
    return listed;
}

int KvDbBuffer::loadTodoProjects(QListWidget *list)
{
    qCDebug(lcStorage) << "In KvDbBuffer::loadTodoProjects... for QListWidget...";
    list->clear();
    getAllTodos();
    auto *all = new QListWidgetItem(QStringLiteral("*All Projects*"), list);
    all->setData(Qt::UserRole, 0);
    for (const KvTodoProject *project : getAllTodoProjects()) {
        if (!project)
            continue;
        auto *item = new QListWidgetItem(project->getName(), list);
        item->setToolTip(plainToolTip(project->getDescription()));
        item->setData(Qt::UserRole, QString::number(project->getId()));
    }
    return 0;
}

int KvDbBuffer::loadScheduleDays(QComboBox *combo, bool withLast, bool firstFive)
{
    qCDebug(lcStorage) << "In KvDbBuffer::loadScheduleDays... ";
    if (withLast) {
        combo->addItem(getScheduleDay(0), 0);
        combo->addItem(QLatin1String(kSeparator), -1);
    }
    const int days = firstFive ? 5 : 31;
    for (int day = 1; day <= days; ++day)
        combo->addItem(getScheduleDay(day), day);
    return 1;
}

int KvDbBuffer::loadScheduleWeekdays(QComboBox *combo, bool withDay)
{
    qCDebug(lcStorage) << "In KvDbBuffer::loadScheduleWeekdays... ";
    if (withDay) {
        combo->addItem(getScheduleWeekday(0), 0);
        combo->addItem(QLatin1String(kSeparator), -1);
    }
    for (int weekday = 1; weekday <= 7; ++weekday)
        combo->addItem(getScheduleWeekday(weekday), weekday);
    return 1;
}

int KvDbBuffer::loadScheduleMonths(QComboBox *combo)
{
    qCDebug(lcStorage) << "In KvDbBuffer::loadScheduleMonths... ";
    for (int month = 1; month <= 12; ++month)
        combo->addItem(getScheduleMonth(month), month);
    return 1;
}
