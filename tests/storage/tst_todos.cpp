// To-dos, projects and schedules through the cache: reading stored rows,
// creating, saving and deleting with their cascades, the stored notations,
// failures that leave everything as it was, orderings and tag counts.
#include "freshcache.h"
#include "fixedclock.h"
#include "localtimezone.h"
#include "testmain.h"

#include "model/kvcategory.h"
#include "model/kvschedule.h"
#include "model/kvtag.h"
#include "model/kvtodo.h"
#include "model/kvtodoproject.h"
#include "model/rcmeta.h"
#include "model/rctemplate.h"
#include "model/rctemplateinstance.h"
#include "storage/kvdbbuffer.h"
#include "base/clock.h"
#include "storage/kvdbsql.h"
#include "storage/todoordering.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <random>

namespace {
QString text(const QString &sql)
{
    return FreshCache::scalar(sql).toString();
}

int count(const QString &sql)
{
    return FreshCache::count(sql);
}

bool refuse(const char *event, const char *table)
{
    return FreshCache::exec(QStringLiteral("CREATE TRIGGER refuse_%1_%2 BEFORE %1 ON %2 BEGIN "
                                           "SELECT RAISE(ABORT, 'refused'); END")
                                .arg(QLatin1String(event), QLatin1String(table)));
}

KvTag *storedTag(const QString &tagText)
{
    auto *tag = new KvTag;
    tag->setText(tagText);
    return gpBuf->saveTag(tag, TT_TODO) > 0 ? tag : nullptr;
}

// A to-do stored by the cache with the given project, tags and categories.
KvTodo *savedTodo(const QString &title, KvTodoProject *project = nullptr, const QList<int> &tagIds = {},
                  const QList<int> &categoryIds = {})
{
    KvTodo *todo = gpBuf->createTodo();
    todo->setTitle(title);
    todo->setProject(project);
    todo->getTags();
    todo->getCats();
    for (int id : tagIds)
        todo->addTagAssociation(id);
    for (int id : categoryIds)
        todo->addCategoryAssociation(id);
    return gpBuf->saveTodo(todo) ? todo : nullptr;
}

// A stored record of a stored template with one text field.
RcTemplateInstance *storedRecord()
{
    auto *tmpl = new RcTemplate(-1, QStringLiteral("Chores"), QString(), QString(), false);
    tmpl->addComponentAssociation(
        new RcMetaString(tmpl->getNextNewComponentId(), QStringLiteral("Note"), QString(), 1, false));
    return gpBuf->saveRcTemplate(tmpl) == 1 ? gpBuf->createTemplateInstance(tmpl->getId()) : nullptr;
}

QList<int> idsOf(const QList<KvTodo *> &todos)
{
    QList<int> ids;
    for (const KvTodo *t : todos)
        ids.append(t->getId());
    return ids;
}
} // namespace

class TestTodos : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // ---- Reading ----

    void readingStoredRows()
    {
        FreshCache cache;
        FixedClock clock(QDateTime(QDate(2011, 1, 2), QTime(3, 4, 5)));
        QVERIFY(FreshCache::exec(QStringLiteral(
            "INSERT INTO collection_todoproject (coll_id, coll_name, coll_description, coll_image, parent_id, active) "
            "VALUES (4, 'Garden', 'outside', 'g.png', 0, 'N')")));
        QVERIFY(FreshCache::exec(QStringLiteral(
            "INSERT INTO schedules (schd_id, interval_type, due_date, due_date_status, start_date, end_date, "
            "repeat_every, schd_day, schd_weekday, schd_month, notify_date, notify_days, end_type, times_total, "
            "times_left) VALUES (3, 'SCD_WEEKLY', '2011-01-07', 'SCDSTAT_OK', '2011-01-01', '', 2, 0, 5, 0, "
            "'2011-01-06', 1, 'SCE_AFTER', 4, 3)")));
        QVERIFY(FreshCache::exec(QStringLiteral(
            "INSERT INTO todos (todo_id, title, notes, image, tiid, project_id, schd_id, pct_complete, "
            "est_time_completion, est_time_units, in_inbox, in_todaybox, in_somedaybox, in_nextbox, in_trashbox, "
            "rel_order, completion_date, notify_days) VALUES "
            "(1, 'Weed', 'n', 'i', 12, 4, 3, 33.5, 2, 'TTU_WEEKS', 'N', 'Y', 'N', 'N', 'N', '10', "
            "'2009-03-01 14:05:00', 1), "
            "(2, 'Lower', NULL, NULL, -1, -1, -1, 'x', NULL, 'TTU_YEARS', 'y', '1', 'Y', 'Y', 'Y', '9', '', 0), "
            "(3, 'Lost', '', '', -1, 77, 99, 0, 0, 'TTU_MINUTES', 'Y', 'N', 'N', 'N', 'N', '', NULL, 0)")));

        const QMap<int, KvTodo *> &todos = cache->getAllTodos();
        QCOMPARE(todos.keys(), (QList<int>{1, 2, 3}));
        KvTodo *weed = cache->getTodoItem(1);
        QCOMPARE(weed->getTitle(), QStringLiteral("Weed"));
        QCOMPARE(weed->getRecordId(), 12);
        QCOMPARE(weed->getProject(), cache->getTodoProject(4));
        QVERIFY(!weed->getProject()->isActive());
        QCOMPARE(weed->getProject()->getIcon(), QStringLiteral("g.png"));
        QCOMPARE(weed->getSchedule(), cache->getSchedule(3));
        QVERIFY(!weed->ownsSchedule());
        QCOMPARE(weed->getPctComplete(), 33.5);
        QCOMPARE(weed->getTimeEstimate(), 2.0);
        QCOMPARE(weed->getTimeUnit(), int(TTU_WEEKS));
        QCOMPARE(weed->getBoxesString(), QStringLiteral("Today, Next"));
        QCOMPARE(weed->getOrder(), QStringLiteral("10"));
        QCOMPARE(weed->getCompletionDate(), QDateTime(QDate(2009, 3, 1), QTime(14, 5)));
        QCOMPARE(weed->getNotifyDays(), 1);
        QCOMPARE(weed->getDueDatetime(), QDateTime(QDate(2011, 1, 7), QTime(0, 0)));

        KvSchedule *weekly = weed->getSchedule();
        QCOMPARE(weekly->getIntervalType(), int(SCD_WEEKLY));
        QCOMPARE(weekly->getEndType(), int(SCE_AFTER));
        QCOMPARE(weekly->getStatus(), int(SCDSTAT_OK));
        QVERIFY(weekly->getEndDate().isNull());
        QCOMPARE(weekly->getTimesLeft(), 3);
        QCOMPARE(weekly->getWeekday(), 5);
        QCOMPARE(weekly->createSummary(),
                 QStringLiteral("<font color='grey'>Repeat every 2 weeks on Friday for 3 more times "
                                "<br />Next Due Date: Jan 07, 2011<br />Date in Today Box: Jan 06, 2011</font>"));

        // Only an exact "Y" sets a box; numbers that are not numbers read as 0.
        KvTodo *lower = cache->getTodoItem(2);
        QVERIFY(!lower->isInInbox());
        QVERIFY(!lower->isInToday());
        QVERIFY(lower->isInSomeday() && lower->isInNext() && lower->isInTrash());
        QCOMPARE(lower->getPctComplete(), 0.0);
        QCOMPARE(lower->getTimeUnit(), int(TTU_HOURS));
        QCOMPARE(lower->getNotes(), QString());
        QCOMPARE(lower->getCompletionDate(), Clock::now());
        QCOMPARE(lower->getProject(), nullptr);

        // A project or schedule that has no row: no project, a schedule of its own.
        KvTodo *lost = cache->getTodoItem(3);
        QCOMPARE(lost->getProject(), nullptr);
        QCOMPARE(lost->getScheduleId(), -1);
        QVERIFY(lost->ownsSchedule());
        QVERIFY(lost->getSchedule() != lower->getSchedule());
        QCOMPARE(cache->getSchedule(99), nullptr);
        QCOMPARE(cache->getTodoItem(4), nullptr);
    }

    void linkListsAreReadOnce()
    {
        FreshCache cache;
        KvTag *a = storedTag(QStringLiteral("a"));
        KvTag *b = storedTag(QStringLiteral("b"));
        QVERIFY(FreshCache::exec(QStringLiteral("INSERT INTO todos (todo_id, title) VALUES (1, 't')")));
        QVERIFY(FreshCache::exec(QStringLiteral("INSERT INTO todo2tag (tag_id, todo_id) VALUES (%1, 1), (%2, 1), (99, 1)")
                                     .arg(a->getId())
                                     .arg(b->getId())));
        QVERIFY(FreshCache::exec(QStringLiteral("INSERT INTO todo2cat (cat_id, todo_id) VALUES (3, 1), (99, 1), (5, 1)")));
        KvTodo *todo = cache->getTodoItem(1);
        QCOMPARE(todo->getTagString(), QStringLiteral("a,b")); // the missing tag adds nothing
        QCOMPARE(todo->getCatString(), QStringLiteral("Work,Hobbies"));
        // Filling again: tags are emptied first, categories appended.
        QCOMPARE(cache->fillTagsForTodo(todo), 3);
        QCOMPARE(todo->getTags()->size(), 2);
        QCOMPARE(cache->fillCategoriesForTodo(todo), 3);
        QCOMPARE(todo->getCats()->size(), 4);
    }

    // ---- Creating and saving ----

    void creatingTodos()
    {
        FreshCache cache;
        FixedClock clock(QDateTime(QDate(2012, 6, 1), QTime(8, 0, 0)));
        KvTodo *first = cache->createTodo();
        KvTodo *second = cache->createTodo();
        QCOMPARE(first->getId(), 1);
        QCOMPARE(second->getId(), 2);
        QCOMPARE(cache->getTodoItem(1), first);
        QCOMPARE(first->getTitle(), QStringLiteral("New To-Do"));
        QCOMPARE(first->getOrder(), QStringLiteral("5"));
        QCOMPARE(text(QStringLiteral("SELECT title || '|' || in_inbox || in_todaybox || in_somedaybox || in_nextbox "
                                     "|| in_trashbox || '|' || est_time_units || '|' || schd_id || '|' || tiid || "
                                     "'|' || project_id || '|' || rel_order || '|' || completion_date || '|' || "
                                     "notify_days || '|' || typeof(pct_complete) FROM todos WHERE todo_id = 1")),
                 QStringLiteral("New To-Do|YNNNN|TTU_HOURS|-1|-1|-1|5|2012-06-01 08:00:00|0|real"));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM todo2schedule")), 0);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM schedules")), 0);
        // Reading the map later keeps the objects handed out.
        QCOMPARE(cache->getAllTodos().value(2), second);
    }

    void numberNotations_data()
    {
        QTest::addColumn<double>("value");
        QTest::newRow("whole") << 50.0;
        QTest::newRow("half") << 1.5;
        QTest::newRow("many digits") << 12.3456789;
        QTest::newRow("a third") << 100.0 / 3;
        QTest::newRow("a million and a bit") << 1000000.4;
        QTest::newRow("a tiny part") << 0.0001234;
    }

    // The percentage and the estimate are stored as the numbers they are, by
    // the first save and by every later one: a save that changes something
    // else (a move to another box) never rounds them.
    void numberNotations()
    {
        QFETCH(double, value);
        FreshCache cache;
        KvTodo *todo = new KvTodo; // the cache's once saved
        todo->setPctComplete(value);
        todo->setTimeEstimate(value);
        QVERIFY(cache->saveTodo(todo));
        const QString select = QStringLiteral("SELECT %1 FROM todos WHERE todo_id = 1");
        QCOMPARE(FreshCache::scalar(select.arg(QLatin1String("pct_complete"))).toDouble(), value);
        QCOMPARE(FreshCache::scalar(select.arg(QLatin1String("est_time_completion"))).toDouble(), value);
        todo->putInSomedayBox(true);
        QVERIFY(cache->saveTodo(todo));
        QCOMPARE(FreshCache::scalar(select.arg(QLatin1String("pct_complete"))).toDouble(), value);
        QCOMPARE(FreshCache::scalar(select.arg(QLatin1String("est_time_completion"))).toDouble(), value);
        QCOMPARE(text(select.arg(QLatin1String("typeof(pct_complete) || typeof(est_time_completion)"))),
                 QStringLiteral("realreal"));

        // As another program stored them, read and saved again unchanged.
        QVERIFY(FreshCache::exec(
            QStringLiteral("UPDATE todos SET pct_complete = %1, est_time_completion = %1").arg(value, 0, 'g', 17)));
        cache.reopen();
        todo = cache->getTodoItem(1);
        QCOMPARE(todo->getPctComplete(), value);
        QCOMPARE(todo->getTimeEstimate(), value);
        todo->putInTodayBox(true);
        QVERIFY(cache->saveTodo(todo));
        QCOMPARE(FreshCache::scalar(select.arg(QLatin1String("pct_complete"))).toDouble(), value);
        QCOMPARE(FreshCache::scalar(select.arg(QLatin1String("est_time_completion"))).toDouble(), value);
    }

    void savingWritesEveryField()
    {
        FreshCache cache;
        const int project = cache->createTodoProject(0, QStringLiteral("P \"1\""), QString(), QString());
        KvTodo *todo = cache->createTodo();
        todo->setTitle(QStringLiteral("Say \"hi\", it's done"));
        todo->setNotes(QStringLiteral("title"));
        todo->setImage(QStringLiteral("a'b.png"));
        todo->setOrder(QStringLiteral("rel_order"));
        todo->setProject(cache->getTodoProject(project));
        RcTemplateInstance *record = storedRecord();
        QVERIFY(record && record->getId() > 0);
        const int recordId = record->getId();
        todo->setRecord(record);
        todo->setNotifyDays(3);
        todo->putInTodayBox(true);
        todo->putInTrashBox(true);
        todo->putInTodayBox(true);
        todo->setInNext(true);
        todo->setTimeUnit(TTU_MONTHS);
        todo->setCompletionDate(QDateTime(QDate(2020, 2, 29), QTime(23, 59, 58)));
        QVERIFY(cache->saveTodo(todo));
        QCOMPARE(text(QStringLiteral("SELECT title || '|' || notes || '|' || image || '|' || rel_order || '|' || "
                                     "tiid || '|' || project_id || '|' || in_inbox || in_todaybox || in_somedaybox "
                                     "|| in_nextbox || in_trashbox || '|' || est_time_units || '|' || "
                                     "completion_date || '|' || notify_days FROM todos")),
                 QStringLiteral("Say \"hi\", it's done|title|a'b.png|rel_order|%1|1|NYNYY|TTU_MONTHS|"
                                "2020-02-29 23:59:58|3")
                     .arg(recordId));

        // A unit outside the five and an invalid completion time are stored as empty texts.
        todo->setTimeUnit(6);
        todo->setCompletionDate(QDateTime());
        QVERIFY(cache->saveTodo(todo));
        QCOMPARE(text(QStringLiteral("SELECT quote(est_time_units) || quote(completion_date) FROM todos")),
                 QStringLiteral("''''"));

        cache.reopen();
        KvTodo *read = cache->getTodoItem(1);
        QCOMPARE(read->getTitle(), QStringLiteral("Say \"hi\", it's done"));
        QCOMPARE(read->getImage(), QStringLiteral("a'b.png"));
        QCOMPARE(read->getProject()->getName(), QStringLiteral("P \"1\""));
        QCOMPARE(read->getRecordId(), recordId);
        QCOMPARE(read->getRecord(), cache->getRecordTemplateInstance(recordId));
        QCOMPARE(read->getBoxesString(), QStringLiteral("Today, Trash, Next"));
        QVERIFY(read->isInNext());
        QCOMPARE(read->getTimeUnit(), int(TTU_HOURS));
    }

    // A completion time the program cannot read (written by another program
    // or an older version, or a time in the hour a clock change skips), or
    // none, goes back as it was stored when the to-do is saved; one the
    // writer sets is stored as set.
    void aCompletionTimeItCannotReadIsSavedAsStored_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QByteArray>("timeZone"); // empty: the test's own
        QTest::newRow("date alone") << "2011-03-08" << QByteArray();
        QTest::newRow("T between date and time") << "2011-03-08T14:05:09" << QByteArray();
        QTest::newRow("hour a clock change skips") << "2011-03-13 02:30:00" << QByteArray("America/New_York");
        QTest::newRow("none") << "" << QByteArray();
    }
    void aCompletionTimeItCannotReadIsSavedAsStored()
    {
        QFETCH(QString, stored);
        QFETCH(QByteArray, timeZone);
        const LocalTimeZone zone(timeZone);
        FreshCache cache;
        QVERIFY(savedTodo(QStringLiteral("t"), nullptr, {}, {}));
        QVERIFY(FreshCache::exec(QStringLiteral("UPDATE todos SET completion_date = '%1'").arg(stored)));
        cache.reopen();
        KvTodo *todo = cache->getTodoItem(1);
        todo->getCompletionDate(); // as the to-do manager shows it
        todo->setTitle(QStringLiteral("renamed"));
        QVERIFY(cache->saveTodo(todo));
        QCOMPARE(text(QStringLiteral("SELECT title || '|' || completion_date FROM todos")),
                 QStringLiteral("renamed|") + stored);

        todo->setCompletionDate(QDateTime(QDate(2012, 1, 2), QTime(3, 4, 5)));
        QVERIFY(cache->saveTodo(todo));
        QCOMPARE(text(QStringLiteral("SELECT completion_date FROM todos")), QStringLiteral("2012-01-02 03:04:05"));
    }

    // A unit text that names none of the five units reads as hours and goes
    // back as it was stored when the to-do is saved; a unit set is stored
    // by its name.
    void aUnitItCannotReadIsSavedAsStored_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::newRow("another unit") << "TTU_YEARS";
        QTest::newRow("another spelling") << "ttu_days";
        QTest::newRow("none") << "";
    }
    void aUnitItCannotReadIsSavedAsStored()
    {
        QFETCH(QString, stored);
        FreshCache cache;
        QVERIFY(savedTodo(QStringLiteral("t"), nullptr, {}, {}));
        QVERIFY(FreshCache::exec(QStringLiteral("UPDATE todos SET est_time_units = '%1'").arg(stored)));
        cache.reopen();
        KvTodo *todo = cache->getTodoItem(1);
        QCOMPARE(todo->getTimeUnit(), int(TTU_HOURS));
        todo->setTitle(QStringLiteral("renamed"));
        QVERIFY(cache->saveTodo(todo));
        QCOMPARE(text(QStringLiteral("SELECT title || '|' || est_time_units FROM todos")),
                 QStringLiteral("renamed|") + stored);

        todo->setTimeUnit(TTU_HOURS);
        QVERIFY(cache->saveTodo(todo));
        QCOMPARE(text(QStringLiteral("SELECT est_time_units FROM todos")), QStringLiteral("TTU_HOURS"));
    }

    void theFirstSaveStoresTheSchedule()
    {
        FreshCache cache;
        KvTodo *todo = cache->createTodo();
        KvSchedule *own = todo->getSchedule();
        QVERIFY(cache->saveTodo(todo));
        QCOMPARE(own->getId(), 1);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM schedules")), 1);
        QCOMPARE(count(QStringLiteral("SELECT schd_id FROM todos WHERE todo_id = 1")), 1);
        QCOMPARE(text(QStringLiteral("SELECT todo_id || '/' || schd_id FROM todo2schedule")), QStringLiteral("1/1"));
        QVERIFY(cache->saveTodo(todo));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM schedules")), 1);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM todo2schedule")), 1);
        cache.reopen();
        KvTodo *read = cache->getTodoItem(1);
        QCOMPARE(read->getScheduleId(), 1);
        QCOMPARE(read->getSchedule(), cache->getSchedule(1));
    }

    void aNewTodoKeepsWhatItWasGiven()
    {
        // A to-do made outside the cache gets its tags and categories before
        // it has an id: its first save stores them.
        FreshCache cache;
        KvTag *tag = storedTag(QStringLiteral("errand"));
        auto *todo = new KvTodo;
        todo->clearTags();
        todo->addTagAssociation(tag->getId());
        todo->addCategoryAssociation(2);
        QVERIFY(cache->saveTodo(todo));
        QCOMPARE(todo->getId(), 1);
        QCOMPARE(cache->getTodoItem(1), todo);
        QCOMPARE(cache->getAllTodos().keys(), QList<int>{1});
        QCOMPARE(text(QStringLiteral("SELECT tag_id || '/' || todo_id FROM todo2tag")),
                 QStringLiteral("%1/1").arg(tag->getId()));
        QCOMPARE(text(QStringLiteral("SELECT cat_id || '/' || todo_id FROM todo2cat")), QStringLiteral("2/1"));
    }

    void listsNeverShownKeepTheirLinks()
    {
        FreshCache cache;
        KvTag *tag = storedTag(QStringLiteral("kept"));
        QVERIFY(savedTodo(QStringLiteral("t"), nullptr, {tag->getId()}, {3, 4}));
        cache.reopen();
        KvTodo *todo = cache->getTodoItem(1);
        QVERIFY(!todo->tagsRetrieved());
        QVERIFY(!todo->categoriesRetrieved());
        todo->setTitle(QStringLiteral("renamed"));
        QVERIFY(cache->saveTodo(todo));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM todo2tag WHERE todo_id = 1")), 1);
        QCOMPARE(text(QStringLiteral("SELECT group_concat(cat_id) FROM todo2cat WHERE todo_id = 1")),
                 QStringLiteral("3,4"));
    }

    void linkRewrites()
    {
        FreshCache cache;
        KvTag *three = storedTag(QStringLiteral("three"));
        KvTag *eight = storedTag(QStringLiteral("eight"));
        KvTodo *todo = savedTodo(QStringLiteral("t"), nullptr, {three->getId(), eight->getId()}, {1});
        QVERIFY(todo);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM todo2tag WHERE todo_id = 1")), 2);
        KvDbSql sql;
        todo->getCats()->append(nullptr); // a null entry writes no row
        QVERIFY(sql.saveTodoCategories(todo));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM todo2cat WHERE todo_id = 1")), 1);
        todo->clearTags();
        QVERIFY(sql.saveTodoTags(todo));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM todo2tag")), 0);
        QVERIFY(!sql.saveTodoTags(nullptr));
        QVERIFY(!sql.saveTodoCategories(nullptr));
        QVERIFY(!sql.saveTodo(nullptr));
        QVERIFY(!cache->saveTodo(nullptr));
    }

    void savingNothingOrAMissingRow()
    {
        FreshCache cache;
        KvDbSql sql;
        KvTodo outside;
        outside.setId(5); // no such row: nothing is written, nor reported as written
        QVERIFY(!sql.saveTodo(&outside));
        QCOMPARE(outside.getScheduleId(), -1);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM schedules")), 0);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM todo2schedule")), 0);
        outside.setId(-1);
        QVERIFY(!sql.saveTodo(&outside));
        QVERIFY(!sql.createTodo(nullptr));
    }

    // ---- Schedules ----

    void savingSchedules()
    {
        FreshCache cache;
        QCOMPARE(cache->saveSchedule(nullptr), -1);
        QCOMPARE(KvDbSql().saveSchedule(nullptr), 0);
        QCOMPARE(cache->getSchedule(1), nullptr); // the schedule map is loaded now
        KvSchedule s;
        s.setIntervalType(SCD_MONTHLY);
        s.setStatus(SCDSTAT_OK);
        s.setEndType(SCE_DATE);
        s.setEndDate(QDate());
        s.setDueDate(QDate(2010, 3, 8));
        s.setName(QStringLiteral("n \"q\""));
        s.setDay(0);
        s.setWeekday(5);
        s.setRepeatEvery(2);
        QCOMPARE(cache->saveSchedule(&s), 1);
        QCOMPARE(s.getId(), 1);
        QCOMPARE(text(QStringLiteral("SELECT interval_type || '|' || due_date_status || '|' || end_type || '|' || "
                                     "quote(end_date) || '|' || due_date || '|' || quote(image) || '|' || name "
                                     "FROM schedules")),
                 QStringLiteral("SCD_MONTHLY|SCDSTAT_OK|SCE_DATE|''|2010-03-08|' '|n \"q\""));
        s.setIntervalType(SCD_YEARLY);
        QCOMPARE(cache->saveSchedule(&s), 1);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM schedules")), 1);
        QVERIFY(!cache->createScheduleInDb(&s));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM schedules")), 1);

        KvSchedule second; // id 0 counts as not stored
        second.setId(0);
        QCOMPARE(cache->saveSchedule(&second), 2);
        QCOMPARE(cache->getSchedule(1), nullptr); // saving files nothing in the map...
        cache.reopen();
        KvSchedule *read = cache->getSchedule(1); // ...until it is read
        QCOMPARE(read->getIntervalType(), int(SCD_YEARLY));
        QVERIFY(read->getEndDate().isNull());
        QCOMPARE(read->getWeekday(), 5);
        QCOMPARE(read->getRepeatEvery(), 2);
        QCOMPARE(read->getName(), QStringLiteral("n \"q\""));
    }

    // The schedule's name, description and picture are shown nowhere; a row
    // from elsewhere keeps them through a save of its dates.
    void scheduleTextsNobodyShowsAreKept()
    {
        FreshCache cache;
        KvSchedule s;
        s.setIntervalType(SCD_DATE);
        s.setDueDate(QDate(2010, 3, 8));
        QCOMPARE(cache->saveSchedule(&s), 1);
        QVERIFY(
            FreshCache::exec(QStringLiteral("UPDATE schedules SET name = 'Dentist', description = "
                                            "'Every spring,' || char(13, 10) || 'as agreed', image = 'tooth.png'")));
        cache.reopen();
        KvSchedule *read = cache->getSchedule(1);
        QVERIFY(read);
        read->setDueDate(QDate(2011, 4, 9));
        QCOMPARE(cache->saveSchedule(read), 1);
        QCOMPARE(text(QStringLiteral("SELECT name || '|' || description || '|' || image || '|' || due_date "
                                     "FROM schedules")),
                 QStringLiteral("Dentist|Every spring,\r\nas agreed|tooth.png|2011-04-09"));
    }

    void scheduleCodesSurvive_data()
    {
        QTest::addColumn<int>("interval");
        QTest::addColumn<int>("endType");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("readInterval");
        QTest::addColumn<int>("readEndType");
        QTest::addColumn<int>("readStatus");
        for (int i = 0; i <= 5; ++i)
            QTest::addRow("interval %d", i) << i << i % 3 << i % 3 << i << i % 3 << i % 3;
        QTest::newRow("codes outside their tables") << 6 << 3 << 3 << 0 << 0 << 1;
    }

    void scheduleCodesSurvive()
    {
        QFETCH(int, interval);
        QFETCH(int, endType);
        QFETCH(int, status);
        QFETCH(int, readInterval);
        QFETCH(int, readEndType);
        QFETCH(int, readStatus);
        FreshCache cache;
        KvSchedule s;
        s.setIntervalType(interval);
        s.setEndType(endType);
        s.setStatus(status);
        QCOMPARE(cache->saveSchedule(&s), 1);
        QCOMPARE(text(QStringLiteral("SELECT typeof(interval_type) || typeof(end_type) || typeof(due_date_status) "
                                     "FROM schedules")),
                 QStringLiteral("texttexttext"));
        cache.reopen();
        KvSchedule *read = cache->getSchedule(1);
        QCOMPARE(read->getIntervalType(), readInterval);
        QCOMPARE(read->getEndType(), readEndType);
        QCOMPARE(read->getStatus(), readStatus);
    }

    // Codes stored as texts that name none of the schedule's codes (another
    // program's, a newer version's, an empty one) read as the defaults the
    // schedule dialog shows; its OK without a change ("No Schedule" ticked as
    // shown) stores them again exactly as they were. A code the writer
    // chooses is stored by its name.
    void scheduleCodesItCannotReadAreSavedAsStored()
    {
        FreshCache cache;
        QVERIFY(FreshCache::exec(QStringLiteral(
            "INSERT INTO schedules (schd_id, interval_type, due_date, due_date_status, start_date, end_date, "
            "repeat_every, schd_day, schd_weekday, schd_month, notify_date, notify_days, end_type, times_total, "
            "times_left) VALUES (1, 'SCD_HOURLY', '2011-01-07', '', '2011-01-01', '', 2, 0, 0, 0, "
            "'2011-01-06', 1, 'sce_after', 4, 3)")));
        const QString codes =
            QStringLiteral("SELECT interval_type || '|' || due_date_status || '|' || end_type FROM schedules");
        KvSchedule *read = cache->getSchedule(1);
        QCOMPARE(read->getIntervalType(), int(SCD_NONE));
        QCOMPARE(read->getStatus(), int(SCDSTAT_UNASSIGNED));
        QCOMPARE(read->getEndType(), int(SCE_NEVER));
        KvSchedule shown = *read; // as the schedule dialog holds it
        shown.setIntervalType(SCD_NONE);
        QCOMPARE(cache->saveSchedule(&shown), 1);
        QCOMPARE(text(codes), QStringLiteral("SCD_HOURLY||sce_after"));

        shown.setIntervalType(SCD_DATE); // "One time only", as its page sets it
        shown.setStatus(SCDSTAT_OK);
        QCOMPARE(cache->saveSchedule(&shown), 1);
        QCOMPARE(text(codes), QStringLiteral("SCD_DATE|SCDSTAT_OK|sce_after"));
        shown.setEndType(SCE_DATE);
        QCOMPARE(cache->saveSchedule(&shown), 1);
        QCOMPARE(text(codes), QStringLiteral("SCD_DATE|SCDSTAT_OK|SCE_DATE"));
    }

    // ---- Deleting to-dos ----

    void deletingATodo()
    {
        FreshCache cache;
        KvTag *tag = storedTag(QStringLiteral("x"));
        const int project = cache->createTodoProject(0, QStringLiteral("P"), QString(), QString());
        KvTodoProject *p = cache->getTodoProject(project);
        KvTodo *stays = savedTodo(QStringLiteral("stays"), p);
        KvTodo *gone = savedTodo(QStringLiteral("gone"), p, {tag->getId()}, {1});
        QVERIFY(gone && stays);
        QVERIFY(FreshCache::exec(QStringLiteral("INSERT INTO todo2box (todo_id) VALUES (2)")));
        QVERIFY(FreshCache::exec(QStringLiteral("INSERT INTO todo2project (todo_id, project_id) VALUES (2, 1)")));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM todo2schedule WHERE todo_id = 2")), 1);
        QCOMPARE(idsOf(*p->getTodoItems()), (QList<int>{1, 2}));

        QVERIFY(cache->deleteTodo(2));
        for (const char *table : {"todos", "todo2cat", "todo2tag", "todo2box", "todo2schedule", "todo2project"})
            QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE todo_id = 2").arg(QLatin1String(table))), 0);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM schedules")), 2); // the schedules stay
        QCOMPARE(cache->getTodoItem(2), nullptr);
        QCOMPARE(idsOf(*p->getTodoItems()), QList<int>{1});
        QCOMPARE(gone->getTitle(), QStringLiteral("gone")); // still readable for who holds it
        QVERIFY(!cache->saveTodo(gone));                      // and never written again
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM todos WHERE todo_id = 2")), 0);

        // The next run hands the id out again, and it finds no old links.
        cache.reopen();
        KvTodo *next = cache->createTodo();
        QCOMPARE(next->getId(), 2);
        QVERIFY(next->getTags()->isEmpty());
        QVERIFY(next->getCats()->isEmpty());
    }

    void projectListsFollowSavesAndDeletes()
    {
        FreshCache cache;
        KvTodoProject *home = cache->getTodoProject(cache->createTodoProject(0, QStringLiteral("Home"), {}, {}));
        KvTodoProject *work = cache->getTodoProject(cache->createTodoProject(0, QStringLiteral("Work"), {}, {}));
        KvTodo *a = savedTodo(QStringLiteral("a"), home);
        KvTodo *b = savedTodo(QStringLiteral("b"), home);
        QCOMPARE(idsOf(*home->getTodoItems()), (QList<int>{1, 2}));
        QVERIFY(work->getTodoItems()->isEmpty());
        a->setProject(work);
        QVERIFY(cache->saveTodo(a));
        QCOMPARE(idsOf(*home->getTodoItems()), QList<int>{2});
        QCOMPARE(idsOf(*work->getTodoItems()), QList<int>{1});
        QVERIFY(cache->saveTodo(b));
        QCOMPARE(idsOf(*home->getTodoItems()), QList<int>{2}); // no duplicate
        QVERIFY(cache->deleteTodo(2));
        QVERIFY(home->getTodoItems()->isEmpty());
        QCOMPARE(idsOf(*work->getTodoItems()), QList<int>{1});
    }

    // ---- Projects ----

    void creatingAndRenamingProjects()
    {
        FreshCache cache;
        const int top = cache->createTodoProject(0, QStringLiteral("Top \"q\""), QStringLiteral("d'"), QString());
        QCOMPARE(top, 1);
        KvTodoProject *parent = cache->getTodoProject(top);
        QVERIFY(parent->getChildren()->isEmpty());
        const int child = cache->createTodoProject(top, QStringLiteral("coll_name"), QString(), QStringLiteral("i"));
        QCOMPARE(child, 2);
        // A parent whose children are listed lists the new one too.
        QCOMPARE(*parent->getChildren(), QList<KvTodoProject *>{cache->getTodoProject(child)});
        QCOMPARE(text(QStringLiteral("SELECT coll_name || '|' || coll_description || '|' || quote(coll_image) || '|' "
                                     "|| parent_id || '|' || active FROM collection_todoproject WHERE coll_id = 2")),
                 QStringLiteral("coll_name||'i'|1|Y"));

        QVERIFY(cache->renameTodoProject(top, QStringLiteral("Renamed \"x\""), QStringLiteral("new")));
        QCOMPARE(parent->getName(), QStringLiteral("Renamed \"x\""));
        QCOMPARE(parent->getDescription(), QStringLiteral("new"));
        QVERIFY(cache->renameTodoProject(42, QStringLiteral("nobody"), QString())); // no row: nothing to change
        QCOMPARE(cache->getTodoProject(42), nullptr);
        cache.reopen();
        QCOMPARE(cache->getTodoProject(1)->getFullName(), QStringLiteral("Renamed \"x\""));
        QCOMPARE(cache->getTodoProject(2)->getFullName(), QStringLiteral("Renamed \"x\"::coll_name"));
        QVERIFY(cache->getTodoProject(2)->isActive());
    }

    void deletingProjectsReachesEveryLevel()
    {
        FreshCache cache;
        const int p = cache->createTodoProject(0, QStringLiteral("P"), {}, {});
        KvTodoProject *root = cache->getTodoProject(p);
        QVERIFY(root->getChildren()->isEmpty()); // listed before any child exists
        const int a = cache->createTodoProject(p, QStringLiteral("A"), {}, {});
        const int b = cache->createTodoProject(p, QStringLiteral("B"), {}, {});
        const int c = cache->createTodoProject(a, QStringLiteral("C"), {}, {});
        const int other = cache->createTodoProject(0, QStringLiteral("Other"), {}, {});
        // A level added behind the cache's back is found too.
        QVERIFY(FreshCache::exec(QStringLiteral(
            "INSERT INTO collection_todoproject (coll_id, coll_name, parent_id) VALUES (9, 'D', %1)").arg(c)));
        KvTodo *inC = savedTodo(QStringLiteral("c"), cache->getTodoProject(c));
        KvTodo *inP = savedTodo(QStringLiteral("p"), root);
        KvTodo *inOther = savedTodo(QStringLiteral("o"), cache->getTodoProject(other));
        QVERIFY(FreshCache::exec(QStringLiteral("INSERT INTO todos (todo_id, title, project_id) VALUES (50, 'd', 9)")));
        KvTodoProject *otherProject = cache->getTodoProject(other);
        KvTodo outside; // held by a window, not by the cache
        outside.setProject(cache->getTodoProject(b));

        QVERIFY(cache->deleteTodoProject(p));
        QCOMPARE(text(QStringLiteral("SELECT group_concat(coll_id) FROM collection_todoproject")),
                 QString::number(other));
        QCOMPARE(text(QStringLiteral("SELECT group_concat(x) FROM (SELECT todo_id || ':' || project_id AS x "
                                     "FROM todos ORDER BY todo_id)")),
                 QStringLiteral("1:-1,2:-1,3:%1,50:-1").arg(other));
        for (int id : {p, a, b, c, 9})
            QCOMPARE(cache->getTodoProject(id), nullptr);
        QCOMPARE(inC->getProject(), nullptr);
        QCOMPARE(inP->getProject(), nullptr);
        QCOMPARE(inOther->getProject(), otherProject);
        QCOMPARE(inC->getTitle(), QStringLiteral("c"));
        QCOMPARE(root->getName(), QStringLiteral("P")); // still readable for who holds it

        QVERIFY(!cache->deleteTodoProject(p));

        // A to-do held outside the cache loses the deleted project at its save.
        KvTodo *saved = new KvTodo;
        saved->setProject(outside.getProject());
        QVERIFY(cache->saveTodo(saved));
        QCOMPARE(saved->getProject(), nullptr);
        QCOMPARE(count(QStringLiteral("SELECT project_id FROM todos WHERE todo_id = %1").arg(saved->getId())), -1);
        cache.reopen();
        QCOMPARE(cache->getTodoItem(50)->getProject(), nullptr);
    }

    void projectsInACycleAreDeletedOnce()
    {
        FreshCache cache;
        QVERIFY(FreshCache::exec(QStringLiteral(
            "INSERT INTO collection_todoproject (coll_id, coll_name, parent_id) VALUES (1, 'A', 2), (2, 'B', 1), "
            "(3, 'C', 0)")));
        QVERIFY(cache->deleteTodoProject(1));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM collection_todoproject")), 1);
        QCOMPARE(cache->getAllTodoProjects().keys(), QList<int>{3});
    }

    void unknownProjectsAreNotDeleted()
    {
        FreshCache cache;
        cache->getAllTodoProjects();
        // A row the cache does not know of is left alone, as is the root 0.
        QVERIFY(FreshCache::exec(QStringLiteral(
            "INSERT INTO collection_todoproject (coll_id, coll_name, parent_id) VALUES (1, 'A', 0)")));
        QVERIFY(!cache->deleteTodoProject(1));
        QVERIFY(!cache->deleteTodoProject(0));
        QVERIFY(!KvDbSql().deleteTodoProject(0));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM collection_todoproject")), 1);
    }

    // ---- Failures leave everything as it was ----

    void failedSaveOfANewTodo()
    {
        FreshCache cache;
        QVERIFY(refuse("INSERT", "todo2tag"));
        KvTag *tag = storedTag(QStringLiteral("t"));
        auto *todo = new KvTodo;
        todo->addTagAssociation(tag->getId());
        QVERIFY(!cache->saveTodo(todo));
        QCOMPARE(todo->getId(), -1);
        QVERIFY(cache->getAllTodos().isEmpty());
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM todos")), 0);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM todo2cat")), 0);
        delete todo;
    }

    void failedSaveOfAStoredTodo()
    {
        FreshCache cache;
        KvTag *tag = storedTag(QStringLiteral("t"));
        KvTodo *todo = cache->createTodo();
        QVERIFY(FreshCache::exec(QStringLiteral("INSERT INTO todo2cat (cat_id, todo_id) VALUES (2, 1)")));
        QVERIFY(refuse("INSERT", "todo2tag"));
        todo->setTitle(QStringLiteral("after"));
        todo->getTags();
        todo->addTagAssociation(tag->getId());
        todo->getCats()->clear();
        QVERIFY(!cache->saveTodo(todo));
        // Row, schedule, schedule link and categories are as they were; the
        // schedule is still to be stored.
        QCOMPARE(text(QStringLiteral("SELECT title FROM todos")), QStringLiteral("New To-Do"));
        QCOMPARE(todo->getScheduleId(), -1);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM schedules")), 0);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM todo2schedule")), 0);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM todo2cat")), 1);
        QCOMPARE(cache->getTodoItem(1), todo);
    }

    void failedCreations()
    {
        FreshCache cache;
        QVERIFY(refuse("INSERT", "todos"));
        QVERIFY(refuse("INSERT", "collection_todoproject"));
        QCOMPARE(cache->createTodo(), nullptr);
        QVERIFY(cache->getAllTodos().isEmpty());
        QCOMPARE(cache->createTodoProject(0, QStringLiteral("P"), {}, {}), -1);
        QVERIFY(cache->getAllTodoProjects().isEmpty());
        QVERIFY(refuse("INSERT", "schedules"));
        KvSchedule s;
        QCOMPARE(cache->saveSchedule(&s), -1);
        QCOMPARE(s.getId(), -1);
    }

    void failedDeletes()
    {
        FreshCache cache;
        KvTodoProject *p = cache->getTodoProject(cache->createTodoProject(0, QStringLiteral("P"), {}, {}));
        const int child = cache->createTodoProject(p->getId(), QStringLiteral("C"), {}, {});
        KvTodo *todo = savedTodo(QStringLiteral("t"), cache->getTodoProject(child));
        QVERIFY(FreshCache::exec(QStringLiteral(
            "CREATE TRIGGER refuse_root BEFORE DELETE ON collection_todoproject WHEN old.coll_id = 1 "
            "BEGIN SELECT RAISE(ABORT, 'refused'); END")));
        QVERIFY(!cache->deleteTodoProject(1));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM collection_todoproject")), 2);
        QCOMPARE(count(QStringLiteral("SELECT project_id FROM todos")), child);
        QCOMPARE(todo->getProject(), cache->getTodoProject(child));
        QCOMPARE(*p->getChildren(), QList<KvTodoProject *>{cache->getTodoProject(child)});

        QVERIFY(refuse("DELETE", "todo2schedule"));
        QVERIFY(!cache->deleteTodo(todo->getId()));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM todos")), 1);
        QCOMPARE(cache->getTodoItem(todo->getId()), todo);
        QCOMPARE(*cache->getTodoProject(child)->getTodoItems(), QList<KvTodo *>{todo});
    }

    void failedRenameKeepsTheCachedName()
    {
        FreshCache cache;
        const int id = cache->createTodoProject(0, QStringLiteral("Old"), QStringLiteral("d"), {});
        QVERIFY(refuse("UPDATE", "collection_todoproject"));
        QVERIFY(!cache->renameTodoProject(id, QStringLiteral("New"), QString()));
        QCOMPARE(cache->getTodoProject(id)->getName(), QStringLiteral("Old"));
        QCOMPARE(cache->getTodoProject(id)->getDescription(), QStringLiteral("d"));
    }

    // ---- Orderings ----

    void orderingExamples()
    {
        KvTodo ten, nine, empty, upper, lower, month, minutes;
        ten.setOrder(QStringLiteral("10"));
        nine.setOrder(QStringLiteral("9"));
        upper.setOrder(QStringLiteral("Z"));
        lower.setOrder(QStringLiteral("a"));
        QVERIFY(compareTodoOrder(&ten, &nine));
        QVERIFY(compareTodoOrder(&empty, &ten));
        QVERIFY(compareTodoOrder(&upper, &lower));
        month.setTimeEstimate(1);
        month.setTimeUnit(TTU_MONTHS);
        minutes.setTimeEstimate(5);
        minutes.setTimeUnit(TTU_MINUTES);
        QVERIFY(compareTodoTimeEstimate(&minutes, &month));
        QVERIFY(!compareTodoTimeEstimate(&month, &minutes));
        KvTodoProject project(1, QStringLiteral("A"), {}, {}, 0, QStringLiteral("Y"));
        upper.setProject(&project);
        QVERIFY(compareTodoProject(&lower, &upper));
        QVERIFY(!compareTodoProject(&upper, &lower));
        QVERIFY(!compareTodoProject(&lower, &ten)); // both without: equal
        QVERIFY(!compareTodoProject(&ten, &lower));
        QVERIFY(compareTodoName(nullptr, &ten));
        QVERIFY(!compareTodoName(&ten, nullptr));
    }

    // Estimates compare as durations: the unit counts (minutes "m" and
    // months "M" apart), and equal durations are equal.
    void estimatesCompareAsDurations()
    {
        const struct
        {
            double estimate;
            int unit;
        } ascending[] = {{5, TTU_MINUTES}, {6, TTU_MINUTES}, {3, TTU_HOURS},
                         {2, TTU_DAYS},    {4, TTU_WEEKS},   {1, TTU_MONTHS}};
        std::vector<std::unique_ptr<KvTodo>> todos;
        for (const auto &e : ascending) {
            todos.push_back(std::make_unique<KvTodo>());
            todos.back()->setTimeEstimate(e.estimate);
            todos.back()->setTimeUnit(e.unit);
        }
        for (size_t i = 0; i < todos.size(); ++i) {
            for (size_t k = 0; k < todos.size(); ++k)
                QCOMPARE(compareTodoTimeEstimate(todos[i].get(), todos[k].get()), i < k);
        }
        KvTodo hours, minutes, week, days;
        hours.setTimeEstimate(2);
        hours.setTimeUnit(TTU_HOURS);
        minutes.setTimeEstimate(120);
        minutes.setTimeUnit(TTU_MINUTES);
        week.setTimeEstimate(1);
        week.setTimeUnit(TTU_WEEKS);
        days.setTimeEstimate(7);
        days.setTimeUnit(TTU_DAYS);
        for (const auto &[a, b] : {std::pair{&hours, &minutes}, std::pair{&week, &days}}) {
            QVERIFY(!compareTodoTimeEstimate(a, b));
            QVERIFY(!compareTodoTimeEstimate(b, a));
        }
    }

    void orderingsSortShuffledData_data()
    {
        QTest::addColumn<int>("which");
        QTest::newRow("estimate") << 0;
        QTest::newRow("done") << 1;
        QTest::newRow("order") << 2;
        QTest::newRow("title") << 3;
        QTest::newRow("project") << 4;
    }

    void orderingsSortShuffledData()
    {
        using Compare = bool (*)(const KvTodo *, const KvTodo *);
        const Compare compares[] = {compareTodoTimeEstimate, compareTodoPctDone, compareTodoOrder, compareTodoName,
                                    compareTodoProject};
        QFETCH(int, which);
        const Compare less = compares[which];
        const QStringList texts{QString(), QStringLiteral("10"), QStringLiteral("9"), QStringLiteral("a"),
                                QStringLiteral("Z"), QStringLiteral("é")};
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const QList<double> numbers{0.0, -0.0, 2.5, 100.0, nan, 1e6};
        std::vector<std::unique_ptr<KvTodoProject>> projects;
        for (const QString &name : {QStringLiteral("Home"), QStringLiteral("Work"), QStringLiteral("Home")})
            projects.push_back(std::make_unique<KvTodoProject>(1, name, QString(), QString(), 0, QStringLiteral("Y")));

        // Many equal keys: every key several times over.
        std::vector<std::unique_ptr<KvTodo>> owned;
        std::vector<KvTodo *> todos;
        for (int i = 0; i < 120; ++i) {
            auto todo = std::make_unique<KvTodo>();
            todo->setTimeEstimate(numbers.at(i % numbers.size()));
            todo->setTimeUnit((i / 6) % 6); // the five units and one of none
            todo->setPctComplete(numbers.at((i / 2) % numbers.size()));
            todo->setOrder(texts.at(i % texts.size()));
            todo->setTitle(texts.at((i / 3) % texts.size()));
            todo->setProject(i % 4 == 0 ? nullptr : projects.at(i % 3).get());
            todos.push_back(todo.get());
            owned.push_back(std::move(todo));
        }
        todos.push_back(nullptr);
        std::mt19937 random(7);
        std::shuffle(todos.begin(), todos.end(), random);

        // A strict weak ordering: irreflexive, asymmetric, transitive, and
        // "neither before the other" is transitive too.
        for (const KvTodo *x : todos) {
            QVERIFY(!less(x, x));
            for (const KvTodo *y : todos) {
                QVERIFY(!(less(x, y) && less(y, x)));
                for (int k = 0; k < 12; ++k) {
                    const KvTodo *z = todos.at((k * 11) % todos.size());
                    if (less(x, y) && less(y, z))
                        QVERIFY(less(x, z));
                    const bool xy = !less(x, y) && !less(y, x);
                    const bool yz = !less(y, z) && !less(z, y);
                    if (xy && yz)
                        QVERIFY(!less(x, z) && !less(z, x));
                }
            }
        }
        std::sort(todos.begin(), todos.end(), less);
        QVERIFY(std::is_sorted(todos.begin(), todos.end(), less));
        QCOMPARE(todos.front(), nullptr);
        if (which == 4) // to-dos without a project first
            QCOMPARE(todos.at(1)->getProject(), nullptr);
    }

    // ---- Tag clean-up ----

    void cleanupCountsTodoTags()
    {
        FreshCache cache;
        KvTag *shared = storedTag(QStringLiteral("shared"));
        KvTag *dropped = storedTag(QStringLiteral("dropped"));
        KvTag *unused = storedTag(QStringLiteral("unused"));
        QVERIFY(savedTodo(QStringLiteral("1"), nullptr, {shared->getId(), dropped->getId()}));
        QVERIFY(savedTodo(QStringLiteral("2"), nullptr, {shared->getId()}));
        QVERIFY(savedTodo(QStringLiteral("3"), nullptr, {shared->getId()}));
        QVERIFY(FreshCache::exec(QStringLiteral("INSERT INTO todo2tag (tag_id, todo_id) VALUES (%1, 99)")
                                     .arg(unused->getId()))); // a to-do that is gone
        cache.reopen();
        // The to-do whose list is in memory counts as it is there, saved or not.
        KvTodo *edited = cache->getTodoItem(1);
        edited->getTags()->removeLast();
        cache->getTodoItem(2); // loaded, list not read: counted from the database
        QVERIFY(cache->utilCleanupTags());
        QCOMPARE(cache->getTag(QStringLiteral("shared"))->getTodoCount(), 3);
        QCOMPARE(cache->getTag(QStringLiteral("dropped")), nullptr);
        QCOMPARE(cache->getTag(QStringLiteral("unused")), nullptr);
        QCOMPARE(text(QStringLiteral("SELECT tag_jnl_count || '/' || tag_todo_count FROM tag "
                                     "WHERE tag_content = 'shared'")),
                 QStringLiteral("0/3"));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tag")), 1);
        QCOMPARE(edited->getTagString(), QStringLiteral("shared"));
    }

    // ---- Round trip ----

    void roundTripThroughAFreshCache()
    {
        FreshCache cache;
        KvTag *tag = storedTag(QStringLiteral("call"));
        const int home = cache->createTodoProject(0, QStringLiteral("Home"), QStringLiteral("house"), {});
        const int garden = cache->createTodoProject(home, QStringLiteral("Garden"), {}, {});
        KvTodo *todo = savedTodo(QStringLiteral("Mow"), cache->getTodoProject(garden), {tag->getId()}, {4, 5});
        KvSchedule *schedule = todo->getSchedule();
        schedule->setIntervalType(SCD_DAILY);
        schedule->setStatus(SCDSTAT_OK);
        schedule->setRepeatEvery(3);
        schedule->setDueDate(QDate(2013, 5, 6));
        schedule->setNotifyDate(QDate(2013, 5, 5));
        QCOMPARE(cache->saveSchedule(schedule), 1); // as the schedule dialog does
        todo->putInNextbox(true);
        todo->setPctComplete(12.5);
        QVERIFY(cache->saveTodo(todo));
        const QString summary = schedule->createSummary();
        const int id = todo->getId();

        cache.reopen();
        KvTodo *read = cache->getTodoItem(id);
        QCOMPARE(read->getTitle(), QStringLiteral("Mow"));
        QCOMPARE(read->getProject()->getFullName(), QStringLiteral("Home::Garden"));
        QVERIFY(read->containsProjectId(home));
        QCOMPARE(read->getTagString(), QStringLiteral("call"));
        QCOMPARE(read->getCatString(), QStringLiteral("Health,Hobbies"));
        QVERIFY(read->containsCategoryId(4));
        QCOMPARE(read->getSchedule()->createSummary(), summary);
        QVERIFY(!read->getNoSchedule());
        QCOMPARE(read->getBoxesString(), QStringLiteral("Next"));
        QCOMPARE(read->getPctComplete(), 12.5);
        QCOMPARE(*cache->getTodoProject(home)->getChildren(), QList<KvTodoProject *>{read->getProject()});
    }
};

MERIDANE_TEST_MAIN(TestTodos)
#include "tst_todos.moc"
