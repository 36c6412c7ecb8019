// The pages of an entry in the entry editor: adding, renaming, deleting and
// re-ordering them, the limit of ten, and the commands that act on the page
// shown: keys, formatting, copying, find, files and printing.
#include "documentwithpicture.h"
#include "entryeditorsupport.h"
#include "freshcache.h"
#include "writelock.h"
#include "pdffile.h"
#include "seamrecorder.h"
#include "testdatabases.h"
#include "testenvironment.h"
#include "testmain.h"

#include "journals/dialogfind.h"
#include "journals/dialogpagereorder.h"
#include "model/kvjournal.h"
#include "model/kvtag.h"
#include "storage/kvdbbuffer.h"
#include "journals/pagedprintout.h"

#include <QClipboard>
#include <QDateTimeEdit>
#include <QListWidget>
#include <QPrinter>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QRegularExpression>
#include <QSqlQuery>

using namespace EntryEditor;

namespace {

// A stored entry with one page per title, each page's text its title in
// lower case.
int storePages(const QStringList &titles)
{
    // A new entry already has its first page: nothing is added for index 0, and setPage fills it
    // directly. Later titles need addPage first, which takes a title and a description but no
    // text, so setPage follows for them too.
    KvJournal *entry = gpBuf->createJournalEntry();
    entry->setTitle(QStringLiteral("Pages"));
    for (int i = 0; i < titles.size(); ++i) {
        if (i > 0)
            entry->addPage(titles.at(i), QString());
        entry->setPage(i, titles.at(i), QStringLiteral("about %1").arg(titles.at(i)),
                       QStringLiteral("<p>%1</p>").arg(titles.at(i).toLower()));
    }
    // The id is read after the save. A failed save gives -1, which callers here pass on to open or
    // to a query without a check of their own.
    return gpBuf->saveJournalToDB(entry) ? entry->getId() : -1;
}

// The stored page titles of an entry in page order.
QStringList storedTitles(int id)
{
    QStringList titles;
    QSqlQuery q;
    // Read with a query on the default connection rather than from the window or gpBuf, so a test
    // can tell what is stored from what is merely held in memory.
    q.prepare(QStringLiteral("SELECT page_title FROM jnl2page WHERE jnl_id = ? ORDER BY page_order"));
    q.addBindValue(id);
    // A query that fails yields no rows and so an empty list. The callers compare with lists that
    // are not empty, so such a failure shows as a failed comparison.
    q.exec();
    while (q.next())
        titles << q.value(0).toString();
    return titles;
}

// An entry as a journal from elsewhere may hold it: its pages stored in
// this order with these page orders, each page's text its title in lower
// case; returns its id.
int storeFromElsewhere(const QStringList &titles, const QList<int> &orders)
{
    // On an empty table MAX gives NULL, IFNULL turns it into 0, and the first id is 1. A failed
    // insert returns -1 instead, which is why the caller checks for at least 1.
    const int id = FreshCache::scalar(QStringLiteral("SELECT IFNULL(MAX(jnl_id), 0) + 1 FROM jnls")).toInt();
    QSqlQuery q;
    // Plain SQL puts the rows in as given, past gpBuf and KvJournal, so that an eleventh page or a
    // page order of -1 reaches the database unaltered.
    q.prepare(QStringLiteral("INSERT INTO jnls (jnl_id, jnl_title, jnl_summary, jnl_summary_type, jnl_date, "
                             "type_id, favorite) VALUES (?, 'From elsewhere', '', 'JST_CUSTOM', "
                             "'2024-01-02 03:04:05', 5, 0)"));
    q.addBindValue(id);
    if (!q.exec())
        return -1;
    for (int i = 0; i < titles.size(); ++i) {
        // The values bind by position: entry id, title, text, order. The orders list must be at
        // least as long as the titles, since both are read at the same index.
        q.prepare(QStringLiteral("INSERT INTO jnl2page (jnl_id, page_title, page_description, page_content, "
                                 "page_order) VALUES (?, ?, '', ?, ?)"));
        q.addBindValue(id);
        q.addBindValue(titles.at(i));
        q.addBindValue(QStringLiteral("<p>%1</p>").arg(titles.at(i).toLower()));
        q.addBindValue(orders.at(i));
        if (!q.exec())
            return -1;
    }
    return id;
}

// The stored pages of an entry in page order, as "order|title", each whose
// text is not its title in lower case marked "(text lost)".
QStringList storedPages(int id)
{
    QStringList pages;
    QSqlQuery q;
    // The rowid settles ties: two pages stored with the same order number come out in a definite
    // sequence, and the lists compared do not vary from run to run.
    q.prepare(QStringLiteral("SELECT page_order, page_title, page_content FROM jnl2page WHERE jnl_id = ? "
                             "ORDER BY page_order, rowid"));
    q.addBindValue(id);
    q.exec();
    while (q.next()) {
        const QString title = q.value(1).toString();
        // A search rather than an equality test, so markup that a save puts around the paragraph
        // does not count as lost text. The closing tag matters: without it "<p>day 1" would also
        // be found in the text of "Day 11".
        const bool text = q.value(2).toString().contains(QStringLiteral("<p>%1</p>").arg(title.toLower()));
        pages << q.value(0).toString() + u'|' + title + (text ? QString() : QStringLiteral(" (text lost)"));
    }
    return pages;
}

// The pages as storedPages gives them once stored in this order.
QStringList pagesAsStored(const QStringList &titles)
{
    // The orders are counted from 0 without gaps, so {"Day 0", "Day 1"} becomes "0|Day 0", "1|Day
    // 1". A page left with its old number, such as -1, then fails the comparison, as does one
    // marked "(text lost)".
    QStringList pages;
    for (int i = 0; i < titles.size(); ++i)
        pages << QStringLiteral("%1|%2").arg(i).arg(titles.at(i));
    return pages;
}

constexpr int kMaxPages = KvJournal::kMaxPages;
// Used both to look the message up among those recorded and to compare its text, so it has to
// match the program's wording to the letter.
const QString kMorePages = QStringLiteral("This journal entry has more pages than the editor can show.");

// "Day 1" to "Day n".
QStringList days(int from, int to)
{
    // Both ends are included: days(1, 11) gives eleven titles, one more than the editor shows, and
    // days(0, 2) begins with "Day 0".
    QStringList titles;
    for (int day = from; day <= to; ++day)
        titles << QStringLiteral("Day %1").arg(day);
    return titles;
}

// This works for pages whose tab has not been opened as well: loadsEachPageWhenFirstShown ends by
// getting "b" here from a page that was still pending when last looked at.
QStringList pageTexts(WindowJEdit *window)
{
    QStringList texts;
    for (int i = 0; i < window->pageCount(); ++i)
        texts << pageText(window->pageEditor(i));
    return texts;
}

} // namespace

// Qt Test calls init before and cleanup after each test function, and once per data row, so a row
// starts with a database of its own and no windows. Several tests depend on this when they count
// whole tables, for example expecting exactly one row in jnls.
class TestEntryPages : public QObject
{
    Q_OBJECT

    std::unique_ptr<FreshCache> m_cache;
    // Records the messages and file requests the program makes and hands out the answers queued
    // for them. Declared after m_cache, it is destroyed before it, in the same order cleanup uses.
    std::unique_ptr<SeamRecorder> m_seams;

private Q_SLOTS:
    void init()
    {
        m_cache = std::make_unique<FreshCache>();
        // A failed check in init makes Qt Test skip the test function, so no test runs against a
        // database that did not open.
        QVERIFY(m_cache->isReady());
        m_seams = std::make_unique<SeamRecorder>();
    }

    void cleanup()
    {
        // The order matters. Windows close first, while the recorder and the database they work
        // with still exist; the database goes last. Qt Test runs this after a failed test too, so
        // a test that stops halfway does not leave its window to the next one.
        closeAll(*m_seams);
        Seams::resetAll();
        m_seams.reset();
        m_cache.reset();
    }

    void addsAndRenamesPages()
    {
        const int id = storePages({QStringLiteral("A")});
        QPointer<WindowJEdit> window = open(id);
        {
            // Cancelled, or without a name: nothing.
            const auto cancel = answerPageDialog(QString());
            // The answer has to be in place before this call, because the dialog is modal and
            // newPage returns only when it has closed. Checking seen() afterwards rules out that
            // no page was added merely because no dialog came up.
            window->newPage();
            QVERIFY(cancel->seen());
            const auto empty = answerPageDialog(QStringLiteral(""), QStringLiteral("no name"));
            window->newPage();
            QVERIFY(empty->seen());
        }
        QCOMPARE(tabTexts(window), QStringList{"A"});
        // Opening the page dialog and leaving it without a result must not mark the entry as
        // changed, or closing it would ask about saving nothing.
        QVERIFY(!window->isEntryModified());

        {
            const auto answer = answerPageDialog(QStringLiteral("B"), QStringLiteral("the second"));
            window->newPage();
            QVERIFY(answer->seen());
        }
        QCOMPARE(tabTexts(window), (QStringList{"A", "B"}));
        // The new page is shown: the page commands and typing go to it.
        QCOMPARE(tabs(window)->currentIndex(), 1);
        QCOMPARE(window->currentPageIndex(), 1);
        QCOMPARE(pageText(window->pageEditor(1)), QString());
        // The page exists in the entry in memory at once, before a save, and the window's tabs and
        // the entry must agree on the count.
        QCOMPARE(window->journalEntry()->getPageCount(), 2);
        QCOMPARE(window->journalEntry()->getPageDescription(1), QStringLiteral("the second"));

        tabs(window)->setCurrentIndex(1);
        {
            // The dialog has to open with the page's present name and description. The answer
            // changes the name alone, to one with an ampersand, which the tab bar treats
            // specially.
            ModalAnswer answer([](QWidget *modal) {
                QCOMPARE(modal->windowTitle(), QStringLiteral("Journal Page Properties"));
                QCOMPARE(modal->findChildren<QLineEdit *>().first()->text(), QStringLiteral("B"));
                QCOMPARE(modal->findChild<QTextEdit *>()->toPlainText(), QStringLiteral("the second"));
                modal->findChildren<QLineEdit *>().first()->setText(QStringLiteral("B&eta"));
                static_cast<QDialog *>(modal)->accept();
            });
            window->propertiesPage();
            QVERIFY(answer.seen());
        }
        // Qt reads a single ampersand in a tab's text as a shortcut mark, so "B&eta" would show as
        // "Beta" with an underlined letter. The tab therefore holds it doubled, while the entry
        // and the database keep the single one.
        QCOMPARE(tabs(window)->tabText(1), QStringLiteral("B&&eta")); // shown as written
        QCOMPARE(tabTexts(window), (QStringList{"A", "B&eta"}));
        QCOMPARE(window->journalEntry()->getPageTitle(1), QStringLiteral("B&eta"));
        {
            // An empty name is turned down when renaming as it was when adding: the page keeps the
            // title it had.
            const auto empty = answerPageDialog(QStringLiteral(""));
            window->propertiesPage();
        }
        QCOMPARE(tabTexts(window), (QStringList{"A", "B&eta"}));

        QVERIFY(typeInto(window, 1, QStringLiteral("typed")));
        QVERIFY(window->saveJournal());
        QCOMPARE(storedTitles(id), (QStringList{"A", "B&eta"}));
        // Page orders count from 0, so order 1 is the page just added. The typed text being there
        // shows that the new page's editor is matched to the right row.
        QVERIFY(FreshCache::scalar(QStringLiteral("SELECT page_content FROM jnl2page WHERE jnl_id = %1 AND page_order = 1")
                                       .arg(id))
                    .toString()
                    .contains(QStringLiteral("typed")));
    }

    // An entry opens with its first page loaded; each other page loads when
    // its tab is first shown and, until changed, is stored as it was.
    void loadsEachPageWhenFirstShown()
    {
        const int id = storePages({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
        // Reads the stored text as it stands, without decoding, so that two readings can be
        // compared for a rewrite of any kind.
        const auto stored = [id](int page) {
            return FreshCache::scalar(QStringLiteral("SELECT page_content FROM jnl2page WHERE jnl_id = %1 AND "
                                                     "page_order = %2")
                                          .arg(id)
                                          .arg(page))
                .toString();
        };
        // Taken before the window opens, as the measure for later. Had the editor loaded this page
        // and written its own markup back, the text could look the same on screen and still differ
        // here.
        const QString second = stored(1);
        QPointer<WindowJEdit> window = open(id);
        QVERIFY(!window->pageEditor(0)->hasPendingPage());
        QVERIFY(window->pageEditor(1)->hasPendingPage());
        QVERIFY(window->pageEditor(2)->hasPendingPage());
        QVERIFY(!window->isEntryModified());
        // The save happens while two pages are still pending, so their editors do not hold the
        // text yet. Storing what those editors contain would empty the pages; the comparisons
        // below catch that.
        QVERIFY(window->saveJournal());
        QCOMPARE(stored(1), second);
        QCOMPARE(stored(2), QStringLiteral("<p>c</p>"));

        tabs(window)->setCurrentIndex(2);
        // The page loads in the event loop after its tab is shown, so the check is repeated until
        // it succeeds. Page 1 must stay pending: showing one tab loads that page and not its
        // neighbours.
        QTRY_VERIFY(!window->pageEditor(2)->hasPendingPage());
        QVERIFY(window->pageEditor(1)->hasPendingPage());
        QCOMPARE(pageText(window->pageEditor(2)), QStringLiteral("c"));
        QVERIFY(!window->isEntryModified()); // looked at, not changed

        QVERIFY(typeInto(window, 2, QStringLiteral("more")));
        QVERIFY(window->isEntryModified());
        QVERIFY(window->saveJournal());
        // typeInto adds at the end of the page, so "c" and "more" give "cmore". Page 1, still
        // unopened after the second save, must equal its first reading.
        QVERIFY(stored(2).contains(QStringLiteral("cmore")));
        QCOMPARE(stored(1), second);
        QCOMPARE(pageTexts(window), (QStringList{"a", "b", "cmore"}));
    }

    void deletesPages_data()
    {
        QTest::addColumn<int>("deleted");
        QTest::addColumn<QStringList>("tabsLeft");
        // The index shown after the deletion. The following page takes the place of the deleted
        // one, so deleting 0 or 1 keeps the index; deleting 2, the last of three, leaves nothing
        // at 2 and steps back to 1.
        QTest::addColumn<int>("shown");
        QTest::newRow("first") << 0 << QStringList{"B", "C"} << 0;
        QTest::newRow("middle") << 1 << QStringList{"A", "C"} << 1;
        QTest::newRow("last") << 2 << QStringList{"A", "B"} << 1;
    }

    // The pages after the deleted one move up with their text, unsaved
    // edits included; the deletion is stored with the next save.
    void deletesPages()
    {
        QFETCH(int, deleted);
        QFETCH(QStringList, tabsLeft);
        QFETCH(int, shown);
        const int id = storePages({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
        QPointer<WindowJEdit> window = open(id);
        // The edit is made in C, the page that has to move when A or B goes. In the row "last" the
        // edited page is itself the one deleted, and its text is expected nowhere.
        QVERIFY(typeInto(window, 2, QStringLiteral(" edited")));

        // No leaves everything as it was.
        tabs(window)->setCurrentIndex(deleted);
        // Answers are used in the order queued: the first deletePage gets No, the second Yes.
        m_seams->messageAnswers << QMessageBox::No << QMessageBox::Yes;
        window->deletePage();
        QCOMPARE(window->pageCount(), 3);
        // The first box is the one answered with No. Its text must name the page shown, which ties
        // the question to the tab chosen above.
        const Seams::MessageRequest asked = m_seams->boxes().first();
        QCOMPARE(asked.icon, QMessageBox::Question);
        QCOMPARE(asked.text, QStringLiteral("Are you sure that you want to delete the following page : \n\n '%1' \n")
                                 .arg(QStringList{"A", "B", "C"}.at(deleted)));
        QCOMPARE(asked.informativeText,
                 QStringLiteral("Note that this will PERMANENTLY DELETE THIS PAGE from the database. "));

        window->deletePage();
        QCOMPARE(tabTexts(window), tabsLeft);
        QCOMPARE(tabs(window)->currentIndex(), shown);
        QCOMPARE(window->currentPageIndex(), shown);
        QStringList texts;
        // The expected texts follow the titles left: "C" stands for "c edited" and the others for
        // their lower-case title. For the row "middle" that is {"a", "c edited"}.
        for (const QString &title : tabsLeft)
            texts << (title == QLatin1String("C") ? QStringLiteral("c edited") : title.toLower());
        QCOMPARE(pageTexts(window), texts);
        // The window and the entry in memory each keep the titles, and both must have closed the
        // gap. If one of them still counted the deleted page, the next save would pair titles with
        // the wrong texts.
        for (int i = 0; i < tabsLeft.size(); ++i) {
            QCOMPARE(window->pageTitle(i), tabsLeft.at(i));
            QCOMPARE(window->journalEntry()->getPageTitle(i), tabsLeft.at(i));
        }
        QVERIFY(window->isEntryModified());
        // Until the save the database still holds three pages, so closing without saving would
        // bring the deleted page back.
        QCOMPARE(storedTitles(id), (QStringList{"A", "B", "C"}));
        QVERIFY(window->saveJournal());
        QCOMPARE(storedTitles(id), tabsLeft);
    }

    void keepsTheLastPage()
    {
        QPointer<WindowJEdit> window = open(storePages({QStringLiteral("Only")}));
        // No answer is queued, because no question is expected: an entry keeps at least one page,
        // and the request ends in a plain notice.
        window->deletePage();
        const QList<Seams::MessageRequest> refused = m_seams->told(QStringLiteral("This page cannot be deleted."));
        QCOMPARE(refused.size(), 1);
        QCOMPARE(refused.first().icon, QMessageBox::Information);
        QCOMPARE(window->pageCount(), 1);
        QCOMPARE(tabTexts(window), QStringList{"Only"});
    }

    // Ten pages load and store in order; an eleventh is refused.
    void holdsAtMostTenPages()
    {
        // Titles run from "P1" to "P10". Sorted as text, "P10" would come before "P2", so the
        // comparisons also show that pages go by their order number and not by title.
        QStringList titles;
        for (int i = 1; i <= 10; ++i)
            titles << QStringLiteral("P%1").arg(i);
        const int id = storePages(titles);
        QPointer<WindowJEdit> window = open(id);
        QCOMPARE(tabTexts(window), titles);
        QCOMPARE(pageText(window->pageEditor(9)), QStringLiteral("p10"));

        // Stands by for a dialog that must not appear. Should one come up, it is accepted so that
        // newPage can return and the check below can fail instead of the test hanging.
        ModalAnswer unexpected([](QWidget *modal) { static_cast<QDialog *>(modal)->accept(); });
        window->newPage();
        // Gives a dialog opened late, from the event loop, time to show before its absence is
        // checked.
        QTest::qWait(20);
        QVERIFY(!unexpected.seen());
        const QList<Seams::MessageRequest> refused =
            m_seams->told(QStringLiteral("This journal entry already has 10 pages."));
        QCOMPARE(refused.size(), 1);
        QCOMPARE(refused.first().title, QStringLiteral("Meridane")); // the program's name
        QCOMPARE(window->pageCount(), 10);
        QCOMPARE(window->journalEntry()->getPageCount(), 10);

        // A refused page must leave nothing behind that would spoil the entry: it still saves,
        // with its ten pages in order.
        QVERIFY(window->saveJournal());
        QCOMPARE(storedTitles(id), titles);
    }

    // A page stored larger than a page may hold (by an older version, or
    // another program) is shown read-only, only its beginning, under a note
    // that says why: typing into it changes nothing, the note names what was
    // typed, and a save stores the page whole, as it was. The note's button
    // spreads it over pages within the limit, every word kept in order: the
    // entry keeps ten pages, and the rest goes on in an entry that continues
    // it, dated as it. The pages then take typing.
    void holdsAndSpreadsAPageLargerThanAPageMayHold_data()
    {
        QTest::addColumn<int>("pagesBefore"); // the first is the large one
        QTest::addColumn<int>("pagesAfter");
        QTest::addColumn<int>("continued"); // pages of the entry that continues it; 0: none
        // The large text alone comes to four pages within the limit, which fit into the one entry.
        QTest::newRow("the only page") << 1 << 4 << 0;
        // The large page becomes four and the nine others follow, thirteen in all. Ten stay in the
        // entry and the remaining three go to the entry that continues it.
        QTest::newRow("the first of ten pages") << 10 << 10 << 3;
    }
    void holdsAndSpreadsAPageLargerThanAPageMayHold()
    {
        QFETCH(int, pagesBefore);
        QFETCH(int, pagesAfter);
        QFETCH(int, continued);
        QString large;
        // A line is 47 characters with its tags, so about 111,550 lines make up the 5 MiB. The
        // number is padded to seven digits, which keeps the lines equally long and lets the
        // pattern further down find each of them and check its place.
        for (int line = 0; large.size() < 5 * 1024 * 1024; ++line)
            large += QStringLiteral("<p>line %1 of a \"page\" stored long ago</p>").arg(line, 7, 10, QLatin1Char('0'));
        KvJournal *entry = gpBuf->createJournalEntry();
        entry->setTitle(QStringLiteral("Long"));
        // A date well in the past, so that the continuing entry is seen to take its date from this
        // one and not from the day of the spread.
        entry->setDate(QStringLiteral("2019-04-05 06:07:08"));
        entry->setPage(0, QStringLiteral("Day"), QString(), large);
        for (int i = 1; i < pagesBefore; ++i) {
            entry->addPage(QStringLiteral("P%1").arg(i + 1), QString());
            entry->setPage(i, QStringLiteral("P%1").arg(i + 1), QString(), QStringLiteral("<p>p%1</p>").arg(i + 1));
        }
        entry->setContentsRetrieved(true);
        QList<KvTag *> tags{new KvTag(-1, QStringLiteral("river"), 0, 0)};
        entry->setTags(&tags);
        entry->setTagsRetrieved(true);
        QVERIFY(gpBuf->saveJournalToDB(entry));
        const int id = entry->getId();
        // Saving the entry has made the tag known to gpBuf, counted once. The count is compared
        // again after the spread, when a second entry may carry the tag.
        QCOMPARE(gpBuf->getTag(QStringLiteral("river"))->getJournalCount(), 1);

        QPointer<WindowJEdit> window = open(id);
        HtmlEditor *held = window->pageEditor(0);
        QVERIFY(held->isHeld());
        auto *note = child<QLabel>(held, "pageSizeText");
        auto *spread = child<QPushButton>(held, "spreadPageButton");
        QVERIFY(note && note->isVisible());
        QVERIFY(spread && spread->isVisible());
        // The text built above is 5 MiB of plain characters, yet the note speaks of 6.1 MiB: the
        // page is stored in an encoded form, which is longer, and KvDbBuffer::dbdecode turns it
        // back.
        QVERIFY2(note->text().startsWith(QStringLiteral("This page holds 6.1 MiB, more than the 2.0 MiB a page may "
                                                        "hold: so large a page cannot take typing without losing "
                                                        "it. It is shown read-only, and only its beginning (")),
                 qPrintable(note->text()));
        const QString shown = pageText(held);
        QVERIFY(shown.startsWith(QLatin1String("line 0000000 of a")));
        // A line shows 40 of its 47 characters, so the whole page as text would be about 85% of
        // the size of its HTML. Less than half means that the view really got the beginning alone.
        QVERIFY(shown.size() < large.size() / 2);

        // Typed into, it takes nothing, and says what was typed.
        QVERIFY(focusPage(window, 0));
        // The keys go to the view's focus proxy, the inner widget through which a web view takes
        // its keyboard input, and not to the view itself.
        QTest::keyClicks(pageView(held)->view()->focusProxy(), QStringLiteral("typed words"));
        QTRY_VERIFY(note->text().endsWith(QStringLiteral("Typed here and not taken: typed words")));
        QCOMPARE(pageText(held), shown);
        // So in its HTML Source view, which takes no typing either.
        child<QTabWidget>(held, "tabWidget")->setCurrentIndex(1);
        auto *source = child<QPlainTextEdit>(held, "plainTextEdit");
        source->setFocus();
        // The note keeps one running record for both views: these words are joined to those typed
        // into the page view, which is why the expected ending holds both.
        QTest::keyClicks(source, QStringLiteral(" and more"));
        QTRY_VERIFY2(note->text().endsWith(QStringLiteral("Typed here and not taken: typed words and more")),
                     qPrintable(note->text()));
        child<QTabWidget>(held, "tabWidget")->setCurrentIndex(0);
        // No command changes it either.
        window->textBold();
        // Selecting everything and cutting is the hardest case for a held page: if the cut got
        // through, the beginning shown would vanish and the entry would count as changed.
        window->selectAll();
        window->editCut();
        QVERIFY(!window->isEntryModified());
        QVERIFY(window->saveJournal());
        // Compared after decoding and against the full text. Had the save taken the page from its
        // editor, only the beginning shown there would have been stored.
        QCOMPARE(KvDbBuffer::dbdecode(FreshCache::scalar(QStringLiteral("SELECT page_content FROM jnl2page WHERE "
                                                                        "jnl_id = %1 AND page_order = 0")
                                                             .arg(id))
                                          .toString()),
                 large);

        QTest::mouseClick(spread, Qt::LeftButton);
        QCOMPARE(m_seams->told(QStringLiteral("The page was spread over pages within the limit.")).size(), 1);
        QCOMPARE(FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM jnl2page WHERE jnl_id = %1").arg(id)),
                 pagesAfter);
        // The limit is in bytes, while LENGTH of a text counts characters in SQLite. The cast to
        // BLOB makes it count bytes, so letters that take several bytes are measured properly.
        QCOMPARE(FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM jnl2page WHERE LENGTH(CAST(page_content AS "
                                                  "BLOB)) > %1")
                                       .arg(WebEditView::maxPageBytes())),
                 0);
        QCOMPARE(window->pageCount(), pagesAfter);
        // The first part keeps the page's title and the further ones are numbered from 2. These
        // three titles are the same in both rows, so the check does not depend on how many pages
        // the entry had.
        QCOMPARE(tabTexts(window).mid(0, 3), (QStringList{"Day", "Day (2)", "Day (3)"}));

        // Every line, in order, on the pages of the entry and of the one that continues it.
        QList<int> entries{id};
        // The database holds no other entries at this point, so whatever has a different id was
        // made by the spread. In the row "the only page" there is none and the loop does not run.
        QSqlQuery q(QStringLiteral("SELECT jnl_id, jnl_title, jnl_date FROM jnls WHERE jnl_id <> %1").arg(id));
        while (q.next()) {
            QCOMPARE(q.value(1).toString(), QStringLiteral("Long (continued, 2 of 2)"));
            QCOMPARE(q.value(2).toString(), QStringLiteral("2019-04-05 06:07:08"));
            entries << q.value(0).toInt();
        }
        QCOMPARE(entries.size(), continued > 0 ? 2 : 1);
        QString text;
        // The entry itself comes first and the one that continues it second, so the joined text
        // reads in the order a person would read the pages.
        for (int stored : std::as_const(entries)) {
            QSqlQuery pages(
                QStringLiteral("SELECT page_content FROM jnl2page WHERE jnl_id = %1 ORDER BY page_order").arg(stored));
            int count = 0;
            while (pages.next()) {
                text += KvDbBuffer::dbdecode(pages.value(0).toString());
                ++count;
            }
            // The pages of the first entry were counted above; this count is for the entry that
            // continues it.
            if (stored != id)
                QCOMPARE(count, continued);
        }
        static const QRegularExpression line(QStringLiteral("line (\\d{7}) of a \"page\""));
        int expected = 0;
        // The numbers must run 0, 1, 2 and so on, so a line that is lost, doubled or moved fails
        // at its place. Lines missing from the end would go unnoticed by the loop, which is why
        // their total is compared with the original afterwards.
        for (auto it = line.globalMatch(text); it.hasNext(); ++expected)
            QCOMPARE(it.next().captured(1).toInt(), expected);
        QCOMPARE(expected, large.count(QStringLiteral("<p>line ")));
        // With ten pages before, the last small page, "p10", is among those pushed out of the
        // first entry. Finding it shows that the untouched pages travel along and not just the
        // large one.
        if (pagesBefore > 1)
            QVERIFY(text.contains(QStringLiteral("<p>p%1</p>").arg(pagesBefore)));
        // The entry that continues it carries its tag, and the tag counts it.
        const int tagged = FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM jnl2tag"));
        QCOMPARE(tagged, int(entries.size()));
        // The count gpBuf holds in memory must follow the rows in the database: 1 when the entry
        // stayed alone, 2 when it was continued.
        QCOMPARE(gpBuf->getTag(QStringLiteral("river"))->getJournalCount(), tagged);

        // Within the limit, the pages take typing.
        QVERIFY(!window->pageEditor(0)->isHeld());
        QVERIFY(!child<QWidget>(window->pageEditor(0), "pageSizeNote")->isVisible());
        // Page 1 is "Day (2)", a page the spread made, so this also shows that new pages get
        // editors that take typing.
        QVERIFY(typeInto(window, 1, QStringLiteral(" more")));
        QVERIFY(window->isEntryModified());
    }

    // A whole document stored as one page, a picture of nearly a page
    // between its lines: held, it shows its real beginning, the lines
    // before the picture (never an empty wrapper); spread, it gives three
    // pages, each with lines of it or the picture.
    void aHeldDocumentShowsTheTextBeforeItsPicture_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<int>("lineCount");
        for (const DocumentWithPicture::Wrapper &wrapper : DocumentWithPicture::wrappers()) {
            // Wrapped in a QByteArray so that the comparisons below go by the characters of the
            // name; two plain character pointers would be compared by address.
            const QByteArray name(wrapper.name);
            if (name != "html and body" && name != "a browser's document" && name != "upper case tags and comments")
                continue;
            int lineCount = 0;
            // The picture is 4 KiB short of the limit: it fits on a page of its own, but with the
            // lines around it the document does not fit on one. That leaves lines, picture, lines,
            // the three pages expected later.
            const QString html =
                DocumentWithPicture::document(wrapper, WebEditView::maxPageBytes() - 4 * 1024, &lineCount);
            QTest::newRow(wrapper.name) << html << lineCount;
        }
    }
    void aHeldDocumentShowsTheTextBeforeItsPicture()
    {
        QFETCH(QString, html);
        QFETCH(int, lineCount);
        const int id = storeOnePage(QStringLiteral("Day"), html);
        QVERIFY(id > 0);
        QPointer<WindowJEdit> window = open(id);
        HtmlEditor *held = window->pageEditor(0);
        QVERIFY(held->isHeld());
        // The numbers of the lines that can be seen. The first must be 0: the beginning shown has
        // to come from the start of the text and not from somewhere behind the picture.
        const QList<int> shown = DocumentWithPicture::lineNumbers(pageText(held));
        QVERIFY2(!shown.isEmpty() && shown.first() == 0, qPrintable(pageText(held).left(200)));
        auto *note = child<QLabel>(held, "pageSizeText");
        // An empty "<html></html>" is exactly 13 bytes. A note giving that size would mean that
        // the beginning was cut inside the wrapper, before the first line of text.
        QVERIFY2(!note->text().contains(QLatin1String("(13 bytes)")), qPrintable(note->text()));

        QTest::mouseClick(child<QPushButton>(held, "spreadPageButton"), Qt::LeftButton);
        QCOMPARE(m_seams->told(QStringLiteral("The page was spread over pages within the limit.")).size(), 1);
        QSqlQuery pages(
            QStringLiteral("SELECT page_content FROM jnl2page WHERE jnl_id = %1 ORDER BY page_order").arg(id));
        QList<int> lines;
        int count = 0;
        while (pages.next()) {
            const QString page = KvDbBuffer::dbdecode(pages.value(0).toString());
            // Checked for each page in turn, since a cut in the wrong place could give a page of
            // bare wrapper tags and still leave the line numbers complete.
            QVERIFY2(DocumentWithPicture::showsSomething(page), qPrintable(page.left(300)));
            lines += DocumentWithPicture::lineNumbers(page);
            ++count;
        }
        QCOMPARE(count, 3);
        QCOMPARE(window->pageCount(), 3);
        QCOMPARE(lines.size(), lineCount);
        // The numbers must be 0 up to lineCount - 1. Together with the size check this shows that
        // no line was lost, repeated or moved across the picture.
        for (int i = 0; i < lines.size(); ++i)
            QCOMPARE(lines.at(i), i);
    }

    // A page whose one part nothing divides (a picture written into it)
    // is larger than a page may hold whatever the spread does: it says so,
    // naming the part and its size, and leaves the entry as stored, with
    // no page and no markup added; pressed again, the same.
    void aPictureNoPageBreakDividesIsKeptAsStored_data()
    {
        // The markup around the picture, with %1 where the picture goes. In the first row it has a
        // paragraph to itself; in the second it shares a div with words, and dividing that div
        // would still not make the picture smaller.
        QTest::addColumn<QString>("around");
        QTest::newRow("in a paragraph") << QStringLiteral("<p>Before the picture</p><p>%1</p><p>after it</p>");
        QTest::newRow("in a div") << QStringLiteral("<div>Before the picture %1 after it</div>");
    }
    void aPictureNoPageBreakDividesIsKeptAsStored()
    {
        QFETCH(QString, around);
        // 2.4 MB of picture, 3.2 MB as written into the page.
        const QString picture = QStringLiteral("<img src=\"data:image/png;base64,%1\">").arg(QString(3200000, u'Q'));
        const QString page = around.arg(picture);
        KvJournal *entry = gpBuf->createJournalEntry();
        entry->setTitle(QStringLiteral("Picture"));
        entry->setPage(0, QStringLiteral("Day"), QString(), page);
        // A second, small page shows that the refusal leaves the neighbours alone: the entry must
        // still have two pages after both presses.
        entry->addPage(QStringLiteral("Next"), QString());
        entry->setPage(1, QStringLiteral("Next"), QString(), QStringLiteral("<p>next</p>"));
        entry->setContentsRetrieved(true);
        QVERIFY(gpBuf->saveJournalToDB(entry));
        const int id = entry->getId();
        QPointer<WindowJEdit> window = open(id);
        QVERIFY(window->pageEditor(0)->isHeld());
        for (int press = 1; press <= 2; ++press) {
            QTest::mouseClick(child<QPushButton>(window->pageEditor(0), "spreadPageButton"), Qt::LeftButton);
            const QList<Seams::MessageRequest> kept =
                m_seams->told(QStringLiteral("The page was not spread over pages."));
            // told() gives the matching messages since the test began, so the second press is
            // expected to find two. One alone would mean that the button had gone silent.
            QCOMPARE(kept.size(), press);
            // The picture's 3,200,000 characters are 3.05 MiB, told as 3.1. The message counts
            // pages from 1, although this one is stored with order 0.
            QCOMPARE(kept.last().informativeText,
                     QStringLiteral("Page 1 (\"Day\") holds a picture (<img>) of 3.1 MiB, which no page break can "
                                    "divide, larger than the 2.0 MiB a page may hold: it is kept as it is stored, "
                                    "read-only."));
            QCOMPARE(FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM jnls")), 1);
            QCOMPARE(FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM jnl2page WHERE jnl_id = %1").arg(id)), 2);
            // Compared character for character: a spread that first divided the page and then gave
            // up could leave extra tags in it, which the page counts would not show.
            QCOMPARE(KvDbBuffer::dbdecode(FreshCache::scalar(QStringLiteral("SELECT page_content FROM jnl2page WHERE "
                                                                            "jnl_id = %1 AND page_order = 0")
                                                                 .arg(id))
                                              .toString()),
                     page);
            QCOMPARE(window->pageCount(), 2);
            QVERIFY(window->pageEditor(0)->isHeld());
            QVERIFY(!window->isEntryModified());
        }
    }

    // A spread the journal database refuses changes nothing and says why:
    // the page stays stored and held as it was, and no entry is made.
    void aRefusedSpreadKeepsThePage()
    {
        // This makes 85,019 copies of 38 characters, about 3.1 MiB: above the limit of 2.0 MiB, so
        // the page is held, and below twice the limit, so it fits on the two pages expected at the
        // end.
        const QString large = QStringLiteral("<p>words of a page stored long ago</p>").repeated(3 * 1024 * 1024 / 37);
        KvJournal *entry = gpBuf->createJournalEntry();
        entry->setTitle(QStringLiteral("Long"));
        entry->setPage(0, QStringLiteral("Day"), QString(), large);
        entry->setContentsRetrieved(true);
        QVERIFY(gpBuf->saveJournalToDB(entry));
        const int id = entry->getId();
        QPointer<WindowJEdit> window = open(id);
        QVERIFY(window->pageEditor(0)->isHeld());
        // Taken after the window has opened and loaded the entry. From here until the release,
        // writes by the program fail with SQLite's "database is locked".
        WriteLock lock(m_cache->path());
        QVERIFY(lock.isHeld());
        QTest::mouseClick(child<QPushButton>(window->pageEditor(0), "spreadPageButton"), Qt::LeftButton);
        const QList<Seams::MessageRequest> refused =
            m_seams->told(QStringLiteral("The page was not spread over pages."));
        QCOMPARE(refused.size(), 1);
        QVERIFY2(refused.first().informativeText.contains(QStringLiteral(": database is locked.")),
                 qPrintable(refused.first().informativeText));
        lock.release();
        QCOMPARE(FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM jnls")), 1);
        QCOMPARE(FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM jnl2page")), 1);
        QCOMPARE(window->journalEntry()->getPageCount(), 1);
        // The entry in memory counts as well as the stored one. If the parts had been put into it
        // before the write failed, the next ordinary save would store a spread that was reported
        // as not made.
        QCOMPARE(window->journalEntry()->getPageContent(0), large);
        QVERIFY(window->pageEditor(0)->isHeld());
        QVERIFY(!window->isEntryModified());

        // Asked again once the database takes it, it is spread.
        QTest::mouseClick(child<QPushButton>(window->pageEditor(0), "spreadPageButton"), Qt::LeftButton);
        QCOMPARE(m_seams->told(QStringLiteral("The page was spread over pages within the limit.")).size(), 1);
        QCOMPARE(FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM jnl2page WHERE jnl_id = %1").arg(id)), 2);
    }

    void entryFromElsewhereKeepsEveryPage_data()
    {
        QTest::addColumn<QStringList>("titles"); // as stored
        QTest::addColumn<QList<int>>("orders");
        QTest::addColumn<QStringList>("inOrder"); // every page, in page order
        QTest::newRow("eleven pages") << days(1, 11) << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10} << days(1, 11);
        // "Day 0" is stored last but with order -1, so it comes first when read by order. After a
        // save the three pages are expected as 0, 1 and 2, with "Day 0" at 0.
        QTest::newRow("a page below zero")
            << QStringList{"Day 1", "Day 2", "Day 0"} << QList<int>{0, 1, -1} << days(0, 2);
    }

    // A journal from elsewhere may hold an entry of more than ten pages, or
    // one with a page numbered below zero. The editor shows the first ten
    // pages in page order and says, once, that the entry holds more; a save
    // of the title alone keeps every page, numbered from 0.
    void entryFromElsewhereKeepsEveryPage()
    {
        QFETCH(QStringList, titles);
        QFETCH(QList<int>, orders);
        QFETCH(QStringList, inOrder);
        const int id = storeFromElsewhere(titles, orders);
        QVERIFY(id >= 1);
        QPointer<WindowJEdit> window = open(id);
        // For the entry of three pages mid() gives the whole list, so the same line serves both
        // rows.
        QCOMPARE(tabTexts(window), inOrder.mid(0, kMaxPages));
        QCOMPARE(pageText(window->pageEditor(0)), inOrder.first().toLower());
        const bool more = inOrder.size() > kMaxPages;
        QCOMPARE(m_seams->told(kMorePages).size(), more ? 1 : 0);
        if (more) {
            const Seams::MessageRequest told = m_seams->told(kMorePages).first();
            QCOMPARE(told.icon, QMessageBox::Information);
            QCOMPARE(told.text, kMorePages);
            QCOMPARE(told.informativeText,
                     QStringLiteral("It holds 11 pages; the editor shows the first 10. The other pages are kept as "
                                    "they are stored, and saving the entry keeps them after the pages shown."));
        }

        auto *title = child<QLineEdit>(window, "titleEdit");
        title->setFocus();
        title->selectAll();
        QTest::keyClicks(title, QStringLiteral("Renamed"));
        // Ctrl+S is pressed with the focus in the title field, so the save starts from outside the
        // pages, and none of them has been edited.
        QTest::keyClick(title, Qt::Key_S, Qt::ControlModifier);
        QTRY_COMPARE(FreshCache::scalar(QStringLiteral("SELECT jnl_title FROM jnls WHERE jnl_id = %1").arg(id)),
                     QVariant(QStringLiteral("Renamed")));
        // All pages are compared, the eleventh included, although it has no tab. The orders must
        // come out gapless from 0 and each text must still be its own.
        QCOMPARE(storedPages(id), pagesAsStored(inOrder));
        QVERIFY(!window->isEntryModified());
        // Counted again after the save: storing the entry must not bring the message up a second
        // time.
        QCOMPARE(m_seams->told(kMorePages).size(), more ? 1 : 0);
        QVERIFY(m_seams->noticesOf(QLatin1String(Notices::kSaveRefused)).isEmpty());
    }

    void pageCommandsKeepTheHeldPages_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QStringList>("stored"); // the page titles after the command and a save
        // The first two pages change places; "Day 11" is not offered in the dialog and stays at
        // the end.
        QTest::newRow("re-order") << "re-order" << (QStringList{"Day 2", "Day 1"} + days(3, 11));
        // Ten of the eleven pages remain, so after this command nothing is left beyond the limit
        // and the entry opens without the message from then on.
        QTest::newRow("delete page") << "delete" << days(2, 11);
        QTest::newRow("new page") << "new" << days(1, 11);
    }

    // On an entry of eleven pages, the page commands act on the ten shown
    // and keep the eleventh after them; a deleted page makes room for it.
    void pageCommandsKeepTheHeldPages()
    {
        QFETCH(QString, command);
        QFETCH(QStringList, stored);
        const int id = storeFromElsewhere(days(1, 11), {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
        QPointer<WindowJEdit> window = open(id);
        if (command == QLatin1String("re-order")) {
            ModalAnswer swap([](QWidget *modal) {
                auto *list = modal->findChild<QListWidget *>();
                // The dialog lists the ten pages shown. The new order it gives speaks of these
                // alone, and the page beyond them has to be added back by the program.
                QCOMPARE(list->count(), kMaxPages);
                list->insertItem(0, list->takeItem(1));
                static_cast<QDialog *>(modal)->accept();
            });
            window->reorderPages();
            QVERIFY(swap.seen());
            QCOMPARE(tabTexts(window), stored.mid(0, kMaxPages));
        } else if (command == QLatin1String("delete")) {
            m_seams->messageAnswers << QMessageBox::Yes;
            window->deletePage();
            QCOMPARE(tabTexts(window), days(2, 11));
            // The tenth tab now belongs to "Day 11", which had no editor before. Its text is
            // checked as well as its title, since a tab could appear with nothing in it.
            QCOMPARE(pageText(window->pageEditor(9)), QStringLiteral("day 11"));
        } else {
            // Marks how many messages there were before the command, so that the refusal is looked
            // for among the later ones.
            const qsizetype said = m_seams->messages.size();
            window->newPage();
            QVERIFY(m_seams->wasTold(QStringLiteral("This journal entry already has 10 pages."), said));
        }
        QVERIFY(window->saveJournal());
        QCOMPARE(storedPages(id), pagesAsStored(stored));
        QCOMPARE(m_seams->messageTexts().count(kMorePages), 1); // not again for the re-ordered entry

        QVERIFY(close(window));
        window = open(id);
        QCOMPARE(tabTexts(window), stored.mid(0, kMaxPages));
        QCOMPARE(pageText(window->pageEditor(9)), stored.at(9).toLower());
        // Opening the entry again repeats the message if more than ten pages are left, which makes
        // two. After the deletion ten are left, and the one from the first opening remains the
        // only one.
        QCOMPARE(m_seams->messageTexts().count(kMorePages), stored.size() > kMaxPages ? 2 : 1);
    }

    void reordersPages_data()
    {
        QTest::addColumn<QList<int>>("moves"); // row moves: from, to, from, to, ...
        QTest::addColumn<QStringList>("order");
        QTest::newRow("last to the top") << QList<int>{2, 0} << QStringList{"C", "A", "B"};
        QTest::newRow("first two swapped") << QList<int>{1, 0} << QStringList{"B", "A", "C"};
        QTest::newRow("unchanged") << QList<int>{} << QStringList{"A", "B", "C"};
        // Starting from A, B, C: row 2 to row 0 gives C, A, B, and then row 2 to row 1 gives C, B,
        // A. A later move refers to the rows as the earlier one left them.
        QTest::newRow("reversed") << QList<int>{2, 0, 2, 1} << QStringList{"C", "B", "A"};
    }

    // The entry is stored first, unsaved edits included; then its stored
    // pages take the new order and the window shows them so.
    void reordersPages()
    {
        QFETCH(QList<int>, moves);
        QFETCH(QStringList, order);
        const int id = storePages({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
        QPointer<WindowJEdit> window = open(id);
        // The edit makes the entry unsaved and marks page B, so its text "b!" can be followed to
        // the new place.
        QVERIFY(typeInto(window, 1, QStringLiteral("!")));
        QList<int> chosen;
        ModalAnswer answer([&](QWidget *modal) {
            auto *dialog = qobject_cast<DialogPageReorder *>(modal);
            QVERIFY(dialog);
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Re-order Pages for a Journal Entry"));
            auto *list = dialog->findChild<QListWidget *>();
            // InternalMove makes a drag move the row inside the list. The test moves rows in code
            // instead of with the mouse, so this setting is checked separately.
            QCOMPARE(list->dragDropMode(), QAbstractItemView::InternalMove);
            // The row is taken out before it is put back, so the target counts in the list without
            // it. The condition i + 1 < size also covers the row "unchanged", where the list of
            // moves is empty.
            for (int i = 0; i + 1 < moves.size(); i += 2)
                list->insertItem(moves.at(i + 1), list->takeItem(moves.at(i)));
            // Read while the dialog is still open. Its size is compared at the end: the chosen
            // order must name all three pages, those not moved included.
            chosen = dialog->getChosenOrder();
            dialog->accept();
        });
        window->reorderPages();
        QVERIFY(answer.seen());

        QStringList texts;
        for (const QString &title : order)
            texts << (title == QLatin1String("B") ? QStringLiteral("b!") : title.toLower());
        // The test does not save by itself, so the new order and the edit are in the database
        // because reorderPages stored them.
        QCOMPARE(storedTitles(id), order);
        QCOMPARE(tabTexts(window), order);
        QCOMPARE(pageTexts(window), texts);
        // A comparison of pointers: after the re-ordering the window must work on the very entry
        // gpBuf holds. With an old one, later edits would go to an object the buffer no longer
        // uses.
        QCOMPARE(window->journalEntry(), gpBuf->getJournal(id));
        QVERIFY(!window->isEntryModified());
        QCOMPARE(chosen.size(), 3);
    }

    // Cancel changes nothing; a save that fails stops the re-ordering.
    void reorderingStopsWithoutAStoredEntry()
    {
        const int id = storePages({QStringLiteral("A"), QStringLiteral("B")});
        QPointer<WindowJEdit> window = open(id);
        {
            ModalAnswer cancel([](QWidget *modal) { static_cast<QDialog *>(modal)->reject(); });
            window->reorderPages();
            QVERIFY(cancel.seen());
        }
        // A cancelled dialog must also be silent, without a message about a save or a refusal.
        QVERIFY(m_seams->noBoxNorRefusal());

        QVERIFY(typeInto(window, 0, QStringLiteral(" unsaved")));
        // The trigger aborts every insert of a page, so the save inside reorderPages fails while
        // reading still works. It belongs to this test's own database and goes with it.
        QVERIFY(FreshCache::exec(QStringLiteral(
            "CREATE TRIGGER refuse BEFORE INSERT ON jnl2page BEGIN SELECT RAISE(ABORT, 'refused'); END")));
        ModalAnswer swap([](QWidget *modal) {
            auto *list = modal->findChild<QListWidget *>();
            list->insertItem(0, list->takeItem(1));
            static_cast<QDialog *>(modal)->accept();
        });
        window->reorderPages();
        QVERIFY(swap.seen());
        QCOMPARE(m_seams->told(QStringLiteral("The journal entry could not be saved.")).size(), 1);
        // The stored pages are complete and in their old order, so the failed save did not leave
        // the entry half written.
        QCOMPARE(storedTitles(id), (QStringList{"A", "B"}));
        QCOMPARE(tabTexts(window), (QStringList{"A", "B"}));
        // The edit that could not be stored is still in the editor and the entry still counts as
        // changed, so the writer can save again later.
        QCOMPARE(pageText(window->pageEditor(0)), QStringLiteral("a unsaved"));
        QVERIFY(window->isEntryModified());
    }

    void reorderOfTheCacheIsAllOrNothing_data()
    {
        QTest::addColumn<QList<int>>("order");
        // The rows are tried on an entry of three pages, whose positions are 0, 1 and 2. {0, 0, 1}
        // uses one twice and {0, 2} leaves out 1; the last row names positions 3 to 10, which the
        // entry does not have.
        QTest::newRow("position twice") << QList<int>{0, 0, 1};
        QTest::newRow("position missing") << QList<int>{0, 2};
        QTest::newRow("negative") << QList<int>{-1, 0};
        QTest::newRow("eleven pages") << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    }

    void reorderOfTheCacheIsAllOrNothing()
    {
        QFETCH(QList<int>, order);
        const int id = storePages({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
        // Called on gpBuf directly, since the dialog, which moves existing rows about, would not
        // produce such lists. The call must return false and leave the stored order whole.
        QVERIFY(!gpBuf->utilReorderJournalPages(id, order));
        QCOMPARE(storedTitles(id), (QStringList{"A", "B", "C"}));
    }

    // Keys and menu commands act on the page shown, whichever it is.
    void commandsActOnThePageShown()
    {
        // Set while no page is open: the engine watches the clipboard.
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        const int id = storePages({QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three")});
        QPointer<WindowJEdit> window = open(id);
        QVERIFY(typeInto(window, 1, QStringLiteral(" more")));
        window->selectAll();
        keyIntoPage(window, 1, Qt::Key_B, Qt::ControlModifier);
        // The key press is handled by the page in its own time, so the content is read until the
        // bold text appears. The words prove that the command took the selection on page 1, with
        // the text typed just before.
        QTRY_VERIFY(window->pageEditor(1)->getContent().contains(QStringLiteral("<b>two more</b>")));
        for (int page : {0, 2})
            QVERIFY(!window->pageEditor(page)->getContent().contains(QStringLiteral("<b>")));

        // Ctrl+S pressed inside the page, not in a field of the window, must reach the entry's
        // save too. The bold markup in the database shows that the formatting was part of it.
        keyIntoPage(window, 1, Qt::Key_S, Qt::ControlModifier);
        QTRY_VERIFY(FreshCache::scalar(QStringLiteral("SELECT page_content FROM jnl2page WHERE jnl_id = %1 AND "
                                                      "page_order = 1")
                                           .arg(id))
                        .toString()
                        .contains(QStringLiteral("<b>two more</b>")));
        QVERIFY(!window->isEntryModified());

        QVERIFY(focusPage(window, 2));
        window->selectAll();
        // Menu entries are found by their text with the ampersand of the shortcut letter, so a
        // changed shortcut has to be changed here as well.
        action(window, QStringLiteral("&Copy"))->trigger();
        // Copying from the page finishes later than the trigger, hence the repeated check. The
        // clipboard held "before", so the word "three" can only have come from this command.
        QTRY_COMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("three"));

        action(window, QStringLiteral("Header&2"))->trigger();
        QVERIFY(window->pageEditor(2)->getContent().contains(QStringLiteral("<h2>three</h2>")));
        action(window, QStringLiteral("C&enter"))->trigger();
        QVERIFY(window->pageEditor(2)->getContent().contains(QStringLiteral("text-align: center;")));
        // Page 0 was not shown while the heading was applied, and must not have taken it.
        QVERIFY(!window->pageEditor(0)->getContent().contains(QStringLiteral("<h2>")));
    }

    // Each find dialog searches the page shown when it was opened.
    void findsOnThePageShown()
    {
        QPointer<WindowJEdit> window = open(storePages({QStringLiteral("Alpha"), QStringLiteral("Beta")}));
        tabs(window)->setCurrentIndex(1);
        window->searchText();
        tabs(window)->setCurrentIndex(0);
        window->searchText();
        const QList<DialogFind *> dialogs = window->findChildren<DialogFind *>();
        // Both dialogs are open together, so opening one does not block the window, and the second
        // call makes a dialog of its own instead of reusing the first.
        QCOMPARE(dialogs.size(), 2);
        QList<HtmlEditor *> targets;
        // A dialog's parent is the editor it searches. Both pages are looked for in the list, so
        // the order in which findChildren returns the dialogs does not matter.
        for (DialogFind *dialog : dialogs)
            targets << qobject_cast<HtmlEditor *>(dialog->parentWidget());
        QVERIFY(targets.contains(window->pageEditor(0)));
        QVERIFY(targets.contains(window->pageEditor(1)));

        for (DialogFind *dialog : dialogs) {
            auto *editor = qobject_cast<HtmlEditor *>(dialog->parentWidget());
            const QString word = editor == window->pageEditor(0) ? QStringLiteral("alpha") : QStringLiteral("beta");
            // Puts the start of the search at the top of the page, so that the word is found
            // wherever the cursor was. Page 0 is the one shown here, yet the dialog opened on page
            // 1 must still find "beta" on page 1.
            editor->moveToTop();
            dialog->findChild<QLineEdit *>()->setText(word);
            dialog->searchText();
            QCOMPARE(pageView(editor)->selectedText(), word);
        }
    }

    void loadsAFileIntoThePage()
    {
        const int id = storePages({QStringLiteral("One"), QStringLiteral("Two")});
        QPointer<WindowJEdit> window = open(id);
        const QString path = TestEnvironment::newTempPath(QStringLiteral("loaded.html"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Written as UTF-8 with a letter outside ASCII, which would come back as two wrong
        // characters if the file were read as Latin-1.
        file.write(QStringLiteral("<p>from a file ä</p>").toUtf8());
        file.close();

        tabs(window)->setCurrentIndex(1);
        // Two answers in turn: the empty list stands for a cancelled file dialog, the second names
        // the file.
        m_seams->fileAnswers << QStringList() << QStringList{path};
        window->loadHtmlFile(); // cancelled
        QCOMPARE(pageText(window->pageEditor(1)), QStringLiteral("two"));
        window->loadHtmlFile();
        const Seams::FileRequest &asked = m_seams->fileRequests.first();
        QCOMPARE(asked.caption, QStringLiteral("Select File"));
        QCOMPARE(asked.filter, QStringLiteral("HTML files (*.htm *.html *.xhtml);;All files (*.*)"));
        // The file replaces what the page held: the text is the file's alone, without "two". The
        // other page is not touched.
        QCOMPARE(pageText(window->pageEditor(1)), QStringLiteral("from a file ä"));
        QCOMPARE(pageText(window->pageEditor(0)), QStringLiteral("one"));
        QVERIFY(window->isEntryModified());

        // A copy of the page in a file leaves the entry unsaved.
        const QString copy = TestEnvironment::newTempPath(QStringLiteral("copy.htm"));
        m_seams->fileAnswers << QStringList{copy};
        QVERIFY(window->saveJournalAs());
        QFile written(copy);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(written.readAll()).contains(QStringLiteral("from a file ä")));
        QVERIFY(window->isEntryModified());
    }

    void buildsThePrintout()
    {
        // The footer prints the current time, so the clock is set for the length of this test and
        // the expected text can be written out.
        FixedClock clock(QDateTime(QDate(2012, 6, 9), QTime(8, 7, 6)));
        KvJournal *entry = gpBuf->createJournalEntry();
        // Characters that mean something in HTML are placed in the title, a page title and a
        // description, to show that these are escaped in the printout while the page content keeps
        // its markup.
        entry->setTitle(QStringLiteral("Fish & <chips>"));
        entry->setDate(QStringLiteral("2009-03-07 14:05:09"));
        entry->setPage(0, QStringLiteral("First"), QString(), QStringLiteral("<p>one</p>"));
        entry->addPage(QStringLiteral("Second <2>"), QStringLiteral("Desc & more"));
        entry->setPage(1, QStringLiteral("Second <2>"), QStringLiteral("Desc & more"), QStringLiteral("<p>two</p>"));
        entry->addPage(QStringLiteral("Third"), QString());
        entry->setPage(2, QStringLiteral("Third"), QString(), QStringLiteral("<p>three</p>"));
        QVERIFY(gpBuf->saveJournalToDB(entry));
        QPointer<WindowJEdit> window = open(entry->getId());
        // Left unsaved on purpose: the printout has to take the pages as they are in the editors,
        // not as they are stored.
        QVERIFY(typeInto(window, 2, QStringLiteral(" unsaved")));

        const QString body = window->printBody();
        // Everything before the first page title. The stored time 14:05:09 is written as 2:05 PM,
        // without its seconds.
        QCOMPARE(body.left(body.indexOf(QLatin1String("<br><em>Page Title:</em>"))),
                 QStringLiteral("<h3>Fish &amp; &lt;chips&gt;</h3><br><em>Date:</em> Saturday, Mar 07, 2009 @ 2:05 PM"));
        // An entry without a prompt gets no line for it, rather than a label with nothing behind
        // it. The same holds below for a page without a description.
        QVERIFY(!body.contains(QStringLiteral("Prompt:")));
        // The piece before the first separator is the heading checked above; mid(1) drops it and
        // leaves one piece per page.
        const QStringList parts = body.split(QStringLiteral("<br><em>Page Title:</em> ")).mid(1);
        QCOMPARE(parts.size(), 3);
        QVERIFY2(parts.at(0).startsWith(QStringLiteral("First<br><em>Page Content:</em> <p>one</p>")),
                 qPrintable(parts.at(0)));
        QVERIFY(parts.at(1).startsWith(QStringLiteral(
            "Second &lt;2&gt;<br><em>Page Description:</em> Desc &amp; more<br><em>Page Content:</em> <p>two</p>")));
        QVERIFY(parts.at(2).contains(QStringLiteral("three unsaved")));
        QVERIFY(!parts.at(0).contains(QStringLiteral("Page Description")));

        // The prompt is a field of plain text, so its angle brackets must be escaped as well. It
        // is printed between the date and the first page.
        child<QTextEdit>(window, "promptEdit")->setPlainText(QStringLiteral("Why <not>?"));
        QVERIFY(window->printBody().contains(QStringLiteral("<br><em>Prompt:</em> Why &lt;not&gt;?<br><em>Page Title:")));
        QCOMPARE(window->printFooter(),
                 QStringLiteral("<b>Fish &amp; &lt;chips&gt;</b> &nbsp; &nbsp; &nbsp; &nbsp; <em>Printed on: "
                                "Sat, Jun 09, 2012  08:07:06</em> &nbsp; &nbsp; &nbsp; &nbsp; "));
    }

    void printsToTheChosenPrinter()
    {
        QString lines;
        // Eighty paragraphs are more than one sheet holds, so the printout has to break inside a
        // page of the entry and not just between two.
        for (int i = 1; i <= 80; ++i)
            lines += QStringLiteral("<p>line %1</p>").arg(i);
        KvJournal *entry = gpBuf->createJournalEntry();
        entry->setPage(0, QStringLiteral("Long"), QString(), lines);
        entry->addPage(QStringLiteral("Longer"), QString());
        entry->setPage(1, QStringLiteral("Longer"), QString(), lines);
        QVERIFY(gpBuf->saveJournalToDB(entry));
        QPointer<WindowJEdit> window = open(entry->getId());

        const QString path = TestEnvironment::newTempPath(QStringLiteral("entry.pdf"));
        bool answer = false;
        // Stands in for the system's print dialog: it sets the printer to write a PDF and returns
        // whether the user agreed. The answer is captured by reference, so changing the variable
        // later changes what the same dialog returns.
        Seams::setPrintDialog([&](QPrinter *printer, QWidget *) {
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(path);
            return answer;
        });
        window->printEntry(); // cancelled
        // The printer had its file name set before the dialog was cancelled; even so no file may
        // be made.
        QVERIFY(!QFile::exists(path));
        answer = true;
        window->printEntry();
        QVERIFY(m_seams->noBoxNorRefusal());
        QVERIFY(!window->isEntryModified());

        QPrinter printer(QPrinter::ScreenResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(TestEnvironment::newTempPath(QStringLiteral("unused.pdf")));
        // The expected number of sheets is worked out by laying out the same body and footer, not
        // written as a fixed number, because it depends on the fonts of the machine.
        PagedPrintout expected(QString(), window->printFooter(), window->printBody(), true);
        // layOut has to run before pageCount is asked. At least three sheets for two pages show
        // that the text did run over, so the comparison below is about real page breaks.
        QVERIFY(expected.layOut(&printer) >= 3);
        QCOMPARE(pdfPageCount(path), expected.pageCount());

        // A file that cannot be written: the writer is told why.
        const QString nowhere = TestEnvironment::newTempPath(QStringLiteral("missing")) + QStringLiteral("/entry.pdf");
        Seams::setPrintDialog([&](QPrinter *dialogPrinter, QWidget *) {
            dialogPrinter->setOutputFormat(QPrinter::PdfFormat);
            dialogPrinter->setOutputFileName(nowhere);
            return true;
        });
        window->printEntry();
        const QList<Seams::MessageRequest> refused =
            m_seams->told(QStringLiteral("The journal entry could not be printed."));
        QCOMPARE(refused.size(), 1);
        // The message has to name the file, so that the writer can see which place was at fault.
        QVERIFY2(refused.first().informativeText.contains(nowhere), qPrintable(refused.first().informativeText));
        QVERIFY(!QFile::exists(nowhere));
    }
};

// Supplies the program's main function for this test class. The class is declared with Q_OBJECT in
// a .cpp file, so the code moc generates for it has to be included at the end, after the class is
// complete.
MERIDANE_TEST_MAIN(TestEntryPages)
#include "tst_entrypages.moc"
