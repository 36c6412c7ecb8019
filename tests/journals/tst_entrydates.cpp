// The entry editor's date: it shows every stored date its editor can reach,
// a save the writer did not change the date for stores the date exactly as
// it was (seconds, and a date before the editor's floor, included), a date
// the writer steps is stored with the rest of the stored time, and the field
// shows its whole text and takes a day number typed into it.
#include "entryeditorsupport.h"
#include "freshcache.h"
#include "testmain.h"

#include "model/kvjournal.h"
#include "storage/kvdbbuffer.h"

#include <QDateTimeEdit>
#include <QLineEdit>

using namespace EntryEditor;

namespace {

int storeEntry(const QString &date)
{
    KvJournal *entry = gpBuf->createJournalEntry();
    entry->setTitle(QStringLiteral("Dated"));
    entry->setPage(0, QStringLiteral("Dated"), QString(), QStringLiteral("<p>text</p>"));
    entry->setDate(date);
    return gpBuf->saveJournalToDB(entry) ? entry->getId() : -1;
}

QString storedDate(int id)
{
    return FreshCache::scalar(QStringLiteral("SELECT jnl_date FROM jnls WHERE jnl_id = %1").arg(id)).toString();
}

QDateTimeEdit *dateEdit(const WindowJEdit *window)
{
    return child<QDateTimeEdit>(window, "dateTimeEdit");
}

// The width in which the field's line shows its text without scrolling it.
int textRoom(const QDateTimeEdit *date)
{
    const QLineEdit *line = date->findChild<QLineEdit *>();
    const QMargins margins = line->textMargins();
    constexpr int lineMargin = 2; // the line edit's own margin on each side
    constexpr int cursor = 1;
    return line->contentsRect().width() - margins.left() - margins.right() - 2 * lineMargin - cursor;
}

// Where a click puts the caret before the character at `position` of the
// field's text.
QPoint caretPlace(QDateTimeEdit *date, int position)
{
    auto *line = date->findChild<QLineEdit *>();
    const int kept = line->cursorPosition();
    line->setCursorPosition(position);
    const QPoint at = line->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
    line->setCursorPosition(kept);
    return at;
}

enum DateWay { ClickInTheDay, ClickAfterTheDay, TabFromTheTitle };

} // namespace

class TestEntryDates : public QObject
{
    Q_OBJECT

    std::unique_ptr<FreshCache> m_cache;
    std::unique_ptr<SeamRecorder> m_seams;

private Q_SLOTS:
    void init()
    {
        m_cache = std::make_unique<FreshCache>();
        QVERIFY(m_cache->isReady());
        m_seams = std::make_unique<SeamRecorder>();
    }

    void cleanup()
    {
        closeAll(*m_seams);
        m_seams.reset();
        m_cache.reset();
    }

    void untouchedDateIsSavedAsStored_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QDateTime>("shown");
        QTest::addColumn<bool>("typeInPage"); // otherwise the title changes
        const QDateTime floor(QDate(100, 1, 1), QTime(0, 0));
        QTest::newRow("1700, page typed") << "1700-01-01 00:00:00" << QDateTime(QDate(1700, 1, 1), QTime(0, 0)) << true;
        QTest::newRow("1700, title typed")
            << "1700-01-01 00:00:00" << QDateTime(QDate(1700, 1, 1), QTime(0, 0)) << false;
        QTest::newRow("year 1, shown at the floor") << "0001-01-01 00:00:00" << floor << true;
        QTest::newRow("the day before the toolkit's default")
            << "1752-09-13 23:59:59" << QDateTime(QDate(1752, 9, 13), QTime(23, 59, 59)) << true;
        QTest::newRow("seconds the editor does not show")
            << "2009-03-07 10:00:37" << QDateTime(QDate(2009, 3, 7), QTime(10, 0, 37)) << false;
        QTest::newRow("the last stored day")
            << "9999-12-31 23:59:59" << QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59)) << true;
    }

    void untouchedDateIsSavedAsStored()
    {
        QFETCH(QString, stored);
        QFETCH(QDateTime, shown);
        QFETCH(bool, typeInPage);
        const int id = storeEntry(stored);
        QVERIFY(id >= 1);
        QCOMPARE(storedDate(id), stored);

        QPointer<WindowJEdit> window = open(id);
        QCOMPARE(dateEdit(window)->dateTime(), shown);
        QVERIFY(!window->isEntryModified());
        if (typeInPage) {
            QVERIFY(typeInto(window, 0, QStringLiteral(" more")));
        } else {
            auto *title = child<QLineEdit>(window, "titleEdit");
            title->selectAll();
            QTest::keyClicks(title, QStringLiteral("Renamed"));
        }
        QVERIFY(window->isEntryModified());
        QVERIFY(window->saveJournal());
        QCOMPARE(storedDate(id), stored);
        QVERIFY(window->saveJournal()); // a second save keeps it too
        QCOMPARE(storedDate(id), stored);
    }

    // Stepping the day keeps the time to the second.
    void steppedDateKeepsTheStoredTime_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("saved");
        QTest::newRow("1700") << "1700-01-01 10:00:37" << "1700-01-02 10:00:37";
        QTest::newRow("the day before the toolkit's default") << "1752-09-13 23:59:59" << "1752-09-14 23:59:59";
        QTest::newRow("recent") << "2009-03-07 10:00:37" << "2009-03-08 10:00:37";
    }

    void steppedDateKeepsTheStoredTime()
    {
        QFETCH(QString, stored);
        QFETCH(QString, saved);
        const int id = storeEntry(stored);
        QVERIFY(id >= 1);
        QPointer<WindowJEdit> window = open(id);
        QDateTimeEdit *date = dateEdit(window);
        date->setFocus();
        date->setCurrentSection(QDateTimeEdit::DaySection);
        QTest::keyClick(date, Qt::Key_Up);
        QVERIFY(window->isEntryModified());
        QVERIFY(window->saveJournal());
        QCOMPARE(storedDate(id), saved);
    }

    // The field shows its whole text, AM or PM included, whatever the day and
    // month: it is as wide as the longest text of its format in its font.
    void dateFieldShowsItsWholeText()
    {
        const int id = storeEntry(QStringLiteral("2026-11-14 20:14:00"));
        QPointer<WindowJEdit> window = open(id);
        window->resize(600, 400);
        QDateTimeEdit *date = dateEdit(window);
        QVERIFY(QTest::qWaitFor([date] { return date->isVisible(); }));
        QCOMPARE(date->text(), QStringLiteral("Saturday, Nov 14, 2026 @ 8:14 PM"));
        const QFontMetrics metrics = date->findChild<QLineEdit *>()->fontMetrics();
        const int width = metrics.horizontalAdvance(date->text());
        QVERIFY2(width <= textRoom(date), qPrintable(QStringLiteral("%1 > %2").arg(width).arg(textRoom(date))));
        // Every day of a year, in the morning and the evening.
        for (QDate day(2027, 1, 1); day.year() == 2027; day = day.addDays(1)) {
            for (const QTime time : {QTime(10, 59), QTime(22, 59)}) {
                date->setDateTime(QDateTime(day, time));
                QVERIFY2(metrics.horizontalAdvance(date->text()) <= textRoom(date), qPrintable(date->text()));
            }
        }
        QVERIFY(date->width() >= date->sizeHint().width());
        QVERIFY(date->minimumSizeHint().width() >= date->sizeHint().width());
    }

    // A day number typed into the field changes the day, wherever the writer
    // put the caret into the day or when the Tab key brought the focus.
    void typedDayChangesTheDay_data()
    {
        QTest::addColumn<int>("way");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("saved");
        QTest::newRow("click into the day, 22") << int(ClickInTheDay) << "22" << "2026-11-22 20:14:37";
        QTest::newRow("click into the day, 5") << int(ClickInTheDay) << "5" << "2026-11-05 20:14:37";
        QTest::newRow("click after the day, 22") << int(ClickAfterTheDay) << "22" << "2026-11-22 20:14:37";
        QTest::newRow("click after the day, 3") << int(ClickAfterTheDay) << "3" << "2026-11-03 20:14:37";
        QTest::newRow("Tab from the title, 22") << int(TabFromTheTitle) << "22" << "2026-11-22 20:14:37";
        QTest::newRow("Tab from the title, 9") << int(TabFromTheTitle) << "9" << "2026-11-09 20:14:37";
    }

    void typedDayChangesTheDay()
    {
        QFETCH(int, way);
        QFETCH(QString, keys);
        QFETCH(QString, saved);
        const int id = storeEntry(QStringLiteral("2026-11-14 20:14:37"));
        QPointer<WindowJEdit> window = open(id);
        window->resize(800, 500);
        QDateTimeEdit *date = dateEdit(window);
        QVERIFY(QTest::qWaitFor([date] { return date->isVisible(); }));
        auto *title = child<QLineEdit>(window, "titleEdit");
        if (way == TabFromTheTitle) {
            title->setFocus();
            QVERIFY(QTest::qWaitFor([title] { return title->hasFocus(); }));
            QTest::keyClick(title, Qt::Key_Tab);
        } else {
            const int day = date->text().indexOf(QLatin1String("14"));
            QTest::mouseClick(date->findChild<QLineEdit *>(), Qt::LeftButton, Qt::NoModifier,
                              caretPlace(date, day + (way == ClickInTheDay ? 1 : 2)));
        }
        QVERIFY(QTest::qWaitFor([date] { return date->hasFocus(); }));
        QTest::keyClicks(date, keys);
        // The writer goes on to the title: the field takes what was typed.
        QTest::mouseClick(title, Qt::LeftButton);
        QVERIFY2(date->date() == QDate::fromString(saved.left(10), Qt::ISODate), qPrintable(date->text()));
        QVERIFY(window->isEntryModified());
        QVERIFY(window->saveJournal());
        QCOMPARE(storedDate(id), saved);
    }

    // The printout gives the entry's own date, also one its editor cannot show.
    void printoutGivesTheEntrysDate_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("printed");
        QTest::newRow("year 50") << "0050-03-04 10:20:30"
                                 << "Friday, Mar 04, 0050 @ 10:20 AM";
        QTest::newRow("1700") << "1700-01-01 00:00:00"
                              << "Friday, Jan 01, 1700 @ 12:00 AM";
    }

    void printoutGivesTheEntrysDate()
    {
        QFETCH(QString, stored);
        QFETCH(QString, printed);
        const int id = storeEntry(stored);
        QVERIFY(id >= 1);
        QPointer<WindowJEdit> window = open(id);
        const QString body = window->printBody();
        QVERIFY2(body.contains(QStringLiteral("<em>Date:</em> ") + printed), qPrintable(body.left(200)));
    }
};

MERIDANE_TEST_MAIN(TestEntryDates)
#include "tst_entrydates.moc"
