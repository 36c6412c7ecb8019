// The developer's round-trip dialog: its pages, the ticked tests and the
// report, newest last.
#include "freshcache.h"
#include "testenvironment.h"
#include "testmain.h"

#include "app/kvdbmaster.h"
#include "journals/dialogtesting.h"
#include "model/kvjournal.h"
#include "storage/kvdbbuffer.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTextEdit>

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
};

MERIDANE_TEST_MAIN(TestDialogTesting)
#include "tst_dialogtesting.moc"
