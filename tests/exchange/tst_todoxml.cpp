// To-dos through the to-do XML file, which the program writes only.
#include "exchangefixture.h"
#include "fixedclock.h"
#include "freshcache.h"
#include "testmain.h"

#include "exchange/todoxmlwriter.h"
#include "storage/kvdbbuffer.h"

namespace {
// Projects "Home & <garden>" (described) > "Shed", and "Empty"; to-dos
// "Paint" in Home (every field, a yearly schedule, a category and a tag),
// "Nails" in Shed (in the Trash, no unit of the five) and "Loose" in none.
void fillTodos()
{
    // The null pointer at the end marks where the loop below stops, so a new statement goes in
    // before it. The rows refer to one another by fixed ids, for example "Paint" to project 1 and
    // schedule 1, and the tests use the same ids, so none can change alone.
    const char *const statements[] = {
        "INSERT INTO collection_todoproject (coll_id, coll_name, coll_description, coll_image, parent_id) VALUES "
        "(1, 'Home & <garden>', 'The \"house\"', '', 0), (2, 'Shed', '', '', 1), (3, 'Empty', '', '', 0)",
        "INSERT INTO schedules (schd_id, interval_type, due_date, due_date_status, end_type) VALUES "
        "(1, 'SCD_YEARLY', '2012-03-04', 'SCDSTAT_OK', 'SCE_NEVER')",
        "INSERT INTO todos (todo_id, title, notes, project_id, schd_id, pct_complete, est_time_completion, "
        "est_time_units, in_inbox, in_todaybox, in_somedaybox, in_nextbox, in_trashbox, rel_order, completion_date) "
        "VALUES (1, 'Paint', 'Two \"coats\" & dry', 1, 1, 50, 1.5, 'TTU_HOURS', 'Y', 'Y', 'N', 'Y', 'N', '7', ''), "
        "(2, 'Nails', '', 2, -1, 33.3333333, 1000000, 'TTU_CENTURIES', 'N', 'N', 'Y', 'N', 'Y', '', "
        "'2011-05-06 07:08:09'), "
        "(3, 'Loose', '', -1, -1, 0, 0, 'TTU_MINUTES', 'N', 'N', 'N', 'N', 'N', '', '')",
        "INSERT INTO tag (tag_id, tag_content) VALUES (50, 'outdoor')",
        "INSERT INTO todo2cat (cat_id, todo_id) VALUES (4, 1)",
        "INSERT INTO todo2tag (tag_id, todo_id) VALUES (50, 1)",
        nullptr};
    // QVERIFY returns from fillTodos() alone: after a failed statement the rest are skipped and
    // the calling test goes on, its failure already recorded.
    for (const char *const *sql = statements; *sql; ++sql)
        QVERIFY(FreshCache::exec(QLatin1String(*sql)));
}
}

// The tests put rows into the database with plain SQL, reopen the cache so that its buffer reads
// them, and only then let the writer make a file in a fresh folder. They check both the returned
// count and the bytes of the file.
class TestTodoXml : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The whole list: every project at the top and again inside its parent,
    // then every to-do under "noproject". The count is of to-dos: "Nails"
    // is written three times and "Paint" twice, each counted once.
    void theWholeListIsAsWritten()
    {
        // With the time held still, nothing taken from the clock can make the file differ from the
        // stored golden one between runs.
        FixedClock clock(QDateTime(QDate(2012, 6, 7), QTime(8, 9, 10)));
        FreshCache cache;
        fillTodos();
        // The SQL went past the cache's objects, so reopen() has to come after the last statement
        // and before the writer gets the buffer.
        cache.reopen();
        const QString path = ExchangeFixture::freshFolder() + QStringLiteral("/todos.xml");
        TodoXmlWriter writer(*cache.buffer());
        QCOMPARE(writer.write(path, -1, QStringLiteral("All & sundry")), 3);
        QVERIFY(ExchangeFixture::matchesGolden(path, QStringLiteral("todos.xml")));
    }

    void oneProject_data()
    {
        QTest::addColumn<int>("project");
        QTest::addColumn<int>("written");
        QTest::addColumn<QByteArray>("shape");
        // "Shed" has an empty description, and the to-do follows the title directly: an empty
        // description leaves no element between them.
        QTest::newRow("a child") << 2 << 1 << QByteArray("<project>\n        <title>Shed</title>\n        <todo>");
        // The count 2 is "Paint" and, through "Shed", "Nails". The shape fixes the order too: a
        // project's own to-dos come before its child projects, which are indented four spaces
        // deeper.
        QTest::newRow("with its child") << 1 << 2 << QByteArray("</todo>\n        <project>\n            <title>Shed");
        // A project without to-dos is a success with count 0, not the -1 of a missing one. The
        // shape runs to the closing tag of the root, so nothing may follow the project.
        QTest::newRow("empty") << 3 << 0 << QByteArray("<project>\n        <title>Empty</title>\n    </project>\n"
                                                      "</todos>\n");
    }
    void oneProject()
    {
        QFETCH(int, project);
        QFETCH(int, written);
        QFETCH(QByteArray, shape);
        FreshCache cache;
        fillTodos();
        cache.reopen();
        const QString path = ExchangeFixture::freshFolder() + QStringLiteral("/todos.xml");
        TodoXmlWriter writer(*cache.buffer());
        QCOMPARE(writer.write(path, project, QStringLiteral("not written")), written);
        const QByteArray bytes = ExchangeFixture::readAll(path);
        QVERIFY(bytes.contains(shape));
        // The description passed in belongs to the whole list and must not turn up when one
        // project is written.
        QVERIFY(!bytes.contains("<desc>not written"));
        QVERIFY(!bytes.contains("noproject"));
    }

    // The to-dos outside every project alone, without the projects.
    void theToDosOfNoProject()
    {
        FreshCache cache;
        fillTodos();
        cache.reopen();
        const QString path = ExchangeFixture::freshFolder() + QStringLiteral("/todos.xml");
        TodoXmlWriter writer(*cache.buffer());
        QCOMPARE(writer.write(path, TodoXmlWriter::WithoutProject, QString()), 1);
        const QByteArray bytes = ExchangeFixture::readAll(path);
        QVERIFY(bytes.contains("<noproject>\n        <todo>\n            <title>Loose</title>"));
        // The search text starts with the angle bracket, so the "noproject" element expected above
        // does not match it.
        QVERIFY(!bytes.contains("<project>"));
        QVERIFY(!bytes.contains("Paint"));
    }

    void aMissingProjectWritesNothing()
    {
        FreshCache cache;
        const QString path = ExchangeFixture::freshFolder() + QStringLiteral("/todos.xml");
        // The old content shows whether a refused export touches its target: it must still be
        // there after write() has returned -1.
        QVERIFY(ExchangeFixture::writeAll(path, "old"));
        TodoXmlWriter writer(*cache.buffer());
        QCOMPARE(writer.write(path, 99, QString()), -1);
        QCOMPARE(writer.status().code(), ExchangeStatus::NotFound);
        QCOMPARE(ExchangeFixture::readAll(path), QByteArray("old"));
        // An empty list: the frame alone.
        QCOMPARE(writer.write(path, -1, QString()), 0);
        // The same writer works again after its failure and now replaces "old". Without any rows,
        // the description and "noproject" elements are still written, both empty.
        QVERIFY(ExchangeFixture::readAll(path).endsWith("<desc></desc>\n    <noproject></noproject>\n</todos>\n"));
    }

    // Dates go out as stored: no completion time stays none (not the time
    // of the export), and a text the program cannot read is written as it is.
    void datesGoOutAsStored_data()
    {
        // The first two columns are what is stored, the last two what the file must hold. The
        // completion time belongs to "Nails" and the due date to the schedule of "Paint".
        QTest::addColumn<QString>("completion");
        QTest::addColumn<QString>("due");
        QTest::addColumn<QString>("completionWritten");
        QTest::addColumn<QString>("dueWritten");
        // A due date alone gains midnight, so 2012-03-04 becomes 2012-03-04 00:00:00. A completion
        // date alone, as in the third row, gains nothing.
        QTest::newRow("as the program writes them")
            << "2011-05-06 07:08:09" << "2012-03-04" << "2011-05-06 07:08:09" << "2012-03-04 00:00:00";
        QTest::newRow("no completion time") << "" << "2012-03-04" << "" << "2012-03-04 00:00:00";
        QTest::newRow("a date alone, a date and time")
            << "2011-05-06" << "2012-03-04 10:00:00" << "2011-05-06" << "2012-03-04 10:00:00";
        QTest::newRow("another program's shapes")
            << "2011-05-06T07:08:09" << "03/04/2012" << "2011-05-06T07:08:09" << "03/04/2012";
    }
    void datesGoOutAsStored()
    {
        QFETCH(QString, completion);
        QFETCH(QString, due);
        QFETCH(QString, completionWritten);
        QFETCH(QString, dueWritten);
        // An export time that slipped into the file would read 2012-06-07 08:09:10, which is none
        // of the expected texts.
        FixedClock clock(QDateTime(QDate(2012, 6, 7), QTime(8, 9, 10)));
        FreshCache cache;
        fillTodos();
        // The value is set between plain quotes in the SQL, so a data row must not contain a quote
        // itself.
        QVERIFY(FreshCache::exec(QStringLiteral("UPDATE todos SET completion_date = '%1' WHERE todo_id = 2")
                                     .arg(completion)));
        QVERIFY(FreshCache::exec(QStringLiteral("UPDATE schedules SET due_date = '%1' WHERE schd_id = 1").arg(due)));
        cache.reopen();
        const QString path = ExchangeFixture::freshFolder() + QStringLiteral("/todos.xml");
        TodoXmlWriter writer(*cache.buffer());
        // Project 1 brings both changed rows into one file: "Paint" with its schedule directly,
        // and "Nails" through the child "Shed".
        QCOMPARE(writer.write(path, 1, QString()), 2);
        const QString text = QString::fromUtf8(ExchangeFixture::readAll(path));
        QVERIFY2(text.contains(QStringLiteral("<due_datetime>%1</due_datetime>").arg(dueWritten)), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("<completion_datetime>%1</completion_datetime>").arg(completionWritten)),
                 qPrintable(text));
    }

    // Parent ids that form a cycle end the nesting instead of the program.
    void aProjectCycleEnds()
    {
        FreshCache cache;
        fillTodos();
        // "Home" now lies in "Shed" and "Shed" in "Home", so following the children from either
        // would never reach an end.
        QVERIFY(FreshCache::exec(QStringLiteral("UPDATE collection_todoproject SET parent_id = 2 WHERE coll_id = 1")));
        cache.reopen();
        const QString path = ExchangeFixture::freshFolder() + QStringLiteral("/todos.xml");
        TodoXmlWriter writer(*cache.buffer());
        // Both to-dos are reached, "Paint" in project 1 and "Nails" in project 2, before the way
        // back to project 1 is cut.
        QCOMPARE(writer.write(path, 1, QString()), 2);
    }
};

// The moc file is included below because the Q_OBJECT class is declared in this source file and
// not in a header.
MERIDANE_TEST_MAIN(TestTodoXml)
#include "tst_todoxml.moc"
