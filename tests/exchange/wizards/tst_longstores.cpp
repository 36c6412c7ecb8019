// Every other window while an import or export runs its long store: the
// progress box holds the whole program from the first step (a real click on
// another window is not delivered), and what another window or a timer
// would start meanwhile (a save, a delete, the tag clean-up, a database
// switch, a second import) is refused or waits with a message that names
// what runs. An export writes what exists as it runs, and an import links
// nothing that was deleted after its file was read.
#include "../../journals/managerfixture.h"
#include "exchange/journalxmlreader.h"
#include "exchange/promptxmlwriter.h"
#include "exchange/recordxmlreader.h"
#include "exchange/recordxmlwriter.h"
#include "exchange/todoxmlwriter.h"
#include "exchange/wizards/bookmarkimportwizard.h"
#include "exchange/wizards/exportwizard.h"
#include "exchange/wizards/journalexportwizard.h"
#include "exchange/wizards/journalimportwizard.h"
#include "exchange/wizards/promptimportwizard.h"
#include "exchange/wizards/wizardprogress.h"
#include "exchange/xbelwriter.h"
#include "app/dialogdbselect.h"
#include "journals/windowlinks.h"
#include "model/kvjournal.h"
#include "model/kvlibrarybookmark.h"
#include "model/kvlibraryprompt.h"
#include "model/rctemplatefolder.h"
#include "model/rctemplateinstance.h"
#include "seamrecorder.h"
#include "testmain.h"
#include "wizardwalker.h"

#include <QListWidget>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QToolButton>
#include <QTreeWidget>
#include <QWindow>

#include <functional>
#include <memory>

using namespace WizardWalker;
using ExchangeFixture::dataPath;
using ExchangeFixture::readAll;

namespace {

// The works that run with a progress box.
enum class Work {
    JournalRead,   // reading a journals file for the review
    JournalImport, // storing it
    FolderImport,  // storing a folder of text files
    JournalExport,
    TodoExport,
    BookmarkExport,
    PromptExport,
    RecordExport,
    BookmarkRead, // reading a bookmarks file for the review
};

constexpr int kFileEntries = 30;
const QString kKeptUrl = QStringLiteral("https://example.org/kept");

int count(const QString &sql)
{
    QSqlQuery q;
    return q.exec(sql) && q.next() ? q.value(0).toInt() : -1;
}

// A window of another kind, with a button the writer could press.
class OtherWindow : public QWidget
{
public:
    OtherWindow()
    {
        resize(240, 120);
        m_button = new QPushButton(QStringLiteral("Press"), this);
        m_button->setGeometry(20, 20, 120, 40);
        QObject::connect(m_button, &QPushButton::clicked, [this] { ++presses; });
    }
    // A real click, as the window system hands it over.
    void press() { QTest::mouseClick(windowHandle(), Qt::LeftButton, {}, m_button->geometry().center()); }
    int presses = 0;

private:
    QPushButton *m_button;
};

// What every work needs: a journals file of kFileEntries entries (subtype
// Personal/Dreams, category "Outings", tag "loose", the bookmark of
// kKeptUrl), a folder of three text files, the project "Garden" with six
// to-dos, six bookmarks in a folder and six prompts in a collection of the
// first libraries, and a record template with three records.
struct Material
{
    QString folder;
    QString journalFile;
    QString textFolder;
    int outings = -1; // the category
    int keptBookmark = -1;
    int garden = -1; // the to-do project
    int templateId = -1;

    bool make()
    {
        folder = ExchangeFixture::freshFolder();
        // The tag is in no entry: the tag clean-up of a new journal manager removes it.
        if (!ManagerFixture::run(QStringLiteral("INSERT INTO tag (tag_id, tag_content, tag_jnl_count, "
                                                "tag_todo_count) VALUES (60, 'loose', 0, 0)")))
            return false;
        bool ok = ManagerFixture::run(QStringLiteral(
            "INSERT INTO collection_todoproject (coll_id, coll_name, coll_description, coll_image, parent_id) "
            "VALUES (40, 'Garden', '', '', 0), (41, 'Shed', '', '', 0)"));
        for (int i = 1; i <= 6; ++i) {
            ok = ok
                 && ManagerFixture::run(
                     QStringLiteral("INSERT INTO todos (todo_id, title, notes, project_id, schd_id, pct_complete, "
                                    "est_time_completion, est_time_units, in_inbox, in_todaybox, in_somedaybox, "
                                    "in_nextbox, in_trashbox, rel_order, completion_date) VALUES (?, ?, '', ?, "
                                    "-1, 0, 0, 'TTU_MINUTES', 'Y', 'N', 'N', 'N', 'N', '', '')"),
                     {100 + i, QStringLiteral("Chore %1").arg(i), 40});
        }
        ok = ok
             && ManagerFixture::run(QStringLiteral(
                 "INSERT INTO todos (todo_id, title, notes, project_id, schd_id, pct_complete, "
                 "est_time_completion, est_time_units, in_inbox, in_todaybox, in_somedaybox, in_nextbox, "
                 "in_trashbox, rel_order, completion_date) VALUES (107, 'Oil the hinges', '', 41, -1, 0, 0, "
                 "'TTU_MINUTES', 'Y', 'N', 'N', 'N', 'N', '', '')"));
        if (!ok)
            return false;
        garden = 40;
        outings = gpBuf->createCategory(0, QStringLiteral("Outings"), QString(), QString());
        KvLibraryBookmark *bookmarks = gpBuf->getBookmarkLibrary(1);
        keptBookmark = gpBuf->createBookmark(QStringLiteral("Kept"), QString(), kKeptUrl, false, bookmarks, -1);
        const int reading = gpBuf->createBookmarkCollection(QStringLiteral("Reading"), QString(), 0, 1);
        for (int i = 1; i <= 6; ++i) {
            if (gpBuf->createBookmark(QStringLiteral("Read %1").arg(i), QString(),
                                      QStringLiteral("https://example.org/read/%1").arg(i), false, bookmarks, reading)
                < 1)
                return false;
        }
        const int starters = gpBuf->createPromptCollection(QStringLiteral("Starters"), QString(), QString(), QString(),
                                                           QString(), gpBuf->getPromptLibrary(1));
        for (int i = 1; i <= 6; ++i) {
            if (gpBuf->createPrompt(QStringLiteral("Start %1").arg(i), QString(), QString(), QString(), false, starters)
                < 1)
                return false;
        }
        RecordXmlReader records(*gpBuf);
        if (!records.read(dataPath(QStringLiteral("records.xml")))
            || records.storeAsNewTemplate(gpBuf->getAllTemplateFolders().first(), true) != 3)
            return false;
        templateId = count(QStringLiteral("SELECT max(tid) FROM rctemplate"));
        WindowLinks::setChooser(WindowLinks::Chooser::Template, [this](QWidget *) { return templateId; });

        QByteArray xml = "<?xml version=\"1.0\"?>\n<journals>\n";
        for (int i = 1; i <= kFileEntries; ++i) {
            xml += "<journal><title>Imported " + QByteArray::number(i)
                   + "</title><date>2012-01-01 10:00:00</date>"
                     "<type_subtype><type>Personal</type><subtype>Dreams</subtype></type_subtype>"
                     "<page><title>Page 1</title><content>x</content></page>"
                     "<bookmark href=\""
                   + kKeptUrl.toUtf8()
                   + "\"><title>Kept</title></bookmark>"
                     "<category><value>Outings</value></category><tag>loose</tag></journal>\n";
        }
        xml += "</journals>\n";
        journalFile = folder + QStringLiteral("/entries.xml");
        textFolder = folder + QStringLiteral("/texts");
        if (!ExchangeFixture::writeAll(journalFile, xml) || !QDir().mkpath(textFolder))
            return false;
        for (const char *name : {"a.txt", "b.txt", "c.txt"}) {
            if (!ExchangeFixture::writeAll(textFolder + QLatin1Char('/') + QLatin1String(name), "text"))
                return false;
        }
        return outings > 0 && keptBookmark > 0 && reading > 0 && starters > 0 && templateId > 0;
    }
};

// Walks an export frame wizard to its export file page.
bool walkToFilePage(WizardExport *wizard)
{
    for (int steps = 0; steps < 8; ++steps) {
        if (wizard->currentId() == wizard->pageId(WizardExport::Step::File))
            return true;
        if (auto *list = child<QListWidget>(wizard, "itemList");
            list && list->isVisible() && list->count() > 0 && !list->currentItem())
            list->setCurrentRow(0);
        if (auto *pick = child<QToolButton>(wizard, "pickButton"); pick && pick->isVisible())
            pick->click();
        if (!next(wizard))
            return false;
    }
    return false;
}

WizardExport::Kind exportKind(Work work)
{
    switch (work) {
    case Work::TodoExport:
        return WizardExport::Kind::Todos;
    case Work::BookmarkExport:
        return WizardExport::Kind::Bookmarks;
    case Work::PromptExport:
        return WizardExport::Kind::Prompts;
    default:
        return WizardExport::Kind::Records;
    }
}

// A shown wizard (a child window of `parent`, as the windows open them) on
// the page whose Continue starts `work`; null when the way there failed.
QWizard *wizardBefore(Work work, const Material &material, QWidget *parent)
{
    switch (work) {
    case Work::JournalRead:
    case Work::JournalImport:
    case Work::FolderImport: {
        auto *wizard = new WizardImportJournals(parent);
        wizard->show();
        const bool folder = work == Work::FolderImport;
        child<QComboBox>(wizard, "choiceCombo")
            ->setCurrentText(
                QLatin1String(folder ? WizardImportJournals::SourceTextFolder : WizardImportJournals::SourceXml));
        if (!next(wizard))
            return nullptr;
        if (folder)
            child<QLineEdit>(wizard, "folderEdit")->setText(material.textFolder);
        else
            child<QLineEdit>(wizard, "fileEdit")->setText(material.journalFile);
        if (work != Work::JournalRead && !next(wizard))
            return nullptr;
        return wizard;
    }
    case Work::JournalExport: {
        auto *wizard = new WizardExportJournals(parent);
        wizard->show();
        child<QComboBox>(wizard, "choiceCombo")->setCurrentText(QLatin1String(WizardExportJournals::FormatXml));
        QList<int> ids = gpBuf->getAllJournals().keys();
        if (!next(wizard)
            || !QMetaObject::invokeMethod(wizard->currentPage(), "setSelectedJournalIds", Q_ARG(QList<int> *, &ids))
            || !next(wizard))
            return nullptr;
        child<QLineEdit>(wizard, "fileEdit")->setText(material.folder + QStringLiteral("/journal-export.xml"));
        return wizard;
    }
    case Work::BookmarkRead: {
        auto *wizard = new WizardImportBookmarks(parent);
        wizard->show();
        child<QLineEdit>(wizard, "fileEdit")->setText(dataPath(QStringLiteral("trips.xbel")));
        return wizard;
    }
    default: {
        auto *wizard = new WizardExport(exportKind(work), parent);
        wizard->show();
        if (!walkToFilePage(wizard))
            return nullptr;
        child<QLineEdit>(wizard, "folderEdit")->setText(material.folder);
        if (work == Work::RecordExport) {
            if (!next(wizard))
                return nullptr;
            child<QRadioButton>(wizard, "oneRadio")->setChecked(true);
        }
        return next(wizard) ? wizard : nullptr;
    }
    }
}

// What the work did: the entries listed or stored, the items written; -1
// when it did not end well.
int workDone(Work work, QWizard *wizard)
{
    switch (work) {
    case Work::JournalRead:
        return child<QListWidget>(wizard, "reviewList")->count();
    case Work::JournalImport:
    case Work::FolderImport:
        return static_cast<WizardImportJournals *>(wizard)->storedCount();
    case Work::JournalExport:
        return static_cast<WizardExportJournals *>(wizard)->writtenCount();
    case Work::BookmarkRead:
        return child<QTreeWidget>(wizard, "reviewTree")->topLevelItemCount();
    default:
        return static_cast<WizardExport *>(wizard)->writtenCount();
    }
}

void addWorkRows()
{
    QTest::addColumn<Work>("work");
    QTest::newRow("journal file read") << Work::JournalRead;
    QTest::newRow("journal import") << Work::JournalImport;
    QTest::newRow("folder import") << Work::FolderImport;
    QTest::newRow("journal export") << Work::JournalExport;
    QTest::newRow("to-do export") << Work::TodoExport;
    QTest::newRow("bookmark export") << Work::BookmarkExport;
    QTest::newRow("prompt export") << Work::PromptExport;
    QTest::newRow("record export") << Work::RecordExport;
    QTest::newRow("bookmark file read") << Work::BookmarkRead;
}

// Answers the database chooser with "Second" if it shows while it lives.
class ChooseSecondDatabase
{
public:
    ChooseSecondDatabase()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (auto *dialog = qobject_cast<DialogDbSelect *>(QApplication::activeModalWidget())) {
                ++shown;
                auto *list = dialog->findChild<QListWidget *>();
                for (int row = 0; row < list->count(); ++row) {
                    if (list->item(row)->text().startsWith(QLatin1String("Second")))
                        list->setCurrentRow(row);
                }
                dialog->accept();
            }
        });
        m_timer.start(5);
    }
    int shown = 0;

private:
    QTimer m_timer;
};

KvDbInfo *secondDatabase()
{
    KvUser *ann = gpMaster->getCurrentUser();
    return gpMaster->createDatabase(QStringLiteral("Second"), QString(), ann->getDirPath(),
                                    AppFixture::basicDatabase()->getId(), -1);
}

// How many items an export of `work` writes as things are.
int exportedWhole(Work work)
{
    const QString path = ExchangeFixture::freshFolder() + QStringLiteral("/whole.xml");
    if (work == Work::TodoExport)
        return TodoXmlWriter(*gpBuf).write(path, TodoXmlWriter::AllTodos, QString());
    return XbelWriter(*gpBuf).write(path, 1, -1);
}

} // namespace

Q_DECLARE_METATYPE(Work)

class TestLongStores : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        QSettings().clear();
        QVERIFY(ManagerFixture::logInWithEntries());
        QVERIFY(m_material.make());
    }

    void cleanup()
    {
        WizardProgress::setObserver({});
        WindowLinks::setChooser(WindowLinks::Chooser::Template, nullptr);
        Seams::resetAll();
        QList<QPointer<QWidget>> windows;
        for (QWidget *w : QApplication::topLevelWidgets())
            windows.append(w);
        for (const QPointer<QWidget> &w : std::as_const(windows))
            delete w.data();
    }

    // From the first step the progress box is shown and modal to the whole
    // program: the writer's click on another window's button is not taken.
    void theProgressBoxHoldsEveryWindowFromTheFirstStep_data() { addWorkRows(); }
    void theProgressBoxHoldsEveryWindowFromTheFirstStep()
    {
        QFETCH(Work, work);
        SeamRecorder seams;
        OtherWindow other;
        other.show();
        QVERIFY(QTest::qWaitForWindowExposed(&other));
        other.press();
        QCOMPARE(other.presses, 1); // the click reaches a window that nothing holds

        QPointer<QWizard> wizard = wizardBefore(work, m_material, nullptr);
        QVERIFY(wizard);
        int steps = 0;
        bool heldAtFirst = false;
        WizardProgress::setObserver([&](QProgressDialog *dialog) {
            if (++steps == 1) {
                heldAtFirst = dialog->isVisible() && dialog->windowModality() == Qt::ApplicationModal
                              && QApplication::activeModalWidget() == dialog;
            }
            other.press();
        });
        QVERIFY(next(wizard));
        QVERIFY(steps > 0);
        QVERIFY(heldAtFirst);
        QCOMPARE(other.presses, 1);
        QVERIFY2(workDone(work, wizard) > 0, qPrintable(pageText(wizard)));
        // Once the work has ended the other window takes clicks again.
        other.press();
        QCOMPARE(other.presses, 2);
        delete wizard;
    }

    // While an import or export runs, what another window or a timer starts
    // that writes to the journal is refused, the reason naming the work;
    // the work then stores or writes all it had, and what was refused can
    // be done once it has ended.
    void nothingElseWritesDuringAStore_data()
    {
        QTest::addColumn<Work>("work");
        QTest::addColumn<QString>("what");
        QTest::newRow("import, an entry saved") << Work::JournalImport << QStringLiteral("entry saved");
        QTest::newRow("import, a new entry") << Work::JournalImport << QStringLiteral("new entry");
        QTest::newRow("import, its category deleted") << Work::JournalImport << QStringLiteral("category deleted");
        QTest::newRow("import, its subtype deleted") << Work::JournalImport << QStringLiteral("subtype deleted");
        QTest::newRow("import, a category renamed") << Work::JournalImport << QStringLiteral("category renamed");
        QTest::newRow("import, the tag clean-up") << Work::JournalImport << QStringLiteral("tag clean-up");
        QTest::newRow("import, a second import") << Work::JournalImport << QStringLiteral("second import");
        QTest::newRow("to-do export, its project deleted") << Work::TodoExport << QStringLiteral("project deleted");
        QTest::newRow("to-do export, a to-do deleted") << Work::TodoExport << QStringLiteral("to-do deleted");
        QTest::newRow("bookmark export, a bookmark deleted")
            << Work::BookmarkExport << QStringLiteral("bookmark deleted");
    }
    void nothingElseWritesDuringAStore()
    {
        QFETCH(Work, work);
        QFETCH(QString, what);
        SeamRecorder seams;
        const int entries = count(QStringLiteral("SELECT count(*) FROM jnls"));
        const int all = work == Work::JournalImport ? kFileEntries : exportedWhole(work);
        KvJournal *held = gpBuf->getJournal(1);
        QVERIFY(held);
        JournalXmlReader second(*gpBuf);
        QVERIFY(second.read(dataPath(QStringLiteral("journals.xml"))));
        // What is done, and a statement that counts 1 while it has not been done.
        struct Act
        {
            std::function<bool()> run;
            QString undone;
        };
        const QHash<QString, Act> acts{
            {QStringLiteral("entry saved"),
             {[&] {
                  held->setTitle(QStringLiteral("Changed meanwhile"));
                  return gpBuf->saveJournalToDB(held);
              },
              QStringLiteral("SELECT count(*) FROM jnls WHERE jnl_title = 'Walk by the sea'")}},
            {QStringLiteral("new entry"),
             {[&] {
                  std::unique_ptr<KvJournal> entry(gpBuf->createJournalEntry());
                  entry->setTitle(QStringLiteral("Written meanwhile"));
                  entry->setPage(0, QStringLiteral("Page 1"), QString(), QStringLiteral("y"));
                  entry->setPageCount(1);
                  entry->setContentsRetrieved(true);
                  const bool saved = gpBuf->saveJournalToDB(entry.get());
                  if (saved)
                      (void)entry.release(); // the cache's now
                  return saved;
              },
              QStringLiteral("SELECT count(*) = 0 FROM jnls WHERE jnl_title = 'Written meanwhile'")}},
            {QStringLiteral("category deleted"),
             {[&] { return gpBuf->deleteCategory(m_material.outings); },
              QStringLiteral("SELECT count(*) FROM cats WHERE cat_name = 'Outings'")}},
            {QStringLiteral("subtype deleted"),
             {[] { return gpBuf->deleteJournalType(7); },
              QStringLiteral("SELECT count(*) FROM jnl_type WHERE type_id = 7")}},
            {QStringLiteral("category renamed"),
             {[&] { return gpBuf->renameCategory(m_material.outings, QStringLiteral("Walks")); },
              QStringLiteral("SELECT count(*) FROM cats WHERE cat_name = 'Outings'")}},
            {QStringLiteral("tag clean-up"),
             {[] { return gpBuf->utilCleanupTags(); }, QStringLiteral("SELECT count(*) FROM tag WHERE tag_id = 1")}},
            {QStringLiteral("second import"),
             {[&] { return gpBuf->importXMLJournalFile(second.entries()) >= 0; },
              QStringLiteral("SELECT count(*) = 0 FROM jnls WHERE jnl_date = '2011-03-06 10:00:00'")}},
            {QStringLiteral("project deleted"),
             {[&] { return gpBuf->deleteTodoProject(m_material.garden); },
              QStringLiteral("SELECT count(*) FROM collection_todoproject WHERE coll_id = 40")}},
            {QStringLiteral("to-do deleted"),
             {[] { return gpBuf->deleteTodo(106); }, QStringLiteral("SELECT count(*) FROM todos WHERE todo_id = 106")}},
            {QStringLiteral("bookmark deleted"),
             {[&] { return gpBuf->deleteBookmark(m_material.keptBookmark); },
              QStringLiteral("SELECT count(*) FROM bookmarks WHERE url_value = '%1'").arg(kKeptUrl)}},
        };
        const Act act = acts.value(what);
        QVERIFY(act.run);
        // The tag clean-up finds tag 1 in no entry once entries 1 and 5 lose it.
        QVERIFY(ManagerFixture::run(QStringLiteral("DELETE FROM jnl2tag WHERE tag_id = 1")));
        QCOMPARE(count(act.undone), 1);

        QPointer<QWizard> wizard = wizardBefore(work, m_material, nullptr);
        QVERIFY(wizard);
        int steps = 0;
        bool acted = false;
        QString reason;
        WizardProgress::setObserver([&](QProgressDialog *) {
            if (++steps == 3) {
                acted = act.run();
                reason = gpBuf->lastError();
            }
        });
        QVERIFY(next(wizard));
        QVERIFY(steps >= 3);
        QVERIFY2(!acted, "a write went through while the work ran");
        QVERIFY2(reason.contains(wizard->windowTitle()), qPrintable(reason));
        QCOMPARE(workDone(work, wizard), all);
        if (work == Work::JournalImport)
            QCOMPARE(count(QStringLiteral("SELECT count(*) FROM jnls")), entries + kFileEntries);
        // What was refused did not happen, and can be done now.
        QCOMPARE(count(act.undone), 1);
        QVERIFY(act.run());
        QCOMPARE(count(act.undone), 0);
        delete wizard;
    }

    // File > Open Database while a store runs is refused with a message;
    // the store runs to its end in its wizard.
    void theDatabaseSwitchWaitsForTheStore_data()
    {
        QTest::addColumn<Work>("work");
        QTest::newRow("journal import") << Work::JournalImport;
        QTest::newRow("folder import") << Work::FolderImport;
        QTest::newRow("journal export") << Work::JournalExport;
        QTest::newRow("to-do export") << Work::TodoExport;
    }
    void theDatabaseSwitchWaitsForTheStore()
    {
        QFETCH(Work, work);
        KvDbInfo *first = gpMaster->getCurrentDbInfo();
        QVERIFY(secondDatabase());
        SeamRecorder seams;
        auto *manager = new WindowMgrJournals(nullptr, false);
        manager->show();
        QPointer<QWizard> wizard = wizardBefore(work, m_material, manager);
        QVERIFY(wizard);
        ChooseSecondDatabase chooser;
        int steps = 0;
        WizardProgress::setObserver([&](QProgressDialog *) {
            if (++steps == 2)
                manager->openDatabase();
        });
        QVERIFY(next(wizard));
        QVERIFY(steps >= 2);
        QVERIFY(wizard);
        QCOMPARE(chooser.shown, 0);
        QCOMPARE(gpMaster->getCurrentDbInfo(), first);
        QVERIFY(workDone(work, wizard) > 0);
        const QStringList texts = seams.messageTexts();
        QVERIFY2(texts.size() == 1 && texts.first().startsWith(QStringLiteral("The database cannot be switched while "))
                     && texts.first().contains(wizard->windowTitle()),
                 qPrintable(texts.join(QLatin1Char('\n'))));
    }

    // A second import, started in another manager's wizard while the first
    // stores, waits: its Continue is refused with a message, and it stores
    // its own entries once the first has ended.
    void aSecondImportWaitsForTheFirst()
    {
        SeamRecorder seams;
        const int entries = count(QStringLiteral("SELECT count(*) FROM jnls"));
        auto *one = new WindowMgrJournals(nullptr, false);
        auto *two = new WindowMgrJournals(nullptr, false);
        one->show();
        two->show();
        QPointer<QWizard> first = wizardBefore(Work::JournalImport, m_material, one);
        QPointer<QWizard> second = wizardBefore(Work::FolderImport, m_material, two);
        QVERIFY(first && second);
        const QString reviewPage = pageName(second);
        int steps = 0;
        bool secondWentOn = true;
        WizardProgress::setObserver([&](QProgressDialog *) {
            if (++steps == 3)
                secondWentOn = next(second); // as a timer might press it
        });
        QVERIFY(next(first));
        QVERIFY(steps >= 3);
        QVERIFY(!secondWentOn);
        QCOMPARE(pageName(second), reviewPage);
        QCOMPARE(workDone(Work::JournalImport, first), kFileEntries);
        QCOMPARE(seams.messages.size(), 1);
        QCOMPARE(seams.messages.first().text,
                 QStringLiteral("This wizard cannot go on while \"Journal Import Wizard: Importing the journal "
                                "entries\" runs."));
        QVERIFY(!pageText(second).contains(QStringLiteral("Import Complete")));

        WizardProgress::setObserver({});
        QVERIFY(next(second));
        QCOMPARE(workDone(Work::FolderImport, second), 3);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM jnls")), entries + kFileEntries + 3);
    }

    // The wizard whose work runs neither closes nor ends meanwhile (a timer,
    // or every window closed at once): the work runs inside it.
    void theWizardStaysWhileItsWorkRuns_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("closed") << QStringLiteral("close");
        QTest::newRow("cancelled") << QStringLiteral("reject");
        QTest::newRow("ended") << QStringLiteral("accept");
    }
    void theWizardStaysWhileItsWorkRuns()
    {
        QFETCH(QString, how);
        SeamRecorder seams;
        auto *manager = new WindowMgrJournals(nullptr, false);
        manager->show();
        QPointer<QWizard> wizard = wizardBefore(Work::JournalImport, m_material, manager);
        QVERIFY(wizard);
        int steps = 0;
        WizardProgress::setObserver([&](QProgressDialog *) {
            if (++steps != 2)
                return;
            if (how == QLatin1String("close"))
                wizard->close();
            else if (how == QLatin1String("reject"))
                wizard->reject();
            else
                wizard->accept();
        });
        QVERIFY(next(wizard));
        QVERIFY(steps >= 2);
        QTest::qWait(0); // a deletion the close asked for would come now
        QVERIFY(wizard);
        QVERIFY(wizard->isVisible());
        QCOMPARE(workDone(Work::JournalImport, wizard), kFileEntries);
        // Once the work has ended it closes.
        WizardProgress::setObserver({});
        QVERIFY(wizard->close());
        QTRY_VERIFY(!wizard);
    }

    // An export walks copies of the lists and leaves out what was deleted
    // while it ran: the file and the count hold what existed as it was
    // written, each item once. (A writer's deletion is refused while an
    // export runs in its wizard; these deletions come through the cache.)
    void anExportWritesWhatExists_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("at"); // the step of the deletion; below 0: counted from the end
        QTest::addColumn<QByteArray>("element");
        QTest::addColumn<int>("written"); // below 0: less than the whole export
        QTest::addColumn<QStringList>("absent");
        QTest::addColumn<int>("counted"); // the items the export counts, each once; -1: as written
        // "Garden" holds six chores and the projects "Beds" and "Pots" with two each.
        QTest::newRow("a project's to-dos, some deleted") << QStringLiteral("to-dos") << 3 << QByteArray("<todo>") << -3
                                                          << QStringList{"Chore 4", "Chore 5", "Chore 6"} << -1;
        QTest::newRow("a project's subtree, a child deleted")
            << QStringLiteral("child project") << 8 << QByteArray("<todo>") << -2 << QStringList{"Pots", "Pot chore"}
            << -1;
        // The whole list: every project at the top and again inside its
        // parent, then every to-do under "noproject"; "Garden" goes with
        // "Beds" and "Pots" while its chores are written. Each of the 11
        // to-dos counts once.
        QTest::newRow("the whole list, a project deleted")
            << QStringLiteral("project") << 3 << QByteArray("<todo>") << 6 + 1 + 11
            << QStringList{"<title>Beds<", "<title>Pots<"} << 11;
        QTest::newRow("bookmarks, some deleted") << QStringLiteral("bookmarks") << -3 << QByteArray("<bookmark ") << -3
                                                 << QStringList{"Read 4", "Read 5", "Read 6"} << -1;
        QTest::newRow("prompts, some deleted") << QStringLiteral("prompts") << -3 << QByteArray("<prompt>") << -3
                                               << QStringList{"Start 4", "Start 5", "Start 6"} << -1;
        QTest::newRow("records, one deleted")
            << QStringLiteral("records") << 2 << QByteArray("<record>") << -1 << QStringList{} << -1;
    }
    void anExportWritesWhatExists()
    {
        QFETCH(QString, kind);
        QFETCH(int, at);
        QFETCH(QByteArray, element);
        QFETCH(int, written);
        QFETCH(QStringList, absent);
        QFETCH(int, counted);
        QVERIFY(ManagerFixture::run(QStringLiteral(
            "INSERT INTO collection_todoproject (coll_id, coll_name, coll_description, coll_image, parent_id) "
            "VALUES (42, 'Beds', '', '', 40), (43, 'Pots', '', '', 40)")));
        for (int i = 1; i <= 4; ++i) {
            QVERIFY(ManagerFixture::run(
                QStringLiteral("INSERT INTO todos (todo_id, title, notes, project_id, schd_id, pct_complete, "
                               "est_time_completion, est_time_units, in_inbox, in_todaybox, in_somedaybox, "
                               "in_nextbox, in_trashbox, rel_order, completion_date) VALUES (?, ?, '', ?, -1, 0, 0, "
                               "'TTU_MINUTES', 'Y', 'N', 'N', 'N', 'N', '', '')"),
                {110 + i, i <= 2 ? QStringLiteral("Bed chore %1").arg(i) : QStringLiteral("Pot chore %1").arg(i - 2),
                 i <= 2 ? 42 : 43}));
        }
        const QString path = m_material.folder + QStringLiteral("/export.xml");
        // The items of `table` named `names` go.
        const auto deleteNamed = [](const QString &table, const QString &idColumn, const QString &nameColumn,
                                    const QStringList &names, const std::function<bool(int)> &remove) {
            for (const QString &name : names) {
                QSqlQuery q;
                q.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(idColumn, table, nameColumn));
                q.addBindValue(name);
                if (!q.exec() || !q.next() || !remove(q.value(0).toInt()))
                    return false;
            }
            return true;
        };
        std::function<bool()> remove;
        std::function<int(const ExchangeProgress &)> write;
        if (kind == QLatin1String("to-dos") || kind == QLatin1String("child project")
            || kind == QLatin1String("project")) {
            const int project = kind == QLatin1String("project") ? int(TodoXmlWriter::AllTodos) : m_material.garden;
            write = [&, project](const ExchangeProgress &progress) {
                TodoXmlWriter writer(*gpBuf);
                writer.setProgress(progress);
                return writer.write(path, project, QString());
            };
            if (kind == QLatin1String("to-dos")) {
                remove = [&] {
                    return deleteNamed(QStringLiteral("todos"), QStringLiteral("todo_id"), QStringLiteral("title"),
                                       absent, [](int id) { return gpBuf->deleteTodo(id); });
                };
            } else {
                const int gone = kind == QLatin1String("project") ? m_material.garden : 43;
                remove = [gone] { return gpBuf->deleteTodoProject(gone); };
            }
        } else if (kind == QLatin1String("bookmarks")) {
            write = [&](const ExchangeProgress &progress) {
                XbelWriter writer(*gpBuf);
                writer.setProgress(progress);
                return writer.write(path, 1, -1);
            };
            remove = [&] {
                return deleteNamed(QStringLiteral("bookmarks"), QStringLiteral("bookmark_id"),
                                   QStringLiteral("url_name"), absent,
                                   [](int id) { return gpBuf->deleteBookmark(id); });
            };
        } else if (kind == QLatin1String("prompts")) {
            write = [&](const ExchangeProgress &progress) {
                PromptXmlWriter writer(*gpBuf);
                writer.setProgress(progress);
                return writer.write(path, 1, -1, QString());
            };
            remove = [&] {
                return deleteNamed(QStringLiteral("prompts"), QStringLiteral("prompt_id"), QStringLiteral("prompt"),
                                   absent, [](int id) { return gpBuf->deletePrompt(id); });
            };
        } else {
            write = [&](const ExchangeProgress &progress) {
                RecordXmlWriter writer(*gpBuf);
                writer.setProgress(progress);
                return writer.write(path, m_material.templateId, true, QString());
            };
            remove = [&] {
                const std::unique_ptr<QList<RcTemplateInstance *>> records(
                    gpBuf->getTemplateInstancesForTemplate(m_material.templateId));
                return records->size() == 3 && gpBuf->deleteRcTemplateInstance(records->last()->getId()) > 0;
            };
        }
        // The whole export first, as it is without a deletion; the items
        // deleted are the last ones of their list.
        const int whole = write({});
        QVERIFY(whole > 0);
        if (at < 0)
            at += whole;
        if (written < 0)
            written += whole;
        int steps = 0;
        bool deleted = false;
        const int result = write([&](qint64, qint64) {
            if (++steps == at)
                deleted = remove();
            return true;
        });
        QVERIFY(steps >= at);
        QVERIFY(deleted);
        const QByteArray file = readAll(path);
        QCOMPARE(result, counted < 0 ? written : counted);
        QCOMPARE(int(file.count(element)), written);
        for (const QString &name : absent)
            QVERIFY2(!file.contains(name.toUtf8()), qPrintable(name));
    }

    // What the review read and another window deleted before the writer
    // pressed Continue is not linked by the stored items.
    void anImportLinksNothingDeletedAfterTheRead_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("dangling"); // counts the links to what is gone
        QTest::newRow("journal entries, category deleted")
            << QStringLiteral("category")
            << QStringLiteral("SELECT count(*) FROM jnl2cat WHERE cat_id NOT IN "
                              "(SELECT cat_id FROM cats)");
        QTest::newRow("journal entries, subtype deleted")
            << QStringLiteral("subtype")
            << QStringLiteral("SELECT count(*) FROM jnls WHERE type_id NOT IN "
                              "(SELECT type_id FROM jnl_type WHERE parent_id != 0)");
        QTest::newRow("journal entries, tag cleaned up")
            << QStringLiteral("tag")
            << QStringLiteral("SELECT count(*) FROM jnl2tag WHERE tag_id NOT IN "
                              "(SELECT tag_id FROM tag)");
        QTest::newRow("journal entries, bookmark deleted")
            << QStringLiteral("bookmark")
            << QStringLiteral("SELECT count(*) FROM jnl2bookmark WHERE bookmark_id NOT "
                              "IN (SELECT bookmark_id FROM bookmarks)");
        QTest::newRow("bookmark file, category deleted")
            << QStringLiteral("xbel")
            << QStringLiteral("SELECT count(*) FROM bookmark2cat WHERE cat_id NOT IN "
                              "(SELECT cat_id FROM cats)");
        QTest::newRow("prompt file, category deleted")
            << QStringLiteral("prompts")
            << QStringLiteral("SELECT count(*) FROM prompt2cat WHERE cat_id NOT IN "
                              "(SELECT cat_id FROM cats)");
    }
    void anImportLinksNothingDeletedAfterTheRead()
    {
        QFETCH(QString, what);
        QFETCH(QString, dangling);
        SeamRecorder seams;
        QCOMPARE(count(dangling), 0);
        if (what == QLatin1String("xbel") || what == QLatin1String("prompts")) {
            const bool bookmarks = what == QLatin1String("xbel");
            std::unique_ptr<QWizard> wizard;
            if (bookmarks) {
                wizard = std::make_unique<WizardImportBookmarks>(nullptr);
            } else {
                wizard = std::make_unique<WizardImportPrompts>(nullptr);
                wizard->show();
                QVERIFY(next(wizard.get()));
            }
            wizard->show();
            child<QLineEdit>(wizard.get(), "fileEdit")
                ->setText(dataPath(bookmarks ? QStringLiteral("trips.xbel") : QStringLiteral("prompts.xml")));
            QVERIFY(next(wizard.get())); // read for the review
            QVERIFY(next(wizard.get()));
            // The files link "Travel" (6) and "Family" (1), both of the Basic Database.
            QVERIFY(gpBuf->deleteCategory(bookmarks ? 6 : 1));
            QVERIFY(next(wizard.get()));
            QVERIFY2(pageText(wizard.get()).contains(QStringLiteral("stored")), qPrintable(pageText(wizard.get())));
        } else {
            QPointer<QWizard> wizard = wizardBefore(Work::JournalRead, m_material, nullptr);
            QVERIFY(wizard);
            QVERIFY(next(wizard)); // read for the review
            if (what == QLatin1String("category"))
                QVERIFY(gpBuf->deleteCategory(m_material.outings));
            else if (what == QLatin1String("subtype"))
                QVERIFY(gpBuf->deleteJournalType(7));
            else if (what == QLatin1String("bookmark"))
                QVERIFY(gpBuf->deleteBookmark(m_material.keptBookmark));
            else // a new journal manager cleans the unused tags up
                QVERIFY(gpBuf->utilCleanupTags() && !gpBuf->getTag(60));
            QVERIFY(next(wizard));
            QCOMPARE(workDone(Work::JournalImport, wizard), kFileEntries);
            if (what == QLatin1String("tag")) // the tag is made again, by its text
                QCOMPARE(count(QStringLiteral("SELECT count(*) FROM jnl2tag l JOIN tag t ON l.tag_id = t.tag_id "
                                              "WHERE t.tag_content = 'loose'")),
                         kFileEntries);
            delete wizard;
        }
        QCOMPARE(count(dangling), 0);
    }

private:
    Material m_material;
};

MERIDANE_TEST_MAIN(TestLongStores)
#include "tst_longstores.moc"
