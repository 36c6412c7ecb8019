// The entry editor's date: it shows every stored date its editor can reach,
// a save the writer did not change the date for stores the date exactly as
// it was (seconds, and a date before the editor's floor, included), and a
// date the writer steps is stored with the rest of the stored time.
#include "entryeditorsupport.h"
#include "freshcache.h"
#include "testmain.h"

#include "model/kvjournal.h"
#include "storage/kvdbbuffer.h"

#include <QDateTimeEdit>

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
