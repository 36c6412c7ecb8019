/*
 * Reads to-dos, projects and schedules into maps that the caller passes, and the tag and category
 * links of to-dos. The map loaders hand RowReader::readInto a query and a lambda that builds one
 * object from the columns by position, so a SELECT list and its indexes must change together.
 * Links are read either for one to-do, as bare ids, or for a whole map of to-dos in one query, as
 * pointers looked up in a map of tags or categories. That second map therefore has to be filled
 * before the links are.
 */
#include "model/kvcategory.h"
#include "model/kvschedule.h"
#include "model/kvtag.h"
#include "model/kvtodo.h"
#include "model/kvtodoproject.h"
#include "storage/kvdbfillsql.h"
#include "storage/rowreader.h"
#include "base/sqlexec.h"
#include "base/tracelog.h"

namespace {
// A real column: a null or a text that is not a number gives 0; a stored
// real is taken exactly (its text would give fifteen digits only).
double realAt(const RowReader &row, int column)
{
    return row.doubleAt(column);
}

// A "Y"/"N" box column: set only when exactly "Y".
bool flagAt(const RowReader &row, int column)
{
    // The comparison is case-sensitive, so a stored "y" counts as not set.
    return row.textAt(column) == QLatin1String("Y");
}
} // namespace

int KvDbFillSql::fillAllTodoItems(QMap<int, KvTodo *> &map) const
{
    qCDebug(lcStorage) << "In KvDbFillSql::fillAllTodoItems...";
    // Clearing removes the pointers only; a QMap does not delete what they point to, so earlier
    // to-dos still need their owner.
    map.clear();
    return RowReader::readInto(
        map,
        QStringLiteral("SELECT todo_id, tiid, project_id, schd_id, title, notes, image, in_somedaybox, in_inbox, "
                       "in_todaybox, in_nextbox, in_trashbox, rel_order, pct_complete, est_time_completion, "
                       "est_time_units, notify_days, completion_date FROM todos ORDER BY rel_order ASC"),
        [](const RowReader &row) {
            // The constructor takes the inbox flag before the someday flag, the reverse of the
            // query, hence column 8 before 7. Both are bool, so swapping them would compile and
            // put to-dos in the wrong box.
            return new KvTodo(row.intAt(0), row.textAt(4), row.textAt(5), row.textAt(6), row.intAt(1), row.intAt(2),
                              row.intAt(3), row.intAt(16), flagAt(row, 8), flagAt(row, 7), flagAt(row, 9),
                              flagAt(row, 10), flagAt(row, 11), row.textAt(12), realAt(row, 13), realAt(row, 14),
                              row.textAt(15), row.textAt(17));
        });
}

int KvDbFillSql::fillAllTodoProjects(QMap<int, KvTodoProject *> &map) const
{
    qCDebug(lcStorage) << "In KvDbFillSql::fillAllTodoProjects...";
    map.clear();
    // The sort decides the order in which rows are read, but a QMap is walked by key afterwards,
    // not by name.
    return RowReader::readInto(map,
                               QStringLiteral("SELECT coll_id, parent_id, coll_name, coll_description, coll_image, "
                                              "active FROM collection_todoproject ORDER BY coll_name"),
                               [](const RowReader &row) {
                                   // The parent id is column 1 but is passed fifth, and active is
                                   // handed over as its stored text, not as a flag.
                                   return new KvTodoProject(row.intAt(0), row.textAt(2), row.textAt(3),
                                                            row.textAt(4), row.intAt(1), row.textAt(5));
                               });
}

int KvDbFillSql::fillAllSchedules(QMap<int, KvSchedule *> &map) const
{
    qCDebug(lcStorage) << "In KvDbFillSql::fillAllSchedules...";
    return RowReader::readInto(
        map,
        QStringLiteral("SELECT start_date, end_date, times_total, times_left, repeat_every, end_type, schd_month, "
                       "schd_day, schd_weekday, notify_days, interval_type, schd_id, due_date, due_date_status, "
                       "notify_date, name, description, image FROM schedules"),
        [](const RowReader &row) {
            // The id is column 11 here, not 0. Day comes before month (7, 6) and notify date
            // before due-date status (14, 13), each pair the reverse of the query and of one type,
            // so a mix-up would compile.
            auto *schedule = new KvSchedule(row.intAt(11), row.textAt(0), row.textAt(1), row.textAt(10), row.textAt(5),
                                            row.intAt(2), row.intAt(3), row.intAt(4), row.intAt(9), row.intAt(7),
                                            row.intAt(6), row.intAt(8), row.textAt(12), row.textAt(14), row.textAt(13));
            // Not shown anywhere, but kept for the next save.
            schedule->setName(row.textAt(15));
            schedule->setDescription(row.textAt(16));
            schedule->setImage(row.textAt(17));
            return schedule;
        });
}

// The to-do receives tag ids, not KvTag objects, so no tag map is needed. It must not be null, as
// it is used at once.
int KvDbFillSql::fillTagsForTodo(KvTodo *todo) const
{
    qCDebug(lcStorage) << "In KvDbFillSql::fillTagsForTodo...";
    // Emptied first, so that a second call does not add the stored ids to those already listed.
    todo->clearTags();
    return SqlExec::forEachId(QStringLiteral("SELECT tag_id FROM todo2tag WHERE todo_id = ?"), {todo->getId()},
                              [todo](int id) { todo->addTagAssociation(id); });
}

int KvDbFillSql::fillCategoriesForTodo(KvTodo *todo) const
{
    qCDebug(lcStorage) << "In KvDbFillSql::fillCategoriesForTodo...";
    return SqlExec::forEachId(QStringLiteral("SELECT cat_id FROM todo2cat WHERE todo_id = ?"), {todo->getId()},
                              [todo](int id) { todo->addCategoryAssociation(id); });
}

QHash<int, int> KvDbFillSql::countTodoTagLinks(const QList<int> &skipped, bool *ok) const
{
    qCDebug(lcStorage) << "In KvDbFillSql::countTodoTagLinks...";
    // The counting is done by countTagLinks, which is told the link table, the owner table and the
    // owner key; skipped and ok are passed through unchanged.
    return countTagLinks("todo2tag", "todos", "todo_id", skipped, ok);
}

namespace {
// One read of a whole link table (owner id, target id) into the lists of the
// to-dos that have not loaded theirs. A read that failed fills nothing: each
// list is read on its own when next asked for, so that a save never takes
// part of the stored links for all of them.
template<class T>
int fillLinksForTodos(const QString &sql, const QMap<int, KvTodo *> &todos, const QMap<int, T *> &targets,
                      bool (KvTodo::*retrieved)() const, void (KvTodo::*add)(T *),
                      void (KvTodo::*setRetrieved)(bool))
{
    QHash<int, KvTodo *> byId;
    byId.reserve(todos.size());
    for (auto it = todos.cbegin(); it != todos.cend(); ++it) {
        // A list that was loaded before, and may have been changed since, is left out so that
        // stored links are not added to it again.
        if (it.value() && !(it.value()->*retrieved)())
            byId.insert(it.key(), it.value());
    }
    // With no list left to load, the query is not run at all.
    if (byId.isEmpty())
        return 0;
    QHash<int, T *> targetById;
    targetById.reserve(targets.size());
    for (auto it = targets.cbegin(); it != targets.cend(); ++it)
        targetById.insert(it.key(), it.value());
    RowReader row(sql);
    // Links are collected first and applied only after the read has ended well; adding them inside
    // the loop would leave half-filled lists when a later row fails.
    QList<QPair<KvTodo *, int>> links;
    int rows = 0;
    for (; row.next(); ++rows) {
        // Rows of to-dos outside byId are skipped but still counted: with five rows, two of them
        // for such to-dos, three links are added and 5 is returned.
        if (KvTodo *todo = byId.value(row.intAt(0)))
            links.append({todo, row.intAt(1)});
    }
    // A failed read returns 0 just as an empty table does; the difference is that the lists are
    // not marked as retrieved.
    if (!row.isOk())
        return 0;
    // value() gives null for an id that the target map lacks, and that null is passed on to add.
    for (const auto &link : std::as_const(links))
        (link.first->*add)(targetById.value(link.second));
    // To-dos without a single link row are marked as well, so that an empty list counts as loaded.
    for (KvTodo *todo : std::as_const(byId))
        (todo->*setRetrieved)(true);
    return rows;
}
} // namespace

int KvDbFillSql::fillTagsForTodos(const QMap<int, KvTodo *> &todos, const QMap<int, KvTag *> &tags) const
{
    qCDebug(lcStorage) << "In KvDbFillSql::fillTagsForTodos...";
    // The owner id must be column 0 and the target id column 1, as the template reads them by
    // position. The three member pointers must concern the same list, or the wrong one would be
    // marked as loaded.
    return fillLinksForTodos<KvTag>(QStringLiteral("SELECT todo_id, tag_id FROM todo2tag"), todos, tags,
                                    &KvTodo::tagsRetrieved, &KvTodo::addTag, &KvTodo::setTagsRetrieved);
}

int KvDbFillSql::fillCategoriesForTodos(const QMap<int, KvTodo *> &todos,
                                        const QMap<int, KvCategory *> &categories) const
{
    qCDebug(lcStorage) << "In KvDbFillSql::fillCategoriesForTodos...";
    return fillLinksForTodos<KvCategory>(QStringLiteral("SELECT todo_id, cat_id FROM todo2cat"), todos, categories,
                                         &KvTodo::categoriesRetrieved, &KvTodo::addCategory,
                                         &KvTodo::setCategoriesRetrieved);
}
