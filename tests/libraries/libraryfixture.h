#pragma once
// Small prompt and bookmark libraries in a fresh Basic Database, and helpers
// to drive the library windows offscreen: their widgets by object name, the
// generic dialog and the library choosers they run modally.
#include "freshcache.h"
#include "genericanswers.h"
#include "modalanswer.h"
#include "noticebars.h"
#include "seamrecorder.h"
#include "testdatabases.h"
#include "viewfocus.h"
#include "writelock.h"

#include "journals/windowlinks.h"
#include "libraries/dialoglibrarychooser.h"
#include "storage/kvdbbuffer.h"
#include "storage/sqlconnection.h"
#include "widgets/dialoggeneric.h"
#include "widgets/listcategories.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QListWidget>
#include <QTreeWidget>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include <functional>

namespace LibraryFixture {

inline bool exec(const QString &sql)
{
    return FreshCache::exec(sql);
}

// Runs one statement with its values bound in order.
inline bool execWith(const QString &sql, const QVariantList &values)
{
    return FreshCache::exec(sql, values);
}

// Texts an import or another program may store that the library forms'
// fields cannot show exactly: one longer than a line field holds (32,767
// characters), ending in words that must not be lost, and one with line
// breaks and blanks that a text field writes in its own way.
inline QString longStoredText(const QString &start)
{
    return start + QStringLiteral("0123456789").repeated(4000) + QStringLiteral(" the end");
}
inline QString textOfElsewhere()
{
    return QStringLiteral("one\r\ntwo\u00a0three\u2028four\rfive\n");
}

// What a group box title, a menu entry or a label with a buddy shows of its
// text: "&&" shows as "&", and a single "&" marks the next character as a
// shortcut and does not show.
inline QString shownWithShortcutMarks(const QString &text)
{
    QString shown;
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('&') && ++i >= text.size())
            break;
        shown += text.at(i);
    }
    return shown;
}

// Bookmark library 2 "Travel" beside the delivered library 1 "My Bookmarks":
//   folder 10 "Europe" (root) > 11 "France" > 12 "Paris"; folder 13 "Asia" (root)
//   bookmarks 101 "Louvre" (Paris, favourite, category 3 Work),
//             102 "Eiffel" (Paris and Asia), 103 "Alps" (Europe),
//             104 "Kyoto" (Asia, category 1 Family), 105 "Lyon" (France)
// Bookmark 101 is linked to prompt 1 and to entry 1 "Walk".
inline bool addBookmarkLibrary()
{
    return exec("INSERT INTO library_bookmark (lib_id, lib_name, lib_description, icon) "
                "VALUES (2, 'Travel', 'Trips <b>abroad</b>', '')")
           && exec("INSERT INTO collection_bookmark (coll_id, parent_id, coll_name, coll_description, icon, sequence) "
                   "VALUES (10, 0, 'Europe', 'Old world', '', 0), (11, 10, 'France', '', '', 0), "
                   "(12, 11, 'Paris', '', '', 0), (13, 0, 'Asia', '', '', 1)")
           && exec("INSERT INTO collection2bookmarklibrary (coll_id, lib_id) VALUES (10, 2), (13, 2)")
           && exec("INSERT INTO bookmarks (bookmark_id, url_name, url_value, url_description, favorite) VALUES "
                   "(101, 'Louvre', 'https://louvre.example', 'Museum', 1), "
                   "(102, 'Eiffel', 'https://eiffel.example', '', 0), "
                   "(103, 'Alps', 'https://alps.example', '', 0), "
                   "(104, 'Kyoto', 'https://kyoto.example', '', 0), "
                   "(105, 'Lyon', 'https://lyon.example', '', 0)")
           && exec("INSERT INTO bookmark2collection (bookmark_id, collection_id) VALUES "
                   "(101, 12), (102, 12), (102, 13), (103, 10), (104, 13), (105, 11)")
           && exec("INSERT INTO bookmark2cat (cat_id, bookmark_id) VALUES (3, 101), (1, 104)")
           && exec("INSERT INTO prompt2bookmark (bookmark_id, prompt_id) VALUES (101, 1)")
           && exec("INSERT INTO jnls (jnl_id, jnl_title, jnl_summary_type, jnl_date, type_id, favorite) "
                   "VALUES (1, 'Walk', 'JST_FIRST', '2020-01-01 10:00:00', 5, 0)")
           && exec("INSERT INTO jnl2bookmark (bookmark_id, jnl_id) VALUES (101, 1)");
}

// What a refused save says, the last of `count` messages, in a bar: the item named as
// shown, the database's reason joined with a colon.
inline void checkRefusalTold(const SeamRecorder &seams, const QString &text, int count = 1)
{
    QCOMPARE(seams.messages.size(), count);
    // A bar where the writer works, never a box: it may come after the
    // database's wait, while the writer typed on.
    QVERIFY(seams.isNotice(count - 1));
    const Seams::MessageRequest &told = seams.messages.last();
    QCOMPARE(told.text, text);
    QCOMPARE(told.icon, QMessageBox::Warning);
    QVERIFY2(told.informativeText.startsWith(QLatin1String("The journal database did not accept the change: "))
                 && told.informativeText.contains(QLatin1String("database is locked")),
             qPrintable(told.informativeText));
}

inline bool openBookmarkLibraryAtStart(int id)
{
    return exec(QStringLiteral("UPDATE startup SET value = '%1' WHERE field = 'bookmark_library_id'").arg(id));
}

// Prompt library 2 "Stories" beside the delivered library 1 "My Prompts":
//   collection 20 "Fiction" (labels "Setting", "Length", "Time")
//     > 21 "Short" (own labels blank) with prompts 201 "Zebra story" (favourite),
//       202 "Apple story" (category 92 "Spring", a child of 91 "Seasons"),
//       203 "Moon story" (category 93 "April", a grandchild of "Seasons")
//     > 22 "Long" (own pre label "Opening") with prompt 204 "Saga"
//   collection 23 "Empty" without subcollections
inline bool addPromptLibrary()
{
    return exec("INSERT INTO library_prompt (lib_id, lib_name, lib_description, icon) "
                "VALUES (2, 'Stories', 'Fiction prompts', '')")
           && exec("INSERT INTO collection_prompt (coll_id, parent_id, coll_name, coll_description, pre_label, "
                   "post_label1, post_label2, icon, sequence) VALUES "
                   "(20, 0, 'Fiction', 'Made up', 'Setting', 'Length', 'Time', '', 0), "
                   "(21, 20, 'Short', 'Quick ones', '', ' ', '', '', 0), "
                   "(22, 20, 'Long', '', 'Opening', '', '', '', 1), "
                   "(23, 0, 'Empty', '', '', '', '', '', 1)")
           && exec("INSERT INTO collection2promptlibrary (coll_id, lib_id) VALUES (20, 2), (23, 2)")
           && exec("INSERT INTO cats (cat_id, cat_name, cat_desc, cat_image, cat_parent) VALUES "
                   "(91, 'Seasons', '', '', 0), (92, 'Spring', '', '', 91), (93, 'April', '', '', 92)")
           && exec("INSERT INTO prompts (prompt_id, prompt, qualifier_pre, qualifier_post1, qualifier_post2, favorite) "
                   "VALUES (201, 'Zebra story', '', '', '', 1), (202, 'Apple story', 'Today: ', 'in 200 words', "
                   "'5 minutes', 0), (203, 'Moon story', '', '', '', 0), (204, 'Saga', '', '', '', 0)")
           && exec("INSERT INTO prompt2collection (collection_id, prompt_id) VALUES (21, 201), (21, 202), (21, 203), "
                   "(22, 204)")
           && exec("INSERT INTO prompt2cat (cat_id, prompt_id) VALUES (92, 202), (93, 203)");
}

inline bool openPromptLibraryAtStart(int id)
{
    return exec(QStringLiteral("UPDATE startup SET value = '%1' WHERE field = 'prompt_library_id'").arg(id));
}

template<class Widget>
Widget *child(const QObject *window, const char *name)
{
    return window->findChild<Widget *>(QLatin1String(name));
}

// The first widget of the class below `root` whose text is exactly `text`.
template<class Widget>
Widget *withText(const QObject *root, const QString &text)
{
    for (Widget *w : root->findChildren<Widget *>()) {
        if (w->text() == text)
            return w;
    }
    return nullptr;
}

// The first action below `root` with exactly this text.
inline QAction *action(const QObject *root, const QString &text)
{
    for (QAction *a : root->findChildren<QAction *>()) {
        if (a->text() == text)
            return a;
    }
    return nullptr;
}

// The texts of column `column` of a tree's top-level rows, in order.
inline QStringList columnTexts(const QTreeWidget *tree, int column = 0)
{
    QStringList texts;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        texts << tree->topLevelItem(i)->text(column);
    return texts;
}

// The tree item whose column 1 holds the id, at any depth.
inline QTreeWidgetItem *itemWithId(const QTreeWidget *tree, int id, int column = 1)
{
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget *>(tree)); *it; ++it) {
        if ((*it)->text(column) == QString::number(id))
            return *it;
    }
    return nullptr;
}

// Clicks the tree item as a writer does to choose it, its parents opened
// first. The tree must be shown, so that the item has its place on screen.
inline void clickItem(QTreeWidget *tree, QTreeWidgetItem *item)
{
    QVERIFY(item);
    for (QTreeWidgetItem *parent = item->parent(); parent; parent = parent->parent())
        parent->setExpanded(true);
    tree->scrollToItem(item);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualItemRect(item).center());
}

// The rows the query returns, each as its columns joined by '|', in order
// ("SELECT coll_id, coll_name FROM ... ORDER BY coll_id"): to tell that a
// command changed nothing in the tables it would write.
inline QStringList tableRows(const QString &sql)
{
    QSqlQuery q;
    QStringList rows;
    if (!q.exec(sql))
        return {QStringLiteral("<failed: %1>").arg(sql)};
    while (q.next()) {
        QStringList columns;
        for (int i = 0; i < q.record().count(); ++i)
            columns << q.value(i).toString();
        rows << columns.join(QLatin1Char('|'));
    }
    return rows;
}

inline QStringList listTexts(const QListWidget *list)
{
    QStringList texts;
    for (int row = 0; row < list->count(); ++row)
        texts << list->item(row)->text();
    return texts;
}

// Answers the next generic dialog with these texts of fields 1, 3, 4, 5, 6
// (a null text leaves the field) and OK, or with Cancel. Keeps what the
// dialog showed: title and the text of field 1 before the answer.
struct GenericAnswer
{
    QString title;
    QString shownName;
    QString shownDescription;
    std::unique_ptr<ModalAnswer> modal;

    explicit GenericAnswer(const QStringList &fields, bool ok = true)
    {
        modal = std::make_unique<ModalAnswer>([this, fields, ok](QWidget *w) {
            auto *dialog = qobject_cast<DialogGeneric *>(w);
            if (!dialog) {
                w->close();
                return;
            }
            title = dialog->windowTitle();
            shownName = dialog->getText1();
            shownDescription = dialog->getText3();
            const QList<void (DialogGeneric::*)(const QString &)> setters{
                &DialogGeneric::setText1, &DialogGeneric::setText3, &DialogGeneric::setText4, &DialogGeneric::setText5,
                &DialogGeneric::setText6};
            for (int i = 0; i < fields.size() && i < setters.size(); ++i) {
                if (!fields.at(i).isNull())
                    (dialog->*setters.at(i))(fields.at(i));
            }
            ok ? dialog->accept() : dialog->reject();
        });
    }
    bool seen() const { return modal->seen(); }
};

// Answers the next library chooser: picks the row of the library with this
// id (-1: none) and accepts, or rejects when `accept` is false. Keeps the
// listed ids, its title and its description label.
struct ChooserAnswer
{
    QList<int> listedIds;
    QString title;
    QString descriptionLabel;
    std::unique_ptr<ModalAnswer> modal;

    explicit ChooserAnswer(int chooseId, bool accept = true)
    {
        modal = std::make_unique<ModalAnswer>([this, chooseId, accept](QWidget *w) {
            auto *chooser = qobject_cast<DialogLibraryChooser *>(w);
            if (!chooser) {
                w->close();
                return;
            }
            title = chooser->windowTitle();
            descriptionLabel = chooser->descriptionLabel()->text();
            QListWidget *list = chooser->libraryList();
            list->clearSelection();
            for (int row = 0; row < list->count(); ++row) {
                const int id = list->item(row)->data(Qt::UserRole).toInt();
                listedIds << id;
                if (id == chooseId)
                    list->setCurrentRow(row);
            }
            if (chooseId < 0)
                list->clearSelection();
            accept ? chooser->accept() : chooser->reject();
        });
    }
    bool seen() const { return modal->seen(); }
};

// Types `text` at the end of a line or text field, as a writer adds to it.
inline void typeAtEnd(QWidget *field, const QString &text)
{
    QVERIFY(field);
    field->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(field, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_End);
    QTest::keyClicks(field, text);
}

// Answers the next generic dialog as a writer does who is slow about it:
// `meanwhile` runs first (another window stores a change), then each text is
// typed after what the field with that label shows, and OK is pressed.
inline std::unique_ptr<ModalAnswer> typeIntoGeneric(const std::function<void()> &meanwhile,
                                                    const QList<QPair<QString, QString>> &typed)
{
    return std::make_unique<ModalAnswer>([meanwhile, typed](QWidget *w) {
        auto *dialog = qobject_cast<DialogGeneric *>(w);
        if (!dialog) {
            w->close();
            return;
        }
        if (meanwhile)
            meanwhile();
        for (const auto &[label, text] : typed) {
            QLabel *caption = withText<QLabel>(dialog, label);
            QVERIFY2(caption && caption->buddy(), qPrintable(label));
            typeAtEnd(caption->buddy(), text);
        }
        dialog->accept();
    });
}

// A delete command of a library window, run while the item list holds a row
// that its focus made current and nobody chose: the command warns as with
// nothing chosen (`warning`) and `countQuery` counts as many rows as before.
inline void checkDeleteLeavesUnchosenRow(QTreeWidget *itemList, SeamRecorder &seams,
                                         const std::function<void()> &deleteCommand, const QString &warning,
                                         const QString &countQuery)
{
    focusWithoutChoosing(itemList);
    QVERIFY(hasUnchosenCurrentRow(itemList));
    const int before = FreshCache::count(countQuery);
    seams.messageAnswers.enqueue(QMessageBox::Yes); // what a hasty writer answers to any question
    deleteCommand();
    QCOMPARE(seams.messageTexts(), QStringList{warning});
    QCOMPARE(seams.messages.first().icon, QMessageBox::Warning);
    QCOMPARE(FreshCache::count(countQuery), before);
}

// Two windows of one kind show one item. The first adds to a field and
// saves; then the second saves untouched, or after a change of another field,
// or after a change of the same field too (asked: Yes takes the second's, No
// keeps the first's), by its Save button or by moving on to another item.
inline void addTwoWindowRows()
{
    QTest::addColumn<QString>("edit"); // in the second window: "", "other" or "both"
    QTest::addColumn<bool>("bySave");
    QTest::addColumn<int>("answer"); // to the question, when asked
    const int none = QMessageBox::NoButton;
    QTest::newRow("second untouched, saved") << "" << true << none;
    QTest::newRow("second changes another field, saved") << "other" << true << none;
    QTest::newRow("second changes another field, moves on") << "other" << false << none;
    QTest::newRow("both change the field, replace") << "both" << true << int(QMessageBox::Yes);
    QTest::newRow("both change the field, keep the first's") << "both" << true << int(QMessageBox::No);
    QTest::newRow("both change the field, moves on, keep the first's") << "both" << false << int(QMessageBox::No);
}

// The ways a library manager moves on from the item it shows, each saving
// the item's changes first (see checkRefusedMoveKeepsTheTyping).
inline void addMovingOnRows()
{
    QTest::addColumn<QString>("occasion");
    for (const char *occasion : {"another item clicked", "another folder clicked", "a filter category clicked",
                                 "the all-categories box clicked", "the favourites box clicked", "library closed",
                                 "another library opened", "new item", "window closed"})
        QTest::newRow(occasion) << QString::fromLatin1(occasion);
}

// A library manager and its fixture for checkRefusedMoveKeepsTheTyping.
struct MovingOn
{
    int folderId;      // holds the item
    int itemId;        // shown, then typed into
    int otherItemId;   // listed in the folder too
    int otherFolderId; // another folder
    int categoryId;    // a filter category
    int otherLibraryId;
    const char *notesField;       // a text field of the details (QPlainTextEdit)
    QString select;               // the field's stored value
    QString count;                // counts the kind's items
    QString refusal;              // what the refused save says
    bool asksOnClose = false;     // the close asks first (answered Save)
    std::function<int()> shownId; // the item the details show
    std::function<void()> newItem;
};

// The manager shows the item with text added to its notes when another
// program holds the journal's write lock, and the writer moves on as the row
// says: the save is refused, a bar in the window names the item and the
// reason, and the window stays: the details keep the typing, the item's row
// is the chosen one, the folder, the filter and the library are those of
// before, nothing is stored. Once the lock is gone, Save stores the typing
// and the bar goes.
template<class Window>
void checkRefusedMoveKeepsTheTyping(Window *window, SeamRecorder &seams, const QString &file, const MovingOn &m)
{
    QFETCH(QString, occasion);
    auto *items = child<QTreeWidget>(window, "itemList");
    auto *folders = child<QTreeWidget>(window, "folderTree");
    auto *categories = child<QTreeWidget>(window, "categoryTree");
    auto *allCategories = child<QCheckBox>(window, "allCategoriesBox");
    auto *favorites = child<QCheckBox>(window, "favoritesOnlyBox");
    auto *notes = child<QPlainTextEdit>(window, m.notesField);
    QVERIFY(items && folders && categories && allCategories && favorites && notes);
    clickItem(folders, itemWithId(folders, m.folderId));
    if (occasion == QLatin1String("a filter category clicked"))
        QTest::mouseClick(allCategories, Qt::LeftButton); // the tree takes a filter
    clickItem(items, itemWithId(items, m.itemId, 3));
    QCOMPARE(m.shownId(), m.itemId);
    typeAtEnd(notes, QStringLiteral(" WRITER EDIT"));
    const QString typed = notes->toPlainText();
    const QString storedBefore = FreshCache::scalar(m.select).toString();
    const int itemsBefore = FreshCache::count(m.count);
    QTreeWidgetItem *folderBefore = folders->currentItem();
    QTreeWidgetItem *categoryBefore = categories->currentItem();
    const QList<QTreeWidgetItem *> categoriesSelectedBefore = categories->selectedItems();
    const bool allBefore = allCategories->isChecked();
    const bool favoritesBefore = favorites->isChecked();
    const QString titleBefore = window->windowTitle();
    const QString listTitleBefore = child<QGroupBox>(window, "itemListGroup")->title();
    {
        WriteLock lock(file);
        QVERIFY(lock.isHeld());
        if (occasion == QLatin1String("another item clicked")) {
            clickItem(items, itemWithId(items, m.otherItemId, 3));
        } else if (occasion == QLatin1String("another folder clicked")) {
            clickItem(folders, itemWithId(folders, m.otherFolderId));
        } else if (occasion == QLatin1String("a filter category clicked")) {
            clickItem(categories, itemWithId(categories, m.categoryId));
        } else if (occasion == QLatin1String("the all-categories box clicked")) {
            QTest::mouseClick(allCategories, Qt::LeftButton);
        } else if (occasion == QLatin1String("the favourites box clicked")) {
            QTest::mouseClick(favorites, Qt::LeftButton);
        } else if (occasion == QLatin1String("library closed")) {
            window->closeLibrary();
        } else if (occasion == QLatin1String("another library opened")) {
            ChooserAnswer answer(m.otherLibraryId);
            window->openLibraryCommand();
            QVERIFY(answer.seen());
        } else if (occasion == QLatin1String("new item")) {
            m.newItem();
        } else {
            if (m.asksOnClose)
                seams.messageAnswers.enqueue(QMessageBox::Save);
            QVERIFY(!window->close());
        }
        const bool asked = m.asksOnClose && occasion == QLatin1String("window closed");
        checkRefusalTold(seams, m.refusal, asked ? 2 : 1);
        if (QTest::currentTestFailed())
            return; // nothing was told: no bar to look at
        QCOMPARE(seams.noticeWindows.last().data(), static_cast<QWidget *>(window));
        QVERIFY(NoticeBars::find(window, QLatin1String(Notices::kSaveRefused)));
        QVERIFY(window->isVisible());
        QCOMPARE(notes->toPlainText(), typed);
        QVERIFY(notes->isEnabled());
        QCOMPARE(m.shownId(), m.itemId);
        QTreeWidgetItem *row = items->currentItem();
        QVERIFY(row);
        QCOMPARE(row->text(3), QString::number(m.itemId));
        QCOMPARE(items->selectedItems(), QList<QTreeWidgetItem *>{row});
        QCOMPARE(folders->currentItem(), folderBefore);
        QCOMPARE(categories->currentItem(), categoryBefore);
        // The trees highlight the folder and the filter whose items the list
        // shows, not the ones clicked.
        QTRY_COMPARE(folders->selectedItems(), QList<QTreeWidgetItem *>{folderBefore});
        QTRY_COMPARE(categories->selectedItems(), categoriesSelectedBefore);
        QCOMPARE(allCategories->isChecked(), allBefore);
        QCOMPARE(favorites->isChecked(), favoritesBefore);
        QCOMPARE(window->windowTitle(), titleBefore);
        QCOMPARE(child<QGroupBox>(window, "itemListGroup")->title(), listTitleBefore);
        QCOMPARE(FreshCache::scalar(m.select).toString(), storedBefore);
        QCOMPARE(FreshCache::count(m.count), itemsBefore);
    }
    seams.messages.clear();
    QTest::mouseClick(child<QToolButton>(window, "saveButton"), Qt::LeftButton);
    QVERIFY(seams.messages.isEmpty());
    QCOMPARE(FreshCache::scalar(m.select).toString(), typed);
    QCOMPARE(folders->selectedItems(), QList<QTreeWidgetItem *>{folders->currentItem()});
    // Stored now: the bar that said it was not goes.
    QVERIFY(!NoticeBars::find(window, QLatin1String(Notices::kSaveRefused)));
}

// Ticks the categories named `names` (besides those ticked already) in the
// category chooser of the window's category list, as the writer does, and
// accepts it.
inline void tickCategories(QWidget *window, const QStringList &names)
{
    ModalAnswer answer([names](QWidget *w) {
        auto *chooser = qobject_cast<QDialog *>(w);
        auto *tree = w->findChild<QTreeWidget *>();
        if (!chooser || !tree) {
            w->close();
            return;
        }
        for (const QString &name : names) {
            const QList<QTreeWidgetItem *> found = tree->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
            if (!found.isEmpty())
                found.first()->setCheckState(0, Qt::Checked);
        }
        chooser->accept();
    });
    child<ListCategories>(window, "categoryList")->selectCategories();
    QVERIFY(answer.seen());
}

// Waits until the modal answer has run (the dialog was shown by a command
// called from the test, so it has run when the command returns).
inline void settle()
{
    QCoreApplication::processEvents();
}

// A prompt or bookmark exchange command (the action `command` of `window`)
// reaches its wizard through the registry: while no wizard is registered for
// `link` the writer is told so, and once one is, it opens for the window.
inline void checkWizardCommand(QWidget *window, const SeamRecorder &seams, const QString &command,
                               WindowLinks::Link link)
{
    QAction *commandAction = action(window, command);
    QVERIFY(commandAction);
    WindowLinks::setOpener(link, {}); // as a program without the wizards
    QVERIFY(!WindowLinks::hasOpener(link));
    commandAction->trigger();
    QCOMPARE(seams.messages.size(), 1);
    QCOMPARE(seams.messages.first().icon, QMessageBox::Information);
    QCOMPARE(seams.messages.first().text, QStringLiteral("This wizard is not available yet."));

    QWidget *asker = nullptr;
    WindowLinks::setOpener(link, [&asker](QWidget *from, const QVariant &) -> QWidget * {
        asker = from;
        return nullptr;
    });
    commandAction->trigger();
    WindowLinks::setOpener(link, {});
    QCOMPARE(asker, window);
    QCOMPARE(seams.messages.size(), 1);
}

} // namespace LibraryFixture
