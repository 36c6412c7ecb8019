// The journal manager on a small journal: its list, date tree and filters,
// preview, deletion and keys, opening entries, the big-day box, the select
// form, the database switch and what closing stores.
#include "managerfixture.h"
#include "modalanswer.h"
#include "seamrecorder.h"
#include "testmain.h"
#include "widgetfinder.h"

#include "app/dialogdbselect.h"
#include "app/kvwindowcounts.h"
#include "journals/controllerjournals.h"
#include "journals/dialogbigday.h"
#include "journals/treedatesexp.h"
#include "journals/viewjournals.h"
#include "journals/windowjedit.h"
#include "model/kvjournal.h"
#include "widgets/listcategories.h"
#include "widgets/listtags.h"

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QSettings>
#include <QSplitter>
#include <QTextBrowser>
#include <QTextEdit>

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

QString label(const WindowMgrJournals *manager)
{
    return child<QLabel>(manager, "filterLabel")->text();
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

// Ann's second database, a copy of the Basic Database with one entry.
KvDbInfo *secondDatabase()
{
    KvUser *ann = gpMaster->getCurrentUser();
    KvDbInfo *second = gpMaster->createDatabase(QStringLiteral("Second"), QString(), ann->getDirPath(),
                                                AppFixture::basicDatabase()->getId(), -1);
    if (!second)
        return nullptr;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("second"));
        db.setDatabaseName(gpMaster->filePathFor(second));
        if (!db.open()
            || !insertEntry({7, "2011-05-05 09:00:00", "Only in the second", 5, {}, {}, "", "<p>x</p>"},
                            QStringLiteral("second")))
            second = nullptr;
    }
    QSqlDatabase::removeDatabase(QStringLiteral("second"));
    return second;
}

void chooseDatabaseWhenAsked(const QString &name)
{
    AppFixture::whenModal<DialogDbSelect>([name](DialogDbSelect *dialog) {
        auto *list = dialog->findChild<QListWidget *>();
        for (int row = 0; row < list->count(); ++row) {
            if (list->item(row)->text().startsWith(name))
                list->setCurrentRow(row);
        }
        dialog->accept();
    });
}
} // namespace

// The record manager asking for an entry.
class WindowMgrArchives : public QWidget
{
    Q_OBJECT
public:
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
        // edits show 2000 to 2012 the list is not limited by them.
        QCOMPARE(shown(manager), allTitles());
        QCOMPARE(shown(manager, 1), (QStringList{"", "2008-11-02", "2009-03-05", "2009-12-31", "2010-01-01"}));
        // "All Dates" sorts above the years; a date text of letters sorts above it.
        QCOMPARE(topLevelDates(manager->dateTree()), (QStringList{"bad ", "All Dates", "2010", "2009", "2008"}));
        QCOMPARE(label(manager), kEm + QStringLiteral("No Filtering of Journal Entry Listings</em>"));
        QCOMPARE(child<QLabel>(manager, "statusLabel")->text(),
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
        QCOMPARE(file, (QStringList{"New Journal Entry...", "&Open Journal Entry", "&Delete Journal Entry", "--",
                                    "Journal Types...", "--", "Import Journal Entries...", "Export Journal Entries...",
                                    "--", "&Open Database...", "&Database Manager...", "Journal Manager...", "--",
                                    "E&xit"}));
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
        QCOMPARE(label(manager), dateText.isEmpty() ? kEm + QStringLiteral("No Filtering of Journal Entry Listings</em>")
                                                    : kEm + QStringLiteral("Date Filter: </em> <b>") + dateText
                                                          + QStringLiteral("</b> "));
        // A refresh rebuilds the tree but keeps the choice.
        manager->refreshView(false);
        QCOMPARE(shown(manager), titles);
        QVERIFY(manager->dateTree()->selectedItems().isEmpty());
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
        QTest::newRow("broken expression shows nothing") << 0 << true << "(" << QStringList{};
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
        QCOMPARE(label(manager), kEm + QStringLiteral("Display Filter</em>: <b>") + pattern.toHtmlEscaped()
                                     + QStringLiteral("</b> "));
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
        QCOMPARE(shown(manager), QStringList{"New Year"});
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

    // ---- Opening entries ----

    void openedEntryRefreshesTheListWhenItCloses()
    {
        WindowMgrJournals *manager = openManager();
        SeamRecorder seams;
        manager->openJournalEntry();
        QCOMPARE(seams.messageTexts(), QStringList{"No journal entry has been selected"});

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
        // A new window without saved settings.
        QCOMPARE(manager->size(), QSize(780, 580));
        QCOMPARE(manager->pos(), QPoint(20, 20));
        manager->resize(900, 600);
        QApplication::processEvents();
        auto *splitter = manager->findChild<QSplitter *>();
        splitter->setSizes({200, 500});
        const int left = splitter->sizes().first();
        QVERIFY(manager->close());
        QVERIFY(!manager->isVisible());

        QSettings settings;
        settings.beginGroup(QStringLiteral("WindowJournals"));
        QCOMPARE(settings.value(QStringLiteral("size")).toSize(), QSize(900, 600));
        QCOMPARE(settings.value(QStringLiteral("pos")).toPoint(), QPoint(20, 20));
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
        QCOMPARE(next->size(), QSize(900, 600));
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
        // Both journal managers list the new database; the old entry object stays readable.
        QCOMPARE(shown(manager), QStringList{"Only in the second"});
        QCOMPARE(shown(other), QStringList{"Only in the second"});
        QCOMPARE(old->getTitle(), QStringLiteral("Walk by the sea"));
        QVERIFY(!gpBuf->getJournal(1));
        QCOMPARE(child<QLabel>(manager, "statusLabel")->text(),
                 QStringLiteral("Ann / Second / 1 Total Journal Entries"));
        QVERIFY(first != second);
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
