#include "model/kvcategory.h"
#include "model/kvcodes.h"
#include "model/kvschedule.h"
#include "model/kvtag.h"
#include "model/kvtodo.h"
#include "model/kvtodoproject.h"
#include "storage/cachetransaction.h"
#include "storage/kvdbbuffer.h"
#include "base/sqlexec.h"
#include "storage/taguses.h"
#include "base/tracelog.h"

#include <memory>

namespace {
// The words of a schedule's numbers, by number.
const char *const kScheduleDays[] = {"last", "1st",  "2nd",  "3rd",  "4th",  "5th",  "6th",  "7th",
                                     "8th",  "9th",  "10th", "11th", "12th", "13th", "14th", "15th",
                                     "16th", "17th", "18th", "19th", "20th", "21st", "22nd", "23rd",
                                     "24th", "25th", "26th", "27th", "28th", "29th", "30th", "31st"};
const char *const kScheduleWeekdays[] = {"day",      "Monday", "Tuesday",  "Wednesday",
                                         "Thursday", "Friday", "Saturday", "Sunday"};
const char *const kScheduleMonths[] = {"",     "January", "February",  "March",   "April",    "May",     "June",
                                       "July", "August",  "September", "October", "November", "December"};
} // namespace

void KvDbBuffer::setUpTodoFamily()
{
    // The to-dos come with the projects and schedules they name (looked up
    // while each to-do is built).
    m_todos.readAll = [this](auto &map, auto &) { return m_fill.fillAllTodoItems(map); };
    m_todoProjects.readAll = [this](auto &map, auto &) { return m_fill.fillAllTodoProjects(map); };
    m_schedules.readAll = [this](auto &map, auto &) { return m_fill.fillAllSchedules(map); };

    // Entities that leave the cache leave the to-dos and projects that remain.
    m_todos.holdsListsOf(&KvTodo::substituteTags);
    m_todos.holdsListsOf(&KvTodo::substituteCategories);
    m_todos.holdsListsOf(&KvTodo::substituteProject);
    m_todoProjects.holdsListsOf(&KvTodoProject::substituteChildren);
    m_todoProjects.holdsListsOf(&KvTodoProject::substituteTodos);
}

// ---- Look-ups ----

KvTodo *KvDbBuffer::getTodoItem(int id)
{
    qCDebug(lcStorage) << "In KvDbBuffer::getTodoItem...";
    return m_todos.findLoaded(id);
}

KvTodoProject *KvDbBuffer::getTodoProject(int id)
{
    qCDebug(lcStorage) << "In KvDbBuffer::getTodoProject...";
    return m_todoProjects.findLoaded(id);
}

KvSchedule *KvDbBuffer::getSchedule(int id)
{
    return m_schedules.findLoaded(id);
}

const QMap<int, KvTodo *> &KvDbBuffer::getAllTodos()
{
    m_todos.ensureLoaded();
    return m_todos.map();
}

const QMap<int, KvTodoProject *> &KvDbBuffer::getAllTodoProjects()
{
    m_todoProjects.ensureLoaded();
    return m_todoProjects.map();
}

// ---- To-dos ----

KvTodo *KvDbBuffer::createTodo()
{
    qCDebug(lcStorage) << "In KvDbBuffer::createTodo...";
    auto todo = std::make_unique<KvTodo>();
    todo->setTitle(QStringLiteral("New To-Do"));
    todo->putInInbox(true);
    CacheTransaction tx(m_keeper);
    if (!tx.isActive() || !m_sql.createTodo(todo.get()))
        return nullptr;
    KvTodo *created = todo.release();
    m_todos.put(created);
    return tx.commit() ? created : nullptr;
}

void KvDbBuffer::dropRetiredLinks(KvTodo *todo)
{
    // A to-do held outside the cache (a new one in a window) may still point
    // to a deleted or reloaded tag, category or project: link the entity now
    // cached under that id, or nothing.
    todo->substituteTags(m_tags.liveReplacements(*todo->getTags()));
    todo->substituteCategories(m_categories.liveReplacements(*todo->getCats()));
    todo->substituteProject(m_todoProjects.liveReplacements({todo->getProject()}));
}

bool KvDbBuffer::saveTodo(KvTodo *todo)
{
    // A to-do deleted while a window still held it is not written again: its
    // id may already belong to a newer to-do.
    if (!todo || m_keeper.wasDropped(todo))
        return false;
    const QSqlDatabase db = QSqlDatabase::database();
    SqlExec::clearLastError(db);
    // What a failed read left is not what is stored: written over the
    // stored links, it would erase them.
    if (const QStringList unread = todo->unreadValues(); !unread.isEmpty() && todo->getId() > 0) {
        SqlExec::setLastError(db, tr("The to-do's stored %1 could not be read, so saving would replace them.")
                                      .arg(unread.join(QStringLiteral(", "))));
        return false;
    }
    const SqlExec::FailureWatch reads;
    const int oldId = todo->getId();
    if (oldId < 1) {
        // Nothing is stored for it yet: its lists are what it holds in memory.
        todo->setTagsRetrieved(true);
        todo->setCategoriesRetrieved(true);
    }
    dropRetiredLinks(todo);
    CacheTransaction tx(m_keeper);
    if (!tx.isActive())
        return false;
    KvSchedule *schedule = todo->getSchedule();
    const int oldScheduleId = todo->getScheduleId();
    tx.onRollback([todo, oldId, schedule, oldScheduleId] {
        todo->setId(oldId);
        if (schedule)
            schedule->setId(oldScheduleId);
    });
    if (!(oldId > 0 ? m_sql.saveTodo(todo) : m_sql.createTodo(todo)) || !m_sql.saveTodoCategories(todo)
        || !m_sql.saveTodoTags(todo))
        return false;
    // Filed only once everything is written: a failed first save leaves the
    // to-do with its caller.
    m_todos.put(todo);
    if (!reads.clean() || !tx.commit())
        return false;
    updateProjectLists(todo);
    return true;
}

void KvDbBuffer::updateProjectLists(KvTodo *todo)
{
    // Project to-do lists already gathered follow the to-do to its project.
    for (KvTodoProject *project : m_todoProjects.map()) {
        if (!project || !project->todosRetrieved())
            continue;
        const bool listed = project->getTodoItems()->contains(todo);
        const bool belongs = todo->getProjectId() == project->getId();
        if (listed != belongs)
            fillTodoItemsForProject(project);
    }
}

bool KvDbBuffer::deleteTodo(int id)
{
    qCDebug(lcStorage) << "In KvDbBuffer::deleteTodo...";
    CacheTransaction tx(m_keeper);
    if (!tx.isActive() || !m_sql.deleteTodo(id))
        return false;
    m_todos.take(id);
    if (!tx.commit())
        return false;
    for (KvTodoProject *project : m_todoProjects.map()) {
        if (project && project->todosRetrieved())
            fillTodoItemsForProject(project);
    }
    return true;
}

bool KvDbBuffer::deleteAllTodos()
{
    return true;
}

// ---- Projects ----

int KvDbBuffer::createTodoProject(int parentId, const QString &name, const QString &description,
                                  const QString &image)
{
    qCDebug(lcStorage) << "In KvDbBuffer::createTodoProject...";
    CacheTransaction tx(m_keeper);
    const int id = tx.isActive() ? m_sql.createTodoProject(parentId, name, description, image) : -1;
    if (id < 1)
        return -1;
    auto *project = new KvTodoProject(id, name, description, image, parentId, QStringLiteral("Y"));
    m_todoProjects.put(id, project);
    if (!tx.commit())
        return -1;
    // A parent whose children are already listed lists the new one too, so
    // the parent's to-do lists and its deletion reach it.
    KvTodoProject *parent = parentId > 0 ? m_todoProjects.map().value(parentId) : nullptr;
    if (parent && parent->childrenRetrieved() && !parent->getChildren()->contains(project))
        parent->addChildProject(project);
    return id;
}

bool KvDbBuffer::renameTodoProject(int id, const QString &name, const QString &description)
{
    qCDebug(lcStorage) << "In KvDbBuffer::renameTodoProject... ";
    if (!m_sql.renameTodoProject(id, name, description))
        return false;
    if (KvTodoProject *project = getTodoProject(id)) {
        project->setName(name);
        project->setDescription(description);
    }
    return true;
}

bool KvDbBuffer::deleteTodoProject(int id)
{
    qCDebug(lcStorage) << "In KvDbBuffer::deleteTodoProject...";
    if (!getTodoProject(id))
        return false;
    QList<int> deleted;
    CacheTransaction tx(m_keeper);
    if (!tx.isActive() || !m_sql.deleteTodoProject(id, &deleted))
        return false;
    // The projects leave the map, every child list and every cached to-do.
    for (int gone : std::as_const(deleted))
        m_todoProjects.take(gone);
    return tx.commit();
}

// ---- Schedules ----

int KvDbBuffer::saveSchedule(KvSchedule *schedule)
{
    return schedule ? m_sql.saveSchedule(schedule) : -1;
}

bool KvDbBuffer::createScheduleInDb(KvSchedule *schedule)
{
    qCDebug(lcStorage) << "In KvDbBuffer::createScheduleInDb...";
    return m_sql.createScheduleInDb(schedule);
}

QString KvDbBuffer::getScheduleDay(int day)
{
    return KvCodes::text(kScheduleDays, day);
}

QString KvDbBuffer::getScheduleWeekday(int weekday)
{
    return KvCodes::text(kScheduleWeekdays, weekday);
}

QString KvDbBuffer::getScheduleMonth(int month)
{
    return KvCodes::text(kScheduleMonths, month);
}

// ---- Association loading ----

int KvDbBuffer::fillTagsForTodo(KvTodo *todo)
{
    qCDebug(lcStorage) << "In KvDbBuffer::fillTagsForTodo...";
    return m_fill.fillTagsForTodo(todo);
}

int KvDbBuffer::fillCategoriesForTodo(KvTodo *todo)
{
    qCDebug(lcStorage) << "In KvDbBuffer::fillCategoriesForTodo...";
    return m_fill.fillCategoriesForTodo(todo);
}

int KvDbBuffer::fillChildrenForTodoProject(KvTodoProject *project)
{
    qCDebug(lcStorage) << "In KvDbBuffer::fillChildrenForTodoProject...";
    m_todoProjects.forEachChild(project->getId(),
                                [project](KvTodoProject *child) { project->addChildProject(child); });
    return 0;
}

int KvDbBuffer::fillTodoItemsForProject(KvTodoProject *project)
{
    qCDebug(lcStorage) << "In KvDbBuffer::fillTodoItemsForProject...";
    if (!project)
        return 0;
    project->clearTodoAssociations();
    int added = 0;
    for (KvTodo *todo : m_todos.map()) {
        if (todo && todo->getProject() && todo->getProjectId() == project->getId()) {
            project->addTodoAssociation(todo);
            ++added;
        }
    }
    return added;
}

bool KvDbBuffer::countTodoTagUses(QHash<int, int> &uses)
{
    return countTagUses(m_todos.map(), m_tags.map(),
                        [this](const QList<int> &counted, bool *ok) { return m_fill.countTodoTagLinks(counted, ok); },
                        uses);
}
