// The database switch leaves nothing of the database left behind: every
// window but the shown journal managers goes, shown or already closed, and
// the objects of the database left are freed. What stays (the journal
// managers with their lists, filters and previews) and the windows opened
// again afterwards work on the new database; under AddressSanitizer a use of
// a freed object would end the test. A switch that is refused frees nothing.
// Neither a switch nor a journal import prints anything on the terminal.
#include "../exchange/wizards/wizardwalker.h"
#include "../records/recordfixture.h"
#include "entryeditorsupport.h"
#include "managerfixture.h"
#include "writelock.h"
#include "printedwarnings.h"
#include "testdatabases.h"
#include "testmain.h"

#include "allwindows.h"
#include "app/dialogdbmanager.h"
#include "app/kvwindowcounts.h"
#include "exchange/wizards/journalimportwizard.h"
#include "journals/dialogtesting.h"
#include "journals/windowjselector.h"
#include "journals/windowlinks.h"
#include "journals/windowmgrjournals.h"
#include "model/itemdomains.h"
#include "model/kvjournal.h"
#include "model/kvtag.h"
#include "records/listrctemplates.h"
#include "records/treefolderstemplates.h"
#include "records/windowmgrarchives.h"
#include "records/windowrctemplate.h"
#include "widgets/listcategories.h"
#include "widgets/listtags.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSettings>
#include <QTextEdit>

#include <memory>

using namespace ManagerFixture;

namespace {

QString className(const QPointer<QWidget> &w)
{
    return w ? QString::fromLatin1(w->metaObject()->className()) : QStringLiteral("(gone)");
}

} // namespace

class TestDatabaseSwitch : public QObject
{
    Q_OBJECT

    QList<QPointer<QWidget>> m_windows;
    std::unique_ptr<SeamRecorder> m_seams;

    WindowMgrJournals *openManager()
    {
        auto *manager = new WindowMgrJournals(nullptr, false);
        m_windows << manager;
        manager->show();
        if (!QTest::qWaitForWindowExposed(manager))
            qWarning("journal manager not shown");
        return manager;
    }

    // Every kind of window a journal manager reaches, each on an item of the
    // open database where it shows one: entry editors (one closed, kept for
    // the next entry), the bookmark picker and the prompt manager inserting
    // into an editor, every manager, wizard and analysis window, the record
    // manager with a template editor and a journal selector (the select
    // form), the entry chooser, the Database Manager and the testing dialog.
    QList<QPointer<QWidget>> openEveryWindow(WindowMgrJournals *manager)
    {
        QList<QPointer<QWidget>> windows;
        const auto add = [&windows](QWidget *w) {
            if (!w)
                qWarning("a window did not open");
            windows << w;
        };
        using WindowLinks::Link;
        QPointer<WindowJEdit> closed = EntryEditor::open(3, manager);
        add(closed);
        EntryEditor::close(closed); // kept for the next entry
        WindowJEdit *editor = EntryEditor::open(1, manager);
        add(editor);
        add(EntryEditor::open(0, manager));
        add(WindowLinks::open(Link::BookmarkPicker, editor, int(BD_JOURNAL)));
        add(WindowLinks::open(Link::PromptInsert, editor));
        for (Link link :
             {Link::PromptManager, Link::BookmarkManager, Link::ContactManager, Link::PlacesManager, Link::TodoManager,
              Link::Timeline, Link::PatternAnalyst, Link::ThemeAnalyst, Link::JournalImportWizard,
              Link::JournalExportWizard, Link::PromptImportWizard, Link::PromptExportWizard, Link::BookmarkImportWizard,
              Link::BookmarkExportWizard, Link::RecordImportWizard, Link::RecordExportWizard, Link::TodoExportWizard})
            add(WindowLinks::open(link, manager));
        auto *records = qobject_cast<WindowMgrArchives *>(WindowLinks::open(Link::RecordManager, manager));
        add(records);
        if (records) {
            records->folderTree()->setCurrentItem(records->folderTree()->topLevelItem(0));
            records->templateList()->setCurrentRow(0);
            const QList<QWidget *> before = QApplication::topLevelWidgets();
            records->templateList()->editTemplate();
            for (QWidget *w : QApplication::topLevelWidgets()) {
                if (qobject_cast<WindowRcTemplate *>(w) && !before.contains(w))
                    add(w);
            }
            auto *selector = new WindowMgrJournals(records, true);
            selector->show();
            add(selector);
        }
        auto *chooser = new WindowJSelector(manager);
        chooser->show();
        add(chooser);
        manager->databaseManager();
        add(manager->findChild<DialogDbManager *>());
        manager->showTestingDialog();
        add(manager->findChild<DialogTesting *>());
        return windows;
    }

private Q_SLOTS:
    void initTestCase() { registerAllWindows(); }

    void init()
    {
        QSettings().clear();
        QVERIFY(logInWithEntries());
        QVERIFY(RecordFixture::dayTemplate());
        m_seams = std::make_unique<SeamRecorder>();
    }

    void cleanup()
    {
        EntryEditor::closeAll(*m_seams);
        WindowJEdit::dropKeptWindow();
        for (QWidget *w : QApplication::topLevelWidgets())
            w->hide();
        for (const QPointer<QWidget> &w : std::as_const(m_windows))
            delete w.data();
        m_windows.clear();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        KvWindowCounts::countWindowBookmarks = 0;
        m_seams.reset();
    }

    // Windows of every kind, some closed before the switch and the others
    // closed by it, all go with the database left, and its objects are
    // freed: the journal managers that stay then list, filter and preview
    // the new database, and the windows opened again work on it, across a
    // switch back too.
    void aSwitchLeavesNothingOfTheDatabaseLeft()
    {
        QVERIFY(secondDatabase());
        WindowMgrJournals *manager = openManager();
        WindowMgrJournals *other = openManager();
        // Filters of the database left: the tag "sea", the category Work, a
        // pattern, an entry previewed and chosen.
        manager->addChosenTag(1);
        QCOMPARE(shown(manager), (QStringList{"Autumn", "Walk by the sea"}));
        other->findChild<ListCategories *>()->addCategory(3);
        other->setCatsInModel();
        QCOMPARE(shown(other), (QStringList{"Walk by the sea", "January"}));
        manager->loadPreview(1);
        other->loadPreview(5);

        QList<QPointer<QWidget>> windows = openEveryWindow(manager);
        QVERIFY(windows.size() > 25);
        windows << new WindowMgrJournals(nullptr, false); // closed below
        windows.last()->show();
        for (const QPointer<QWidget> &w : windows)
            QVERIFY2(w, "a window did not open");
        // Half of them closed before the switch (hidden, not deleted).
        for (int i = 0; i < windows.size(); i += 2)
            QVERIFY2(windows.at(i)->close(), qPrintable(className(windows.at(i))));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const KvJournal *left = gpBuf->getJournal(1);
        QVERIFY(gpBuf->deleteJournalEntry(4)); // retired before the switch
        QVERIFY(gpBuf->getRetiredCount() > 0);

        chooseDatabaseWhenAsked(QStringLiteral("Second"));
        manager->openDatabase();
        QCOMPARE(gpMaster->getCurrentDbInfo()->getName(), QStringLiteral("Second"));
        QVERIFY2(m_seams->noBoxNorRefusal(), qPrintable(m_seams->messageTexts().join(QLatin1Char('\n'))));
        for (const QPointer<QWidget> &w : windows)
            QVERIFY2(!w, qPrintable(className(w) + QStringLiteral(" was kept")));
        // Nothing of the database left, nor what left the cache before, is kept.
        QCOMPARE(gpBuf->getRetiredCount(), 0);
        QVERIFY(!gpBuf->isRetired(left));
        QVERIFY(manager->isVisible() && other->isVisible());

        // The managers list the new database under the filters they keep:
        // the tag filter by its text (no entry of the new database has it),
        // the category filter without the categories of the database left.
        QCOMPARE(shown(manager), QStringList());
        QVERIFY(manager->findChild<ListTags *>()->tagList.size() == 1);
        QCOMPARE(manager->findChild<ListTags *>()->tagList.first()->getText(), QStringLiteral("sea"));
        QCOMPARE(shown(other), QStringList{"Only in the second"});
        QVERIFY(other->findChild<ListCategories *>()->categoryList.isEmpty());
        manager->clearAllTags();
        QCOMPARE(shown(manager), QStringList{"Only in the second"});
        QCOMPARE(manager->chosenJournalId(), -1);
        manager->loadPreview(7);
        QVERIFY(manager->findChild<QTextEdit *>(QStringLiteral("preview"))->toPlainText().contains("x"));
        manager->addChosenTag(1);
        manager->findChild<QLineEdit *>(QStringLiteral("patternLine"))->setText(QStringLiteral("second"));
        manager->textFilterChanged();
        manager->clearAllTags();
        QCOMPARE(shown(manager), QStringList{"Only in the second"});
        manager->findChild<QLineEdit *>(QStringLiteral("patternLine"))->clear();
        manager->textFilterChanged();
        manager->findChild<QLineEdit *>(QStringLiteral("searchLine"))->setText(QStringLiteral("x"));
        manager->performSearch();
        manager->clearSearch();
        other->findChild<ListCategories *>()->addCategory(3);
        other->setCatsInModel();
        QCOMPARE(shown(other), QStringList());
        other->findChild<ListCategories *>()->clearAll();
        other->setCatsInModel();
        other->displayJournalsByDate(2011, -1, -1, true, false, false);
        QCOMPARE(shown(other), QStringList{"Only in the second"});

        // Windows opened again work on the new database, and a switch back
        // leaves nothing of it either.
        QPointer<WindowJEdit> editor = EntryEditor::open(7, manager);
        QCOMPARE(editor->journalEntry()->getTitle(), QStringLiteral("Only in the second"));
        const QList<QPointer<QWidget>> again = openEveryWindow(manager);
        WindowMgrJournals *further = openManager(); // shown: it stays
        further->loadPreview(7);
        chooseDatabaseWhenAsked(QStringLiteral("Database for Ann"));
        manager->openDatabase();
        QCOMPARE(gpMaster->getCurrentDbInfo()->getName(), QStringLiteral("Database for Ann"));
        QVERIFY(!editor);
        for (const QPointer<QWidget> &w : again)
            QVERIFY2(!w, qPrintable(className(w) + QStringLiteral(" was kept")));
        QCOMPARE(gpBuf->getRetiredCount(), 0);
        const QStringList firstJournal{"Autumn", "Walk by the sea", "New Year", "January"};
        QCOMPARE(shown(manager), firstJournal);
        QCOMPARE(shown(further), firstJournal);
        further->loadPreview(1);
        manager->loadPreview(1);
        QCOMPARE(EntryEditor::open(1, manager)->journalEntry()->getTitle(), QStringLiteral("Walk by the sea"));
    }

    // A switch that a window refuses, or whose database cannot be opened,
    // keeps the database open and frees nothing: what a window holds of it,
    // even an entry deleted before, stays readable, and the closed windows
    // stay as they were.
    void aRefusedSwitchFreesNothing_data()
    {
        QTest::addColumn<bool>("refuse");
        QTest::addColumn<bool>("saveRefused"); // the editor is answered Save, and its save is refused
        QTest::newRow("a window refuses to close") << true << false;
        QTest::newRow("an editor's save is refused") << true << true;
        QTest::newRow("the file cannot be opened") << false << false;
    }
    void aRefusedSwitchFreesNothing()
    {
        QFETCH(bool, refuse);
        QFETCH(bool, saveRefused);
        KvDbInfo *first = gpMaster->getCurrentDbInfo();
        KvDbInfo *second = secondDatabase();
        QVERIFY(second);
        if (!refuse)
            QVERIFY(QFile::remove(gpMaster->filePathFor(second)));
        WindowMgrJournals *manager = openManager();
        QPointer<WindowJEdit> editor = EntryEditor::open(1, manager);
        const KvJournal *held = editor->journalEntry();
        const KvJournal *deleted = gpBuf->getJournal(2);
        QVERIFY(gpBuf->deleteJournalEntry(2));
        QPointer<WindowJEdit> closed = EntryEditor::open(3, manager);
        EntryEditor::close(closed);
        QVERIFY(closed && !closed->isVisible());
        std::unique_ptr<WriteLock> lock;
        if (refuse) {
            QVERIFY(EntryEditor::typeInto(editor, 0, QStringLiteral(" more")));
            // To the editor's save question: Cancel, or Save while another
            // program holds the journal.
            m_seams->messageAnswers << (saveRefused ? QMessageBox::Save : QMessageBox::Cancel);
        }
        manager->refreshView(false);
        const int retired = gpBuf->getRetiredCount();
        if (saveRefused) {
            lock = std::make_unique<WriteLock>(gpMaster->filePathFor(first));
            QVERIFY(lock->isHeld());
        }

        chooseDatabaseWhenAsked(QStringLiteral("Second"));
        manager->openDatabase();
        if (saveRefused) {
            // The refusal was said, and the typing is still in the editor.
            const QList<Seams::MessageRequest> refused =
                m_seams->told(QStringLiteral("The journal entry could not be saved."));
            QVERIFY(!refused.isEmpty());
            QVERIFY2(refused.last().informativeText.contains(QLatin1String("database is locked")),
                     qPrintable(refused.last().informativeText));
            QVERIFY(editor->isEntryModified());
            lock.reset();
        }
        QCOMPARE(gpMaster->getCurrentDbInfo(), first);
        QVERIFY(editor);
        QCOMPARE(editor->isVisible(), refuse);
        QVERIFY(closed);
        QCOMPARE(gpBuf->getRetiredCount(), retired);
        QVERIFY(gpBuf->wasDeleted(deleted));
        QCOMPARE(deleted->getTitle(), QStringLiteral("New Year"));
        QCOMPARE(held->getTitle(), QStringLiteral("Walk by the sea"));
        QCOMPARE(shown(manager), (QStringList{"Undated", "Autumn", "Walk by the sea", "January"}));
        if (refuse) {
            m_seams->messageAnswers << QMessageBox::Discard;
            QVERIFY(EntryEditor::close(editor));
        }
    }

    // A switch, and a journal import from the manager after it, print
    // nothing on the terminal: the journal database's connection is
    // replaced without Qt's warning that it replaces one it still holds.
    void aSwitchAndAnImportPrintNothing()
    {
        QVERIFY(secondDatabase());
        WindowMgrJournals *manager = openManager();
        const PrintedWarnings printed;
        chooseDatabaseWhenAsked(QStringLiteral("Second"));
        manager->openDatabase();
        QCOMPARE(gpMaster->getCurrentDbInfo()->getName(), QStringLiteral("Second"));
        QCOMPARE(printed.texts(), QStringList());

        manager->importJournalEntries();
        QPointer<WizardImportJournals> wizard;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *found = qobject_cast<WizardImportJournals *>(w); found && found->isVisible())
                wizard = found;
        }
        QVERIFY(wizard);
        using namespace WizardWalker;
        child<QComboBox>(wizard, "choiceCombo")->setCurrentText(QLatin1String(WizardImportJournals::SourceXml));
        QVERIFY(next(wizard));
        child<QLineEdit>(wizard, "fileEdit")->setText(ExchangeFixture::dataPath(QStringLiteral("journals.xml")));
        QVERIFY(next(wizard));
        QVERIFY(next(wizard));
        QCOMPARE(wizard->storedCount(), 2);
        wizard->button(QWizard::FinishButton)->click();
        QCOMPARE(shown(manager).size(), 3);
        QCOMPARE(printed.texts(), QStringList());
    }
};

MERIDANE_TEST_MAIN(TestDatabaseSwitch)
#include "tst_databaseswitch.moc"
