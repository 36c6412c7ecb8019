// The record manager among the other windows: the journal manager's
// "Records" command opens it, the journal manager's select form ("Add to
// Record") fills a journal reference row, and the bookmark picker hands a
// bookmark back to the record manager that asked.
#include "../journals/managerfixture.h"
#include "recordfixture.h"
#include "recordformlinks.h"
#include "seamrecorder.h"
#include "testmain.h"

#include "base/ownercallback.h"
#include "journals/viewjournals.h"
#include "journals/windowlinks.h"
#include "journals/windowmgrjournals.h"
#include "records/controllerinstances.h"
#include "records/listrctemplates.h"
#include "records/recordeditors.h"
#include "records/recordwindows.h"
#include "records/todotabrecord.h"
#include "records/treefolderstemplates.h"
#include "records/windowmgrarchives.h"

#include <QSettings>
#include <QTableWidget>

using RecordFormLinks::linkOf;
using RecordFormLinks::referenceText;

namespace {

// Null when no visible window of type W passes the test. The commands under test open windows
// without handing them back, so the tests find them here; hidden windows are passed over, and
// `fits` is asked only about windows that already passed the cast.
template<class W>
W *shownWindow(const std::function<bool(W *)> &fits = [](W *) { return true; })
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        auto *window = qobject_cast<W *>(w);
        if (window && window->isVisible() && fits(window))
            return window;
    }
    return nullptr;
}


} // namespace

// Windows live on the heap and are noted in m_windows, since a failed check leaves a test function
// early and cleanup() has to find them.
class TestRecordReferences : public QObject
{
    Q_OBJECT

    // A record manager showing a record of "Day".
    WindowMgrArchives *managerOnRecord(RcTemplateInstance **shown)
    {
        // Without a template or a record the result is null, no window is made and *shown stays
        // unwritten, so callers check the result before they use the record.
        RcTemplate *day = RecordFixture::dayTemplate();
        RcTemplateInstance *record = day ? RecordFixture::newRecord(day, QStringLiteral("Monday")) : nullptr;
        if (!record)
            return nullptr;
        auto *manager = new WindowMgrArchives(nullptr, Qt::WindowFlags());
        m_windows << manager;
        manager->show();
        // Folder, template and record are chosen in that order, from the outside in; the record is
        // loaded by its id, not by its row.
        QTreeWidgetItem *folder = manager->folderTree()->topLevelItem(0);
        manager->folderTree()->setCurrentItem(folder);
        manager->templateList()->setCurrentRow(0);
        manager->loadInstanceDetails(record->getId());
        *shown = record;
        return manager;
    }

private Q_SLOTS:
    void init()
    {
        // Settings left by an earlier test would otherwise carry over into this one.
        QSettings().clear();
        QVERIFY(ManagerFixture::logInWithEntries());
        registerRecordWindows();
    }

    void cleanup()
    {
        // The opener set by the bookmark test refers to that test's local variables, so it must
        // not outlive the test, even one that failed halfway.
        WindowLinks::setOpener(WindowLinks::Link::BookmarkPicker, nullptr);
        // This also hides windows missing from m_windows, so that shownWindow() cannot find them
        // in the next test.
        for (QWidget *w : QApplication::topLevelWidgets())
            w->hide();
        qDeleteAll(m_windows);
        // The test object is shared by all its test functions: pointers left in the list would be
        // deleted a second time.
        m_windows.clear();
        Seams::resetAll();
    }

    void theJournalManagersRecordsCommandOpensARecordManager()
    {
        auto *journals = new WindowMgrJournals(nullptr, false);
        m_windows << journals;
        journals->showArchiveMgr();
        auto *manager = shownWindow<WindowMgrArchives>();
        QVERIFY(manager);
        m_windows << manager;
        QVERIFY(!manager->isSelectMode());
        QCOMPARE(manager->windowTitle(), QStringLiteral("Record and To-Do Archives Manager"));
    }

    void anEntryChosenInTheJournalManagerFillsTheReferenceRow()
    {
        RcTemplateInstance *record = nullptr;
        WindowMgrArchives *manager = managerOnRecord(&record);
        QVERIFY(manager);
        TodoTabRecord *form = manager->recordForm();
        // The id is kept so that the stored value can be looked up after the save.
        const int valueId = RecordFixture::valueOf<RcValueReference>(record, QStringLiteral("Entry"))->getId();
        // Emitting the table's signal stands in for a mouse click on the link.
        emit form->table()->itemClicked(linkOf(form, TodoTabRecord::SelectJournal));
        auto *selector = shownWindow<WindowMgrJournals>();
        QVERIFY(selector);
        m_windows << selector;
        QCOMPARE(selector->windowTitle(), QStringLiteral("Select a Journal Entry"));
        selector->entryList()->journalItemSingleClicked(ManagerFixture::rowOf(selector, QStringLiteral("January")));
        AppFixture::click(selector, QStringLiteral("Add to Record"));
        QVERIFY(!selector->isVisible());
        QCOMPARE(referenceText(form, TodoTabRecord::SelectJournal), QStringLiteral("January"));
        // The link carries the id of the entry, while the row shows its title: 3 is "January" in
        // the fixture's entries.
        QCOMPARE(linkOf(form, TodoTabRecord::OpenJournal)->data(Qt::UserRole).toInt(), 3);
        manager->saveInstance();
        // The id is stored as text, and the record list below turns it back into the title.
        QCOMPARE(RecordFixture::storedValue(RCE_REFERENCE, valueId), QStringLiteral("3"));
        QCOMPARE(manager->recordsProxy()->index(0, 7).data().toString(), QStringLiteral("January"));
    }

    void theBookmarkPickerHandsItsBookmarkToTheAskingManager()
    {
        QVERIFY(RecordFixture::addBookmark(1, QStringLiteral("Harbour"), QStringLiteral("https://example.org")));
        RcTemplateInstance *record = nullptr;
        WindowMgrArchives *manager = managerOnRecord(&record);
        QVERIFY(manager);
        TodoTabRecord *form = manager->recordForm();
        const int valueId = RecordFixture::valueOf<RcValueReference>(record, QStringLiteral("Site"))->getId();
        QWidget *asker = nullptr;
        // A bare widget is enough here: the opener needs something to return, and the test makes
        // the picker's callback itself.
        QWidget picker;
        WindowLinks::setOpener(WindowLinks::Link::BookmarkPicker, [&](QWidget *w, const QVariant &domain) {
            asker = w;
            return domain.toInt() == 2 ? &picker : nullptr;
        });
        emit form->table()->itemClicked(linkOf(form, TodoTabRecord::SelectBookmark));
        // It must be the manager itself, not the form or table that was clicked, because the
        // callback below is made on this widget by its class name.
        QCOMPARE(asker, manager);
        // What the picker does with the chosen bookmark.
        QVERIFY(OwnerCallback::call(asker, OwnerCallback::className(asker),
                                    {{"WindowMgrArchives", "addBookmarkAssociation"}}, gpBuf->getBookmark(1), valueId));
        // The row is filled by the callback alone, before anything is saved.
        QCOMPARE(referenceText(form, TodoTabRecord::SelectBookmark), QStringLiteral("Harbour"));
        manager->saveInstance();
        QCOMPARE(RecordFixture::storedValue(RCE_REFERENCE, valueId), QStringLiteral("1"));
    }

private:
    QList<QWidget *> m_windows;
};

// The class with Q_OBJECT is defined in a .cpp file, so its moc output has to be included below
// it.
MERIDANE_TEST_MAIN(TestRecordReferences)
#include "tst_recordreferences.moc"
