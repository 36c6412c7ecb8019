// The prompt manager: browsing collections, subcollections and the filters,
// editing and saving prompts, the commands on libraries and collections, and
// the insertion of a composed prompt into an entry editor.
#include "activewindow.h"
#include "libraryfixture.h"
#include "longvalues.h"
#include "testenvironment.h"
#include "testmain.h"
#include "widgetfinder.h"

#include "base/quotedtext.h"
#include "journals/windowjedit.h"
#include "journals/windowlinks.h"
#include "journals/windowmgrjournals.h"
#include "allwindows.h"
#include "exchange/promptxmlreader.h"
#include "libraries/windowprompts.h"
#include "model/kvcategory.h"
#include "model/kvcollectionprompt.h"
#include "model/kvlibraryprompt.h"
#include "model/kvprompt.h"
#include "widgets/deletedelsewhere.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>
#include <QToolButton>

using namespace LibraryFixture;

// Drives real prompt manager windows over a database made anew for each test run, and checks both
// what the window shows and what the tables hold. init() fills the tables, opens library 2
// ("Stories") and shows m_window; the tests then click, type or call commands by slot name.
// Answers to questions and dialogs have to be queued in m_seams or set up as an answer object
// before the command runs, because the command asks while it is running. A second WindowPrompts
// over the same gpBuf plays another manager, and a WriteLock plays another program holding the
// database. Tests that change labels, names or texts with raw SQL reopen the cache and then the
// window, so that both read the new rows.
class TestWindowPrompts : public QObject
{
    Q_OBJECT

    std::unique_ptr<FreshCache> m_cache;
    // Records the messages a window would show and hands out the queued answers in order. It has
    // to exist before a window can ask anything, so init() makes it ahead of the first window and
    // cleanup() drops it after the windows are closed.
    std::unique_ptr<SeamRecorder> m_seams;
    // A QPointer because a window can go away by itself: insertsIntoTheEntryEditor() waits for
    // this pointer to turn null after the insertion. Deleting it when it is already null does
    // nothing, which reopenWindow() relies on at its first call.
    QPointer<WindowPrompts> m_window;

    // These helpers look the widget up by its object name at each call instead of keeping a
    // pointer, so they follow m_window when reopenWindow() puts another window in its place.
    // Renaming a widget in the form breaks them at run time, not at compile time.
    QListWidget *prompts() const { return child<QListWidget>(m_window, "promptList"); }
    QComboBox *collections() const { return child<QComboBox>(m_window, "collectionCombo"); }
    QComboBox *subcollections() const { return child<QComboBox>(m_window, "subcollectionCombo"); }
    QTextEdit *promptText() const { return child<QTextEdit>(m_window, "promptText"); }
    QLineEdit *line(const char *name) const { return child<QLineEdit>(m_window, name); }
    QString label(const char *name) const { return child<QLabel>(m_window, name)->text(); }
    static QStringList itemTexts(const QComboBox *box)
    {
        QStringList texts;
        for (int i = 0; i < box->count(); ++i)
            texts << box->itemText(i);
        return texts;
    }
    QString listTitle() const
    {
        // The isolates are taken out so that a test can write the expected title with plain quotes
        // around the name.
        return QuotedText::withoutIsolates(child<QGroupBox>(m_window, "promptListGroup")->title());
    }
    // Goes by the id kept in Qt::UserRole, since rows are sorted by text and two prompts may have
    // the same text. The choice is made by code, not by a mouse click; clickPrompt() is the one
    // that goes through the mouse. An id that is not listed leaves the choice as it was without
    // failing, so tests that depend on it check currentPromptId() afterwards.
    void choosePrompt(int id)
    {
        // The count is asked again each round because choosing a row can make the window save the
        // prompt before it and touch the list.
        for (int row = 0; row < prompts()->count(); ++row) {
            if (prompts()->item(row)->data(Qt::UserRole).toInt() == id)
                prompts()->setCurrentRow(row);
        }
    }
    QString stored(const char *column, int id) const
    {
        // A column name cannot be bound as an SQL parameter, so it is pasted into the statement;
        // the callers pass column names written in the tests. The value comes back as text, which
        // is why a ticked favourite is compared with "1".
        return FreshCache::scalar(
                   QStringLiteral("SELECT %1 FROM prompts WHERE prompt_id = %2").arg(QLatin1String(column)).arg(id))
            .toString();
    }
    static int promptCount() { return FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM prompts")); }
    static void typeInto(QLineEdit *line, const QString &text)
    {
        // Selecting everything first makes the typed text replace the old one. The keys go through
        // the widget's own input handling, so the window sees the change as it would from a
        // writer; typeAtEnd() is used where the old text has to stay in front.
        line->selectAll();
        QTest::keyClicks(line, text);
    }
    static void typeInto(QTextEdit *edit, const QString &text)
    {
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    // Chooses the prompt with a click on its row, as the writer does.
    static void clickPrompt(WindowPrompts *window, int id)
    {
        auto *list = child<QListWidget>(window, "promptList");
        for (int row = 0; row < list->count(); ++row) {
            QListWidgetItem *item = list->item(row);
            if (item->data(Qt::UserRole).toInt() != id)
                continue;
            // visualItemRect() gives viewport coordinates, so a row outside the visible part has
            // to be scrolled in before its centre can be clicked.
            list->scrollToItem(item);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
            // Proves that the window took the click, not just the list. A window that refuses to
            // leave its prompt fails here, so the tests of refused saves click the row by hand
            // instead.
            QCOMPARE(window->currentPromptId(), id);
            return;
        }
        // A failing check in a helper marks the test as failed but returns only from the helper;
        // the calling test goes on with its next line.
        QFAIL(qPrintable(QStringLiteral("prompt %1 is not listed").arg(id)));
    }
    static void clickSave(WindowPrompts *window)
    {
        QTest::mouseClick(child<QToolButton>(window, "saveButton"), Qt::LeftButton);
    }
    QStringList storedCategories(int id) const
    {
        // Sorted by id so that the result can be compared with a fixed list, whatever order the
        // rows were inserted in.
        return tableRows(QStringLiteral("SELECT cat_id FROM prompt2cat WHERE prompt_id = %1 ORDER BY cat_id").arg(id));
    }
    void reopenWindow(WindowJEdit *editor = nullptr)
    {
        // Closing comes before deleting because the close does work of its own: it stores the open
        // library as the one for the next start, which nextWindowOpensTheLibraryChosenLast()
        // checks. A window with unsaved changes would ask a question here, so the tests call this
        // with nothing pending.
        if (m_window)
            m_window->close();
        delete m_window;
        m_window = new WindowPrompts(editor);
        m_window->show();
    }

private Q_SLOTS:
    // Runs once, before the first init(). The tests reach other windows through WindowLinks and
    // through the entry editor's commands, which find them in the registry filled here.
    void initTestCase() { registerAllWindows(); }
    void init()
    {
        m_cache = std::make_unique<FreshCache>();
        QVERIFY(m_cache->isReady());
        QVERIFY(addPromptLibrary());
        // Has to come before the window is made: a prompt manager opens the start-up library, and
        // most expectations below are about library 2, "Stories".
        QVERIFY(openPromptLibraryAtStart(2));
        m_seams = std::make_unique<SeamRecorder>();
        reopenWindow();
    }
    void cleanup()
    {
        // Closes whatever a test left open, including second managers and editors of a test that
        // stopped at a failed check. Without this a leftover window would be found by the next
        // test that searches the top-level widgets.
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (qobject_cast<WindowPrompts *>(w) || qobject_cast<WindowJEdit *>(w))
                w->close();
        }
        // Deletions asked for with deleteLater() wait for an event loop. They are carried out
        // here, while the recorder and the cache still exist, so that no window is destroyed after
        // the data it works on.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_seams.reset();
        m_cache.reset();
    }

    void opensTheFirstSubcollection()
    {
        QCOMPARE(m_window->windowTitle(), QStringLiteral("Prompt Manager - 'Stories' "));
        QCOMPARE(collections()->currentText(), QStringLiteral("Fiction"));
        QCOMPARE(subcollections()->count(), 2);
        QCOMPARE(subcollections()->currentText(), QStringLiteral("Short"));
        // The rows are sorted by text, not by id: Zebra is 201, Apple 202 and Moon 203.
        QCOMPARE(listTexts(prompts()), QStringList({"Apple story", "Moon story", "Zebra story"}));
        QCOMPARE(listTitle(), QStringLiteral("Prompts for 'Short' "));
        // Blank labels of the subcollection take the collection's.
        QCOMPARE(QStringList({label("preLabel"), label("post1Label"), label("post2Label")}),
                 QStringList({"Setting", "Length", "Time"}));
        // A library opens with no prompt chosen, so there is nothing to edit yet.
        QVERIFY(!promptText()->isEnabled());
        // isVisibleTo() asks whether the row would show inside its window, whatever the state of
        // the window on the screen. The row belongs to managers opened for an entry editor, and
        // this one was opened without.
        QVERIFY(!child<QWidget>(m_window, "insertRow")->isVisibleTo(m_window));
        QVERIFY(child<QTextEdit>(m_window, "collectionDescription")->toPlainText() == QStringLiteral("Made up"));
    }

    // An "&" in a qualifier label (each names the field it jumps to) and in
    // the names the list's title carries shows as written, not as a
    // shortcut mark.
    void labelsAndNamesShowAsWritten()
    {
        // The three names reach the window by different ways: the pre label of collection 20 is
        // inherited by "Short", the first post label is the subcollection's own, and the name goes
        // into the list's title.
        QVERIFY(exec("UPDATE collection_prompt SET pre_label = 'Time & place' WHERE coll_id = 20"));
        QVERIFY(exec("UPDATE collection_prompt SET post_label1 = 'R&D' WHERE coll_id = 21"));
        QVERIFY(exec("UPDATE collection_prompt SET coll_name = 'Short & sweet' WHERE coll_id = 21"));
        m_cache->reopen();
        reopenWindow();
        // In a label that has a shortcut, Qt takes a single "&" as the mark and shows "&&" as one
        // "&". The raw text would therefore not match, and the comparison is made on what the
        // writer would read.
        QCOMPARE(shownWithShortcutMarks(label("preLabel")), QStringLiteral("Time & place"));
        QCOMPARE(shownWithShortcutMarks(label("post1Label")), QStringLiteral("R&D"));
        QCOMPARE(shownWithShortcutMarks(listTitle()), QStringLiteral("Prompts for 'Short & sweet' "));
    }

    void subcollectionsAndCollections()
    {
        // Index 1 is "Long", which has a pre label of its own, "Opening", but a blank first post
        // label, so "Length" still comes from "Fiction". Each label falls back by itself.
        subcollections()->setCurrentIndex(1);
        QCOMPARE(listTexts(prompts()), QStringList{"Saga"});
        QCOMPARE(label("preLabel"), QStringLiteral("Opening"));
        QCOMPARE(label("post1Label"), QStringLiteral("Length"));
        collections()->setCurrentIndex(1); // "Empty": no subcollection
        QCOMPARE(prompts()->count(), 0);
        QVERIFY(label("preLabel").isEmpty());
        QVERIFY(listTitle().isEmpty());
        // 0 stands for no subcollection, and the prompt commands have to cope with it.
        QCOMPARE(m_window->currentSubcollectionId(), 0);
        // Nothing to put a prompt in: the commands do nothing.
        const int before = promptCount();
        // Stands ready to answer a dialog that should not come, so a wrongly opened one would not
        // block the test waiting for input.
        GenericAnswer never({QStringLiteral("Never")});
        m_window->createNewPrompt();
        settle();
        QCOMPARE(promptCount(), before);
    }

    // Whatever a prompt library import stores is listed: a collection's own
    // prompts (also in a collection without subcollections) have the first
    // row of the subcollection box, a subcollection nested deeper a row
    // named by its path, and there the writer sees and deletes them. The
    // subcollection commands leave the collection's own row alone.
    void everyImportedPromptIsListed()
    {
        const QString path = TestEnvironment::newTempPath(QStringLiteral("imported.xml"));
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // "Alone" holds a prompt and no folder below it, and "Tree" has a prompt at each of
            // three levels. Together they cover a collection without subcollections, a collection
            // with prompts of its own, and nesting deeper than the two boxes have levels.
            file.write("<?xml version=\"1.0\"?>\n<promptlib><libname>Imported</libname>\n"
                       "<folder><title>Alone</title><prompt><content>Own prompt</content></prompt></folder>\n"
                       "<folder><title>Tree</title><prompt><content>Top prompt</content></prompt>\n"
                       "  <folder><title>Mid</title><prompt><content>Mid prompt</content></prompt>\n"
                       "    <folder><title>Low</title><prompt><content>Low prompt</content></prompt></folder>\n"
                       "  </folder>\n</folder></promptlib>\n");
        }
        PromptXmlReader reader(*gpBuf);
        QVERIFY2(reader.read(path), qPrintable(reader.status().text()));
        // read() only takes the file in; store() writes the library and returns its id. The id is
        // needed for the chooser, as it depends on what the database already holds.
        const int library = reader.store();
        QVERIFY(library > 0);
        // Made before the command because the chooser is modal: the call below does not return
        // until the dialog has been answered.
        ChooserAnswer chosen(library);
        // Calling by slot name within one thread runs the slot directly, so the command and its
        // dialogs are finished when this returns. A misspelt name makes the call fail at run time
        // only, which is why the lines after a command check its effect.
        QMetaObject::invokeMethod(m_window, "openPromptLibrary");
        QVERIFY(chosen.seen());
        QCOMPARE(itemTexts(collections()), QStringList({"Alone", "Tree"}));
        QCOMPARE(itemTexts(subcollections()), QStringList{"Alone (the collection itself)"});
        QCOMPARE(listTexts(prompts()), QStringList{"Own prompt"});
        collections()->setCurrentIndex(1);
        // The path in the last row starts below the collection: "Low" lies in "Mid", which lies in
        // "Tree", and shows as "Mid::Low" without "Tree".
        QCOMPARE(itemTexts(subcollections()), QStringList({"Tree (the collection itself)", "Mid", "Mid::Low"}));
        QCOMPARE(listTexts(prompts()), QStringList{"Top prompt"});
        subcollections()->setCurrentIndex(2);
        QCOMPARE(listTexts(prompts()), QStringList{"Low prompt"});
        QCOMPARE(listTitle(), QStringLiteral("Prompts for 'Mid::Low' "));

        // The collection's own row is no subcollection to delete or change.
        subcollections()->setCurrentIndex(0);
        // Taken before both commands so that one comparison afterwards proves that neither deleted
        // nor renamed a collection at any level.
        const QStringList collectionRows =
            tableRows(QStringLiteral("SELECT coll_id, coll_name, coll_description FROM collection_prompt"));
        QMetaObject::invokeMethod(m_window, "deletePromptSubcollection");
        QMetaObject::invokeMethod(m_window, "propertiesPromptSubcollection");
        settle();
        QVERIFY(m_seams->messages.isEmpty());
        QCOMPARE(tableRows(QStringLiteral("SELECT coll_id, coll_name, coll_description FROM collection_prompt")),
                 collectionRows);

        // Deleted where it is listed.
        collections()->setCurrentIndex(0);
        const int before = promptCount();
        // The import gave the prompt its id, so the id is read from the only row listed.
        choosePrompt(prompts()->item(0)->data(Qt::UserRole).toInt());
        m_seams->messageAnswers.enqueue(QMessageBox::Yes);
        QMetaObject::invokeMethod(m_window, "deletePrompt");
        // The count shows that exactly one prompt went, and the next check by text that it was the
        // right one.
        QCOMPARE(promptCount(), before - 1);
        QCOMPARE(FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM prompts WHERE prompt = 'Own prompt'")), 0);
        QCOMPARE(prompts()->count(), 0);
    }

    void categoryFilterTakesDirectChildren()
    {
        QCheckBox *all = child<QCheckBox>(m_window, "allCategoriesBox");
        QTreeWidget *tree = child<QTreeWidget>(m_window, "categoryTree");
        // Switches the box off, which opens the category tree as a filter.
        all->click();
        QCOMPARE(prompts()->count(), 3); // "All Categories" is current
        // Category 91 is "Seasons". "Apple story" is in its direct child "Spring" (92) and is
        // listed; "Moon story" is in "April" (93), which is no direct child of "Seasons", and
        // stays out.
        tree->setCurrentItem(itemWithId(tree, 91));
        QCOMPARE(listTexts(prompts()), QStringList{"Apple story"});
        QCOMPARE(listTitle(),
                 QStringLiteral("Prompts for 'Short'  (Filtered by Topic of 'Seasons' and its child topics) "));
        all->click();
        QCOMPARE(prompts()->count(), 3);
        // 0 means that no filter applies. Ticking the box has to forget the chosen category as
        // well as show all rows.
        QCOMPARE(m_window->categoryFilterId(), 0);
    }

    // The box changes the rows only: in the stored order, not sorted, under
    // the title as it stood.
    void favouritesOnlyShowsTheFirstFavourite()
    {
        // Prompt 201 is a favourite already, so with 203 there are two, and their order in the
        // list can be checked: "Zebra story" before "Moon story" is the order of the ids, not of
        // the alphabet.
        QVERIFY(exec("UPDATE prompts SET favorite = 1 WHERE prompt_id = 203"));
        // A title that the window would not make itself, so any rewriting of it by the box would
        // show.
        child<QGroupBox>(m_window, "promptListGroup")->setTitle(QStringLiteral("Kept"));
        child<QCheckBox>(m_window, "favoritesOnlyBox")->click();
        QCOMPARE(listTexts(prompts()), QStringList({"Zebra story", "Moon story"}));
        // With the box ticked the first favourite is not only listed but also shown in the
        // details.
        QCOMPARE(m_window->currentPromptId(), 201);
        QCOMPARE(promptText()->toPlainText(), QStringLiteral("Zebra story"));
        QCOMPARE(listTitle(), QStringLiteral("Kept"));
        // The update goes straight to the table and the cache is not reopened, so the empty list
        // expected at the end requires the box to read the favourites from the database at each
        // click.
        QVERIFY(exec("UPDATE prompts SET favorite = 0 WHERE prompt_id IN (201, 203)"));
        child<QCheckBox>(m_window, "favoritesOnlyBox")->click(); // off: all three, stored order
        QCOMPARE(listTexts(prompts()), QStringList({"Zebra story", "Apple story", "Moon story"}));
        child<QCheckBox>(m_window, "favoritesOnlyBox")->click(); // no favourite left
        QCOMPARE(prompts()->count(), 0);
        QVERIFY(promptText()->toPlainText().isEmpty());
    }

    // Closing with a changed prompt asks, as the entry editor does.
    void closingAsksAboutChanges_data()
    {
        QTest::addColumn<QMessageBox::StandardButton>("answer");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<QString>("storedText");
        // The rows differ in two results: whether the window goes, and which text is in the
        // database. Discard and Cancel both leave "Apple story" stored, but only Cancel keeps the
        // window, and with it the typing.
        QTest::newRow("save") << QMessageBox::Save << true << "Apple pie";
        QTest::newRow("discard") << QMessageBox::Discard << true << "Apple story";
        QTest::newRow("cancel") << QMessageBox::Cancel << false << "Apple story";
    }
    void closingAsksAboutChanges()
    {
        QFETCH(QMessageBox::StandardButton, answer);
        QFETCH(bool, closed);
        QFETCH(QString, storedText);
        choosePrompt(202);
        // The close without changes comes first, so a window that always asks is caught before the
        // case with changes. The close hides the window, hence the show() before typing.
        QVERIFY(m_window->close()); // nothing changed: nothing asked
        QVERIFY(m_seams->messages.isEmpty());
        m_window->show();
        typeInto(promptText(), QStringLiteral("Apple pie"));
        m_seams->messageAnswers.enqueue(answer);
        // close() returns false when the window refuses to go, which is what Cancel has to cause.
        QCOMPARE(m_window->close(), closed);
        QCOMPARE(m_seams->messageTexts(),
                 QStringList{"This prompt has been modified.\nDo you want to save your changes?"});
        QCOMPARE(stored("prompt", 202), storedText);
        QCOMPARE(m_window->isVisible(), !closed);
    }

    void showsAPromptWithItsAssociations()
    {
        choosePrompt(202);
        QCOMPARE(promptText()->toPlainText(), QStringLiteral("Apple story"));
        QCOMPARE(line("preLine")->text(), QStringLiteral("Today: "));
        QCOMPARE(line("post2Line")->text(), QStringLiteral("5 minutes"));
        // The category is named by its whole path, since the name of a child alone could stand in
        // several places of the tree.
        QCOMPARE(listTexts(child<QListWidget>(m_window, "categoryList")), QStringList{"Seasons::Spring"});
        QVERIFY(promptText()->isEnabled());
    }

    void changesAreStoredBeforeAnotherPromptShows_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("value");
        // One row for each kind of field: a text box, a line field and a check box. They report
        // their changes in different ways, so each could fail by itself.
        QTest::newRow("text") << "text"
                              << "prompt"
                              << "Apple tale";
        QTest::newRow("pre qualifier") << "pre"
                                       << "qualifier_pre"
                                       << "Tonight: ";
        QTest::newRow("favourite") << "favorite"
                                   << "favorite"
                                   << "1";
    }
    void changesAreStoredBeforeAnotherPromptShows()
    {
        QFETCH(QString, change);
        QFETCH(QString, column);
        QFETCH(QString, value);
        choosePrompt(202);
        // The row says which field to use; a check box takes no text and is clicked, which turns
        // the 0 of prompt 202 into the expected "1".
        if (change == QLatin1String("text"))
            typeInto(promptText(), value);
        else if (change == QLatin1String("pre"))
            typeInto(line("preLine"), value);
        else
            child<QCheckBox>(m_window, "favoriteBox")->click();
        // No Save is pressed: moving to 203 has to store the change in 202 first, and the window
        // has to end on 203 all the same.
        choosePrompt(203);
        QCOMPARE(m_window->currentPromptId(), 203);
        QCOMPARE(stored(column.toLatin1().constData(), 202), value);
        // The list shows prompt texts, so only a change of the text has to appear there.
        if (change == QLatin1String("text"))
            QVERIFY(listTexts(prompts()).contains(value));
        // Choosing another subcollection stores the same way.
        typeInto(line("post1Line"), QStringLiteral("briefly"));
        subcollections()->setCurrentIndex(1);
        // The qualifier was typed while 203 was shown, so it has to be in 203 although the list
        // now holds the prompts of "Long".
        QCOMPARE(stored("qualifier_post1", 203), QStringLiteral("briefly"));
    }

    void aStoredTextIsKeptUntilEdited_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("stored");
        QTest::newRow("text, line breaks and blanks of elsewhere") << "prompt" << textOfElsewhere();
        // Line fields hold 32,767 characters by default, so a qualifier of 40,008 cannot pass
        // through one unchanged. If the window wrote back what its field holds, the end of the
        // text would be lost.
        for (const char *column : {"qualifier_pre", "qualifier_post1", "qualifier_post2"})
            QTest::addRow("%s, 40,008 characters", column) << column << longStoredText(QLatin1String(column));
    }
    // A stored text that a field cannot show exactly (line breaks and blanks
    // of elsewhere in the text, a qualifier longer than a line field holds)
    // counts as no change, and is stored again exactly as it was when the
    // writer saves a change of another field.
    void aStoredTextIsKeptUntilEdited()
    {
        QFETCH(QString, column);
        QFETCH(QString, stored);
        QVERIFY(execWith(QStringLiteral("UPDATE prompts SET %1 = ? WHERE prompt_id = 202").arg(column), {stored}));
        m_cache->reopen();
        reopenWindow();
        choosePrompt(202);
        QCOMPARE(m_window->currentPromptId(), 202);
        // The field may show something other than what is stored, yet nobody typed. Taking that
        // difference for a change would save a damaged text on the next move.
        QVERIFY(!m_window->detailsWereModified());
        // A change in another field makes the window really save. Without it the stored text would
        // stay as it was for lack of any write, and the test would prove nothing.
        child<QCheckBox>(m_window, "favoriteBox")->click();
        choosePrompt(203); // saves the change
        QVERIFY(m_seams->messages.isEmpty());
        // The fetched value hides the helper of the same name, so the helper has to be called
        // through this.
        QCOMPARE(this->stored(qPrintable(column), 202), stored);
        QCOMPARE(this->stored("favorite", 202), QStringLiteral("1"));
    }

    // A prompt stored with megabytes of text in one paragraph (from an
    // import) shows at once: the list lays out a screenful of it, the text
    // box its part, read-only, and says so; a save of another change stores
    // it whole.
    void aLongStoredPromptShowsInPart()
    {
        const QString text = LongValues::text(QStringLiteral("Apple "));
        QVERIFY(execWith(QStringLiteral("UPDATE prompts SET prompt = ? WHERE prompt_id = 202"), {text}));
        m_cache->reopen();
        reopenWindow();
        choosePrompt(202);
        QCOMPARE(m_window->currentPromptId(), 202);
        auto *list = child<QListWidget>(m_window, "promptList");
        for (int row = 0; row < list->count(); ++row) {
            // The row is found by id, since the long text would be awkward to look for and its
            // place depends on the sorting.
            if (list->item(row)->data(Qt::UserRole).toInt() == 202)
                LongValues::checkCellCut(list, list->model()->index(row, 0), text);
        }
        LongValues::checkShownInPart(child<QTextEdit>(m_window, "promptText"), text, QStringLiteral("Prompt"));
        QVERIFY(!m_window->detailsWereModified());
        child<QCheckBox>(m_window, "favoriteBox")->click();
        choosePrompt(203); // saves the change
        // Asks for no box and no refusal and not for an empty record, because the window also
        // tells the writer that the text is shown in part.
        QVERIFY(m_seams->noBoxNorRefusal());
        QCOMPARE(stored("prompt", 202), text);
        QCOMPARE(stored("favorite", 202), QStringLiteral("1"));
        // Being read-only belongs to the long prompt. If it stayed after moving on, the short
        // prompt 203 could not be edited.
        QVERIFY(!child<QTextEdit>(m_window, "promptText")->isReadOnly());
    }

    // A value changed, stored and changed back is stored again, by the Save
    // button or by moving on to another prompt (and back).
    void aValueChangedBackIsStored_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("column");
        QTest::addColumn<bool>("bySave");
        // Three fields times two ways of storing make six rows.
        for (const bool bySave : {true, false}) {
            const char *how = bySave ? "saved" : "moving on";
            QTest::addRow("text, %s", how) << "promptText"
                                           << "prompt" << bySave;
            QTest::addRow("pre qualifier, %s", how) << "preLine"
                                                    << "qualifier_pre" << bySave;
            QTest::addRow("favourite, %s", how) << "favoriteBox"
                                                << "favorite" << bySave;
        }
    }
    void aValueChangedBackIsStored()
    {
        QFETCH(QString, field);
        QFETCH(QString, column);
        QFETCH(bool, bySave);
        const QByteArray columnName = column.toLatin1();
        // Moving on goes to 203 and comes back, so that both ways end with 202 in the details,
        // ready for the next change.
        const auto store = [&] {
            if (bySave) {
                clickSave(m_window);
            } else {
                clickPrompt(m_window, 203);
                clickPrompt(m_window, 202);
            }
        };
        // The text is ignored for the check box: a click turns it over, so a second click brings
        // back the first value just as typing the old text does.
        const auto change = [&](const QString &text) {
            if (field == QLatin1String("promptText"))
                typeInto(promptText(), text);
            else if (field == QLatin1String("preLine"))
                typeInto(line("preLine"), text);
            else
                QTest::mouseClick(child<QCheckBox>(m_window, "favoriteBox"), Qt::LeftButton);
        };
        clickPrompt(m_window, 202);
        const QString before = stored(columnName.constData(), 202);
        change(QStringLiteral("Changed"));
        store();
        // Makes sure that the first change was written. Otherwise the last comparison with the old
        // value would hold although nothing had ever been stored.
        QVERIFY(stored(columnName.constData(), 202) != before);
        change(before);
        // The value is the one the prompt was first loaded with, but no longer the one stored. A
        // window that compared with the loaded value would see no change here and leave "Changed"
        // in the database.
        QVERIFY(m_window->detailsWereModified());
        store();
        QCOMPARE(stored(columnName.constData(), 202), before);
        QVERIFY(!m_window->detailsWereModified());
    }

    // Two prompt managers show one prompt: a save stores what its window
    // changed and leaves what the other stored.
    void twoManagersOnOnePrompt_data() { addTwoWindowRows(); }
    void twoManagersOnOnePrompt()
    {
        // The columns come from addTwoWindowRows(): an empty edit means that the second window
        // changes nothing, "both" that it changes the same field as the first and one more, and
        // any other text that it changes the pre qualifier only.
        QFETCH(QString, edit);
        QFETCH(bool, bySave);
        QFETCH(int, answer);
        QPointer<WindowPrompts> second = new WindowPrompts(nullptr);
        second->show();
        clickPrompt(m_window, 202);
        clickPrompt(second, 202);

        // The first window stores its edit while the second still holds "Apple story" as the text
        // it loaded. From here the second is out of date.
        typeAtEnd(promptText(), QStringLiteral(" - EDIT A"));
        clickSave(m_window);
        QCOMPARE(stored("prompt", 202), QStringLiteral("Apple story - EDIT A"));

        if (!edit.isEmpty())
            typeAtEnd(child<QLineEdit>(second, "preLine"), QStringLiteral("EDIT B"));
        if (edit == QLatin1String("both"))
            typeAtEnd(child<QTextEdit>(second, "promptText"), QStringLiteral(" - EDIT B"));
        // An answer is queued only for rows that expect a question; a leftover answer could be
        // taken by a later one.
        if (answer != QMessageBox::NoButton)
            m_seams->messageAnswers.enqueue(QMessageBox::StandardButton(answer));
        if (bySave)
            clickSave(second);
        else
            clickPrompt(second, 203);

        QCOMPARE(m_seams->messages.size(), answer != QMessageBox::NoButton ? 1 : 0);
        if (!m_seams->messages.isEmpty()) {
            // The question has to let the writer decide without looking at the other window: it
            // names the field, the prompt as this window loaded it, and both texts.
            const Seams::MessageRequest &asked = m_seams->messages.first();
            QCOMPARE(asked.icon, QMessageBox::Question);
            QVERIFY2(asked.text.contains(QLatin1String("\"Prompt\"")), qPrintable(asked.text));
            QVERIFY2(asked.text.contains(QLatin1String("'Apple story'")), qPrintable(asked.text));
            QVERIFY2(asked.text.contains(QLatin1String("The other window stored: Apple story - EDIT A\n"
                                                       "This window holds: Apple story - EDIT B\n")),
                     qPrintable(asked.text));
        }
        // Yes replaces the other window's text. With any other answer, or with no conflict at all,
        // "EDIT A" stays.
        const QString expected =
            QString::fromLatin1(answer == QMessageBox::Yes ? "Apple story - EDIT B" : "Apple story - EDIT A");
        QCOMPARE(stored("prompt", 202), expected);
        // The pre qualifier was changed in the second window only, so it is stored whatever the
        // writer answers about the text.
        QCOMPARE(stored("qualifier_pre", 202),
                 edit.isEmpty() ? QStringLiteral("Today: ") : QStringLiteral("Today: EDIT B"));
        // The first window is not told of the other's save, so its list still shows the text it
        // stored itself.
        QVERIFY(listTexts(prompts()).contains(QStringLiteral("Apple story - EDIT A")));
        // After a save the second window takes over what is now stored, even where that is the
        // other's text. After moving on it shows 203, so there is nothing to compare.
        if (bySave) {
            // The second window shows what was stored and has nothing left to save.
            QCOMPARE(child<QTextEdit>(second, "promptText")->toPlainText(), expected);
            QVERIFY(!second->detailsWereModified());
            QVERIFY(listTexts(child<QListWidget>(second, "promptList")).contains(expected));
        }
        second->hide();
        delete second;
    }

    // Another prompt manager's Collection Properties change a qualifier
    // label: this one shows it as stored now once the writer comes back to
    // it, or shows a prompt. A save's question names the qualifier as its
    // label does, with both values.
    void qualifierLabelsAreShownAsStored_data()
    {
        QTest::addColumn<bool>("byActivation");
        QTest::newRow("window activated") << true;
        QTest::newRow("prompt shown") << false;
    }
    void qualifierLabelsAreShownAsStored()
    {
        QFETCH(bool, byActivation);
        clickPrompt(m_window, 202);
        QCOMPARE(label("preLabel"), QStringLiteral("Setting"));
        QPointer<WindowPrompts> second = new WindowPrompts(nullptr);
        second->show();
        // The second has the keyboard while the writer changes the labels
        // there: its dialog gives it back to the second, never to the first.
        QVERIFY(ActiveWindow::make(second));
        clickPrompt(second, 202);
        {
            // The fields are filled in the order name, description, pre label, so the third one is
            // the label that the window shows as "Setting".
            GenericAnswer answer({QString(), QString(), QStringLiteral("Place")});
            QMetaObject::invokeMethod(second, "propertiesPromptCollection");
            QVERIFY(answer.seen());
        }
        QCOMPARE(
            FreshCache::scalar(QStringLiteral("SELECT pre_label FROM collection_prompt WHERE coll_id = 20")).toString(),
            QStringLiteral("Place"));
        // Lets pending window activations happen before the check, so that the first window is
        // known not to have been activated when its old label is read.
        ActiveWindow::settle();
        QVERIFY(!m_window->isActiveWindow());
        QCOMPARE(label("preLabel"), QStringLiteral("Setting")); // the first has not looked yet
        if (byActivation) {
            QVERIFY(ActiveWindow::make(m_window));
        } else {
            clickPrompt(m_window, 203);
            clickPrompt(m_window, 202);
            // Shows that this row got the new label by showing a prompt. Had the first window
            // become active, it could have read the label for that reason and the row would test
            // the same as the other.
            QVERIFY(!m_window->isActiveWindow());
        }
        QCOMPARE(label("preLabel"), QStringLiteral("Place"));

        // Both change the pre qualifier of "Apple story".
        clickPrompt(second, 202);
        typeInto(child<QLineEdit>(second, "preLine"), QStringLiteral("Tonight: "));
        clickSave(second);
        typeInto(line("preLine"), QStringLiteral("At noon: "));
        // No keeps what the second window stored, so "Tonight: " is the value expected at the end.
        m_seams->messageAnswers.enqueue(QMessageBox::No);
        clickSave(m_window);
        QCOMPARE(m_seams->messages.size(), 1);
        const QString asked = m_seams->messages.first().text;
        // The field is named by the new label "Place", so the window uses the label read just
        // before, not the one it opened with.
        QVERIFY2(asked.contains(QStringLiteral("\"Place\" of the prompt 'Apple story'")), qPrintable(asked));
        QVERIFY2(asked.contains(QStringLiteral("The other window stored: Tonight: \nThis window holds: At noon: \n")),
                 qPrintable(asked));
        QCOMPARE(stored("qualifier_pre", 202), QStringLiteral("Tonight: "));
        delete second;
    }

    // Properties of a collection or subcollection whose change the database
    // refuses (another program holds the journal's write lock) say why and
    // come back with what the writer typed: OK once the lock is gone stores
    // it, Cancel leaves them as stored.
    void refusedPropertiesComeBack_data()
    {
        QTest::addColumn<bool>("collection");
        QTest::addColumn<bool>("retried");
        QTest::newRow("collection, OK again") << true << true;
        QTest::newRow("collection, cancelled") << true << false;
        QTest::newRow("subcollection, OK again") << false << true;
    }
    void refusedPropertiesComeBack()
    {
        QFETCH(bool, collection);
        QFETCH(bool, retried);
        // Held by pointer because it has to be released in the middle of the command, from inside
        // the second dialog's answer; a plain local would last until the test returns.
        auto lock = std::make_unique<WriteLock>(m_cache->path());
        QVERIFY(lock->isHeld());
        // One answer for each time the dialog appears: the first types a label and accepts while
        // the lock is held, and the refusal brings the dialog back for the second.
        GenericAnswers answers({[](DialogGeneric *d) {
                                    d->setText4(QStringLiteral("Place"));
                                    d->accept();
                                },
                                [&](DialogGeneric *d) {
                                    // The lock goes in both cases, so the result depends only on
                                    // OK or Cancel. After Cancel the old label is kept by the
                                    // writer's choice and not by the lock.
                                    lock.reset();
                                    retried ? d->accept() : d->reject();
                                }});
        QMetaObject::invokeMethod(m_window,
                                  collection ? "propertiesPromptCollection" : "propertiesPromptSubcollection");
        QCOMPARE(answers.shown.size(), 2);
        // Entry 2 is the pre label as the dialog showed it when it came back. A dialog filled from
        // the database again would show "Setting" here and lose the typing.
        QCOMPARE(answers.shown.at(1).at(2), QStringLiteral("Place"));
        checkRefusalTold(*m_seams, collection ? QStringLiteral("The collection 'Fiction' could not be changed.")
                                              : QStringLiteral("The subcollection 'Short' could not be changed."));
        const QString stored =
            FreshCache::scalar(
                QStringLiteral("SELECT pre_label FROM collection_prompt WHERE coll_id = %1").arg(collection ? 20 : 21))
                .toString();
        // Only the collection has a cancelled row, where "Setting" stays. For the subcollection
        // the label becomes its own and is shown in place of the one inherited from "Fiction".
        QCOMPARE(stored, retried ? QStringLiteral("Place") : QStringLiteral("Setting"));
        QCOMPARE(label("preLabel"), retried ? QStringLiteral("Place") : QStringLiteral("Setting"));
    }

    // A new library, collection or subcollection that the database refuses
    // (another program holds the journal's write lock) says why and the
    // dialog comes back with what the writer typed: OK once the lock is gone
    // stores it once, Cancel stores nothing.
    void refusedNewOnesComeBack_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("retried");
        QTest::addColumn<QString>("said");
        QTest::addColumn<QString>("made");
        // Counts a row only when name, description, label and parent all match, so a collection
        // stored with part of the typing counts as not made. The parent is 0 for a collection and
        // 20, "Fiction", for a subcollection.
        const QString collections =
            QStringLiteral("SELECT COUNT(*) FROM collection_prompt WHERE coll_name = 'Poems' AND coll_description = "
                           "'short ones' AND pre_label = 'Place' AND parent_id = %1");
        const QString library = QStringLiteral("SELECT COUNT(*) FROM library_prompt WHERE lib_name = 'Poems' AND "
                                               "lib_description = 'short ones'");
        QTest::newRow("library, OK again")
            << "newPromptLibrary" << true << "The library 'Poems' could not be created." << library;
        QTest::newRow("library, cancelled")
            << "newPromptLibrary" << false << "The library 'Poems' could not be created." << library;
        QTest::newRow("collection, OK again")
            << "newPromptCollection" << true << "The collection 'Poems' could not be created." << collections.arg(0);
        QTest::newRow("collection, cancelled")
            << "newPromptCollection" << false << "The collection 'Poems' could not be created." << collections.arg(0);
        QTest::newRow("subcollection, OK again")
            << "newPromptSubcollection" << true << "The subcollection 'Poems' could not be created."
            << collections.arg(20);
    }
    void refusedNewOnesComeBack()
    {
        QFETCH(QString, command);
        QFETCH(bool, retried);
        QFETCH(QString, said);
        QFETCH(QString, made);
        auto lock = std::make_unique<WriteLock>(m_cache->path());
        QVERIFY(lock->isHeld());
        // The first answer fills in every field and accepts under the lock; the second only
        // accepts or cancels. What is stored in the end therefore comes from what the dialog kept.
        GenericAnswers answers({[](DialogGeneric *d) {
                                    d->setText1(QStringLiteral("Poems"));
                                    d->setText3(QStringLiteral("short ones"));
                                    d->setText4(QStringLiteral("Place"));
                                    d->accept();
                                },
                                [&](DialogGeneric *d) {
                                    lock.reset();
                                    retried ? d->accept() : d->reject();
                                }});
        QMetaObject::invokeMethod(m_window, command.toLatin1().constData());
        QCOMPARE(answers.shown.size(), 2);
        // A library has a name and a description but no label, so only the first two entries are
        // compared for it.
        const bool library = command == QLatin1String("newPromptLibrary");
        QCOMPARE(answers.shown.at(1).mid(0, library ? 2 : 3),
                 QStringList({"Poems", "short ones", "Place"}).mid(0, library ? 2 : 3));
        checkRefusalTold(*m_seams, said);
        // OK was pressed twice in the retried rows, yet there has to be one row, not two: the
        // refused attempt may leave nothing behind.
        QCOMPARE(FreshCache::count(made), retried ? 1 : 0);
    }

    // Categories ticked and stored in one prompt manager stay when another
    // manager on the same prompt stores a change of its own.
    void anotherManagersCategoriesStay()
    {
        QPointer<WindowPrompts> second = new WindowPrompts(nullptr);
        second->show();
        clickPrompt(m_window, 202);
        clickPrompt(second, 202);
        // Prompt 202 already has "Spring" (92); ticking "April" (93) adds to it, so both ids are
        // expected afterwards.
        tickCategories(m_window, {QStringLiteral("April")});
        clickSave(m_window);
        QCOMPARE(storedCategories(202), QStringList({"92", "93"}));

        // The second window was filled before "April" was stored and still lists "Spring" alone.
        // If its save wrote all of its fields, it would take "April" away again.
        typeAtEnd(child<QLineEdit>(second, "post2Line"), QStringLiteral(" or 10"));
        clickSave(second);
        QCOMPARE(stored("qualifier_post2", 202), QStringLiteral("5 minutes or 10"));
        QCOMPARE(storedCategories(202), QStringList({"92", "93"}));
        // The save also brings the second window up to date: it now lists both categories.
        QCOMPARE(listTexts(child<QListWidget>(second, "categoryList")).size(), 2);
        QVERIFY(m_seams->messages.isEmpty());
        delete second;
    }

    // A new prompt whose categories the journal database refuses is stored
    // without them, and the writer is told why, whether it was typed into the
    // emptied details or made with "New Prompt", saved or stored as the
    // window closes; the ticks stay, and the next save stores them.
    void refusedCategoriesOfANewPromptAreTold_data()
    {
        QTest::addColumn<bool>("typedIntoEmptied");
        QTest::addColumn<bool>("byClose");
        QTest::newRow("typed into the emptied details, saved") << true << false;
        QTest::newRow("typed into the emptied details, window closed") << true << true;
        QTest::newRow("New Prompt, saved") << false << false;
        QTest::newRow("New Prompt, window closed") << false << true;
    }
    void refusedCategoriesOfANewPromptAreTold()
    {
        QFETCH(bool, typedIntoEmptied);
        QFETCH(bool, byClose);
        clickPrompt(m_window, 202);
        if (typedIntoEmptied) {
            // A category chosen in the filter empties the details.
            QTest::mouseClick(child<QCheckBox>(m_window, "allCategoriesBox"), Qt::LeftButton);
            auto *tree = child<QTreeWidget>(m_window, "categoryTree");
            clickItem(tree, itemWithId(tree, 92));
            QCOMPARE(m_window->categoryFilterId(), 92);
            // -1 means that the details belong to no stored prompt. What is typed now becomes a
            // new prompt when it is saved.
            QCOMPARE(m_window->currentPromptId(), -1);
        } else {
            m_window->createNewPrompt();
        }
        typeInto(promptText(), QStringLiteral("Write about frost"));
        tickCategories(m_window, {QStringLiteral("Spring"), QStringLiteral("April")});
        // Refuses the category rows only. The prompt itself can be written, so the save succeeds
        // in one part and fails in the other.
        QVERIFY(exec("CREATE TRIGGER refuse BEFORE INSERT ON prompt2cat BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        if (byClose) {
            m_seams->messageAnswers.enqueue(QMessageBox::Save);
            QVERIFY(!m_window->close()); // the changes are not all stored: the window stays
        } else {
            clickSave(m_window);
        }
        const QString failure = QStringLiteral("The categories or bookmarks of the prompt could not be stored.");
        // Counted by its text, because closing also records the question about saving. The writer
        // is to be told once, not once for each of the two ticks.
        QCOMPARE(m_seams->messageTexts().count(failure), 1);
        const Seams::MessageRequest told = m_seams->messages.last();
        QCOMPARE(told.text, failure);
        QCOMPARE(told.icon, QMessageBox::Warning);
        QVERIFY2(told.informativeText.contains(QLatin1String("refused")), qPrintable(told.informativeText));
        const QString count = QStringLiteral("SELECT COUNT(*) FROM prompts WHERE prompt = 'Write about frost'");
        // The prompt has to be stored in spite of the refused categories; losing the typed text as
        // well would be the worse result.
        QCOMPARE(FreshCache::count(count), 1);
        const int id = m_window->currentPromptId();
        QVERIFY(id > 0);
        QCOMPARE(storedCategories(id), QStringList());
        QCOMPARE(listTexts(child<QListWidget>(m_window, "categoryList")).size(), 2);
        // The ticks are still waiting, so the window has to count as changed; otherwise the next
        // save would have nothing to do and the categories would be lost.
        QVERIFY(m_window->detailsWereModified());

        QVERIFY(exec("DROP TRIGGER refuse"));
        m_seams->messages.clear();
        clickSave(m_window);
        QVERIFY(m_seams->messages.isEmpty());
        // Still one row: after the first save the window knows the id of its prompt and updates
        // it, and does not make a second prompt.
        QCOMPARE(FreshCache::count(count), 1);
        QCOMPARE(storedCategories(id), QStringList({"92", "93"}));
        QVERIFY(!m_window->detailsWereModified());
    }

    // A prompt typed into the emptied details is kept when another prompt is chosen.
    void typedPromptIsNotLost()
    {
        choosePrompt(202);
        QCheckBox *all = child<QCheckBox>(m_window, "allCategoriesBox");
        all->click(); // refills the list: the details are empty, still open for typing
        QCOMPARE(m_window->currentPromptId(), -1);
        const int before = promptCount();
        typeInto(promptText(), QStringLiteral("Write about rain"));
        choosePrompt(201);
        QCOMPARE(promptCount(), before + 1);
        // A prompt is listed through its row in prompt2collection. The join shows that the new one
        // was put into "Short" (21), the subcollection chosen while it was typed.
        QCOMPARE(FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM prompts p JOIN prompt2collection c ON "
                                                  "c.prompt_id = p.prompt_id WHERE p.prompt = 'Write about rain' "
                                                  "AND c.collection_id = 21")),
                 1);
        // Storing the typed prompt may not pull the choice to the new row; the writer asked for
        // 201.
        QCOMPARE(m_window->currentPromptId(), 201);
    }

    // Another program holds the journal's write lock while the writer, who
    // added to "Apple story", moves on as the row says: the save is refused,
    // the box names the prompt and the reason, and the window stays: the
    // details keep the typing, the prompt's row is the chosen one, the
    // boxes, the filters and the library are those of before, nothing is
    // stored or deleted. Once the lock is gone, Save stores the typing.
    void aRefusedAutomaticSaveKeepsTheTyping_data()
    {
        QTest::addColumn<QString>("occasion");
        // The texts are both the names of the rows and the keys of the branches in the test. The
        // last one has no comparison of its own and is handled by the final else, so a new
        // occasion needs its own branch above that.
        for (const char *occasion :
             {"another prompt clicked", "another subcollection chosen", "another collection chosen",
              "a filter category clicked", "the all-categories box clicked", "the favourites box clicked", "new prompt",
              "another library opened", "collection deleted", "subcollection deleted", "window closed, Save"})
            QTest::newRow(occasion) << QString::fromLatin1(occasion);
    }
    void aRefusedAutomaticSaveKeepsTheTyping()
    {
        QFETCH(QString, occasion);
        auto *all = child<QCheckBox>(m_window, "allCategoriesBox");
        auto *favorites = child<QCheckBox>(m_window, "favoritesOnlyBox");
        auto *tree = child<QTreeWidget>(m_window, "categoryTree");
        // Has to come before the typing: the click empties the details, and the tree can be
        // clicked only while the box is off.
        if (occasion == QLatin1String("a filter category clicked"))
            QTest::mouseClick(all, Qt::LeftButton); // the tree takes a filter
        clickPrompt(m_window, 202);
        typeAtEnd(promptText(), QStringLiteral(" WRITER EDIT"));
        const QString typed = promptText()->toPlainText();
        // From here everything that the occasion could move is noted: both boxes, the filter, the
        // title, the rows, the labels and three tables. A refused save has to leave all of it as
        // it is.
        const int collection = collections()->currentIndex();
        const int subcollection = subcollections()->currentIndex();
        QTreeWidgetItem *category = tree->currentItem();
        const bool allChecked = all->isChecked();
        const QString title = m_window->windowTitle();
        const QStringList listed = listTexts(prompts());
        const QStringList labels{label("preLabel"), label("post1Label"), label("post2Label")};
        const QStringList storedBefore = tableRows(QStringLiteral("SELECT * FROM prompts ORDER BY 1"))
                                         + tableRows("SELECT * FROM prompt2collection")
                                         + tableRows("SELECT * FROM collection_prompt ORDER BY 1");
        // The number of messages expected. It is 1 for the refusal alone and 2 where the command
        // first asks a question.
        int boxes = 1;
        {
            WriteLock lock(m_cache->path());
            QVERIFY(lock.isHeld());
            if (occasion == QLatin1String("another prompt clicked")) {
                QListWidgetItem *row = prompts()->findItems(QStringLiteral("Moon story"), Qt::MatchExactly).value(0);
                QVERIFY(row);
                // Clicked by hand, since clickPrompt() insists that the clicked prompt becomes the
                // current one, which is just what may not happen here.
                QTest::mouseClick(prompts()->viewport(), Qt::LeftButton, {}, prompts()->visualItemRect(row).center());
            } else if (occasion == QLatin1String("another subcollection chosen")) {
                subcollections()->setCurrentIndex(1);
            } else if (occasion == QLatin1String("another collection chosen")) {
                collections()->setCurrentIndex(1);
            } else if (occasion == QLatin1String("a filter category clicked")) {
                clickItem(tree, itemWithId(tree, 91));
            } else if (occasion == QLatin1String("the all-categories box clicked")) {
                QTest::mouseClick(all, Qt::LeftButton);
            } else if (occasion == QLatin1String("the favourites box clicked")) {
                QTest::mouseClick(favorites, Qt::LeftButton);
            } else if (occasion == QLatin1String("new prompt")) {
                m_window->createNewPrompt();
            } else if (occasion == QLatin1String("another library opened")) {
                // The chooser is still shown and answered with library 1; the refusal has to stop
                // the change of library after that.
                ChooserAnswer answer(1);
                QMetaObject::invokeMethod(m_window, "openPromptLibrary");
                QVERIFY(answer.seen());
            } else if (occasion == QLatin1String("collection deleted")) {
                // The writer agrees to the deletion, but the pending text has to be stored first.
                // As that is refused, the collection has to stay, although the answer was Yes.
                m_seams->messageAnswers.enqueue(QMessageBox::Yes);
                QMetaObject::invokeMethod(m_window, "deletePromptCollection");
                boxes = 2;
            } else if (occasion == QLatin1String("subcollection deleted")) {
                m_seams->messageAnswers.enqueue(QMessageBox::Yes);
                QMetaObject::invokeMethod(m_window, "deletePromptSubcollection");
                boxes = 2;
            } else {
                m_seams->messageAnswers.enqueue(QMessageBox::Save);
                QVERIFY(!m_window->close());
                boxes = 2;
            }
            checkRefusalTold(*m_seams, QStringLiteral("The prompt 'Apple story' could not be stored."), boxes);
            QVERIFY(m_window->isVisible());
            QCOMPARE(promptText()->toPlainText(), typed);
            QVERIFY(promptText()->isEnabled());
            QCOMPARE(m_window->currentPromptId(), 202);
            // The list moves its current row by itself on a click, before the window can refuse.
            // Current row and selection both have to be put back on 202, or the next command would
            // act on another prompt than the one in the details.
            QCOMPARE(prompts()->selectedItems().size(), 1);
            QCOMPARE(prompts()->currentItem(), prompts()->selectedItems().first());
            QCOMPARE(prompts()->currentItem()->data(Qt::UserRole).toInt(), 202);
            QCOMPARE(collections()->currentIndex(), collection);
            QCOMPARE(subcollections()->currentIndex(), subcollection);
            QCOMPARE(tree->currentItem(), category);
            QCOMPARE(all->isChecked(), allChecked);
            QVERIFY(!favorites->isChecked());
            QCOMPARE(m_window->windowTitle(), title);
            QCOMPARE(listTexts(prompts()), listed);
            QCOMPARE(QStringList({label("preLabel"), label("post1Label"), label("post2Label")}), labels);
            QCOMPARE(tableRows(QStringLiteral("SELECT * FROM prompts ORDER BY 1"))
                         + tableRows("SELECT * FROM prompt2collection")
                         + tableRows("SELECT * FROM collection_prompt ORDER BY 1"),
                     storedBefore);
        }
        // The lock ended with its block. The same Save now has to work without retyping, which
        // shows that the window still counted the text as changed.
        m_seams->messages.clear();
        clickSave(m_window);
        QVERIFY(m_seams->messages.isEmpty());
        QCOMPARE(stored("prompt", 202), typed);
    }

    // A prompt typed into the emptied details whose creation is refused
    // stays in the details when another prompt is clicked; no row is chosen.
    void aRefusedTypedPromptIsKept()
    {
        clickPrompt(m_window, 202);
        QTest::mouseClick(child<QCheckBox>(m_window, "allCategoriesBox"), Qt::LeftButton); // empties the details
        QCOMPARE(m_window->currentPromptId(), -1);
        typeInto(promptText(), QStringLiteral("Write about rain"));
        const int before = promptCount();
        {
            WriteLock lock(m_cache->path());
            QVERIFY(lock.isHeld());
            QListWidgetItem *row = prompts()->findItems(QStringLiteral("Moon story"), Qt::MatchExactly).value(0);
            QVERIFY(row);
            // Again a plain click, as the window is expected to stay where it is.
            QTest::mouseClick(prompts()->viewport(), Qt::LeftButton, {}, prompts()->visualItemRect(row).center());
            // The prompt has no stored name yet, so the message calls it by the text typed.
            checkRefusalTold(*m_seams, QStringLiteral("The prompt 'Write about rain' could not be stored."));
            QCOMPARE(promptText()->toPlainText(), QStringLiteral("Write about rain"));
            QCOMPARE(m_window->currentPromptId(), -1);
            // The details belong to no row of the list, so the row just clicked has to be
            // unselected again and none may take its place.
            QVERIFY(prompts()->selectedItems().isEmpty());
            QCOMPARE(promptCount(), before);
        }
        m_seams->messages.clear();
        clickSave(m_window);
        QVERIFY(m_seams->messages.isEmpty());
        // One more than before, although storing was tried twice.
        QCOMPARE(promptCount(), before + 1);
        QCOMPARE(FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM prompts WHERE prompt = 'Write about rain'")),
                 1);
    }

    void newPromptIsStoredOnce()
    {
        const int before = promptCount();
        m_window->createNewPrompt();
        // "New Prompt" is written to the database at once, before anything is typed. The save that
        // follows has to update this row, which the unchanged count proves.
        QCOMPARE(promptCount(), before + 1);
        const int id = m_window->currentPromptId();
        QCOMPARE(prompts()->currentItem()->data(Qt::UserRole).toInt(), id);
        QCOMPARE(promptText()->toPlainText(), QStringLiteral("New Prompt"));
        typeInto(promptText(), QStringLiteral("Fresh"));
        child<QToolButton>(m_window, "saveButton")->click();
        QCOMPARE(promptCount(), before + 1);
        QCOMPARE(stored("prompt", id), QStringLiteral("Fresh"));
    }

    // A save renames the row of the prompt itself, not a row of the same text.
    void saveRenamesTheRowById()
    {
        // Gives two rows the same text, so a search by text would find 202 first although 203 is
        // being edited.
        QVERIFY(exec("UPDATE prompts SET prompt = 'Twin' WHERE prompt_id IN (202, 203)"));
        m_cache->reopen();
        reopenWindow();
        choosePrompt(203);
        typeInto(promptText(), QStringLiteral("Moon again"));
        child<QToolButton>(m_window, "saveButton")->click();
        QStringList rows;
        // Pairs each id with its text, because the renamed row may have moved in the sorted list.
        for (int row = 0; row < prompts()->count(); ++row)
            rows << QStringLiteral("%1=%2")
                        .arg(prompts()->item(row)->data(Qt::UserRole).toInt())
                        .arg(prompts()->item(row)->text());
        QVERIFY(rows.contains(QStringLiteral("202=Twin")));
        QVERIFY(rows.contains(QStringLiteral("203=Moon again")));
    }

    // A prompt deleted in a second prompt manager while the first shows it
    // is never stored again: what would store the writer's changes in the
    // first manager says so, and the first manager stops listing it.
    void aPromptDeletedInAnotherManager_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("save button") << "save";
        QTest::newRow("save button, a newer prompt made") << "newer";
        QTest::newRow("another prompt chosen") << "choose";
        QTest::newRow("another subcollection chosen") << "subcollection";
        QTest::newRow("closing, Save") << "close";
        QTest::newRow("its library deleted") << "library";
    }
    void aPromptDeletedInAnotherManager()
    {
        QFETCH(QString, how);
        choosePrompt(202);
        // Left unsaved on purpose: each row of the test is about what happens to this text once
        // its prompt is gone.
        typeInto(promptText(), QStringLiteral("Apple pie"));
        QPointer<WindowPrompts> second = new WindowPrompts(nullptr);
        second->show();
        if (how == QLatin1String("library")) {
            // Deletes through the shared cache, as a manager with another library open would; the
            // second window takes no part in this row.
            QVERIFY(gpBuf->deletePromptLibrary(2));
        } else {
            auto *list = child<QListWidget>(second, "promptList");
            for (int row = 0; row < list->count(); ++row) {
                if (list->item(row)->data(Qt::UserRole).toInt() == 202)
                    list->setCurrentRow(row);
            }
            m_seams->messageAnswers.enqueue(QMessageBox::Yes);
            QMetaObject::invokeMethod(second, "deletePrompt");
        }
        QCOMPARE(FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM prompts WHERE prompt_id = 202")), 0);
        if (how == QLatin1String("newer")) {
            // With the later prompts gone too, the prompt the second makes
            // may take the id of the one the first shows.
            QVERIFY(gpBuf->deletePrompt(203) && gpBuf->deletePrompt(204));
            QMetaObject::invokeMethod(second, "createNewPrompt");
        }
        // Taken after the second window has done its work, so that it includes a newer prompt. If
        // that one took the id 202, a save that went by id alone would write "Apple pie" into it
        // and the comparison below would fail.
        const QStringList storedBefore =
            tableRows(QStringLiteral("SELECT prompt_id, prompt, qualifier_pre, favorite FROM prompts ORDER BY 1"));
        m_seams->messages.clear();

        if (how == QLatin1String("save") || how == QLatin1String("newer")) {
            child<QToolButton>(m_window, "saveButton")->click();
        } else if (how == QLatin1String("choose")) {
            choosePrompt(203);
        } else if (how == QLatin1String("subcollection")) {
            subcollections()->setCurrentIndex(1);
        } else if (how == QLatin1String("close")) {
            m_seams->messageAnswers.enqueue(QMessageBox::Save);
            // Here the close succeeds, unlike after a save refused by a lock: the prompt is gone
            // for good, so keeping the window open would not help to store it.
            QVERIFY(m_window->close());
        } else {
            // Null means that no library is open any more. The call itself finds out that the
            // library went and tells the writer about the text that cannot be stored.
            QVERIFY(!m_window->openLibrary()); // as any command that needs the library
        }

        // The prompt is named by the text typed, "Apple pie", not by the "Apple story" that was
        // stored. With the close, the usual question comes first.
        QStringList expected{QStringLiteral("The prompt \"Apple pie\" could not be saved.")};
        if (how == QLatin1String("close"))
            expected.prepend(QStringLiteral("This prompt has been modified.\nDo you want to save your changes?"));
        QCOMPARE(m_seams->messageTexts(), expected);
        const Seams::MessageRequest &told = m_seams->messages.last();
        QCOMPARE(told.icon, QMessageBox::Warning);
        // The title still names the library, also in the row where the library was deleted, so the
        // message goes out before the window lets go of it.
        QCOMPARE(told.title, QStringLiteral("Prompt Manager - 'Stories' "));
        QCOMPARE(told.informativeText, DeletedElsewhere::reason());
        QCOMPARE(tableRows(QStringLiteral("SELECT prompt_id, prompt, qualifier_pre, favorite FROM prompts ORDER BY 1")),
                 storedBefore);
        QCOMPARE(FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM prompts WHERE prompt = 'Apple pie'")), 0);
        QVERIFY(!listTexts(prompts()).contains(QStringLiteral("Apple story")));
        QVERIFY(!listTexts(prompts()).contains(QStringLiteral("Apple pie")));
        // Only choosing another prompt leaves one in the details; in the other rows nothing is
        // shown once the deleted prompt has been dropped.
        QCOMPARE(m_window->currentPromptId(), how == QLatin1String("choose") ? 203 : -1);
        if (how == QLatin1String("save") || how == QLatin1String("newer"))
            QVERIFY(!promptText()->isEnabled());
    }

    // The prompt that a second prompt manager deleted (and whose id its
    // newer prompt may take) is not deleted again by the first: it says so
    // and deletes nothing, not the newer prompt.
    void aDeleteOfAPromptAnotherManagerDeleted()
    {
        // The rows are clicked with the mouse, so the window has to be on the screen first.
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        subcollections()->setCurrentIndex(1); // "Long"
        clickRow(prompts(), prompts()->model()->index(0, 0));
        QCOMPARE(m_window->currentPromptId(), 204); // "Saga", of the highest id
        QPointer<WindowPrompts> second = new WindowPrompts(nullptr);
        second->show();
        child<QComboBox>(second, "subcollectionCombo")->setCurrentIndex(1);
        child<QListWidget>(second, "promptList")->setCurrentRow(0);
        // "Saga" has the highest id, so the prompt made next can be given 204 again. The first
        // window then holds an id that exists but means another prompt.
        m_seams->messageAnswers.enqueue(QMessageBox::Yes);
        QMetaObject::invokeMethod(second, "deletePrompt");
        QMetaObject::invokeMethod(second, "createNewPrompt");
        second->close();
        delete second;
        const auto stored = [] {
            return tableRows(QStringLiteral("SELECT prompt_id, prompt FROM prompts ORDER BY 1"))
                   + tableRows(QStringLiteral("SELECT * FROM prompt2collection ORDER BY 1, 2"));
        };
        const QStringList before = stored();
        // Makes sure that the newer prompt is there and lies in subcollection 22. Without it the
        // unchanged tables below would say nothing about its being spared.
        QVERIFY(before.contains(QStringLiteral("22|%1").arg(
            FreshCache::scalar(QStringLiteral("SELECT prompt_id FROM prompts WHERE prompt = 'New Prompt'")).toInt())));
        m_seams->messages.clear();

        m_seams->messageAnswers.enqueue(QMessageBox::Yes); // were the writer asked
        QMetaObject::invokeMethod(m_window, "deletePrompt");
        QCOMPARE(m_seams->messageTexts(), QStringList{"The prompt \"Saga\" could not be deleted."});
        // Commands have their own wording, different from DeletedElsewhere::reason(), which speaks
        // of a save.
        QCOMPARE(m_seams->messages.first().informativeText, DeletedElsewhere::commandReason());
        QCOMPARE(stored(), before);
        QVERIFY(!listTexts(prompts()).contains(QStringLiteral("Saga")));
        QCOMPARE(m_window->currentPromptId(), -1);
    }

    // A subcollection deleted in a second prompt manager takes no prompt
    // from the first: the save says why, and the first shows what is left.
    void aPromptForASubcollectionDeletedInAnotherManager_data()
    {
        QTest::addColumn<bool>("typed");
        QTest::newRow("a typed prompt saved") << true;
        QTest::newRow("a new prompt") << false;
    }
    void aPromptForASubcollectionDeletedInAnotherManager()
    {
        QFETCH(bool, typed);
        if (typed) {
            choosePrompt(202);
            child<QCheckBox>(m_window, "allCategoriesBox")->click(); // the details empty, open for typing
            typeInto(promptText(), QStringLiteral("Write about rain"));
        }
        const int before = promptCount();
        QPointer<WindowPrompts> second = new WindowPrompts(nullptr);
        second->show();
        m_seams->messageAnswers.enqueue(QMessageBox::Yes);
        QMetaObject::invokeMethod(second, "deletePromptSubcollection"); // "Short", shown in both
        // "Short" held three prompts, which went with it.
        QCOMPARE(promptCount(), before - 3);
        m_seams->messages.clear();

        if (typed)
            child<QToolButton>(m_window, "saveButton")->click();
        else
            m_window->createNewPrompt();
        QCOMPARE(m_seams->messageTexts(),
                 QStringList{typed ? QStringLiteral("The prompt \"Write about rain\" could not be saved.")
                                   : QStringLiteral("The new prompt could not be stored.")});
        // The reason names the subcollection and not the prompt, since the new prompt itself was
        // not deleted by anyone.
        QCOMPARE(m_seams->messages.first().informativeText,
                 QStringLiteral("Its subcollection \"Short\" was deleted in another window, so nothing was stored."));
        QCOMPARE(promptCount(), before - 3);
        QStringList shown;
        for (int i = 0; i < subcollections()->count(); ++i)
            shown << subcollections()->itemText(i);
        QCOMPARE(shown, QStringList{"Long"});
        // The window falls back to the subcollection that is left, 22, and lists its prompt, so
        // the writer can go on from there.
        QCOMPARE(m_window->currentSubcollectionId(), 22);
        QCOMPARE(listTexts(prompts()), QStringList{"Saga"});
    }

    // Two prompt managers on one library. The second deletes the collection
    // "Empty", the subcollection "Long" (with "Empty") or the library that
    // the first has chosen, then makes a new one of the kind, which may take
    // the deleted one's id. A command of the first on what it chose then says
    // that it went and changes nothing: the newer one is neither deleted nor
    // changed nor given a subcollection, prompt or collection. The first
    // then shows what remains. The command reaches the first before it is
    // activated again (which would let go of a library that went): the
    // second keeps the keyboard until the command is done; closing it would
    // activate the first at a moment of the platform's choosing.
    void aCommandOnWhatAnotherManagerDeleted_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("deleted"); // "collection", "subcollection" or "library"
        QTest::addColumn<QString>("said");
        QTest::addColumn<QString>("reason");
        const QString gone = DeletedElsewhere::commandReason();
        QTest::newRow("Delete Collection") << "deletePromptCollection"
                                           << "collection"
                                           << "The collection \"Empty\" could not be deleted." << gone;
        QTest::newRow("Collection Properties") << "propertiesPromptCollection"
                                               << "collection"
                                               << "The collection \"Empty\" could not be changed." << gone;
        QTest::newRow("New Subcollection") << "newPromptSubcollection"
                                           << "collection"
                                           << "The collection \"Empty\" could not be used." << gone;
        QTest::newRow("Delete Subcollection") << "deletePromptSubcollection"
                                              << "subcollection"
                                              << "The subcollection \"Long\" could not be deleted." << gone;
        QTest::newRow("Subcollection Properties") << "propertiesPromptSubcollection"
                                                  << "subcollection"
                                                  << "The subcollection \"Long\" could not be changed." << gone;
        QTest::newRow("New Prompt") << "createNewPrompt"
                                    << "subcollection"
                                    << "The new prompt could not be stored."
                                    << "Its subcollection \"Long\" was deleted in another window, so nothing was "
                                       "stored.";
        QTest::newRow("New Collection, its library deleted") << "newPromptCollection"
                                                             << "library"
                                                             << "The library \"Stories\" could not be used." << gone;
    }
    void aCommandOnWhatAnotherManagerDeleted()
    {
        QFETCH(QString, command);
        QFETCH(QString, deleted);
        QFETCH(QString, said);
        QFETCH(QString, reason);
        if (deleted == QLatin1String("collection")) {
            collections()->setCurrentIndex(1); // "Empty", of the highest id
        } else if (deleted == QLatin1String("subcollection")) {
            subcollections()->setCurrentIndex(1); // "Long"
        }
        // Kept because the window's title changes to plain "Prompt Manager" once a deleted library
        // is dropped, while the message has to carry the title from before.
        const QString title = m_window->windowTitle();

        QPointer<WindowPrompts> second = new WindowPrompts(nullptr);
        second->show();
        QVERIFY(ActiveWindow::make(second));
        auto *secondCollections = child<QComboBox>(second, "collectionCombo");
        auto *secondSubcollections = child<QComboBox>(second, "subcollectionCombo");
        // The answer has to live until the command returns, so both are in one helper. The dialog
        // fields are filled from the list, starting with the name.
        const auto answered = [&second](const char *slot, const QStringList &fields) {
            GenericAnswer answer(fields);
            QMetaObject::invokeMethod(second, slot);
        };
        if (deleted == QLatin1String("library")) {
            // From the delivered library, the second deletes "Stories", then makes "Poems".
            {
                // The second window moves to library 1 first, because the delete command does not
                // offer the library that is open.
                ChooserAnswer answer(1);
                QMetaObject::invokeMethod(second, "openPromptLibrary");
            }
            {
                ChooserAnswer answer(2);
                m_seams->messageAnswers.enqueue(QMessageBox::Yes);
                QMetaObject::invokeMethod(second, "deletePromptLibrary");
            }
            answered("newPromptLibrary", {QStringLiteral("Poems")});
        } else {
            // "Empty" goes, and with "Long" gone too, "Poetry" or "Novella" may take an id held by the first.
            secondCollections->setCurrentIndex(1);
            // "Empty" has the id 23, above the 22 of "Long". Were it still there, a new
            // subcollection would probably get an id above 23 and not the 22 that the first window
            // still holds.
            m_seams->messageAnswers.enqueue(QMessageBox::Yes);
            QMetaObject::invokeMethod(second, "deletePromptCollection");
            if (deleted == QLatin1String("collection")) {
                answered("newPromptCollection", {QStringLiteral("Poetry")});
            } else {
                secondSubcollections->setCurrentIndex(1);
                m_seams->messageAnswers.enqueue(QMessageBox::Yes);
                QMetaObject::invokeMethod(second, "deletePromptSubcollection");
                answered("newPromptSubcollection", {QStringLiteral("Novella")});
            }
        }
        QVERIFY(ActiveWindow::make(second));
        QVERIFY(!m_window->isActiveWindow());
        const auto stored = [] {
            return tableRows(QStringLiteral("SELECT coll_id, parent_id, coll_name, coll_description, pre_label FROM "
                                            "collection_prompt ORDER BY 1"))
                   + tableRows(QStringLiteral("SELECT * FROM collection2promptlibrary ORDER BY 1, 2"))
                   + tableRows(QStringLiteral("SELECT lib_id, lib_name FROM library_prompt ORDER BY 1"))
                   + tableRows(QStringLiteral("SELECT * FROM prompt2collection ORDER BY 1, 2"));
        };
        // Includes the newer collection, subcollection or library, so a command that hits it by
        // its reused id changes this picture.
        const QStringList before = stored();
        m_seams->messages.clear();

        GenericAnswer never({QStringLiteral("Never")});
        m_seams->messageAnswers.enqueue(QMessageBox::Yes); // were the writer asked to delete
        QMetaObject::invokeMethod(m_window, command.toLatin1().constData());
        settle();
        QVERIFY(!m_window->isActiveWindow());

        // The window has to notice the deletion before it opens a dialog. Letting the writer fill
        // in properties that can no longer be stored would be too late.
        QVERIFY(!never.seen());
        QCOMPARE(m_seams->messageTexts(), QStringList{said});
        QCOMPARE(m_seams->messages.first().informativeText, reason);
        QCOMPARE(m_seams->messages.first().icon, QMessageBox::Warning);
        QCOMPARE(m_seams->messages.first().title, title);
        QCOMPARE(stored(), before);
        QStringList shown;
        for (int i = 0; i < collections()->count(); ++i)
            shown << collections()->itemText(i);
        if (deleted == QLatin1String("library")) {
            QVERIFY(!m_window->openLibrary());
            QCOMPARE(m_window->windowTitle(), QStringLiteral("Prompt Manager"));
            QCOMPARE(shown, QStringList());
        } else if (deleted == QLatin1String("collection")) {
            // "Poetry" appears in the first window as well, so its boxes were filled again from
            // the database, and the choice went to the first entry.
            QCOMPARE(shown, QStringList({"Fiction", "Poetry"}));
            QCOMPARE(collections()->currentText(), QStringLiteral("Fiction"));
        } else {
            QCOMPARE(shown, QStringList{"Fiction"});
            QStringList subs;
            for (int i = 0; i < subcollections()->count(); ++i)
                subs << subcollections()->itemText(i);
            // "Novella" is listed but not chosen, even if it has the id that the window had chosen
            // before.
            QCOMPARE(subs, QStringList({"Short", "Novella"}));
            QCOMPARE(subcollections()->currentText(), QStringLiteral("Short"));
        }
    }

    // A prompt manager filtered by a category that the category manager then
    // deletes (a newer category may take its id) filters by nothing: at its
    // next redisplay it shows every prompt of the subcollection again, with
    // the categories as they are now, and says nothing.
    void aFilterByACategoryDeletedElsewhereIsDropped()
    {
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        auto *all = child<QCheckBox>(m_window, "allCategoriesBox");
        auto *tree = child<QTreeWidget>(m_window, "categoryTree");
        // The point lies near the left edge, on the box itself, and not in the middle of a wide
        // label.
        QTest::mouseClick(all, Qt::LeftButton, Qt::NoModifier, QPoint(6, all->height() / 2));
        QVERIFY(!all->isChecked());
        clickItem(tree, itemWithId(tree, 93)); // "April", of the highest id
        QCOMPARE(listTexts(prompts()), QStringList{"Moon story"});

        // As the category manager does: "April" goes, and "Autumn" comes for "Zebra story".
        QVERIFY(gpBuf->deleteCategory(93));
        // The new category may be given the id 93 again. A filter that only kept the number would
        // then list "Zebra story", which is put into it below, instead of all three prompts.
        KvCategory *autumn = gpBuf->getCategory(gpBuf->createCategory(92, QStringLiteral("Autumn"), {}, {}));
        QVERIFY(autumn);
        const QList<KvCategory *> chosen{autumn};
        QVERIFY(gpBuf->savePromptCategories(201, &chosen));

        // Going to "Long" and back makes the window fill its list again, which is when it has to
        // notice that its category is gone.
        subcollections()->setCurrentIndex(1);
        subcollections()->setCurrentIndex(0);
        QCOMPARE(listTexts(prompts()), QStringList({"Apple story", "Moon story", "Zebra story"}));
        QCOMPARE(listTitle(), QStringLiteral("Prompts for 'Short' "));
        QCOMPARE(m_window->categoryFilterId(), 0);
        // Dropping the filter puts the controls back too: the box is ticked and the tree is closed
        // to clicks, as if no category had been chosen.
        QVERIFY(all->isChecked());
        QVERIFY(!tree->isEnabled());
        // Searches the tree at all levels, as findItems() without Qt::MatchRecursive looks at the
        // top level only.
        const auto named = [tree](const char *name) {
            return tree->findItems(QLatin1String(name), Qt::MatchExactly | Qt::MatchRecursive).size();
        };
        QCOMPARE(named("April"), 0);
        QCOMPARE(named("Autumn"), 1);
        QVERIFY(m_seams->messages.isEmpty());
    }

    // The prompt's bookmark that a bookmark manager deletes (and whose id a
    // newer bookmark may take) is not opened from the prompt manager: it
    // says so and asks nothing about the newer bookmark.
    void aBookmarkDeletedElsewhereIsNotOpened()
    {
        // The bookmark manager opened later needs a library that holds "Lyon", so it is set as the
        // start-up library before the cache and the window are opened again.
        QVERIFY(addBookmarkLibrary() && openBookmarkLibraryAtStart(2));
        QVERIFY(exec("INSERT INTO prompt2bookmark (bookmark_id, prompt_id) VALUES (105, 202)"));
        m_cache->reopen();
        reopenWindow();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        clickRow(prompts(), prompts()->model()->index(0, 0)); // "Apple story"
        auto *bookmarks = child<QListWidget>(m_window, "bookmarkList");
        QCOMPARE(listTexts(bookmarks), QStringList{"Lyon"});

        // A bookmark manager deletes "Lyon", of the highest id, and makes a new bookmark.
        QPointer<QWidget> manager = WindowLinks::open(WindowLinks::Link::BookmarkManager, nullptr);
        QVERIFY(manager);
        auto *managerItems = child<QTreeWidget>(manager, "itemList");
        managerItems->setCurrentItem(itemWithId(managerItems, 105, 3));
        m_seams->messageAnswers.enqueue(QMessageBox::Yes);
        QMetaObject::invokeMethod(manager, "deleteBookmark");
        auto *managerFolders = child<QTreeWidget>(manager, "folderTree");
        // A folder is chosen first so that the new bookmark has a place to go.
        managerFolders->setCurrentItem(itemWithId(managerFolders, 13));
        QMetaObject::invokeMethod(manager, "newBookmark");
        manager->close();
        delete manager;
        QCOMPARE(FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM bookmarks WHERE url_name = 'Lyon'")), 0);
        m_seams->messages.clear();

        // The prompt manager's own list still shows "Lyon", now with an id that may belong to the
        // newer bookmark. The command has to compare more than the number.
        clickRow(bookmarks, bookmarks->model()->index(0, 0));
        m_seams->messageAnswers.enqueue(QMessageBox::Open); // were the writer asked
        action(m_window, QStringLiteral("Open Selected Bookmark"))->trigger();
        QCOMPARE(m_seams->messageTexts(), QStringList{"The bookmark \"Lyon\" could not be opened."});
        QCOMPARE(m_seams->messages.first().informativeText, DeletedElsewhere::commandReason());
        // The answer "Open" is waiting, so an address would be recorded here if the window had
        // asked about the newer bookmark.
        QVERIFY(m_seams->openedUrls.isEmpty());
    }

    void deleteSubcollectionCountsEveryPrompt()
    {
        child<QCheckBox>(m_window, "favoritesOnlyBox")->click(); // one of three listed
        m_seams->messageAnswers.enqueue(QMessageBox::Yes);
        QMetaObject::invokeMethod(m_window, "deletePromptSubcollection");
        QCOMPARE(m_seams->messages.first().text,
                 QStringLiteral("Are you sure that you want to delete \n the 'Short' prompt subcollection?"));
        // The list shows one row because of the favourites box, but all three prompts go. The
        // number has to come from the subcollection and not from the rows on the screen.
        QCOMPARE(m_seams->messages.first().informativeText,
                 QStringLiteral("There are currently <em>3 prompts</em> in this subcollection. ALL OF THESE PROMPTS "
                                "WILL BE DELETED WITH THIS SUBCOLLECTION! "));
        // The note's emphasis shows as such; the question quotes the name as written.
        QCOMPARE(m_seams->messages.first().informativeFormat, Qt::RichText);
        QCOMPARE(m_seams->messages.first().textFormat, Qt::PlainText);
        QCOMPARE(FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM prompts WHERE prompt_id IN (201, 202, 203)")),
                 0);
        // The next subcollection is chosen, and the favourites box still applies to it, so its one
        // prompt does not show.
        QCOMPARE(subcollections()->currentText(), QStringLiteral("Long"));
        QCOMPARE(listTexts(prompts()), QStringList()); // "Saga" is no favourite
    }

    // The question counts everything that goes: the subcollections at every
    // level, and the prompts of the collection itself and of all of them.
    void deleteCollectionSaysWhatGoes_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("ownPrompt");   // "Empty" gets a prompt of its own, "Own"
        QTest::addColumn<bool>("threeLevels"); // and "Middle" > "Bottom" below it, with "Deep" in "Bottom"
        QTest::addColumn<QString>("note");
        const QString everyLevel = QStringLiteral("ALL OF THESE SUBCOLLECTIONS AND THE ASSOCIATED PROMPTS WILL BE "
                                                  "DELETED WITH THIS COLLECTION! ");
        // "Fiction" has "Short" with three prompts and "Long" with one, which makes 2
        // subcollections and 4 prompts.
        QTest::newRow("two subcollections") << 0 << false << false
                                            << "There are currently <em>2 subcollections</em> in this collection. "
                                               "The collection and its subcollections hold 4 prompts. "
                                                   + everyLevel;
        // With nothing below and no prompts, both the sentence about prompts and the warning in
        // capitals are left out.
        QTest::newRow("none") << 1 << false << false
                              << "There are currently <em>0 subcollections</em> in this collection. ";
        QTest::newRow("prompts of its own only")
            << 1 << true << false
            << "There are currently <em>0 subcollections</em> in this collection. The collection holds 1 prompt. "
               "ALL OF ITS PROMPTS WILL BE DELETED WITH THIS COLLECTION! ";
        // "Middle" and "Bottom" count as two although only "Middle" lies directly below; "Own" and
        // "Deep" are the two prompts. A count of the first level alone would give one of each.
        QTest::newRow("three levels") << 1 << true << true
                                      << "There are currently <em>2 subcollections</em> in this collection. "
                                         "The collection and its subcollections hold 2 prompts. "
                                             + everyLevel;
    }
    void deleteCollectionSaysWhatGoes()
    {
        QFETCH(int, index);
        QFETCH(bool, ownPrompt);
        QFETCH(bool, threeLevels);
        QFETCH(QString, note);
        if (ownPrompt) {
            // Both prompts are inserted, but only 205 is put into "Empty" (23). Prompt 206 gets
            // its place in the next block, so in the row without levels it belongs to no
            // collection and is not counted.
            QVERIFY(exec("INSERT INTO prompts (prompt_id, prompt, qualifier_pre, qualifier_post1, qualifier_post2, "
                         "favorite) VALUES (205, 'Own', '', '', '', 0), (206, 'Deep', '', '', '', 0)"));
            QVERIFY(exec("INSERT INTO prompt2collection (collection_id, prompt_id) VALUES (23, 205)"));
        }
        // Collection 24 lies in 23, and 25 in 24. The prompt linked here comes from the block
        // above, so a row with three levels needs ownPrompt set as well.
        if (threeLevels) {
            QVERIFY(exec("INSERT INTO collection_prompt (coll_id, parent_id, coll_name, coll_description, "
                         "pre_label, post_label1, post_label2, icon, sequence) VALUES "
                         "(24, 23, 'Middle', '', '', '', '', '', 0), (25, 24, 'Bottom', '', '', '', '', '', 0)"));
            QVERIFY(exec("INSERT INTO prompt2collection (collection_id, prompt_id) VALUES (25, 206)"));
        }
        m_cache->reopen();
        reopenWindow();
        collections()->setCurrentIndex(index);
        m_seams->messageAnswers.enqueue(QMessageBox::Yes);
        QMetaObject::invokeMethod(m_window, "deletePromptCollection");
        QCOMPARE(m_seams->messages.first().informativeText, note);
        QCOMPARE(m_seams->messages.first().informativeFormat, Qt::RichText);
        QCOMPARE(collections()->count(), 1);
        // One of 20 and 23 is left, whichever the row did not delete.
        QCOMPARE(FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM collection_prompt WHERE coll_id IN (20, 23)")),
                 1);
        // What the question counted went.
        QCOMPARE(FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM collection_prompt WHERE coll_id IN (24, 25)")),
                 0);
        QCOMPARE(
            FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM prompt2collection WHERE prompt_id IN (205, 206)")),
            0);
    }

    // Deleting a subcollection takes the subcollections below it with their
    // prompts: the question counts them.
    void deleteSubcollectionCountsThePromptsBelowIt()
    {
        // "Chapters" (24) lies below "Long" (22), one level deeper than the subcollections of the
        // fixture.
        QVERIFY(exec("INSERT INTO collection_prompt (coll_id, parent_id, coll_name, coll_description, pre_label, "
                     "post_label1, post_label2, icon, sequence) VALUES (24, 22, 'Chapters', '', '', '', '', '', 0)"));
        QVERIFY(exec("INSERT INTO prompts (prompt_id, prompt, qualifier_pre, qualifier_post1, qualifier_post2, "
                     "favorite) VALUES (205, 'Deep', '', '', '', 0)"));
        QVERIFY(exec("INSERT INTO prompt2collection (collection_id, prompt_id) VALUES (24, 205)"));
        m_cache->reopen();
        reopenWindow();
        subcollections()->setCurrentIndex(1); // "Long": "Saga", and "Deep" below it
        m_seams->messageAnswers.enqueue(QMessageBox::Yes);
        QMetaObject::invokeMethod(m_window, "deletePromptSubcollection");
        // The 2 prompts are "Saga" in "Long" and "Deep" in "Chapters". The note names the 1
        // subcollection below so that the writer understands a number larger than the list shows.
        QCOMPARE(m_seams->messages.first().informativeText,
                 QStringLiteral("There are currently <em>2 prompts</em> in this subcollection. They include those of "
                                "the <em>1 subcollection</em> below it, which is deleted too. ALL OF THESE PROMPTS "
                                "WILL BE DELETED WITH THIS SUBCOLLECTION! "));
        QCOMPARE(FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM collection_prompt WHERE coll_id IN (22, 24)")),
                 0);
        QCOMPARE(FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM prompts WHERE prompt_id IN (204, 205)")), 0);
    }

    void failedPromptDeleteKeepsTheRow()
    {
        QVERIFY(exec("CREATE TRIGGER refuse BEFORE DELETE ON prompts BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        choosePrompt(203);
        m_seams->messageAnswers.enqueue(QMessageBox::Yes);
        QMetaObject::invokeMethod(m_window, "deletePrompt");
        // The question comes first, so the failure is the last message. The row and the choice
        // have to stay, since the prompt is still stored.
        QCOMPARE(m_seams->messages.last().icon, QMessageBox::Warning);
        QCOMPARE(prompts()->count(), 3);
        QCOMPARE(m_window->currentPromptId(), 203);
    }

    // The row the list's focus made current was not chosen: deleting leaves
    // it, as with no row at all, without a word.
    void deleteLeavesARowNobodyChose()
    {
        focusWithoutChoosing(prompts());
        // Checks the starting point: the list has a current row that is not selected. Without that
        // the test would pass for the wrong reason.
        QVERIFY(hasUnchosenCurrentRow(prompts()));
        const int before = promptCount();
        // The queued Yes makes a mistake visible: if the command asked, the prompt would be
        // deleted and the count would fall.
        m_seams->messageAnswers.enqueue(QMessageBox::Yes);
        QMetaObject::invokeMethod(m_window, "deletePrompt");
        QVERIFY(m_seams->messages.isEmpty());
        QCOMPARE(promptCount(), before);
        QCOMPARE(prompts()->count(), 3);
    }

    // The prompt list's own "Delete Prompt" is the manager's delete: with a
    // row nobody chose (made current by the focus, or clicked and unselected
    // with Ctrl) neither asks nor takes anything off the list or out of the
    // database.
    void deleteLeavesARowNobodyChoseWhateverTheCommand_data()
    {
        QTest::addColumn<bool>("fromListMenu");
        QTest::addColumn<bool>("unselectedByClick");
        QTest::newRow("list menu, focus") << true << false;
        QTest::newRow("list menu, Ctrl+click") << true << true;
        QTest::newRow("Delete Prompt, Ctrl+click") << false << true;
    }
    void deleteLeavesARowNobodyChoseWhateverTheCommand()
    {
        QFETCH(bool, fromListMenu);
        QFETCH(bool, unselectedByClick);
        QListWidget *list = prompts();
        // Leaves row 1, "Moon story", current but not selected, by focus or by Ctrl and click as
        // the row says.
        QVERIFY(leaveUnchosen(list, list->model()->index(1, 0), unselectedByClick));
        const int before = promptCount();
        m_seams->messageAnswers.enqueue(QMessageBox::Yes);
        // The list's menu and the manager's command have to behave alike, as a list that removed
        // its row by itself would stop matching the database.
        if (fromListMenu)
            action(list, QStringLiteral("Delete Prompt"))->trigger();
        else
            QMetaObject::invokeMethod(m_window, "deletePrompt");
        QVERIFY(m_seams->messages.isEmpty());
        QCOMPARE(promptCount(), before);
        QCOMPARE(listTexts(list), QStringList({"Apple story", "Moon story", "Zebra story"}));
    }

    // A clicked prompt is deleted for good by the list's own "Delete Prompt",
    // after the manager's question.
    void listMenuDeletesTheClickedPromptFromTheDatabase()
    {
        QListWidget *list = prompts();
        const QModelIndex moon = list->model()->index(1, 0);
        // Read before the deletion, because a model index is no longer valid once its row has been
        // removed.
        const int id = moon.data(Qt::UserRole).toInt();
        clickRow(list, moon);
        QCOMPARE(m_window->currentPromptId(), id);
        m_seams->messageAnswers.enqueue(QMessageBox::Yes);
        action(list, QStringLiteral("Delete Prompt"))->trigger();
        QCOMPARE(m_seams->messageTexts(),
                 QStringList{"Are you sure that you want to delete the prompt of : \n\n'Moon story' \n"});
        QCOMPARE(listTexts(list), QStringList({"Apple story", "Zebra story"}));
        QCOMPARE(FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM prompts WHERE prompt_id = %1").arg(id)), 0);
    }

    // The library the writer opened in the window closed last is the one the
    // next prompt manager opens, in the same run too; its close keeps it.
    void nextWindowOpensTheLibraryChosenLast()
    {
        const QString stored = QStringLiteral("SELECT value FROM startup WHERE field = 'prompt_library_id'");
        // The window starts with library 2, so choosing 1 and then 2 is a real change both times,
        // and the expected old library is the other one of the two.
        for (const int chosen : {1, 2}) {
            QVERIFY(m_window->openLibrary());
            QCOMPARE(m_window->openLibrary()->getId(), chosen == 1 ? 2 : 1);
            {
                ChooserAnswer answer(chosen);
                auto *button = withText<QToolButton>(m_window, QStringLiteral("Open \nLibrary"));
                QVERIFY(button);
                QTest::mouseClick(button, Qt::LeftButton);
                QVERIFY(answer.seen());
            }
            QCOMPARE(m_window->openLibrary()->getId(), chosen);
            // The close stores the chosen library and the new window opens it. The second
            // reopening below closes a window in which nothing was chosen, and that close has to
            // leave the stored id alone.
            reopenWindow();
            QCOMPARE(FreshCache::scalar(stored).toString(), QString::number(chosen));
            QVERIFY(m_window->openLibrary());
            QCOMPARE(m_window->openLibrary()->getId(), chosen);
            reopenWindow();
            QCOMPARE(FreshCache::scalar(stored).toString(), QString::number(chosen));
        }
    }

    void deleteLibraryNeverOffersTheOpenOne()
    {
        // Libraries 1 and 2 exist already, so "Spare" is number 3.
        QVERIFY(gpBuf->createPromptLibrary(QStringLiteral("Spare"), QString()));
        ChooserAnswer answer(3);
        m_seams->messageAnswers.enqueue(QMessageBox::Yes);
        QMetaObject::invokeMethod(m_window, "deletePromptLibrary");
        // Library 2 is open and is missing from the list. With "Spare" deleted, two of the three
        // libraries are left.
        QCOMPARE(answer.listedIds, QList<int>({1, 3}));
        QCOMPARE(FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM library_prompt")), 2);
        QVERIFY(m_window->openLibrary());
    }

    // A new collection of an older one's name is the one chosen; edited
    // properties keep their (sub)collection chosen.
    void itemsAreChosenById()
    {
        {
            // Takes the name of collection 20 on purpose. A search by name after the creation
            // would choose the older "Fiction" at index 0 and not the new one at index 2.
            GenericAnswer answer({QStringLiteral("Fiction"), QString(), QStringLiteral("Place")});
            QMetaObject::invokeMethod(m_window, "newPromptCollection");
        }
        QCOMPARE(collections()->count(), 3);
        QCOMPARE(collections()->currentIndex(), 2);
        QCOMPARE(m_window->currentCollectionId(), collections()->itemData(2).toInt());
        collections()->setCurrentIndex(0);
        subcollections()->setCurrentIndex(1);
        {
            GenericAnswer answer({QStringLiteral("Epic")});
            QMetaObject::invokeMethod(m_window, "propertiesPromptSubcollection");
            // The dialog was opened for "Long", so the properties are those of the chosen
            // subcollection and not of the first one.
            QCOMPARE(answer.shownName, QStringLiteral("Long"));
        }
        QCOMPARE(subcollections()->currentText(), QStringLiteral("Epic"));
        // The name changed but the id did not, so the choice has to be kept by id.
        QCOMPARE(m_window->currentSubcollectionId(), 22);
    }

    // A collection's Properties changes only what the writer edited: a name
    // and texts longer than a line field holds by default (32,767
    // characters), as an import may bring, stay whole through OK.
    void collectionPropertiesKeepLongTexts()
    {
        const QString tail = QStringLiteral(" the end");
        const auto longText = [&tail](const char *start) {
            // Each text has its start, 40,000 digits and an end, well over the 32,767 characters
            // of a default line field. The end shows whether a text was cut.
            return QLatin1String(start) + QStringLiteral("0123456789").repeated(4000) + tail;
        };
        // Written through the cache's own object, so the cache needs no reopening here; only the
        // window is made again.
        KvCollectionPrompt *fiction = gpBuf->getPromptCollection(20);
        QVERIFY(fiction);
        fiction->setName(longText("Fiction "));
        fiction->setDescription(longText("Made up "));
        fiction->setPreLabel(longText("Setting "));
        fiction->setPostLabel1(longText("Length "));
        fiction->setPostLabel2(longText("Time "));
        QVERIFY(gpBuf->savePromptCollection(fiction));
        reopenWindow();
        QCOMPARE(m_window->currentCollectionId(), 20);

        ModalAnswer ok([](QWidget *modal) {
            auto *dialog = qobject_cast<DialogGeneric *>(modal);
            QVERIFY(dialog);
            // The writer changes the second suffix label only.
            QList<QLineEdit *> lines = dialog->findChildren<QLineEdit *>();
            // The five lines are the name, the description and the three labels. findChildren()
            // lists them in the order they were made, so the last is the second label after the
            // prompt; the count guards against a changed dialog.
            QCOMPARE(lines.size(), 5);
            lines.last()->setFocus();
            lines.last()->selectAll();
            QTest::keyClicks(lines.last(), QStringLiteral("Minutes"));
            QTest::mouseClick(findButton<QPushButton>(dialog, QStringLiteral("OK")), Qt::LeftButton);
        });
        QMetaObject::invokeMethod(m_window, "propertiesPromptCollection");
        // A failed check inside the answer returns only from the answer, so the test asks by
        // itself whether the dialog was seen.
        QVERIFY(ok.seen());

        const auto stored = [](const char *column) {
            return FreshCache::scalar(
                       QStringLiteral("SELECT %1 FROM collection_prompt WHERE coll_id = 20").arg(QLatin1String(column)))
                .toString();
        };
        // Four texts were not touched and have to be stored to the last character; only the fifth
        // was typed over.
        QCOMPARE(stored("coll_name"), longText("Fiction "));
        QCOMPARE(stored("coll_description"), longText("Made up "));
        QCOMPARE(stored("pre_label"), longText("Setting "));
        QCOMPARE(stored("post_label1"), longText("Length "));
        QCOMPARE(stored("post_label2"), QStringLiteral("Minutes"));
    }

    // A collection's Properties store what the writer changed in them; what
    // another window stored meanwhile stays, and a text both changed is
    // asked about.
    void collectionPropertiesKeepAnotherWindowsChange_data()
    {
        QTest::addColumn<bool>("nameToo");
        QTest::addColumn<int>("answer");
        QTest::newRow("description only") << false << int(QMessageBox::NoButton);
        QTest::newRow("name too, replace") << true << int(QMessageBox::Yes);
        QTest::newRow("name too, keep theirs") << true << int(QMessageBox::No);
    }
    void collectionPropertiesKeepAnotherWindowsChange()
    {
        QFETCH(bool, nameToo);
        QFETCH(int, answer);
        // Each pair names a field by its label and gives a text to add behind what the field
        // already holds.
        QList<QPair<QString, QString>> typed{
            {QStringLiteral("Description of Prompt Collection:"), QStringLiteral(" and more")}};
        if (nameToo)
            typed.append({QStringLiteral("Name of Prompt Collection:"), QStringLiteral(" (mine)")});
        if (answer != QMessageBox::NoButton)
            m_seams->messageAnswers.enqueue(QMessageBox::StandardButton(answer));
        // Runs while the dialog is open, after it was filled: the name expected for Yes is
        // "Fiction (mine)", made from the old name and not from "Fiction (theirs)".
        const auto theirs = [] {
            KvCollectionPrompt *fiction = gpBuf->getPromptCollection(20);
            fiction->setName(QStringLiteral("Fiction (theirs)"));
            QVERIFY(gpBuf->savePromptCollection(fiction));
        };
        const auto ok = typeIntoGeneric(theirs, typed);
        QMetaObject::invokeMethod(m_window, "propertiesPromptCollection");
        QVERIFY(ok->seen());
        QCOMPARE(m_seams->messages.size(), nameToo ? 1 : 0);
        const QString name =
            answer == QMessageBox::Yes ? QStringLiteral("Fiction (mine)") : QStringLiteral("Fiction (theirs)");
        // The description was changed here only and is stored in every row. The name was changed
        // on both sides and follows the answer; with no name typed, theirs stays without a
        // question.
        QCOMPARE(tableRows(QStringLiteral("SELECT coll_name, coll_description FROM collection_prompt "
                                          "WHERE coll_id = 20")),
                 QStringList{name + QStringLiteral("|Made up and more")});
        QCOMPARE(collections()->currentText(), name);
    }

    // A qualifier label as long as an import may make it shows shortened, so
    // that the window stays within the screen and opens no wider than with
    // ordinary labels (here 20 of the widest letters); the stored label stays
    // whole.
    void aLongQualifierLabelKeepsTheWindowOnTheScreen()
    {
        // The pre label goes to the collection and the first post label to the subcollection, so
        // one label is inherited and the other is its own. Both ways have to shorten a long text.
        const auto showLabels = [this](const QString &text) {
            QVERIFY(execWith(QStringLiteral("UPDATE collection_prompt SET pre_label = ? WHERE coll_id = 20"), {text}));
            QVERIFY(
                execWith(QStringLiteral("UPDATE collection_prompt SET post_label1 = ? WHERE coll_id = 21"), {text}));
            m_cache->reopen();
            reopenWindow();
            QCOMPARE(m_window->currentSubcollectionId(), 21);
            // Lets the layout take in the new labels, since the widths are measured right after
            // this.
            QCoreApplication::processEvents();
        };
        showLabels(QString(20, QLatin1Char('W')));
        const int ordinaryWidth = m_window->sizeHint().width();

        const QString longLabel = longStoredText(QStringLiteral("Setting "));
        showLabels(longLabel);
        for (const char *name : {"preLabel", "post1Label"}) {
            QVERIFY(label(name).startsWith(QStringLiteral("Setting 0123")));
            // The limit is on the characters shown. The beginning checked above lets the writer
            // still recognise the label.
            QVERIFY2(label(name).size() <= 21, qPrintable(label(name)));
        }
        const int screenWidth = m_window->screen()->availableGeometry().width();
        // The minimum hint is the narrowest the layout allows. If it were wider than the screen,
        // the writer could not make the window fit by any means.
        QVERIFY2(m_window->minimumSizeHint().width() <= screenWidth,
                 qPrintable(QStringLiteral("%1 of %2").arg(m_window->minimumSizeHint().width()).arg(screenWidth)));
        QVERIFY2(m_window->sizeHint().width() <= ordinaryWidth,
                 qPrintable(QStringLiteral("%1 of %2").arg(m_window->sizeHint().width()).arg(ordinaryWidth)));
        for (const char *column : {"pre_label", "post_label1"}) {
            const QString select = QStringLiteral("SELECT %1 FROM collection_prompt WHERE coll_id = %2")
                                       .arg(QLatin1String(column))
                                       .arg(qstrcmp(column, "pre_label") == 0 ? 20 : 21);
            QCOMPARE(FreshCache::scalar(select).toString(), longLabel);
        }
    }

    void composePrompt_data()
    {
        QTest::addColumn<QString>("pre");
        QTest::addColumn<QString>("post1");
        QTest::addColumn<QString>("post2");
        QTest::addColumn<QString>("composed");
        // The shape is: pre text, prompt, then the first post text on a new line after "-", then
        // the second in brackets.
        QTest::newRow("all three") << "Today: "
                                   << "in 200 words"
                                   << "5 minutes"
                                   << "Today: Write about a door.\n-in 200 words (5 minutes)";
        // Nothing is put between the pre text and the prompt; a blank has to be part of the
        // qualifier, as in "Today: ".
        QTest::newRow("pre without blank") << "Today:"
                                           << ""
                                           << ""
                                           << "Today:Write about a door.";
        // Without a first post text there is no new line and no "-"; the brackets follow the
        // prompt directly.
        QTest::newRow("second without first") << ""
                                              << ""
                                              << "5 minutes"
                                              << "Write about a door. (5 minutes)";
        // A blank is not the same as empty: it counts as a first post text, so the line with "-"
        // is written.
        QTest::newRow("blank first") << ""
                                     << " "
                                     << ""
                                     << "Write about a door.\n- ";
    }
    void composePrompt()
    {
        QFETCH(QString, pre);
        QFETCH(QString, post1);
        QFETCH(QString, post2);
        QFETCH(QString, composed);
        QCOMPARE(WindowPrompts::composePrompt(pre, QStringLiteral("Write about a door."), post1, post2), composed);
    }

    // The journal manager's Prompts command opens a prompt manager on its own.
    void journalManagerOpensThePromptManager()
    {
        auto *journals = new WindowMgrJournals(nullptr, false);
        // The window of init() is closed and let go, so the one that is visible afterwards can
        // only come from the command.
        m_window->close();
        m_window = nullptr;
        journals->showPromptMgr();
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *p = qobject_cast<WindowPrompts *>(w); p && p->isVisible())
                m_window = p;
        }
        QVERIFY(m_window);
        QVERIFY(!m_window->isInsertMode());
        journals->hide();
        // The deletion is carried out by cleanup(), which handles the deferred deletions.
        journals->deleteLater();
    }

    // The entry editor's "Get from Prompt Manager" button and its "Insert
    // &Prompt" command open the prompt manager for it through the registry;
    // the composed prompt lands in the editor's prompt box and the window closes.
    void insertsIntoTheEntryEditor_data()
    {
        QTest::addColumn<bool>("byButton");
        QTest::newRow("Get from Prompt Manager") << true;
        QTest::newRow("Insert Prompt") << false;
    }
    void insertsIntoTheEntryEditor()
    {
        QFETCH(bool, byButton);
        WindowJEdit *editor = WindowJEdit::openEditor(0, nullptr);
        QVERIFY(editor);
        m_window->close();
        m_window = nullptr;
        if (byButton) {
            QPushButton *get = nullptr;
            for (QPushButton *button : editor->findChildren<QPushButton *>()) {
                // Found by the text the writer sees, as the test is about the command and not
                // about how the editor names its widgets.
                if (button->text() == QLatin1String("Get from Prompt Manager"))
                    get = button;
            }
            QVERIFY(get);
            get->click();
        } else {
            QAction *insertAction = nullptr;
            for (QAction *action : editor->findChildren<QAction *>()) {
                // An action's text includes the "&" of its shortcut, so it has to be part of the
                // comparison.
                if (action->text() == QLatin1String("Insert &Prompt"))
                    insertAction = action;
            }
            QVERIFY(insertAction);
            insertAction->trigger();
        }
        for (QWidget *w : QApplication::topLevelWidgets()) {
            // isInsertMode() tells the window opened for the editor from a manager that stands on
            // its own.
            if (auto *p = qobject_cast<WindowPrompts *>(w); p && p->isVisible() && p->isInsertMode())
                m_window = p;
        }
        QVERIFY(m_window);
        QVERIFY(child<QWidget>(m_window, "insertRow")->isVisibleTo(m_window));
        QPushButton *insert = child<QPushButton>(m_window, "insertButton");
        // Nothing is chosen yet, so there is nothing to insert; choosing 202 below is what enables
        // the button.
        QVERIFY(!insert->isEnabled());
        choosePrompt(202);
        QCOMPARE(child<QTextEdit>(m_window, "selectedPromptBox")->toPlainText(), QStringLiteral("Apple story"));
        insert->click();
        // The window deletes itself after the insertion, but only once the event loop runs. The
        // macro keeps the loop going until the QPointer is null or the time is up.
        QTRY_VERIFY(!m_window);
        QTextEdit *promptBox = nullptr;
        for (QTextEdit *edit : editor->findChildren<QTextEdit *>()) {
            // The editor has several text boxes; the one that received the prompt is known by the
            // pre qualifier of 202 at its start.
            if (edit->toPlainText().startsWith(QStringLiteral("Today:")))
                promptBox = edit;
        }
        QVERIFY(promptBox);
        // The same shape as in composePrompt(), here put together from the qualifiers stored with
        // prompt 202.
        QCOMPARE(promptBox->toPlainText(), QStringLiteral("Today: Apple story\n-in 200 words (5 minutes)"));
    }
    void exchangeCommandsReachTheWizards_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<WindowLinks::Link>("link");
        QTest::newRow("import") << "&Import Prompts" << WindowLinks::Link::PromptImportWizard;
        QTest::newRow("export") << "&Export Prompts" << WindowLinks::Link::PromptExportWizard;
    }
    void exchangeCommandsReachTheWizards()
    {
        QFETCH(QString, command);
        QFETCH(WindowLinks::Link, link);
        // The "&" in the command belongs to the action's text, and the link says which wizard the
        // command has to ask for.
        checkWizardCommand(m_window, *m_seams, command, link);
    }
};

// The include after this line brings in the meta-object code of the class. It is needed because a
// class with Q_OBJECT is declared in a source file and not in a header; without it the program
// would not link.
MERIDANE_TEST_MAIN(TestWindowPrompts)
#include "tst_windowprompts.moc"
