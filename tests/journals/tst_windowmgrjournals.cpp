// The journal manager on a small journal: its list, date tree and filters,
// preview, deletion and keys, opening entries, the big-day box, the select
// form, the database switch and what closing stores.
#include "activewindow.h"
#include "entryeditorsupport.h"
#include "longvalues.h"
#include "managerfixture.h"
#include "modalanswer.h"
#include "seamrecorder.h"
#include "testmain.h"
#include "viewfocus.h"
#include "widgetfinder.h"

#include "app/dialogdbselect.h"
#include "app/kvwindowcounts.h"
#include "base/quotedtext.h"
#include "journals/controllerjournals.h"
#include "journals/dialogbigday.h"
#include "journals/dialogjournaltypes.h"
#include "journals/previewhtml.h"
#include "journals/treedatesexp.h"
#include "journals/viewjournals.h"
#include "journals/windowjedit.h"
#include "model/kvjournal.h"
#include "model/kvtag.h"
#include "widgets/browsertags.h"
#include "widgets/listcategories.h"
#include "widgets/listtags.h"
#include "widgets/deletedelsewhere.h"
#include "journals/dialogtreecategories.h"
#include "model/kvcategory.h"

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QSettings>
#include <QSplitter>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextBlock>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QTreeWidget>
#include <QTextEdit>
#include <QToolButton>

#include <memory>

using namespace ManagerFixture;

namespace {
const QString kEm = QStringLiteral("<em style='color:#327086'>");

// A window that records its close requests and may refuse them.
class OtherWindow : public QWidget
{
public:
    explicit OtherWindow(bool refuse = false)
        : m_refuse(refuse)
    {
    }
    int closes = 0;

protected:
    void closeEvent(QCloseEvent *event) override
    {
        ++closes;
        if (m_refuse)
            event->ignore();
        else
            event->accept();
    }

private:
    bool m_refuse;
};

template<class T>
T *child(const QObject *parent, const char *name)
{
    return parent->findChild<T *>(QLatin1String(name));
}

// The filter label's text, without the invisible isolates around names.
QString label(const WindowMgrJournals *manager)
{
    return QuotedText::withoutIsolates(child<QLabel>(manager, "filterLabel")->text());
}

QString preview(const WindowMgrJournals *manager)
{
    return child<QTextEdit>(manager, "preview")->toPlainText();
}

QTreeWidgetItem *dateItem(TreeDatesExp *tree, const QStringList &path)
{
    QTreeWidgetItem *item = nullptr;
    for (const QString &text : path) {
        QTreeWidgetItem *found = nullptr;
        const int count = item ? item->childCount() : tree->topLevelItemCount();
        for (int i = 0; i < count && !found; ++i) {
            QTreeWidgetItem *candidate = item ? item->child(i) : tree->topLevelItem(i);
            if (candidate->text(0) == text)
                found = candidate;
        }
        item = found;
        if (!item)
            return nullptr;
    }
    return item;
}

QStringList topLevelDates(const TreeDatesExp *tree)
{
    QStringList texts;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        texts << tree->topLevelItem(i)->text(0);
    return texts;
}

QStringList visibleManagerTitles()
{
    QStringList titles;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && qobject_cast<WindowMgrJournals *>(w))
            titles << w->windowTitle();
    }
    return titles;
}

// The filter changes that follow saves in open editors.
enum FilterChange {
    TagChosen,
    TagRemoved,
    TagsCleared,
    AllTags,
    CategoryChosen,
    AllCategories,
    Searched,
    SearchCleared
};

// The shown editor of a new entry that was never saved.
WindowJEdit *unsavedEditor()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        auto *editor = qobject_cast<WindowJEdit *>(w);
        if (editor && editor->isVisible() && editor->journalEntry() && editor->journalEntry()->getId() == 0)
            return editor;
    }
    return nullptr;
}

void addTagInEditor(WindowJEdit *editor, const QString &text)
{
    child<QLineEdit>(editor, "lineEditTag")->setText(text);
    editor->addTagToList();
}

// The tags of the manager's cloud as shown, with their font size adjustment.
QMap<QString, int> cloudSizes(const WindowMgrJournals *manager)
{
    QMap<QString, int> sizes;
    const QTextDocument *document = manager->findChild<BrowserTags *>()->document();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (format.isAnchor())
                sizes.insert(it.fragment().text(), format.property(QTextFormat::FontSizeAdjustment).toInt());
        }
    }
    return sizes;
}

// The anchors of the manager's tag cloud, by text, with the place of each
// in the cloud's viewport.
QMap<QString, QPoint> cloudAnchors(const WindowMgrJournals *manager)
{
    auto *cloud = manager->findChild<BrowserTags *>();
    QMap<QString, QPoint> anchors;
    for (QTextBlock block = cloud->document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.charFormat().isAnchor())
                continue;
            QTextCursor cursor(cloud->document());
            cursor.setPosition(fragment.position() + fragment.length() / 2);
            anchors.insert(fragment.text(), cloud->cursorRect(cursor).center());
        }
    }
    return anchors;
}

// The type and subtype the manager lists for the entry with this title, as
// "type/subtype".
QString filedAs(const WindowMgrJournals *manager, const QString &title)
{
    const QModelIndex row = rowOf(manager, title);
    return row.siblingAtColumn(3).data().toString() + QLatin1Char('/') + row.siblingAtColumn(4).data().toString();
}

// Another window takes the focus, then the manager again; whether it is active.
bool activateAgain(QWidget *window)
{
    QWidget other;
    other.show();
    other.activateWindow();
    if (!QTest::qWaitForWindowActive(&other))
        return false;
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

} // namespace

// The record manager asking for an entry; shown, as a window that asks is
// (the select form hands nothing to a closed one).
class WindowMgrArchives : public QWidget
{
    Q_OBJECT
public:
    WindowMgrArchives() { show(); }
    KvJournal *entry = nullptr;
    int reference = 0;

public Q_SLOTS:
    void addJournalAssociation(KvJournal *journal, int referenceId)
    {
        entry = journal;
        reference = referenceId;
    }
};

class TestWindowMgrJournals : public QObject
{
    Q_OBJECT

private:
    WindowMgrJournals *openManager()
    {
        auto *manager = new WindowMgrJournals(nullptr, false);
        m_windows << manager;
        manager->show();
        return manager;
    }

    static int storedEntries()
    {
        QSqlQuery q(QStringLiteral("SELECT COUNT(*) FROM jnls"));
        return q.next() ? q.value(0).toInt() : -1;
    }

    // Runs one of the four ways to "Delete Journal Entry": the File menu, the
    // toolbar, the entry list's own menu or the Delete key.
    static void runDelete(WindowMgrJournals *manager, const QString &way)
    {
        if (way == QLatin1String("menu")) {
            for (QAction *a : manager->menuBar()->actions().first()->menu()->actions()) {
                if (a->text() == QLatin1String("&Delete Journal Entry"))
                    a->trigger();
            }
        } else if (way == QLatin1String("toolbar")) {
            findButton<QToolButton>(manager, QStringLiteral("Delete \nJournal"))->click();
        } else if (way == QLatin1String("list menu")) {
            manager->entryList()->actions().at(2)->trigger();
        } else {
            manager->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(manager));
            QTest::keyClick(manager->entryList(), Qt::Key_Delete);
        }
    }

    QList<QPointer<QWidget>> m_windows;

private Q_SLOTS:
    void init()
    {
        QSettings().clear();
        QVERIFY(logInWithEntries());
    }

    void cleanup()
    {
        for (const QPointer<QWidget> &w : std::as_const(m_windows))
            delete w.data();
        m_windows.clear();
        for (QWidget *w : QApplication::topLevelWidgets())
            w->hide();
        KvWindowCounts::countWindowBookmarks = 0;
    }

    // ---- Opening ----

    void opensWithEveryEntryByDate()
    {
        WindowMgrJournals *manager = openManager();
        QAbstractItemModelTester modelTester(manager->listModel(),
                                             QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester proxyTester(manager->proxy(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(manager->windowTitle(), QStringLiteral("Journal Manager"));
        // Also the entry whose date cannot be read, and although the date
        // edits show a range the list is not limited by them.
        QCOMPARE(shown(manager), allTitles());
        QCOMPARE(shown(manager, 1), (QStringList{"", "2008-11-02", "2009-03-05", "2009-12-31", "2010-01-01"}));
        // "All Dates" sorts above the years; a date text of letters sorts above it.
        QCOMPARE(topLevelDates(manager->dateTree()), (QStringList{"bad ", "All Dates", "2010", "2009", "2008"}));
        QCOMPARE(label(manager), kEm + QStringLiteral("No Filtering of Journal Entry Listings</em>"));
        QCOMPARE(QuotedText::withoutIsolates(child<QLabel>(manager, "statusLabel")->text()),
                 QStringLiteral("Ann / Database for Ann / 5 Total Journal Entries"));
        QCOMPARE(preview(manager), QStringLiteral("Select a journal entry above to preview its contents"));
        QCOMPARE(child<QDateEdit>(manager, "fromDate")->date(), QDate(2000, 1, 1));

        // Sorting by another column and back keeps every row.
        manager->entryList()->sortByColumn(2, Qt::AscendingOrder);
        QCOMPARE(shown(manager), (QStringList{"Autumn", "January", "New Year", "Undated", "Walk by the sea"}));
        manager->entryList()->sortByColumn(1, Qt::DescendingOrder);
        QCOMPARE(shown(manager).first(), QStringLiteral("January"));
    }

    void menusOfferTheDatabaseCommands()
    {
        WindowMgrJournals *manager = openManager();
        QStringList menus;
        for (QAction *a : manager->menuBar()->actions()) {
            if (a->menu())
                menus << a->text();
        }
        QCOMPARE(menus, (QStringList{"&File", "&View", "&Managers", "&Tools", "&Help"}));
        QStringList file;
        for (QAction *a : manager->menuBar()->actions().first()->menu()->actions())
            file << (a->isSeparator() ? QStringLiteral("--") : a->text());
        QCOMPARE(file, (QStringList{"&New Journal Entry...", "&Open Journal Entry", "&Delete Journal Entry", "--",
                                    "Journal &Types...", "--", "&Import Journal Entries...",
                                    "&Export Journal Entries...", "--", "Open D&atabase...", "Database &Manager...",
                                    "&Journal Manager...", "--", "E&xit"}));
        manager->showJournalMgr();
        QCOMPARE(visibleManagerTitles(), (QStringList{"Journal Manager", "Journal Manager"}));
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (qobject_cast<WindowMgrJournals *>(w))
                m_windows << w;
        }
    }

    // ---- Date tree ----

    void dateChoices_data()
    {
        QTest::addColumn<QStringList>("path");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QString>("dateText"); // empty: no date filter in the label
        QTest::newRow("year") << QStringList{"2009"} << QStringList{"Walk by the sea", "New Year"} << "2009";
        QTest::newRow("month") << QStringList{"2009", "12"} << QStringList{"New Year"} << "2009-Dec";
        QTest::newRow("day") << QStringList{"2009", "03", "05"} << QStringList{"Walk by the sea"} << "2009-Mar-5";
        QTest::newRow("all dates") << QStringList{"All Dates"} << allTitles() << "";
    }

    void dateChoices()
    {
        QFETCH(QStringList, path);
        QFETCH(QStringList, titles);
        QFETCH(QString, dateText);
        WindowMgrJournals *manager = openManager();
        QAbstractItemModelTester proxyTester(manager->proxy(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Start from another year, so that every row leaves a narrowed list.
        manager->dateTree()->setCurrentItem(dateItem(manager->dateTree(), {"2010"}));
        QCOMPARE(shown(manager), QStringList{"January"});
        QTreeWidgetItem *item = dateItem(manager->dateTree(), path);
        QVERIFY(item);
        manager->dateTree()->setCurrentItem(item);
        QCOMPARE(shown(manager), titles);
        QCOMPARE(label(manager),
                 dateText.isEmpty()
                     ? kEm + QStringLiteral("No Filtering of Journal Entry Listings</em>")
                     : kEm + QStringLiteral("Date Filter: </em> <b>") + dateText + QStringLiteral("</b> "));
        // A refresh rebuilds the tree but keeps the choice.
        manager->refreshView(false);
        QCOMPARE(shown(manager), titles);
        QVERIFY(manager->dateTree()->selectedItems().isEmpty());
    }

    // The month of a month or day choice is named in the writer's language.
    void dateFilterLabelNamesTheMonthInTheWritersLocale()
    {
        struct DefaultLocale
        {
            QLocale before;
            ~DefaultLocale() { QLocale::setDefault(before); }
        } restore;
        const QLocale german(QLocale::German, QLocale::Germany);
        QLocale::setDefault(german);
        const QString december = german.monthName(12, QLocale::ShortFormat);
        QVERIFY(december != QLatin1String("Dec"));
        WindowMgrJournals *manager = openManager();
        manager->dateTree()->setCurrentItem(dateItem(manager->dateTree(), {"2009", "12"}));
        QCOMPARE(label(manager), kEm + QStringLiteral("Date Filter: </em> <b>2009-") + december.toHtmlEscaped()
                                     + QStringLiteral("</b> "));
        manager->dateTree()->setCurrentItem(dateItem(manager->dateTree(), {"2009", "03", "05"}));
        QCOMPARE(label(manager), kEm + QStringLiteral("Date Filter: </em> <b>2009-")
                                     + german.monthName(3, QLocale::ShortFormat).toHtmlEscaped()
                                     + QStringLiteral("-5</b> "));
    }

    void aDateTreeCallsOnlyItsOwnWindow()
    {
        WindowMgrJournals *first = openManager();
        WindowMgrJournals *second = openManager();
        second->dateTree()->setCurrentItem(dateItem(second->dateTree(), {"2008"}));
        QCOMPARE(shown(second), QStringList{"Autumn"});
        QCOMPARE(shown(first), allTitles());
    }

    // ---- Tags and categories ----

    void tagFilter()
    {
        WindowMgrJournals *manager = openManager();
        QAbstractItemModelTester proxyTester(manager->proxy(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        auto *chosen = manager->findChild<ListTags *>();
        // "one tag only": a click replaces the chosen tag.
        manager->addChosenTag(1);
        QCOMPARE(shown(manager), (QStringList{"Autumn", "Walk by the sea"}));
        manager->addChosenTag(2);
        QCOMPARE(chosen->count(), 1);
        QCOMPARE(shown(manager), (QStringList{"Walk by the sea", "New Year"}));
        QCOMPARE(label(manager), QStringLiteral("  ") + kEm + QStringLiteral("Tag Filter</em>: <b> sky </b> "));
        // "multiple tags": each click adds a tag once; ANY, then ALL.
        child<QComboBox>(manager, "tagModeCombo")->setCurrentIndex(1);
        manager->addChosenTag(1);
        manager->addChosenTag(1);
        QCOMPARE(chosen->count(), 2);
        QCOMPARE(shown(manager), (QStringList{"Autumn", "Walk by the sea", "New Year"}));
        child<QComboBox>(manager, "tagMatchCombo")->setCurrentIndex(1); // "need ALL tags"
        QCOMPARE(shown(manager), QStringList{"Walk by the sea"});
        manager->addChosenTag(99); // no such tag
        QCOMPARE(chosen->count(), 2);
        manager->clearAllTags();
        QCOMPARE(shown(manager), allTitles());
    }

    void categoryFilter()
    {
        WindowMgrJournals *manager = openManager();
        auto *categories = manager->findChild<ListCategories *>();
        categories->addCategory(3);
        manager->setCatsInModel();
        QCOMPARE(shown(manager), (QStringList{"Walk by the sea", "January"}));
        categories->addCategory(1);
        manager->setCatsInModel();
        QCOMPARE(shown(manager), (QStringList{"Walk by the sea", "New Year", "January"}));
        QCOMPARE(label(manager),
                 QStringLiteral("  ") + kEm + QStringLiteral("Filter Categories:</em> <b> Work  Family </b> "));
        child<QComboBox>(manager, "catMatchCombo")->setCurrentIndex(1); // "need ALL categories"
        QCOMPARE(shown(manager), QStringList{"January"});
    }

    // A category of the filter deleted in the category manager, which then
    // makes "Shopping" (that took the deleted one's id while ids were given
    // again) for another entry: once the manager is active again its filter
    // drops the deleted category, never filtering by Shopping, and the list
    // shows every entry.
    void aFilterCategoryDeletedInAnotherWindow()
    {
        QVERIFY(run(QStringLiteral("INSERT INTO cats (cat_id, cat_name, cat_desc, cat_image, cat_parent) "
                                   "VALUES (9, 'Errand', '', '', 0)")));
        QVERIFY(run(QStringLiteral("INSERT INTO jnl2cat (cat_id, jnl_id) VALUES (9, 3)")));
        WindowMgrJournals *manager = openManager();
        QVERIFY(QTest::qWaitForWindowActive(manager));
        SeamRecorder seams;
        {
            ModalAnswer answer([](QWidget *modal) {
                for (QTreeWidgetItemIterator it(modal->findChild<QTreeWidget *>()); *it; ++it) {
                    if ((*it)->text(0) == QLatin1String("Errand"))
                        (*it)->setCheckState(0, Qt::Checked);
                }
                qobject_cast<QDialog *>(modal)->accept();
            });
            QVERIFY(manager->findChild<ListCategories *>()->selectCategories());
        }
        QCOMPARE(shown(manager), QStringList{"January"});

        // The category manager deletes Errand and makes Shopping, which an
        // entry saved in another window takes.
        {
            DialogTreeCategories categories(nullptr, false);
            categories.redisplayTree();
            auto *tree = categories.findChild<QTreeWidget *>();
            tree->setCurrentItem(tree->findItems(QStringLiteral("Errand"), Qt::MatchExactly).value(0));
            seams.messageAnswers.enqueue(QMessageBox::Yes);
            categories.deleteCategory();
            seams.textAnswers.enqueue(QStringLiteral("Shopping"));
            categories.addRootCategory();
        }
        KvCategory *shopping = nullptr;
        for (KvCategory *category : gpBuf->getAllCategories()) {
            if (category && category->getName() == QLatin1String("Shopping"))
                shopping = category;
        }
        QVERIFY(shopping);
        KvJournal *newYear = gpBuf->getJournal(2);
        QList<KvCategory *> categories{shopping};
        newYear->getCategories();
        newYear->setCategories(&categories);
        QVERIFY(gpBuf->saveJournalToDB(newYear));

        QVERIFY(activateAgain(manager));
        QCOMPARE(shown(manager), allTitles());
        QCOMPARE(manager->findChild<ListCategories *>()->count(), 0);
        QCOMPARE(label(manager), kEm + QStringLiteral("No Filtering of Journal Entry Listings</em>"));
    }

    // A tag of the cloud that the tag clean-up of a journal manager opened
    // meanwhile deleted (its entry went), while another window gave an entry
    // the new tag "weeds" (that took the deleted one's id while ids were
    // given again): a click on it filters by nothing, and the cloud shows the
    // tags as they are; once active again the cloud shows them too.
    void aCloudTagTheCleanUpDeleted_data()
    {
        QTest::addColumn<bool>("clicked");
        QTest::newRow("clicked") << true;
        QTest::newRow("active again") << false;
    }
    void aCloudTagTheCleanUpDeleted()
    {
        QFETCH(bool, clicked);
        QVERIFY(run(QStringLiteral(
            "INSERT INTO tag (tag_id, tag_content, tag_jnl_count, tag_todo_count) VALUES (3, 'garden', 1, 0)")));
        QVERIFY(run(QStringLiteral("INSERT INTO jnl2tag (tag_id, jnl_id) VALUES (3, 4)")));
        WindowMgrJournals *manager = openManager();
        QVERIFY(QTest::qWaitForWindowActive(manager));
        SeamRecorder seams;
        manager->findChild<QTabWidget *>()->setCurrentIndex(1); // "Tag Filter"
        QVERIFY(cloudAnchors(manager).contains(QStringLiteral("garden")));

        // A second manager deletes "Undated", the only entry with the tag; a
        // third one, opened, cleans the tags up.
        auto *second = new WindowMgrJournals(nullptr, false);
        m_windows << second;
        second->entryList()->setCurrentIndex(rowOf(second, QStringLiteral("Undated")));
        seams.messageAnswers.enqueue(QMessageBox::Yes);
        second->deleteJournalEntry();
        m_windows << new WindowMgrJournals(nullptr, false);
        QVERIFY(!gpBuf->getTag(QStringLiteral("garden")));
        KvJournal *newYear = gpBuf->getJournal(2);
        QList<KvTag *> tags = *newYear->getTags();
        tags << new KvTag(-1, QStringLiteral("weeds"), 0, 0);
        newYear->setTags(&tags);
        QVERIFY(gpBuf->saveJournalToDB(newYear));
        QVERIFY(gpBuf->getTag(QStringLiteral("weeds")));

        if (clicked) {
            const QMap<QString, QPoint> anchors = cloudAnchors(manager);
            QVERIFY(anchors.contains(QStringLiteral("garden")));
            QTest::mouseClick(manager->findChild<BrowserTags *>()->viewport(), Qt::LeftButton, {},
                              anchors.value(QStringLiteral("garden")));
            QCOMPARE(manager->findChild<ListTags *>()->count(), 0);
            QCOMPARE(label(manager), kEm + QStringLiteral("No Filtering of Journal Entry Listings</em>"));
            QCOMPARE(shown(manager).size(), 5); // the list is as it was
        } else {
            QVERIFY(activateAgain(manager));
        }
        QVERIFY(!cloudAnchors(manager).contains(QStringLiteral("garden")));
        QVERIFY(cloudAnchors(manager).contains(QStringLiteral("weeds")));
    }

    // ---- Pattern, dates and content ----

    void patternFilter_data()
    {
        QTest::addColumn<int>("syntax");
        QTest::addColumn<bool>("caseSensitive");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QStringList>("titles");
        QTest::newRow("expression") << 0 << true << "sea$" << QStringList{"Walk by the sea"};
        QTest::newRow("expression on the date") << 0 << true << "^2010" << QStringList{"January"};
        QTest::newRow("case kept") << 0 << true << "SEA" << QStringList{};
        QTest::newRow("case ignored") << 0 << false << "SEA" << QStringList{"Walk by the sea"};
        QTest::newRow("wildcard inside a text") << 1 << true << "Y?ar" << QStringList{"New Year"};
        QTest::newRow("wildcard star") << 1 << true << "W*sea" << QStringList{"Walk by the sea"};
        QTest::newRow("fixed string") << 2 << true << "by the" << QStringList{"Walk by the sea"};
        QTest::newRow("fixed string is no expression") << 2 << true << "N.w" << QStringList{};
    }

    void patternFilter()
    {
        QFETCH(int, syntax);
        QFETCH(bool, caseSensitive);
        QFETCH(QString, pattern);
        QFETCH(QStringList, titles);
        WindowMgrJournals *manager = openManager();
        child<QComboBox>(manager, "syntaxCombo")->setCurrentIndex(syntax);
        findButton<QCheckBox>(manager, QStringLiteral("Case sensitive"))->setChecked(caseSensitive);
        child<QLineEdit>(manager, "patternLine")->setText(pattern);
        QCOMPARE(shown(manager), titles);
        QCOMPARE(label(manager),
                 kEm + QStringLiteral("Display Filter</em>: <b>") + pattern.toHtmlEscaped() + QStringLiteral("</b> "));
    }

    // An invalid pattern is said so beside the pattern and matches nothing;
    // one the engine cannot finish on a title is said so and hides nothing.
    void patternStates_data()
    {
        const QString longTitle = QString(3000, QLatin1Char('a')) + QLatin1Char('!');
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QString>("state");
        // clang-format off
        QTest::newRow("plain") << "!" << QStringList{longTitle} << "";
        QTest::newRow("broken expression shows nothing") << "(" << QStringList{} << "(invalid pattern)";
        QTest::newRow("the engine gives up on a title") << "!|(a+)+$" << allTitles() + QStringList{longTitle}
                                                        << "(could not be evaluated: not applied)";
        // clang-format on
    }

    void patternStates()
    {
        QFETCH(QString, pattern);
        QFETCH(QStringList, titles);
        QFETCH(QString, state);
        const QString longTitle = QString(3000, QLatin1Char('a')) + QLatin1Char('!');
        QVERIFY(insertEntry({6, "2011-05-01 10:00:00", longTitle, 5, {}, {}, "", "<p>x</p>"}));
        WindowMgrJournals *manager = openManager();
        child<QLineEdit>(manager, "patternLine")->setText(pattern);
        QTRY_COMPARE(shown(manager), titles);
        QString expected =
            kEm + QStringLiteral("Display Filter</em>: <b>") + pattern.toHtmlEscaped() + QStringLiteral("</b> ");
        if (!state.isEmpty())
            expected += kEm + state + QStringLiteral("</em> ");
        QCOMPARE(label(manager), expected);
    }

    void labelEscapesWhatTheWriterTyped()
    {
        WindowMgrJournals *manager = openManager();
        child<QComboBox>(manager, "syntaxCombo")->setCurrentIndex(2);
        child<QLineEdit>(manager, "patternLine")->setText(QStringLiteral("<b>x</b>"));
        QVERIFY(label(manager).contains(QStringLiteral("&lt;b&gt;x&lt;/b&gt;")));
    }

    void dateEditsApplyFromTheirFirstChange()
    {
        WindowMgrJournals *manager = openManager();
        child<QDateEdit>(manager, "fromDate")->setDate(QDate(2009, 6, 1));
        QCOMPARE(shown(manager), (QStringList{"New Year", "January"}));
        child<QDateEdit>(manager, "toDate")->setDate(QDate(2010, 1, 1));
        QCOMPARE(shown(manager), (QStringList{"New Year", "January"}));
        child<QDateEdit>(manager, "toDate")->setDate(QDate(2009, 12, 31));
        QCOMPARE(shown(manager), QStringList{"New Year"});
    }

    // The writer changes From. The range holds the days its fields show:
    // the entry of the From day, and those of the To day (today, where To
    // starts), early and late. The line above the list names the range;
    // "Clear Search" clears the search only, and "All Dates" shows every
    // date again until a field changes.
    void dateRangeHoldsTheDaysItShows()
    {
        FixedClock clock(QDateTime(QDate(2020, 5, 6), QTime(12, 0)));
        QVERIFY(ManagerFixture::insertEntry({6, "2020-05-06 00:00:00", "Dawn today", 5, {}, {}, "", "<p>Plain</p>"}));
        QVERIFY(ManagerFixture::insertEntry(
            {7, "2020-05-06 23:59:59", "Late today", 5, {}, {}, "", "<p>Late kingfisher</p>"}));
        WindowMgrJournals *manager = openManager();
        manager->resize(900, 700);
        QVERIFY(QTest::qWaitForWindowExposed(manager));
        manager->findChild<QTabWidget *>()->setCurrentIndex(2); // "Advanced Filter"
        const auto sorted = [](QStringList titles) {
            titles.sort();
            return titles;
        };
        auto *from = child<QDateEdit>(manager, "fromDate");
        QCOMPARE(child<QDateEdit>(manager, "toDate")->date(), QDate(2020, 5, 6));

        // Jan 1 2000 becomes Jan 1 2010, the day of "January".
        QTest::mouseClick(from, Qt::LeftButton);
        from->setSelectedSection(QDateTimeEdit::YearSection);
        QTest::keyClicks(from, QStringLiteral("2010"));
        QCOMPARE(from->date(), QDate(2010, 1, 1));
        const QStringList inRange{"Dawn today", "January", "Late today"};
        QCOMPARE(sorted(shown(manager)), inRange);
        const QString range = kEm + QStringLiteral("Date Range</em>: <b>Jan 1 2010 to May 6 2020</b> ");
        QCOMPARE(label(manager), range);

        auto *search = child<QLineEdit>(manager, "searchLine");
        QTest::mouseClick(search, Qt::LeftButton);
        QTest::keyClicks(search, QStringLiteral("kingfisher"));
        QTest::mouseClick(child<QToolButton>(manager, "searchContentButton"), Qt::LeftButton);
        QCOMPARE(shown(manager), QStringList{"Late today"});
        QCOMPARE(label(manager), range + kEm + QStringLiteral("Content (Search) Filter</em>: <b>kingfisher</b> "));
        QTest::mouseClick(child<QToolButton>(manager, "clearSearchButton"), Qt::LeftButton);
        QCOMPARE(search->text(), QString());
        QCOMPARE(sorted(shown(manager)), inRange);
        QCOMPARE(label(manager), range);

        auto *tree = child<TreeDatesExp>(manager, "dateTree");
        QTreeWidgetItem *allDates = dateItem(tree, {"All Dates"});
        QVERIFY(allDates);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(allDates).center());
        QCOMPARE(sorted(shown(manager)), sorted(allTitles() + QStringList{"Dawn today", "Late today"}));
        QCOMPARE(label(manager), kEm + QStringLiteral("No Filtering of Journal Entry Listings</em>"));

        // The next change applies the range as the fields show it.
        QTest::mouseClick(from, Qt::LeftButton);
        from->setSelectedSection(QDateTimeEdit::YearSection);
        QTest::keyClick(from, Qt::Key_Down); // Jan 1 2009
        QCOMPARE(sorted(shown(manager)),
                 (QStringList{"Dawn today", "January", "Late today", "New Year", "Walk by the sea"}));
        QCOMPARE(label(manager), kEm + QStringLiteral("Date Range</em>: <b>Jan 1 2009 to May 6 2020</b> "));

        // "All Dates" is still the tree's choice: clicked again, it lifts the range again.
        QCOMPARE(tree->selectedItems(), QList<QTreeWidgetItem *>{allDates});
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(allDates).center());
        QCOMPARE(sorted(shown(manager)), sorted(allTitles() + QStringList{"Dawn today", "Late today"}));
        QCOMPARE(label(manager), kEm + QStringLiteral("No Filtering of Journal Entry Listings</em>"));
    }

    // The date edits reach the dates entries are stored with, long ago ones too.
    void dateEditsReachOldEntries_data()
    {
        QTest::addColumn<QString>("date");
        QTest::newRow("1700") << "1700-06-15 10:00:00";
        QTest::newRow("the day before the toolkit's default") << "1752-09-13 23:59:59";
        QTest::newRow("near the editors' floor") << "0100-01-02 00:00:00";
    }

    void dateEditsReachOldEntries()
    {
        QFETCH(QString, date);
        QVERIFY(ManagerFixture::insertEntry({6, date, "Long ago", 5, {}, {}, "", "<p>Old</p>"}));
        WindowMgrJournals *manager = openManager();
        const QDate day = QDate::fromString(date.left(10), Qt::ISODate);
        auto *from = child<QDateEdit>(manager, "fromDate");
        auto *to = child<QDateEdit>(manager, "toDate");
        from->setDate(day.addDays(-1));
        QCOMPARE(from->date(), day.addDays(-1));
        to->setDate(day.addDays(1));
        QCOMPARE(to->date(), day.addDays(1));
        QCOMPARE(shown(manager), QStringList{"Long ago"});
    }

    void contentSearch()
    {
        WindowMgrJournals *manager = openManager();
        auto *search = child<QLineEdit>(manager, "searchLine");
        search->setText(QStringLiteral("kingfisher"));
        QCOMPARE(shown(manager).size(), 5); // typing alone does not filter
        manager->performSearch();
        QCOMPARE(shown(manager), QStringList{"Walk by the sea"});
        QCOMPARE(label(manager), kEm + QStringLiteral("Content (Search) Filter</em>: <b>kingfisher</b> "));
        manager->clearSearch();
        QCOMPARE(search->text(), QString());
        QCOMPARE(shown(manager), allTitles());
    }

    // The line above the list names the search in force: not a text typed
    // into the search line and not applied, nor one typed over the search
    // that still filters the list.
    void labelNamesTheSearchInForce()
    {
        WindowMgrJournals *manager = openManager();
        QVERIFY(QTest::qWaitForWindowExposed(manager));
        auto *search = child<QLineEdit>(manager, "searchLine");
        QTest::mouseClick(search, Qt::LeftButton);
        QTest::keyClicks(search, QStringLiteral("heron"));
        manager->dateTree()->setCurrentItem(dateItem(manager->dateTree(), {"2009"}));
        QCOMPARE(label(manager), kEm + QStringLiteral("Date Filter: </em> <b>2009</b> "));

        search->selectAll();
        QTest::keyClicks(search, QStringLiteral("kingfisher"));
        QTest::mouseClick(child<QToolButton>(manager, "searchContentButton"), Qt::LeftButton);
        search->selectAll();
        QTest::keyClicks(search, QStringLiteral("heron"));
        manager->dateTree()->setCurrentItem(dateItem(manager->dateTree(), {"2009", "03"}));
        QCOMPARE(shown(manager), QStringList{"Walk by the sea"});
        QCOMPARE(label(manager), kEm + QStringLiteral("Date Filter: </em> <b>2009-Mar</b> ") + kEm
                                     + QStringLiteral("Content (Search) Filter</em>: <b>kingfisher</b> "));
    }

    // ---- Refresh after saves in open editors ----

    // Each change of the tags, their mode, the categories, their mode or the
    // content search rebuilds the list from the cache: an entry renamed and
    // a new entry saved in editors that are still open show at once.
    void filterChangesShowWhatOpenEditorsSaved_data()
    {
        QTest::addColumn<int>("change");
        QTest::addColumn<QStringList>("titles");
        const QStringList all{"Undated", "Autumn", "Dawn walk", "New Year", "January", "Fresh"};
        QTest::newRow("tag chosen") << int(TagChosen) << QStringList{"Dawn walk", "New Year", "Fresh"};
        QTest::newRow("tag removed") << int(TagRemoved) << QStringList{"Dawn walk", "New Year", "Fresh"};
        QTest::newRow("tags cleared") << int(TagsCleared) << all;
        QTest::newRow("need ALL tags") << int(AllTags) << QStringList{"Dawn walk", "Fresh"};
        QTest::newRow("category chosen") << int(CategoryChosen) << QStringList{"Dawn walk", "January", "Fresh"};
        QTest::newRow("need ALL categories") << int(AllCategories) << QStringList{"January", "Fresh"};
        QTest::newRow("search") << int(Searched) << QStringList{"Dawn walk", "Fresh"};
        QTest::newRow("search cleared") << int(SearchCleared) << all;
    }
    void filterChangesShowWhatOpenEditorsSaved()
    {
        QFETCH(int, change);
        QFETCH(QStringList, titles);
        FixedClock clock(QDateTime(QDate(2011, 2, 3), QTime(9, 0)));
        WindowMgrJournals *manager = openManager();
        SeamRecorder seams;
        auto *chosenTags = manager->findChild<ListTags *>();
        auto *categories = manager->findChild<ListCategories *>();
        auto *search = child<QLineEdit>(manager, "searchLine");
        // The filters as they are before the saves.
        switch (change) {
        case TagRemoved:
        case AllTags:
            child<QComboBox>(manager, "tagModeCombo")->setCurrentIndex(1); // "multiple tags"
            manager->addChosenTag(1);
            manager->addChosenTag(2);
            break;
        case TagsCleared:
            manager->addChosenTag(2);
            break;
        case AllCategories:
            categories->addCategory(1);
            categories->addCategory(3);
            manager->setCatsInModel();
            break;
        case SearchCleared:
            search->setText(QStringLiteral("kingfisher"));
            manager->performSearch();
            break;
        default:
            break;
        }

        // An entry renamed in the editor opened from the list, and saved.
        manager->entryList()->setCurrentIndex(rowOf(manager, QStringLiteral("Walk by the sea")));
        manager->openJournalEntry();
        QPointer<WindowJEdit> renamed = WindowJEdit::editorOf(1);
        QVERIFY(renamed);
        child<QLineEdit>(renamed, "titleEdit")->setText(QStringLiteral("Dawn walk"));
        QVERIFY(renamed->saveJournal());
        // A new entry made from the manager, saved with tags, categories and text.
        manager->createNewJournal();
        QPointer<WindowJEdit> fresh = unsavedEditor();
        QVERIFY(fresh);
        child<QLineEdit>(fresh, "titleEdit")->setText(QStringLiteral("Fresh"));
        for (const QString &tag : {QStringLiteral("sea"), QStringLiteral("sky"), QStringLiteral("river")})
            addTagInEditor(fresh, tag);
        child<ListCategories>(fresh, "listCategories")->addCategory(1);
        child<ListCategories>(fresh, "listCategories")->addCategory(3);
        QVERIFY(EntryEditor::typeInto(fresh, 0, QStringLiteral("kingfisher")));
        QVERIFY(fresh->saveJournal());
        QVERIFY(!shown(manager).contains(QStringLiteral("Fresh"))); // nothing refreshed yet

        switch (change) {
        case TagChosen:
            manager->addChosenTag(2);
            break;
        case TagRemoved:
            chosenTags->setCurrentRow(0); // "sea"
            chosenTags->removeTag();
            break;
        case TagsCleared:
            manager->clearAllTags();
            break;
        case AllTags:
            child<QComboBox>(manager, "tagMatchCombo")->setCurrentIndex(1); // "need ALL tags"
            break;
        case CategoryChosen:
            categories->addCategory(3);
            manager->setCatsInModel();
            break;
        case AllCategories:
            child<QComboBox>(manager, "catMatchCombo")->setCurrentIndex(1); // "need ALL categories"
            break;
        case Searched:
            search->setText(QStringLiteral("kingfisher"));
            manager->performSearch();
            break;
        case SearchCleared:
            manager->clearSearch();
            break;
        }
        QCOMPARE(shown(manager), titles);
        QVERIFY(EntryEditor::close(renamed));
        QVERIFY(EntryEditor::close(fresh));
        QVERIFY(seams.noBoxNorRefusal());
    }

    // After a refresh the tag cloud shows the tags that the saved entries
    // carry, each sized by the number of entries that carry it.
    void tagCloudFollowsSavedEntries()
    {
        WindowMgrJournals *manager = openManager();
        SeamRecorder seams;
        QMap<QString, int> sizes = cloudSizes(manager);
        QCOMPARE(sizes.keys(), (QStringList{"sea", "sky"}));
        QCOMPARE(sizes.value(QStringLiteral("sea")), sizes.value(QStringLiteral("sky"))); // two entries each

        // A new tag on one entry, saved in an editor that stays open.
        QPointer<WindowJEdit> january = WindowJEdit::openEditor(3, manager->entryList());
        QVERIFY(january);
        addTagInEditor(january, QStringLiteral("river"));
        QVERIFY(january->saveJournal());
        manager->clearSearch(); // a refresh
        sizes = cloudSizes(manager);
        QCOMPARE(sizes.keys(), (QStringList{"river", "sea", "sky"}));
        QVERIFY(sizes.value(QStringLiteral("river")) < sizes.value(QStringLiteral("sea")));
        QCOMPARE(sizes.value(QStringLiteral("sea")), sizes.value(QStringLiteral("sky")));

        // Choosing the tag in the cloud filters by it and leaves its size.
        manager->addChosenTag(gpBuf->getTag(QStringLiteral("river"))->getId());
        QCOMPARE(shown(manager), QStringList{"January"});
        QCOMPARE(cloudSizes(manager), sizes);
        manager->clearAllTags();

        // On a second entry it is as large as the others; taken off one
        // entry of two, the other tag is smaller.
        QPointer<WindowJEdit> newYear = WindowJEdit::openEditor(2, manager->entryList());
        QVERIFY(newYear);
        addTagInEditor(newYear, QStringLiteral("river"));
        auto *tags = child<ListTags>(newYear, "listTags");
        tags->setCurrentRow(0); // "sky"
        QCOMPARE(tags->currentItem()->text(), QStringLiteral("sky"));
        tags->removeTag();
        QVERIFY(newYear->saveJournal());
        manager->setAndOrTags(QStringLiteral("match ANY tags"));
        sizes = cloudSizes(manager);
        QCOMPARE(sizes.value(QStringLiteral("river")), sizes.value(QStringLiteral("sea")));
        QVERIFY(sizes.value(QStringLiteral("sky")) < sizes.value(QStringLiteral("sea")));
        QVERIFY(EntryEditor::close(january));
        QVERIFY(EntryEditor::close(newYear));
    }

    // The cloud is sized by the entries that carry each tag, whatever the
    // to-dos carry: a tag only a to-do carries is the smallest.
    void theCloudIsSizedByTheEntries()
    {
        QVERIFY(run(QStringLiteral("DELETE FROM jnl2tag")) && run(QStringLiteral("DELETE FROM tag")));
        QVERIFY(run(QStringLiteral("INSERT INTO tag (tag_id, tag_content, tag_jnl_count, tag_todo_count) "
                                   "VALUES (3, 'outdoor', 0, 1), (4, 'travel', 1, 0)")));
        QVERIFY(run(QStringLiteral("INSERT INTO jnl2tag (tag_id, jnl_id) VALUES (4, 2)")));
        QVERIFY(run(QStringLiteral("INSERT INTO todos (todo_id, title, in_inbox) VALUES (1, 'Hike', 'Y')")));
        QVERIFY(run(QStringLiteral("INSERT INTO todo2tag (tag_id, todo_id) VALUES (3, 1)")));
        WindowMgrJournals *manager = openManager();
        const QMap<QString, int> sizes = cloudSizes(manager);
        QCOMPARE(sizes.keys(), (QStringList{"outdoor", "travel"}));
        QVERIFY2(sizes.value(QStringLiteral("outdoor")) < sizes.value(QStringLiteral("travel")),
                 qPrintable(QStringLiteral("%1 %2")
                                .arg(sizes.value(QStringLiteral("outdoor")))
                                .arg(sizes.value(QStringLiteral("travel")))));
        // The counts the clean-up stored are the ones the cloud was sized by.
        QStringList rows;
        QSqlQuery q(QStringLiteral("SELECT tag_content, tag_jnl_count, tag_todo_count FROM tag ORDER BY tag_id"));
        while (q.next())
            rows << QStringLiteral("%1|%2|%3")
                        .arg(q.value(0).toString())
                        .arg(q.value(1).toInt())
                        .arg(q.value(2).toInt());
        QCOMPARE(rows, (QStringList{"outdoor|0|1", "travel|1|0"}));
    }

    // An entry read again from the database (as an editor does after a
    // failed save) replaces the one a row was made from: a date filter
    // change that tests the rows again judges it by the fresh entry.
    void rowsAreJudgedByTheEntryReadAgain()
    {
        WindowMgrJournals *manager = openManager();
        SeamRecorder seams;
        manager->addChosenTag(1); // "sea"
        QCOMPARE(shown(manager), (QStringList{"Autumn", "Walk by the sea"}));
        QVERIFY(ManagerFixture::run(QStringLiteral("INSERT INTO jnl2tag (tag_id, jnl_id) VALUES (1, 2)")));
        KvJournal *before = gpBuf->findJournal(2);
        KvJournal *fresh = gpBuf->refreshJournalFromDB(2);
        QVERIFY(fresh && fresh != before);
        child<QDateEdit>(manager, "fromDate")->setDate(QDate(2008, 1, 1));
        QCOMPARE(shown(manager), (QStringList{"Autumn", "Walk by the sea", "New Year"}));
        QVERIFY(seams.messages.isEmpty());
    }

    // Each close of the category manager after a change reads every entry
    // again. An editor open meanwhile keeps the cached entry it shows, which
    // the list shows too; nothing says it went, and it saves what was typed.
    // Closing the manager again and again keeps nothing more.
    void categoryManagerClosesKeepTheEntriesWindowsHold()
    {
        WindowMgrJournals *manager = openManager();
        SeamRecorder seams;
        QPointer<WindowJEdit> editor = EntryEditor::open(1, manager);
        QVERIFY(editor);
        KvJournal *held = editor->journalEntry();
        QCOMPARE(gpBuf->findJournal(1), held);
        child<QLineEdit>(editor, "titleEdit")->setText(QStringLiteral("Dawn walk"));
        const int retired = gpBuf->getRetiredCount();
        for (int close = 0; close < 3; ++close) {
            seams.textAnswers.enqueue(QStringLiteral("Art %1").arg(close));
            AppFixture::whenModal<DialogTreeCategories>([](DialogTreeCategories *dialog) {
                dialog->addRootCategory();
                dialog->close();
            });
            manager->showCategoryManager();
            QCOMPARE(gpBuf->findJournal(1), held);
            QVERIFY(!gpBuf->isRetired(held));
            QCOMPARE(gpBuf->getRetiredCount(), retired);
            QCOMPARE(shown(manager), allTitles());
        }
        QVERIFY(editor->saveJournal());
        QVERIFY(seams.noBoxNorRefusal());
        QCOMPARE(gpBuf->findJournal(1), held);
        manager->refreshView(true);
        QVERIFY(shown(manager).contains(QStringLiteral("Dawn walk")));
        QVERIFY(EntryEditor::close(editor));
        QVERIFY(seams.noBoxNorRefusal());
    }

    // The To date starts at today, or at the date of the latest entry when
    // that is later, so that changing the From date hides no recent entry.
    void toDateStartsAtTodayOrTheLatestEntry_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QDate>("to");
        QTest::newRow("today is later") << QDate(2020, 5, 6) << QDate(2020, 5, 6);
        QTest::newRow("an entry is later") << QDate(2009, 6, 1) << QDate(2010, 1, 1);
    }
    void toDateStartsAtTodayOrTheLatestEntry()
    {
        QFETCH(QDate, today);
        QFETCH(QDate, to);
        FixedClock clock(QDateTime(today, QTime(12, 0)));
        WindowMgrJournals *manager = openManager();
        QCOMPARE(child<QDateEdit>(manager, "toDate")->date(), to);
        QCOMPARE(child<QDateEdit>(manager, "fromDate")->date(), QDate(2000, 1, 1));
        QCOMPARE(shown(manager), allTitles()); // not applied until one is changed
        child<QDateEdit>(manager, "fromDate")->setDate(QDate(2008, 1, 1));
        QCOMPARE(shown(manager), (QStringList{"Autumn", "Walk by the sea", "New Year", "January"}));
    }

    // ---- Preview, keys and deletion ----

    void previewShowsPromptAndFirstPage()
    {
        WindowMgrJournals *manager = openManager();
        manager->entryList()->journalItemSingleClicked(rowOf(manager, QStringLiteral("Autumn")));
        QVERIFY(preview(manager).startsWith(QStringLiteral("Prompt : What <b>moved</b> you?\n")));
        QVERIFY(preview(manager).endsWith(QStringLiteral("Leaves")));
        QCOMPARE(manager->chosenJournalId(), 5);
        manager->loadPreview(1); // a prompt of blanks shows no prompt line
        QCOMPARE(preview(manager).trimmed(), QStringLiteral("First page with kingfisher"));
        manager->refreshView(false);
        QCOMPARE(preview(manager), QString());
        manager->loadPreview(99);
        QCOMPARE(manager->chosenJournalId(), 99);
        QCOMPARE(preview(manager), QString());
    }

    // An entry stored with a title and a prompt of megabytes (from an
    // import, another program) shows at once: the list lays out a screenful
    // of its title, the preview the beginning of its prompt, and a journal
    // chooser's line of the chosen entry a screenful of its title.
    void aLongStoredTitleAndPromptShowAtOnce_data()
    {
        QTest::addColumn<bool>("select");
        QTest::newRow("manager") << false;
        QTest::newRow("journal chooser") << true;
    }
    void aLongStoredTitleAndPromptShowAtOnce()
    {
        QFETCH(bool, select);
        const QString title = LongValues::text(QStringLiteral("Long "));
        const QString prompt = LongValues::text(QStringLiteral("Why "));
        QVERIFY(insertEntry({6, "2011-06-07 08:00:00", title, 5, {}, {}, prompt, "<p>Short page</p>"}));
        auto *manager = new WindowMgrJournals(nullptr, select);
        m_windows << manager;
        manager->show();
        const QModelIndex row = rowOf(manager, title);
        LongValues::checkCellCut(manager->entryList(), row.siblingAtColumn(2), title);
        manager->entryList()->journalItemSingleClicked(row);
        QCOMPARE(manager->chosenJournalId(), 6);
        const QString shown = preview(manager);
        QVERIFY(shown.startsWith(QStringLiteral("Prompt : Why a long stored value")));
        QVERIFY2(shown.size() < PreviewHtml::kWholePageLimit, qPrintable(QString::number(shown.size())));
        if (select)
            QCOMPARE(child<QLineEdit>(manager, "selectedLine")->text(), LongText::screenful(title));
    }

    // A click on the row of an entry whose first page is one paragraph of
    // letters without a blank (the view took seconds at 200,000 of them,
    // and minutes at megabytes) shows the page's beginning at once: the
    // view lays out a bounded part of it, which it may wrap.
    void previewOfALongRunWithoutABlank_data()
    {
        QTest::addColumn<int>("letters");
        QTest::newRow("600,000 letters") << 600000;
        QTest::newRow("2.5 MiB of letters") << 5 * 512 * 1024;
    }
    void previewOfALongRunWithoutABlank()
    {
        QFETCH(int, letters);
        QString run(letters, Qt::Uninitialized);
        for (int i = 0; i < letters; ++i)
            run[i] = QLatin1Char(char('a' + i % 26));
        QVERIFY(insertEntry({6, "2011-05-01 09:00:00", "Unbroken", 5, {}, {}, "A prompt", "<p>" + run + "</p>"}));
        WindowMgrJournals *manager = openManager();
        ViewJournals *list = manager->entryList();
        const QModelIndex row = rowOf(manager, QStringLiteral("Unbroken"));
        QVERIFY(row.isValid());
        list->scrollTo(row);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(row).center());
        QCOMPARE(manager->chosenJournalId(), 6);
        const QTextDocument *document = child<QTextEdit>(manager, "preview")->document();
        const QString text = document->toPlainText();
        QVERIFY(text.startsWith(QStringLiteral("Prompt : A prompt\n")));
        QVERIFY(text.endsWith(QStringLiteral("The preview shows the beginning of this page. Open the entry to read "
                                             "all of it.")));
        QString shown = text.mid(18);
        shown.chop(79);
        shown = shown.trimmed().remove(PreviewHtml::kRunBreak);
        QVERIFY2(run.startsWith(shown), qPrintable(shown.left(100)));
        QVERIFY2(shown.size() >= 10000, qPrintable(QString::number(shown.size())));
        QVERIFY2(document->characterCount() <= PreviewHtml::kLayoutBudget,
                 qPrintable(QString::number(document->characterCount())));
        // Nowhere more than twice kMaxUnbrokenRun letters without a place to wrap.
        qsizetype longest = 0;
        qsizetype length = 0;
        for (const QChar c : text) {
            length = c.isSpace() || c == PreviewHtml::kRunBreak ? 0 : length + 1;
            longest = qMax(longest, length);
        }
        QVERIFY2(longest <= 2 * PreviewHtml::kMaxUnbrokenRun, qPrintable(QString::number(longest)));
    }

    void upAndDownMoveAndPreview()
    {
        WindowMgrJournals *manager = openManager();
        ViewJournals *list = manager->entryList();
        list->setCurrentIndex(manager->proxy()->index(0, 0));
        QTest::keyClick(list, Qt::Key_Up); // first row: nothing
        QCOMPARE(manager->chosenJournalId(), -1);
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(list->currentIndex().row(), 1);
        QCOMPARE(manager->chosenJournalId(), 5);
        QTest::keyClick(list, Qt::Key_Return); // opens nothing
        QVERIFY(!WindowJEdit::editorOf(5));
        list->setCurrentIndex(manager->proxy()->index(4, 0));
        QTest::keyClick(list, Qt::Key_Down); // last row: nothing
        QCOMPARE(list->currentIndex().row(), 4);
        QTest::keyClick(list, Qt::Key_Up);
        QCOMPARE(manager->chosenJournalId(), 2);
    }

    void deleteAsksFirst()
    {
        WindowMgrJournals *manager = openManager();
        SeamRecorder seams;
        manager->deleteJournalEntry();
        QCOMPARE(seams.messageTexts(), QStringList{"No journal entry has yet been selected"});
        QCOMPARE(seams.messages.first().icon, QMessageBox::Information);
        QCOMPARE(seams.messages.first().buttons, QMessageBox::StandardButtons(QMessageBox::Close));

        manager->entryList()->setCurrentIndex(rowOf(manager, QStringLiteral("New Year")));
        seams.messageAnswers.enqueue(QMessageBox::No);
        manager->deleteJournalEntry();
        QCOMPARE(seams.messages.last().text,
                 QStringLiteral("Are you sure that you want to delete the journal entry entitled : \n\n'New Year' \n\n"
                                "and dated : Dec 31, 2009 11:59 PM\n"));
        QCOMPARE(shown(manager).size(), 5);

        seams.messageAnswers.enqueue(QMessageBox::Yes);
        manager->deleteJournalEntry();
        QCOMPARE(shown(manager), (QStringList{"Undated", "Autumn", "Walk by the sea", "January"}));
        QSqlQuery q(QStringLiteral("SELECT COUNT(*) FROM jnls WHERE jnl_id = 2"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 0);
        QVERIFY(dateItem(manager->dateTree(), {"2009", "03"}));
        QVERIFY(!dateItem(manager->dateTree(), {"2009", "12"}));
        QCOMPARE(preview(manager), QString());
    }

    // A row that the list's focus made current, or that the writer clicked
    // and unselected again with Ctrl, was not chosen: every way to delete
    // says that no entry is chosen and deletes nothing.
    void deleteLeavesAnEntryNobodyChose_data()
    {
        addUnchosenRows("way", {"menu", "toolbar", "list menu", "Delete key"});
    }
    void deleteLeavesAnEntryNobodyChose()
    {
        QFETCH(QString, way);
        QFETCH(bool, unselectedByClick);
        WindowMgrJournals *manager = openManager();
        ViewJournals *list = manager->entryList();
        QVERIFY(leaveUnchosen(list, rowOf(manager, QStringLiteral("New Year")), unselectedByClick));
        SeamRecorder seams;
        seams.messageAnswers.enqueue(QMessageBox::Yes); // what a hasty writer answers to any question
        runDelete(manager, way);
        QCOMPARE(seams.messageTexts(), QStringList{"No journal entry has yet been selected"});
        QCOMPARE(shown(manager), allTitles());
        QCOMPARE(storedEntries(), 5);
    }

    // An entry the writer clicked is deleted by the Delete key after Yes.
    void deleteTakesTheClickedEntry()
    {
        WindowMgrJournals *manager = openManager();
        ViewJournals *list = manager->entryList();
        const QModelIndex row = rowOf(manager, QStringLiteral("New Year"));
        list->scrollTo(row);
        clickRow(list, row);
        SeamRecorder seams;
        seams.messageAnswers.enqueue(QMessageBox::Yes);
        runDelete(manager, QStringLiteral("Delete key"));
        QCOMPARE(seams.messages.first().text,
                 QStringLiteral("Are you sure that you want to delete the journal entry entitled : \n\n'New Year' \n\n"
                                "and dated : Dec 31, 2009 11:59 PM\n"));
        QCOMPARE(shown(manager), (QStringList{"Undated", "Autumn", "Walk by the sea", "January"}));
        QCOMPARE(storedEntries(), 4);
    }

    void contextMenuOffersNewOpenDelete()
    {
        WindowMgrJournals *manager = openManager();
        QStringList texts;
        for (const QAction *a : manager->entryList()->actions())
            texts << a->text();
        QCOMPARE(texts, (QStringList{"&New Journal Entry", "&Open Journal Entry", "&Delete Journal Entry"}));
        ViewJournals ownerless(nullptr);
        QVERIFY(ownerless.actions().isEmpty());
    }

    // The entry of a row deleted in a second journal manager, which then
    // makes the entry "Newer" (that took the deleted one's id while ids were
    // given again): a command on the row says the entry went and does
    // nothing, to Newer least of all; a click previews nothing of Newer; the
    // list shows the entries as they are.
    void aRowWhoseEntryWentElsewhere_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("Delete key") << "delete";
        QTest::newRow("double-click") << "open";
        QTest::newRow("Open Journal Entry") << "open menu";
        QTest::newRow("click") << "click";
    }
    void aRowWhoseEntryWentElsewhere()
    {
        QFETCH(QString, command);
        WindowMgrJournals *manager = openManager();
        QVERIFY(QTest::qWaitForWindowExposed(manager));
        ViewJournals *list = manager->entryList();
        clickRow(list, rowOf(manager, QStringLiteral("Autumn"))); // the entry with the largest id
        QVERIFY(preview(manager).contains(QStringLiteral("Leaves")));
        const QModelIndex autumn = list->currentIndex();
        SeamRecorder seams;
        WindowMgrJournals *second = openManager();
        second->entryList()->setCurrentIndex(rowOf(second, QStringLiteral("Autumn")));
        seams.messageAnswers.enqueue(QMessageBox::Yes);
        second->deleteJournalEntry();
        second->createNewJournal();
        QPointer<WindowJEdit> editor = unsavedEditor();
        QVERIFY(editor);
        child<QLineEdit>(editor, "titleEdit")->setText(QStringLiteral("Newer"));
        QVERIFY(EntryEditor::typeInto(editor, 0, QStringLiteral("newer text")));
        QVERIFY(editor->saveJournal());
        const int newer = editor->journalEntry()->getId();
        QVERIFY(EntryEditor::close(editor));
        seams.messages.clear();

        seams.messageAnswers.enqueue(QMessageBox::Yes);
        const QRect place = list->visualRect(autumn);
        if (command == QLatin1String("delete")) {
            runDelete(manager, QStringLiteral("Delete key"));
        } else if (command == QLatin1String("open")) {
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, place.center());
        } else if (command == QLatin1String("open menu")) {
            manager->openJournalEntry();
        } else {
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, place.center());
        }

        if (command == QLatin1String("click")) {
            QVERIFY(seams.noBoxNorRefusal());
        } else {
            const QList<Seams::MessageRequest> refused = seams.told(
                QStringLiteral("The journal entry \"Autumn\" could not be %1.")
                    .arg(command == QLatin1String("delete") ? QStringLiteral("deleted") : QStringLiteral("opened")));
            QCOMPARE(refused.size(), 1);
            QCOMPARE(seams.boxes().size(), 1); // asked nothing before it
            QCOMPARE(refused.first().icon, QMessageBox::Warning);
            QCOMPARE(refused.first().informativeText, DeletedElsewhere::commandReason());
        }
        QVERIFY(!WindowJEdit::editorOf(newer));
        QVERIFY(!preview(manager).contains(QStringLiteral("newer text")));
        QCOMPARE(storedEntries(), 5);
        QVERIFY(gpBuf->findJournal(newer));
        QCOMPARE(gpBuf->findJournal(newer)->getTitle(), QStringLiteral("Newer"));
        QVERIFY(!shown(manager).contains(QStringLiteral("Autumn")));
        QVERIFY(shown(manager).contains(QStringLiteral("Newer")));
    }

    // ---- Opening entries ----

    void openedEntryRefreshesTheListWhenItCloses()
    {
        WindowMgrJournals *manager = openManager();
        SeamRecorder seams;
        manager->openJournalEntry();
        QCOMPARE(seams.messageTexts(), QStringList{"No journal entry has been selected"});
        QCOMPARE(seams.messages.first().icon, QMessageBox::Information);
        QCOMPARE(seams.messages.first().buttons, QMessageBox::StandardButtons(QMessageBox::Close));

        manager->entryList()->setCurrentIndex(rowOf(manager, QStringLiteral("Autumn")));
        manager->openJournalEntry();
        QPointer<WindowJEdit> editor = WindowJEdit::editorOf(5);
        QVERIFY(editor && editor->isVisible());
        manager->openJournalEntry(); // the same entry: its editor, not a second one
        QCOMPARE(WindowJEdit::editorOf(5), editor.data());
        gpBuf->getJournal(5)->setTitle(QStringLiteral("Late autumn"));
        QVERIFY(shown(manager).contains(QStringLiteral("Autumn")));
        editor->close();
        QVERIFY(shown(manager).contains(QStringLiteral("Late autumn")));
    }

    // ---- Big day ----

    void bigDayBox()
    {
        FixedClock clock(QDateTime(QDate(2020, 6, 1), QTime(12, 0)));
        QVERIFY(gpBuf->saveBigdayInfo(true, QDate(2020, 6, 2), QStringLiteral("<i>Trip</i>"), QString()));
        WindowMgrJournals *manager = openManager();
        auto *box = child<QTextBrowser>(manager, "bigDayBox");
        QCOMPARE(box->height(), 260);
        QCOMPARE(box->toPlainText().simplified(), QStringLiteral("1 Day Until Trip"));

        // Cancelled: as it was; accepted with the box off: hidden.
        AppFixture::whenModal<DialogBigday>([](DialogBigday *d) { d->reject(); });
        manager->showBigdayDialog();
        QVERIFY(box->isVisible());
        AppFixture::whenModal<DialogBigday>([](DialogBigday *d) {
            findButton<QCheckBox>(d, QStringLiteral("Display the Big Day box"))->setChecked(false);
            d->accept();
        });
        manager->showBigdayDialog();
        QVERIFY(!box->isVisible());
        QCOMPARE(box->maximumHeight(), 0);
    }

    // The Big Day settings stored from one journal manager show in every
    // journal manager open, not only in the one that opened the dialog.
    void aStoredBigDayShowsInEveryJournalManager()
    {
        FixedClock clock(QDateTime(QDate(2020, 6, 1), QTime(12, 0)));
        QVERIFY(gpBuf->saveBigdayInfo(true, QDate(2020, 6, 2), QStringLiteral("Trip"), QString()));
        WindowMgrJournals *first = openManager();
        WindowMgrJournals *second = openManager();
        auto *box = child<QTextBrowser>(second, "bigDayBox");
        QCOMPARE(box->toPlainText().simplified(), QStringLiteral("1 Day Until Trip"));
        AppFixture::whenModal<DialogBigday>([](DialogBigday *d) {
            auto *phrase = d->findChild<QTextEdit *>();
            phrase->setFocus();
            phrase->moveCursor(QTextCursor::End);
            QTest::keyClicks(phrase, QStringLiteral(" to the sea"));
            QTest::mouseClick(findButton<QPushButton>(d, QStringLiteral("OK")), Qt::LeftButton);
        });
        QAction *properties = nullptr;
        for (QAction *action : first->menuBar()->findChildren<QAction *>()) {
            if (action->text() == QLatin1String("&Big Day Properties..."))
                properties = action;
        }
        QVERIFY(properties);
        properties->trigger();
        QCOMPARE(box->toPlainText().simplified(), QStringLiteral("1 Day Until Trip to the sea"));
        QCOMPARE(child<QTextBrowser>(first, "bigDayBox")->toPlainText().simplified(),
                 QStringLiteral("1 Day Until Trip to the sea"));
    }

    // Deleting a journal type in File > "Journal Types..." lists its entries
    // under the default subtype in every open journal manager at once, while
    // the dialog is still open: the entries of its subtypes and one filed
    // under the type itself (an older version wrote it so). A rename shows
    // the new name the same way. The writer works in the first; the second
    // is not activated meanwhile, so it shows the change by itself.
    void journalTypeChangesShowInEveryManager()
    {
        QVERIFY(insertEntry({6, "2009-06-01 09:00:00", "Filed under Work", 2, {}, {}, "", "<p>Plain</p>"}));
        WindowMgrJournals *first = openManager();
        WindowMgrJournals *second = openManager();
        const QStringList titles{"New Year", "Filed under Work", "Autumn"};
        const auto listed = [&titles](const WindowMgrJournals *manager) {
            QStringList filed;
            for (const QString &title : titles)
                filed << filedAs(manager, title);
            return filed;
        };
        for (const WindowMgrJournals *manager : {first, second})
            QCOMPARE(listed(manager), (QStringList{"Work/Meetings", "/Work", "Travel/Trips"}));
        QVERIFY(ActiveWindow::make(first));

        SeamRecorder seams;
        seams.messageAnswers.enqueue(QMessageBox::Yes);
        seams.textAnswers.enqueue(QStringLiteral("Voyages"));
        QList<QStringList> afterDelete, afterRename;
        bool secondActivated = false;
        AppFixture::whenModal<DialogJournalTypes>([&](DialogJournalTypes *dialog) {
            auto *tree = dialog->findChild<QTreeWidget *>();
            const auto choose = [tree](const QString &name) {
                tree->setCurrentItem(tree->findItems(name, Qt::MatchExactly | Qt::MatchRecursive).value(0));
            };
            choose(QStringLiteral("Work"));
            dialog->deleteType();
            afterDelete << listed(first) << listed(second);
            secondActivated = second->isActiveWindow();
            choose(QStringLiteral("Travel"));
            dialog->renameType();
            afterRename << listed(first) << listed(second);
            secondActivated = secondActivated || second->isActiveWindow();
            dialog->reject();
        });
        QAction *types = nullptr;
        for (QAction *action : first->menuBar()->findChildren<QAction *>()) {
            if (action->text() == QLatin1String("Journal &Types..."))
                types = action;
        }
        QVERIFY(types);
        types->trigger();
        QSqlQuery general(QStringLiteral("SELECT COUNT(*) FROM jnls WHERE type_id = 5"));
        QVERIFY(general.next());
        QCOMPARE(general.value(0).toInt(), 5); // the three of General, New Year and the one filed under Work
        const QStringList deleted{"Personal/General", "Personal/General", "Travel/Trips"};
        QCOMPARE(afterDelete, (QList<QStringList>{deleted, deleted}));
        const QStringList renamed{"Personal/General", "Personal/General", "Voyages/Trips"};
        QCOMPARE(afterRename, (QList<QStringList>{renamed, renamed}));
        QVERIFY(!secondActivated);
        for (const WindowMgrJournals *manager : {first, second})
            QCOMPARE(listed(manager), renamed);
        QCOMPARE(shown(second),
                 (QStringList{"Undated", "Autumn", "Walk by the sea", "Filed under Work", "New Year", "January"}));
        QCOMPARE(seams.boxTexts(),
                 QStringList{"Are you sure that you want to delete the Journal Type of : \n\n'Work' \n"});
        QVERIFY(seams.noticesOf(QLatin1String(Notices::kSaveRefused)).isEmpty());
    }

    // A category deleted and another renamed in the Category Manager that
    // the first of two journal managers opened (Managers > "Category
    // Manager..."): the second lists its entries anew at once, while the
    // dialog is still open. Its "Categories" column and its category filter
    // name no category that went, and the renamed one by its new name; the
    // filter filters by what is left. So it stays once the second is
    // active again and an entry in it is clicked.
    void categoryChangesShowInEveryManager()
    {
        WindowMgrJournals *first = openManager();
        WindowMgrJournals *second = openManager();
        auto *filter = second->findChild<ListCategories *>();
        const QList<KvCategory *> chosen{gpBuf->getCategory(1), gpBuf->getCategory(3)};
        filter->loadCategoryList(&chosen);
        second->setCatsInModel();
        const auto filedIn = [](const WindowMgrJournals *manager, const QStringList &titles) {
            QStringList categories;
            for (const QString &title : titles)
                categories << rowOf(manager, title).siblingAtColumn(5).data().toString();
            return categories;
        };
        const auto filterNames = [filter] {
            QStringList names;
            for (int row = 0; row < filter->count(); ++row)
                names << filter->item(row)->text();
            return names;
        };
        const QStringList titles{"Walk by the sea", "New Year", "January"};
        QCOMPARE(filedIn(first, titles), (QStringList{"Work", "Family", "Family,Work"}));
        QCOMPARE(filedIn(second, {"January"}), QStringList{"Family,Work"});
        QCOMPARE(filterNames(), (QStringList{"Family", "Work"}));

        SeamRecorder seams;
        seams.messageAnswers.enqueue(QMessageBox::Yes);
        seams.textAnswers.enqueue(QStringLiteral("Kin"));
        QList<QStringList> afterDelete, afterRename;
        AppFixture::whenModal<DialogTreeCategories>([&](DialogTreeCategories *dialog) {
            auto *tree = dialog->findChild<QTreeWidget *>();
            const auto choose = [tree](const QString &name) {
                tree->setCurrentItem(tree->findItems(name, Qt::MatchExactly | Qt::MatchRecursive).value(0));
            };
            choose(QStringLiteral("Work"));
            dialog->deleteCategory();
            afterDelete << filedIn(first, titles) << filedIn(second, {"January"}) << filterNames() << shown(second);
            choose(QStringLiteral("Family"));
            dialog->renameCategory();
            afterRename << filedIn(first, titles) << filedIn(second, {"January"}) << filterNames();
            dialog->reject();
        });
        QAction *categories = nullptr;
        for (QAction *action : first->menuBar()->findChildren<QAction *>()) {
            if (action->text() == QLatin1String("&Category Manager..."))
                categories = action;
        }
        QVERIFY(categories);
        categories->trigger();
        QCOMPARE(afterDelete,
                 (QList<QStringList>{{"", "Family", "Family"}, {"Family"}, {"Family"}, {"New Year", "January"}}));
        QCOMPARE(afterRename, (QList<QStringList>{{"", "Kin", "Kin"}, {"Kin"}, {"Kin"}}));

        QVERIFY(activateAgain(second));
        clickRow(second->entryList(), rowOf(second, QStringLiteral("January")));
        QCOMPARE(second->chosenJournalId(), 3);
        QCOMPARE(filedIn(second, {"New Year", "January"}), (QStringList{"Kin", "Kin"}));
        QCOMPARE(filterNames(), QStringList{"Kin"});
        QCOMPARE(shown(second), (QStringList{"New Year", "January"}));
        QCOMPARE(filedIn(first, titles), (QStringList{"", "Kin", "Kin"}));
        QVERIFY(seams.noticesOf(QLatin1String(Notices::kSaveRefused)).isEmpty());
    }

    void bigDayBoxOffTakesNoRoom()
    {
        WindowMgrJournals *manager = openManager();
        QCOMPARE(child<QTextBrowser>(manager, "bigDayBox")->maximumHeight(), 0);
    }

    // ---- Select form ----

    void selectFormHandsAnEntryToTheRecord()
    {
        WindowMgrArchives records;
        auto *selector = new WindowMgrJournals(&records, true);
        m_windows << selector;
        selector->setReferenceId(7);
        selector->show();
        QCOMPARE(selector->windowTitle(), QStringLiteral("Select a Journal Entry"));
        AppFixture::click(selector, QStringLiteral("Add to Record")); // nothing chosen yet
        QVERIFY(selector->isVisible());
        QVERIFY(!records.entry);
        selector->entryList()->journalItemSingleClicked(rowOf(selector, QStringLiteral("January")));
        QCOMPARE(child<QLineEdit>(selector, "selectedLine")->text(), QStringLiteral("January"));
        AppFixture::click(selector, QStringLiteral("Add to Record"));
        QVERIFY(records.entry);
        QCOMPARE(records.entry->getId(), 3);
        QCOMPARE(records.reference, 7);
        QVERIFY(!selector->isVisible());
    }

    // The entry chosen in the select form deleted in a journal manager,
    // which then makes the entry "Newer" (that took the deleted one's id
    // while ids were given again): "Add to Record" says the entry went and
    // hands the record manager nothing, Newer least of all.
    void selectFormHandsNoEntryThatWentElsewhere()
    {
        WindowMgrArchives records;
        auto *selector = new WindowMgrJournals(&records, true);
        m_windows << selector;
        selector->setReferenceId(7);
        selector->show();
        QVERIFY(QTest::qWaitForWindowExposed(selector));
        clickRow(selector->entryList(), rowOf(selector, QStringLiteral("Autumn")));
        QCOMPARE(child<QLineEdit>(selector, "selectedLine")->text(), QStringLiteral("Autumn"));
        SeamRecorder seams;
        WindowMgrJournals *manager = openManager();
        manager->entryList()->setCurrentIndex(rowOf(manager, QStringLiteral("Autumn")));
        seams.messageAnswers.enqueue(QMessageBox::Yes);
        manager->deleteJournalEntry();
        manager->createNewJournal();
        QPointer<WindowJEdit> editor = unsavedEditor();
        QVERIFY(editor);
        child<QLineEdit>(editor, "titleEdit")->setText(QStringLiteral("Newer"));
        QVERIFY(editor->saveJournal());
        QVERIFY(EntryEditor::close(editor));
        seams.messages.clear();

        AppFixture::click(selector, QStringLiteral("Add to Record"));
        const QList<Seams::MessageRequest> refused =
            seams.told(QStringLiteral("The journal entry \"Autumn\" could not be added."));
        QCOMPARE(refused.size(), 1);
        QCOMPARE(refused.first().informativeText, DeletedElsewhere::commandReason());
        QVERIFY(!records.entry);
        QVERIFY(selector->isVisible());
        QVERIFY(!shown(selector).contains(QStringLiteral("Autumn")));
        QCOMPARE(child<QLineEdit>(selector, "selectedLine")->text(), QString());
    }

    // ---- Closing ----

    void closingStoresSettingsWriterAndDatabase()
    {
        QVERIFY(QDir().mkpath(QStringLiteral("db")));
        QFile master(QStringLiteral("db/Master.jdb"));
        QVERIFY(master.open(QIODevice::WriteOnly));
        master.write("master bytes");
        master.close();
        QVERIFY(gpMaster->saveStartupValue(QStringLiteral("last_username"), QStringLiteral("Someone")));
        KvUser *ann = gpMaster->getCurrentUser();
        KvDbInfo *second = secondDatabase();
        QVERIFY(second);
        gpMaster->setCurrentDb(second->getId()); // as a switch leaves it

        WindowMgrJournals *manager = openManager();
        // A new window without saved settings: the default size at the
        // default place, moved left as far as its frame needs on the test's
        // screen (800 wide).
        QCOMPARE(manager->size(), QSize(780, 580));
        QCOMPARE(manager->pos().y(), 20);
        QVERIFY(manager->pos().x() >= 0 && manager->pos().x() <= 20);
        const QPoint placed = manager->pos();
        manager->resize(790, 560); // within the test's screen
        QApplication::processEvents();
        auto *splitter = manager->findChild<QSplitter *>();
        splitter->setSizes({200, 500});
        const int left = splitter->sizes().first();
        QVERIFY(manager->close());
        QVERIFY(!manager->isVisible());

        QSettings settings;
        settings.beginGroup(QStringLiteral("WindowJournals"));
        QCOMPARE(settings.value(QStringLiteral("size")).toSize(), QSize(790, 560));
        QCOMPARE(settings.value(QStringLiteral("pos")).toPoint(), placed);
        QCOMPARE(settings.value(QStringLiteral("metabar")).toInt(), left + 2);
        QVERIFY(!settings.value(QStringLiteral("headerState")).toByteArray().isEmpty());
        QCOMPARE(gpMaster->getLastUserName(), QStringLiteral("Ann"));
        QCOMPARE(AppFixture::masterValue(QStringLiteral("SELECT default_dbid FROM user WHERE uid = ?"), {ann->getId()})
                     .toInt(),
                 second->getId());
        QFile scrambled(QStringLiteral("db/Mastere.jdb"));
        QVERIFY(scrambled.open(QIODevice::ReadOnly));
        const QByteArray bytes = scrambled.readAll();
        QCOMPARE(bytes.size(), 12);
        QVERIFY(bytes != "master bytes");

        // The next window takes the stored size back.
        WindowMgrJournals *next = openManager();
        QCOMPARE(next->size(), QSize(790, 560));
    }

    void leftPaneHoldsOverRuns_data()
    {
        QTest::addColumn<int>("width"); // the left pane's width the writer leaves; 0: closed, -1: as first shown
        QTest::newRow("as first shown") << -1;
        QTest::newRow("dragged wider") << 260;
        QTest::newRow("closed") << 0;
    }

    // The date pane opens as wide as the last journal manager closed left it,
    // at every start, however the window is resized; one closed stays
    // closed. The stored value is the width plus 2, as other versions read it.
    void leftPaneHoldsOverRuns()
    {
        QFETCH(int, width);
        WindowMgrJournals *manager = openManager();
        QApplication::processEvents();
        auto *splitter = manager->findChild<QSplitter *>();
        if (width >= 0) {
            const int total = splitter->sizes().value(0) + splitter->sizes().value(1);
            splitter->setSizes({width, total - width});
        }
        const int left = splitter->sizes().value(0);
        QVERIFY(width < 0 || qAbs(left - width) <= 5); // the handle takes its room
        QVERIFY(manager->close());
        QSettings settings;
        settings.beginGroup(QStringLiteral("WindowJournals"));
        QCOMPARE(settings.value(QStringLiteral("metabar")).toInt(), left + 2);

        for (int run = 1; run <= 3; ++run) {
            manager = openManager();
            QApplication::processEvents();
            splitter = manager->findChild<QSplitter *>();
            QCOMPARE(splitter->sizes().value(0), left);
            // The entry list takes what the window gains.
            manager->resize(manager->width() + 41 * run, manager->height());
            QApplication::processEvents();
            QCOMPARE(splitter->sizes().value(0), left);
            QVERIFY(manager->close());
            QCOMPARE(settings.value(QStringLiteral("metabar")).toInt(), left + 2);
        }
    }

    // Closing records the writer and the database for the next start. When
    // the master database refuses that (another program holds it), the
    // writer is told why; the window closes all the same (nothing typed is
    // lost), and the next close records them.
    void closingSaysWhenTheNextStartCannotBeRecorded()
    {
        KvUser *ann = gpMaster->getCurrentUser();
        KvDbInfo *second = secondDatabase();
        QVERIFY(second);
        gpMaster->setCurrentDb(second->getId()); // as a switch leaves it
        WindowMgrJournals *manager = openManager();
        auto hold = std::make_unique<WriteLock>(DataLocation::masterDbFile(), MasterSql::db());
        QVERIFY(hold->isHeld());
        SeamRecorder seams;
        QVERIFY(manager->close());
        QCOMPARE(seams.messageTexts(),
                 QStringList{QStringLiteral("The database to open at the next start could not be recorded.")});
        QCOMPARE(seams.messages.first().icon, QMessageBox::Warning);
        QCOMPARE(seams.messages.first().informativeText,
                 QStringLiteral("The master database did not accept the change: database is locked. The next start "
                                "may open the database used before."));
        QVERIFY(!manager->isVisible());
        QVERIFY(AppFixture::masterValue(QStringLiteral("SELECT default_dbid FROM user WHERE uid = ?"), {ann->getId()})
                    .toInt()
                != second->getId());

        hold.reset();
        WindowMgrJournals *next = openManager();
        QVERIFY(next->close());
        QCOMPARE(seams.messages.size(), 1);
        QCOMPARE(AppFixture::masterValue(QStringLiteral("SELECT default_dbid FROM user WHERE uid = ?"), {ann->getId()})
                     .toInt(),
                 second->getId());
    }

    // ---- Database switch ----

    void switchOpensTheChosenDatabase()
    {
        KvDbInfo *first = gpMaster->getCurrentDbInfo();
        KvDbInfo *second = secondDatabase();
        QVERIFY(second);
        WindowMgrJournals *manager = openManager();
        WindowMgrJournals *other = openManager();
        OtherWindow shownWindow;
        shownWindow.show();
        OtherWindow hiddenWindow;
        KvWindowCounts::countWindowBookmarks = 1;
        KvWindowCounts::countWindowMgrTodos = 2;
        KvWindowCounts::countWindowContacts = 3;
        KvWindowCounts::countWindowPlaces = 4;
        KvJournal *old = gpBuf->getJournal(1);

        chooseDatabaseWhenAsked(QStringLiteral("Second"));
        manager->openDatabase();
        QCOMPARE(gpMaster->getCurrentDbInfo(), second);
        QCOMPARE(shownWindow.closes, 1);
        QCOMPARE(hiddenWindow.closes, 0);
        QCOMPARE(KvWindowCounts::countWindowBookmarks, 0);
        QCOMPARE(KvWindowCounts::countWindowMgrTodos, 0);
        QCOMPARE(KvWindowCounts::countWindowContacts, 3);
        QCOMPARE(KvWindowCounts::countWindowPlaces, 4);
        // Both journal managers list the new database; the objects of the
        // database left are freed (the old entry among them).
        QCOMPARE(shown(manager), QStringList{"Only in the second"});
        QCOMPARE(shown(other), QStringList{"Only in the second"});
        QVERIFY(old);
        QCOMPARE(gpBuf->getRetiredCount(), 0);
        QVERIFY(!gpBuf->getJournal(1));
        QCOMPARE(QuotedText::withoutIsolates(child<QLabel>(manager, "statusLabel")->text()),
                 QStringLiteral("Ann / Second / 1 Total Journal Entry"));
        QVERIFY(first != second);
    }

    // After Open Database the Big Day box is the new database's: its phrase,
    // or no box where it has the box off, in every journal manager open.
    void switchShowsTheNewDatabasesBigDay_data()
    {
        QTest::addColumn<bool>("secondShows");
        QTest::addColumn<bool>("switchedOffHere"); // by the Big Day dialog before the switch
        QTest::newRow("the second shows its own") << true << false;
        QTest::newRow("the second has the box off") << false << false;
        QTest::newRow("switched off here, the second shows its own") << true << true;
    }
    void switchShowsTheNewDatabasesBigDay()
    {
        QFETCH(bool, secondShows);
        QFETCH(bool, switchedOffHere);
        FixedClock clock(QDateTime(QDate(2020, 6, 1), QTime(12, 0)));
        QVERIFY(gpBuf->saveBigdayInfo(true, QDate(2020, 6, 2), QStringLiteral("Trip"), QString()));
        KvDbInfo *second = secondDatabase();
        QVERIFY(second);
        if (secondShows) {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bigday"));
            db.setDatabaseName(gpMaster->filePathFor(second));
            QVERIFY(db.open());
            QSqlQuery q(db);
            for (const QString &sql :
                 {QStringLiteral("UPDATE startup SET value = 'on' WHERE field = 'bigday_display'"),
                  QStringLiteral("UPDATE startup SET value = 'Exam' WHERE field = 'bigday_phrase'"),
                  QStringLiteral("INSERT INTO startup (field, value) VALUES ('bigday_date', "
                                 "'2020-06-04')")})
                QVERIFY2(q.exec(sql), qPrintable(q.lastError().text()));
            q = QSqlQuery();
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("bigday"));
        WindowMgrJournals *manager = openManager();
        WindowMgrJournals *other = openManager();
        QCOMPARE(child<QTextBrowser>(other, "bigDayBox")->toPlainText().simplified(),
                 QStringLiteral("1 Day Until Trip"));
        if (switchedOffHere) {
            AppFixture::whenModal<DialogBigday>([](DialogBigday *d) {
                findButton<QCheckBox>(d, QStringLiteral("Display the Big Day box"))->setChecked(false);
                d->accept();
            });
            manager->showBigdayDialog();
            QVERIFY(!child<QTextBrowser>(manager, "bigDayBox")->isVisible());
        }

        chooseDatabaseWhenAsked(QStringLiteral("Second"));
        manager->openDatabase();
        QCOMPARE(gpMaster->getCurrentDbInfo(), second);
        for (WindowMgrJournals *shown : {manager, other}) {
            auto *box = child<QTextBrowser>(shown, "bigDayBox");
            if (secondShows) {
                QVERIFY(box->isVisible());
                QCOMPARE(box->toPlainText().simplified(), QStringLiteral("3 Days Until Exam"));
                QCOMPARE(box->height(), 260);
            } else {
                QCOMPARE(box->maximumHeight(), 0); // no room, as at a start with the box off
            }
        }
    }

    void switchStopsWhenAWindowRefusesToClose()
    {
        KvDbInfo *first = gpMaster->getCurrentDbInfo();
        QVERIFY(secondDatabase());
        WindowMgrJournals *manager = openManager();
        OtherWindow refusing(true);
        refusing.show();
        KvWindowCounts::countWindowBookmarks = 1;
        chooseDatabaseWhenAsked(QStringLiteral("Second"));
        manager->openDatabase();
        QCOMPARE(refusing.closes, 1);
        QVERIFY(refusing.isVisible());
        QCOMPARE(gpMaster->getCurrentDbInfo(), first);
        QCOMPARE(KvWindowCounts::countWindowBookmarks, 1);
        QCOMPARE(shown(manager), allTitles());
        QVERIFY(gpBuf->getJournal(1));
    }

    void failedOpenKeepsTheCurrentDatabase()
    {
        KvDbInfo *first = gpMaster->getCurrentDbInfo();
        KvDbInfo *second = secondDatabase();
        QVERIFY(second);
        QVERIFY(QFile::remove(gpMaster->filePathFor(second)));
        WindowMgrJournals *manager = openManager();
        SeamRecorder seams;
        chooseDatabaseWhenAsked(QStringLiteral("Second"));
        manager->openDatabase();
        // Nothing ends: the message names the file and says the open database stays.
        QCOMPARE(seams.messageTexts(), QStringList{"Unable to establish a database connection."});
        QCOMPARE(seams.messages.first().informativeText,
                 QStringLiteral("The journal database \"%1\" cannot be used. The file does not exist. The database "
                                "that is open stays open.")
                     .arg(gpMaster->filePathFor(second)));
        QCOMPARE(gpMaster->getCurrentDbInfo(), first);
        QCOMPARE(shown(manager), allTitles());
        manager->refreshView(true);
        QCOMPARE(shown(manager), allTitles());
    }

    void cancelledChoiceChangesNothing()
    {
        KvDbInfo *first = gpMaster->getCurrentDbInfo();
        QVERIFY(secondDatabase());
        WindowMgrJournals *manager = openManager();
        OtherWindow shownWindow;
        shownWindow.show();
        AppFixture::whenModal<DialogDbSelect>([](DialogDbSelect *d) { d->reject(); });
        manager->openDatabase();
        QCOMPARE(gpMaster->getCurrentDbInfo(), first);
        QCOMPARE(shownWindow.closes, 0);
    }
};

MERIDANE_TEST_MAIN(TestWindowMgrJournals)
#include "tst_windowmgrjournals.moc"
