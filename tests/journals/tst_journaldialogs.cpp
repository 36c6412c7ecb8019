// The journal manager's dialogs: the big day, the journal types and the entry
// chooser.
#include "freshcache.h"
#include "writelock.h"
#include "modalanswer.h"
#include "noticebars.h"
#include "seamrecorder.h"
#include "testdatabases.h"
#include "testmain.h"
#include "viewfocus.h"
#include "widgetfinder.h"

#include "journals/dialogbigday.h"
#include "journals/dialogjournaltypes.h"
#include "journals/windowjselector.h"
#include "widgets/deletedelsewhere.h"
#include "model/kvjournal.h"
#include "model/kvtypejournal.h"
#include "storage/kvdbbuffer.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSqlQuery>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>

#include <memory>

namespace {
// The day the clock-dependent tests run on: they put it into a FixedClock at 9:00, so "Days Until"
// and "Days Since" counts do not move with the real date. Being the first of a month, it makes one
// day back cross a month boundary: addDays(-1) is 2020-05-31.
const QDate kToday(2020, 6, 1);

// Reads a setting straight from the startup table, so a check sees what was stored and not what a
// dialog or the cache holds in memory. The key goes into the SQL text as it is, so pass a plain
// field name without quotes.
QString startupValue(const QString &key)
{
    return FreshCache::scalar(QStringLiteral("SELECT value FROM startup WHERE field = '%1'").arg(key)).toString();
}

// Adds a journal entry by plain SQL, with a page only when page text is given. The id is also the
// last digit of the date: id 3 gives 2009-03-03 10:00:00, so ids must stay within 1 to 9. Title
// and page go in unescaped and must hold no apostrophe.
bool insertEntry(int id, const QString &title, int subtype, const QString &page = QString())
{
    // The first arg() fills both places marked %1, the id and the day; title and subtype then take
    // %2 and %3. The && below skips the page when the entry itself was refused.
    return FreshCache::exec(QStringLiteral("INSERT INTO jnls (jnl_id, jnl_title, jnl_summary_type, jnl_date, type_id) "
                                           "VALUES (%1, '%2', 'JST_FIRST', '2009-03-0%1 10:00:00', %3)")
                                .arg(id)
                                .arg(title)
                                .arg(subtype))
           && (page.isEmpty()
               || FreshCache::exec(QStringLiteral("INSERT INTO jnl2page (jnl_id, page_title, page_content, page_order) "
                                                  "VALUES (%1, 'p', '%2', 0)")
                                       .arg(id)
                                       .arg(page)));
}

// Finds a row at any depth, so types and subtypes are looked up alike. The match is on the whole
// text: a system default has to be asked for with its mark, as in "General*". A null result means
// the row is not shown, which the tests use as their check for absence.
QTreeWidgetItem *itemNamed(QTreeWidget *tree, const QString &text)
{
    const QList<QTreeWidgetItem *> found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

// Whether every type item is expanded (its subtypes shown).
bool typesExpanded(const QTreeWidget *tree)
{
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        // A type without subtypes has nothing to unfold, so its state does not count. Looking at
        // the top level is enough because subtypes take no subtypes of their own.
        if (tree->topLevelItem(i)->childCount() > 0 && !tree->topLevelItem(i)->isExpanded())
            return false;
    }
    return true;
}

// The stored types and subtypes as "id:name", by id.
QStringList typeNames()
{
    QStringList names;
    // Runs on Qt's default database connection, which must be open by then. The fixed order lets
    // two lists be compared as a whole: a rename, a deletion or an added type between two calls
    // makes them differ.
    QSqlQuery q(QStringLiteral("SELECT type_id || ':' || type_name FROM jnl_type ORDER BY type_id"));
    while (q.next())
        names << q.value(0).toString();
    return names;
}

// Gives the tick of each top-level row in the order shown now, so an expected list depends on how
// the tree is sorted at the time of the call.
QList<Qt::CheckState> ticks(const QTreeWidget *tree)
{
    QList<Qt::CheckState> states;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        states << tree->topLevelItem(i)->checkState(0);
    return states;
}
} // namespace

// The export wizard's entry page that opens the chooser.
// Shown, as the page of an open wizard is: the chooser hands nothing to a
// closed one.
class EJ_SelectJournalEntries : public QWidget
{
    Q_OBJECT
public:
    EJ_SelectJournalEntries() { show(); }
    // Starts with an id no entry has, so an empty list handed over can be told from no handover at
    // all: the first leaves ids empty, the second leaves it at -1.
    QList<int> ids{-1};
    int calls = 0;

public Q_SLOTS:
    void setSelectedJournalIds(QList<int> *selected)
    {
        // Copies the list during the call, so the page does not depend on how long the sender
        // keeps it.
        ids = *selected;
        ++calls;
    }
};

// Drives the three dialogs as a writer would and compares the result with the tables of a database
// made for the test. Slots ending in _data give the rows for the slot of the same name. Where a
// dialog will ask something, the answer has to be queued in a SeamRecorder, or a ModalAnswer set
// up, before the command runs, because the question comes up inside that call. Clock, cache and
// recorder are declared before the dialogs that use them, so they also outlive them.
class TestJournalDialogs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before each test function and each data row. Without it a window size
    // stored by one test would reach the next, and the checks of the default sizes, 300x400 and
    // 600x400, would depend on the order of the tests.
    void init() { QSettings().clear(); }

    // ---- Big day ----

    void bigDayHtml_data()
    {
        // The rows cover both sides of today and the change from singular to plural: a distance of
        // 1 reads "Day", 2 and 10 read "Days".
        QTest::addColumn<QDate>("bigDay");
        QTest::addColumn<QString>("image");
        QTest::addColumn<QString>("html");
        QTest::newRow("one day ahead") << kToday.addDays(1) << "" << "<center><h3>1 Day Until </h3>P";
        QTest::newRow("two days ahead") << kToday.addDays(2) << "" << "<center><h3>2 Days Until </h3>P";
        // A distance of zero has a wording of its own with no number; the space after the opening
        // tag is part of the expected text.
        QTest::newRow("today") << kToday << "" << "<center><h3> Today is the Day for </h3>P";
        QTest::newRow("one day past") << kToday.addDays(-1) << "" << "<center><h3>1 Day Since </h3>P";
        QTest::newRow("ten days past") << kToday.addDays(-10) << "" << "<center><h3>10 Days Since </h3>P";
        QTest::newRow("picture above the count")
            << kToday << "file:////tmp/beach.png"
            << "<center><img src='file:////tmp/beach.png'><br><h3> Today is the Day for </h3>P";
        // The address stands in a single-quoted attribute, so its apostrophe has to become &#39;.
        // Left as it is, it would end the attribute after "a" and the rest would be read as
        // markup.
        QTest::newRow("picture address escaped")
            << kToday << "a'><script>x</script>"
            << "<center><img src='a&#39;&gt;&lt;script&gt;x&lt;/script&gt;'><br><h3> Today is the Day for </h3>P";
    }

    // Checks the text builder alone: today is passed in as an argument, so neither a database nor
    // a fixed clock is needed.
    void bigDayHtml()
    {
        QFETCH(QDate, bigDay);
        QFETCH(QString, image);
        QFETCH(QString, html);
        QCOMPARE(DialogBigday::boxHtml(bigDay, kToday, QStringLiteral("P"), image), html);
    }

    // With no Big Day stored, the dialog starts with the box off, today as the date and no
    // picture.
    void bigDayDialogWithoutSettings()
    {
        FreshCache cache;
        // Has to exist before the dialog is built, because the dialog takes today's date for its
        // field and preview while it is being set up.
        FixedClock clock(QDateTime(kToday, QTime(9, 0)));
        DialogBigday dialog(nullptr);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Big Day Properties"));
        QVERIFY(!findButton<QCheckBox>(&dialog, QStringLiteral("Display the Big Day box"))->isChecked());
        QCOMPARE(dialog.findChild<QDateEdit *>()->date(), kToday);
        // Looked up by object name because a date field contains a line edit of its own, which a
        // search by type alone could return instead.
        QCOMPARE(dialog.findChild<QLineEdit *>(QStringLiteral("imageField"))->text(), QString());
        // The phrase is empty, so only the wording for "today" remains; trimming drops the space
        // that the heading starts with and anything blank after it.
        QCOMPARE(dialog.findChild<QTextBrowser *>()->toPlainText().trimmed(), QStringLiteral("Today is the Day for"));
    }

    // Follows one dialog through its whole life: stored values are loaded, the preview is
    // refreshed on request, a picture is chosen, and OK writes all four settings.
    void bigDayDialogLoadsRefreshesAndStores()
    {
        FreshCache cache;
        FixedClock clock(QDateTime(kToday, QTime(9, 0)));
        QVERIFY(cache->saveBigdayInfo(true, kToday.addDays(2), QStringLiteral("<h3>My Phrase</h3>"),
                                      QStringLiteral("file:///old.png")));
        SeamRecorder seams;
        DialogBigday dialog(nullptr);
        auto *display = findButton<QCheckBox>(&dialog, QStringLiteral("Display the Big Day box"));
        // A QTextBrowser is a QTextEdit as well, so this search relies on the phrase field being
        // found before the preview. Changing the order in which the dialog creates them can break
        // it here and in the other tests that search this way.
        auto *phrase = dialog.findChild<QTextEdit *>();
        auto *preview = dialog.findChild<QTextBrowser *>();
        auto *image = dialog.findChild<QLineEdit *>(QStringLiteral("imageField"));
        QVERIFY(display->isChecked());
        QCOMPARE(phrase->toPlainText(), QStringLiteral("<h3>My Phrase</h3>")); // tags shown as text
        QVERIFY(preview->toPlainText().contains(QStringLiteral("2 Days Until")));
        QVERIFY(preview->toPlainText().contains(QStringLiteral("My Phrase")));

        // A changed date shows only after "Refresh The Preview".
        dialog.findChild<QDateEdit *>()->setDate(kToday.addDays(-1));
        // The preview still counts from the loaded date, two days ahead, although the date field
        // already holds 2020-05-31.
        QVERIFY(preview->toPlainText().contains(QStringLiteral("2 Days Until")));
        findButton<QToolButton>(&dialog, QStringLiteral("Refresh The Preview"))->click();
        QVERIFY(preview->toPlainText().contains(QStringLiteral("1 Day Since")));

        // A chosen picture becomes its address; a cancelled choice keeps the one set.
        seams.fileAnswers.enqueue({QStringLiteral("/tmp/beach.png")});
        findButton<QPushButton>(&dialog, QStringLiteral("Select..."))->click();
        QCOMPARE(image->text(), QStringLiteral("file:////tmp/beach.png"));
        QCOMPARE(seams.fileRequests.last().filter, QStringLiteral("Image files (*.png *.gif *.jpg);;All files (*.*)"));
        // An empty list of files stands for a cancelled file dialog.
        seams.fileAnswers.enqueue({});
        findButton<QPushButton>(&dialog, QStringLiteral("Select..."))->click();
        QCOMPARE(image->text(), QStringLiteral("file:////tmp/beach.png"));

        // Switching the box off must not drop the other settings: the checks below expect date,
        // phrase and picture to be stored along with "off".
        display->setChecked(false);
        findButton<QPushButton>(&dialog, QStringLiteral("OK"))->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(startupValue(QStringLiteral("bigday_display")), QStringLiteral("off"));
        // One day before 2020-06-01. The date is stored as year, month and day, whatever the date
        // field shows.
        QCOMPARE(startupValue(QStringLiteral("bigday_date")), QStringLiteral("2020-05-31"));
        QCOMPARE(startupValue(QStringLiteral("bigday_phrase")), QStringLiteral("<h3>My Phrase</h3>"));
        QCOMPARE(startupValue(QStringLiteral("bigday_image")), QStringLiteral("file:////tmp/beach.png"));
    }

    // A stored date the writer leaves as it is goes back as it was, also one
    // before the date field's floor; the preview counts from it.
    void untouchedBigDayIsStoredAsItWas_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QDate>("shown");
        QTest::newRow("1700") << "1700-01-01" << QDate(1700, 1, 1);
        // Year 1 is below the lowest date the field can show, so the field stands at 0100-01-01
        // while the stored text has to stay 0001-01-01. Storing the field's own value would move
        // the Big Day by 99 years.
        QTest::newRow("year 1, shown at the floor") << "0001-01-01" << QDate(100, 1, 1);
        // An unconfigured QDateEdit begins at 1752-09-14, so this is the nearest day that its
        // default range would push forward.
        QTest::newRow("the day before the toolkit's default") << "1752-09-13" << QDate(1752, 9, 13);
        // The upper end of the range an unconfigured QDateEdit accepts.
        QTest::newRow("the last stored day") << "9999-12-31" << QDate(9999, 12, 31);
    }

    // Opens the dialog and presses OK without touching a field, then expects the stored text of
    // the date to be the same as before.
    void untouchedBigDayIsStoredAsItWas()
    {
        QFETCH(QString, stored);
        QFETCH(QDate, shown);
        FreshCache cache;
        FixedClock clock(QDateTime(kToday, QTime(9, 0)));
        const QDate bigDay = QDate::fromString(stored, QStringLiteral("yyyy-MM-dd"));
        QVERIFY(cache->saveBigdayInfo(true, bigDay, QStringLiteral("P"), QString()));
        // Makes sure the cache wrote the date as given, so that a difference at the end can only
        // come from the dialog.
        QCOMPARE(startupValue(QStringLiteral("bigday_date")), stored);

        DialogBigday dialog(nullptr);
        QCOMPARE(dialog.findChild<QDateEdit *>()->date(), shown);
        // Counted from the stored date, not from the one the field shows, which differ for year 1.
        // For 1700-01-01 the result is -117029, so the preview must say "117029 Days Since"; a day
        // in the future gives a positive number and "Days Until".
        const qint64 days = kToday.daysTo(bigDay);
        const QString count =
            days < 0 ? QStringLiteral("%1 Days Since").arg(-days) : QStringLiteral("%1 Days Until").arg(days);
        QVERIFY2(dialog.findChild<QTextBrowser *>()->toPlainText().contains(count), qPrintable(count));
        findButton<QPushButton>(&dialog, QStringLiteral("OK"))->click();
        QCOMPARE(startupValue(QStringLiteral("bigday_date")), stored);
    }

    // OK changes nothing of the stored phrase and picture that the writer
    // did not edit: not a phrase's line breaks and no-break spaces of
    // elsewhere (the phrase field writes them its own way), nor a picture
    // address longer than a line field holds at first (a data address).
    void untouchedPhraseAndPictureAreStoredAsTheyWere()
    {
        // Changes only the check box and expects the phrase and the picture address back character
        // for character.
        FreshCache cache;
        FixedClock clock(QDateTime(kToday, QTime(9, 0)));
        // Holds characters a QTextEdit does not give back: toPlainText() turns the no-break space
        // into a space and the line separator into a newline, and the carriage return is lost too.
        // The phrase survives only if the dialog stores the loaded text when the field was not
        // edited.
        const QString phrase = QStringLiteral("<h3>Our\u00a0day</h3>\r\n<p>line\u2028two</p>\n");
        // 22 characters plus 4000 times 11 make 44022, more than the 32767 a QLineEdit accepts by
        // default, so a field left at that limit would cut the address.
        const QString image = QStringLiteral("data:image/png;base64,") + QStringLiteral("iVBORw0KGgo").repeated(4000);
        QVERIFY(cache->saveBigdayInfo(true, kToday.addDays(3), phrase, image));
        DialogBigday dialog(nullptr);
        dialog.resize(640, 480);
        dialog.show();
        // Real mouse clicks follow, which need the window to be on screen first.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // The writer switches the box off and presses OK.
        QTest::mouseClick(findButton<QCheckBox>(&dialog, QStringLiteral("Display the Big Day box")), Qt::LeftButton);
        QTest::mouseClick(findButton<QPushButton>(&dialog, QStringLiteral("OK")), Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(startupValue(QStringLiteral("bigday_display")), QStringLiteral("off"));
        QCOMPARE(startupValue(QStringLiteral("bigday_phrase")), phrase);
        const QString storedImage = startupValue(QStringLiteral("bigday_image"));
        // The lengths are compared first, so that a shortened address fails with two readable
        // numbers and not with two strings of some 44000 characters.
        QCOMPARE(storedImage.size(), image.size());
        QCOMPARE(storedImage, image);
    }

    // A stored date in another shape (a date-time, another program's) or
    // none at all shows as today; it goes back as it was stored when the
    // writer changes only the phrase, and a date the writer picks replaces it.
    void unreadableBigDayIsStoredAsItWas_data()
    {
        // None of these texts matches the form yyyy-MM-dd that the dialog's own dates are stored
        // in.
        QTest::addColumn<QString>("stored");
        QTest::newRow("date and time") << "2011-03-08 10:00:00";
        QTest::newRow("day first") << "8.3.2011";
        QTest::newRow("empty") << "";
    }

    // Works in two rounds on the same database: the first changes only the phrase and must keep
    // the odd date text, the second picks a date and must replace it.
    void unreadableBigDayIsStoredAsItWas()
    {
        QFETCH(QString, stored);
        FreshCache cache;
        FixedClock clock(QDateTime(kToday, QTime(9, 0)));
        QVERIFY(cache->saveBigdayInfo(true, QDate(2020, 1, 1), QStringLiteral("P"), QString()));
        // Written over the valid date in a second step, because saveBigdayInfo takes a QDate and
        // cannot carry a text of another shape.
        QVERIFY(cache->saveStartupValue(QStringLiteral("bigday_date"), stored));
        {
            // The block ends the first dialog before the second opens, so the second loads what
            // the first one stored and there is no other window to conflict with.
            DialogBigday dialog(nullptr);
            QCOMPARE(dialog.findChild<QDateEdit *>()->date(), kToday);
            dialog.findChild<QTextEdit *>()->setPlainText(QStringLiteral("changed"));
            findButton<QPushButton>(&dialog, QStringLiteral("OK"))->click();
        }
        // The phrase was stored while the date text stayed as it was, so the today shown in the
        // date field must not be taken for a choice of the writer.
        QCOMPARE(startupValue(QStringLiteral("bigday_date")), stored);
        QCOMPARE(startupValue(QStringLiteral("bigday_phrase")), QStringLiteral("changed"));

        DialogBigday dialog(nullptr);
        auto *date = dialog.findChild<QDateEdit *>();
        date->setFocus();
        // The Up key steps the section that is current, so the day has to be chosen first. From
        // the 2020-06-01 shown, one step gives 2020-06-02, which is a real edit and is stored in
        // the usual form.
        date->setCurrentSection(QDateTimeEdit::DaySection);
        QTest::keyClick(date, Qt::Key_Up);
        findButton<QPushButton>(&dialog, QStringLiteral("OK"))->click();
        QCOMPARE(startupValue(QStringLiteral("bigday_date")), kToday.addDays(1).toString(QStringLiteral("yyyy-MM-dd")));
    }

    // OK on settings the database refuses says so in a bar of the dialog,
    // with the database's words, and leaves the dialog open with the
    // writer's settings; nothing of them is stored.
    void aRefusedBigDaySaveIsReported()
    {
        FreshCache cache;
        QVERIFY(cache->saveBigdayInfo(false, QDate(2020, 1, 1), QStringLiteral("P"), QString()));
        // The trigger refuses only the row of the picture, so the database itself would accept the
        // other settings. The checks at the end thereby show that the save is all or nothing:
        // display and phrase keep their old values too.
        QVERIFY(FreshCache::exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON startup "
                                                "WHEN NEW.field = 'bigday_image' BEGIN SELECT RAISE(ABORT, "
                                                "'no pictures today'); END")));
        SeamRecorder seams;
        DialogBigday dialog(nullptr);
        // The dialog has to be shown for the later check that it is still visible after the
        // refused save.
        dialog.show();
        findButton<QCheckBox>(&dialog, QStringLiteral("Display the Big Day box"))->setChecked(true);
        dialog.findChild<QTextEdit *>()->setPlainText(QStringLiteral("changed"));
        findButton<QPushButton>(&dialog, QStringLiteral("OK"))->click();
        QCOMPARE(seams.messageTexts(), QStringList{QStringLiteral("The Big Day settings could not be saved.")});
        QCOMPARE(seams.messages.first().informativeText,
                 QStringLiteral("The journal database did not accept the changes: no pictures today."));
        // The message came as a bar inside the window and not as a box the writer has to close.
        QVERIFY(seams.isNotice(0));
        QVERIFY(NoticeBars::find(&dialog, QLatin1String(Notices::kSaveRefused)));
        QVERIFY(dialog.isVisible());
        // A QDialog's result is Rejected until it is accepted, so this shows that OK did not go
        // through; together with isVisible() it means the dialog is still waiting.
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(dialog.findChild<QTextEdit *>()->toPlainText(), QStringLiteral("changed"));
        QCOMPARE(startupValue(QStringLiteral("bigday_display")), QStringLiteral("off"));
        QCOMPARE(startupValue(QStringLiteral("bigday_phrase")), QStringLiteral("P"));
    }

    // An edit must work below the toolkit's default range too: stepping 1700-01-01 up by one day
    // has to store 1700-01-02 and not a date lifted to the start of that range.
    void aChangedBigDayBeforeTheOldFloorIsStored()
    {
        FreshCache cache;
        // No FixedClock is needed here, because the test looks at the stored date only and not at
        // the day count.
        QVERIFY(cache->saveBigdayInfo(true, QDate(1700, 1, 1), QString(), QString()));
        DialogBigday dialog(nullptr);
        auto *date = dialog.findChild<QDateEdit *>();
        date->setFocus();
        date->setCurrentSection(QDateTimeEdit::DaySection);
        QTest::keyClick(date, Qt::Key_Up);
        findButton<QPushButton>(&dialog, QStringLiteral("OK"))->click();
        QCOMPARE(startupValue(QStringLiteral("bigday_date")), QStringLiteral("1700-01-02"));
    }

    // Edits the phrase and presses Cancel; neither the edit nor a rewritten form of the untouched
    // settings may reach the table.
    void bigDayCancelStoresNothing()
    {
        FreshCache cache;
        // The dialog writes "on" or "off", so "yes" is a value it would not produce itself. It
        // loads as switched off, and finding "yes" again afterwards shows that Cancel did not even
        // rewrite the same state.
        QVERIFY(FreshCache::exec(QStringLiteral("UPDATE startup SET value = 'yes' WHERE field = 'bigday_display'")));
        DialogBigday dialog(nullptr);
        QVERIFY(!findButton<QCheckBox>(&dialog, QStringLiteral("Display the Big Day box"))->isChecked());
        dialog.findChild<QTextEdit *>()->setPlainText(QStringLiteral("changed"));
        findButton<QPushButton>(&dialog, QStringLiteral("Cancel"))->click();
        QCOMPARE(startupValue(QStringLiteral("bigday_display")), QStringLiteral("yes"));
        QCOMPARE(startupValue(QStringLiteral("bigday_phrase")), QString());
    }

    // Two Big Day dialogs open at once. The first changes the phrase and the
    // date and presses OK. The second then stores only what its writer
    // changed: the first one's phrase and date stay, unless its writer
    // changed the phrase too and says to replace it.
    void twoBigDayDialogsStoreWhatEachChanged_data()
    {
        QTest::addColumn<QString>("phraseTyped"); // by the second dialog's writer
        QTest::addColumn<QString>("imageTyped");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("phrase");
        QTest::addColumn<QString>("image");
        QTest::addColumn<int>("days"); // the stored date, from today
        // Marks the rows in which the second dialog must store without asking anything.
        const int none = QMessageBox::NoButton;
        // The first dialog stores "P one" and day 6. The second one's OK must not put back the "P"
        // and day 5 that it loaded earlier.
        QTest::newRow("second untouched") << ""
                                          << "" << none << "P one"
                                          << "pic.png" << 6;
        // Only the second dialog touched the picture, so there is no conflict: "pic.png" with "2"
        // typed at its end is stored beside the first one's phrase and date.
        QTest::newRow("second changes the picture") << ""
                                                    << "2" << none << "P one"
                                                    << "pic.png2" << 6;
        // The date and the phrase are one value: Yes stores the second
        // one's date with its phrase.
        QTest::newRow("both change the phrase, Yes") << " two"
                                                     << "" << int(QMessageBox::Yes) << "P two"
                                                     << "pic.png" << 5;
        // No concerns only the value in conflict: phrase and date stay as the first dialog stored
        // them, but the picture typed in the second is stored all the same.
        QTest::newRow("both change the phrase, No") << " two"
                                                    << "2" << int(QMessageBox::No) << "P one"
                                                    << "pic.png2" << 6;
    }

    // Runs two dialogs that loaded the same state, lets the first store its changes, and then
    // checks for each setting whose value remains after the second one's OK.
    void twoBigDayDialogsStoreWhatEachChanged()
    {
        QFETCH(QString, phraseTyped);
        QFETCH(QString, imageTyped);
        QFETCH(int, answer);
        QFETCH(QString, phrase);
        QFETCH(QString, image);
        QFETCH(int, days);
        FreshCache cache;
        FixedClock clock(QDateTime(kToday, QTime(9, 0)));
        QVERIFY(cache->saveBigdayInfo(true, kToday.addDays(5), QStringLiteral("P"), QStringLiteral("pic.png")));
        // Both dialogs are built before either one stores, so the second still holds the old
        // phrase "P" and day 5 when its OK is pressed.
        DialogBigday first(nullptr);
        DialogBigday second(nullptr);
        for (DialogBigday *dialog : {&first, &second}) {
            dialog->show();
            QVERIFY(QTest::qWaitForWindowExposed(dialog));
        }
        // Adds text after what a field already holds. The phrase field needs moveCursor(), since
        // the End key in a QTextEdit goes only to the end of the current line; in a line field
        // that key is enough.
        const auto typeAtEnd = [](QWidget *field, const QString &typed) {
            field->setFocus();
            if (auto *edit = qobject_cast<QTextEdit *>(field))
                edit->moveCursor(QTextCursor::End);
            else
                QTest::keyClick(field, Qt::Key_End);
            QTest::keyClicks(field, typed);
        };
        typeAtEnd(first.findChild<QTextEdit *>(), QStringLiteral(" one"));
        auto *date = first.findChild<QDateEdit *>();
        date->setFocus();
        date->setCurrentSection(QDateTimeEdit::DaySection);
        // Moves the first dialog's date from 2020-06-06 to 2020-06-07, the day 6 of the rows.
        QTest::keyClick(date, Qt::Key_Up);
        QTest::mouseClick(findButton<QPushButton>(&first, QStringLiteral("OK")), Qt::LeftButton);
        // A precondition: unless the first dialog's change has arrived in the table, the second
        // one has nothing to conflict with and the rest would prove nothing.
        QCOMPARE(startupValue(QStringLiteral("bigday_phrase")), QStringLiteral("P one"));

        if (!phraseTyped.isEmpty())
            typeAtEnd(second.findChild<QTextEdit *>(), phraseTyped);
        if (!imageTyped.isEmpty())
            typeAtEnd(second.findChild<QLineEdit *>(QStringLiteral("imageField")), imageTyped);
        // Created only now, so the messages counted below belong to the second dialog alone.
        SeamRecorder seams;
        if (answer != QMessageBox::NoButton)
            seams.messageAnswers.enqueue(QMessageBox::StandardButton(answer));
        QTest::mouseClick(findButton<QPushButton>(&second, QStringLiteral("OK")), Qt::LeftButton);
        QCOMPARE(second.result(), int(QDialog::Accepted));
        if (answer == QMessageBox::NoButton) {
            QVERIFY(seams.messages.isEmpty());
        } else {
            QCOMPARE(seams.messages.size(), 1);
            // The question names date and phrase together, since they are replaced or kept as a
            // pair.
            QVERIFY2(seams.messages.first().text.contains(QLatin1String("\"Date and phrase of the Big Day\"")),
                     qPrintable(seams.messages.first().text));
            // No is the default, so confirming without reading leaves what the other window
            // stored.
            QCOMPARE(seams.messages.first().defaultButton, QMessageBox::No);
        }
        QCOMPARE(startupValue(QStringLiteral("bigday_phrase")), phrase);
        QCOMPARE(startupValue(QStringLiteral("bigday_image")), image);
        QCOMPARE(startupValue(QStringLiteral("bigday_date")),
                 kToday.addDays(days).toString(QStringLiteral("yyyy-MM-dd")));
        // Neither writer touched the check box, so the stored state must still be the one from the
        // start.
        QCOMPARE(startupValue(QStringLiteral("bigday_display")), QStringLiteral("on"));
    }

    // The Big Day's date and phrase are one value, read together in the box:
    // the first dialog moves the day, the second changes only the phrase.
    // The second is asked, shown both whole values; No keeps the first
    // one's day and phrase, Yes stores the second one's (before, the first
    // one's date went out with the second one's phrase: neither's Big Day).
    void bigDayDateAndPhraseAreOneValue_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("days");
        QTest::addColumn<QString>("phrase");
        // Yes stores the second dialog's pair whole: its own phrase with the day it still shows, 5
        // days from today, even though its writer did not touch the date.
        QTest::newRow("Yes") << int(QMessageBox::Yes) << 5 << "Wedding, bring flowers";
        QTest::newRow("No") << int(QMessageBox::No) << 6 << "Wedding";
    }
    // The two writers edit different fields, so comparing field by field would find no conflict.
    // The question has to come up because the pair as a whole was changed on both sides.
    void bigDayDateAndPhraseAreOneValue()
    {
        QFETCH(int, answer);
        QFETCH(int, days);
        QFETCH(QString, phrase);
        FreshCache cache;
        FixedClock clock(QDateTime(kToday, QTime(9, 0)));
        QVERIFY(cache->saveBigdayInfo(true, kToday.addDays(5), QStringLiteral("Wedding"), QString()));
        DialogBigday first(nullptr);
        DialogBigday second(nullptr);
        for (DialogBigday *dialog : {&first, &second}) {
            dialog->show();
            QVERIFY(QTest::qWaitForWindowExposed(dialog));
        }
        auto *date = first.findChild<QDateEdit *>();
        date->setFocus();
        date->setCurrentSection(QDateTimeEdit::DaySection);
        QTest::keyClick(date, Qt::Key_Up);
        QTest::mouseClick(findButton<QPushButton>(&first, QStringLiteral("OK")), Qt::LeftButton);
        // Five days from 2020-06-01 is 2020-06-06; the step up makes it 2020-06-07. The second
        // dialog still shows the 6th, which is why the question must name two different days.
        QCOMPARE(startupValue(QStringLiteral("bigday_date")), QStringLiteral("2020-06-07"));

        auto *field = second.findChild<QTextEdit *>();
        field->setFocus();
        field->moveCursor(QTextCursor::End);
        QTest::keyClicks(field, QStringLiteral(", bring flowers"));
        SeamRecorder seams;
        seams.messageAnswers.enqueue(QMessageBox::StandardButton(answer));
        QTest::mouseClick(findButton<QPushButton>(&second, QStringLiteral("OK")), Qt::LeftButton);
        QCOMPARE(seams.messages.size(), 1);
        const QString asked = seams.messages.first().text;
        QVERIFY2(asked.contains(QLatin1String("\"Date and phrase of the Big Day\"")), qPrintable(asked));
        // The newline at the end is part of the match: without it, "Wedding" would also be found
        // at the start of a longer phrase such as "Wedding, bring flowers".
        QVERIFY2(asked.contains(QLatin1String("The other window stored: Jun 07, 2020: Wedding\n")), qPrintable(asked));
        QVERIFY2(asked.contains(QLatin1String("This window holds: Jun 06, 2020: Wedding, bring flowers\n")),
                 qPrintable(asked));
        QCOMPARE(startupValue(QStringLiteral("bigday_date")),
                 kToday.addDays(days).toString(QStringLiteral("yyyy-MM-dd")));
        QCOMPARE(startupValue(QStringLiteral("bigday_phrase")), phrase);
    }

    // A name the journal database refuses (another program holds it) is
    // asked for again with what the writer typed, saying why; once the
    // database is free, that name is stored.
    void refusedTypeNameIsAskedForAgain_data()
    {
        QTest::addColumn<QString>("command");
        // What the input holds when it first opens: nothing for a new name, the present name for a
        // rename.
        QTest::addColumn<QString>("firstOffered");
        QTest::addColumn<QString>("said");
        QTest::newRow("new type") << "root"
                                  << ""
                                  << "The Journal Type \"Books\" could not be created.";
        QTest::newRow("new subtype") << "child"
                                     << ""
                                     << "The Journal Subtype \"Books\" could not be created.";
        // The message names the type by its stored name, "Health", and not by the "Books" that was
        // typed, because the rename did not take place.
        QTest::newRow("rename") << "rename"
                                << "Health"
                                << "The Journal Type \"Health\" could not be renamed.";
    }
    // Runs one command while the database is locked against writing. The name is asked for twice:
    // the first try is refused, the second is stored once the lock has gone.
    void refusedTypeNameIsAskedForAgain()
    {
        QFETCH(QString, command);
        QFETCH(QString, firstOffered);
        QFETCH(QString, said);
        FreshCache cache;
        DialogJournalTypes dialog(nullptr);
        auto *tree = dialog.findChild<QTreeWidget *>();
        tree->setCurrentItem(itemNamed(tree, QStringLiteral("Health")));
        // Taken after the dialog has loaded its types, so only the change itself meets the locked
        // database.
        WriteLock lock(cache.path());
        QVERIFY(lock.isHeld());
        SeamRecorder seams;
        QStringList offered;
        // Has to be set up before the command, which returns only when its questions are answered.
        // It collects the text each input opens with.
        answerNamesUntilReleased(lock, offered, QStringLiteral("Books"));
        if (command == QLatin1String("root"))
            dialog.addRootType();
        else if (command == QLatin1String("child"))
            dialog.addChildType();
        else
            dialog.renameType();
        // The second input opens with the "Books" typed before, so the writer does not have to
        // type it again.
        QCOMPARE(offered, (QStringList{firstOffered, "Books"}));
        QCOMPARE(seams.messageTexts(), QStringList{said});
        QCOMPARE(seams.messages.first().informativeText,
                 QStringLiteral("The journal database did not accept the change: database is locked."));
        // No box: a bar, gone once the name was stored.
        QVERIFY(seams.isNotice(0));
        QVERIFY(!NoticeBars::find(&dialog, QLatin1String(Notices::kSaveRefused)));
        QVERIFY(itemNamed(tree, QStringLiteral("Books")));
        QCOMPARE(FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM jnl_type WHERE type_name = 'Books'")), 1);
        // A successful rename uses up the name "Health"; the two other commands leave that type
        // where it is.
        QCOMPARE(FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM jnl_type WHERE type_name = 'Health'")),
                 command == QLatin1String("rename") ? 0 : 1);
    }

    // ---- Journal types ----

    void typeTreeShowsSystemTypes()
    {
        // Shows the tree of a new database: system defaults carry a "*", and the types are
        // unfolded from the start.
        FreshCache cache;
        DialogJournalTypes dialog(nullptr);
        auto *tree = dialog.findChild<QTreeWidget *>();
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Manage the Journal Types & Subtypes"));
        QCOMPARE(tree->topLevelItem(0)->text(0), QStringLiteral("Health")); // sorted by name
        QVERIFY(itemNamed(tree, QStringLiteral("Personal*")));
        QVERIFY(itemNamed(tree, QStringLiteral("General*")));
        QVERIFY(typesExpanded(tree));
    }

    void renameOffersTheStoredName()
    {
        FreshCache cache;
        SeamRecorder seams;
        DialogJournalTypes dialog(nullptr);
        auto *tree = dialog.findChild<QTreeWidget *>();
        // Folded on purpose, so that the last check shows the tree being unfolded by the rename
        // and not merely left as it was at the start.
        tree->collapseAll();
        tree->setCurrentItem(itemNamed(tree, QStringLiteral("General*")));
        seams.textAnswers.enqueue(QStringLiteral("Everyday"));
        dialog.renameType();
        QCOMPARE(seams.textRequests.size(), 1);
        // The title shows the name as the tree does, with its mark, while the input offers the
        // stored name without it. Storing the offered text is therefore safe from picking up the
        // "*".
        QCOMPARE(seams.textRequests.first().title, QStringLiteral("Rename the Subtype of 'General*'"));
        QCOMPARE(seams.textRequests.first().text, QStringLiteral("General")); // the "*" only marks it
        QVERIFY(seams.textRequests.first().label.startsWith(
            QStringLiteral("<em>Note: This Subtype is used as a system default.")));
        QVERIFY(itemNamed(tree, QStringLiteral("Everyday*")));
        // Type 5 is "General" in a new database. Reading it from the cache shows that the change
        // reached the model and not only the tree.
        QCOMPARE(cache->getJournalType(5)->getName(), QStringLiteral("Everyday"));
        QVERIFY(typesExpanded(tree)); // expanded again after every change
    }

    // Renaming a system default and pressing OK on the name offered keeps
    // the name: the "*" that marks it in the tree does not become part of it.
    void renameConfirmedUntouchedKeepsTheName()
    {
        FreshCache cache;
        DialogJournalTypes dialog(nullptr);
        auto *tree = dialog.findChild<QTreeWidget *>();
        tree->setCurrentItem(itemNamed(tree, QStringLiteral("General*")));
        QString offered;
        // Answers the real input dialog and does not replace its text, so the name makes the full
        // way from the dialog into the field and back through OK.
        ModalAnswer ok([&offered](QWidget *modal) {
            auto *input = qobject_cast<QInputDialog *>(modal);
            // QVERIFY returns from the lambda only, not from the test; the check of seen() and the
            // comparisons below are what catch an input that did not come as expected.
            QVERIFY(input);
            offered = input->textValue();
            QTest::mouseClick(findButton<QPushButton>(input, QStringLiteral("OK")), Qt::LeftButton);
        });
        dialog.renameType();
        QVERIFY(ok.seen());
        QCOMPARE(offered, QStringLiteral("General"));
        // The name is checked in the cache, in the table and in the tree, since a "*" taken over
        // could show up in one of them alone.
        QCOMPARE(cache->getJournalType(5)->getName(), QStringLiteral("General"));
        QCOMPARE(FreshCache::scalar(QStringLiteral("SELECT type_name FROM jnl_type WHERE type_id = 5")).toString(),
                 QStringLiteral("General"));
        QVERIFY(itemNamed(tree, QStringLiteral("General*")));
    }

    // A change the journal database refuses is said, with the database's
    // reason; the tree shows the types as stored.
    void refusedChangesAreReported_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("said");
        QTest::newRow("new type") << "root" << "Health" << "The Journal Type \"Books\" could not be created.";
        QTest::newRow("new subtype") << "child" << "Health" << "The Journal Subtype \"Books\" could not be created.";
        QTest::newRow("rename") << "rename" << "Health" << "The Journal Type \"Health\" could not be renamed.";
        QTest::newRow("delete") << "delete" << "Health" << "The Journal Type \"Health\" could not be deleted.";
    }
    // Puts refusing triggers on the types table and runs one command against them. Afterwards the
    // table must be unchanged and the tree must not show the refused name.
    void refusedChangesAreReported()
    {
        QFETCH(QString, command);
        QFETCH(QString, current);
        QFETCH(QString, said);
        FreshCache cache;
        const auto stored = [] {
            QStringList rows;
            QSqlQuery q(QStringLiteral("SELECT type_id || ':' || type_name FROM jnl_type ORDER BY type_id"));
            while (q.next())
                rows << q.value(0).toString();
            return rows;
        };
        // Taken before the triggers exist and compared at the end with the rows read again.
        const QStringList before = stored();
        for (const char *change : {"INSERT", "UPDATE", "DELETE"}) {
            // Both places marked %1 take the same word: "INSERT" makes a trigger refuse_INSERT
            // that runs BEFORE INSERT. With one for each kind of change, the test does not depend
            // on which statement a command uses.
            QVERIFY(FreshCache::exec(QStringLiteral("CREATE TRIGGER refuse_%1 BEFORE %1 ON jnl_type BEGIN "
                                                    "SELECT RAISE(ABORT, 'types are kept as they are'); END")
                                         .arg(QLatin1String(change))));
        }
        SeamRecorder seams;
        // Both answers are queued for all rows, though a command needs only one kind: the name for
        // a new type or a rename, the Yes for a delete.
        seams.textAnswers.enqueue(QStringLiteral("Books"));
        seams.messageAnswers.enqueue(QMessageBox::Yes);
        DialogJournalTypes dialog(nullptr);
        auto *tree = dialog.findChild<QTreeWidget *>();
        tree->setCurrentItem(itemNamed(tree, current));
        if (command == QLatin1String("root"))
            dialog.addRootType();
        else if (command == QLatin1String("child"))
            dialog.addChildType();
        else if (command == QLatin1String("rename"))
            dialog.renameType();
        else
            dialog.deleteType();
        QVERIFY(!seams.messages.isEmpty());
        // The last message is the one to look at, because a delete asks for confirmation first and
        // that question is recorded too.
        QCOMPARE(seams.messageTexts().last(), said);
        QCOMPARE(seams.messages.last().icon, QMessageBox::Warning);
        QVERIFY2(seams.messages.last().informativeText.contains(QLatin1String("types are kept as they are")),
                 qPrintable(seams.messages.last().informativeText));
        QCOMPARE(stored(), before);
        QVERIFY(itemNamed(tree, current));
        QVERIFY(!itemNamed(tree, QStringLiteral("Books")));
    }

    // Adds a type and a subtype, then goes through the answers and the position that must add
    // nothing.
    void addingTypesAndSubtypes()
    {
        FreshCache cache;
        SeamRecorder seams;
        DialogJournalTypes dialog(nullptr);
        auto *tree = dialog.findChild<QTreeWidget *>();
        seams.textAnswers.enqueue(QStringLiteral("Books"));
        dialog.addRootType();
        QTreeWidgetItem *books = itemNamed(tree, QStringLiteral("Books"));
        QVERIFY(books && !books->parent());
        // "Books" sorts before "Health", so a new type is expected in its sorted place at the top
        // and not at the end.
        QCOMPARE(tree->topLevelItem(0), books);
        tree->setCurrentItem(books);
        seams.textAnswers.enqueue(QStringLiteral("Novels"));
        dialog.addChildType();
        QCOMPARE(itemNamed(tree, QStringLiteral("Novels"))->parent()->text(0), QStringLiteral("Books"));
        // Cancelled and empty answers add nothing; a subtype takes no subtype.
        seams.textAnswers.enqueue(QString());
        dialog.addRootType();
        // The null string above stands for a cancelled input, this empty one for OK on an empty
        // field; both have to leave the types alone.
        seams.textAnswers.enqueue(QStringLiteral(""));
        dialog.addRootType();
        QCOMPARE(tree->topLevelItemCount(), 5);
        tree->setCurrentItem(itemNamed(tree, QStringLiteral("Novels")));
        dialog.addChildType();
        QCOMPARE(seams.messageTexts().last(), QStringLiteral("You cannot create a Sybtype of a Subtype. \n"));
        // The 16 types and subtypes of a new database plus "Books" and "Novels". A subtype wrongly
        // made under "Novels" would raise the count to 19.
        QCOMPARE(FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM jnl_type")), 18);
    }

    // Covers the three outcomes of a delete: refused for a system type, declined by the writer,
    // and carried out with the entries moved to the default subtype.
    void deletingTypesMovesTheirEntries()
    {
        FreshCache cache;
        // Subtypes 9 and 11 belong to "Work", so both entries lose their subtype when that type is
        // deleted.
        QVERIFY(insertEntry(1, QStringLiteral("Meeting notes"), 9));
        QVERIFY(insertEntry(2, QStringLiteral("Idea"), 11));
        SeamRecorder seams;
        DialogJournalTypes dialog(nullptr);
        auto *tree = dialog.findChild<QTreeWidget *>();
        // A system type cannot go.
        tree->setCurrentItem(itemNamed(tree, QStringLiteral("Personal*")));
        dialog.deleteType();
        QCOMPARE(seams.messageTexts().last(), QStringLiteral("This Journal Type cannot be deleted. \n"));
        QVERIFY(cache->getJournalType(1));
        // No keeps the type; Yes takes it with its three subtypes.
        tree->setCurrentItem(itemNamed(tree, QStringLiteral("Work")));
        seams.messageAnswers.enqueue(QMessageBox::No);
        dialog.deleteType();
        QVERIFY(itemNamed(tree, QStringLiteral("Work")));
        QCOMPARE(seams.messages.last().text,
                 QStringLiteral("Are you sure that you want to delete the Journal Type of : \n\n'Work' \n"));
        seams.messageAnswers.enqueue(QMessageBox::Yes);
        dialog.deleteType();
        QVERIFY(!itemNamed(tree, QStringLiteral("Work")));
        QVERIFY(!itemNamed(tree, QStringLiteral("Meetings")));
        // 2 is "Work" and 9 to 11 are its subtypes; none of the four may be left behind.
        QCOMPARE(FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM jnl_type WHERE type_id IN (2, 9, 10, 11)")), 0);
        // Both entries must now be under subtype 5, "General". The next check reads the first one
        // through the cache, which has to know of the move as well as the table does.
        QCOMPARE(FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM jnls WHERE type_id = 5")), 2);
        QCOMPARE(cache->getJournal(1)->getSubtypeName(), QStringLiteral("General"));
        QVERIFY(typesExpanded(tree));
    }

    // A type the cache would refuse to delete, though the system does not
    // use it itself, is refused in a bar inside the dialog that says why,
    // before anything is asked; nothing changes.
    void aTypeThatMustStaySaysWhy_data()
    {
        QTest::addColumn<QString>("setUp");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("said");
        QTest::addColumn<QString>("why");
        // Clearing the type's own system mark takes away the plain reason for refusing it, and the
        // "*" with it. What remains is that it contains the default subtype "General".
        QTest::newRow("type holding the default subtype")
            << "UPDATE jnl_type SET system_use = 0 WHERE type_id = 1"
            << "Personal"
            << "The Journal Type \"Personal\" cannot be deleted."
            << "Its Journal Subtype \"General\" is used as a default by the system.";
        // Here the type is an ordinary one, but its subtype 16, "Sleep", is marked as used by the
        // system, which is enough to hold the type.
        QTest::newRow("type holding another system subtype")
            << "UPDATE jnl_type SET system_use = 1 WHERE type_id = 16"
            << "Health"
            << "The Journal Type \"Health\" cannot be deleted."
            << "Its Journal Subtype \"Sleep\" is used as a default by the system.";
        // With the mark cleared on all subtypes there is no default subtype left to take over the
        // entry, so even an ordinary subtype has to stay.
        QTest::newRow("subtype without a default subtype")
            << "UPDATE jnl_type SET system_use = 0 WHERE parent_id <> 0"
            << "Daily Life"
            << "The Journal Subtype \"Daily Life\" cannot be deleted."
            << "No Journal Subtype is used as a default by the system to take its entries.";
    }
    // Runs one delete against a table changed by the row's SQL, and expects a reason in a bar, no
    // question, and types and entries as they were.
    void aTypeThatMustStaySaysWhy()
    {
        QFETCH(QString, setUp);
        QFETCH(QString, chosen);
        QFETCH(QString, said);
        QFETCH(QString, why);
        FreshCache cache;
        QVERIFY(FreshCache::exec(setUp));
        QVERIFY(insertEntry(1, QStringLiteral("Meeting notes"), 6));
        const QStringList before = typeNames();
        SeamRecorder seams;
        // Queued although no question is expected: should one come up after all, this Yes would
        // let the delete go ahead and the comparisons below would show it.
        seams.messageAnswers.enqueue(QMessageBox::Yes);
        DialogJournalTypes dialog(nullptr);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto *tree = dialog.findChild<QTreeWidget *>();
        tree->setCurrentItem(itemNamed(tree, chosen));
        dialog.deleteType();
        QVERIFY(seams.boxTexts().isEmpty()); // nothing asked: it cannot go
        const QList<Notices::Notice> refused = seams.noticesOf(QLatin1String(Notices::kSaveRefused));
        QCOMPARE(refused.size(), 1);
        // The names as said, without the marks that keep each in its own direction.
        const auto plain = [](QString text) { return text.remove(QChar(0x2068)).remove(QChar(0x2069)); };
        QCOMPARE(seams.messageTexts().size(), 1);
        QCOMPARE(plain(seams.messageTexts().constFirst()), said);
        QCOMPARE(plain(seams.messages.last().informativeText), why);
        // The bar must belong to this dialog, where the writer pressed delete, and not to some
        // other window.
        QCOMPARE(seams.noticeWindows.last().data(), static_cast<QWidget *>(&dialog));
        QCOMPARE(typeNames(), before);
        QCOMPARE(FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM jnls WHERE type_id = 6")), 1);
        QVERIFY(itemNamed(tree, chosen));
    }

    // A type nobody chose (made current by the tree's focus, or clicked and
    // unselected with Ctrl) is neither renamed nor deleted.
    void aTypeNobodyChoseIsLeftAlone_data() { addUnchosenRows("command", {"rename", "delete"}); }
    // Leaves a row current but not selected, in one of two ways, and expects the command to do
    // nothing at all: no question, no message, no change.
    void aTypeNobodyChoseIsLeftAlone()
    {
        QFETCH(QString, command);
        QFETCH(bool, unselectedByClick);
        FreshCache cache;
        SeamRecorder seams;
        // The answers are queued so that a command that wrongly went ahead would really change the
        // types and fail the last comparison.
        seams.textAnswers.enqueue(QStringLiteral("Typed"));
        seams.messageAnswers.enqueue(QMessageBox::Yes);
        DialogJournalTypes dialog(nullptr);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto *tree = dialog.findChild<QTreeWidget *>();
        const QStringList before = typeNames();
        const int work = tree->indexOfTopLevelItem(itemNamed(tree, QStringLiteral("Work")));
        QVERIFY(leaveUnchosen(tree, tree->model()->index(work, 0), unselectedByClick));
        if (command == QLatin1String("rename"))
            dialog.renameType();
        else
            dialog.deleteType();
        QVERIFY(seams.textRequests.isEmpty());
        QVERIFY(seams.messages.isEmpty());
        QCOMPARE(typeNames(), before);
    }

    // A clicked type is the chosen one.
    void aClickedTypeIsDeleted()
    {
        FreshCache cache;
        SeamRecorder seams;
        seams.messageAnswers.enqueue(QMessageBox::Yes);
        DialogJournalTypes dialog(nullptr);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto *tree = dialog.findChild<QTreeWidget *>();
        const QModelIndex work =
            tree->model()->index(tree->indexOfTopLevelItem(itemNamed(tree, QStringLiteral("Work"))), 0);
        // A click selects the row as well as making it current, which is what sets this test apart
        // from the one about a type nobody chose.
        clickRow(tree, work);
        dialog.deleteType();
        QCOMPARE(seams.messageTexts(),
                 QStringList{"Are you sure that you want to delete the Journal Type of : \n\n'Work' \n"});
        QVERIFY(!itemNamed(tree, QStringLiteral("Work")));
    }

    // Closes a resized dialog with reject() and expects the next one to open in the same size, so
    // the size is kept on a cancel too.
    void typeDialogStoresItsGeometry()
    {
        FreshCache cache;
        {
            DialogJournalTypes dialog(nullptr);
            // The default size, seen only because init() has cleared the settings before the test.
            QCOMPARE(dialog.size(), QSize(300, 400));
            dialog.resize(350, 420);
            dialog.reject();
        }
        QSettings settings;
        QCOMPARE(settings.value(QStringLiteral("DialogJournalTypes/size")).toSize(), QSize(350, 420));
        DialogJournalTypes again(nullptr);
        QCOMPARE(again.size(), QSize(350, 420));
    }

    // Two types dialogs: the second deletes "Work" (and so its subtypes).
    // The first still shows it; a rename, a delete or a new subtype there
    // says that it went, changes nothing (no subtype is made under a type
    // that is gone) and shows the types as they are.
    void aTypeDeletedInAnotherDialogIsLeftAlone_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("said");
        QTest::newRow("rename") << "rename"
                                << "Work"
                                << "The journal type \"Work\" could not be renamed.";
        QTest::newRow("rename a subtype") << "rename"
                                          << "Meetings"
                                          << "The journal subtype \"Meetings\" could not be renamed.";
        QTest::newRow("delete") << "delete"
                                << "Work"
                                << "The journal type \"Work\" could not be deleted.";
        QTest::newRow("new subtype") << "child"
                                     << "Work"
                                     << "The journal type \"Work\" could not be given a subtype.";
    }

    // Deletes "Work" in the second dialog and then runs one command in the first, whose tree still
    // lists it.
    void aTypeDeletedInAnotherDialogIsLeftAlone()
    {
        QFETCH(QString, command);
        QFETCH(QString, row);
        QFETCH(QString, said);
        FreshCache cache;
        DialogJournalTypes first(nullptr);
        DialogJournalTypes second(nullptr);
        for (DialogJournalTypes *dialog : {&first, &second}) {
            dialog->show();
            QVERIFY(QTest::qWaitForWindowExposed(dialog));
        }
        auto *secondTree = second.findChild<QTreeWidget *>();
        {
            // A recorder of its own for the deletion, so its confirmation is not among the
            // messages checked for the first dialog.
            SeamRecorder seams;
            seams.messageAnswers.enqueue(QMessageBox::Yes);
            clickRow(secondTree, secondTree->indexFromItem(itemNamed(secondTree, QStringLiteral("Work"))));
            second.deleteType();
        }
        // Taken after the deletion: the first dialog's command has to leave exactly this state.
        const QStringList stored = typeNames();
        QVERIFY(!stored.contains(QStringLiteral("2:Work")));

        auto *tree = first.findChild<QTreeWidget *>();
        clickRow(tree, tree->indexFromItem(itemNamed(tree, row)));
        SeamRecorder seams;
        seams.textAnswers.enqueue(QStringLiteral("Typed"));
        seams.messageAnswers.enqueue(QMessageBox::Yes);
        if (command == QLatin1String("rename"))
            first.renameType();
        else if (command == QLatin1String("delete"))
            first.deleteType();
        else
            first.addChildType();
        // The dialog finds out that the type is gone before it asks for a name, so the writer
        // types nothing in vain.
        QVERIFY(seams.textRequests.isEmpty());
        QCOMPARE(seams.messageTexts(), QStringList{said});
        QVERIFY(seams.messages.first().informativeText.contains(DeletedElsewhere::commandReason()));
        QCOMPARE(typeNames(), stored);
        // The refused command has also reloaded the tree: the deleted type and its subtype are no
        // longer offered.
        QVERIFY(!itemNamed(tree, QStringLiteral("Work")));
        QVERIFY(!itemNamed(tree, QStringLiteral("Meetings")));
    }

    // A type renamed in another types dialog is named as stored now when
    // this dialog renames it.
    void renameNamesTheTypeAsStoredNow()
    {
        // Renames the same type in two dialogs, one after the other, where the first dialog still
        // shows the name from before.
        FreshCache cache;
        DialogJournalTypes first(nullptr);
        DialogJournalTypes second(nullptr);
        SeamRecorder seams;
        auto *secondTree = second.findChild<QTreeWidget *>();
        secondTree->setCurrentItem(itemNamed(secondTree, QStringLiteral("Work")));
        seams.textAnswers.enqueue(QStringLiteral("Job"));
        second.renameType();
        auto *tree = first.findChild<QTreeWidget *>();
        // The row is looked up as "Work" because this tree was filled before the other dialog
        // renamed the type to "Job".
        tree->setCurrentItem(itemNamed(tree, QStringLiteral("Work")));
        seams.textAnswers.enqueue(QStringLiteral("Career"));
        first.renameType();
        QCOMPARE(seams.textRequests.size(), 2);
        // Title and offered text come from the stored type, not from the row that was chosen;
        // otherwise the writer would be offered "Work", a name that no longer exists.
        QCOMPARE(seams.textRequests.last().title, QStringLiteral("Rename the Type of 'Job'"));
        QCOMPARE(seams.textRequests.last().text, QStringLiteral("Job"));
        // Id 2 has gone from "Work" to "Job" to "Career", so it is the same type that was renamed
        // and not a new one.
        QVERIFY(typeNames().contains(QStringLiteral("2:Career")));
        QVERIFY(itemNamed(tree, QStringLiteral("Career")));
    }

    // ---- Entry chooser ----

    void chooserWithoutEntries()
    {
        // An empty list is a valid choice: the selection commands have nothing to act on, and "Use
        // Selected" still hands over an empty list and closes the chooser.
        FreshCache cache;
        EJ_SelectJournalEntries page;
        WindowJSelector chooser(&page);
        QCOMPARE(chooser.windowTitle(), QStringLiteral("Select One or More Journal Entries"));
        QCOMPARE(chooser.entryTree()->topLevelItemCount(), 0);
        chooser.selectAllVisible();
        chooser.selectInvert();
        chooser.selectNone();
        chooser.show();
        chooser.transferSelected();
        QCOMPARE(page.ids, QList<int>());
        QVERIFY(!chooser.isVisible());
    }

    // Goes from ticking and previewing to the handover, and checks that the ids arrive in the
    // order the list shows and not in the order of their numbers.
    void chooserTicksPreviewsAndHandsOverInListOrder()
    {
        FreshCache cache;
        // Deliberately not in alphabetical order, so that the order by id and the order by title
        // differ: delta is 1, alpha 2, echo 3, charlie 4 and bravo 5.
        const QStringList titles{"delta", "alpha", "echo", "charlie", "bravo"};
        for (int i = 0; i < titles.size(); ++i)
            QVERIFY(insertEntry(i + 1, titles.at(i), 5, QStringLiteral("<p>page of %1</p>").arg(titles.at(i))));
        EJ_SelectJournalEntries page;
        WindowJSelector chooser(&page);
        QTreeWidget *tree = chooser.entryTree();
        QCOMPARE(tree->topLevelItemCount(), 5);
        QCOMPARE(chooser.size(), QSize(600, 400));
        QCOMPARE(chooser.pos(), QPoint(100, 100));

        tree->topLevelItem(1)->setCheckState(0, Qt::Checked);
        tree->topLevelItem(3)->setCheckState(0, Qt::Checked);
        chooser.selectInvert();
        // Rows 1 and 3 were ticked, so turning the ticks round leaves rows 0, 2 and 4.
        QCOMPARE(ticks(tree), (QList<Qt::CheckState>{Qt::Checked, Qt::Unchecked, Qt::Checked, Qt::Unchecked,
                                                     Qt::Checked}));
        // The preview follows the selection, not the ticks.
        tree->setCurrentItem(tree->findItems(QStringLiteral("bravo"), Qt::MatchExactly, 1).first());
        QCOMPARE(chooser.findChild<QTextEdit *>()->toPlainText().trimmed(), QStringLiteral("page of bravo"));
        // Clearing the selection leaves the row current, so an empty preview shows that it goes by
        // the selection and not by the current row.
        tree->clearSelection();
        QCOMPARE(chooser.findChild<QTextEdit *>()->toPlainText(), QString());

        tree->sortByColumn(1, Qt::AscendingOrder); // by title
        chooser.selectAllVisible();
        chooser.show();
        chooser.transferSelected();
        // By title the list reads alpha, bravo, charlie, delta, echo, which are the ids 2, 5, 4, 1
        // and 3.
        QCOMPARE(page.ids, (QList<int>{2, 5, 4, 1, 3}));
        QVERIFY(!chooser.isVisible());
        QSettings settings;
        QCOMPARE(settings.value(QStringLiteral("JournalSelectorWindow/size")).toSize(), QSize(600, 400));
    }

    // Return hands the ticked entries over from the list and the preview, as
    // OK in a dialog; a button that has the keyboard takes Return itself.
    void chooserReturnPressesUseSelected_data()
    {
        QTest::addColumn<QString>("focus"); // "list", "preview" or a button's text
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("handsOver");
        QTest::addColumn<bool>("staysOpen");
        const int enter = Qt::Key_Enter;
        QTest::newRow("list") << "list" << int(Qt::Key_Return) << true << false;
        QTest::newRow("list, Enter") << "list" << enter << true << false;
        QTest::newRow("preview") << "preview" << int(Qt::Key_Return) << true << false;
        QTest::newRow("Use Selected") << "Use Selected" << int(Qt::Key_Return) << true << false;
        QTest::newRow("Cancel") << "Cancel" << int(Qt::Key_Return) << false << false;
        // "Select None" acts on its own Return: the ticks go, nothing is handed over and the
        // chooser stays open.
        QTest::newRow("Select None") << "Select None" << int(Qt::Key_Return) << false << true;
    }
    // Puts the keyboard focus on one widget, presses a key, and checks whether the ids were handed
    // over and whether the chooser closed.
    void chooserReturnPressesUseSelected()
    {
        QFETCH(QString, focus);
        QFETCH(int, key);
        QFETCH(bool, handsOver);
        QFETCH(bool, staysOpen);
        FreshCache cache;
        const QStringList titles{"alpha", "bravo", "charlie"};
        for (int i = 0; i < titles.size(); ++i)
            QVERIFY(insertEntry(i + 1, titles.at(i), 5));
        EJ_SelectJournalEntries page;
        WindowJSelector chooser(&page);
        chooser.show();
        chooser.activateWindow();
        // Only an active window can hold the keyboard focus, so the focus check below would fail
        // without this wait.
        QVERIFY(QTest::qWaitForWindowActive(&chooser));
        QTreeWidget *tree = chooser.entryTree();
        tree->topLevelItem(0)->setCheckState(0, Qt::Checked);
        tree->topLevelItem(2)->setCheckState(0, Qt::Checked);
        // The current row is the one without a tick, so handing over the current row in place of
        // the ticked ones would be noticed.
        tree->setCurrentItem(tree->topLevelItem(1));
        const QList<int> ticked = chooser.tickedIds();
        QCOMPARE(ticked.size(), 2);
        // For "list" and "preview" this result is not used, because the branches below replace it;
        // the check for null therefore comes only after them.
        QWidget *start = findButton<QAbstractButton>(&chooser, focus);
        if (focus == QLatin1String("list"))
            start = tree;
        else if (focus == QLatin1String("preview"))
            start = chooser.findChild<QTextEdit *>();
        QVERIFY(start);
        start->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), start);
        // Sent to the window and not to the widget, so the key takes the usual way through the
        // focus widget and the chooser's own key handling. Key_Enter is the key on the number pad
        // and carries the keypad modifier, as a real press does.
        QTest::keyClick(chooser.windowHandle(), Qt::Key(key),
                        key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        QCOMPARE(page.calls, handsOver ? 1 : 0);
        if (handsOver)
            QCOMPARE(page.ids, ticked);
        QCOMPARE(chooser.isVisible(), staysOpen);
        if (staysOpen) // "Select None" pressed
            QCOMPARE(chooser.tickedIds(), QList<int>());
    }

    // "Use Selected" hands nothing to a wizard closed meanwhile, nor while a
    // ticked entry was deleted in another window: the writer is told why, the
    // chooser stays open, and a deleted entry leaves its list.
    void chooserRefusesWhatWentMeanwhile_data()
    {
        QTest::addColumn<bool>("wizardCloses");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("informative");
        QTest::addColumn<QStringList>("listed");
        // A closed wizard says nothing about the entries, so the list stays complete.
        QTest::newRow("wizard closed") << true << "The window that asked for journal entries has been closed."
                                       << "" << QStringList{"alpha", "bravo", "charlie"};
        QTest::newRow("ticked entry deleted")
            << false << "No journal entries were handed over."
            << "These ticked entries were deleted in another window and left the list: \"bravo\". Press \"Use "
               "Selected\" again for the others."
            << QStringList{"alpha", "charlie"};
    }
    // Ticks all entries, then makes one thing go away behind the chooser's back and presses "Use
    // Selected".
    void chooserRefusesWhatWentMeanwhile()
    {
        QFETCH(bool, wizardCloses);
        QFETCH(QString, text);
        QFETCH(QString, informative);
        QFETCH(QStringList, listed);
        FreshCache cache;
        SeamRecorder seams;
        const QStringList titles{"alpha", "bravo", "charlie"};
        for (int i = 0; i < titles.size(); ++i)
            QVERIFY(insertEntry(i + 1, titles.at(i), 5));
        EJ_SelectJournalEntries page;
        WindowJSelector chooser(&page);
        chooser.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chooser));
        chooser.selectAllVisible();
        // Just one of the two happens in a row. Entry 2 is "bravo", which is ticked at that moment
        // like the others.
        if (wizardCloses)
            page.close();
        else
            QVERIFY(cache->deleteJournalEntry(2));
        QTest::mouseClick(findButton<QPushButton>(&chooser, QStringLiteral("Use Selected")), Qt::LeftButton);
        QCOMPARE(seams.messageTexts(), QStringList{text});
        QCOMPARE(seams.messages.first().informativeText, informative);
        // Nothing is handed over, not even the entries that still exist; the writer has to press
        // the button again for those.
        QCOMPARE(page.calls, 0);
        QVERIFY(chooser.isVisible());
        QStringList shown;
        for (int i = 0; i < chooser.entryTree()->topLevelItemCount(); ++i)
            shown << chooser.entryTree()->topLevelItem(i)->text(1);
        // Sorted here because only the set of remaining entries matters, not the order the chooser
        // happens to list them in.
        shown.sort();
        QCOMPARE(shown, listed);
    }

    // Opened from a widget that cannot take journal ids, the chooser has nobody to hand the ticked
    // entry to and stays open.
    void chooserOfAnotherOpenerHandsNothing()
    {
        FreshCache cache;
        QVERIFY(insertEntry(1, QStringLiteral("one"), 5));
        QWidget templateEditor;
        WindowJSelector chooser(&templateEditor);
        chooser.selectAllVisible();
        chooser.show();
        chooser.transferSelected();
        QVERIFY(chooser.isVisible());
    }
};

// The moc file has to be included below because the classes with Q_OBJECT are defined in this
// source file and not in a header.
MERIDANE_TEST_MAIN(TestJournalDialogs)
#include "tst_journaldialogs.moc"
