// The place manager: every field of the form round trip through the
// database, every field counting as a change when another place is chosen,
// showing a place without inventing changes, new and delete place (with
// everything that belongs to it), the close and the journal manager's Places
// command; a save of a place that another manager deleted stores nothing and
// says why.
#include "activewindow.h"
#include "addressbookfixture.h"
#include "testmain.h"

#include "app/kvwindowcounts.h"
#include "journals/windowmgrjournals.h"
#include "allwindows.h"
#include "libraries/windowplaces.h"
#include "model/kvplace.h"
#include "widgets/deletedelsewhere.h"

#include <QPointer>
#include <QScopeGuard>
#include <QToolButton>

using namespace LibraryFixture;
using namespace AddressBookFixture;

class TestWindowPlaces : public QObject
{
    Q_OBJECT

    std::unique_ptr<FreshCache> m_cache;
    std::unique_ptr<SeamRecorder> m_seams;
    QPointer<WindowPlaces> m_window;

    WindowPlaces *openWindow()
    {
        m_window = new WindowPlaces(nullptr);
        m_window->show();
        return m_window;
    }
    // Drops the window without its close (which would save pending changes)
    // and reads the database afresh, as the next run of the program would.
    void reopenFromDisk()
    {
        delete m_window;
        m_cache->reopen();
        openWindow();
    }
    QTreeWidget *items() const { return child<QTreeWidget>(m_window, "itemList"); }
    QTreeWidget *folders() const { return child<QTreeWidget>(m_window, "folderTree"); }
    void chooseFolder(int id) { folders()->setCurrentItem(itemWithId(folders(), id)); }
    void choosePlace(int id)
    {
        QTreeWidgetItem *row = itemWithId(items(), id, 3);
        QVERIFY2(row, qPrintable(QStringLiteral("place %1 is not listed").arg(id)));
        items()->setCurrentItem(row);
        QCOMPARE(m_window->currentPlaceId(), id);
    }
    QString field(const QString &path) const { return fieldText(m_window, path); }
    static int placeCount() { return FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM places")); }

private Q_SLOTS:
    void initTestCase() { registerAllWindows(); }
    void init()
    {
        m_cache = std::make_unique<FreshCache>();
        QVERIFY(m_cache->isReady());
        QVERIFY(addBookmarks());
        QVERIFY(addPlaces());
        m_seams = std::make_unique<SeamRecorder>();
        openWindow();
    }
    void cleanup()
    {
        if (m_window)
            m_window->close();
        delete m_window;
        m_seams.reset();
        m_cache.reset();
        KvWindowCounts::countWindowPlaces = 0;
    }

    void showsEveryStoredField()
    {
        QCOMPARE(m_window->windowTitle(), QStringLiteral("Place Manager for library:  'My Places' "));
        QCOMPARE(columnTexts(items()), QStringList({"Attic", "Barn", "Castle"}));
        QCOMPARE(columnTexts(items(), 1).last(), QStringLiteral("On the hill"));
        QCOMPARE(m_window->editState(), QString());
        choosePlace(103);
        const QList<QPair<QString, QString>> expected{
            {"PlaceDetails/nameLine", "Castle"},
            {"favoriteBox", "0"},
            {"notesEdit", "On the hill"},
            {"addressPage/nameLine", "Gate"},
            {"addressPage/kindCombo", "Vacation"},
            {"addressPage/street1Line", "Burgweg 1"},
            {"addressPage/street2Line", "Tower"},
            {"addressPage/cityLine", "Bergdorf"},
            {"addressPage/stateCombo", "Bavaria"},
            {"addressPage/countryCombo", "Germany"},
            {"addressPage/zipLine", "82467"},
            {"contactPage/email1Line", "a@castle.example"},
            {"contactPage/email2Line", "b@castle.example"},
            {"contactPage/email3Line", "c@castle.example"},
            {"contactPage/phone1Line", "555-0201"},
            {"contactPage/phone2Line", "555-0202"},
            {"contactPage/phone3Line", "555-0203"},
            {"categories", "6"},
            {"bookmarks", "201"},
        };
        for (const auto &[path, value] : expected)
            QCOMPARE(field(path), value);
        QCOMPARE(at<QComboBox>(m_window, QStringLiteral("addressPage/stateCombo"))->itemText(1),
                 QStringLiteral("Bavaria"));
        QCOMPARE(m_window->editState(), QStringLiteral("EXISTING"));
        QVERIFY(!m_window->detailsWereModified());
        // A place without an address shows an empty address page.
        choosePlace(101);
        QCOMPARE(field(QStringLiteral("addressPage/kindCombo")), QString());
        QCOMPARE(field(QStringLiteral("addressPage/cityLine")), QString());
        QVERIFY(!m_window->detailsWereModified());
    }

    void everyFieldRoundTrips()
    {
        choosePlace(102);
        const QList<Field> fields = placeFields();
        for (const Field &f : fields)
            setField(m_window, f);
        child<QToolButton>(m_window, "saveButton")->click();
        QVERIFY(m_seams->messages.isEmpty());
        QVERIFY(!m_window->detailsWereModified());
        QCOMPARE(items()->currentItem()->text(0), QStringLiteral("Boat \"house\""));

        reopenFromDisk();
        choosePlace(102);
        for (const Field &f : fields)
            QCOMPARE(field(f.path), f.value);
        QVERIFY(!m_window->detailsWereModified());
    }

    void everyFieldCountsAsAChange_data() { addFieldRows(placeFields()); }
    void everyFieldCountsAsAChange()
    {
        QFETCH(QString, path);
        QFETCH(QString, value);
        choosePlace(103);
        setField(m_window, {path, value});
        QVERIFY(m_window->detailsWereModified());
        choosePlace(101);
        QCOMPARE(field(QStringLiteral("PlaceDetails/nameLine")), QStringLiteral("Attic"));
        QVERIFY(m_seams->messages.isEmpty());

        reopenFromDisk();
        choosePlace(103);
        QCOMPARE(field(path), value);
    }

    void aStoredTextIsKeptUntilEdited_data() { addStoredTextRows(placeColumns()); }
    // A stored text that a field cannot show exactly (longer than a line
    // field or a combo box holds, line breaks and blanks of elsewhere in the
    // notes) is stored again exactly as it was when the writer saves a change
    // of another field.
    void aStoredTextIsKeptUntilEdited()
    {
        QFETCH(QString, path);
        QFETCH(QString, update);
        QFETCH(QString, select);
        QFETCH(QString, stored);
        QVERIFY(execWith(update, {stored}));
        reopenFromDisk();
        choosePlace(103);
        if (stored.size() > 32767)
            QCOMPARE(field(path), stored); // shown whole, for the writer to edit
        QVERIFY(!m_window->detailsWereModified());
        at<QCheckBox>(m_window, QStringLiteral("favoriteBox"))->click();
        choosePlace(102); // saves the change
        QVERIFY(m_seams->messages.isEmpty());
        QCOMPARE(FreshCache::scalar(select).toString(), stored);
    }

    void aLongStoredTextShowsInPart_data()
    {
        addLongTextRows(
            placeColumns(),
            {{"PlaceDetails/nameLine", "Place Name"}, {"addressPage/countryCombo", "Country"}, {"notesEdit", "Notes"}});
    }
    // A stored text of megabytes (from an import, another program) shows at
    // once: the list lays out a screenful of a name, its field shows its
    // part, read-only, and says so; a save of another change stores it
    // whole, and the next place shows whole again.
    void aLongStoredTextShowsInPart()
    {
        QFETCH(QString, path);
        QFETCH(QString, update);
        QFETCH(QString, select);
        QFETCH(QString, label);
        const QString stored = LongValues::text(path + QStringLiteral(": "));
        QVERIFY(execWith(update, {stored}));
        reopenFromDisk();
        choosePlace(103);
        if (path.endsWith(QLatin1String("nameLine"))) {
            QTreeWidget *list = child<QTreeWidget>(m_window, "itemList");
            const int row = list->indexOfTopLevelItem(itemWithId(list, 103, 3));
            LongValues::checkCellCut(list, list->model()->index(row, 0), stored);
        }
        checkLongTextKeptWhole(m_window.data(), path, select, label, stored, *m_seams, [this] { choosePlace(102); });
    }

    // Closing the window saves pending changes, stores the start-up library
    // and lowers the counter, which nothing raises.
    void closeSavesAndLowersTheCounter()
    {
        choosePlace(102);
        setField(m_window, {QStringLiteral("contactPage/email2Line"), QStringLiteral("barn@farm.example")});
        m_window->close();
        QCOMPARE(FreshCache::scalar(QStringLiteral("SELECT email_value FROM email WHERE source = 'place' "
                                                   "AND source_id = 102 AND email_type = '2'"))
                     .toString(),
                 QStringLiteral("barn@farm.example"));
        QCOMPARE(KvWindowCounts::countWindowPlaces, -1);
        openWindow();
        m_window->close();
        QCOMPARE(KvWindowCounts::countWindowPlaces, -2);
    }

    // A new place goes into the chosen folder; one that the favourites-only
    // list leaves out is shown all the same and "Save Place" updates it.
    void aValueChangedBackIsStored_data()
    {
        addChangedBackRows({{"PlaceDetails/nameLine", "place_name"},
                            {"notesEdit", "place_notes"},
                            {"favoriteBox", "favorite"},
                            {"addressPage/kindCombo", "SELECT addr_type FROM address WHERE addr_id = 301"},
                            {"contactPage/email2Line", "SELECT email_value FROM email WHERE source = 'place' "
                                                       "AND source_id = 103 AND email_type = '2'"}},
                           QStringLiteral("places"), QStringLiteral("place_id"));
    }
    void aValueChangedBackIsStored() { checkChangedBack(m_window.data()); }

    // Two place managers show one place: a save stores what its window
    // changed and leaves what the other stored.
    void twoManagersOnOnePlace_data() { addTwoWindowRows(); }
    void twoManagersOnOnePlace()
    {
        checkTwoWindowsOnOneItem<WindowPlaces>(
            m_window.data(), [] { return new WindowPlaces(nullptr); }, *m_seams,
            {QStringLiteral("notesEdit"), QStringLiteral("Notes"),
             QStringLiteral("SELECT place_notes FROM places WHERE place_id = 103")},
            {QStringLiteral("contactPage/phone2Line"), QString(),
             QStringLiteral("SELECT phone_value FROM phone WHERE source = 'place' AND source_id = 103 "
                            "AND phone_type = '2'")},
            QStringLiteral("Castle"));
    }

    // A refused write is reported with the database's reason; the cache
    // keeps what is stored and the form the writer's change.
    void aFailedSaveIsReported()
    {
        choosePlace(102);
        QVERIFY(exec("CREATE TRIGGER refuse BEFORE UPDATE ON places BEGIN SELECT RAISE(FAIL, 'refused'); END"));
        setField(m_window, {QStringLiteral("notesEdit"), QStringLiteral("Dry")});
        QTest::mouseClick(child<QToolButton>(m_window, "saveButton"), Qt::LeftButton);
        QCOMPARE(m_seams->messageTexts(), QStringList{"The place 'Barn' could not be stored."});
        QCOMPARE(m_seams->messages.first().icon, QMessageBox::Warning);
        QVERIFY2(m_seams->messages.first().informativeText.contains(QLatin1String("refused")),
                 qPrintable(m_seams->messages.first().informativeText));
        QCOMPARE(gpBuf->getPlace(102)->getNotes(), QString());
        QCOMPARE(field(QStringLiteral("notesEdit")), QStringLiteral("Dry"));
        QVERIFY(m_window->detailsWereModified());
        QVERIFY(exec("DROP TRIGGER refuse"));
    }

    // Another program holds the journal's write lock while the writer, who
    // added to the Attic's notes, moves on: the window stays on the Attic
    // with the typing and says why; Save stores it once the lock is gone.
    void aRefusedAutomaticSaveKeepsTheTyping_data() { addMovingOnRows(); }
    void aRefusedAutomaticSaveKeepsTheTyping()
    {
        QVERIFY(exec("INSERT INTO library_place (lib_id, lib_name, lib_description) VALUES (2, 'Trips', '')"));
        MovingOn m{1,
                   101,
                   102,
                   20,
                   3,
                   2,
                   "notesEdit",
                   QStringLiteral("SELECT place_notes FROM places WHERE place_id = 101"),
                   QStringLiteral("SELECT COUNT(*) FROM places"),
                   QStringLiteral("The place 'Attic' could not be stored."),
                   false,
                   [this] { return m_window->currentPlaceId(); },
                   [this] { m_window->newPlace(); }};
        checkRefusedMoveKeepsTheTyping(m_window.data(), *m_seams, m_cache->path(), m);
    }

    void newPlaceGoesIntoTheChosenFolder()
    {
        m_window->newPlace();
        QCOMPARE(m_seams->messages.size(), 1);
        QCOMPARE(m_seams->messages.first().icon, QMessageBox::Information);
        QCOMPARE(placeCount(), 3);

        child<QCheckBox>(m_window, "favoritesOnlyBox")->setChecked(true);
        chooseFolder(20);
        m_window->newPlace();
        QCOMPARE(placeCount(), 4);
        QVERIFY(!itemWithId(items(), 104, 3));
        QCOMPARE(m_window->currentPlaceId(), 104);
        auto *name = at<QLineEdit>(m_window, QStringLiteral("PlaceDetails/nameLine"));
        QCOMPARE(name->selectedText(), QStringLiteral("New Place"));
        QTest::keyClicks(name, QStringLiteral("Pier"));
        m_window->savePlace();
        QCOMPARE(FreshCache::scalar(QStringLiteral("SELECT place_name FROM places WHERE place_id = 104")).toString(),
                 QStringLiteral("Pier"));
        QCOMPARE(FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM place2collection WHERE place_id = 104 "
                                                  "AND collection_id = 20")),
                 1);
    }

    // Deleting a place removes every row that belongs to it; a new place
    // that gets its id again inherits nothing.
    void deleteRemovesEverythingOfThePlace()
    {
        QCOMPARE(rowsOf(QStringLiteral("place"), 103, {301}), 12);
        choosePlace(103);
        m_seams->messageAnswers.enqueue(QMessageBox::Yes);
        m_window->deletePlace();
        QCOMPARE(m_seams->messages.first().text,
                 QStringLiteral("Are you sure that you want to delete the place named : \n\n'Castle' \n"));
        QCOMPARE(rowsOf(QStringLiteral("place"), 103, {301}), 0);
        QCOMPARE(rowsOf(QStringLiteral("place"), 101, {}), 3);
        QCOMPARE(m_window->currentPlaceId(), -1);
        QVERIFY(!at<QLineEdit>(m_window, QStringLiteral("PlaceDetails/nameLine"))->isEnabled());

        chooseFolder(20);
        m_window->newPlace();
        QCOMPARE(m_window->currentPlaceId(), 103);
        QCOMPARE(field(QStringLiteral("addressPage/street1Line")), QString());
        QCOMPARE(field(QStringLiteral("contactPage/phone1Line")), QString());
        QCOMPARE(field(QStringLiteral("categories")), QString());
        QCOMPARE(field(QStringLiteral("bookmarks")), QString());

        // Nothing chosen: a warning, nothing deleted.
        items()->setCurrentItem(nullptr);
        m_window->deletePlace();
        QCOMPARE(m_seams->messages.last().icon, QMessageBox::Warning);
        QCOMPARE(placeCount(), 3);
    }

    // The row the list's focus made current was not chosen.
    void deleteLeavesARowNobodyChose()
    {
        checkDeleteLeavesUnchosenRow(
            items(), *m_seams, [this] { m_window->deletePlace(); }, QStringLiteral("No place has been selected \n\n'"),
            QStringLiteral("SELECT COUNT(*) FROM places"));
    }

    // Two place managers on one library: what the second deletes while the
    // first shows place 103 with a change typed in is never saved by the
    // first (not even into a newer place of the same id); it says why,
    // stores nothing and shows what remains.
    void aNewItemInAFolderDeletedElsewhereIsNotMade()
    {
        checkNewItemInAFolderDeletedElsewhere<WindowPlaces>(m_window, &WindowPlaces::newPlace, *m_seams,
                                                            QStringLiteral("places"), QStringLiteral("place"),
                                                            QStringLiteral("Manage Information about Places"));
    }

    void aSaveOfWhatAnotherManagerDeletedSaysSo_data() { addDeletedElsewhereRows(); }
    void aSaveOfWhatAnotherManagerDeletedSaysSo()
    {
        QFETCH(QString, deleted);
        QFETCH(bool, idTakenAgain);
        QFETCH(bool, bySave);
        choosePlace(103);
        setField(m_window, {QStringLiteral("PlaceDetails/nameLine"), QStringLiteral("Boathouse")});
        QPointer<WindowPlaces> second = new WindowPlaces(nullptr);
        second->show();
        const auto closeSecond = qScopeGuard([&second] {
            if (second)
                second->close();
        });
        QVERIFY(ActiveWindow::make(second));
        const auto inSecond = [&second](const char *name) { return child<QTreeWidget>(second, name); };
        m_seams->messageAnswers.enqueue(QMessageBox::Yes);
        if (deleted == QLatin1String("item")) {
            inSecond("itemList")->setCurrentItem(itemWithId(inSecond("itemList"), 103, 3));
            second->deletePlace();
        } else if (deleted == QLatin1String("folder")) {
            inSecond("folderTree")->setCurrentItem(itemWithId(inSecond("folderTree"), 20));
            second->deleteFolder();
        } else {
            QVERIFY(gpBuf->deletePlaceLibrary(1)); // as a manager with another library open does
        }
        QCOMPARE(FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM places WHERE place_id = 103")), 0);
        if (idTakenAgain) {
            inSecond("folderTree")->setCurrentItem(itemWithId(inSecond("folderTree"), 1));
            second->newPlace();
            QCOMPARE(second->currentPlaceId(), 103);
        }
        ActiveWindow::settle();
        QVERIFY(!m_window->isActiveWindow());
        m_seams->messages.clear();

        if (bySave)
            child<QToolButton>(m_window, "saveButton")->click();
        else
            choosePlace(101);
        QVERIFY(!m_window->isActiveWindow());
        QCOMPARE(m_seams->messageTexts(), QStringList{"The place \"Castle\" could not be saved."});
        const Seams::MessageRequest said = m_seams->messages.first();
        QCOMPARE(said.informativeText, DeletedElsewhere::reason());
        // A bar in the window, the save being one the window may make by itself.
        QVERIFY(m_seams->isNotice(0));
        QCOMPARE(said.parent, static_cast<QWidget *>(m_window.data()));

        // Nothing stored, nothing brought back.
        QCOMPARE(FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM places WHERE place_name = 'Boathouse'")), 0);
        QCOMPARE(FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM places WHERE place_id = 103")),
                 idTakenAgain ? 1 : 0);
        if (idTakenAgain)
            QCOMPARE(
                FreshCache::scalar(QStringLiteral("SELECT place_name FROM places WHERE place_id = 103")).toString(),
                QStringLiteral("New Place"));

        // The first window shows what remains.
        QVERIFY(!columnTexts(items()).contains(QStringLiteral("Castle")));
        QCOMPARE(m_window->currentPlaceId(), bySave ? -1 : 101);
        QCOMPARE(columnTexts(items()).contains(QStringLiteral("New Place")), idTakenAgain);
        if (deleted == QLatin1String("folder"))
            QVERIFY(!itemWithId(folders(), 20));
        if (deleted == QLatin1String("library")) {
            QCOMPARE(items()->topLevelItemCount(), 0);
            QCOMPARE(m_window->windowTitle(), QStringLiteral("Manage Information about Places"));
        }
        m_seams->messages.clear();
        m_window->close(); // nothing more to say or store
        QVERIFY(m_seams->messages.isEmpty());
    }

    void journalManagerOpensAPlaceManagerEveryTime()
    {
        auto *journals = new WindowMgrJournals(nullptr, false);
        const auto open = [] {
            int shown = 0;
            for (QWidget *w : QApplication::topLevelWidgets()) {
                if (qobject_cast<WindowPlaces *>(w) && w->isVisible())
                    ++shown;
            }
            return shown;
        };
        const int before = open();
        journals->showPlacesMgr();
        journals->showPlacesMgr();
        QCOMPARE(open(), before + 2);
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (qobject_cast<WindowPlaces *>(w) && w != m_window)
                w->close();
        }
        journals->hide();
        journals->deleteLater();
    }
};

MERIDANE_TEST_MAIN(TestWindowPlaces)
#include "tst_windowplaces.moc"
