// The box rules of the to-do lists, the texts of their cells, their columns
// and the sort codes of the printed list, on to-dos built in memory.
#include "fixedclock.h"
#include "testmain.h"

#include "model/kvcategory.h"
#include "model/kvschedule.h"
#include "model/kvtag.h"
#include "model/kvtodo.h"
#include "model/kvtodoproject.h"
#include "model/todoboxes.h"

#include <memory>

namespace {
// Passed to the box rules and the cell texts as their "today", so the results do not depend on the
// day the tests run. A to-do with dueIn -3 is due on 2012-03-07.
const QDate kToday(2012, 3, 10);

// What a to-do holds for the box rules.
struct TodoState
{
    // The data rows fill these fields by position, so a field put in between shifts the values of
    // the rows that follow it. The letters combine in one string: "tx" sets Today and Trash.
    QString flags;          // letters: i Inbox, t Today, n Next, s Someday, x Trash
    bool project = false;   // has a (cached) project
    int interval = SCD_NONE;
    int dueIn = 0;          // days from today to the due date
    int leadDays = 0;       // the schedule's days in the Today box before the due date
    int ownNotifyDays = 0;  // the to-do's own notify days
};

// The boxes that list the to-do, by name, in box order.
QString boxesOf(KvTodo *todo)
{
    // Indexed by the box constant itself: the names must stand in the order of the constants from
    // TB_INBOX to TB_TRASH, or each expected text names the wrong box.
    static const char *const names[] = {"Inbox", "Today", "Next", "Scheduled", "Someday", "All", "Trash"};
    QStringList boxes;
    for (int box = TB_INBOX; box <= TB_TRASH; ++box) {
        // Each box is asked on its own because the boxes overlap: a one-time schedule due today
        // puts a to-do in Today, Scheduled and All at once.
        if (TodoBoxes::accepts(todo, box, kToday))
            boxes << QLatin1String(names[box]);
    }
    return boxes.join(QLatin1Char(','));
}

class Fixture
{
public:
    Fixture()
        : project(7, QStringLiteral("Garden"), QString(), QString(), 0, QStringLiteral("Y"))
    {
    }

    KvTodo *make(const TodoState &state)
    {
        auto todo = std::make_unique<KvTodo>();
        todo->setInInbox(state.flags.contains(QLatin1Char('i')));
        todo->setInToday(state.flags.contains(QLatin1Char('t')));
        todo->setInNext(state.flags.contains(QLatin1Char('n')));
        todo->setInSomeday(state.flags.contains(QLatin1Char('s')));
        todo->setInTrash(state.flags.contains(QLatin1Char('x')));
        todo->setProject(state.project ? &project : nullptr);
        todo->getSchedule()->setIntervalType(state.interval);
        // Set also for SCD_NONE, so a row without a schedule still carries a due date of today.
        // That such a row is expected outside Today and Scheduled shows that the interval type
        // decides, not the date.
        todo->getSchedule()->setDueDate(kToday.addDays(state.dueIn));
        todo->getSchedule()->setNotifyDays(state.leadDays);
        todo->setNotifyDays(state.ownNotifyDays);
        todos.push_back(std::move(todo));
        // Taken from the vector because the move left the local pointer empty.
        return todos.back().get();
    }

    KvTodoProject project;
    std::vector<std::unique_ptr<KvTodo>> todos;
};
} // namespace

Q_DECLARE_METATYPE(TodoState)

class TestTodoBoxes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void boxRules_data()
    {
        QTest::addColumn<TodoState>("state");
        QTest::addColumn<QString>("boxes");
        QTest::addColumn<QString>("due");
        // A to-do that is not due has a single blank in its due cell, not an empty text.
        QTest::newRow("no flags, project or schedule") << TodoState{} << "All" << " ";
        QTest::newRow("Inbox with a project") << TodoState{"i", true} << "Inbox,All" << " ";
        QTest::newRow("Someday with a project") << TodoState{"s", true} << "Someday,All" << " ";
        // Next follows from the project, not from the Next flag: this row has no flag and is
        // listed, while the row below has the flag, no project, and is not. The Inbox and Someday
        // flags of the rows above keep a to-do with a project out of it.
        QTest::newRow("a project and no focus box") << TodoState{"", true} << "Next,All" << " ";
        QTest::newRow("only the Next flag, no project") << TodoState{"n"} << "All" << " ";
        QTest::newRow("Today flag without a schedule") << TodoState{"t"} << "Today,All" << " ";
        QTest::newRow("due tomorrow") << TodoState{"", false, SCD_DATE, 1} << "Scheduled,All" << "+1";
        QTest::newRow("due today") << TodoState{"", false, SCD_DATE, 0} << "Today,Scheduled,All" << "0";
        QTest::newRow("three days overdue") << TodoState{"", false, SCD_DATE, -3} << "Today,Scheduled,All" << "-3";
        // The lead days count inclusively. Due on 2012-03-12 with two lead days, the to-do enters
        // Today on 2012-03-10, which is kToday; the next row is due a day later and would enter
        // only tomorrow.
        QTest::newRow("within two lead days") << TodoState{"", false, SCD_DATE, 2, 2} << "Today,Scheduled,All"
                                              << "+2";
        QTest::newRow("beyond two lead days") << TodoState{"", false, SCD_DATE, 3, 2} << "Scheduled,All" << "+3";
        // Five notify days of the to-do's own would reach a due date two days off, so the absence
        // of Today shows that only the schedule's lead days count.
        QTest::newRow("own notify days play no part") << TodoState{"", false, SCD_DATE, 2, 0, 5} << "Scheduled,All"
                                                      << "+2";
        QTest::newRow("repeating schedules count") << TodoState{"", false, SCD_WEEKLY, 0} << "Today,Scheduled,All"
                                                   << "0";
        // The Trash flag adds a box and takes none away, and unlike Inbox or Someday it does not
        // keep a to-do with a project out of Next.
        QTest::newRow("trashed, with a project, overdue")
            << TodoState{"x", true, SCD_DATE, -1} << "Today,Next,Scheduled,All,Trash" << "-1";
    }

    void boxRules()
    {
        QFETCH(TodoState, state);
        QFETCH(QString, boxes);
        QFETCH(QString, due);
        Fixture fixture;
        KvTodo *todo = fixture.make(state);
        QCOMPARE(boxesOf(todo), boxes);
        QCOMPARE(TodoBoxes::cellText(todo, TC_DUE, kToday), due);
    }

    void scheduleWithoutADueDateIsNotDue()
    {
        Fixture fixture;
        KvTodo *todo = fixture.make({"", false, SCD_DATE});
        // make() gives every to-do a valid due date, so it is cleared afterwards. Scheduled goes
        // by the interval type alone, while Today and the due cell need a date to count from.
        todo->getSchedule()->setDueDate(QDate());
        QCOMPARE(boxesOf(todo), QStringLiteral("Scheduled,All"));
        QCOMPARE(TodoBoxes::cellText(todo, TC_DUE, kToday), QStringLiteral(" "));
    }

    void cellTexts_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<double>("number");
        QTest::addColumn<int>("unit");
        QTest::addColumn<QString>("text");
        QTest::newRow("done 100") << int(TC_DONE) << 100.0 << 0 << "100%";
        QTest::newRow("done 50") << int(TC_DONE) << 50.0 << 0 << "50%";
        // Numbers have six significant digits, not six decimals: 33.3333 here, and 0.333333 for
        // the third of a day below.
        QTest::newRow("done a third") << int(TC_DONE) << 100.0 / 3 << 0 << "33.3333%";
        QTest::newRow("0 minutes") << int(TC_ESTIMATE) << 0.0 << int(TTU_MINUTES) << "0 m";
        QTest::newRow("1.5 hours") << int(TC_ESTIMATE) << 1.5 << int(TTU_HOURS) << "1.5 h";
        QTest::newRow("a third of a day") << int(TC_ESTIMATE) << 1.0 / 3 << int(TTU_DAYS) << "0.333333 d";
        QTest::newRow("2.25 weeks") << int(TC_ESTIMATE) << 2.25 << int(TTU_WEEKS) << "2.25 w";
        QTest::newRow("months") << int(TC_ESTIMATE) << 2500000.0 << int(TTU_MONTHS) << "2.5e+06 M";
        // A unit outside the known ones leaves the number alone, without a letter and without the
        // blank before it.
        QTest::newRow("an unknown unit") << int(TC_ESTIMATE) << 3.0 << 7 << "3";
    }

    void cellTexts()
    {
        QFETCH(int, column);
        QFETCH(double, number);
        QFETCH(int, unit);
        QFETCH(QString, text);
        Fixture fixture;
        KvTodo *todo = fixture.make({});
        // One number goes into both fields and the column under test picks the one that is read,
        // so the unit of 0 in the "done" rows has no effect.
        todo->setPctComplete(number);
        todo->setTimeEstimate(number);
        todo->setTimeUnit(unit);
        QCOMPARE(TodoBoxes::cellText(todo, TodoColumn(column), kToday), text);
    }

    void numbers_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << 0.0 << "0";
        // The sign of a negative zero must not reach the list.
        QTest::newRow("negative zero") << -0.0 << "0";
        QTest::newRow("whole") << 50.0 << "50";
        QTest::newRow("negative") << -2.0 << "-2";
        QTest::newRow("below a million") << 999999.0 << "999999";
        // The exponent form starts where the decimal exponent reaches the six digits of precision:
        // 999999 has exponent 5 and stays plain, 1000000 has 6. At the small end 0.0001 (exponent
        // -4) is the last plain one.
        QTest::newRow("a million") << 1e6 << "1e+06";
        QTest::newRow("seven digits") << 1234567.0 << "1.23457e+06";
        QTest::newRow("small") << 0.0001 << "0.0001";
        QTest::newRow("smaller") << 0.00001 << "1e-05";
        QTest::newRow("fraction") << 12.5 << "12.5";
    }

    void numbers()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(TodoBoxes::numberText(value), text);
        // Ties the text to Qt's own "g" format with six digits as well as to the literals of the
        // table.
        QCOMPARE(TodoBoxes::numberText(value), QString::number(value, 'g', 6));
    }

    void textColumns()
    {
        Fixture fixture;
        KvTodo *plain = fixture.make({});
        KvTodo *full = fixture.make({"tx", true});
        KvCategory work(3, QStringLiteral("Work"), QString(), QString(), 0);
        KvCategory home(9, QStringLiteral("Home"), QString(), QString(), 0);
        KvTag sea(1, QStringLiteral("sea"), 0, 0);
        KvTag sky(2, QStringLiteral("sky"), 0, 0);
        // Added as Work, then Home, which is not the order of the alphabet: the cell lists
        // categories in the order they were added.
        full->addCategory(&work);
        full->addCategory(&home);
        full->addTag(&sea);
        full->addTag(&sky);
        full->setTitle(QStringLiteral("Weed"));
        full->setOrder(QStringLiteral("10"));
        full->setCompletionDate(QDateTime(QDate(2009, 3, 1), QTime(14, 5)));
        plain->setCompletionDate(QDateTime());

        QCOMPARE(TodoBoxes::cellText(plain, TC_TODAY_MARK, kToday), QStringLiteral(" "));
        QCOMPARE(TodoBoxes::cellText(full, TC_TODAY_MARK, kToday), QStringLiteral("*"));
        QCOMPARE(TodoBoxes::cellText(plain, TC_PROJECT, kToday), QStringLiteral(" "));
        QCOMPARE(TodoBoxes::cellText(full, TC_PROJECT, kToday), QStringLiteral("Garden"));
        QCOMPARE(TodoBoxes::cellText(full, TC_CATEGORIES, kToday), QStringLiteral("Work,Home"));
        QCOMPARE(TodoBoxes::cellText(full, TC_TAGS, kToday), QStringLiteral("sea,sky"));
        QCOMPARE(TodoBoxes::cellText(plain, TC_CATEGORIES, kToday), QString());
        // This cell has an order and a separator of its own: Trash comes before Next, a blank
        // follows the comma, and All is not named. Next is there because of the project, which a
        // Today flag does not undo.
        QCOMPARE(TodoBoxes::cellText(full, TC_BOXES, kToday), QStringLiteral("Today, Trash, Next"));
        QCOMPARE(TodoBoxes::cellText(full, TC_TITLE, kToday), QStringLiteral("Weed"));
        QCOMPARE(TodoBoxes::cellText(full, TC_ORDER, kToday), QStringLiteral("10"));
        QCOMPARE(TodoBoxes::cellText(full, TC_COMPLETION, kToday), QStringLiteral("2009-03-01 14:05:00"));
        QCOMPARE(TodoBoxes::cellText(plain, TC_COMPLETION, kToday), QString());
    }

    // The Trash list shows a to-do's completion time as its row stores it:
    // none for an empty one (not the moment it was read), and a text the
    // program cannot read as it stands.
    void theCompletionColumnShowsTheStoredTime_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::newRow("a time") << "2011-05-06 07:08:09";
        QTest::newRow("none") << "";
        QTest::newRow("a date alone") << "2011-05-06";
        QTest::newRow("another shape") << "2011-05-06T07:08:09";
    }
    void theCompletionColumnShowsTheStoredTime()
    {
        QFETCH(QString, stored);
        // With the clock held, a cell that fell back on the current moment would show 2012-03-10
        // 09:30:00 and fail the row without a time.
        FixedClock clock(QDateTime(kToday, QTime(9, 30)));
        KvTodo todo(5, QStringLiteral("Old"), QString(), QString(), -1, -1, -1, 0, false, false, false, false, true,
                    QString(), 100, 0, QStringLiteral("TTU_HOURS"), stored);
        QCOMPARE(TodoBoxes::cellText(&todo, TC_COMPLETION, kToday), stored);
        // A completion time set by the program takes the place of the stored text, whatever shape
        // that had.
        todo.setCompletionDate(QDateTime(QDate(2012, 1, 2), QTime(3, 4, 5)));
        QCOMPARE(TodoBoxes::cellText(&todo, TC_COMPLETION, kToday), QStringLiteral("2012-01-02 03:04:05"));
    }

    void columnsOfEachBox_data()
    {
        QTest::addColumn<int>("box");
        QTest::addColumn<QStringList>("headers");
        QTest::newRow("Inbox") << int(TB_INBOX)
                               << QStringList{"Due", "Done", "Est", "Order", "Title", "Categories", "Tags"};
        QTest::newRow("Today") << int(TB_TODAY)
                               << QStringList{"Due", "Done", "Est", "Order", "Title", "Project", "Categories", "Tags"};
        QTest::newRow("Next") << int(TB_NEXT)
                              << QStringList{"*", "Due", "Done", "Est", "Order", "Title", "Project", "Categories",
                                             "Tags"};
        QTest::newRow("Scheduled") << int(TB_SCHEDULED)
                                   << QStringList{"Due",     "Done",       "Est", "Order", "Title",
                                                  "Project", "Categories", "Tags"};
        QTest::newRow("Someday") << int(TB_SOMEDAY)
                                 << QStringList{"Done", "Est", "Order", "Title", "Categories", "Tags"};
        QTest::newRow("All To-Dos") << int(TB_ALL_TODOS)
                                    << QStringList{"*",     "Due",   "Done",    "Est",        "Order",
                                                   "Title", "Boxes", "Project", "Categories", "Tags"};
        QTest::newRow("Trash") << int(TB_TRASH)
                               << QStringList{"Order", "Title", "Completion Date & Time", "Project", "Categories",
                                              "Tags"};
        // One past TB_TRASH, the last box: an unknown box has no columns rather than those of
        // another box.
        QTest::newRow("no box") << 7 << QStringList{};
    }

    void columnsOfEachBox()
    {
        QFETCH(int, box);
        QFETCH(QStringList, headers);
        QStringList shown;
        // The headers are compared as a list, so a column in the wrong place fails as a missing
        // one does.
        for (TodoColumn column : TodoBoxes::columns(box))
            shown << QLatin1String(TodoBoxes::headerText(column));
        QCOMPARE(shown, headers);
    }

    void sortCodes_data()
    {
        QTest::addColumn<int>("box");
        QTest::addColumn<QList<int>>("codes"); // by column, then one past the last column
        // The codes belong to the columns, not to their positions: Title is 5 in every list, and
        // the Inbox, which has no Project column, goes from 5 to 8. The last 5 is for column 7,
        // one past its seven columns, which falls back on the title.
        QTest::newRow("Inbox") << int(TB_INBOX) << QList<int>{1, 2, 3, 4, 5, 8, 9, 5};
        QTest::newRow("Today") << int(TB_TODAY) << QList<int>{1, 2, 3, 4, 5, 7, 8, 9, 5};
        QTest::newRow("Next") << int(TB_NEXT) << QList<int>{0, 1, 2, 3, 4, 5, 7, 8, 9, 5};
        QTest::newRow("Scheduled") << int(TB_SCHEDULED) << QList<int>{1, 2, 3, 4, 5, 7, 8, 9, 5};
        QTest::newRow("Someday") << int(TB_SOMEDAY) << QList<int>{2, 3, 4, 5, 8, 9, 5};
        QTest::newRow("All To-Dos") << int(TB_ALL_TODOS) << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 5};
        // The completion time has code 11, outside the 0 to 9 that the columns of the All list
        // use.
        QTest::newRow("Trash") << int(TB_TRASH) << QList<int>{4, 5, 11, 7, 8, 9, 5};
        QTest::newRow("no box") << -1 << QList<int>{5, 5};
    }

    void sortCodes()
    {
        QFETCH(int, box);
        QFETCH(QList<int>, codes);
        for (int column = 0; column < codes.size(); ++column)
            QCOMPARE(TodoBoxes::sortCode(column, box), codes.at(column));
        QCOMPARE(TodoBoxes::sortCode(-1, box), 5);
        // The widest list, All, has columns 0 to 9, so 10 is past the end for every box and must
        // give the title's code.
        QCOMPARE(TodoBoxes::sortCode(10, box), 5);
    }
};

MERIDANE_TEST_MAIN(TestTodoBoxes)
#include "tst_todoboxes.moc"
