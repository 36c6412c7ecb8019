// The developer's round-trip dialog: its pages, the ticked tests and the
// report, newest last.
#include "freshcache.h"
#include "testdatabases.h"
#include "testenvironment.h"
#include "testmain.h"

#include "app/kvdbmaster.h"
#include "journals/dialogtesting.h"
#include "model/kvjournal.h"
#include "storage/kvdbbuffer.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTextEdit>

#include <cstdio>

class TestDialogTesting : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void runsTheTickedRoundTrips()
    {
        FreshCache cache;
        KvJournal *entry = cache->createJournalEntry();
        entry->setTitle(QStringLiteral("One"));
        QVERIFY(cache->saveJournalToDB(entry));
        _APP_NAME_ = QStringLiteral("Meridane");
        DialogTesting dialog(nullptr);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Testing for Meridane"));
        auto *pages = dialog.findChild<QStackedWidget *>(QStringLiteral("pages"));
        dialog.findChild<QListWidget *>(QStringLiteral("pageList"))->setCurrentRow(2);
        QCOMPARE(pages->currentIndex(), 2);
        QVERIFY(dialog.findChild<QLineEdit *>(QStringLiteral("journalsBase"))->text().endsWith(
            QStringLiteral("/journals.xml")));
        const QString folder = TestEnvironment::newTempPath(QStringLiteral("roundtrip"));
        QVERIFY(QDir().mkpath(folder));
        dialog.findChild<QLineEdit *>(QStringLiteral("categoriesBase"))->setText(folder + QStringLiteral("/c.xml"));
        dialog.findChild<QLineEdit *>(QStringLiteral("journalsBase"))->setText(folder + QStringLiteral("/j.xml"));

        auto *execute = dialog.findChild<QPushButton *>(QStringLiteral("allTestsExecute"));
        auto *report = dialog.findChild<QTextEdit *>(QStringLiteral("report"));
        execute->click();
        const QString first = report->toPlainText();
        QVERIFY2(first.contains(QStringLiteral("PASSED test for categories")), qPrintable(first));
        QVERIFY(first.indexOf(QStringLiteral("PASSED test for journal entries"))
                > first.indexOf(QStringLiteral("PASSED test for categories")));
        QVERIFY(QFile::exists(folder + QStringLiteral("/j_export2.xml")));

        // Without the two boxes nothing runs.
        dialog.findChild<QCheckBox *>(QStringLiteral("categoriesCheck"))->setChecked(false);
        dialog.findChild<QCheckBox *>(QStringLiteral("journalsCheck"))->setChecked(false);
        execute->click();
        QCOMPARE(report->toPlainText(), first);
        // A second run adds its report below the first.
        dialog.findChild<QPushButton *>(QStringLiteral("categoriesExecute"))->click();
        QCOMPARE(report->toPlainText().count(QStringLiteral("PASSED test for categories")), 2);
        QVERIFY(report->toPlainText().startsWith(first.left(20)));
        // The writer's journal holds what it held.
        QCOMPARE(cache->getAllJournals().size(), 1);
    }

    // The round trip gives the writer's journal back by its name only as the
    // very file it had open. Another file that took the name during the trip
    // (here the trip's own first file, named as the journal) is not opened
    // as the journal: the report says the journal could not be opened again
    // and why, and no journal is open.
    void aFileThatTookTheJournalsNameDuringTheTripIsNotOpened()
    {
        const QString folder = TestEnvironment::newTempPath(QStringLiteral("roundtrip"));
        QVERIFY(QDir().mkpath(folder));
        const QString journal = folder + QStringLiteral("/c_export1.xml");
        QVERIFY(QFile::rename(TestDatabases::journalWithStatements({}), journal));
        QVERIFY(TestDatabases::openJournal(journal));
        KvDbBuffer cache;
        gpBuf = &cache;
        {
            DialogTesting dialog(nullptr);
            dialog.findChild<QLineEdit *>(QStringLiteral("categoriesBase"))->setText(folder + QStringLiteral("/c.xml"));
            dialog.findChild<QPushButton *>(QStringLiteral("categoriesExecute"))->click();
            const QString report = dialog.findChild<QTextEdit *>(QStringLiteral("report"))->toPlainText();
            QVERIFY2(report.contains(QStringLiteral(
                         "The journal database could not be opened again: Another file took its name since it was "
                         "open: a database is opened again only as the very file it was. No journal database is "
                         "open.")),
                     qPrintable(report));
        }
        gpBuf = nullptr;
        QVERIFY(!QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false).isOpen());
        TestDatabases::closeJournal();
    }

    // A journal whose name no longer leads to its file (another journal took
    // it) could not be opened again after a trip: the trip does not run, the
    // report says why, and the journal stays open on its own file.
    void noTripRunsOnAJournalWhoseNameLeadsElsewhere()
    {
        FreshCache cache;
        QVERIFY(cache.isReady());
        QVERIFY(FreshCache::exec(QStringLiteral("UPDATE dbinfo SET name = 'Own'")));
        const QString other = TestDatabases::journalWithStatements({"UPDATE dbinfo SET name = 'Other'"});
        QCOMPARE(std::rename(QFile::encodeName(other).constData(), QFile::encodeName(cache.path()).constData()), 0);
        const QString folder = TestEnvironment::newTempPath(QStringLiteral("roundtrip"));
        QVERIFY(QDir().mkpath(folder));
        DialogTesting dialog(nullptr);
        dialog.findChild<QLineEdit *>(QStringLiteral("journalsBase"))->setText(folder + QStringLiteral("/j.xml"));
        dialog.findChild<QPushButton *>(QStringLiteral("journalsExecute"))->click();
        const QString report = dialog.findChild<QTextEdit *>(QStringLiteral("report"))->toPlainText();
        QVERIFY2(report.contains(QStringLiteral("The test was not run: the journal database could not be opened "
                                                "again after it. Another file took its name since it was open")),
                 qPrintable(report));
        QVERIFY(!QFile::exists(folder + QStringLiteral("/j_export1.xml")));
        QCOMPARE(FreshCache::scalar(QStringLiteral("SELECT name FROM dbinfo")).toString(), QStringLiteral("Own"));
    }
};

MERIDANE_TEST_MAIN(TestDialogTesting)
#include "tst_dialogtesting.moc"
