// The entry editor window: how it is built, what it loads and stores, what
// counts as a change, the close question, the summary modes and the other
// fields, the stored geometry and the one editor per entry.
#include "entryeditorsupport.h"
#include "freshcache.h"
#include "hostilefiles.h"
#include "longvalues.h"
#include "testdatabases.h"
#include "noticebars.h"
#include "seamrecorder.h"
#include "testmain.h"
#include "nonregulartargets.h"
#include "pipewatchdog.h"
#include "testenvironment.h"
#include "viewfocus.h"
#include "widgetfinder.h"

#include "../widgets/fakeowners.h"
#include "base/quotedtext.h"
#include "journals/dialogjournaltypes.h"
#include "journals/rendererwatch.h"
#include "journals/viewjournals.h"
#include "journals/webeditview.h"
#include "journals/windowlinks.h"
#include "journals/windowmgrjournals.h"
#include "model/kvbookmark.h"
#include "model/kvcategory.h"
#include "model/kvjournal.h"
#include "model/kvtag.h"
#include "storage/kvdbbuffer.h"
#include "widgets/lineedittag.h"
#include "widgets/listbookmarks.h"
#include "widgets/listcategories.h"
#include "widgets/deletedelsewhere.h"
#include "widgets/dialogpreferences.h"
#include "widgets/listtags.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSplitter>
#include <QSqlQuery>
#include <QTabBar>
#include <QTextDocumentFragment>
#include <QToolButton>
#include <QTreeWidget>
#include <QWebEnginePage>
#include <QWindow>

#include <csignal>

using namespace EntryEditor;

// The journal manager's entry list as an opener: it is told, by name, when
// an editor it opened is asked to close, and has its manager refresh.
struct EntryListOpener
{
    fake::WindowMgrJournals manager;
    ViewJournals view{&manager};
    QStringList calls() const { return manager.calls; }
};

namespace {

// A stored entry with one page per text; returns its id.
int storeEntry(const QString &title, const QStringList &pages, JournalSummaryType mode = JST_FIRST,
               const QString &prompt = QString())
{
    KvJournal *entry = gpBuf->createJournalEntry();
    entry->setTitle(title);
    for (int i = 0; i < pages.size(); ++i) {
        const QString pageTitle = i == 0 ? title : QStringLiteral("Page %1").arg(i + 1);
        if (i > 0)
            entry->addPage(pageTitle, QString());
        entry->setPage(i, pageTitle, QString(), QStringLiteral("<p>%1</p>").arg(pages.at(i)));
    }
    entry->setSummaryType(mode);
    entry->setPrompt(prompt);
    entry->setDate(QStringLiteral("2010-05-04 10:20:30"));
    return gpBuf->saveJournalToDB(entry) ? entry->getId() : -1;
}

// A stored entry with the tags "sea" and "sky" and the bookmarks "One" and
// "Two"; returns its id. The cache is made anew, so that it reads them.
int storeLinkedEntry(FreshCache &cache)
{
    const int id = storeEntry(QStringLiteral("Linked"), {QStringLiteral("text")});
    const bool linked =
        FreshCache::exec(QStringLiteral("INSERT INTO tag (tag_id, tag_content, tag_jnl_count, tag_todo_count) "
                                        "VALUES (71, 'sea', 1, 0), (72, 'sky', 1, 0)"))
        && FreshCache::exec(QStringLiteral("INSERT INTO jnl2tag (tag_id, jnl_id) VALUES (71, %1), (72, %1)").arg(id))
        && FreshCache::exec(QStringLiteral("INSERT INTO bookmarks (bookmark_id, url_name, url_value, url_description, "
                                           "favorite) VALUES (71, 'One', '', '', 0), (72, 'Two', '', '', 0)"))
        && FreshCache::exec(
            QStringLiteral("INSERT INTO jnl2bookmark (bookmark_id, jnl_id) VALUES (71, %1), (72, %1)").arg(id));
    cache.reopen();
    return linked ? id : -1;
}

QString storedText(const char *column, int id)
{
    return FreshCache::scalar(
               QStringLiteral("SELECT %1 FROM jnls WHERE jnl_id = %2").arg(QLatin1String(column)).arg(id))
        .toString();
}

QStringList comboTexts(QComboBox *combo)
{
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts << combo->itemText(i);
    return texts;
}

QStringList listTexts(const QListWidget *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

// Deletes a journal type or subtype as the writer does in the journal types
// dialog, answering Yes.
void deleteInTypesDialog(SeamRecorder &seams, const QString &name)
{
    DialogJournalTypes dialog(nullptr);
    auto *tree = dialog.findChild<QTreeWidget *>();
    const QList<QTreeWidgetItem *> found = tree->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
    QVERIFY(!found.isEmpty());
    tree->setCurrentItem(found.first());
    seams.messageAnswers.enqueue(QMessageBox::Yes);
    dialog.deleteType();
}

// Another window takes the focus, then the editor again.
bool activateAgain(WindowJEdit *window)
{
    QWidget other;
    other.show();
    other.activateWindow();
    if (!QTest::qWaitForWindowActive(&other))
        return false;
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

void typeTitle(WindowJEdit *window, const QString &text)
{
    auto *line = child<QLineEdit>(window, "titleEdit");
    line->selectAll();
    QTest::keyClicks(line, text);
}

// Ctrl+S, as the writer presses it in the window (in its title line).
void pressSave(WindowJEdit *window)
{
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    auto *title = child<QLineEdit>(window, "titleEdit");
    title->setFocus();
    QTest::keyClick(title, Qt::Key_S, Qt::ControlModifier);
}

// A stored entry whose fields the writer changes and changes back: title
// and page name "Stored", page text "first", prompt "A question", the
// writer's own summary "mine", not a favourite.
int storeEntryToChange()
{
    const int id =
        storeEntry(QStringLiteral("Stored"), {QStringLiteral("first")}, JST_CUSTOM, QStringLiteral("A question"));
    KvJournal *entry = gpBuf->getJournal(id);
    if (!entry)
        return -1;
    entry->setSummary(QStringLiteral("mine"));
    return gpBuf->saveJournalToDB(entry) ? id : -1;
}

// The fields a save stores, each with the form's way to change it.
enum Field {
    TitleField,
    DateField,
    FavouriteField,
    PromptField,
    SummaryField,
    SummaryModeField,
    SubtypeField,
    PageNameField,
    PageDescriptionField,
    PageTextField,
};

// The field as stored: the texts as they read back, the page as plain text,
// the subtype by its name.
QString storedValue(int field, int id)
{
    const auto page = [id](const char *column) {
        return FreshCache::scalar(QStringLiteral("SELECT %1 FROM jnl2page WHERE jnl_id = %2 AND page_order = 0")
                                      .arg(QLatin1String(column))
                                      .arg(id))
            .toString();
    };
    switch (Field(field)) {
    case TitleField:
        return storedText("jnl_title", id);
    case DateField:
        return storedText("jnl_date", id);
    case FavouriteField:
        return storedText("favorite", id);
    case PromptField:
        return FreshCache::scalar(QStringLiteral("SELECT jnl_prompt FROM jnl2prompt WHERE jnl_id = %1").arg(id))
            .toString();
    case SummaryField:
        return KvDbBuffer::dbdecode(storedText("jnl_summary", id));
    case SummaryModeField:
        return storedText("jnl_summary_type", id);
    case SubtypeField:
        return FreshCache::scalar(QStringLiteral("SELECT type_name FROM jnl_type WHERE type_id = "
                                                 "(SELECT type_id FROM jnls WHERE jnl_id = %1)")
                                      .arg(id))
            .toString();
    case PageNameField:
        return page("page_title");
    case PageDescriptionField:
        return KvDbBuffer::dbdecode(page("page_description"));
    case PageTextField:
        return QTextDocumentFragment::fromHtml(KvDbBuffer::dbdecode(page("page_content"))).toPlainText();
    }
    return QString();
}

// Changes the field to `value` (as storedValue() reads it) as the writer does.
void changeField(WindowJEdit *window, int field, const QString &value)
{
    switch (Field(field)) {
    case TitleField:
        typeTitle(window, value);
        break;
    case DateField:
        child<QDateTimeEdit>(window, "dateTimeEdit")
            ->setDateTime(QDateTime::fromString(value, QStringLiteral("yyyy-MM-dd hh:mm:ss")));
        break;
    case FavouriteField: {
        auto *box = child<QCheckBox>(window, "favoriteCheck");
        if (box->isChecked() != (value == QLatin1String("1")))
            box->click();
        break;
    }
    case PromptField:
    case SummaryField: {
        auto *box = child<QTextEdit>(window, field == PromptField ? "promptEdit" : "summaryText");
        box->selectAll();
        QTest::keyClicks(box, value);
        break;
    }
    case SummaryModeField:
        child<QToolButton>(window, value == QLatin1String("JST_PROMPT")  ? "buttonUsePrompt"
                                   : value == QLatin1String("JST_FIRST") ? "buttonUseFirstWords"
                                                                         : "buttonUseTextBelow")
            ->click();
        break;
    case SubtypeField: {
        auto *box = child<QComboBox>(window, "comboSubtype");
        box->setCurrentIndex(box->findText(value));
        break;
    }
    case PageNameField:
    case PageDescriptionField: {
        const bool name = field == PageNameField;
        tabs(window)->setCurrentIndex(0);
        const auto answer =
            answerPageDialog(name ? value : window->pageTitle(0), name ? window->pageDescription(0) : value);
        action(window, QStringLiteral("Page Propert&ies..."))->trigger();
        QVERIFY(answer->seen());
        break;
    }
    case PageTextField: {
        HtmlEditor *editor = window->pageEditor(0);
        const QString shown = pageText(editor);
        if (value.startsWith(shown)) {
            QVERIFY(typeInto(window, 0, value.mid(shown.size())));
            break;
        }
        QVERIFY(focusPage(window, 0));
        editor->moveToBottom();
        for (qsizetype i = value.size(); i < shown.size(); ++i)
            keyIntoPage(window, 0, Qt::Key_Backspace, Qt::NoModifier);
        QTRY_COMPARE(pageText(editor), value);
        break;
    }
    }
}

enum Change {
    NoChange,
    FavouriteTickedTwice,
    PromptBlanks,
    PageTyped,
    PageFormatted,
    TitleTyped,
    FavouriteTicked,
    PromptChanged,
    DateChanged,
    SubtypeChanged,
    TagAdded,
    BookmarkAdded,
    CategoriesChosen,
    CustomSummaryTyped,
    SummaryModeChanged,
    PageAdded,
    PageRenamed,
    PageDeleted,
    FileLoaded,
};

} // namespace

class TestWindowJEdit : public QObject
{
    Q_OBJECT

    std::unique_ptr<FreshCache> m_cache;
    std::unique_ptr<SeamRecorder> m_seams;

    void applyChange(WindowJEdit *window, int change)
    {
        auto *prompt = child<QTextEdit>(window, "promptEdit");
        auto *favourite = child<QCheckBox>(window, "favoriteCheck");
        switch (Change(change)) {
        case NoChange:
            break;
        case FavouriteTickedTwice:
            favourite->click();
            favourite->click();
            break;
        case PromptBlanks:
            prompt->setPlainText(QStringLiteral("  ") + prompt->toPlainText() + QStringLiteral(" \n"));
            break;
        case PageTyped:
            QVERIFY(typeInto(window, 1, QStringLiteral("more")));
            break;
        case PageFormatted:
            QVERIFY(window->pageEditor(0)->findText(QStringLiteral("first"), {}));
            window->textBold();
            break;
        case TitleTyped:
            typeTitle(window, QStringLiteral("Other"));
            break;
        case FavouriteTicked:
            favourite->click();
            break;
        case PromptChanged:
            prompt->setPlainText(QStringLiteral("Another question"));
            break;
        case DateChanged:
            child<QDateTimeEdit>(window, "dateTimeEdit")->setDate(QDate(2011, 1, 2));
            break;
        case SubtypeChanged:
            child<QComboBox>(window, "comboSubtype")->setCurrentIndex(2);
            break;
        case TagAdded:
            child<QLineEdit>(window, "lineEditTag")->setText(QStringLiteral("new tag"));
            window->addTagToList();
            break;
        case BookmarkAdded: {
            const int id =
                gpBuf->createBookmark(QStringLiteral("Site"), QString(), QStringLiteral("https://example.com"), false,
                                      gpBuf->getStartupBookmarkLibrary(), -1);
            window->addBookmarkAssociation(gpBuf->getBookmark(id));
            break;
        }
        case CategoriesChosen: {
            ModalAnswer answer([](QWidget *modal) { static_cast<QDialog *>(modal)->accept(); });
            QVERIFY(child<ListCategories>(window, "listCategories")->selectCategories());
            break;
        }
        case CustomSummaryTyped:
            child<QToolButton>(window, "buttonUseTextBelow")->click();
            child<QTextEdit>(window, "summaryText")->setPlainText(QStringLiteral("typed summary"));
            break;
        case SummaryModeChanged:
            child<QToolButton>(window, "buttonUsePrompt")->click();
            break;
        case PageAdded: {
            const auto answer = answerPageDialog(QStringLiteral("Added"));
            window->newPage();
            QVERIFY(answer->seen());
            break;
        }
        case PageRenamed: {
            const auto answer = answerPageDialog(QStringLiteral("Renamed"));
            window->propertiesPage();
            QVERIFY(answer->seen());
            break;
        }
        case PageDeleted:
            m_seams->messageAnswers.enqueue(QMessageBox::Yes);
            tabs(window)->setCurrentIndex(1);
            window->deletePage();
            break;
        case FileLoaded: {
            const QString path = TestEnvironment::newTempPath(QStringLiteral("page.html"));
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("<p>from a file</p>");
            file.close();
            m_seams->fileAnswers.enqueue({path});
            window->loadHtmlFile();
            break;
        }
        }
    }

private Q_SLOTS:
    void init()
    {
        m_cache = std::make_unique<FreshCache>();
        QVERIFY(m_cache->isReady());
        m_seams = std::make_unique<SeamRecorder>();
        QSettings().remove(QStringLiteral("WindowJEdit"));
    }

    void cleanup()
    {
        closeAll(*m_seams);
        m_seams.reset();
        m_cache.reset();
    }

    void buildsAnEmptyWindow()
    {
        QGuiApplication::clipboard()->clear();
        QPointer<WindowJEdit> window = new WindowJEdit(nullptr);
        QVERIFY(window->isWindow());
        QCOMPARE(window->size(), QSize(600, 400));
        QCOMPARE(window->pos(), QPoint(100, 100));
        QCOMPARE(window->journalEntry(), nullptr);
        QCOMPARE(window->journalIdLoaded(), -1);

        QStringList menus;
        for (QAction *menu : window->menuBar()->actions()) {
            if (!menu->isSeparator())
                menus << menu->text();
        }
        QCOMPARE(menus, (QStringList{"&File", "&Edit", "&View", "&Insert", "Fo&nt", "F&ormat", "&Tools", "&Help"}));
        QCOMPARE(tabTexts(window), QStringList{"Journal Entry"});
        QCOMPARE(comboTexts(child<QComboBox>(window, "comboType")),
                 (QStringList{"Personal", "Work", "Travel", "Health"}));
        QCOMPARE(comboTexts(child<QComboBox>(window, "comboSubtype")),
                 (QStringList{"General", "Daily Life", "Dreams", "Gratitude"}));
        for (const char *name : {"buttonUsePrompt", "buttonUseFirstWords", "buttonUseTextBelow"})
            QVERIFY(!child<QToolButton>(window, name)->isChecked());
        QVERIFY(!child<QCheckBox>(window, "favoriteCheck")->isChecked());
        QCOMPARE(child<QToolButton>(window, "buttonToggleTop")->toolTip(), QStringLiteral("Show the top metadata"));
        QCOMPARE(child<QToolButton>(window, "buttonToggleSide")->toolTip(), QStringLiteral("Hide the side metadata"));

        // One action per key in the window, and no page editor holds any.
        QHash<QKeySequence, QString> keys;
        for (QAction *a : window->findChildren<QAction *>()) {
            if (a->shortcut().isEmpty())
                continue;
            QVERIFY2(!keys.contains(a->shortcut()),
                     qPrintable(a->text() + QLatin1String(" / ") + keys.value(a->shortcut())));
            keys.insert(a->shortcut(), a->text());
        }
        QCOMPARE(keys.value(QKeySequence(QKeySequence::Save)), QStringLiteral("&Save"));
        QCOMPARE(keys.value(QKeySequence(QStringLiteral("Ctrl+B"))), QStringLiteral("&Bold"));
        QCOMPARE(keys.value(QKeySequence(QKeySequence::Find)), QStringLiteral("&Find"));
        QCOMPARE(keys.value(QKeySequence(QStringLiteral("Ctrl+E"))), QStringLiteral("C&enter"));

        // Paste follows the clipboard, as the field with the keyboard takes
        // it; the alignments exclude one another.
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        auto *title = child<QLineEdit>(window, "titleEdit");
        title->setFocus();
        QTRY_VERIFY(title->hasFocus());
        QVERIFY(!action(window, QStringLiteral("&Paste"))->isEnabled());
        QGuiApplication::clipboard()->setText(QStringLiteral("some text"));
        QTRY_VERIFY(action(window, QStringLiteral("&Paste"))->isEnabled());
        action(window, QStringLiteral("&Left"))->trigger();
        action(window, QStringLiteral("C&enter"))->trigger();
        QVERIFY(action(window, QStringLiteral("C&enter"))->isChecked());
        QVERIFY(!action(window, QStringLiteral("&Left"))->isChecked());
        delete window;
    }

    // The writer's way through an entry: written, stored, closed, and found
    // as it was left in the next run of the program.
    void writesAnEntryAndFindsItAgain()
    {
        const int bookmarkId =
            gpBuf->createBookmark(QStringLiteral("Sea"), QString(), QStringLiteral("https://sea.example"), false,
                                  gpBuf->getStartupBookmarkLibrary(), -1);
        QVERIFY(bookmarkId >= 1);
        QPointer<WindowJEdit> window = open(0);
        QCOMPARE(window->journalEntry()->getId(), 0);
        QVERIFY(typeInto(window, 0, QStringLiteral("First page & <text>")));
        window->pageEditor(0)->moveToTop();
        QVERIFY(window->pageEditor(0)->findText(QStringLiteral("First"), {}));
        window->textBold();
        {
            const auto answer = answerPageDialog(QStringLiteral("Second"), QStringLiteral("More to say"));
            window->newPage();
            QVERIFY(answer->seen());
        }
        QVERIFY(typeInto(window, 1, QStringLiteral("Second page text")));
        typeTitle(window, QStringLiteral("A day \"at\" the sea"));
        child<QDateTimeEdit>(window, "dateTimeEdit")->setDateTime(QDateTime(QDate(2009, 3, 7), QTime(14, 5, 9)));
        auto *types = child<QComboBox>(window, "comboType");
        types->setCurrentIndex(types->findText(QStringLiteral("Travel")));
        auto *subtypes = child<QComboBox>(window, "comboSubtype");
        subtypes->setCurrentIndex(subtypes->findText(QStringLiteral("Places Visited")));
        child<QTextEdit>(window, "promptEdit")->setPlainText(QStringLiteral("  What did you see?  "));
        child<QToolButton>(window, "buttonUseTextBelow")->click();
        child<QTextEdit>(window, "summaryText")->setPlainText(QStringLiteral("Sea \"and\" sand"));
        child<QCheckBox>(window, "favoriteCheck")->click();
        child<QLineEdit>(window, "lineEditTag")->setText(QStringLiteral("  holiday "));
        window->addTagToList();
        child<ListCategories>(window, "listCategories")->addCategory(3);
        window->addBookmarkAssociation(gpBuf->getBookmark(bookmarkId));
        QVERIFY(window->isEntryModified());

        QVERIFY(window->saveJournal());
        const int id = window->journalEntry()->getId();
        QVERIFY(id >= 1);
        QVERIFY(!window->isEntryModified());
        QVERIFY(close(window));
        QVERIFY(m_seams->noBoxNorRefusal());

        m_cache->reopen();
        KvJournal *stored = gpBuf->getJournal(id);
        QVERIFY(stored);
        QCOMPARE(stored->getTitle(), QStringLiteral("A day \"at\" the sea"));
        QCOMPARE(stored->getDate(), QStringLiteral("2009-03-07 14:05:09"));
        QCOMPARE(stored->getIdType(), 3);
        QCOMPARE(stored->getIdSubtype(), 13);
        QCOMPARE(stored->getPrompt(), QStringLiteral("What did you see?"));
        QCOMPARE(stored->getSummaryType(), JST_CUSTOM);
        QCOMPARE(stored->getSummary(), QStringLiteral("Sea \"and\" sand"));
        QVERIFY(stored->getFavorite());
        QCOMPARE(stored->getPageContent(0).isEmpty(), false);
        QCOMPARE(stored->getPageCount(), 2);
        QVERIFY2(stored->getPageContent(0).contains(QStringLiteral("<b>First</b> page &amp; &lt;text&gt;")),
                 qPrintable(stored->getPageContent(0)));
        QCOMPARE(stored->getPageTitle(1), QStringLiteral("Second"));
        QCOMPARE(stored->getPageDescription(1), QStringLiteral("More to say"));
        QVERIFY(stored->getPageContent(1).contains(QStringLiteral("Second page text")));
        QCOMPARE(stored->getTags()->size(), 1);
        QCOMPARE(stored->getTags()->first()->getText(), QStringLiteral("holiday"));
        QCOMPARE(stored->getCategories()->size(), 1);
        QCOMPARE(stored->getCategories()->first()->getId(), 3);
        QCOMPARE(stored->getBookmarks()->size(), 1);
        QCOMPARE(stored->getBookmarks()->first()->getId(), bookmarkId);

        // Opened again, the editor shows it all and holds no change.
        window = open(id);
        QCOMPARE(child<QLineEdit>(window, "titleEdit")->text(), QStringLiteral("A day \"at\" the sea"));
        QCOMPARE(window->windowTitle(), QStringLiteral("A day \"at\" the sea[*]"));
        QCOMPARE(child<QDateTimeEdit>(window, "dateTimeEdit")->dateTime(),
                 QDateTime(QDate(2009, 3, 7), QTime(14, 5, 9)));
        QCOMPARE(child<QComboBox>(window, "comboType")->currentText(), QStringLiteral("Travel"));
        QCOMPARE(child<QComboBox>(window, "comboSubtype")->currentText(), QStringLiteral("Places Visited"));
        QCOMPARE(child<QTextEdit>(window, "promptEdit")->toPlainText(), QStringLiteral("What did you see?"));
        QCOMPARE(child<QTextEdit>(window, "summaryText")->toPlainText(), QStringLiteral("Sea \"and\" sand"));
        QVERIFY(child<QToolButton>(window, "buttonUseTextBelow")->isChecked());
        QVERIFY(child<QCheckBox>(window, "favoriteCheck")->isChecked());
        QCOMPARE(tabTexts(window), (QStringList{"New Journal", "Second"}));
        QCOMPARE(pageText(window->pageEditor(0)), QStringLiteral("First page & <text>"));
        QCOMPARE(pageText(window->pageEditor(1)), QStringLiteral("Second page text"));
        QCOMPARE(child<ListTags>(window, "listTags")->item(0)->text(), QStringLiteral("holiday"));
        QCOMPARE(child<ListCategories>(window, "listCategories")->count(), 1);
        QCOMPARE(child<ListBookmarks>(window, "listBookmarks")->item(0)->text(), QStringLiteral("Sea"));
        QTest::qWait(50); // late page reports must not mark anything
        QVERIFY(!window->isEntryModified());
    }

    // A new entry takes the next free id at its first save; later saves
    // update that row. From then on it is the one editor of that entry.
    void newEntryJoinsTheOpenEditorsAtItsFirstSave()
    {
        const int earlier = storeEntry(QStringLiteral("Earlier"), {QStringLiteral("x")});
        QPointer<WindowJEdit> window = open(0);
        QVERIFY(window->saveJournal());
        const int id = window->journalEntry()->getId();
        QCOMPARE(id, earlier + 1);
        QCOMPARE(WindowJEdit::editorOf(id), window.data());
        QCOMPARE(WindowJEdit::openEditor(id, nullptr), window.data());

        typeTitle(window, QStringLiteral("Renamed"));
        QVERIFY(window->saveJournal());
        QCOMPARE(FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM jnls")), 2);
        QCOMPARE(storedText("jnl_title", id), QStringLiteral("Renamed"));

        QPointer<WindowJEdit> other = open(earlier);
        QVERIFY(other != window);
        QCOMPARE(WindowJEdit::openEditor(earlier, nullptr), other.data());
        QVERIFY(close(window));
        QCOMPARE(WindowJEdit::editorOf(id), nullptr);
        QPointer<WindowJEdit> again = open(id);
        QVERIFY(again && again != other);
    }

    // The program keeps one editor per entry: whichever window opens a
    // stored entry again (the journal manager's list, a record's link)
    // brings its open editor to the front with what the writer changed
    // there, so no second editor can hold older values to store over a
    // newer save. Closed, the entry opens again as stored now.
    void anEntryHasOneEditor()
    {
        const int id = storeEntry(QStringLiteral("Stored"), {QStringLiteral("first")});
        EntryListOpener list;
        QWidget record;
        QPointer<WindowJEdit> window = open(id, &list.view);
        typeTitle(window, QStringLiteral("Changed here"));
        QVERIFY(typeInto(window, 0, QStringLiteral(" typed")));

        QPointer<WindowJEdit> again = qobject_cast<WindowJEdit *>(WindowLinks::openEntryEditor(id, &record));
        QCOMPARE(again.data(), window.data());
        QCOMPARE(child<QLineEdit>(window, "titleEdit")->text(), QStringLiteral("Changed here"));
        QCOMPARE(pageText(window->pageEditor(0)), QStringLiteral("first typed"));
        QVERIFY(window->isEntryModified());
        int editors = 0;
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            const auto *editor = qobject_cast<WindowJEdit *>(widget);
            editors += editor && editor->isVisible() && editor->journalIdLoaded() == id;
        }
        QCOMPARE(editors, 1);

        pressSave(window);
        QVERIFY(!window->isEntryModified());
        QVERIFY(close(window));
        QPointer<WindowJEdit> reopened = open(id, &record);
        QCOMPARE(child<QLineEdit>(reopened, "titleEdit")->text(), QStringLiteral("Changed here"));
        QCOMPARE(pageText(reopened->pageEditor(0)), QStringLiteral("first typed"));
        QVERIFY(!reopened->isEntryModified());
    }

    void valuesChangedBackAreStored_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("changed");
        QTest::addColumn<bool>("byClosing");
        const struct
        {
            const char *name;
            Field field;
            const char *changed;
        } rows[] = {
            {"title", TitleField, "Changed"},
            {"date", DateField, "2011-01-02 10:20:30"},
            {"favourite", FavouriteField, "1"},
            {"prompt", PromptField, "Another question"},
            {"summary", SummaryField, "yours"},
            {"summary mode", SummaryModeField, "JST_PROMPT"},
            {"subtype", SubtypeField, "Daily Life"},
            {"page name", PageNameField, "Renamed"},
            {"page description", PageDescriptionField, "About it"},
            {"page text", PageTextField, "first more"},
        };
        for (const auto &row : rows) {
            QTest::addRow("%s, Ctrl+S", row.name) << int(row.field) << QString::fromLatin1(row.changed) << false;
            QTest::addRow("%s, closed with Save", row.name)
                << int(row.field) << QString::fromLatin1(row.changed) << true;
        }
    }

    // A value changed and stored, then changed back, is stored again: by
    // Ctrl+S in the window, or by closing it and answering Save (the entry
    // opened again in between).
    void valuesChangedBackAreStored()
    {
        QFETCH(int, field);
        QFETCH(QString, changed);
        QFETCH(bool, byClosing);
        const int id = storeEntryToChange();
        QVERIFY(id > 0);
        const QString stored = storedValue(field, id);
        QVERIFY(stored != changed);
        int questions = 0;
        for (const QString &value : {changed, stored}) {
            QPointer<WindowJEdit> window = open(id);
            changeField(window, field, value);
            if (QTest::currentTestFailed())
                return;
            QVERIFY(window->isEntryModified());
            if (byClosing) {
                m_seams->messageAnswers.enqueue(QMessageBox::Save);
                QVERIFY(close(window));
                QCOMPARE(int(m_seams->boxes().size()), ++questions);
            } else {
                pressSave(window);
                QVERIFY(!window->isEntryModified());
            }
            QCOMPARE(storedValue(field, id), value);
        }
        QCOMPARE(int(m_seams->boxes().size()), questions);
    }

    // The window title names the stored title after every save, not only
    // when the entry is opened.
    void windowTitleFollowsEverySave()
    {
        QPointer<WindowJEdit> window = open(0);
        QCOMPARE(window->windowTitle(), QStringLiteral("New Journal[*]"));
        typeTitle(window, QStringLiteral("Morning walk"));
        QVERIFY(window->saveJournal());
        QCOMPARE(window->windowTitle(), QStringLiteral("Morning walk[*]"));

        typeTitle(window, QStringLiteral("Evening walk"));
        QVERIFY(window->saveJournal());
        QCOMPARE(window->windowTitle(), QStringLiteral("Evening walk[*]"));

        // "[*]" in a title is shown as written, whether the window holds
        // changes or not.
        typeTitle(window, QStringLiteral("Plan [*] B"));
        QVERIFY(window->saveJournal());
        QCOMPARE(window->windowHandle()->title(), QStringLiteral("Plan [*] B"));
        window->setWindowModified(true);
        QVERIFY(window->windowHandle()->title().startsWith(QLatin1String("Plan [*] B")));
        window->setWindowModified(false);

        // An empty title is stored empty and named "untitled"; the title line
        // keeps what the writer left in it.
        auto *line = child<QLineEdit>(window, "titleEdit");
        line->selectAll();
        QTest::keyClick(line, Qt::Key_Delete);
        QVERIFY(window->saveJournal());
        QCOMPARE(storedText("jnl_title", window->journalIdLoaded()), QString());
        QCOMPARE(window->windowTitle(), QStringLiteral("untitled[*]"));
        QCOMPARE(line->text(), QString());
    }

    // A title and a prompt of megabytes (from an import, another program)
    // show at once: the title line and the prompt box show their part,
    // read-only, and say so; a save of another change stores them whole.
    void aLongStoredTitleAndPromptShowInPart()
    {
        const QString title = LongValues::text(QStringLiteral("Title "));
        const QString prompt = LongValues::text(QStringLiteral("Prompt "));
        const int id = storeEntry(title, {QStringLiteral("short")}, JST_FIRST, prompt);
        m_cache->reopen(); // as the next run reads it
        WindowJEdit *window = EntryEditor::open(id);
        LongValues::checkShownInPart(child<QLineEdit>(window, "titleEdit"), title, QStringLiteral("Title"));
        LongValues::checkShownInPart(child<QTextEdit>(window, "promptEdit"), prompt, QStringLiteral("Prompt"));
        QVERIFY(!window->isEntryModified());
        child<QCheckBox>(window, "favoriteCheck")->click();
        QVERIFY(window->saveJournal());
        QVERIFY(m_seams->noBoxNorRefusal());
        QCOMPARE(storedText("jnl_title", id), title);
        QCOMPARE(storedText("favorite", id), QStringLiteral("1"));
        QCOMPARE(FreshCache::scalar(QStringLiteral("SELECT jnl_prompt FROM jnl2prompt WHERE jnl_id = %1").arg(id))
                     .toString(),
                 prompt);
        QCOMPARE(window->nameForWriter(), title);
    }

    void whatCountsAsAChange_data()
    {
        QTest::addColumn<int>("change");
        QTest::addColumn<bool>("modified");
        QTest::newRow("nothing") << int(NoChange) << false;
        QTest::newRow("favourite ticked and unticked") << int(FavouriteTickedTwice) << false;
        QTest::newRow("blanks around the prompt") << int(PromptBlanks) << false;
        QTest::newRow("typed on a page") << int(PageTyped) << true;
        QTest::newRow("page formatted") << int(PageFormatted) << true;
        QTest::newRow("title typed") << int(TitleTyped) << true;
        QTest::newRow("favourite ticked") << int(FavouriteTicked) << true;
        QTest::newRow("prompt changed") << int(PromptChanged) << true;
        QTest::newRow("date changed") << int(DateChanged) << true;
        QTest::newRow("subtype changed") << int(SubtypeChanged) << true;
        QTest::newRow("tag added") << int(TagAdded) << true;
        QTest::newRow("bookmark added") << int(BookmarkAdded) << true;
        QTest::newRow("categories chosen") << int(CategoriesChosen) << true;
        QTest::newRow("custom summary typed") << int(CustomSummaryTyped) << true;
        QTest::newRow("summary mode changed") << int(SummaryModeChanged) << true;
        QTest::newRow("page added") << int(PageAdded) << true;
        QTest::newRow("page renamed") << int(PageRenamed) << true;
        QTest::newRow("page deleted") << int(PageDeleted) << true;
        QTest::newRow("file loaded into the page") << int(FileLoaded) << true;
    }

    // Whatever the writer changed makes the close question come.
    void whatCountsAsAChange()
    {
        QFETCH(int, change);
        QFETCH(bool, modified);
        const int id = storeEntry(QStringLiteral("Stored"), {QStringLiteral("first"), QStringLiteral("second")},
                                  JST_FIRST, QStringLiteral("A question"));
        QPointer<WindowJEdit> window = open(id);
        QVERIFY(!window->isEntryModified());
        applyChange(window, change);
        QCOMPARE(window->isEntryModified(), modified);

        m_seams->messageAnswers.enqueue(QMessageBox::Cancel);
        const int asked = int(m_seams->boxes().size());
        QCOMPARE(close(window), !modified);
        QCOMPARE(int(m_seams->boxes().size()) - asked, modified ? 1 : 0);
    }

    void closeQuestion_data()
    {
        QTest::addColumn<QMessageBox::StandardButton>("answer");
        QTest::newRow("save") << QMessageBox::Save;
        QTest::newRow("discard") << QMessageBox::Discard;
        QTest::newRow("cancel") << QMessageBox::Cancel;
    }

    void closeQuestion()
    {
        QFETCH(QMessageBox::StandardButton, answer);
        const int id = storeEntry(QStringLiteral("Stored"), {QStringLiteral("first")});
        EntryListOpener list;
        QPointer<WindowJEdit> window = open(id, &list.view);
        typeTitle(window, QStringLiteral("Changed"));
        const auto pageAnswer = answerPageDialog(QStringLiteral("Extra"));
        window->newPage();
        child<QToolButton>(window, "buttonUseTextBelow")->click();
        child<QTextEdit>(window, "summaryText")->setPlainText(QStringLiteral("Custom"));

        m_seams->messageAnswers.enqueue(answer);
        const bool closed = close(window);
        QCOMPARE(m_seams->boxes().size(), 1);
        const Seams::MessageRequest asked = m_seams->boxes().first();
        QCOMPARE(asked.icon, QMessageBox::Warning);
        QCOMPARE(asked.title, QCoreApplication::applicationName()); // the program names its own question
        QCOMPARE(asked.text,
                 QStringLiteral("This journal entry has been modified.\nDo you want to save your changes?"));
        QCOMPARE(asked.buttons, QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
        // The list is rebuilt whatever the answer.
        QCOMPARE(list.calls(), QStringList{QStringLiteral("refreshView 0")});

        const bool saved = answer == QMessageBox::Save;
        QCOMPARE(closed, answer != QMessageBox::Cancel);
        QCOMPARE(storedText("jnl_title", id), saved ? QStringLiteral("Changed") : QStringLiteral("Stored"));
        QCOMPARE(storedText("jnl_summary", id), saved ? QStringLiteral("Custom") : QString());
        QCOMPARE(FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM jnl2page WHERE jnl_id = %1").arg(id)),
                 saved ? 2 : 1);
        if (answer == QMessageBox::Cancel) {
            QVERIFY(window->isEntryModified());
            QCOMPARE(child<QLineEdit>(window, "titleEdit")->text(), QStringLiteral("Changed"));
            QCOMPARE(window->pageCount(), 2);
            return;
        }
        // The cache holds what is stored, not what was discarded.
        KvJournal *cached = gpBuf->getJournal(id);
        QCOMPARE(cached->getPageCount(), saved ? 2 : 1);
        QCOMPARE(cached->getSummaryType(), saved ? JST_CUSTOM : JST_FIRST);
        QCOMPARE(cached->getTitle(), saved ? QStringLiteral("Changed") : QStringLiteral("Stored"));
    }

    // A save the database refuses is reported; every change stays in the
    // window and still counts, and the close question keeps the window open.
    void failedSaveKeepsTheChanges()
    {
        const int id = storeEntry(QStringLiteral("Stored"), {QStringLiteral("first")});
        QPointer<WindowJEdit> window = open(id);
        QVERIFY(typeInto(window, 0, QStringLiteral(" typed")));
        typeTitle(window, QStringLiteral("Retitled"));
        QVERIFY(FreshCache::exec(QStringLiteral(
            "CREATE TRIGGER refuse BEFORE INSERT ON jnl2page BEGIN SELECT RAISE(ABORT, 'refused'); END")));

        QVERIFY(!window->saveJournal());
        const QString refused = QStringLiteral("The journal entry could not be saved.");
        QCOMPARE(m_seams->told(refused).size(), 1);
        QVERIFY(m_seams->boxes().isEmpty()); // a bar in the editor: the refusal may come after the database's wait
        const Seams::MessageRequest told = m_seams->told(refused).first();
        QCOMPARE(told.icon, QMessageBox::Warning);
        QCOMPARE(told.parent, window.data());
        // The database's own words say why.
        QCOMPARE(told.informativeText,
                 QStringLiteral("The journal database did not accept the changes: refused. Your changes are still "
                                "in the editor."));
        QVERIFY(window->isEntryModified());
        QVERIFY(!FreshCache::scalar(QStringLiteral("SELECT page_content FROM jnl2page WHERE jnl_id = %1").arg(id))
                     .toString()
                     .contains(QStringLiteral("typed")));
        // What other windows read of the entry is what is stored; the
        // window keeps the writer's changes.
        KvJournal *cached = gpBuf->getJournal(id);
        QCOMPARE(cached->getTitle(), QStringLiteral("Stored"));
        QVERIFY(!cached->getPageContent(0).contains(QStringLiteral("typed")));
        QCOMPARE(child<QLineEdit>(window, "titleEdit")->text(), QStringLiteral("Retitled"));

        m_seams->messageAnswers.enqueue(QMessageBox::Save);
        QVERIFY(!close(window));
        // The question, then the failure again.
        QCOMPARE(m_seams->boxes().size(), 1);
        QCOMPARE(m_seams->told(refused).size(), 2);

        QVERIFY(FreshCache::exec(QStringLiteral("DROP TRIGGER refuse")));
        QVERIFY(window->saveJournal());
        QVERIFY(FreshCache::scalar(QStringLiteral("SELECT page_content FROM jnl2page WHERE jnl_id = %1").arg(id))
                    .toString()
                    .contains(QStringLiteral("first typed")));
        QCOMPARE(storedText("jnl_title", id), QStringLiteral("Retitled"));
        QVERIFY(close(window));
    }

    // What another window deletes while an entry is open (a subtype or a
    // type in the journal types dialog, a category, a bookmark) leaves the
    // editor too: it shows what the entry can have now once it is active
    // again, at the latest when it saves, and the save stores no link to
    // what is gone. A tag that the clean-up deleted since the writer added
    // it (no stored entry used it) stays, and the save stores it again.
    void followsWhatOtherWindowsDelete_data()
    {
        QTest::addColumn<QString>("gone");
        QTest::addColumn<bool>("activated");
        for (const char *gone : {"subtype", "type", "category", "tag", "bookmark"}) {
            QTest::addRow("%s, then saved", gone) << QString::fromLatin1(gone) << false;
            QTest::addRow("%s, then active again", gone) << QString::fromLatin1(gone) << true;
        }
    }
    void followsWhatOtherWindowsDelete()
    {
        QFETCH(QString, gone);
        QFETCH(bool, activated);
        const int categoryId = gpBuf->createCategory(0, QStringLiteral("Doomed"), QString(), QString());
        const int bookmarkId =
            gpBuf->createBookmark(QStringLiteral("Doomed"), QString(), QStringLiteral("https://doomed.example"), false,
                                  gpBuf->getStartupBookmarkLibrary(), -1);
        QVERIFY(FreshCache::exec(QStringLiteral(
            "INSERT INTO tag (tag_id, tag_content, tag_jnl_count, tag_todo_count) VALUES (80, 'doomed', 0, 0)")));
        KvJournal *entry = gpBuf->createJournalEntry();
        entry->setTitle(QStringLiteral("Linked"));
        entry->setJournalSubtypeId(9); // "Meetings" of "Work"
        QList<KvCategory *> categories{gpBuf->getCategory(categoryId)};
        entry->getCategories();
        entry->setCategories(&categories);
        QList<KvBookmark *> bookmarks{gpBuf->getBookmark(bookmarkId)};
        entry->getBookmarks();
        entry->setBookmarks(&bookmarks);
        QVERIFY(gpBuf->saveJournalToDB(entry));
        const int id = entry->getId();

        QPointer<WindowJEdit> window = open(id);
        QVERIFY(typeInto(window, 0, QStringLiteral("typed")));
        child<QLineEdit>(window, "lineEditTag")->setText(QStringLiteral("doomed"));
        window->addTagToList();
        auto *type = child<QComboBox>(window, "comboType");
        auto *subtype = child<QComboBox>(window, "comboSubtype");
        QCOMPARE(type->currentText() + QLatin1Char('/') + subtype->currentText(), QStringLiteral("Work/Meetings"));

        if (gone == QLatin1String("subtype"))
            deleteInTypesDialog(*m_seams, QStringLiteral("Meetings"));
        else if (gone == QLatin1String("type"))
            deleteInTypesDialog(*m_seams, QStringLiteral("Work"));
        else if (gone == QLatin1String("category"))
            QVERIFY(gpBuf->deleteCategory(categoryId));
        else if (gone == QLatin1String("tag"))
            QVERIFY(gpBuf->utilCleanupTags()); // as the journal manager's clean-up
        else
            QVERIFY(gpBuf->deleteBookmark(bookmarkId));
        const qsizetype boxes = m_seams->boxes().size();
        const qsizetype refusals = m_seams->noticesOf(QLatin1String(Notices::kSaveRefused)).size();

        if (activated)
            QVERIFY(activateAgain(window));
        else
            QVERIFY(window->saveJournal());
        const bool typeGone = gone == QLatin1String("subtype") || gone == QLatin1String("type");
        QCOMPARE(type->currentText() + QLatin1Char('/') + subtype->currentText(),
                 typeGone ? QStringLiteral("Personal/General") : QStringLiteral("Work/Meetings"));
        QCOMPARE(comboTexts(type).contains(QStringLiteral("Work")), gone != QLatin1String("type"));
        QCOMPARE(comboTexts(subtype).contains(QStringLiteral("Meetings")), !typeGone);
        QCOMPARE(listTexts(child<ListCategories>(window, "listCategories")).contains(QStringLiteral("Doomed")),
                 gone != QLatin1String("category"));
        QVERIFY(listTexts(child<ListTags>(window, "listTags")).contains(QStringLiteral("doomed")));
        QCOMPARE(listTexts(child<ListBookmarks>(window, "listBookmarks")).contains(QStringLiteral("Doomed")),
                 gone != QLatin1String("bookmark"));

        QVERIFY(window->saveJournal());
        // Nothing to tell: the window shows what is stored.
        QCOMPARE(m_seams->boxes().size(), boxes);
        QCOMPARE(m_seams->noticesOf(QLatin1String(Notices::kSaveRefused)).size(), refusals);
        QCOMPARE(storedText("type_id", id), typeGone ? QStringLiteral("5") : QStringLiteral("9"));
        QCOMPARE(gpBuf->getJournal(id)->getTypeName() + QLatin1Char('/') + gpBuf->getJournal(id)->getSubtypeName(),
                 typeGone ? QStringLiteral("Personal/General") : QStringLiteral("Work/Meetings"));
        const auto linked = [id](const char *table, const char *column, int itemId) {
            return FreshCache::entryLinks(id, table, column, itemId);
        };
        QCOMPARE(linked("jnl2cat", "cat_id", categoryId), gone == QLatin1String("category") ? 0 : 1);
        QCOMPARE(FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM jnl2tag JOIN tag USING (tag_id) "
                                                  "WHERE jnl_id = %1 AND tag_content = 'doomed'")
                                       .arg(id)),
                 1);
        QCOMPARE(linked("jnl2bookmark", "bookmark_id", bookmarkId), gone == QLatin1String("bookmark") ? 0 : 1);
        QCOMPARE(FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM tag WHERE tag_content = 'doomed'")), 1);
        QVERIFY(close(window));
    }

    // A tag that no stored entry carries any more (the writer took it off
    // its last entry and saved) is added in the editor of a new entry, which
    // links the stored tag. A journal manager opened then runs the tag
    // clean-up, which deletes the tag's row. The editor still shows the
    // tag, and Ctrl+S stores the entry with it.
    void aTagTheCleanUpDeletedIsStoredWithTheEntry()
    {
        const int earlier = storeEntry(QStringLiteral("Earlier"), {QStringLiteral("x")});
        QVERIFY(FreshCache::exec(QStringLiteral(
            "INSERT INTO tag (tag_id, tag_content, tag_jnl_count, tag_todo_count) VALUES (90, 'duo', 1, 0)")));
        QVERIFY(FreshCache::exec(QStringLiteral("INSERT INTO jnl2tag (tag_id, jnl_id) VALUES (90, %1)").arg(earlier)));
        m_cache->reopen();
        QPointer<WindowJEdit> window = open(earlier);
        auto *earlierTags = child<ListTags>(window, "listTags");
        QCOMPARE(rowTexts(*earlierTags), QStringList{QStringLiteral("duo")});
        clickRow(earlierTags, earlierTags->model()->index(0, 0));
        action(window, QStringLiteral("Remove the selected tag"))->trigger();
        pressSave(window);
        QCOMPARE(FreshCache::entryLinks(earlier, "jnl2tag", "tag_id", 90), 0);
        QVERIFY(close(window));

        QPointer<WindowJEdit> fresh = open(0);
        QVERIFY(typeInto(fresh, 0, QStringLiteral("A new day")));
        auto *line = child<QLineEdit>(fresh, "lineEditTag");
        line->setFocus();
        QTest::keyClicks(line, QStringLiteral("duo"));
        QTest::keyClick(line, Qt::Key_Return);
        auto *tags = child<ListTags>(fresh, "listTags");
        QCOMPARE(rowTexts(*tags), QStringList{QStringLiteral("duo")});
        QCOMPARE(tags->tagList.first()->getId(), 90); // the stored tag

        {
            WindowMgrJournals manager(nullptr, false);
        }
        QCOMPARE(FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM tag WHERE tag_content = 'duo'")), 0);

        QVERIFY(activateAgain(fresh));
        QCOMPARE(rowTexts(*tags), QStringList{QStringLiteral("duo")});
        pressSave(fresh);
        const int id = fresh->journalIdLoaded();
        QVERIFY(id > earlier);
        QCOMPARE(rowTexts(*tags), QStringList{QStringLiteral("duo")});
        QCOMPARE(FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM jnl2tag JOIN tag USING (tag_id) "
                                                  "WHERE jnl_id = %1 AND tag_content = 'duo'")
                                       .arg(id)),
                 1);
        QVERIFY(!fresh->isEntryModified());
        QVERIFY(m_seams->noBoxNorRefusal());
        QVERIFY(close(fresh));
        m_cache->reopen();
        QCOMPARE(gpBuf->getJournal(id)->getTags()->size(), 1);
    }

    // The subtype an open entry shows ("Sleep" of "Health"), deleted in the
    // journal types dialog, which then makes a new subtype or type (that
    // took the deleted one's id while ids were given again): the save never
    // files the entry under it. The entry's own subtype went to the default
    // subtype with the delete, and the save stores that; a subtype the
    // writer chose here stops the save with a word, the type boxes show the
    // entry's subtype, and the next save stores the writer's text.
    void aSubtypeDeletedAndANewOneMade_data()
    {
        QTest::addColumn<QString>("madeUnder"); // the type of the new subtype; empty: a new type
        QTest::addColumn<bool>("chosenHere");
        for (const bool chosenHere : {false, true}) {
            const char *whose = chosenHere ? "chosen here" : "its own";
            QTest::addRow("%s, a subtype of another type", whose) << "Work" << chosenHere;
            QTest::addRow("%s, a subtype of its type", whose) << "Health" << chosenHere;
            QTest::addRow("%s, a type", whose) << "" << chosenHere;
        }
    }
    void aSubtypeDeletedAndANewOneMade()
    {
        QFETCH(QString, madeUnder);
        QFETCH(bool, chosenHere);
        const int id = storeEntry(QStringLiteral("Rested"), {QStringLiteral("slept well")});
        if (!chosenHere) {
            KvJournal *entry = gpBuf->getJournal(id);
            entry->setJournalSubtypeId(16); // "Sleep" of "Health", the type with the largest id
            QVERIFY(gpBuf->saveJournalToDB(entry));
        }
        QPointer<WindowJEdit> window = open(id);
        QVERIFY(typeInto(window, 0, QStringLiteral(" typed")));
        auto *type = child<QComboBox>(window, "comboType");
        auto *subtype = child<QComboBox>(window, "comboSubtype");
        if (chosenHere) {
            type->setCurrentIndex(type->findText(QStringLiteral("Health")));
            subtype->setCurrentIndex(subtype->findText(QStringLiteral("Sleep")));
        }
        QCOMPARE(type->currentText() + QLatin1Char('/') + subtype->currentText(), QStringLiteral("Health/Sleep"));

        deleteInTypesDialog(*m_seams, QStringLiteral("Sleep"));
        {
            DialogJournalTypes dialog(nullptr);
            auto *tree = dialog.findChild<QTreeWidget *>();
            if (madeUnder.isEmpty()) {
                m_seams->textAnswers.enqueue(QStringLiteral("Naps"));
                dialog.addRootType();
            } else {
                tree->setCurrentItem(tree->findItems(madeUnder, Qt::MatchExactly).value(0));
                m_seams->textAnswers.enqueue(QStringLiteral("Naps"));
                dialog.addChildType();
            }
        }
        const int naps = FreshCache::count(QStringLiteral("SELECT type_id FROM jnl_type WHERE type_name = 'Naps'"));
        QVERIFY(naps > 0);
        const qsizetype said = m_seams->messages.size();
        const qsizetype boxes = m_seams->boxes().size();

        const bool saved = window->saveJournal();
        QCOMPARE(storedText("type_id", id), QStringLiteral("5")); // the default subtype, as the delete left it
        QCOMPARE(type->currentText() + QLatin1Char('/') + subtype->currentText(), QStringLiteral("Personal/General"));
        QVERIFY(!comboTexts(subtype).contains(QStringLiteral("Naps")));
        const auto storedPage = [id] {
            return FreshCache::scalar(QStringLiteral("SELECT page_content FROM jnl2page WHERE jnl_id = %1").arg(id))
                .toString();
        };
        if (chosenHere) {
            QVERIFY(!saved);
            const QString refused = QStringLiteral("The journal subtype \"Sleep\" could not be used.");
            QCOMPARE(m_seams->told(refused, said).size(), 1);
            const Seams::MessageRequest told = m_seams->told(refused, said).first();
            QCOMPARE(told.icon, QMessageBox::Warning);
            QCOMPARE(told.buttons, QMessageBox::NoButton); // a bar: the save may be one a close asked for
            QVERIFY2(told.informativeText.startsWith(QStringLiteral("It was deleted in another window.")),
                     qPrintable(told.informativeText));
            QVERIFY(!storedPage().contains(QStringLiteral("typed")));
            QVERIFY(window->isEntryModified());
            QVERIFY(window->saveJournal());
            QCOMPARE(storedText("type_id", id), QStringLiteral("5"));
        } else {
            QVERIFY(saved);
            QCOMPARE(m_seams->boxes().size(), boxes);
            QVERIFY(m_seams->noticesOf(QLatin1String(Notices::kSaveRefused)).isEmpty());
        }
        QVERIFY(storedPage().contains(QStringLiteral("typed")));
        QCOMPARE(FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM jnls WHERE type_id = %1").arg(naps)), 0);
        QVERIFY(close(window));
    }

    // A subtype chosen in the editor and deleted in the journal types dialog
    // is found as the editor is active again: a bar says so (a box would come
    // by itself and take the keys typed next), the type boxes show the
    // entry's subtype, and the next save stores the writer's text.
    void aChosenSubtypeGoneIsToldInABarWhenTheEditorIsActiveAgain()
    {
        const int id = storeEntry(QStringLiteral("Rested"), {QStringLiteral("slept well")});
        QPointer<WindowJEdit> window = open(id);
        QVERIFY(typeInto(window, 0, QStringLiteral(" typed")));
        auto *type = child<QComboBox>(window, "comboType");
        auto *subtype = child<QComboBox>(window, "comboSubtype");
        type->setCurrentIndex(type->findText(QStringLiteral("Health")));
        subtype->setCurrentIndex(subtype->findText(QStringLiteral("Sleep")));
        QCOMPARE(type->currentText() + QLatin1Char('/') + subtype->currentText(), QStringLiteral("Health/Sleep"));
        deleteInTypesDialog(*m_seams, QStringLiteral("Sleep"));
        const qsizetype said = m_seams->messages.size();

        QVERIFY(activateAgain(window));
        const QString refused = QStringLiteral("The journal subtype \"Sleep\" could not be used.");
        QCOMPARE(m_seams->told(refused, said).size(), 1);
        QCOMPARE(m_seams->told(refused, said).first().buttons, QMessageBox::NoButton); // a bar, not a box
        QVERIFY(NoticeBars::find(window, QLatin1String(Notices::kSaveRefused)));
        QCOMPARE(type->currentText() + QLatin1Char('/') + subtype->currentText(), QStringLiteral("Personal/General"));
        QVERIFY(window->isEntryModified());

        QVERIFY(window->saveJournal());
        QCOMPARE(storedText("type_id", id), QStringLiteral("5"));
        QVERIFY(FreshCache::scalar(QStringLiteral("SELECT page_content FROM jnl2page WHERE jnl_id = %1").arg(id))
                    .toString()
                    .contains(QStringLiteral("typed")));
        QVERIFY(!NoticeBars::find(window, QLatin1String(Notices::kSaveRefused)));
        QVERIFY(close(window));
    }

    // An entry deleted while its editor was open (in the journal manager, or
    // its rows gone without the cache) is not stored again; the save says
    // why, and a newer entry (whatever its id) opens in an editor of its own.
    void savingAnEntryDeletedElsewhereSaysSo_data()
    {
        QTest::addColumn<bool>("throughTheCache");
        QTest::addColumn<bool>("savedBeforeTheNewer");
        QTest::newRow("deleted in the journal manager") << true << true;
        QTest::newRow("its rows gone without the cache") << false << true;
        QTest::newRow("deleted, newer entry opened before any save") << true << false;
    }
    void savingAnEntryDeletedElsewhereSaysSo()
    {
        QFETCH(bool, throughTheCache);
        QFETCH(bool, savedBeforeTheNewer);
        const int id = storeEntry(QStringLiteral("Stored"), {QStringLiteral("first")});
        QPointer<WindowJEdit> window = open(id);
        QVERIFY(typeInto(window, 0, QStringLiteral(" typed")));
        if (throughTheCache) {
            QVERIFY(gpBuf->deleteJournalEntry(id));
        } else {
            for (const char *table : {"jnls", "jnl2page", "jnl2prompt", "jnl2tag", "jnl2cat", "jnl2bookmark"})
                QVERIFY(FreshCache::exec(
                    QStringLiteral("DELETE FROM %1 WHERE jnl_id = %2").arg(QLatin1String(table)).arg(id)));
        }

        if (savedBeforeTheNewer) {
            QVERIFY(!window->saveJournal());
            const QString refused = QStringLiteral("The journal entry \"Stored\" could not be saved.");
            QCOMPARE(m_seams->told(refused).size(), 1);
            QVERIFY(m_seams->boxes().isEmpty()); // a bar in the editor, as every refused save
            const Seams::MessageRequest told = m_seams->told(refused).first();
            QCOMPARE(told.icon, QMessageBox::Warning);
            QCOMPARE(told.informativeText, DeletedElsewhere::reason());
            QCOMPARE(FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM jnls")), 0);
            QCOMPARE(FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM jnl2page")), 0);
            QVERIFY(window->isEntryModified()); // the text stays for the writer to copy
        }

        const int newer = storeEntry(QStringLiteral("Newer"), {QStringLiteral("other")});
        QVERIFY(newer > 0);
        QPointer<WindowJEdit> other = open(newer);
        QVERIFY(other != window);
        QCOMPARE(other->journalEntry()->getTitle(), QStringLiteral("Newer"));
        QVERIFY(close(other));
    }

    // HTML copied from a web page (a style sheet and a link to elsewhere)
    // pasted with Ctrl+V reaches the page as page markup: the renderer that
    // all entries share goes on, and every entry keeps its unsaved text.
    void pasteOfAWebPageKeepsEveryEntry()
    {
        const int id = storeEntry(QStringLiteral("Stored"), {QStringLiteral("first")});
        QPointer<WindowJEdit> stored = open(id);
        QVERIFY(typeInto(stored, 0, QStringLiteral(" UNSAVED-A")));
        QPointer<WindowJEdit> fresh = open(0);
        QVERIFY(typeInto(fresh, 0, QStringLiteral("UNSAVED-B")));
        QSignalSpy ended(pageView(fresh->pageEditor(0))->page(), &QWebEnginePage::renderProcessTerminated);
        auto *data = new QMimeData;
        data->setHtml(QStringLiteral("<html><head><style>p{color:red}</style><link rel=\"stylesheet\" "
                                     "href=\"http://127.0.0.1:8765/link-css\"></head><body><p>Q7</p></body></html>"));
        QGuiApplication::clipboard()->setMimeData(data);
        keyIntoPage(fresh, 0, Qt::Key_V, Qt::ControlModifier);
        QTRY_VERIFY(pageText(fresh->pageEditor(0)).contains(QLatin1String("Q7")));
        QCOMPARE(pageText(fresh->pageEditor(0)), QStringLiteral("UNSAVED-BQ7"));
        QCOMPARE(pageText(stored->pageEditor(0)), QStringLiteral("first UNSAVED-A"));
        QVERIFY(!fresh->pageEditor(0)->getContent().contains(QLatin1String("<link")));
        QCOMPARE(ended.count(), 0);
        QVERIFY(m_seams->noBoxNorRefusal());
        QGuiApplication::clipboard()->clear();
    }

    // All pages share one renderer process. When it ends, every editor
    // shows its pages again from the copy it keeps as the writer types, the
    // writer learns which entries lost the changes made just before, and a
    // save stores what the editors show.
    void pagesComeBackWhenTheRendererEnds()
    {
        const int id = storeEntry(QStringLiteral("Stored"), {QStringLiteral("first")});
        QPointer<WindowJEdit> stored = open(id);
        QVERIFY(typeInto(stored, 0, QStringLiteral(" UNSAVED-A")));
        QPointer<WindowJEdit> fresh = open(0);
        QVERIFY(typeInto(fresh, 0, QStringLiteral("UNSAVED-B")));
        WebEditView *storedPage = pageView(stored->pageEditor(0));
        WebEditView *freshPage = pageView(fresh->pageEditor(0));
        QTRY_VERIFY(storedPage->isCopyCurrent() && freshPage->isCopyCurrent());
        // Typed a moment before the end: not copied yet.
        keyIntoPage(fresh, 0, Qt::Key_X, Qt::NoModifier);
        QSignalSpy storedBack(storedPage, &WebEditView::pageRestored);
        QSignalSpy freshBack(freshPage, &WebEditView::pageRestored);

        const qint64 renderer = storedPage->page()->renderProcessPid();
        QVERIFY(renderer > 0);
        QCOMPARE(freshPage->page()->renderProcessPid(), renderer);
        QCOMPARE(::kill(pid_t(renderer), SIGKILL), 0);
        QTRY_VERIFY_WITH_TIMEOUT(storedBack.count() == 1 && freshBack.count() == 1, 60000);
        QCOMPARE(storedBack.first().first().toBool(), false);
        QCOMPARE(freshBack.first().first().toBool(), true);
        QCOMPARE(pageText(stored->pageEditor(0)), QStringLiteral("first UNSAVED-A"));
        QCOMPARE(pageText(fresh->pageEditor(0)), QStringLiteral("UNSAVED-B"));
        // Each editor says so in its own bar; only the one whose copy lacked
        // typing names it.
        const QString said = QStringLiteral("The page display stopped and has been started again. ");
        QTRY_COMPARE(NoticeBars::textOf(stored, QLatin1String(RendererWatch::kRestartNoticeKey)),
                     said + "No changes were lost: everything you had not saved is still in the editors.");
        QTRY_COMPARE(NoticeBars::textOf(fresh, QLatin1String(RendererWatch::kRestartNoticeKey)),
                     said
                         + "The changes made just before it stopped could not be kept in: 'New Journal' "
                           "(typed last: \u201Cx\u201D). Everything else you had not saved is still in "
                           "the editors.");

        // The editors work again, and a save stores what they show.
        QVERIFY(stored->isEntryModified());
        QVERIFY(typeInto(stored, 0, QStringLiteral(" more")));
        QVERIFY(stored->saveJournal());
        QVERIFY(fresh->saveJournal());
        // Nothing more was said than the two bars.
        const QString restarted = QStringLiteral("The page display stopped and has been started again.");
        QCOMPARE(m_seams->told(restarted).size(), 2);
        QVERIFY(m_seams->noBoxNorRefusal());
        QVERIFY(FreshCache::scalar(QStringLiteral("SELECT page_content FROM jnl2page WHERE jnl_id = %1").arg(id))
                    .toString()
                    .contains(QStringLiteral("first UNSAVED-A more")));
        QVERIFY(FreshCache::scalar(
                    QStringLiteral("SELECT page_content FROM jnl2page WHERE jnl_id = %1").arg(fresh->journalIdLoaded()))
                    .toString()
                    .contains(QStringLiteral("UNSAVED-B")));

        // A save at once after the renderer's end stores the page as it was.
        QVERIFY(typeInto(fresh, 0, QStringLiteral(" again")));
        QTRY_VERIFY(freshPage->isCopyCurrent());
        QCOMPARE(::kill(pid_t(freshPage->page()->renderProcessPid()), SIGKILL), 0);
        QVERIFY(fresh->saveJournal());
        QVERIFY(FreshCache::scalar(
                    QStringLiteral("SELECT page_content FROM jnl2page WHERE jnl_id = %1").arg(fresh->journalIdLoaded()))
                    .toString()
                    .contains(QStringLiteral("UNSAVED-B again")));
        QTRY_COMPARE(m_seams->told(restarted).size(), 2);
        QCOMPARE(m_seams->told(restarted).last().informativeText,
                 QStringLiteral("No changes were lost: everything you had not saved is still in the editors."));
    }

    // Parts of the entry that could not be read when the window opened
    // (another program held the database) are not stored over: the save is
    // refused until they are read, and then they join the writer's changes.
    void unreadPartsAreNeverSavedOver()
    {
        const int id =
            storeEntry(QStringLiteral("Stored"), {QStringLiteral("first")}, JST_FIRST, QStringLiteral("Stored prompt"));
        KvJournal *stored = gpBuf->getJournal(id);
        auto *tag = new KvTag;
        tag->setText(QStringLiteral("stored-tag"));
        QList<KvTag *> tags{tag};
        stored->getTags();
        stored->setTags(&tags);
        QVERIFY(gpBuf->saveJournalToDB(stored));
        m_cache->reopen();
        gpBuf->getJournal(id); // listed by the manager before the database was held
        QVERIFY(TestDatabases::waitBrieflyForLocks());
        TestDatabases::ExclusiveLock lock(m_cache->path());
        QVERIFY(lock.isHeld());

        QPointer<WindowJEdit> window = open(id);
        QCOMPARE(m_seams->told(QStringLiteral("Part of this journal entry could not be read.")).size(), 1);
        QCOMPARE(child<QTextEdit>(window, "promptEdit")->toPlainText(), QString());
        auto *shownTags = child<ListTags>(window, "listTags");
        QCOMPARE(shownTags->count(), 0);
        shownTags->addTag(QStringLiteral("added"));

        qsizetype said = m_seams->messages.size();
        QVERIFY(!window->saveJournal()); // still held
        const QList<Seams::MessageRequest> refused =
            m_seams->told(QStringLiteral("The journal entry could not be saved."), said);
        QCOMPARE(refused.size(), 1);
        QVERIFY(refused.first().informativeText.contains(QLatin1String("could not be read")));
        lock.release();
        said = m_seams->messages.size();
        QVERIFY(!window->saveJournal()); // read now: shown before it is stored
        QCOMPARE(m_seams->told(QStringLiteral("The journal entry was not saved yet."), said).size(), 1);
        QCOMPARE(child<QTextEdit>(window, "promptEdit")->toPlainText(), QStringLiteral("Stored prompt"));
        QCOMPARE(rowTexts(*shownTags), (QStringList{QStringLiteral("stored-tag"), QStringLiteral("added")}));
        QVERIFY(window->isEntryModified());

        QVERIFY(window->saveJournal());
        QCOMPARE(FreshCache::scalar(QStringLiteral("SELECT jnl_prompt FROM jnl2prompt WHERE jnl_id = %1").arg(id))
                     .toString(),
                 QStringLiteral("Stored prompt"));
        QCOMPARE(FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM jnl2tag WHERE jnl_id = %1").arg(id)), 2);
        QVERIFY(close(window));
    }

    // An entry that cannot be read (the database held by another program) is
    // not shown as an empty one without a word.
    void entryThatCannotBeReadIsNotShownEmpty()
    {
        const int id = storeEntry(QStringLiteral("Stored"), {QStringLiteral("first")});
        m_cache->reopen();
        QVERIFY(TestDatabases::waitBrieflyForLocks());
        TestDatabases::ExclusiveLock lock(m_cache->path());
        QVERIFY(lock.isHeld());
        QPointer<WindowJEdit> window = WindowJEdit::openEditor(id, nullptr);
        const QList<Seams::MessageRequest> unread =
            m_seams->told(QStringLiteral("The journal entry could not be read."));
        QCOMPARE(unread.size(), 1);
        QVERIFY(unread.first().informativeText.contains(QLatin1String("locked")));
        QVERIFY(!window);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (QWidget *widget : QApplication::topLevelWidgets())
            QVERIFY(!qobject_cast<WindowJEdit *>(widget) || !widget->isVisible());

        // Readable again, it opens as stored.
        lock.release();
        window = open(id);
        QCOMPARE(child<QLineEdit>(window, "titleEdit")->text(), QStringLiteral("Stored"));
        QCOMPARE(pageText(window->pageEditor(0)), QStringLiteral("first"));
    }

    void firstWordsSummary_data()
    {
        QTest::addColumn<QString>("letters"); // null: no such start-up value
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("summary");
        const QString a120(120, QLatin1Char('a'));
        QTest::newRow("no count, 121 letters") << QString() << a120 + QLatin1Char('b') << a120 + QStringLiteral("...");
        QTest::newRow("no count, 120 letters") << QString() << a120 << a120;
        QTest::newRow("empty count") << QString("") << a120 + QLatin1Char('b') << a120 + QStringLiteral("...");
        QTest::newRow("one-digit count") << QString("9") << a120
                                         << QString(9, QLatin1Char('a')) + QStringLiteral("...");
        QTest::newRow("blank count") << QString(" ") << a120 + QLatin1Char('b') << a120 + QStringLiteral("...");
        QTest::newRow("count of 10") << QString("10") << QString("abcdefghijkl") << QString("abcdefghij...");
        QTest::newRow("count not a number") << QString("xy") << QString("text") << QString("...");
        QTest::newRow("long markup, short text")
            << QString("10") << QString("<span style=\"color: red; font-family: serif\">short</span>")
            << QString("short");
    }

    // The letter count comes from the journal's start-up values.
    void firstWordsSummary()
    {
        QFETCH(QString, letters);
        QFETCH(QString, page);
        QFETCH(QString, summary);
        QVERIFY(FreshCache::exec(QStringLiteral("DELETE FROM startup WHERE field = 'timeline_summary_num_letters'")));
        if (!letters.isNull()) {
            QSqlQuery insert;
            insert.prepare(
                QStringLiteral("INSERT INTO startup (field, value) VALUES ('timeline_summary_num_letters', ?)"));
            insert.addBindValue(letters);
            QVERIFY(insert.exec());
        }
        m_cache->reopen();
        const int id = storeEntry(QStringLiteral("Summary"), {page});
        QPointer<WindowJEdit> window = open(id);
        QCOMPARE(child<QTextEdit>(window, "summaryText")->toPlainText(), summary);
        QCOMPARE(window->journalEntry()->getSummary(), summary);
        QVERIFY(!window->isEntryModified());
    }

    // The first words of a page are read by a document that reads nothing:
    // a style sheet the page names (here a FIFO) is never opened for them.
    void firstWordsSummaryOpensNothingThePageNames()
    {
        HostileFiles::WatchedFifo fifo;
        QVERIFY(fifo.isValid());
        const int id = storeEntry(QStringLiteral("Summary"),
                                  {QStringLiteral("words<style>@import url('%1');</style>").arg(fifo.path())});
        QPointer<WindowJEdit> window = open(id);
        QVERIFY(window);
        QCOMPARE(child<QTextEdit>(window, "summaryText")->toPlainText(), QStringLiteral("words"));
        QVERIFY2(!fifo.wasOpened(), "the FIFO was opened");
    }

    void summaryTakesTheLetterCountOfPreferences_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("1") << "1";
        QTest::newRow("9") << "9";
        QTest::newRow("12") << "12";
    }

    // The number of letters typed in Preferences is the one the first-words
    // summary takes, one digit long or longer.
    void summaryTakesTheLetterCountOfPreferences()
    {
        QFETCH(QString, typed);
        const QString page = QStringLiteral("abcdefghijklmnopqrstuvwxyz");
        const int id = storeEntry(QStringLiteral("Letters"), {page}, JST_PROMPT, QStringLiteral("A prompt"));
        {
            DialogPreferences preferences(nullptr);
            preferences.show();
            QVERIFY(QTest::qWaitForWindowExposed(&preferences));
            auto *count = preferences.findChild<QLineEdit *>(QStringLiteral("letterCount"));
            QVERIFY(count);
            QTest::mouseClick(count, Qt::LeftButton);
            QTest::keyClick(count, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(count, Qt::Key_Backspace);
            QTest::keyClicks(count, typed);
            auto *closeButton = findButton<QPushButton>(&preferences, QStringLiteral("Close"));
            QVERIFY(closeButton);
            QTest::mouseClick(closeButton, Qt::LeftButton);
            QVERIFY(!preferences.isVisible());
        }
        QVERIFY(m_seams->noBoxNorRefusal());
        QPointer<WindowJEdit> window = open(id);
        window->toggleTopArea();
        for (QTabWidget *top : window->findChildren<QTabWidget *>()) {
            for (int tab = 0; tab < top->count(); ++tab) {
                if (top->tabText(tab) == QLatin1String("Timeline Summary"))
                    top->setCurrentIndex(tab);
            }
        }
        auto *firstWords = child<QToolButton>(window, "buttonUseFirstWords");
        QVERIFY(firstWords->isVisible());
        QTest::mouseClick(firstWords, Qt::LeftButton);
        const QString summary = page.left(typed.toInt()) + QStringLiteral("...");
        QCOMPARE(child<QTextEdit>(window, "summaryText")->toPlainText(), summary);
        QVERIFY(window->saveJournal());
        QCOMPARE(storedText("jnl_summary", id), summary);
    }

    void switchesSummaryModes()
    {
        const int id = storeEntry(QStringLiteral("Modes"), {QStringLiteral("one"), QStringLiteral("two")}, JST_FIRST,
                                  QStringLiteral("A prompt"));
        QPointer<WindowJEdit> window = open(id);
        auto *summary = child<QTextEdit>(window, "summaryText");
        auto *usePrompt = child<QToolButton>(window, "buttonUsePrompt");
        auto *useFirst = child<QToolButton>(window, "buttonUseFirstWords");
        auto *useText = child<QToolButton>(window, "buttonUseTextBelow");
        QCOMPARE(summary->toPlainText(), QStringLiteral("one"));
        QVERIFY(useFirst->isChecked());
        QVERIFY(summary->isReadOnly());

        usePrompt->click();
        QCOMPARE(summary->toPlainText(), QStringLiteral("A prompt"));
        QVERIFY(usePrompt->isChecked() && !useFirst->isChecked());
        QCOMPARE(window->journalEntry()->getSummaryType(), JST_PROMPT);
        // A later prompt shows only when the mode is chosen again.
        child<QTextEdit>(window, "promptEdit")->setPlainText(QStringLiteral("Changed prompt"));
        QCOMPARE(summary->toPlainText(), QStringLiteral("A prompt"));

        useText->click();
        QVERIFY(!summary->isReadOnly());
        QCOMPARE(summary->toPlainText(), QString());
        summary->setPlainText(QStringLiteral("mine"));
        usePrompt->click();
        QCOMPARE(summary->toPlainText(), QStringLiteral("Changed prompt"));
        useText->click();
        QCOMPARE(summary->toPlainText(), QStringLiteral("mine"));
        QCOMPARE(window->journalEntry()->getSummary(), QStringLiteral("mine"));

        // The page shown, not always the first.
        tabs(window)->setCurrentIndex(1);
        useFirst->click();
        QCOMPARE(summary->toPlainText(), QStringLiteral("two"));
        QVERIFY(window->saveJournal());
        QCOMPARE(storedText("jnl_summary", id), QStringLiteral("two"));
        QCOMPARE(storedText("jnl_summary_type", id), QStringLiteral("JST_FIRST"));

        // Saved again, it follows that page as saved, not the others.
        QVERIFY(typeInto(window, 1, QStringLiteral(" more")));
        QVERIFY(typeInto(window, 0, QStringLiteral(" less")));
        QVERIFY(window->saveJournal());
        QCOMPARE(storedText("jnl_summary", id), QStringLiteral("two more"));
        QCOMPARE(summary->toPlainText(), QStringLiteral("two more"));
        QVERIFY(!window->isEntryModified());
    }

    // The button of the mode in force stays down when clicked again, and
    // "Text Below" clicked again keeps what was typed.
    void modeClickedAgainKeepsItsButtonAndText()
    {
        const int id = storeEntry(QStringLiteral("Modes"), {QStringLiteral("one")}, JST_FIRST, QStringLiteral("Why?"));
        QPointer<WindowJEdit> window = open(id);
        auto *summary = child<QTextEdit>(window, "summaryText");
        for (const char *name : {"buttonUsePrompt", "buttonUseFirstWords", "buttonUseTextBelow"}) {
            auto *button = child<QToolButton>(window, name);
            button->click();
            button->click();
            QVERIFY2(button->isChecked(), name);
        }
        summary->setPlainText(QStringLiteral("typed here"));
        child<QToolButton>(window, "buttonUseTextBelow")->click();
        QCOMPARE(summary->toPlainText(), QStringLiteral("typed here"));
        QVERIFY(window->saveJournal());
        QCOMPARE(storedText("jnl_summary", id), QStringLiteral("typed here"));
        QCOMPARE(storedText("jnl_summary_type", id), QStringLiteral("JST_CUSTOM"));
    }

    void aSummaryOfAModeItCannotReadStaysAsStored_data()
    {
        QTest::addColumn<QString>("mode");       // as stored
        QTest::addColumn<QString>("picked");     // the mode button clicked before the save; empty: none
        QTest::addColumn<QString>("summary");    // stored by the save
        QTest::addColumn<QString>("storedMode"); // stored by the save
        for (const char *mode : {"jst_custom", "JST_custom", ""})
            QTest::addRow("\"%s\", no mode picked", mode) << mode << ""
                                                          << "My own summary" << mode;
        QTest::newRow("then Text Below") << "jst_custom"
                                         << "buttonUseTextBelow"
                                         << "My own summary"
                                         << "JST_CUSTOM";
        QTest::newRow("then First Words") << "jst_custom"
                                          << "buttonUseFirstWords"
                                          << "First words typed"
                                          << "JST_FIRST";
    }

    // An entry from elsewhere whose stored summary mode the program cannot
    // read shows its summary as stored, with no mode chosen, and Ctrl+S
    // stores it so, until the writer picks a mode.
    void aSummaryOfAModeItCannotReadStaysAsStored()
    {
        QFETCH(QString, mode);
        QFETCH(QString, picked);
        QFETCH(QString, summary);
        QFETCH(QString, storedMode);
        const int id = storeEntry(QStringLiteral("Elsewhere"), {QStringLiteral("First words")});
        QSqlQuery update;
        update.prepare(
            QStringLiteral("UPDATE jnls SET jnl_summary = 'My own summary', jnl_summary_type = ? WHERE jnl_id = ?"));
        update.addBindValue(mode);
        update.addBindValue(id);
        QVERIFY(update.exec());
        m_cache->reopen();

        QPointer<WindowJEdit> window = open(id);
        auto *box = child<QTextEdit>(window, "summaryText");
        QCOMPARE(box->toPlainText(), QStringLiteral("My own summary"));
        QVERIFY(box->isReadOnly());
        for (const char *name : {"buttonUsePrompt", "buttonUseFirstWords", "buttonUseTextBelow"})
            QVERIFY2(!child<QToolButton>(window, name)->isChecked(), name);
        QCOMPARE(window->journalEntry()->getSummary(), QStringLiteral("My own summary"));
        QVERIFY(!window->isEntryModified());

        QVERIFY(typeInto(window, 0, QStringLiteral(" typed")));
        if (!picked.isEmpty()) {
            child<QToolButton>(window, picked.toLatin1().constData())->click();
            QVERIFY(window->isEntryModified());
        }
        pressSave(window);
        QCOMPARE(storedText("jnl_summary", id), summary);
        QCOMPARE(storedText("jnl_summary_type", id), storedMode);
        QCOMPARE(box->toPlainText(), summary);
        QVERIFY(!window->isEntryModified());
        QVERIFY(close(window));

        m_cache->reopen();
        window = open(id);
        QCOMPARE(child<QTextEdit>(window, "summaryText")->toPlainText(), summary);
        QVERIFY(!window->isEntryModified());
    }

    void summaryFollowsTheSavedEntry_data()
    {
        QTest::addColumn<bool>("stored");      // an entry stored before, else a new one
        QTest::addColumn<QString>("letters");  // null: the count as installed
        QTest::addColumn<int>("mode");         // chosen in the window; -1: the entry's own
        QTest::addColumn<QString>("typed");    // into the first page
        QTest::addColumn<QString>("summary");  // stored
        QTest::newRow("new entry, first words")
            << false << QString() << -1 << "Morning by the sea" << "Morning by the sea";
        QTest::newRow("new entry, ten letters")
            << false << QString("10") << -1 << "Morning by the sea" << "Morning by...";
        QTest::newRow("stored entry, first words") << true << QString() << -1 << " and more" << "Old words and more";
        QTest::newRow("new entry, prompt") << false << QString() << int(JST_PROMPT) << "Text" << "What did you see?";
        QTest::newRow("new entry, custom text") << false << QString() << int(JST_CUSTOM) << "Text" << "  my own  ";
        QTest::newRow("stored entry, custom text") << true << QString() << int(JST_CUSTOM) << " more" << "  my own  ";
    }

    // The timeline shows the summary stored: in the first-words and prompt
    // modes it is made from the entry as saved, in the custom mode it is the
    // writer's text as typed.
    void summaryFollowsTheSavedEntry()
    {
        QFETCH(bool, stored);
        QFETCH(QString, letters);
        QFETCH(int, mode);
        QFETCH(QString, typed);
        QFETCH(QString, summary);
        if (!letters.isNull()) {
            QVERIFY(FreshCache::exec(
                QStringLiteral("UPDATE startup SET value = '%1' WHERE field = 'timeline_summary_num_letters'")
                    .arg(letters)));
            m_cache->reopen();
        }
        const int id = stored ? storeEntry(QStringLiteral("Stored"), {QStringLiteral("Old words")}) : 0;
        QPointer<WindowJEdit> window = open(id);
        QVERIFY(typeInto(window, 0, typed));
        if (mode == JST_PROMPT) {
            child<QToolButton>(window, "buttonUsePrompt")->click();
            window->setPrompt(QStringLiteral("What did you see?")); // as the prompt manager hands it over
        } else if (mode == JST_CUSTOM) {
            child<QToolButton>(window, "buttonUseTextBelow")->click();
            QTest::keyClicks(child<QTextEdit>(window, "summaryText"), QStringLiteral("  my own  "));
        }
        QVERIFY(window->saveJournal());
        const int saved = window->journalEntry()->getId();
        QCOMPARE(storedText("jnl_summary", saved), summary);
        QCOMPARE(child<QTextEdit>(window, "summaryText")->toPlainText(), summary);
        QVERIFY(!window->isEntryModified());
        QVERIFY(close(window));
        m_cache->reopen();
        QCOMPARE(gpBuf->getJournal(saved)->getSummary(), summary);
    }

    void storedTextsAreSavedAsStored_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<QString>("summary"); // the writer's own (custom) summary
        const QString plain = QStringLiteral("Plain");
        QTest::newRow("a title longer than a line field holds")
            << QString(40000, QLatin1Char('t')) + QStringLiteral("end") << plain << plain;
        QTest::newRow("a prompt with Windows line breaks")
            << plain << QStringLiteral("Line one\r\nLine two") << plain;
        QTest::newRow("a prompt with old Mac line breaks") << plain << QStringLiteral("Line one\rLine two") << plain;
        QTest::newRow("a prompt with a no-break space")
            << plain << QStringLiteral("Half") + QChar(0x00a0) + QStringLiteral("past") << plain;
        QTest::newRow("a prompt with a line separator")
            << plain << QStringLiteral("Line one") + QChar(0x2028) + QStringLiteral("Line two") << plain;
        QTest::newRow("a summary with Windows line breaks")
            << plain << plain << QStringLiteral("Line one\r\nLine two");
        QTest::newRow("a summary with a no-break space")
            << plain << plain << QStringLiteral("Half") + QChar(0x00a0) + QStringLiteral("past");
    }

    // What the writer did not edit is stored as it was, though the fields
    // show it in their own way; opened, the entry holds no change.
    void storedTextsAreSavedAsStored()
    {
        QFETCH(QString, title);
        QFETCH(QString, prompt);
        QFETCH(QString, summary);
        KvJournal *entry = gpBuf->createJournalEntry();
        entry->setTitle(title);
        entry->setPage(0, QStringLiteral("Page"), QString(), QStringLiteral("<p>text</p>"));
        entry->setPrompt(prompt);
        entry->setSummaryType(JST_CUSTOM);
        entry->setSummary(summary);
        QVERIFY(gpBuf->saveJournalToDB(entry));
        const int id = entry->getId();
        m_cache->reopen();

        QPointer<WindowJEdit> window = open(id);
        QVERIFY(!window->isEntryModified());
        QCOMPARE(child<QLineEdit>(window, "titleEdit")->text(), title);
        QVERIFY(typeInto(window, 0, QStringLiteral(" more")));
        QVERIFY(window->saveJournal());
        QCOMPARE(storedText("jnl_title", id), title);
        QCOMPARE(FreshCache::scalar(QStringLiteral("SELECT jnl_prompt FROM jnl2prompt WHERE jnl_id = %1").arg(id))
                     .toString(),
                 prompt);
        QCOMPARE(storedText("jnl_summary", id), summary);
        QVERIFY(!window->isEntryModified());

        // What the writer edits is stored as the field shows it.
        auto *promptBox = child<QTextEdit>(window, "promptEdit");
        promptBox->moveCursor(QTextCursor::End);
        QTest::keyClicks(promptBox, QStringLiteral("?"));
        QVERIFY(window->isEntryModified());
        QVERIFY(window->saveJournal());
        QCOMPARE(FreshCache::scalar(QStringLiteral("SELECT jnl_prompt FROM jnl2prompt WHERE jnl_id = %1").arg(id))
                     .toString(),
                 promptBox->toPlainText());
        QCOMPARE(storedText("jnl_summary", id), summary);
    }

    void typedEscapesReadBackAsTyped_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("&#34;") << QStringLiteral("Summary: &#34;x&#34;");
        QTest::newRow("every quote escape") << QStringLiteral("\"&quot;&#34;&#034;\"");
    }

    // What the writer types in the summary and in a page's description
    // reads back as typed in the next run of the program.
    void typedEscapesReadBackAsTyped()
    {
        QFETCH(QString, typed);
        const int id = storeEntry(QStringLiteral("Stored"), {QStringLiteral("first")}, JST_CUSTOM);
        QPointer<WindowJEdit> window = open(id);
        auto *box = child<QTextEdit>(window, "summaryText");
        box->setFocus();
        QTest::keyClicks(box, typed);
        {
            const auto answer = answerPageDialog(QStringLiteral("Stored"), typed);
            action(window, QStringLiteral("Page Propert&ies..."))->trigger();
            QVERIFY(answer->seen());
        }
        pressSave(window);
        QVERIFY(!window->isEntryModified());
        QVERIFY(close(window));

        m_cache->reopen();
        KvJournal *read = gpBuf->getJournal(id);
        QCOMPARE(read->getSummary(), typed);
        QCOMPARE(read->getPageDescription(0), typed);
        window = open(id);
        QCOMPARE(child<QTextEdit>(window, "summaryText")->toPlainText(), typed);
        QCOMPARE(window->pageDescription(0), typed);
        QVERIFY(!window->isEntryModified());
    }

    void showsAndStoresTheFields()
    {
        KvJournal *entry = gpBuf->createJournalEntry();
        entry->setTitle(QString());
        entry->setDate(QStringLiteral("2009-03-07 14:05:09"));
        entry->setJournalSubtypeId(13);
        QVERIFY(gpBuf->saveJournalToDB(entry));
        const int id = entry->getId();

        QPointer<WindowJEdit> window = open(id);
        QCOMPARE(child<QLineEdit>(window, "titleEdit")->text(), QStringLiteral("untitled"));
        auto *date = child<QDateTimeEdit>(window, "dateTimeEdit");
        QCOMPARE(date->dateTime(), QDateTime(QDate(2009, 3, 7), QTime(14, 5, 9)));
        QCOMPARE(date->text(), QStringLiteral("Saturday, Mar 07, 2009 @ 2:05 PM"));
        QCOMPARE(child<QComboBox>(window, "comboType")->currentText(), QStringLiteral("Travel"));
        QCOMPARE(child<QComboBox>(window, "comboSubtype")->currentText(), QStringLiteral("Places Visited"));
        QVERIFY(!window->isEntryModified());

        // A tag is taken trimmed, and the line empties; blanks add nothing.
        auto *tagLine = child<QLineEdit>(window, "lineEditTag");
        tagLine->setText(QStringLiteral("  holiday  "));
        QTest::keyClick(tagLine, Qt::Key_Return);
        tagLine->setText(QStringLiteral("   "));
        window->addTagToList();
        auto *tags = child<ListTags>(window, "listTags");
        QCOMPARE(tags->count(), 1);
        QCOMPARE(tags->item(0)->text(), QStringLiteral("holiday"));
        QVERIFY(tagLine->text().isEmpty());

        QVERIFY(window->saveJournal());
        QCOMPARE(storedText("jnl_title", id), QStringLiteral("untitled"));
        QCOMPARE(storedText("jnl_date", id), QStringLiteral("2009-03-07 14:05:09"));
        QCOMPARE(storedText("type_id", id), QStringLiteral("13"));
    }

    // An id the cache does not know shows an empty entry; what is written
    // there is stored as a new entry.
    void unknownEntryOpensEmpty()
    {
        QPointer<WindowJEdit> window = new WindowJEdit(nullptr);
        window->show();
        QVERIFY(!window->loadJournal(4711));
        QCOMPARE(child<QLineEdit>(window, "titleEdit")->text(), QStringLiteral("untitled"));
        QCOMPARE(tabTexts(window), QStringList{"Journal Entry"});
        QVERIFY(typeInto(window, 0, QStringLiteral("kept")));
        QVERIFY(window->saveJournal());
        const int id = window->journalEntry()->getId();
        QVERIFY(id >= 1);
        QVERIFY(FreshCache::scalar(QStringLiteral("SELECT page_content FROM jnl2page WHERE jnl_id = %1").arg(id))
                    .toString()
                    .contains(QStringLiteral("kept")));
    }

    // Closing stores the window's size, place and side width; the top area
    // always starts folded.
    void keepsItsGeometry()
    {
        QPointer<WindowJEdit> window = open(storeEntry(QStringLiteral("Geometry"), {QStringLiteral("x")}));
        window->resize(900, 700); // room for the top area's 200 above the page
        QSplitter *mainSplitter = nullptr;
        QSplitter *topSplitter = nullptr;
        for (QSplitter *splitter : window->findChildren<QSplitter *>())
            (splitter->orientation() == Qt::Horizontal ? mainSplitter : topSplitter) = splitter;
        QCOMPARE(topSplitter->sizes().value(0), 0);
        window->toggleTopArea();
        QCOMPARE(topSplitter->sizes().value(0), 200);
        QCOMPARE(child<QToolButton>(window, "buttonToggleTop")->toolTip(), QStringLiteral("Hide the top metadata"));
        window->toggleTopArea();
        QCOMPARE(topSplitter->sizes().value(0), 0);

        const int side = mainSplitter->sizes().value(1);
        QVERIFY(side > 0);
        window->toggleSideArea();
        QCOMPARE(mainSplitter->sizes().value(1), 0);
        QCOMPARE(child<QToolButton>(window, "buttonToggleSide")->toolTip(), QStringLiteral("Show the side metadata"));
        window->toggleSideArea();
        QCOMPARE(mainSplitter->sizes().value(1), side);

        window->resize(900, 700);
        const int sideWhenClosed = mainSplitter->sizes().value(1);
        QVERIFY(close(window));
        QSettings settings;
        settings.beginGroup(QStringLiteral("WindowJEdit"));
        QCOMPARE(settings.value(QStringLiteral("size")).toSize(), QSize(900, 700));
        QCOMPARE(settings.value(QStringLiteral("metabar")).toInt(), sideWhenClosed + 2);

        // A side area closed when the last editor closed starts closed.
        settings.setValue(QStringLiteral("metabar"), 0);
        QPointer<WindowJEdit> next = new WindowJEdit(nullptr);
        QCOMPARE(child<QToolButton>(next, "buttonToggleSide")->toolTip(), QStringLiteral("Show the side metadata"));
        delete next;
    }

    void sideWidthHoldsOverOpenings_data()
    {
        QTest::addColumn<int>("width"); // the side area's width the writer leaves; 0: closed
        QTest::newRow("as first shown") << -1;
        QTest::newRow("dragged wider") << 230;
        QTest::newRow("closed") << 0;
    }

    // The side area opens as wide as the last editor closed left it, at
    // every opening, whether the window is new or one kept from before, and
    // however its window is resized; one closed stays closed. The stored
    // value is the width plus 2, as other versions read it.
    void sideWidthHoldsOverOpenings()
    {
        QFETCH(int, width);
        const int id = storeEntry(QStringLiteral("Side"), {QStringLiteral("x")});
        const auto mainSplitter = [](WindowJEdit *window) {
            for (QSplitter *splitter : window->findChildren<QSplitter *>()) {
                if (splitter->orientation() == Qt::Horizontal)
                    return splitter;
            }
            return static_cast<QSplitter *>(nullptr);
        };
        QPointer<WindowJEdit> window = open(id);
        QSplitter *splitter = mainSplitter(window);
        if (width == 0) {
            window->toggleSideArea();
        } else if (width > 0) {
            window->resize(1000, 600); // room for the pages beside it
            QCoreApplication::processEvents();
            const int total = splitter->sizes().value(0) + splitter->sizes().value(1);
            splitter->setSizes({total - width, width});
        }
        QCoreApplication::processEvents();
        const int side = splitter->sizes().value(1);
        QVERIFY2(width < 0 || qAbs(side - width) <= 5, qPrintable(QString::number(side))); // the handle takes its room
        QVERIFY(close(window));
        QSettings settings;
        settings.beginGroup(QStringLiteral("WindowJEdit"));
        QCOMPARE(settings.value(QStringLiteral("metabar")).toInt(), side + 2);

        for (int opening = 1; opening <= 3; ++opening) {
            window = open(id);
            splitter = mainSplitter(window);
            QCoreApplication::processEvents();
            QCOMPARE(splitter->sizes().value(1), side);
            QCOMPARE(child<QToolButton>(window, "buttonToggleSide")->toolTip(),
                     side > 0 ? QStringLiteral("Hide the side metadata") : QStringLiteral("Show the side metadata"));
            // The pages take what the window gains.
            window->resize(window->width() + 37 * opening, window->height());
            QCoreApplication::processEvents();
            QCOMPARE(splitter->sizes().value(1), side);
            QVERIFY(close(window));
            QCOMPARE(settings.value(QStringLiteral("metabar")).toInt(), side + 2);
        }
        // A second window while one is open opens as wide.
        QPointer<WindowJEdit> first = open(id);
        QPointer<WindowJEdit> second = open(storeEntry(QStringLiteral("Other"), {QStringLiteral("y")}));
        QCoreApplication::processEvents();
        QCOMPARE(mainSplitter(second)->sizes().value(1), side);
        QVERIFY(close(second));
        QVERIFY(close(first));
        QCOMPARE(settings.value(QStringLiteral("metabar")).toInt(), side + 2);

        // A side area kept closed opens by its button.
        if (width == 0) {
            window = open(id);
            window->toggleSideArea();
            QVERIFY(mainSplitter(window)->sizes().value(1) > 0);
        }
    }

    // A page name of 40,000 characters (from an import or another program)
    // is shortened on its tab, so that the window fits on the screen
    // whatever the style makes of the tabs (without scroll arrows a tab bar
    // asks for every tab's whole width); it is stored whole.
    void aLongPageNameKeepsTheWindowOnTheScreen()
    {
        const QString name = QStringLiteral("Long ") + QString(40000, QLatin1Char('n'));
        KvJournal *entry = gpBuf->createJournalEntry();
        entry->setPage(0, name, QString(), QStringLiteral("<p>text</p>"));
        QVERIFY(gpBuf->saveJournalToDB(entry));
        const int id = entry->getId();
        m_cache->reopen();

        QPointer<WindowJEdit> window = open(id);
        const QRect screen = window->screen()->availableGeometry();
        const auto fits = [&] {
            return window->sizeHint().width() <= screen.width() && window->minimumSizeHint().width() <= screen.width()
                   && window->width() <= screen.width();
        };
        QVERIFY(fits());
        QVERIFY2(tabs(window)->tabBar()->sizeHint().width() <= screen.width(),
                 qPrintable(QString::number(tabs(window)->tabBar()->sizeHint().width())));
        QCOMPARE(tabTexts(window), QStringList{QuotedText::elided(name)});
        // A long name given to a new page (what a line field takes of it).
        const QString given = QStringLiteral("Given ") + QString(20000, QLatin1Char('g'));
        {
            const auto answer = answerPageDialog(given);
            action(window, QStringLiteral("&New Page..."))->trigger();
            QVERIFY(answer->seen());
        }
        QCOMPARE(tabTexts(window), (QStringList{QuotedText::elided(name), QuotedText::elided(given)}));
        QVERIFY(fits());

        QVERIFY(typeInto(window, 0, QStringLiteral(" more")));
        pressSave(window);
        QVERIFY(!window->isEntryModified());
        QCOMPARE(window->pageTitle(0), name);
        QVERIFY(close(window));
        m_cache->reopen();
        KvJournal *stored = gpBuf->getJournal(id);
        QCOMPARE(stored->getPageCount(), 2);
        QCOMPARE(stored->getPageTitle(0), name);
        QCOMPARE(stored->getPageTitle(1), given);
    }

    // "Load HTML File into Page..." takes no file that a page may not hold:
    // one larger than a page may be (its typing would lag), or one that is
    // no regular file (a named pipe held the program until something wrote
    // to it). The writer is told why, and the page stays as it was.
    void refusesFilesNoPageMayHold_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("cause");
        QTest::newRow("larger than a page")
            << QStringLiteral("large")
            << QStringLiteral("The file \"{file}\" is larger than 2.0 MiB, the most a page may hold.");
        QTest::newRow("three megabytes") << QStringLiteral("3 MB") << QStringLiteral("is larger than 2.0 MiB");
        QTest::newRow("named pipe") << QStringLiteral("named pipe") << QStringLiteral("named pipe");
        QTest::newRow("folder") << QStringLiteral("folder") << QStringLiteral("folder");
    }
    void refusesFilesNoPageMayHold()
    {
        QFETCH(QString, kind);
        QFETCH(QString, cause);
        const int id = storeEntry(QStringLiteral("Entry"), {QStringLiteral("kept")});
        QPointer<WindowJEdit> window = open(id);
        const QString path = TestEnvironment::newTempPath(QStringLiteral("refused.html"));
        cause.replace(QLatin1String("{file}"), path);
        NonRegularTargets special;
        if (kind == QLatin1String("large") || kind == QLatin1String("3 MB")) {
            const qint64 size = kind == QLatin1String("large") ? WebEditView::maxPageBytes() + 1 : 3 * 1024 * 1024;
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QVERIFY(file.write(QByteArray("<p>") + QByteArray(size - 8, 'x') + QByteArray("</p>\n")) == size);
        } else {
            QVERIFY(special.make(kind, path));
        }
        // Something that waited on the pipe goes on after a while: the test fails rather than hangs.
        const PipeWatchdog watchdog(path, O_WRONLY, std::chrono::seconds(20));
        m_seams->fileAnswers.enqueue({path});
        window->loadHtmlFile();
        const QList<Seams::MessageRequest> refused =
            m_seams->told(QStringLiteral("The file %1 could not be loaded.").arg(path));
        QCOMPARE(refused.size(), 1);
        QVERIFY2(refused.first().informativeText.contains(cause), qPrintable(refused.first().informativeText));
        QCOMPARE(pageText(window->pageEditor(0)), QStringLiteral("kept"));
        QVERIFY(!window->isEntryModified());
    }

    // A closed window is kept, while the program goes on, and shows the next
    // entry as a new window would: nothing of the last entry, its pages or
    // its view stays.
    void closedWindowShowsTheNextEntry()
    {
        QMainWindow manager; // what keeps the program going
        manager.show();
        const int first = storeEntry(QStringLiteral("First"),
                                     {QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")});
        const int second = storeEntry(QStringLiteral("Second"), {QStringLiteral("only")});
        // A date the field cannot show (there is no 30 February).
        QVERIFY(FreshCache::exec(
            QStringLiteral("UPDATE jnls SET jnl_date = '2011-02-30 10:00:00' WHERE jnl_id = %1").arg(second)));
        m_cache->reopen();
        QPointer<WindowJEdit> window = open(first);
        window->toggleTopArea();
        window->pageEditor(0)->changeZoom(150);
        QVERIFY(close(window));
        QVERIFY(window); // kept, hidden
        QCOMPARE(window->journalEntry(), nullptr);
        QCOMPARE(WindowJEdit::editorOf(first), nullptr);

        QPointer<WindowJEdit> next = open(second);
        QCOMPARE(next.data(), window.data());
        QCOMPARE(WindowJEdit::editorOf(second), next.data());
        QCOMPARE(next->journalIdLoaded(), second);
        QCOMPARE(tabTexts(next), QStringList{QStringLiteral("Second")});
        QCOMPARE(pageText(next->pageEditor(0)), QStringLiteral("only"));
        QCOMPARE(next->pageEditor(0)->zoomPercent(), 100);
        QCOMPARE(child<QLineEdit>(next, "titleEdit")->text(), QStringLiteral("Second"));
        QCOMPARE(child<QToolButton>(next, "buttonToggleTop")->toolTip(), QStringLiteral("Show the top metadata"));
        // The first entry's date is not shown as the second's.
        QVERIFY(child<QDateTimeEdit>(next, "dateTimeEdit")->date() != QDate(2010, 5, 4));
        QVERIFY(!next->isEntryModified());

        // The first entry opened again gets a window of its own.
        QPointer<WindowJEdit> again = open(first);
        QVERIFY(again && again != next);
        QCOMPARE(tabTexts(again), (QStringList{"First", "Page 2", "Page 3"}));
        QVERIFY(m_seams->noBoxNorRefusal());
    }

    // A window handed to the prompt manager may still be called by it: once
    // closed it never shows another entry.
    // The minus buttons of the tag and bookmark lists leave a row nobody
    // chose (made current by the list's focus, or clicked and unselected
    // with Ctrl): nothing is asked, removed or changed.
    void associationListsLeaveARowNobodyChose_data()
    {
        QTest::addColumn<QString>("listName");
        QTest::addColumn<QString>("minus");
        QTest::addColumn<bool>("unselectedByClick");
        for (const bool click : {false, true}) {
            const char *how = click ? "Ctrl+click" : "focus";
            QTest::addRow("tags, %s", how) << "listTags"
                                           << "Remove the selected tag" << click;
            QTest::addRow("bookmarks, %s", how) << "listBookmarks"
                                                << "Remove the association to the selected bookmark" << click;
        }
    }
    void associationListsLeaveARowNobodyChose()
    {
        QFETCH(QString, listName);
        QFETCH(QString, minus);
        QFETCH(bool, unselectedByClick);
        const int id = storeLinkedEntry(*m_cache);
        QPointer<WindowJEdit> window = open(id);
        auto *list = window->findChild<QListWidget *>(listName);
        QCOMPARE(list->count(), 2);
        QVERIFY(leaveUnchosen(list, list->model()->index(1, 0), unselectedByClick));
        m_seams->messageAnswers.enqueue(QMessageBox::Yes);
        action(window, minus)->trigger();
        m_seams->messageAnswers.clear();
        QVERIFY(m_seams->noBoxNorRefusal());
        QCOMPARE(list->count(), 2);
        QVERIFY(!window->isEntryModified());
    }

    // A clicked tag or bookmark is removed (the bookmark after Yes).
    void associationListsRemoveTheClickedRow_data()
    {
        QTest::addColumn<QString>("listName");
        QTest::addColumn<QString>("minus");
        QTest::newRow("tags") << "listTags"
                              << "Remove the selected tag";
        QTest::newRow("bookmarks") << "listBookmarks"
                                   << "Remove the association to the selected bookmark";
    }
    void associationListsRemoveTheClickedRow()
    {
        QFETCH(QString, listName);
        QFETCH(QString, minus);
        const int id = storeLinkedEntry(*m_cache);
        QPointer<WindowJEdit> window = open(id);
        auto *list = window->findChild<QListWidget *>(listName);
        const QString kept = list->item(0)->text();
        const QModelIndex second = list->model()->index(1, 0);
        clickRow(list, second);
        m_seams->messageAnswers.enqueue(QMessageBox::Yes);
        action(window, minus)->trigger();
        m_seams->messageAnswers.clear(); // a tag goes unasked; the close question gets its own answer
        QCOMPARE(rowTexts(*list), QStringList{kept});
        QVERIFY(window->isEntryModified());
    }

    void windowHandedToAnotherIsNotReused()
    {
        QPointer<WindowJEdit> window = open(storeEntry(QStringLiteral("One"), {QStringLiteral("x")}));
        window->insertPrompt();
        QVERIFY(close(window));
        QVERIFY(window.isNull());
        QPointer<WindowJEdit> next = open(storeEntry(QStringLiteral("Two"), {QStringLiteral("y")}));
        QVERIFY(next);
    }

    // Only the journal manager's entry list is told of a closing editor.
    void tellsOnlyTheEntryListWhenClosing()
    {
        EntryListOpener list;
        QWidget other;
        QPointer<WindowJEdit> fromList = open(storeEntry(QStringLiteral("One"), {QStringLiteral("x")}), &list.view);
        QPointer<WindowJEdit> fromOther = open(storeEntry(QStringLiteral("Two"), {QStringLiteral("y")}), &other);
        QVERIFY(fromList->parentWidget() == nullptr && fromOther->parentWidget() == nullptr);
        QVERIFY(close(fromOther));
        QVERIFY(list.calls().isEmpty());
        QVERIFY(close(fromList));
        QCOMPARE(list.calls(), QStringList{QStringLiteral("refreshView 0")});
        QVERIFY(m_seams->noBoxNorRefusal());
    }
};

MERIDANE_TEST_MAIN(TestWindowJEdit)
#include "tst_windowjedit.moc"
