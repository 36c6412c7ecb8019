#include "model/kvcategory.h"
#include "model/kvschedule.h"
#include "model/kvtag.h"
#include "model/kvtodo.h"
#include "model/kvtodoproject.h"
#include "model/rctemplateinstance.h"
#include "storage/kvdbsql.h"
#include "base/sqlexec.h"
#include "base/sqltransaction.h"
#include "base/tracelog.h"
#include "storage/treewalk.h"
#include "storage/writevalues.h"

#include <QSqlQuery>
#include <QStringList>

namespace {

// The columns of todos that a save writes, in the order of todoValues.
const QStringList kTodoColumns{
    QStringLiteral("title"),          QStringLiteral("notes"),          QStringLiteral("image"),
    QStringLiteral("tiid"),           QStringLiteral("project_id"),     QStringLiteral("schd_id"),
    QStringLiteral("pct_complete"),   QStringLiteral("est_time_completion"), QStringLiteral("est_time_units"),
    QStringLiteral("in_inbox"),       QStringLiteral("in_todaybox"),    QStringLiteral("in_somedaybox"),
    QStringLiteral("in_nextbox"),     QStringLiteral("in_trashbox"),    QStringLiteral("rel_order"),
    QStringLiteral("completion_date"), QStringLiteral("notify_days")};

using WriteValues::insertSql;
using WriteValues::updateSql;
using WriteValues::yesNo;

// Texts are stored as texts, an empty one too (never NULL).
QVariant stored(const QString &text)
{
    return WriteValues::text(text);
}

// The percentage and the estimate go in as the numbers they are: a save that
// changes something else (a move to another box) never rounds them.
QVariantList todoValues(const KvTodo *todo)
{
    return {stored(todo->getTitle()),
            stored(todo->getNotes()),
            stored(todo->getImage()),
            todo->getRecord() ? todo->getRecord()->getId() : -1,
            todo->getProjectId(),
            todo->getScheduleId(),
            todo->getPctComplete(),
            todo->getTimeEstimate(),
            stored(todo->getTimeUnitText()), // a stored name it cannot read goes back as it was
            yesNo(todo->isInInbox()),
            yesNo(todo->isInToday()),
            yesNo(todo->isInSomeday()),
            yesNo(todo->isInNext()),
            yesNo(todo->isInTrash()),
            stored(todo->getOrder()),
            stored(todo->getCompletionText()), // a stored text it cannot read goes back as it was
            todo->getNotifyDays()};
}

// The columns of schedules that a save writes, in the order of scheduleValues.
const QStringList kScheduleColumns{
    QStringLiteral("name"),         QStringLiteral("description"),  QStringLiteral("interval_type"),
    QStringLiteral("due_date"),     QStringLiteral("due_date_status"), QStringLiteral("start_date"),
    QStringLiteral("end_date"),     QStringLiteral("repeat_every"), QStringLiteral("schd_day"),
    QStringLiteral("schd_weekday"), QStringLiteral("schd_month"),   QStringLiteral("notify_date"),
    QStringLiteral("notify_days"),  QStringLiteral("end_type"),     QStringLiteral("times_total"),
    QStringLiteral("times_left"),   QStringLiteral("image")};

QVariantList scheduleValues(const KvSchedule *s)
{
    // A code outside its table is stored as an empty text; a stored code or
    // date text that the schedule cannot read goes back as it was.
    return {stored(s->getName()),
            stored(s->getDescription()),
            stored(s->getIntervalText()),
            stored(s->getDueDateText()),
            stored(s->getStatusText()),
            stored(s->getStartDateText()),
            stored(s->getEndDateText()),
            s->getRepeatEvery(),
            s->getDay(),
            s->getWeekday(),
            s->getMonth(),
            stored(s->getNotifyDateText()),
            s->getNotifyDays(),
            stored(s->getEndTypeText()),
            s->getTimesTotal(),
            s->getTimesLeft(),
            stored(s->getImage())};
}

// Runs an update and tells whether it found its row.
bool updateRow(const QString &sql, const QVariantList &values)
{
    bool ok = false;
    QSqlQuery q = SqlExec::run(sql, values, &ok);
    return ok && q.numRowsAffected() > 0;
}

// Every table that names a to-do by todo_id. The schedule row itself stays.
const char *const kTodoDeletes[] = {
    "DELETE FROM todos WHERE todo_id = ?",         "DELETE FROM todo2cat WHERE todo_id = ?",
    "DELETE FROM todo2tag WHERE todo_id = ?",      "DELETE FROM todo2box WHERE todo_id = ?",
    "DELETE FROM todo2schedule WHERE todo_id = ?", "DELETE FROM todo2project WHERE todo_id = ?",
    nullptr};

// Every row that names a project, and the to-dos left without it.
const char *const kProjectDeletes[] = {
    "DELETE FROM collection_todoproject WHERE coll_id = ?",
    "UPDATE todos SET project_id = -1 WHERE project_id = ?",
    "DELETE FROM todo2project WHERE project_id = ?",
    nullptr};

} // namespace

bool KvDbSql::createTodo(KvTodo *todo)
{
    qCDebug(lcStorage) << "In KvDbSql::createTodo...";
    if (!todo)
        return false;
    const int id = insertWithNextId(QStringLiteral("todos"), QStringLiteral("todo_id"),
                                    {{insertSql("todos", "todo_id", kTodoColumns), todoValues(todo)}});
    if (id < 1)
        return false;
    todo->setId(id);
    return true;
}

bool KvDbSql::saveTodo(KvTodo *todo)
{
    if (!todo || todo->getId() < 0)
        return false;
    KvSchedule *schedule = todo->getSchedule();
    const int scheduleId = todo->getScheduleId();
    auto write = [&] {
        SqlTransaction tx;
        if (!tx.isActive())
            return false;
        // A schedule made for the to-do is stored with its first save.
        if (scheduleId < 0 && saveSchedule(schedule) < 1)
            return false;
        const QString sql = updateSql("todos", "todo_id", kTodoColumns);
        qCDebug(lcStorage).noquote() << "SQL: \"" + sql + "\"";
        return updateRow(sql, todoValues(todo) << todo->getId())
               && SqlExec::exec(QStringLiteral("DELETE FROM todo2schedule WHERE todo_id = ?"), {todo->getId()})
               && SqlExec::exec(QStringLiteral("INSERT INTO todo2schedule (todo_id, schd_id) VALUES (?, ?)"),
                                {todo->getId(), todo->getScheduleId()})
               && tx.commit();
    };
    if (write())
        return true;
    if (schedule)
        schedule->setId(scheduleId);
    return false;
}

bool KvDbSql::deleteTodo(int id)
{
    qCDebug(lcStorage) << "In KvDbSql::deleteTodo...";
    return execForId(kTodoDeletes, id);
}

bool KvDbSql::saveTodoTags(KvTodo *todo)
{
    if (!todo)
        return false;
    const QList<KvTag *> tags = *todo->getTags(); // loaded before its rows go
    return rewriteLinks(QStringLiteral("todo2tag"), QStringLiteral("todo_id"), todo->getId(), QStringLiteral("tag_id"),
                        WriteValues::storedIds(tags));
}

bool KvDbSql::saveTodoCategories(KvTodo *todo)
{
    if (!todo)
        return false;
    const QList<KvCategory *> categories = *todo->getCats(); // loaded before its rows go
    return rewriteLinks(QStringLiteral("todo2cat"), QStringLiteral("todo_id"), todo->getId(), QStringLiteral("cat_id"),
                        WriteValues::storedIds(categories));
}

int KvDbSql::saveSchedule(KvSchedule *schedule)
{
    if (!schedule)
        return 0;
    if (schedule->getId() > 0) {
        const bool ok = SqlExec::exec(updateSql("schedules", "schd_id", kScheduleColumns),
                                      scheduleValues(schedule) << schedule->getId());
        return ok ? schedule->getId() : -1;
    }
    const int id = insertWithNextId(QStringLiteral("schedules"), QStringLiteral("schd_id"),
                                    {{insertSql("schedules", "schd_id", kScheduleColumns), scheduleValues(schedule)}});
    if (id < 1)
        return -1;
    schedule->setId(id);
    return id;
}

bool KvDbSql::createScheduleInDb(KvSchedule *schedule)
{
    Q_UNUSED(schedule)
    qCDebug(lcStorage) << "In KvDbSql::createScheduleInDb...";
    return false;
}

int KvDbSql::createTodoProject(int parentId, const QString &name, const QString &description, const QString &image)
{
    qCDebug(lcStorage) << "In KvDbSql::createTodoProject...";
    return insertWithNextId(QStringLiteral("collection_todoproject"), QStringLiteral("coll_id"),
                            {{QStringLiteral("INSERT INTO collection_todoproject (coll_id, coll_name, "
                                             "coll_description, coll_image, parent_id, active) "
                                             "VALUES (?, ?, ?, ?, ?, ?)"),
                              {stored(name), stored(description), stored(image), parentId, QStringLiteral("Y")}}});
}

bool KvDbSql::renameTodoProject(int id, const QString &name, const QString &description)
{
    qCDebug(lcStorage) << "In KvDbSql::renameTodoProject... ";
    return SqlExec::exec(
        QStringLiteral("UPDATE collection_todoproject SET coll_name = ?, coll_description = ? WHERE coll_id = ?"),
        {stored(name), stored(description), id});
}

bool KvDbSql::deleteTodoProject(int id, QList<int> *deleted)
{
    qCDebug(lcStorage) << "In KvDbSql::deleteTodoProject...";
    if (id < 1)
        return false; // 0 is the root of the tree, no project
    QList<int> order;
    SqlTransaction tx;
    if (!tx.isActive()
        || !TreeWalk::childrenFirst(
            QStringLiteral("SELECT coll_id FROM collection_todoproject WHERE parent_id = ? ORDER BY coll_id"), id,
            &order))
        return false;
    for (int projectId : std::as_const(order)) {
        if (!execForId(kProjectDeletes, projectId))
            return false;
    }
    if (!tx.commit())
        return false;
    if (deleted)
        *deleted = order;
    return true;
}
