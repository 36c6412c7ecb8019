// What a wizard carries from an early page to the page that stores or
// writes (a template folder, a template to merge into, a prompt library,
// collection or subcollection, a library, collection, project or template
// to export, journal entries to export), deleted by another window before
// the writer presses Continue: the wizard names it, stays on its page and
// stores or writes nothing, and the store itself refuses a target that
// went. What an import read from its file and another window deleted after
// the read is left out, and the result names it.
#include "base/seams.h"
#include "exchange/journalxmlreader.h"
#include "exchange/promptcsvreader.h"
#include "exchange/recordxmlreader.h"
#include "exchange/wizards/bookmarkimportwizard.h"
#include "exchange/wizards/exportwizard.h"
#include "exchange/wizards/journalexportwizard.h"
#include "exchange/wizards/journalimportwizard.h"
#include "exchange/wizards/promptimportwizard.h"
#include "exchange/wizards/recordimportwizard.h"
#include "freshcache.h"
#include "journals/windowlinks.h"
#include "model/kvcategory.h"
#include "model/kvcollectionprompt.h"
#include "model/kvjournal.h"
#include "model/kvlibraryprompt.h"
#include "model/kvtypejournal.h"
#include "model/rctemplate.h"
#include "model/rctemplatefolder.h"
#include "seamrecorder.h"
#include "storage/kvdbbuffer.h"
#include "testmain.h"
#include "wizardwalker.h"

#include <QListWidget>
#include <QRadioButton>
#include <QToolButton>

#include <functional>
#include <memory>

using namespace WizardWalker;
using ExchangeFixture::dataPath;
using ExchangeFixture::readAll;

namespace {

// The choices, each with the page whose Continue uses it.
enum class Choice {
    RecordFolder,          // record import: the folder of the new template (summary page)
    RecordMergeTemplate,   // record import: the template that takes the records (summary page)
    RecordMergeList,       // record import: the template picked on the merge page itself
    PromptCollection,      // prompt import: the collection that takes new subcollections
    PromptSubcollection,   // prompt import: the subcollection that takes the prompts
    PromptLibrary,         // prompt import: the library of the collection
    PromptExportLibrary,   // prompt export: the library
    BookmarkExportLibrary, // bookmark export: the library
    BookmarkExportFolder,  // bookmark export: one collection of the library
    TodoExportProject,     // to-do export: one project
    RecordExportTemplate,  // record export: the template
};

// A wizard walked to the page whose Continue uses the choice.
struct Walked
{
    // Null when the walk could not reach its page; callers check this before they use the name or
    // the removal.
    std::unique_ptr<QWizard> wizard;
    QString name;                 // the chosen item's name, as shown
    // Captures ids by value rather than widgets or records, so it can still run after the walk's
    // local variables are gone.
    std::function<bool()> remove; // deletes it, as another window does
};

// A records file of the shape of "records.xml" stored as a new template of
// the folder, with its three records; its id, or -1.
int storeRecordTemplate(int folderId)
{
    RecordXmlReader reader(*gpBuf);
    // The store is attempted only after a successful read, and any count other than the file's
    // three records is reported as a failure.
    if (!reader.read(dataPath(QStringLiteral("records.xml")))
        || reader.storeAsNewTemplate(gpBuf->getRecordTemplateFolder(folderId), true) != 3)
        return -1;
    // The template was inserted just now, so the highest tid is taken to be its id.
    return FreshCache::scalar(QStringLiteral("SELECT max(tid) FROM rctemplate")).toInt();
}

// The record import read "records.xml", chose folder 1 (from the folder
// chooser) and stands on the page that asks for the records, with them.
bool toRecordsPage(QWizard *wizard)
{
    // Stands in for the folder dialog: a click on the pick button gets 1 at once, without a window
    // that waits for input. It stays set until another chooser replaces it or cleanup() removes
    // it.
    WindowLinks::setChooser(WindowLinks::Chooser::TemplateFolder, [](QWidget *) { return 1; });
    child<QLineEdit>(wizard, "fileEdit")->setText(dataPath(QStringLiteral("records.xml")));
    if (!next(wizard) || !next(wizard))
        return false;
    child<QToolButton>(wizard, "pickButton")->click();
    if (!next(wizard))
        return false;
    // The choice is made but Continue is left to the caller, because the page that follows depends
    // on whether a template of the same shape is stored.
    child<QRadioButton>(wizard, "oneRadio")->setChecked(true);
    return true;
}

// A prompt collection of the first library that holds a subcollection.
KvCollectionPrompt *collectionWithSubcollection()
{
    // Null entries and collections without children are passed over. The result is null when no
    // library has a match, which callers treat as a failed set-up.
    for (KvLibraryPrompt *library : gpBuf->getAllPromptLibraries())
        for (KvCollectionPrompt *collection : *library->getCollections())
            if (collection && !collection->getSubcollections()->isEmpty())
                return collection;
    return nullptr;
}

// The prompt import of a comma-delimited file on its collection page.
bool toCollectionPage(QWizard *wizard)
{
    const QString path = ExchangeFixture::freshFolder() + QStringLiteral("/prompts.csv");
    // Three rows with two different first fields, "Morning" twice and "Evening" once. The first
    // row also has a second, unquoted comma, and the second row has a quoted field.
    if (!ExchangeFixture::writeAll(path, "Morning,Write, then rest\nEvening,\"Quoted\"\nMorning,Third\n"))
        return false;
    child<QRadioButton>(wizard, "secondRadio")->setChecked(true);
    if (!next(wizard))
        return false;
    child<QLineEdit>(wizard, "fileEdit")->setText(path);
    // The page name is looked at only when both steps went through, so true means that the wizard
    // really stands on the collection page.
    return next(wizard) && next(wizard) && pageName(wizard) == QLatin1String("IP_ChooseCollection");
}

// Walks the record import along one of two branches. With no template of the same shape it goes by
// the new template's name to the summary; with one stored beforehand it meets the merge page, and
// stops there or one page later.
Walked walkRecordImport(Choice choice)
{
    Walked walked;
    // The template to merge into must be stored before the wizard runs, or the merge page has
    // nothing to list. The folder case stores none and keeps 0, so that a negative value is left
    // to mean a failed store.
    const int same = choice == Choice::RecordFolder ? 0 : storeRecordTemplate(1);
    if (same < 0)
        return {};
    auto wizard = std::make_unique<WizardImportRecords>(nullptr);
    wizard->show();
    if (!toRecordsPage(wizard.get()) || !next(wizard.get()))
        return {};
    if (choice == Choice::RecordFolder) {
        // No template of the same shape: the name, then the summary.
        walked.name = gpBuf->getRecordTemplateFolder(1)->getName();
        // The deletion reports how many folders went, so comparing with 1 turns it into the yes or
        // no that the test checks.
        walked.remove = [] { return gpBuf->deleteTemplateFolder(1) == 1; };
        if (!next(wizard.get()))
            return {};
    } else {
        child<QRadioButton>(wizard.get(), "oneRadio")->setChecked(true);
        auto *list = child<QListWidget>(wizard.get(), "itemList");
        // Exactly one entry is expected, the template stored above. With more, row 0 might be
        // another template than the one that the removal deletes.
        if (list->count() != 1)
            return {};
        list->setCurrentRow(0);
        walked.name = list->item(0)->text();
        walked.remove = [same] { return gpBuf->deleteRcTemplate(same) == 1; };
        // This step is all that separates the two merge cases: RecordMergeTemplate goes on to the
        // summary, while RecordMergeList stays on the page where the template was picked.
        if (choice == Choice::RecordMergeTemplate && !next(wizard.get()))
            return {};
    }
    // Handed over only at the end, so each early return leaves a null wizard and the test stops at
    // its first check.
    walked.wizard = std::move(wizard);
    return walked;
}

// Stops on the collection page for all three prompt import choices. They differ only in which
// combo supplies the name and which record the removal deletes; the caller presses the Continue
// that would use them.
Walked walkPromptImport(Choice choice)
{
    Walked walked;
    KvCollectionPrompt *withChild = collectionWithSubcollection();
    if (!withChild)
        return {};
    auto wizard = std::make_unique<WizardImportPrompts>(nullptr);
    wizard->show();
    if (!toCollectionPage(wizard.get()))
        return {};
    auto *collections = child<QComboBox>(wizard.get(), "collectionCombo");
    // Picks a collection that is known to have a subcollection, so the subcollection combo has an
    // entry to offer.
    collections->setCurrentIndex(collections->findData(withChild->getId()));
    // If the collection is not listed, findData() gives -1, the combo is left without a current
    // entry and its data reads as 0, so the ids differ and the walk fails here.
    if (collections->currentData().toInt() != withChild->getId())
        return {};
    auto *libraries = child<QComboBox>(wizard.get(), "libraryCombo");
    auto *subcollections = child<QComboBox>(wizard.get(), "subcollectionCombo");
    // The ids are read after the collection is set and before anything is deleted, so they belong
    // to the entries whose names the combos show.
    const int libraryId = libraries->currentData().toInt();
    const int collectionId = withChild->getId();
    const int subcollectionId = subcollections->currentData().toInt();
    switch (choice) {
    case Choice::PromptCollection:
        walked.name = collections->currentText();
        walked.remove = [collectionId] { return gpBuf->deletePromptCollection(collectionId, nullptr); };
        break;
    case Choice::PromptSubcollection:
        // Makes the existing subcollection the target of the prompts; without it the deleted
        // subcollection would not be the one that Continue uses.
        child<QRadioButton>(wizard.get(), "existingRadio")->setChecked(true);
        walked.name = subcollections->currentText();
        walked.remove = [subcollectionId] { return gpBuf->deletePromptSubcollection(subcollectionId); };
        break;
    // PromptLibrary: the library shown along with the chosen collection goes, while the collection
    // itself is not deleted directly.
    default:
        walked.name = libraries->currentText();
        walked.remove = [libraryId] { return gpBuf->deletePromptLibrary(libraryId); };
        break;
    }
    walked.wizard = std::move(wizard);
    return walked;
}

// Walks an export up to feedbackPage, whose Continue would write the file. The first switch sets
// the kind and prepares records that must exist beforehand; the loop then fills in whichever page
// it meets, so one loop serves wizards with different page sequences.
Walked walkExport(Choice choice, const QString &folder)
{
    Walked walked;
    WizardExport::Kind kind = WizardExport::Kind::Prompts;
    int itemId = -1; // the collection or project chosen on the part page
    switch (choice) {
    case Choice::BookmarkExportLibrary:
    case Choice::BookmarkExportFolder:
        kind = WizardExport::Kind::Bookmarks;
        break;
    case Choice::TodoExportProject:
        kind = WizardExport::Kind::Todos;
        // Created before the wizard, so that the part page can list it. The ampersand and angle
        // brackets in the name show whether the message gives it back unchanged.
        itemId = gpBuf->createTodoProject(0, QStringLiteral("Garden & <shed>"), QString(), QString());
        walked.name = QStringLiteral("Garden & <shed>");
        walked.remove = [itemId] { return gpBuf->deleteTodoProject(itemId); };
        break;
    case Choice::RecordExportTemplate: {
        kind = WizardExport::Kind::Records;
        const int id = storeRecordTemplate(1);
        // The template is not picked from a visible list but by the pick button, which gets this
        // id from the chooser.
        WindowLinks::setChooser(WindowLinks::Chooser::Template, [id](QWidget *) { return id; });
        walked.name = gpBuf->getRecordTemplate(id)->getName();
        walked.remove = [id] { return gpBuf->deleteRcTemplate(id) == 1; };
        break;
    }
    // PromptExportLibrary needs no preparation: the kind is Prompts already, and the list page
    // supplies the name and the removal.
    default:
        break;
    }
    auto wizard = std::make_unique<WizardExport>(kind, nullptr);
    wizard->show();
    // The page name is tested before each step, so the loop ends on feedbackPage without pressing
    // its Continue. Eight steps are the limit, which keeps a wizard that never gets there from
    // looping forever.
    for (int steps = 0; steps < 8 && pageName(wizard.get()) != QLatin1String("feedbackPage"); ++steps) {
        const QString page = pageName(wizard.get());
        if (page == QLatin1String("listPage")) {
            // The same page has a list and a pick button. A list that is present but hidden does
            // not count, and the button is used instead.
            if (auto *list = child<QListWidget>(wizard.get(), "itemList"); list && list->isVisible()) {
                list->setCurrentRow(0);
                const int id = list->item(0)->data(Qt::UserRole).toInt();
                walked.name = list->item(0)->text();
                // Set for both bookmark choices. For BookmarkExportFolder the part page comes
                // later and replaces the name and the removal with those of the collection.
                walked.remove = [kind, id] {
                    return kind == WizardExport::Kind::Prompts ? gpBuf->deletePromptLibrary(id)
                                                               : gpBuf->deleteBookmarkLibrary(id);
                };
            } else {
                child<QToolButton>(wizard.get(), "pickButton")->click();
            }
        } else if (page == QLatin1String("partPage") && choice != Choice::BookmarkExportLibrary) {
            child<QRadioButton>(wizard.get(), "oneRadio")->setChecked(true);
            auto *combo = child<QComboBox>(wizard.get(), "itemCombo");
            // Only the to-do case has an id here. The others hold -1 and keep the entry that the
            // combo already shows.
            if (itemId >= 0)
                combo->setCurrentIndex(combo->findData(itemId));
            // Catches an empty combo as well as a project that is not listed, since findData()
            // then gives -1 and clears the selection.
            if (combo->currentIndex() < 0)
                return {};
            if (choice == Choice::BookmarkExportFolder) {
                const int id = combo->currentData().toInt();
                walked.name = combo->currentText();
                walked.remove = [id] { return gpBuf->deleteBookmarkFolder(id, nullptr); };
            }
        } else if (page == QLatin1String("exportFilePage")) {
            child<QLineEdit>(wizard.get(), "folderEdit")->setText(folder);
        } else if (page == QLatin1String("optionsPage")) {
            child<QRadioButton>(wizard.get(), "oneRadio")->setChecked(true);
        }
        if (!next(wizard.get()))
            return {};
    }
    // The loop can also end by using up its eight steps, so arrival is checked once more before
    // the wizard is handed over.
    if (pageName(wizard.get()) != QLatin1String("feedbackPage"))
        return {};
    walked.wizard = std::move(wizard);
    return walked;
}

// Routes each choice to the walk of its wizard. The folder matters to exports only; the imports
// ignore it, so a caller that walks an import may pass an empty one.
Walked walk(Choice choice, const QString &folder)
{
    switch (choice) {
    case Choice::RecordFolder:
    case Choice::RecordMergeTemplate:
    case Choice::RecordMergeList:
        return walkRecordImport(choice);
    case Choice::PromptCollection:
    case Choice::PromptSubcollection:
    case Choice::PromptLibrary:
        return walkPromptImport(choice);
    default:
        return walkExport(choice, folder);
    }
}

// Adds the counts of four tables into one number: templates, their instances and the two link
// tables. A store that gave up halfway and left rows in just one of them still changes the sum.
const QString kRecordRows = QStringLiteral("SELECT (SELECT count(*) FROM rctemplate) + (SELECT count(*) FROM "
                                           "rctemplate_instance) + (SELECT count(*) FROM rc_template2group) + "
                                           "(SELECT count(*) FROM rc_templateinstance2component)");
// The same idea for prompts: a new subcollection or a new prompt raises the sum, even if the other
// table gained nothing.
const QString kPromptRows =
    QStringLiteral("SELECT (SELECT count(*) FROM prompts) + (SELECT count(*) FROM collection_prompt)");

} // namespace

// Lets a QVariant hold a Choice, which addColumn<Choice>() and QFETCH need. It has to stand
// outside the unnamed namespace and ahead of the first use.
Q_DECLARE_METATYPE(Choice)

class TestWizardChoices : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs after each data row, also after one that failed. The choosers are global and answer
    // with ids from the database of the row that set them, so they must not reach the next row.
    void cleanup()
    {
        WindowLinks::setChooser(WindowLinks::Chooser::TemplateFolder, nullptr);
        WindowLinks::setChooser(WindowLinks::Chooser::Template, nullptr);
        Seams::resetAll();
    }

    // Another window deletes what an early page chose; Continue on the page
    // that would use it names it and stays, and nothing is stored or written.
    void aChoiceDeletedElsewhereTakesNothing_data()
    {
        QTest::addColumn<Choice>("choice");
        // The words that the message uses for the item. They depend on the wizard: a template is a
        // "template" to the import but a "record template" to the export.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("rows"); // what a store would add to; empty for exports
        QTest::newRow("record import, the new template's folder")
            << Choice::RecordFolder << QStringLiteral("template folder") << kRecordRows;
        QTest::newRow("record import, the template to merge into")
            << Choice::RecordMergeTemplate << QStringLiteral("template") << kRecordRows;
        // Has the same template and the same message as the row above, but Continue is pressed one
        // page earlier, on the merge page itself.
        QTest::newRow("record import, the template picked to merge into")
            << Choice::RecordMergeList << QStringLiteral("template") << kRecordRows;
        QTest::newRow("prompt import, the collection")
            << Choice::PromptCollection << QStringLiteral("prompt collection") << kPromptRows;
        QTest::newRow("prompt import, the subcollection")
            << Choice::PromptSubcollection << QStringLiteral("prompt subcollection") << kPromptRows;
        QTest::newRow("prompt import, the library")
            << Choice::PromptLibrary << QStringLiteral("prompt library") << kPromptRows;
        // From here on the rows are exports. They store nothing, so the count is left empty and
        // the empty target folder is the proof.
        QTest::newRow("prompt export, the library")
            << Choice::PromptExportLibrary << QStringLiteral("prompt library") << QString();
        QTest::newRow("bookmark export, the library")
            << Choice::BookmarkExportLibrary << QStringLiteral("bookmark library") << QString();
        QTest::newRow("bookmark export, one collection")
            << Choice::BookmarkExportFolder << QStringLiteral("bookmark collection") << QString();
        QTest::newRow("to-do export, one project")
            << Choice::TodoExportProject << QStringLiteral("to-do project") << QString();
        QTest::newRow("record export, the template")
            << Choice::RecordExportTemplate << QStringLiteral("record template") << QString();
    }
    // Walks to the page, deletes the chosen item behind the wizard's back and presses Continue
    // twice. Both presses must fail on the same page, with the row count and the target folder
    // untouched.
    void aChoiceDeletedElsewhereTakesNothing()
    {
        QFETCH(Choice, choice);
        QFETCH(QString, kind);
        QFETCH(QString, rows);
        FreshCache cache;
        SeamRecorder seams;
        const QString folder = ExchangeFixture::freshFolder();
        Walked walked = walk(choice, folder);
        QVERIFY(walked.wizard);
        QVERIFY(!walked.name.isEmpty());
        QWizard *wizard = walked.wizard.get();
        const int page = wizard->currentId();
        QVERIFY(walked.remove());
        // Counted after the deletion, which takes rows away itself; a count from before it would
        // differ even though the wizard stored nothing.
        const int before = rows.isEmpty() ? 0 : FreshCache::count(rows);
        // The walk and the deletion must have been silent, so that the one message compared below
        // can only come from Continue.
        QVERIFY(seams.messages.isEmpty());

        QVERIFY(!next(wizard));
        QCOMPARE(wizard->currentId(), page);
        // Compares the whole list, so a second message would fail too. For the to-do row the text
        // is: The to-do project "Garden & <shed>" could not be used. Both arguments go in with one
        // arg() call, so a percent sign in a name is not taken for a placeholder.
        QCOMPARE(seams.messageTexts(),
                 QStringList{QStringLiteral("The %1 \"%2\" could not be used.").arg(kind, walked.name)});
        QCOMPARE(seams.messages.first().informativeText,
                 QStringLiteral("It was deleted in another window, so nothing was changed."));
        if (!rows.isEmpty())
            QCOMPARE(FreshCache::count(rows), before);
        QVERIFY(QDir(folder).isEmpty());
        // Pressed again, the same: nothing goes through.
        QVERIFY(!next(wizard));
        // The first refusal must not have cleared the choice in a way that lets the second
        // Continue through.
        QCOMPARE(wizard->currentId(), page);
        if (!rows.isEmpty())
            QCOMPARE(FreshCache::count(rows), before);
        QVERIFY(QDir(folder).isEmpty());
    }

    // Refused, the writer goes back, chooses another folder and the import
    // is stored there, reachable from the folder.
    void aRecordImportGoesOnIntoAnotherFolder()
    {
        FreshCache cache;
        SeamRecorder seams;
        // The folder to turn to later, made at the start so that it exists whatever happens to
        // folder 1.
        const int spare = gpBuf->createTemplateFolder(0, QStringLiteral("Spare"), QString(), QString());
        QVERIFY(spare > 0);
        Walked walked = walk(Choice::RecordFolder, QString());
        QVERIFY(walked.wizard);
        QWizard *wizard = walked.wizard.get();
        QVERIFY(walked.remove());
        QVERIFY(!next(wizard));
        QCOMPARE(pageName(wizard), QStringLiteral("IRT_FinalFeedback"));
        // Goes back page by page to the folder chooser. A page that refuses to go back fails the
        // check and ends the test, so the loop cannot hang.
        while (pageName(wizard) != QLatin1String("IRT_GetParentFolder"))
            QVERIFY(back(wizard));
        // The walk left a chooser that answers 1, the folder just deleted, so it has to be
        // replaced before the button is clicked again.
        WindowLinks::setChooser(WindowLinks::Chooser::TemplateFolder, [spare](QWidget *) { return spare; });
        child<QToolButton>(wizard, "pickButton")->click();
        QCOMPARE(child<QLineEdit>(wizard, "pickedEdit")->text(), QStringLiteral("Spare"));
        // Passes the summary again, whose Continue now stores. If a page refuses, the failure
        // shows that page's name.
        while (pageName(wizard) != QLatin1String("IRT_ConclusionPage"))
            QVERIFY2(next(wizard), qPrintable(pageName(wizard)));
        QCOMPARE(static_cast<WizardImportRecords *>(wizard)->storedCount(), 3);
        // Looks at both sides of the store: the link row in the database here, and the template
        // list of the folder object below. Either could be right without the other.
        QCOMPARE(
            FreshCache::count(QStringLiteral("SELECT count(*) FROM rc_template2group WHERE group_id = %1").arg(spare)),
            1);
        QCOMPARE(gpBuf->getRecordTemplateFolder(spare)->getTemplates()->size(), 1);
    }

    // The store itself takes nothing into a target that went, whoever hands
    // it over, and says why.
    void aStoreIntoATargetThatWentStoresNothing_data()
    {
        QTest::addColumn<Choice>("target");
        QTest::addColumn<QString>("rows");
        QTest::newRow("a new template into its folder") << Choice::RecordFolder << kRecordRows;
        QTest::newRow("records into a template") << Choice::RecordMergeTemplate << kRecordRows;
        QTest::newRow("prompts into a subcollection") << Choice::PromptSubcollection << kPromptRows;
        QTest::newRow("subcollections into a collection") << Choice::PromptCollection << kPromptRows;
    }
    // Calls the stores directly, with no wizard in between. It reads the files, takes hold of the
    // target, deletes it and then hands over the pointer obtained before, as a caller would that
    // has not noticed the deletion.
    void aStoreIntoATargetThatWentStoresNothing()
    {
        QFETCH(Choice, target);
        QFETCH(QString, rows);
        FreshCache cache;
        // Both files are read in each row and before any deletion, so a refusal can only be due to
        // the target.
        RecordXmlReader records(*gpBuf);
        QVERIFY(records.read(dataPath(QStringLiteral("records.xml"))));
        PromptCsvReader prompts(*gpBuf);
        const QString csv = ExchangeFixture::freshFolder() + QStringLiteral("/prompts.csv");
        QVERIFY(ExchangeFixture::writeAll(csv, "Morning,Write\nEvening,Rest\n"));
        QVERIFY(prompts.read(csv));
        KvCollectionPrompt *collection = collectionWithSubcollection();
        QVERIFY(collection);
        KvCollectionPrompt *subcollection = collection->getSubcollections()->first();
        // Only the merge row needs a stored template. The others look up id 0, and what comes back
        // is neither checked nor used in them.
        const int same = target == Choice::RecordMergeTemplate ? storeRecordTemplate(1) : 0;
        RcTemplate *tmpl = gpBuf->getRecordTemplate(same);
        RcTemplateFolder *folder = gpBuf->getRecordTemplateFolder(1);
        QVERIFY(folder);

        int result = 0;
        // Deletes the target of this row. Deleting and storing are two switches so that the rows
        // can be counted between them.
        switch (target) {
        case Choice::RecordFolder:
            QCOMPARE(gpBuf->deleteTemplateFolder(1), 1);
            break;
        case Choice::RecordMergeTemplate:
            QVERIFY(tmpl);
            QCOMPARE(gpBuf->deleteRcTemplate(same), 1);
            break;
        case Choice::PromptSubcollection:
            QVERIFY(gpBuf->deletePromptSubcollection(subcollection->getId()));
            break;
        default:
            QVERIFY(gpBuf->deletePromptCollection(collection->getId(), nullptr));
            break;
        }
        // Taken between the deletion and the store, so that only what the store adds could change
        // it.
        const int before = FreshCache::count(rows);
        switch (target) {
        case Choice::RecordFolder:
            result = gpBuf->importRcTemplate(records.recordTemplate(), folder, true, records.records());
            break;
        case Choice::RecordMergeTemplate:
            result = gpBuf->importIntoExistingRcTemplate(tmpl, records.records());
            break;
        case Choice::PromptSubcollection:
            result = prompts.storeIntoSubcollection(subcollection);
            break;
        default:
            result = prompts.storeAsSubcollectionsOf(collection);
            break;
        }
        // The result must be -1 and not 0, which tells a refusal apart from a store that ran but
        // had nothing to add.
        QCOMPARE(result, -1);
        QCOMPARE(FreshCache::count(rows), before);
        // Only the fixed part of the sentence is compared, because it has to hold for folders,
        // templates, collections and subcollections alike.
        QVERIFY2(gpBuf->lastError().contains(QStringLiteral("is no longer in the journal database")),
                 qPrintable(gpBuf->lastError()));
    }

    // A chosen entry that another window deleted is named and taken out of
    // the choice; Continue then exports the others.
    void aJournalExportLeavesOutEntriesDeletedElsewhere()
    {
        FreshCache cache;
        SeamRecorder seams;
        JournalXmlReader reader(*gpBuf);
        QCOMPARE(reader.importFile(dataPath(QStringLiteral("journals.xml"))), 2);
        // The imported file holds two entries and these are all there are, so one can be deleted
        // and exactly one remains to export.
        QList<int> ids = gpBuf->getAllJournals().keys();
        QCOMPARE(ids.size(), 2);
        // The title is read now, since the entry can no longer be looked up once it is deleted.
        const QString gone = gpBuf->findJournal(ids.first())->getTitle();
        const QString path = ExchangeFixture::freshFolder() + QStringLiteral("/entries.xml");
        WizardExportJournals wizard(nullptr);
        wizard.show();
        child<QComboBox>(&wizard, "choiceCombo")->setCurrentText(QLatin1String(WizardExportJournals::FormatXml));
        QVERIFY(next(&wizard));
        // Calls the page's method by name, which chooses both entries without working its widgets.
        // The call reports false if the page has no such method, so a renamed one shows up here.
        QVERIFY(QMetaObject::invokeMethod(wizard.currentPage(), "setSelectedJournalIds", Q_ARG(QList<int> *, &ids)));
        QVERIFY(next(&wizard));
        child<QLineEdit>(&wizard, "fileEdit")->setText(path);
        // Deleted after the choice was taken over and before Continue, so the wizard still holds
        // both ids.
        QVERIFY(gpBuf->deleteJournalEntry(ids.first()));

        QVERIFY(!next(&wizard));
        QCOMPARE(pageName(&wizard), QStringLiteral("EJ_ReviewPage"));
        QCOMPARE(seams.messageTexts(),
                 QStringList{QStringLiteral("The journal entry \"%1\" was deleted in another window.").arg(gone)});
        // Two entries were chosen and one went, which leaves "1 other".
        QVERIFY(seams.messages.first().informativeText.contains(QStringLiteral("export the 1 other.")));
        QVERIFY(!QFileInfo::exists(path));
        // The refusal took the deleted entry out of the choice, so the same button now goes
        // through and writes the file that did not exist a line earlier.
        QVERIFY(next(&wizard));
        QCOMPARE(wizard.writtenCount(), 1);
        QCOMPARE(readAll(path).count("<journal>"), 1);
    }

    // A category or journal subtype that a file names, deleted by another
    // window after the read: the import stores the rest (nothing filed under
    // the category, the default subtype in place of the subtype) and its
    // result names what went.
    void anImportNamesWhatWentAfterTheRead_data()
    {
        QTest::addColumn<QString>("import");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("what"); // a category's full path, or the journal subtype "Dreams"
        // Counts rows that still point at a category or subtype that is gone; the test expects 0
        // after the import.
        QTest::addColumn<QString>("dangling");
        const QString category = QStringLiteral("The category \"%1\" was deleted in another window after the file "
                                                "was read, so nothing was filed under it.");
        QTest::newRow("journal entries, a category")
            << QStringLiteral("journals") << QStringLiteral("journals.xml") << QStringLiteral("Family")
            << QStringLiteral("SELECT count(*) FROM jnl2cat WHERE cat_id NOT IN (SELECT cat_id FROM cats)");
        // The empty third column is what selects the subtype case in the test, where "Dreams" is
        // looked up instead of a category.
        QTest::newRow("journal entries, a subtype")
            << QStringLiteral("journals") << QStringLiteral("journals.xml") << QString()
            << QStringLiteral("SELECT count(*) FROM jnls WHERE type_id NOT IN (SELECT type_id FROM jnl_type)");
        QTest::newRow("bookmark file, a category")
            << QStringLiteral("bookmarks") << QStringLiteral("trips.xbel") << QStringLiteral("Travel")
            << QStringLiteral("SELECT count(*) FROM bookmark2cat WHERE cat_id NOT IN (SELECT cat_id FROM cats)");
        QTest::newRow("prompt file, a category")
            << QStringLiteral("prompts") << QStringLiteral("prompts.xml") << QStringLiteral("Family")
            << QStringLiteral("SELECT count(*) FROM prompt2cat WHERE cat_id NOT IN (SELECT cat_id FROM cats)");
    }
    // Brings each wizard to the point where the file is read but nothing is stored, deletes
    // something that the file names, and lets the next Continue store. The import must succeed,
    // tell what went and leave no dangling link.
    void anImportNamesWhatWentAfterTheRead()
    {
        QFETCH(QString, import);
        QFETCH(QString, file);
        QFETCH(QString, what);
        QFETCH(QString, dangling);
        FreshCache cache;
        SeamRecorder seams;
        std::unique_ptr<QWizard> wizard;
        if (import == QLatin1String("journals")) {
            wizard = std::make_unique<WizardImportJournals>(nullptr);
            wizard->show();
            child<QComboBox>(wizard.get(), "choiceCombo")
                ->setCurrentText(QLatin1String(WizardImportJournals::SourceXml));
        } else if (import == QLatin1String("bookmarks")) {
            wizard = std::make_unique<WizardImportBookmarks>(nullptr);
            wizard->show();
        } else {
            wizard = std::make_unique<WizardImportPrompts>(nullptr);
            wizard->show();
        }
        // The journal and prompt wizards ask for the kind of source first, while the bookmark
        // wizard starts with the file. Before the deletion that makes two steps for journals, two
        // for bookmarks and three for prompts.
        if (import != QLatin1String("bookmarks"))
            QVERIFY(next(wizard.get()));
        child<QLineEdit>(wizard.get(), "fileEdit")->setText(dataPath(file));
        QVERIFY(next(wizard.get())); // read for the review
        if (import != QLatin1String("journals"))
            QVERIFY(next(wizard.get())); // the new library's name
        QString told;
        if (!what.isEmpty()) {
            KvCategory *category = nullptr;
            // Compares the full path and not just the last name, so a category of the same name
            // under another parent is not deleted by mistake.
            for (KvCategory *each : gpBuf->getAllCategories())
                if (each && each->getFullString() == what)
                    category = each;
            QVERIFY(category);
            // The file has been read by now, so the reader has already met this category, and the
            // import has to notice the loss when it stores.
            QVERIFY(gpBuf->deleteCategory(category->getId()));
            told = QStringLiteral("The category \"%1\" was deleted in another window after the file was read, so "
                                  "nothing was filed under it.")
                       .arg(what);
        } else {
            // Looks for "Dreams" under "Personal" only. It stays -1 when there is none, which the
            // check after the loop reports.
            int dreams = -1;
            for (KvTypeJournal *type : gpBuf->getAllJournalTypes())
                if (type && type->getName() == QLatin1String("Personal"))
                    for (KvTypeJournal *subtype : *type->getSubtypeList())
                        if (subtype && subtype->getName() == QLatin1String("Dreams"))
                            dreams = subtype->getId();
            QVERIFY(dreams > 0);
            QVERIFY(gpBuf->deleteJournalType(dreams));
            // The name of the default subtype is looked up rather than written out, so the
            // expected sentence follows whatever the database has as its default.
            told = QStringLiteral("The journal subtype \"Dreams\" was deleted in another window after the file was "
                                  "read: its entries were filed under \"%1\".")
                       .arg(gpBuf->getJournalType(gpBuf->getDefaultJournalSubtypeId())->getName());
        }
        // This Continue stores, and the page it leads to holds the result text that is checked
        // next.
        QVERIFY(next(wizard.get()));
        const QString text = pageText(wizard.get());
        QVERIFY2(!text.contains(QStringLiteral("Nothing was stored")), qPrintable(text));
        // The page text is HTML, so the expected sentence is escaped in the same way: the quotes
        // around a name become &quot; and would not match otherwise.
        QVERIFY2(text.contains(told.toHtmlEscaped()), qPrintable(text));
        // The message alone is not enough: no stored row may refer to the deleted category or
        // subtype.
        QCOMPARE(FreshCache::count(dangling), 0);
    }
};

MERIDANE_TEST_MAIN(TestWizardChoices)
#include "tst_wizardchoices.moc"
