// The bookmark manager's details: showing and saving a bookmark, the changes
// that count, new and delete bookmark, and opening a bookmark's location; a
// save (or a picker's hand-back) of a bookmark that another window deleted
// stores nothing and says why.
#include "activewindow.h"
#include "addressbookfixture.h"
#include "libraryfixture.h"
#include "longvalues.h"
#include "testmain.h"
#include "widgetfinder.h"

#include "libraries/windowbookmarks.h"
#include "model/kvbookmark.h"
#include "widgets/deletedelsewhere.h"
#include "widgets/linkopener.h"
#include "widgets/listcategories.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QToolButton>

#include <cstdio>

using namespace LibraryFixture;

// A window that asks for a bookmark, under the class name the picker calls.
namespace asker {
class WindowPrompts : public QWidget
{
    Q_OBJECT
public:
    QStringList received;
public Q_SLOTS:
    void addBookmark(KvBookmark *bookmark) { received << bookmark->getName(); }
};
} // namespace asker

class TestWindowBookmarks : public QObject
{
    Q_OBJECT

    std::unique_ptr<FreshCache> m_cache;
    std::unique_ptr<SeamRecorder> m_seams;
    QPointer<WindowBookmarks> m_window;

    QTreeWidget *items() const { return child<QTreeWidget>(m_window, "itemList"); }
    QTreeWidget *folders() const { return child<QTreeWidget>(m_window, "folderTree"); }
    QLineEdit *nameLine() const { return child<QLineEdit>(m_window, "nameLine"); }
    QLineEdit *locationLine() const { return child<QLineEdit>(m_window, "locationLine"); }
    QPlainTextEdit *description() const { return child<QPlainTextEdit>(m_window, "descriptionEdit"); }
    QCheckBox *favorite() const { return child<QCheckBox>(m_window, "favoriteBox"); }
    QToolButton *saveButton() const { return child<QToolButton>(m_window, "saveButton"); }
    void chooseFolder(int id) { folders()->setCurrentItem(itemWithId(folders(), id)); }
    void chooseBookmark(int id) { items()->setCurrentItem(itemWithId(items(), id, 3)); }
    QString stored(const char *column, int id) const
    {
        return FreshCache::scalar(
                   QStringLiteral("SELECT %1 FROM bookmarks WHERE bookmark_id = %2").arg(QLatin1String(column)).arg(id))
            .toString();
    }
    int bookmarkCount() const { return FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM bookmarks")); }
    // Stores the value into the bookmark's column and shows the bookmark in a
    // window that reads the journal afresh, as the next run of the program would.
    void storeAndShow(int id, const QString &column, const QString &value)
    {
        QVERIFY(execWith(QStringLiteral("UPDATE bookmarks SET %1 = ? WHERE bookmark_id = %2").arg(column).arg(id),
                         {value}));
        m_cache->reopen();
        m_window->close();
        m_window = new WindowBookmarks(nullptr, BD_NONE);
        m_window->show();
        chooseBookmark(id);
        QCOMPARE(m_window->currentBookmarkId(), id);
    }
    // Types as the writer does, so the field counts as edited.
    static void type(QLineEdit *line, const QString &text)
    {
        line->selectAll();
        QTest::keyClicks(line, text);
    }

private Q_SLOTS:
    void init()
    {
        m_cache = std::make_unique<FreshCache>();
        QVERIFY(m_cache->isReady());
        QVERIFY(addBookmarkLibrary());
        QVERIFY(openBookmarkLibraryAtStart(2));
        m_seams = std::make_unique<SeamRecorder>();
        m_window = new WindowBookmarks(nullptr, BD_NONE);
        m_window->show();
    }
    void cleanup()
    {
        if (m_window)
            m_window->close();
        delete m_window;
        m_seams.reset();
        m_cache.reset();
    }

    void showsABookmarkWithItsUses()
    {
        chooseBookmark(101);
        QCOMPARE(nameLine()->text(), QStringLiteral("Louvre"));
        QCOMPARE(locationLine()->text(), QStringLiteral("https://louvre.example"));
        QCOMPARE(description()->toPlainText(), QStringLiteral("Museum"));
        QVERIFY(favorite()->isChecked());
        QCOMPARE(listTexts(child<QListWidget>(m_window, "categoryList")), QStringList{"Work"});
        QCOMPARE(child<QListWidget>(m_window, "promptsList")->count(), 1);
        QCOMPARE(listTexts(child<QListWidget>(m_window, "journalsList")), QStringList{"Walk"});
        QCOMPARE(m_window->editState(), QStringLiteral("EXISTING"));
        QVERIFY(nameLine()->isEnabled());
        // Choosing a folder clears and disables the details.
        chooseFolder(13);
        QVERIFY(nameLine()->text().isEmpty());
        QVERIFY(!nameLine()->isEnabled());
        QCOMPARE(m_window->currentBookmarkId(), -1);
    }

    void changesThatCount_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("counts");
        QTest::newRow("name typed") << "name" << true;
        QTest::newRow("location typed") << "location" << true;
        QTest::newRow("favourite") << "favorite" << true;
        QTest::newRow("description changed") << "description" << true;
        QTest::newRow("description typed back as it was") << "same description" << false;
        QTest::newRow("categories chosen") << "categories" << true;
        QTest::newRow("nothing") << "" << false;
    }
    // Another bookmark chosen: a change is stored first, without a question,
    // and the list shows it with the chosen bookmark still current.
    void changesThatCount()
    {
        QFETCH(QString, change);
        QFETCH(bool, counts);
        chooseBookmark(103);
        if (change == QLatin1String("name"))
            type(nameLine(), QStringLiteral("Alps in winter"));
        else if (change == QLatin1String("location"))
            type(locationLine(), QStringLiteral("https://snow.example"));
        else if (change == QLatin1String("favorite"))
            favorite()->click();
        else if (change == QLatin1String("description"))
            description()->setPlainText(QStringLiteral("High"));
        else if (change == QLatin1String("same description"))
            description()->setPlainText(QString());
        else if (change == QLatin1String("categories")) {
            ModalAnswer accept([](QWidget *dialog) { qobject_cast<QDialog *>(dialog)->accept(); });
            child<ListCategories>(m_window, "categoryList")->selectCategories();
        }
        QCOMPARE(m_window->detailsWereModified(), counts);
        chooseBookmark(104);
        QCOMPARE(m_window->currentBookmarkId(), 104);
        QCOMPARE(items()->currentItem()->text(3), QStringLiteral("104"));
        QVERIFY(m_seams->messages.isEmpty());
        if (change == QLatin1String("name")) {
            QCOMPARE(stored("url_name", 103), QStringLiteral("Alps in winter"));
            QVERIFY(columnTexts(items()).contains(QStringLiteral("Alps in winter")));
        }
        if (change == QLatin1String("favorite"))
            QCOMPARE(stored("favorite", 103), QStringLiteral("1"));
        if (change == QLatin1String("location"))
            QCOMPARE(stored("url_value", 103), QStringLiteral("https://snow.example"));
    }

    void aStoredTextIsKeptUntilEdited_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("stored");
        QTest::newRow("name, 40,008 characters") << "url_name" << longStoredText(QStringLiteral("Name "));
        QTest::newRow("location, 40,008 characters")
            << "url_value" << longStoredText(QStringLiteral("data:text/plain,"));
        QTest::newRow("description, line breaks and blanks of elsewhere") << "url_description" << textOfElsewhere();
    }
    // A stored text that a field cannot show exactly (longer than a line
    // field holds, line breaks and blanks of elsewhere in the description)
    // counts as no change, and is stored again exactly as it was when the
    // writer saves a change of another field.
    void aStoredTextIsKeptUntilEdited()
    {
        QFETCH(QString, column);
        QFETCH(QString, stored);
        storeAndShow(103, column, stored);
        QVERIFY(!m_window->detailsWereModified());
        favorite()->click();
        chooseBookmark(104); // saves the change
        QVERIFY(m_seams->messages.isEmpty());
        QCOMPARE(this->stored(qPrintable(column), 103), stored);
        QCOMPARE(this->stored("favorite", 103), QStringLiteral("1"));
    }

    void aLongStoredTextShowsInPart_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("label");
        QTest::newRow("name") << "url_name"
                              << "nameLine"
                              << "Name";
        QTest::newRow("location") << "url_value"
                                  << "locationLine"
                                  << "Location";
        QTest::newRow("description") << "url_description"
                                     << "descriptionEdit"
                                     << "Description";
    }
    // A stored text of megabytes (from an import, another program) shows at
    // once: the list lays out a screenful of a name, and a field shows its
    // beginning, read-only, and says so. A save of another change stores
    // it whole, and the next bookmark shows whole again, editable.
    void aLongStoredTextShowsInPart()
    {
        QFETCH(QString, column);
        QFETCH(QString, field);
        QFETCH(QString, label);
        const QString value = LongValues::text(QStringLiteral("Alps "));
        storeAndShow(103, column, value);
        if (column == QLatin1String("url_name")) {
            const int row = items()->indexOfTopLevelItem(itemWithId(items(), 103, 3));
            LongValues::checkCellCut(items(), items()->model()->index(row, 0), value);
        }
        if (auto *line = m_window->findChild<QLineEdit *>(field))
            LongValues::checkShownInPart(line, value, label);
        else
            LongValues::checkShownInPart(child<QPlainTextEdit>(m_window, qPrintable(field)), value, label);
        QVERIFY(!m_window->detailsWereModified());

        favorite()->click();
        chooseBookmark(104); // saves the change
        QVERIFY(m_seams->noBoxNorRefusal());
        QCOMPARE(this->stored(qPrintable(column), 103), value);
        QCOMPARE(this->stored("favorite", 103), QStringLiteral("1"));
        QTRY_VERIFY(NoticeBars::texts(m_window).filter(QStringLiteral("too long to edit")).isEmpty());
        QVERIFY(!nameLine()->isReadOnly() && !locationLine()->isReadOnly() && !description()->isReadOnly());
        QCOMPARE(nameLine()->text(), QStringLiteral("Kyoto"));
    }

    void aValueChangedBackIsStored_data()
    {
        AddressBookFixture::addChangedBackRows(
            {{"nameLine", "url_name"}, {"locationLine", "url_value"}, {"favoriteBox", "favorite"}},
            QStringLiteral("bookmarks"), QStringLiteral("bookmark_id"));
    }
    void aValueChangedBackIsStored() { AddressBookFixture::checkChangedBack(m_window.data()); }

    // Two bookmark managers show one bookmark: a save stores what its window
    // changed and leaves what the other stored.
    void twoManagersOnOneBookmark_data() { addTwoWindowRows(); }
    void twoManagersOnOneBookmark()
    {
        AddressBookFixture::checkTwoWindowsOnOneItem<WindowBookmarks>(
            m_window.data(), [] { return new WindowBookmarks(nullptr, BD_NONE); }, *m_seams,
            {QStringLiteral("nameLine"), QStringLiteral("Name"),
             QStringLiteral("SELECT url_name FROM bookmarks WHERE bookmark_id = 103")},
            {QStringLiteral("descriptionEdit"), QString(),
             QStringLiteral("SELECT url_description FROM bookmarks WHERE bookmark_id = 103")},
            QStringLiteral("Alps"));
    }

    // A refused write is reported with the database's reason; the cache
    // keeps what is stored and the details the writer's change.
    void aFailedSaveIsReported()
    {
        chooseBookmark(103);
        QVERIFY(exec("CREATE TRIGGER refuse BEFORE UPDATE ON bookmarks BEGIN SELECT RAISE(FAIL, 'refused'); END"));
        type(nameLine(), QStringLiteral("Alpine"));
        QTest::mouseClick(saveButton(), Qt::LeftButton);
        QCOMPARE(m_seams->messageTexts(), QStringList{"The bookmark 'Alps' could not be stored."});
        QVERIFY2(m_seams->messages.first().informativeText.contains(QLatin1String("refused")),
                 qPrintable(m_seams->messages.first().informativeText));
        QCOMPARE(gpBuf->getBookmark(103)->getName(), QStringLiteral("Alps"));
        QCOMPARE(nameLine()->text(), QStringLiteral("Alpine"));
        QVERIFY(m_window->detailsWereModified());
        QVERIFY(exec("DROP TRIGGER refuse"));
    }

    // Another program holds the journal's write lock while the writer, who
    // added to the Louvre's description, moves on: the window stays on the
    // Louvre with the typing and says why (the close asks first, and stays
    // open after Save); Save stores it once the lock is gone.
    void aRefusedAutomaticSaveKeepsTheTyping_data() { addMovingOnRows(); }
    void aRefusedAutomaticSaveKeepsTheTyping()
    {
        MovingOn m{12,
                   101,
                   102,
                   13,
                   3,
                   1,
                   "descriptionEdit",
                   QStringLiteral("SELECT url_description FROM bookmarks WHERE bookmark_id = 101"),
                   QStringLiteral("SELECT COUNT(*) FROM bookmarks"),
                   QStringLiteral("The bookmark 'Louvre' could not be stored."),
                   true,
                   [this] { return m_window->currentBookmarkId(); },
                   [this] { m_window->newBookmark(); }};
        checkRefusedMoveKeepsTheTyping(m_window.data(), *m_seams, m_cache->path(), m);
    }

    // Two bookmarks of one name: the saved one stays current, found by id.
    void reselectsByIdNotByName()
    {
        QVERIFY(exec("UPDATE bookmarks SET url_name = 'Twin' WHERE bookmark_id IN (102, 104)"));
        m_cache->reopen();
        m_window->close();
        m_window = new WindowBookmarks(nullptr, BD_NONE);
        chooseFolder(13);
        chooseBookmark(104);
        description()->setPlainText(QStringLiteral("The second twin"));
        saveButton()->click();
        QCOMPARE(items()->currentItem()->text(3), QStringLiteral("104"));
        QCOMPARE(m_window->currentBookmarkId(), 104);
        QCOMPARE(stored("url_description", 104), QStringLiteral("The second twin"));
        QCOMPARE(stored("url_description", 102), QString());
    }

    // A new bookmark is stored at once and exactly once, also when the
    // filters keep it out of the list.
    void newBookmarkIsStoredOnce()
    {
        chooseFolder(12);
        child<QCheckBox>(m_window, "favoritesOnlyBox")->setChecked(true);
        const int before = bookmarkCount();
        m_window->newBookmark();
        QCOMPARE(bookmarkCount(), before + 1);
        const int id = m_window->currentBookmarkId();
        QVERIFY(id > 105);
        QCOMPARE(nameLine()->text(), QStringLiteral("New Bookmark"));
        QCOMPARE(locationLine()->text(), QStringLiteral("http://"));
        QVERIFY(!itemWithId(items(), id, 3)); // not a favourite
        type(nameLine(), QStringLiteral("Orsay"));
        saveButton()->click();
        QCOMPARE(bookmarkCount(), before + 1);
        QCOMPARE(stored("url_name", id), QStringLiteral("Orsay"));
        QCOMPARE(FreshCache::count(
                     QStringLiteral("SELECT collection_id FROM bookmark2collection WHERE bookmark_id = %1").arg(id)),
                 12);
    }

    void newBookmarkNeedsAFolder()
    {
        const int before = bookmarkCount();
        m_window->newBookmark();
        QCOMPARE(m_seams->messageTexts(), QStringList{"No folder has been selected for this new bookmark \n"});
        QCOMPARE(bookmarkCount(), before);
    }

    // Save with nothing shown and nothing typed stores nothing.
    void saveWithEmptyDetailsStoresNothing()
    {
        const int before = bookmarkCount();
        saveButton()->click();
        QCOMPARE(bookmarkCount(), before);
    }

    void deleteAsksAndSaysWhatUsesIt()
    {
        // Nothing chosen: a warning, nothing asked or deleted.
        const int before = bookmarkCount();
        m_window->deleteBookmark();
        QCOMPARE(m_seams->messages.size(), 1);
        QCOMPARE(m_seams->messages.first().icon, QMessageBox::Warning);
        QCOMPARE(m_seams->messages.first().text, QStringLiteral("No bookmark has been selected \n\n'"));
        QCOMPARE(m_seams->messages.first().informativeText, QStringLiteral("Please select a bookmark to delete "));
        QCOMPARE(bookmarkCount(), before);
        m_seams->messages.clear();
        chooseBookmark(101);
        m_seams->messageAnswers.enqueue(QMessageBox::No);
        m_window->deleteBookmark();
        QCOMPARE(m_seams->messages.first().text,
                 QStringLiteral("Are you sure that you want to delete the bookmark named : \n\n'Louvre' \n"));
        QVERIFY(m_seams->messages.first().informativeText.contains(
            QStringLiteral("It is attached to 1 journal entry and 1 prompt.")));
        QCOMPARE(stored("url_name", 101), QStringLiteral("Louvre"));

        m_seams->messageAnswers.enqueue(QMessageBox::Yes);
        m_window->deleteBookmark();
        QVERIFY(stored("url_name", 101).isEmpty());
        QVERIFY(!itemWithId(items(), 101, 3));
        QVERIFY(nameLine()->text().isEmpty());
        QCOMPARE(FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM jnl2bookmark WHERE bookmark_id = 101")), 0);
    }

    // The row the list's focus made current was not chosen: the "Delete
    // Bookmark" command and the list's minus both leave it.
    void deleteLeavesARowNobodyChose_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("menu") << "&Delete Bookmark...";
        QTest::newRow("list minus") << "Delete the selected bookmark or folder";
    }
    void deleteLeavesARowNobodyChose()
    {
        QFETCH(QString, command);
        QAction *deleteAction = action(m_window, command);
        QVERIFY(deleteAction);
        checkDeleteLeavesUnchosenRow(
            items(), *m_seams, [deleteAction] { deleteAction->trigger(); },
            QStringLiteral("No bookmark has been selected \n\n'"), QStringLiteral("SELECT COUNT(*) FROM bookmarks"));
        QVERIFY(nameLine()->text().isEmpty());
    }

    // Closing with changed details asks, as the entry editor does.
    void closingAsksAboutChanges_data()
    {
        QTest::addColumn<QMessageBox::StandardButton>("answer");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<QString>("storedName");
        QTest::newRow("save") << QMessageBox::Save << true << "Alpine";
        QTest::newRow("discard") << QMessageBox::Discard << true << "Alps";
        QTest::newRow("cancel") << QMessageBox::Cancel << false << "Alps";
    }
    void closingAsksAboutChanges()
    {
        QFETCH(QMessageBox::StandardButton, answer);
        QFETCH(bool, closed);
        QFETCH(QString, storedName);
        chooseBookmark(103);
        type(nameLine(), QStringLiteral("Alpine"));
        m_seams->messageAnswers.enqueue(answer);
        QCOMPARE(m_window->close(), closed);
        QCOMPARE(m_seams->messageTexts(),
                 QStringList{"This bookmark has been modified.\nDo you want to save your changes?"});
        QCOMPARE(m_seams->messages.first().icon, QMessageBox::Warning);
        QCOMPARE(stored("url_name", 103), storedName);
        QCOMPARE(m_window->isVisible(), !closed);
    }

    void failedDeleteLeavesTheBookmark()
    {
        QVERIFY(exec("CREATE TRIGGER refuse BEFORE DELETE ON bookmarks BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        chooseBookmark(103);
        m_seams->messageAnswers.enqueue(QMessageBox::Yes);
        m_window->deleteBookmark();
        QCOMPARE(m_seams->messages.last().icon, QMessageBox::Warning);
        QVERIFY(itemWithId(items(), 103, 3));
        QCOMPARE(nameLine()->text(), QStringLiteral("Alps"));
    }

    void openingAsksFirstAndNeverRunsAProgram_data()
    {
        QTest::addColumn<QString>("location"); // "@" stands for the test's folder
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("opened");
        QTest::newRow("web page") << "https://example.org/a" << true << true;
        QTest::newRow("text file") << "file://@/notes.txt" << true << true;
        QTest::newRow("executable file") << "file://@/tool" << false << false;
        QTest::newRow("executable path without scheme") << "@/tool" << false << false;
        QTest::newRow("launcher file") << "file://@/start.desktop" << false << false;
        QTest::newRow("shell script") << "file://@/run.sh" << false << false;
        QTest::newRow("shell script by a name that is not UTF-8") << "file://@/%FF" << false << false;
        QTest::newRow("empty") << "" << false << false;
    }
    void openingAsksFirstAndNeverRunsAProgram()
    {
        QFETCH(QString, location);
        QFETCH(bool, asked);
        QFETCH(bool, opened);
        QTemporaryDir dir;
        const auto write = [&dir](const char *name, const QByteArray &content, bool executable) {
            QFile file(dir.filePath(QLatin1String(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
            file.close();
            if (executable)
                file.setPermissions(file.permissions() | QFile::ExeOwner);
        };
        write("notes.txt", "plain words\n", false);
        write("tool",
              "\x7f"
              "ELF\x02\x01\x01",
              true);
        write("start.desktop", "[Desktop Entry]\nType=Application\nExec=rm -rf /tmp/nothing\n", false);
        write("run.sh", "#!/bin/sh\necho hi\n", false);
        // The script again under the byte 0xFF ("%FF" in the URL), a name
        // that read as text (U+FFFD) would name no file.
        const QByteArray byteName = QFile::encodeName(dir.path()) + "/\xff";
        const auto unlinked = qScopeGuard([&] { std::remove(byteName.constData()); });
        FILE *script = std::fopen(byteName.constData(), "w");
        QVERIFY(script);
        const bool written = std::fputs("#!/bin/sh\necho hi\n", script) >= 0;
        QVERIFY(std::fclose(script) == 0 && written);
        chooseBookmark(103);
        m_seams->messageAnswers.enqueue(QMessageBox::Open);
        locationLine()->setText(location.replace(QLatin1String("@"), dir.path()));
        child<QPushButton>(m_window, "openButton")->click();
        const bool question = !m_seams->messages.isEmpty() && m_seams->messages.first().icon == QMessageBox::Question;
        QCOMPARE(question, asked);
        if (asked)
            QCOMPARE(m_seams->messages.first().text, QStringLiteral("Open %1 ?").arg(location));
        QCOMPARE(!m_seams->openedUrls.isEmpty(), opened);
        if (!asked && !location.isEmpty())
            QCOMPARE(m_seams->messages.size(), 1); // told why, not asked
    }
    // Two bookmark managers on one library: what the second deletes while
    // the first shows a bookmark with a change typed in is never saved by
    // the first, neither into a newer bookmark of the same id nor as a new
    // one; it says why, stores nothing and shows what remains. The shared
    // cases' item 103 is bookmark 105 "Lyon" here, their folder 20 its
    // folder 11 "France", their folder 1 folder 13 "Asia", their library 1
    // library 2 "Travel" and their item 101 bookmark 101 "Louvre".
    void aSaveOfWhatAnotherManagerDeletedSaysSo_data() { AddressBookFixture::addDeletedElsewhereRows(); }
    void aSaveOfWhatAnotherManagerDeletedSaysSo()
    {
        QFETCH(QString, deleted);
        QFETCH(bool, idTakenAgain);
        QFETCH(bool, bySave);
        chooseBookmark(105);
        type(nameLine(), QStringLiteral("Lyon by night"));
        QPointer<WindowBookmarks> second = new WindowBookmarks(nullptr, BD_NONE);
        second->show();
        const auto closeSecond = qScopeGuard([&second] {
            if (second)
                second->close();
        });
        QVERIFY(ActiveWindow::make(second));
        const auto inSecond = [&second](const char *name) { return child<QTreeWidget>(second, name); };
        m_seams->messageAnswers.enqueue(QMessageBox::Yes);
        if (deleted == QLatin1String("item")) {
            inSecond("itemList")->setCurrentItem(itemWithId(inSecond("itemList"), 105, 3));
            second->deleteBookmark();
        } else if (deleted == QLatin1String("folder")) {
            inSecond("folderTree")->setCurrentItem(itemWithId(inSecond("folderTree"), 11));
            second->deleteFolder();
        } else {
            QVERIFY(gpBuf->deleteBookmarkLibrary(2)); // as a manager with another library open does
        }
        QCOMPARE(FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM bookmarks WHERE bookmark_id = 105")), 0);
        if (idTakenAgain) {
            inSecond("folderTree")->setCurrentItem(itemWithId(inSecond("folderTree"), 13));
            second->newBookmark();
            QCOMPARE(second->currentBookmarkId(), 105);
        }
        ActiveWindow::settle();
        QVERIFY(!m_window->isActiveWindow());
        m_seams->messages.clear();

        if (bySave)
            saveButton()->click();
        else
            chooseBookmark(101);
        QVERIFY(!m_window->isActiveWindow());
        QCOMPARE(m_seams->messageTexts(), QStringList{"The bookmark \"Lyon\" could not be saved."});
        const Seams::MessageRequest said = m_seams->messages.first();
        QCOMPARE(said.informativeText, DeletedElsewhere::reason());
        // A bar in the window, the save being one the window may make by itself.
        QVERIFY(m_seams->isNotice(0));
        QCOMPARE(said.parent, static_cast<QWidget *>(m_window.data()));

        // Nothing stored, nothing brought back.
        QCOMPARE(FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM bookmarks WHERE url_name LIKE 'Lyon%'")), 0);
        QCOMPARE(FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM bookmarks WHERE bookmark_id = 105")),
                 idTakenAgain ? 1 : 0);
        if (idTakenAgain)
            QCOMPARE(stored("url_name", 105), QStringLiteral("New Bookmark"));

        // The first window shows what remains.
        QVERIFY(!columnTexts(items()).contains(QStringLiteral("Lyon")));
        QCOMPARE(m_window->currentBookmarkId(), bySave ? -1 : 101);
        QCOMPARE(columnTexts(items()).contains(QStringLiteral("New Bookmark")), idTakenAgain);
        if (deleted == QLatin1String("folder"))
            QVERIFY(!itemWithId(folders(), 11));
        if (deleted == QLatin1String("library")) {
            QCOMPARE(items()->topLevelItemCount(), 0);
            QCOMPARE(m_window->windowTitle(), QStringLiteral("Bookmark Manager"));
        }
        m_seams->messages.clear();
        QVERIFY(m_window->close()); // nothing more to ask, say or store
        QVERIFY(m_seams->messages.isEmpty());
    }

    // A new bookmark whose first store the journal refused stays in the
    // details; a second manager then deletes its folder. The store that a
    // click on another folder makes says in a bar of the window that it went
    // nowhere, never in a box, which would take the keys typed next.
    void aNewBookmarkWhoseFolderWentIsToldInABarOnMovingOn()
    {
        chooseFolder(12);
        {
            WriteLock lock(m_cache->path());
            QVERIFY(lock.isHeld());
            m_window->newBookmark();
        }
        QCOMPARE(m_window->currentBookmarkId(), -1); // refused: not stored
        type(nameLine(), QStringLiteral("Orsay"));
        {
            WindowBookmarks second(nullptr, BD_NONE);
            second.show();
            auto *secondFolders = child<QTreeWidget>(&second, "folderTree");
            secondFolders->setCurrentItem(itemWithId(secondFolders, 12));
            m_seams->messageAnswers.enqueue(QMessageBox::Yes);
            second.deleteFolder();
            second.close();
        }
        QVERIFY(!FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM collection_bookmark WHERE coll_id = 12")));
        const qsizetype said = m_seams->messages.size();

        clickItem(folders(), itemWithId(folders(), 13));
        bool told = false;
        for (qsizetype i = said; i < m_seams->messages.size(); ++i) {
            QVERIFY2(m_seams->isNotice(i), qPrintable(m_seams->messages.at(i).text)); // no box came
            told = told || m_seams->messages.at(i).text == QLatin1String("The new bookmark could not be stored.");
        }
        QVERIFY(told);
        QVERIFY(NoticeBars::find(m_window, QLatin1String(Notices::kSaveRefused)));
        QCOMPARE(FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM bookmarks WHERE url_name = 'Orsay'")), 0);
    }

    // Closing over a bookmark that another window deleted asks nothing: a
    // change typed in is not stored, and the writer is told so.
    void closingOverABookmarkDeletedElsewhere_data()
    {
        QTest::addColumn<bool>("edited");
        QTest::newRow("with a change") << true;
        QTest::newRow("unchanged") << false;
    }
    void closingOverABookmarkDeletedElsewhere()
    {
        QFETCH(bool, edited);
        chooseBookmark(105);
        if (edited)
            type(nameLine(), QStringLiteral("Lyon by night"));
        QVERIFY(gpBuf->deleteBookmark(105));
        m_seams->messageAnswers.enqueue(QMessageBox::Save); // were the writer asked
        QVERIFY(m_window->close());
        QCOMPARE(m_seams->messageTexts(),
                 edited ? QStringList{"The bookmark \"Lyon\" could not be saved."} : QStringList());
        QCOMPARE(bookmarkCount(), 4);
    }

    // A picker whose shown bookmark another window deleted hands nothing
    // back, not even the newer bookmark that took its id; it shows what
    // remains and stays open.
    void aPickerHandsBackNothingDeletedElsewhere_data()
    {
        QTest::addColumn<bool>("idTakenAgain");
        QTest::newRow("deleted") << false;
        QTest::newRow("deleted, its id taken again") << true;
    }
    void aPickerHandsBackNothingDeletedElsewhere()
    {
        QFETCH(bool, idTakenAgain);
        asker::WindowPrompts owner;
        QPointer<WindowBookmarks> picker = new WindowBookmarks(&owner, BD_PROMPT);
        picker->show();
        QTreeWidget *listed = child<QTreeWidget>(picker, "itemList");
        listed->setCurrentItem(itemWithId(listed, 105, 3));
        QCOMPARE(picker->currentBookmarkId(), 105);
        QVERIFY(gpBuf->deleteBookmark(105));
        if (idTakenAgain)
            QCOMPARE(gpBuf->createBookmark(QStringLiteral("Newer"), {}, QStringLiteral("https://newer.example"), false,
                                           gpBuf->getBookmarkLibrary(2), 13),
                     105);
        child<QPushButton>(picker, "insertButton")->click();
        QVERIFY(owner.received.isEmpty());
        QVERIFY(picker && picker->isVisible());
        QCOMPARE(picker->currentBookmarkId(), -1);
        QVERIFY(!columnTexts(listed).contains(QStringLiteral("Lyon")));
        QVERIFY(!child<QPushButton>(picker, "insertButton")->isEnabled());
        picker->close();
        delete picker;
    }

    void exchangeCommandsReachTheWizards_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<WindowLinks::Link>("link");
        QTest::newRow("import") << "&Import Bookmarks" << WindowLinks::Link::BookmarkImportWizard;
        QTest::newRow("export") << "&Export Bookmarks" << WindowLinks::Link::BookmarkExportWizard;
    }
    void exchangeCommandsReachTheWizards()
    {
        QFETCH(QString, command);
        QFETCH(WindowLinks::Link, link);
        checkWizardCommand(m_window, *m_seams, command, link);
    }
};

MERIDANE_TEST_MAIN(TestWindowBookmarks)
#include "tst_windowbookmarks.moc"
