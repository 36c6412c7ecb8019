// The journal manager's File > "Import Journal Entries..." and "Export
// Journal Entries..." open the real wizards through the window links, and an
// import refreshes the manager that opened it.
#include "../../journals/managerfixture.h"
#include "exchange/wizards/journalexportwizard.h"
#include "exchange/wizards/journalimportwizard.h"
#include "exchange/wizards/wizardwindows.h"
#include "seamrecorder.h"
#include "testmain.h"
#include "wizardwalker.h"

#include <QMenuBar>
#include <QPointer>
#include <QSettings>

using namespace WizardWalker;

// Drives the journal manager's first menu the way a writer would and finds the wizards it opens as
// children of the manager window. init() clears the settings, logs in with entries and registers
// the wizard windows before each test, so the commands have something to open. The tests go
// through trigger() to start a command, then check the wizard's title and count, or walk an import
// to its end and compare what the manager shows.
class TestManagerWizards : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        QSettings().clear();
        QVERIFY(ManagerFixture::logInWithEntries());
        registerWizardWindows();
    }

    void fileMenuOpensTheWizards_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("title");
        QTest::newRow("import") << QStringLiteral("&Import Journal Entries...")
                                << QStringLiteral("Journal Import Wizard");
        QTest::newRow("export") << QStringLiteral("&Export Journal Entries...")
                                << QStringLiteral("Journal Export Wizard");
    }

    void fileMenuOpensTheWizards()
    {
        QFETCH(QString, command);
        QFETCH(QString, title);
        auto manager = std::make_unique<WindowMgrJournals>(nullptr, false);
        manager->show();
        trigger(manager.get(), command);
        // The lookup goes through the manager, so it also proves that the wizard has the manager
        // as its ancestor and is destroyed with it.
        QWizard *wizard = manager->findChild<QWizard *>();
        QVERIFY(wizard);
        QCOMPARE(wizard->windowTitle(), title);
        QVERIFY(wizard->isVisible());
        // Each command makes a new wizard.
        trigger(manager.get(), command);
        QCOMPARE(manager->findChildren<QWizard *>().size(), 2);
    }

    void importRefreshesTheManager()
    {
        SeamRecorder seams;
        auto manager = std::make_unique<WindowMgrJournals>(nullptr, false);
        manager->show();
        const QString file = ExchangeFixture::freshFolder() + QStringLiteral("/Harbour.txt");
        QVERIFY(ExchangeFixture::writeAll(file, "Boats"));
        trigger(manager.get(), QStringLiteral("&Import Journal Entries..."));
        auto *wizard = manager->findChild<WizardImportJournals *>();
        QVERIFY(wizard);
        child<QComboBox>(wizard, "choiceCombo")->setCurrentText(QLatin1String(WizardImportJournals::SourceText));
        QVERIFY(next(wizard));
        child<QLineEdit>(wizard, "fileEdit")->setText(file);
        QVERIFY(next(wizard));
        // The file has been read by now, but the manager must not list it yet. Only the next
        // Continue stores the entry, so its appearance afterwards comes from the refresh.
        QVERIFY(!ManagerFixture::shown(manager.get()).contains(QStringLiteral("Harbour")));
        QVERIFY(next(wizard));
        QCOMPARE(wizard->storedCount(), 1);
        QVERIFY(ManagerFixture::shown(manager.get()).contains(QStringLiteral("Harbour")));
    }

private:
    // Matches the whole text, ampersand and dots included. QFAIL marks the test failed but returns
    // from this helper only, so callers still check what the command opened.
    static void trigger(WindowMgrJournals *manager, const QString &command)
    {
        for (QAction *action : manager->menuBar()->actions().first()->menu()->actions()) {
            if (action->text() == command) {
                action->trigger();
                return;
            }
        }
        QFAIL("no such command");
    }
};

MERIDANE_TEST_MAIN(TestManagerWizards)
#include "tst_managerwizards.moc"
