#pragma once
// A small journal of to-dos, projects, tags and categories for the to-do
// manager's tests, and helpers to read and drive a to-do manager.
#include "freshcache.h"

#include "model/kvschedule.h"
#include "model/kvtodo.h"
#include "model/kvtodoproject.h"
#include "model/todoboxes.h"
#include "storage/kvdbbuffer.h"
#include "todos/viewtodos.h"
#include "todos/windowmgrtodos.h"
#include "widgets/filtermodels.h"

#include <QAbstractItemModel>
#include <QDateTime>
#include <QTreeWidget>

namespace TodoFixture {

inline const QDateTime kNow(QDate(2012, 3, 10), QTime(9, 30, 0));

// Projects: Work (1) > Site (2) > Pour (3) > Deep (4); Home (5).
// Tags 1 "sea", 2 "sky"; categories 1 Family, 3 Work of the Basic Database.
// To-dos (the clock at kNow):
//   1 "Call Ann"       Inbox; tag sea; category Work
//   2 "Pour concrete"  project Site, Today flag, 50%, 2 hours; tags sea, sky; category Family
//   3 "Read book"      Someday
//   4 "Pay bill"       no focus box, one-time schedule due today
//   5 "Old task"       Trash, completed 2011-01-02 10:00:00
//   6 "Deep dig"       project Deep
inline bool makeTodos()
{
    bool ok = FreshCache::exec(QStringLiteral(
        "INSERT INTO collection_todoproject (coll_id, coll_name, coll_description, coll_image, parent_id, active) "
        "VALUES (1, 'Work', 'the job', '', 0, 'Y'), (2, 'Site', '', '', 1, 'Y'), (3, 'Pour', '', '', 2, 'Y'), "
        "(4, 'Deep', '', '', 3, 'Y'), (5, 'Home', '', '', 0, 'Y')"));
    ok = ok && FreshCache::exec(QStringLiteral("INSERT INTO tag (tag_id, tag_content, tag_jnl_count, tag_todo_count) "
                                               "VALUES (1, 'sea', 0, 2), (2, 'sky', 0, 1)"));
    ok = ok && FreshCache::exec(QStringLiteral(
                   "INSERT INTO schedules (schd_id, interval_type, due_date, due_date_status, notify_date, "
                   "notify_days, end_type) VALUES (1, 'SCD_DATE', '2012-03-10', 'SCDSTAT_OK', '2012-03-10', 0, "
                   "'SCE_NEVER')"));
    ok = ok && FreshCache::exec(QStringLiteral(
                   "INSERT INTO todos (todo_id, title, notes, image, tiid, project_id, schd_id, pct_complete, "
                   "est_time_completion, est_time_units, in_inbox, in_todaybox, in_somedaybox, in_nextbox, "
                   "in_trashbox, rel_order, completion_date, notify_days) VALUES "
                   "(1, 'Call Ann', 'about the trip', '', -1, -1, -1, 0, 0, 'TTU_MINUTES', 'Y', 'N', 'N', 'N', 'N', "
                   "'a', '2012-01-01 08:00:00', 0), "
                   "(2, 'Pour concrete', '', '', -1, 2, -1, 50, 2, 'TTU_HOURS', 'N', 'Y', 'N', 'Y', 'N', 'b', "
                   "'2012-01-01 08:00:00', 0), "
                   "(3, 'Read book', '', '', -1, -1, -1, 0, 0, 'TTU_HOURS', 'N', 'N', 'Y', 'N', 'N', 'c', "
                   "'2012-01-01 08:00:00', 0), "
                   "(4, 'Pay bill', '', '', -1, -1, 1, 0, 0, 'TTU_HOURS', 'N', 'N', 'N', 'N', 'N', 'd', "
                   "'2012-01-01 08:00:00', 0), "
                   "(5, 'Old task', '', '', -1, -1, -1, 100, 0, 'TTU_HOURS', 'N', 'N', 'N', 'N', 'Y', 'e', "
                   "'2011-01-02 10:00:00', 0), "
                   "(6, 'Deep dig', '', '', -1, 4, -1, 0, 0, 'TTU_HOURS', 'N', 'N', 'N', 'Y', 'N', 'f', "
                   "'2012-01-01 08:00:00', 0)"));
    ok = ok && FreshCache::exec(QStringLiteral("INSERT INTO todo2tag (tag_id, todo_id) VALUES (1, 1), (1, 2), (2, 2)"));
    ok = ok && FreshCache::exec(QStringLiteral("INSERT INTO todo2cat (cat_id, todo_id) VALUES (3, 1), (1, 2)"));
    return ok;
}

template<class T>
T *child(const QObject *parent, const char *name)
{
    return parent->findChild<T *>(QLatin1String(name));
}

// The titles the list shows, in the list's order.
inline QStringList shownTitles(const WindowMgrTodos *manager)
{
    const QList<TodoColumn> &columns = TodoBoxes::columns(manager->currentBox());
    const int title = int(columns.indexOf(TC_TITLE));
    QStringList titles;
    const QAbstractItemModel *proxy = manager->proxy();
    for (int row = 0; row < proxy->rowCount(); ++row)
        titles << proxy->index(row, title).data().toString();
    return titles;
}

inline QStringList sortedTitles(const WindowMgrTodos *manager)
{
    QStringList titles = shownTitles(manager);
    titles.sort();
    return titles;
}

// Clicks the row of the to-do (as a click does: current row, then clicked);
// false when the list does not show it.
inline bool clickTodo(WindowMgrTodos *manager, int id)
{
    const QModelIndex row = manager->proxy()->findIndexByTodoId(id);
    if (!row.isValid())
        return false;
    manager->todoList()->setCurrentIndex(row);
    emit manager->todoList()->clicked(row);
    return true;
}

// Makes the project tree's item of the project current (0: "*All Projects*").
inline bool chooseProject(WindowMgrTodos *manager, int id)
{
    auto *tree = child<QTreeWidget>(manager, "projectTree");
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        if ((*it)->text(1).toInt() == id) {
            tree->setCurrentItem(*it);
            return true;
        }
    }
    return false;
}

inline QString stored(const QString &column, int todoId)
{
    return FreshCache::scalar(QStringLiteral("SELECT %1 FROM todos WHERE todo_id = %2").arg(column).arg(todoId))
        .toString();
}

} // namespace TodoFixture
