// The entity records of to-dos, projects and schedules: stored codes, the
// schedule summary, boxes, project and category tests, lazily loaded lists.
#include "freshcache.h"
#include "fixedclock.h"
#include "testmain.h"

#include "model/kvcategory.h"
#include "model/kvschedule.h"
#include "model/kvtag.h"
#include "model/kvtodo.h"
#include "model/kvtodoproject.h"
#include "storage/kvdbbuffer.h"

namespace {
// The time is not midnight, so a test can tell a value that takes the whole moment (completion
// date, 09:30) from one that takes only the day (due date-time, 00:00).
const QDateTime kNow(QDate(2010, 3, 8), QTime(9, 30, 0));

// A stored to-do row as the readers pass it: no schedule, no project.
KvTodo *rowTodo(const QString &completion = QString(), const QString &unit = QStringLiteral("TTU_HOURS"),
                int scheduleId = -1, int projectId = -1)
{
    // The caller owns the result and the tests hold it in a unique_ptr. Of the fixed values, 2
    // comes back as the notify days, "3" as the order, 25.0 as the percentage and 1.5 as the
    // estimate.
    return new KvTodo(7, QStringLiteral("t"), QStringLiteral("n"), QStringLiteral("i"), -1, projectId, scheduleId, 2,
                      false, false, false, false, false, QStringLiteral("3"), 25.0, 1.5, unit, completion);
}

// A snapshot of the five box flags, filled by position in flagsOf.
struct Flags
{
    bool inbox, next, someday, today, trash;
};

Flags flagsOf(const KvTodo &todo)
{
    // The order must match the members of Flags: all five are bool, so two swapped calls would
    // still compile and give wrong letters.
    return {todo.isInInbox(), todo.isInNext(), todo.isInSomeday(), todo.isInToday(), todo.isInTrash()};
}

// Sets each flag to whether its letter occurs, so a missing letter clears the flag. This matters
// because a new to-do starts in the inbox: "S" must end as someday alone, and an empty string as
// no box. The plain setters are used here, since the putIn operations also change other boxes.
void setFlags(KvTodo &todo, const QString &flags)
{
    todo.setInInbox(flags.contains(QLatin1Char('I')));
    todo.setInNext(flags.contains(QLatin1Char('N')));
    todo.setInSomeday(flags.contains(QLatin1Char('S')));
    todo.setInToday(flags.contains(QLatin1Char('T')));
    todo.setInTrash(flags.contains(QLatin1Char('X')));
}

// The letters come out in the fixed order I, N, S, T, X, whatever order they were set in. Expected
// texts in the tables must keep to it: "ST", never "TS".
QString flagString(const KvTodo &todo)
{
    const Flags f = flagsOf(todo);
    QString s;
    if (f.inbox)
        s += QLatin1Char('I');
    if (f.next)
        s += QLatin1Char('N');
    if (f.someday)
        s += QLatin1Char('S');
    if (f.today)
        s += QLatin1Char('T');
    if (f.trash)
        s += QLatin1Char('X');
    return s;
}
} // namespace

// Most slots come in pairs, a _data slot with the rows and a slot that checks one row. The class
// has no fields; a test that needs a database or a fixed time makes its own FreshCache or
// FixedClock as a local.
class TestTodoModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // ---- Stored codes ----

    void storedCodes_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value");
        // A text's position in its list is the number expected for it, so the order matters:
        // SCD_WEEKLY stands at index 3 and must convert to 3 and back.
        const QStringList intervals{QStringLiteral("SCD_NONE"),   QStringLiteral("SCD_DATE"),
                                    QStringLiteral("SCD_DAILY"),  QStringLiteral("SCD_WEEKLY"),
                                    QStringLiteral("SCD_MONTHLY"), QStringLiteral("SCD_YEARLY")};
        const QStringList ends{QStringLiteral("SCE_NEVER"), QStringLiteral("SCE_DATE"), QStringLiteral("SCE_AFTER")};
        const QStringList statuses{QStringLiteral("SCDSTAT_OK"), QStringLiteral("SCDSTAT_UNASSIGNED"),
                                   QStringLiteral("SCDSTAT_BEYOND_ENDDATE")};
        const QStringList units{QStringLiteral("TTU_MINUTES"), QStringLiteral("TTU_HOURS"), QStringLiteral("TTU_DAYS"),
                                QStringLiteral("TTU_WEEKS"), QStringLiteral("TTU_MONTHS")};
        const QList<QPair<QString, QStringList>> tables{{QStringLiteral("interval"), intervals},
                                                        {QStringLiteral("end"), ends},
                                                        {QStringLiteral("status"), statuses},
                                                        {QStringLiteral("unit"), units}};
        for (const auto &table : tables) {
            // The row name joins table and index, because the numbers start again at 0 in each
            // table: "interval 0", "end 0" and so on.
            for (int i = 0; i < table.second.size(); ++i)
                QTest::addRow("%s %d", qPrintable(table.first), i) << table.first << table.second.at(i) << i;
        }
    }

    void storedCodes()
    {
        QFETCH(QString, kind);
        QFETCH(QString, text);
        QFETCH(int, value);
        using Pair = QPair<QString (*)(int), int (*)(const QString &)>;
        // Each pair holds number to text first and text to number second. The keys must match the
        // table names in storedCodes_data: value() returns a pair of null pointers for an unknown
        // key, and the test would call through them.
        const QHash<QString, Pair> codecs{
            {QStringLiteral("interval"), {&KvSchedule::intervalText, &KvSchedule::intervalFromText}},
            {QStringLiteral("end"), {&KvSchedule::endTypeText, &KvSchedule::endTypeFromText}},
            {QStringLiteral("status"), {&KvSchedule::statusText, &KvSchedule::statusFromText}},
            {QStringLiteral("unit"), {&KvTodo::timeUnitText, &KvTodo::timeUnitFromText}}};
        const Pair codec = codecs.value(kind);
        QCOMPARE(codec.first(value), text);
        QCOMPARE(codec.second(text), value);
    }

    void unknownCodes()
    {
        // Outside a table: an empty name, and back the natural default.
        QCOMPARE(KvSchedule::intervalText(6), QString());
        // Both sides of the table are tried: 6 is one past the last interval (5), and -1 would
        // index before the first.
        QCOMPARE(KvSchedule::intervalText(-1), QString());
        QCOMPARE(KvSchedule::endTypeText(3), QString());
        QCOMPARE(KvSchedule::statusText(3), QString());
        QCOMPARE(KvTodo::timeUnitText(5), QString());
        // Matching is case-sensitive, so the lower-case form of a known code counts as unknown.
        QCOMPARE(KvSchedule::intervalFromText(QStringLiteral("scd_daily")), int(SCD_NONE));
        QCOMPARE(KvSchedule::intervalFromText(QString()), int(SCD_NONE));
        QCOMPARE(KvSchedule::endTypeFromText(QStringLiteral("SCE_SOMETIME")), int(SCE_NEVER));
        // The default is not always the first entry: an unknown status becomes unassigned (1) and
        // an unknown unit becomes hours (1), while interval and end type fall back to 0.
        QCOMPARE(KvSchedule::statusFromText(QStringLiteral("OK")), int(SCDSTAT_UNASSIGNED));
        QCOMPARE(KvTodo::timeUnitFromText(QStringLiteral("TTU_YEARS")), int(TTU_HOURS));
    }

    void scheduleWords_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("word");
        // Day 0 is a value in its own right, the last day of the month, so only numbers below 0 or
        // above 31 give an empty word.
        QTest::newRow("day 0") << "day" << 0 << "last";
        QTest::newRow("day 1") << "day" << 1 << "1st";
        QTest::newRow("day 2") << "day" << 2 << "2nd";
        QTest::newRow("day 3") << "day" << 3 << "3rd";
        // 11, 12 and 13 take "th" although they end in 1, 2 and 3; 21, 22 and 23 below go back to
        // the usual endings.
        QTest::newRow("day 11") << "day" << 11 << "11th";
        QTest::newRow("day 12") << "day" << 12 << "12th";
        QTest::newRow("day 13") << "day" << 13 << "13th";
        QTest::newRow("day 21") << "day" << 21 << "21st";
        QTest::newRow("day 22") << "day" << 22 << "22nd";
        QTest::newRow("day 23") << "day" << 23 << "23rd";
        QTest::newRow("day 31") << "day" << 31 << "31st";
        QTest::newRow("day 32") << "day" << 32 << "";
        QTest::newRow("day -1") << "day" << -1 << "";
        // Weekday 0 gives the plain word "day", so one sentence pattern serves both "the 1st day"
        // and "the 2nd Monday".
        QTest::newRow("weekday 0") << "weekday" << 0 << "day";
        QTest::newRow("weekday 1") << "weekday" << 1 << "Monday";
        QTest::newRow("weekday 7") << "weekday" << 7 << "Sunday";
        QTest::newRow("weekday 8") << "weekday" << 8 << "";
        QTest::newRow("weekday -1") << "weekday" << -1 << "";
        QTest::newRow("month 1") << "month" << 1 << "January";
        QTest::newRow("month 12") << "month" << 12 << "December";
        // Unlike day and weekday, month has no word for 0.
        QTest::newRow("month 0") << "month" << 0 << "";
        QTest::newRow("month 13") << "month" << 13 << "";
        QTest::newRow("month -1") << "month" << -1 << "";
    }

    void scheduleWords()
    {
        QFETCH(QString, kind);
        QFETCH(int, number);
        QFETCH(QString, word);
        // Whatever is neither "day" nor "weekday" is looked up as a month, so a new kind of row
        // needs its own branch here.
        const QString got = kind == QLatin1String("day")       ? KvDbBuffer::getScheduleDay(number)
                            : kind == QLatin1String("weekday") ? KvDbBuffer::getScheduleWeekday(number)
                                                               : KvDbBuffer::getScheduleMonth(number);
        QCOMPARE(got, word);
    }

    // ---- Schedules ----

    void defaultSchedule()
    {
        // The clock must be in place before the schedule is made, as the schedule's four dates are
        // expected to be the clock's day.
        FixedClock clock(kNow);
        const KvSchedule s;
        QCOMPARE(s.getId(), -1);
        QCOMPARE(s.getIntervalType(), int(SCD_NONE));
        QCOMPARE(s.getEndType(), int(SCE_NEVER));
        QCOMPARE(s.getStatus(), int(SCDSTAT_UNASSIGNED));
        for (const QDate &d : {s.getDueDate(), s.getEndDate(), s.getNotifyDate(), s.getStartDate()})
            QCOMPARE(d, kNow.date());
        QCOMPARE(s.getRepeatEvery() + s.getDay() + s.getMonth() + s.getWeekday() + s.getNotifyDays()
                     + s.getTimesLeft() + s.getTimesTotal(),
                 0);
        QCOMPARE(s.createSummary(), QStringLiteral("<font color='grey'>None </font>"));
    }

    void scheduleFromRow()
    {
        // The seven numbers all differ, so two swapped arguments show up. In order they are times
        // total 10, times left 3, repeat every 2, notify days 1, day 5, month 6 and weekday 7.
        const KvSchedule weekly(4, QStringLiteral("2010-03-01"), QString(), QStringLiteral("SCD_WEEKLY"),
                                QStringLiteral("SCE_AFTER"), 10, 3, 2, 1, 5, 6, 7, QStringLiteral("2010-03-08"),
                                QStringLiteral("2010-3-7"), QStringLiteral("SCDSTAT_BEYOND_ENDDATE"));
        QCOMPARE(weekly.getId(), 4);
        QCOMPARE(weekly.getStartDate(), QDate(2010, 3, 1));
        // An empty date text gives a null date, not today as in a schedule made without a row.
        QVERIFY(weekly.getEndDate().isNull());
        QVERIFY(weekly.getNotifyDate().isNull()); // malformed
        QCOMPARE(weekly.getDueDate(), QDate(2010, 3, 8));
        QCOMPARE(weekly.getIntervalType(), int(SCD_WEEKLY));
        QCOMPARE(weekly.getEndType(), int(SCE_AFTER));
        QCOMPARE(weekly.getStatus(), int(SCDSTAT_BEYOND_ENDDATE));
        QCOMPARE(weekly.getTimesTotal(), 10);
        QCOMPARE(weekly.getTimesLeft(), 3);
        QCOMPARE(weekly.getRepeatEvery(), 2);
        QCOMPARE(weekly.getNotifyDays(), 1);
        QCOMPARE(weekly.getDay(), 5);
        QCOMPARE(weekly.getMonth(), 6);
        QCOMPARE(weekly.getWeekday(), 7);
        QVERIFY(weekly.getName().isEmpty());

        // "weekly" is an English word and not the stored code SCD_WEEKLY, so it falls back to no
        // interval; the empty end type and "?" take their defaults in the same way.
        const KvSchedule odd(1, QString(), QString(), QStringLiteral("weekly"), QString(), 0, 0, 0, 0, 0, 0, 0,
                             QString(), QString(), QStringLiteral("?"));
        QCOMPARE(odd.getIntervalType(), int(SCD_NONE));
        QCOMPARE(odd.getEndType(), int(SCE_NEVER));
        QCOMPARE(odd.getStatus(), int(SCDSTAT_UNASSIGNED));
        QVERIFY(odd.getDueDate().isNull());
    }

    void summary_data()
    {
        QTest::addColumn<int>("interval");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("endType");
        QTest::addColumn<int>("every");
        QTest::addColumn<int>("day");
        QTest::addColumn<int>("weekday");
        QTest::addColumn<int>("month");
        QTest::addColumn<QString>("html");
        // The ending shared by the repeating rows with status 0. Its dates are the due and notify
        // dates that summary() sets, so they must be changed together.
        const QString next = QStringLiteral("<br />Next Due Date: Mar 08, 2010<br />Date in Today Box: Mar 06, 2010");
        auto grey = [](const QString &inner) { return QStringLiteral("<font color='grey'>") + inner + "</font>"; };
        // The numbers follow the columns: interval, status, end type, every, day, weekday, month.
        QTest::newRow("none") << 0 << 1 << 0 << 1 << 0 << 0 << 0 << grey("None ");
        // A single date that is still unassigned has nothing to tell, so only the empty font
        // element is left.
        QTest::newRow("once, unassigned") << 1 << 1 << 0 << 1 << 0 << 0 << 0 << grey("");
        QTest::newRow("once, due") << 1 << 0 << 0 << 1 << 0 << 0 << 0
                                   << grey("Due Date: Mar 08, 2010<br />Date in Today Box: Mar 06, 2010");
        // The line break comes first even though no text stands before it, and the due date is
        // given in brackets, which the repeating rows do not do.
        QTest::newRow("once, past end") << 1 << 2 << 0 << 1 << 0 << 0 << 0
                                        << grey("<br />Next due date is past end date(Mar 08, 2010) ");
        // For a step of 1 the number is left out but the blanks around it stay, hence the two
        // blanks in "every  day". A step of 3 gives "every 3 days", with the plural.
        QTest::newRow("every day, indefinitely")
            << 2 << 0 << 0 << 1 << 0 << 0 << 0 << grey("Repeat every  day  indefinitely" + next);
        QTest::newRow("every 3 days, until") << 2 << 0 << 1 << 3 << 0 << 0 << 0
                                             << grey("Repeat every 3 days  until Dec 31, 2010" + next);
        QTest::newRow("weekly, 3 more times") << 3 << 0 << 2 << 1 << 0 << 5 << 0
                                              << grey("Repeat every  week on Friday for 3 more times " + next);
        // The phrase for the end appears only with status 0. Here the end type is 0, yet
        // "indefinitely" is missing and the unassigned notice follows at once.
        QTest::newRow("every 2 weeks, unassigned")
            << 3 << 1 << 0 << 2 << 0 << 1 << 0
            << grey("Repeat every 2 weeks on Monday<br />Next due date is unassigned");
        // Day 0 and weekday 0 join to "last day". The monthly phrase ends in a blank and the end
        // phrase begins with one, which makes two before "indefinitely".
        QTest::newRow("monthly, last day") << 4 << 0 << 0 << 1 << 0 << 0 << 0
                                           << grey("Repeat every  month on the last day of the month  indefinitely"
                                                   + next);
        // Day 2 with weekday 1 means the second Monday, not the 2nd of the month. The blank before
        // the line break is the one that ends the monthly phrase; the weekly phrase has none.
        QTest::newRow("every 2 months, 2nd Monday, past end")
            << 4 << 2 << 0 << 2 << 2 << 1 << 0
            << grey("Repeat every 2 months on the 2nd Monday of the month <br />Next due date is past end date");
        // End type 7 is unknown and adds no words, but the next dates still follow because the
        // status is 0.
        QTest::newRow("yearly, 1st day in March, odd end")
            << 5 << 0 << 7 << 1 << 1 << 0 << 3 << grey("Repeat every  year on the 1st day in March" + next);
        // Status 9 is unknown, so neither an end phrase, nor dates, nor a notice follows the
        // repeat phrase.
        QTest::newRow("every 4 years, odd status") << 5 << 9 << 0 << 4 << 29 << 0 << 2
                                                   << grey("Repeat every 4 years on the 29th day in February");
        QTest::newRow("unknown interval") << 9 << 0 << 0 << 1 << 0 << 0 << 0 << grey("");
    }

    void summary()
    {
        QFETCH(int, interval);
        QFETCH(int, status);
        QFETCH(int, endType);
        QFETCH(int, every);
        QFETCH(int, day);
        QFETCH(int, weekday);
        QFETCH(int, month);
        QFETCH(QString, html);
        // Set before the summary is made: with German as the default locale, a summary that
        // formatted dates by that locale would not match "Mar 08, 2010".
        QLocale::setDefault(QLocale(QLocale::German)); // month names stay English
        KvSchedule s;
        s.setIntervalType(interval);
        s.setStatus(status);
        s.setEndType(endType);
        s.setRepeatEvery(every);
        s.setDay(day);
        s.setWeekday(weekday);
        s.setMonth(month);
        // The times left, the three dates and their order are the same for each row; the status
        // and end type decide which of them reach the text. The 3 here is the one in "for 3 more
        // times", and the end date is the one after "until".
        s.setTimesLeft(3);
        s.setDueDate(QDate(2010, 3, 8));
        s.setNotifyDate(QDate(2010, 3, 6));
        s.setEndDate(QDate(2010, 12, 31));
        QCOMPARE(s.createSummary(), html);
        // The default locale belongs to the whole process, so German must not stay set for the
        // tests that follow.
        QLocale::setDefault(QLocale::c());
    }

    // The times left agree with their count: "1 more time", "2 more times".
    void summaryCountsTheTimesLeft_data()
    {
        QTest::addColumn<int>("timesLeft");
        QTest::addColumn<QString>("said");
        // The text runs on to the line break, so "1 more time" cannot be found inside a wrong "1
        // more times".
        QTest::newRow("one") << 1 << " for 1 more time <br />";
        QTest::newRow("two") << 2 << " for 2 more times <br />";
        // Zero takes the plural; only exactly 1 takes the singular.
        QTest::newRow("none") << 0 << " for 0 more times <br />";
    }
    void summaryCountsTheTimesLeft()
    {
        QFETCH(int, timesLeft);
        QFETCH(QString, said);
        KvSchedule s;
        s.setIntervalType(SCD_DAILY);
        s.setStatus(SCDSTAT_OK);
        s.setEndType(SCE_AFTER);
        s.setRepeatEvery(1);
        s.setTimesLeft(timesLeft);
        s.setDueDate(QDate(2010, 3, 8));
        s.setNotifyDate(QDate(2010, 3, 6));
        const QString summary = s.createSummary();
        // Only the counting phrase is checked, since summary() covers the whole text; on failure
        // the full summary is printed.
        QVERIFY2(summary.contains(said), qPrintable(summary));
    }

    void summaryOfNullDates()
    {
        // The row constructor turns the empty texts into null dates. In the summary they become
        // empty text, while the labels and the line break stay.
        KvSchedule s(1, QString(), QString(), QStringLiteral("SCD_DATE"), QString(), 0, 0, 0, 0, 0, 0, 0, QString(),
                     QString(), QStringLiteral("SCDSTAT_OK"));
        QCOMPARE(s.createSummary(), QStringLiteral("<font color='grey'>Due Date: <br />Date in Today Box: </font>"));
    }

    // ---- To-dos ----

    void newTodo()
    {
        FreshCache cache;
        FixedClock clock(kNow);
        // Without a stored order a new to-do has an empty one, so the value must be gone before
        // the first to-do is made.
        QVERIFY(FreshCache::exec(QStringLiteral("DELETE FROM startup WHERE field = 'todo_order'")));
        {
            const KvTodo todo;
            QCOMPARE(todo.getId(), -1);
            QCOMPARE(todo.getOrder(), QString());
            QCOMPARE(flagString(todo), QStringLiteral("I"));
            QCOMPARE(todo.getTimeUnit(), int(TTU_HOURS));
            QCOMPARE(todo.getTimeEstimate(), 0.0);
            QCOMPARE(todo.getPctComplete(), 0.0);
            // The completion date is the present moment even though nothing is completed, so it
            // does not tell whether a to-do is done; the percentage is 0.
            QCOMPARE(todo.getCompletionDate(), kNow);
            QCOMPARE(todo.getRecordId(), -1);
            QCOMPARE(todo.getProjectId(), -1);
            QCOMPARE(todo.getScheduleId(), -1);
            QVERIFY(todo.getNoSchedule());
            // A new to-do comes with a schedule object of its own, which has no interval and the
            // id -1. Its due day is the clock's day, which gives the due date-time at midnight
            // below.
            QVERIFY(todo.ownsSchedule());
            QCOMPARE(todo.getDueDatetime(), QDateTime(kNow.date(), QTime(0, 0)));
            QVERIFY(!todo.tagsRetrieved());
            QVERIFY(!todo.categoriesRetrieved());
        }
        // The value is stored after the first to-do is gone. That the next one has "12" shows that
        // the order is not remembered from the earlier look.
        QVERIFY(cache->saveStartupValue(QStringLiteral("todo_order"), QStringLiteral("12")));
        QCOMPARE(KvTodo().getOrder(), QStringLiteral("12"));
    }

    void todoFromRow()
    {
        FreshCache cache;
        FixedClock clock(kNow);
        // An empty completion text means now, whereas the malformed "yesterday" below gives an
        // invalid date-time. The two cases must stay apart.
        std::unique_ptr<KvTodo> loadedNow(rowTodo());
        QCOMPARE(loadedNow->getCompletionDate(), kNow);
        std::unique_ptr<KvTodo> done(rowTodo(QStringLiteral("2010-03-05 14:30:00"), QStringLiteral("TTU_WEEKS")));
        QCOMPARE(done->getCompletionDate(), QDateTime(QDate(2010, 3, 5), QTime(14, 30, 0)));
        QCOMPARE(done->getTimeUnit(), int(TTU_WEEKS));
        QCOMPARE(done->getOrder(), QStringLiteral("3"));
        QCOMPARE(done->getNotifyDays(), 2);
        QCOMPARE(done->getPctComplete(), 25.0);
        QCOMPARE(done->getTimeEstimate(), 1.5);
        std::unique_ptr<KvTodo> malformed(rowTodo(QStringLiteral("yesterday"), QStringLiteral("hours")));
        QVERIFY(!malformed->getCompletionDate().isValid());
        QCOMPARE(malformed->getTimeUnit(), int(TTU_HOURS));

        // A schedule the cache does not have: one of its own for each to-do.
        std::unique_ptr<KvTodo> a(rowTodo(QString(), QStringLiteral("TTU_DAYS"), 42, 99));
        std::unique_ptr<KvTodo> b(rowTodo(QString(), QStringLiteral("TTU_DAYS"), 42));
        // The id 42 asked for is not kept: the to-do reports the -1 of its own schedule.
        QCOMPARE(a->getScheduleId(), -1);
        QVERIFY(a->getNoSchedule());
        // Two to-dos that ask for the same missing schedule must not share one object, or a change
        // to one would show in the other.
        QVERIFY(a->getSchedule() != b->getSchedule());
        QCOMPARE(a->getDueDatetime(), QDateTime(kNow.date(), QTime(0, 0)));
        QCOMPARE(a->getProject(), nullptr);
    }

    void boxOperations_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<bool>("withProject");
        QTest::addColumn<bool>("scheduled");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<bool>("argument");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QString>("after");
        QTest::newRow("trash clears the others") << "IT" << false << false << "trash" << true << true << "X";
        // Putting into the trash cleared the other boxes, and taking out does not bring them back:
        // the to-do ends in no box.
        QTest::newRow("out of the trash") << "X" << false << false << "trash" << false << true << "";
        // Today stands beside the other boxes: switching it on or off leaves someday as it was.
        QTest::newRow("today on") << "S" << false << false << "today" << true << true << "ST";
        QTest::newRow("today off") << "ST" << false << false << "today" << false << true << "S";
        QTest::newRow("someday") << "INT" << false << false << "someday" << true << true << "ST";
        // For someday, next and inbox, false changes nothing and still returns true; for trash and
        // today, false clears the flag.
        QTest::newRow("someday false") << "I" << false << false << "someday" << false << true << "I";
        QTest::newRow("next") << "IST" << true << false << "next" << true << true << "NT";
        QTest::newRow("next false") << "S" << false << false << "next" << false << true << "S";
        // Moving to the inbox clears next and someday but leaves the trash flag, so "NSX" becomes
        // "IX".
        QTest::newRow("inbox") << "NSX" << false << false << "inbox" << true << true << "IX";
        QTest::newRow("inbox false") << "S" << false << false << "inbox" << false << true << "S";
        // A to-do with a project or with a schedule interval cannot go to the inbox. The call
        // returns false and the flags stay as they were.
        QTest::newRow("inbox refused: project") << "N" << true << false << "inbox" << true << false << "N";
        QTest::newRow("inbox refused: schedule") << "S" << false << true << "inbox" << true << false << "S";
    }

    void boxOperations()
    {
        QFETCH(QString, before);
        QFETCH(bool, withProject);
        QFETCH(bool, scheduled);
        QFETCH(QString, operation);
        QFETCH(bool, argument);
        QFETCH(bool, result);
        QFETCH(QString, after);
        KvTodo todo;
        // The project lives on the stack and is passed as a plain pointer, so the to-do must not
        // delete it.
        KvTodoProject project(1, QStringLiteral("P"), QString(), QString(), 0, QStringLiteral("Y"));
        setFlags(todo, before);
        if (withProject)
            todo.setProject(&project);
        // The to-do already has a schedule object; giving it an interval is what makes it count as
        // scheduled.
        if (scheduled)
            todo.getSchedule()->setIntervalType(SCD_DAILY);
        // The keys must match the operation column: for an unknown name value() returns a null
        // member pointer, which must not be called.
        const QHash<QString, bool (KvTodo::*)(bool)> operations{{QStringLiteral("trash"), &KvTodo::putInTrashBox},
                                                                 {QStringLiteral("today"), &KvTodo::putInTodayBox},
                                                                 {QStringLiteral("someday"), &KvTodo::putInSomedayBox},
                                                                 {QStringLiteral("next"), &KvTodo::putInNextbox},
                                                                 {QStringLiteral("inbox"), &KvTodo::putInInbox}};
        QCOMPARE((todo.*operations.value(operation))(argument), result);
        QCOMPARE(flagString(todo), after);
    }

    void boxesString_data()
    {
        QTest::addColumn<QString>("flags");
        QTest::addColumn<bool>("withProject");
        QTest::addColumn<QString>("boxes");
        // "Next" comes from having a project while neither the inbox nor the someday flag is set;
        // today and trash do not stop it. It is put last, after the boxes that have flags.
        QTest::newRow("today and trash, with a project") << "TX" << true << "Today, Trash, Next";
        QTest::newRow("inbox with a project") << "I" << true << "Inbox";
        QTest::newRow("someday with a project") << "S" << true << "Someday";
        // The next flag alone names no box, because the text goes by the project.
        QTest::newRow("only the next flag") << "N" << false << "";
        QTest::newRow("every flag") << "INSTX" << true << "Inbox, Someday, Today, Trash";
        QTest::newRow("none") << "" << false << "";
    }

    void boxesString()
    {
        QFETCH(QString, flags);
        QFETCH(bool, withProject);
        QFETCH(QString, boxes);
        KvTodo todo;
        KvTodoProject project(1, QStringLiteral("P"), QString(), QString(), 0, QStringLiteral("Y"));
        setFlags(todo, flags);
        if (withProject)
            todo.setProject(&project);
        QCOMPARE(todo.getBoxesString(), boxes);
    }

    // A project holds the to-dos of every level below it, however deep.
    void projectsContainEveryLevelBelow()
    {
        FreshCache cache;
        QList<int> chain; // A > B > C > D > E
        // Parent 0 stands for the top level. Each round then makes the new project the parent of
        // the next one.
        int parent = 0;
        for (const char *name : {"A", "B", "C", "D", "E"}) {
            parent = cache->createTodoProject(parent, QLatin1String(name), QString(), QString());
            chain << parent;
        }
        KvTodo none;
        for (int mine = 0; mine < chain.size(); ++mine) {
            KvTodo todo;
            todo.setProject(cache->getTodoProject(chain.at(mine)));
            // A to-do in C (index 2) is held by A, B and C, so the answer is true for indexes 0 to
            // 2 and false for D and E.
            for (int asked = 0; asked < chain.size(); ++asked)
                QCOMPARE(todo.containsProjectId(chain.at(asked)), asked <= mine);
            QVERIFY(!todo.containsProjectId(99));
            QVERIFY(!none.containsProjectId(chain.at(mine)));
        }
        // Index 3 is D; the full name runs from the top level down to the project itself.
        QCOMPARE(cache->getTodoProject(chain.at(3))->getFullName(), QStringLiteral("A::B::C::D"));
    }

    // Stored parents that make a cycle (written by another program) end
    // the walk: a project outside the cycle holds none of it.
    void projectsInACycleEndTheWalk()
    {
        FreshCache cache;
        // Projects 1, 2 and 3 form a ring (1 under 3, 3 under 2, 2 under 1), 4 is at the top
        // level, and 5 is its own parent, the shortest cycle there is.
        QVERIFY(FreshCache::exec(QStringLiteral(
            "INSERT INTO collection_todoproject (coll_id, coll_name, parent_id) VALUES (1, 'A', 3), (2, 'B', 1), "
            "(3, 'C', 2), (4, 'D', 0), (5, 'E', 5)")));
        KvTodo inB;
        inB.setProject(cache->getTodoProject(2));
        // The walk from B goes 2, 1, 3 and is then back at 2, so each member of the ring holds the
        // to-do.
        for (int id : {1, 2, 3})
            QVERIFY(inB.containsProjectId(id));
        // Project 4 is not in the ring, so the walk has to go round once, notice the repeat and
        // stop with false.
        QVERIFY(!inB.containsProjectId(4));
        QVERIFY(!inB.containsProjectId(5));
        KvTodo inE;
        inE.setProject(cache->getTodoProject(5));
        QVERIFY(inE.containsProjectId(5));
        QVERIFY(!inE.containsProjectId(1));
    }

    void categoriesAndTagsOfATodo()
    {
        FreshCache cache;
        const int child = cache->createCategory(3, QStringLiteral("Meetings"), QString(), QString());
        const int grandchild = cache->createCategory(child, QStringLiteral("Minutes"), QString(), QString());
        KvTodo todo;
        // Marking both lists as read makes the to-do use them as they stand, so that only what is
        // added below counts.
        todo.setCategoriesRetrieved(true);
        todo.setTagsRetrieved(true);
        todo.addCategoryAssociation(child);
        todo.addCategoryAssociation(99); // no such category: nothing added
        QCOMPARE(todo.getCats()->size(), 1);
        // The to-do has only the child, yet the category directly above it, 3, counts as
        // containing it.
        QVERIFY(todo.containsCategoryId(3));
        QVERIFY(todo.containsCategoryId(child));
        QVERIFY(!todo.containsCategoryId(99));
        // Only the category's own name is given, without its parent's, unlike the full name of a
        // project.
        QCOMPARE(todo.getCatString(), QStringLiteral("Meetings"));
        todo.clearCats();
        todo.addCategoryAssociation(grandchild);
        // Category 3 is now two levels up and no longer counts. Categories look one level up,
        // where projects look all the way.
        QVERIFY(!todo.containsCategoryId(3));

        // The list holds pointers to tags on the stack, so clearing it must not delete them.
        KvTag first(0, QStringLiteral("a b"), 0, 0);
        KvTag second(0, QStringLiteral("c"), 0, 0);
        todo.getTags()->append(&first);
        todo.getTags()->append(&second);
        // Tags are joined by a comma without a blank; the blank inside "a b" belongs to the tag.
        QCOMPARE(todo.getTagString(), QStringLiteral("a b,c"));
        todo.clearTags();
        QVERIFY(todo.getTags()->isEmpty()); // not read again
        QCOMPARE(todo.getTagString(), QString());
    }

    // ---- Projects ----

    void projectActiveText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("active");
        // Only the exact text "N" makes a project inactive. A small "n" and an empty text both
        // leave it active.
        QTest::newRow("N") << "N" << false;
        QTest::newRow("Y") << "Y" << true;
        QTest::newRow("n") << "n" << true;
        QTest::newRow("empty") << "" << true;
    }

    void projectActiveText()
    {
        QFETCH(QString, text);
        QFETCH(bool, active);
        const KvTodoProject project(3, QStringLiteral("P"), QStringLiteral("d"), QStringLiteral("i"), 0, text);
        QCOMPARE(project.isActive(), active);
        QCOMPARE(project.getSequence(), -1);
        QCOMPARE(project.getParentId(), 0);
        QCOMPARE(project.getIcon(), QStringLiteral("i"));
    }

    void projectFullNames()
    {
        FreshCache cache;
        QVERIFY(FreshCache::exec(QStringLiteral(
            "INSERT INTO collection_todoproject (coll_id, coll_name, parent_id) VALUES "
            "(1, 'Chores', 0), (2, 'Home', 1), (3, 'Garden', 2), (4, 'Orphan', 77), (5, 'Loop', 6), (6, 'Back', 5)")));
        QCOMPARE(cache->getTodoProject(3)->getFullName(), QStringLiteral("Chores::Home::Garden"));
        QCOMPARE(cache->getTodoProject(1)->getFullName(), QStringLiteral("Chores"));
        // Parent 77 does not exist, so the walk ends there and the name stands alone.
        QCOMPARE(cache->getTodoProject(4)->getFullName(), QStringLiteral("Orphan"));
        // Loop is under Back and Back under Loop. The walk takes in the name that closes the ring
        // once more before it stops, so Loop stands at both ends.
        QCOMPARE(cache->getTodoProject(5)->getFullName(), QStringLiteral("Loop::Back::Loop")); // ends at the cycle
    }

    void projectLists()
    {
        FreshCache cache;
        // B has id 2 and A id 3, so sorting by name would turn the children round and show in the
        // comparison.
        QVERIFY(FreshCache::exec(QStringLiteral(
            "INSERT INTO collection_todoproject (coll_id, coll_name, parent_id) VALUES (1, 'Z', 0), (2, 'B', 1), "
            "(3, 'A', 1)")));
        QVERIFY(FreshCache::exec(QStringLiteral(
            "INSERT INTO todos (todo_id, title, project_id) VALUES (1, 'x', 1), (2, 'y', 2), (3, 'z', 1)")));
        KvTodoProject *top = cache->getTodoProject(1);
        // Children in id order, not name order.
        QCOMPARE(*top->getChildren(), (QList<KvTodoProject *>{cache->getTodoProject(2), cache->getTodoProject(3)}));
        // The to-do map is not loaded by the project: nothing cached yet.
        QVERIFY(top->getTodoItems()->isEmpty());
        // The look above has already gathered an empty list, which would be kept. Reopening starts
        // afresh, and the project is fetched again afterwards instead of using the earlier
        // pointer.
        cache.reopen();
        // The to-dos must be in the cache before the project is asked for its items, since it
        // gathers from there.
        cache->getAllTodos();
        top = cache->getTodoProject(1);
        // Only to-dos placed directly in the project are listed: 2 belongs to the child B and is
        // left out.
        QCOMPARE(*top->getTodoItems(), (QList<KvTodo *>{cache->getTodoItem(1), cache->getTodoItem(3)}));
        top->clearTodoAssociations();
        QVERIFY(top->getTodoItems()->isEmpty()); // not gathered again
        // There is no to-do 42, so the list stays empty and no null entry is added.
        top->addTodoAssociation(42);
        QVERIFY(top->getTodoItems()->isEmpty());
        // To-do 2 is stored under project 2 but is accepted here: adding an association does not
        // check the to-do's own project.
        top->addTodoAssociation(2);
        QCOMPARE(top->getTodoItems()->size(), 1);
        // A null project is allowed and counts as nothing filled.
        QCOMPARE(cache->fillTodoItemsForProject(nullptr), 0);
    }
};

MERIDANE_TEST_MAIN(TestTodoModel)
#include "tst_todomodel.moc"
