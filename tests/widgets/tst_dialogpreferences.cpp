// The preferences dialog reads the journal's start-up values, writes only
// what the writer changed, refuses a letter count that is not a positive
// whole number and never leaves the journal manager and the to-do manager
// both off.
#include "clippedlabels.h"
#include "writelock.h"
#include "noticebars.h"
#include "seamrecorder.h"
#include "testdatabases.h"
#include "testmain.h"
#include "widgetfinder.h"

#include "app/kvdbmaster.h"
#include "storage/kvdbbuffer.h"
#include "widgets/dialogpreferences.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSqlQuery>
#include <QStackedLayout>

using Writes = QList<QPair<QString, QString>>;

// Runs DialogPreferences on a fresh journal database for each test and compares what it shows with
// what reaches the startup table. A trigger set up in init() copies each row inserted there into
// write_log, so writes() tells which values were saved, how often and in which order, while
// stored() reads the present value through gpBuf. setStored() empties that log afterwards, so
// preparing a value does not count as a save. Where a SeamRecorder is created, it collects the
// messages and hands out answers queued beforehand. Tests with two dialogs open both before
// changing either, so that both start from the same values.
class TestDialogPreferences : public QObject
{
    Q_OBJECT

    QWidget *m_owner = nullptr;
    // Set by init() and used by refusedSaveKeepsTheDialogOnItsPage(), which needs the file to lock
    // it from outside the dialog.
    QString m_journal; // the open journal database's file

    // Works on the default database connection and binds the values to the question marks in
    // order. A statement that does not prepare also ends as false, so callers wrap the call in
    // QVERIFY.
    static bool exec(const QString &sql, const QVariantList &values = {})
    {
        QSqlQuery q;
        q.prepare(sql);
        for (const QVariant &v : values)
            q.addBindValue(v);
        return q.exec();
    }
    // Deleting first leaves exactly one row for the key. The insert fires the logging trigger,
    // which is why the log is emptied last. A failed QVERIFY returns from this helper alone; the
    // calling test goes on but is marked as failed.
    static void setStored(const QString &key, const QString &value)
    {
        QVERIFY(exec(QStringLiteral("DELETE FROM startup WHERE field = ?"), {key}));
        QVERIFY(exec(QStringLiteral("INSERT INTO startup (field, value) VALUES (?, ?)"), {key, value}));
        QVERIFY(exec(QStringLiteral("DELETE FROM write_log")));
    }
    // A deletion does not fire the insert trigger, so the log needs no clearing here. This makes
    // the case of a missing key, which is not the same as a row with an empty value.
    static void removeStored(const QString &key)
    {
        QVERIFY(exec(QStringLiteral("DELETE FROM startup WHERE field = ?"), {key}));
    }
    // Every start-up row written since the test began, in order.
    static Writes writes()
    {
        // The row ids grow with each insert, so sorting by them gives the order in which the
        // values were written.
        Writes list;
        QSqlQuery q(QStringLiteral("SELECT field, value FROM write_log ORDER BY rowid"));
        while (q.next())
            list.append({q.value(0).toString(), q.value(1).toString()});
        return list;
    }
    // Reads through the shared buffer and not with SQL of its own; a key without a row comes back
    // as an empty string.
    static QString stored(const QString &key) { return gpBuf->getStartupValue(key); }

    // Found by type alone, which relies on the dialog having a single combo box. The two line
    // fields need their object names to be told apart.
    static QComboBox *summarySource(DialogPreferences &d) { return d.findChild<QComboBox *>(); }
    static QLineEdit *letterCount(DialogPreferences &d)
    {
        return d.findChild<QLineEdit *>(QStringLiteral("letterCount"));
    }
    static QLineEdit *todoOrder(DialogPreferences &d) { return d.findChild<QLineEdit *>(QStringLiteral("todoOrder")); }
    static QListWidget *pageList(DialogPreferences &d) { return d.findChild<QListWidget *>(); }
    // The page is taken from the stacked layout and not from the list, because after a refused
    // change the two could disagree; several tests check both.
    static QWidget *shownPage(DialogPreferences &d) { return d.findChild<QStackedLayout *>()->currentWidget(); }
    static QCheckBox *journalBox(DialogPreferences &d)
    {
        return findButton<QCheckBox>(&d, QStringLiteral("Open Journal Manager at Startup"));
    }
    static QCheckBox *todoBox(DialogPreferences &d) 
    {
        return findButton<QCheckBox>(&d, QStringLiteral("Open ToDo Manager at Startup"));
    }

    // Replaces the field's text by typing, as the writer does.
    static void type(QLineEdit *line, const QString &text)
    {
        // Backspace on the selected text empties the field even when the new text is empty and
        // keyClicks() has nothing to send, as in the row "empty" of the refused letter counts.
        line->setFocus();
        line->selectAll();
        QTest::keyClick(line, Qt::Key_Backspace);
        QTest::keyClicks(line, text);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The window title is built with this name, as showsTheStoredValues() checks. Both globals
        // are set once, before the first dialog is created, and the buffer belongs to the test
        // object, while the database underneath is replaced before each test.
        _APP_NAME_ = QStringLiteral("Meridane");
        gpBuf = new KvDbBuffer(this);
    }

    // Qt Test calls this before each data row too, so no row sees what another one stored. The
    // tests count on the values of a fresh journal, such as 5 for the to-do order and 120 for the
    // letter count.
    void init()
    {
        m_journal = TestDatabases::openFreshJournal();
        QVERIFY(!m_journal.isEmpty());
        QVERIFY(exec(QStringLiteral("CREATE TABLE write_log (field TEXT, value TEXT)")));
        // The trigger runs as part of the insert that fires it, so an insert that is refused
        // leaves no line in the log. Deletions are not logged.
        QVERIFY(exec(QStringLiteral("CREATE TRIGGER log_startup AFTER INSERT ON startup "
                                    "BEGIN INSERT INTO write_log VALUES (NEW.field, NEW.value); END")));
        m_owner = new QWidget;
    }

    void cleanup()
    {
        delete m_owner;
        m_owner = nullptr;
    }

    void showsTheStoredValues()
    {
        // No value is set beforehand, so the expected texts are those a fresh journal brings
        // along. The dialog opens on the General page.
        DialogPreferences dialog(m_owner);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Preferences for Meridane"));
        QCOMPARE(dialog.parent(), m_owner);
        QCOMPARE(todoOrder(dialog)->text(), QStringLiteral("5"));
        QCOMPARE(letterCount(dialog)->text(), QStringLiteral("120"));
        QCOMPARE(summarySource(dialog)->currentText(), QStringLiteral("First Words of Journal Entry"));
        QCOMPARE(summarySource(dialog)->count(), 3);
        QVERIFY(journalBox(dialog)->isChecked());
        QVERIFY(!todoBox(dialog)->isChecked());
        QCOMPARE(pageList(dialog)->count(), 2);
        QCOMPARE(pageList(dialog)->item(0)->text(), QStringLiteral("General"));
        QCOMPARE(pageList(dialog)->item(1)->text(), QStringLiteral("Startup"));
        QCOMPARE(shownPage(dialog)->objectName(), QStringLiteral("generalPage"));
    }

    void summarySourceFollowsTheStoredValue_data()
    {
        QTest::addColumn<QString>("storedValue");
        QTest::addColumn<QString>("shown");
        QTest::newRow("prompt") << "JST_PROMPT" << "Prompt";
        QTest::newRow("first words") << "JST_FIRST" << "First Words of Journal Entry";
        QTest::newRow("custom") << "JST_CUSTOM" << "Custom Text";
        // What a new entry takes: the first words.
        QTest::newRow("lower case") << "jst_custom" << "First Words of Journal Entry";
        // A null string stands for a row that does not exist; the test asks isNull() and removes
        // the key instead of storing an empty value. The row above it shows that the stored code
        // is matched with its exact case.
        QTest::newRow("absent") << QString() << "First Words of Journal Entry";
    }
    void summarySourceFollowsTheStoredValue()
    {
        QFETCH(QString, storedValue);
        QFETCH(QString, shown);
        if (storedValue.isNull())
            removeStored(QStringLiteral("timeline_summary_type"));
        else
            setStored(QStringLiteral("timeline_summary_type"), storedValue);
        removeStored(QStringLiteral("todo_order"));

        DialogPreferences dialog(m_owner);
        QCOMPARE(summarySource(dialog)->currentText(), shown);
        QCOMPARE(todoOrder(dialog)->text(), QString());

        // Closing without a change keeps what is stored, even a value the
        // dialog does not know.
        dialog.show();
        QVERIFY(dialog.close());
        // The box displays "First Words of Journal Entry" for an unknown value, yet JST_FIRST must
        // not be written for it. The log was empty before the dialog opened, so an entry in it
        // could come only from the dialog.
        QCOMPARE(writes(), Writes());
        QCOMPARE(stored(QStringLiteral("timeline_summary_type")), storedValue.isNull() ? QString() : storedValue);
    }

    // Over a missing or unknown value (new entries take the first words),
    // choosing "Prompt" stores it.
    void promptChosenOverAnUnknownValueIsStored_data()
    {
        QTest::addColumn<QString>("storedValue");
        // This differs from JST_PROMPT in its case alone. The dialog starts out showing the first
        // words, so choosing "Prompt" is a change, and a comparison that ignored case would
        // wrongly find nothing to store.
        QTest::newRow("lower case") << "jst_prompt";
        QTest::newRow("absent") << QString();
    }
    void promptChosenOverAnUnknownValueIsStored()
    {
        QFETCH(QString, storedValue);
        if (storedValue.isNull())
            removeStored(QStringLiteral("timeline_summary_type"));
        else
            setStored(QStringLiteral("timeline_summary_type"), storedValue);
        DialogPreferences dialog(m_owner);
        dialog.show();
        summarySource(dialog)->setCurrentText(QStringLiteral("Prompt"));
        QVERIFY(dialog.close());
        QCOMPARE(stored(QStringLiteral("timeline_summary_type")), QStringLiteral("JST_PROMPT"));
    }

    void closingUntouchedWritesNothing_data()
    {
        QTest::addColumn<int>("page");
        QTest::newRow("General") << 0;
        QTest::newRow("Startup") << 1;
    }
    void closingUntouchedWritesNothing()
    {
        QFETCH(int, page);
        // Both managers off is a state that the dialog does not let a writer create. When it is
        // already stored, closing must leave it alone, from either page.
        setStored(QStringLiteral("todo_mgr_on_startup"), QStringLiteral("0"));
        setStored(QStringLiteral("journal_mgr_on_startup"), QStringLiteral("0"));
        DialogPreferences dialog(m_owner);
        dialog.show();
        pageList(dialog)->setCurrentRow(page);
        QVERIFY(dialog.close());
        QVERIFY(!dialog.isVisible());
        QCOMPARE(writes(), Writes());
    }

    void writesTheChangedGeneralValues_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("storedSource");
        QTest::newRow("prompt") << "Prompt" << "JST_PROMPT";
        QTest::newRow("custom") << "Custom Text" << "JST_CUSTOM";
    }
    void writesTheChangedGeneralValues()
    {
        QFETCH(QString, source);
        QFETCH(QString, storedSource);
        DialogPreferences dialog(m_owner);
        dialog.show();
        // The quotes in the value check that it reaches the database and comes back unaltered,
        // whatever way the statement is put together.
        type(todoOrder(dialog), QStringLiteral("high \"first\""));
        type(letterCount(dialog), QStringLiteral("80"));
        summarySource(dialog)->setCurrentText(source);

        QVERIFY(dialog.close());
        // Comparing the lists covers order and count as well: a value written twice, or an
        // untouched start-up box written along with these three, would make the test fail.
        const Writes expected{{QStringLiteral("todo_order"), QStringLiteral("high \"first\"")},
                              {QStringLiteral("timeline_summary_num_letters"), QStringLiteral("80")},
                              {QStringLiteral("timeline_summary_type"), storedSource}};
        QCOMPARE(writes(), expected);
        QCOMPARE(stored(QStringLiteral("todo_order")), QStringLiteral("high \"first\""));
    }

    void letterCountIsStoredAsAWholeNumber_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("storedText");
        // The number is stored in its plain form: " 250 " becomes 250 and "0075" becomes 75. None
        // of these is refused, so the test expects no message.
        QTest::newRow("plain") << "1" << "1";
        QTest::newRow("blanks around") << " 250 " << "250";
        QTest::newRow("leading zeros") << "0075" << "75";
    }
    void letterCountIsStoredAsAWholeNumber()
    {
        QFETCH(QString, typed);
        QFETCH(QString, storedText);
        SeamRecorder seams;
        DialogPreferences dialog(m_owner);
        dialog.show();
        type(letterCount(dialog), typed);
        QVERIFY(dialog.close());
        QCOMPARE(seams.messages.size(), 0);
        QCOMPARE(stored(QStringLiteral("timeline_summary_num_letters")), storedText);
        // After the save the field shows the stored form too, and not the blanks or zeros that
        // were typed. It can still be read because closing hides the dialog without destroying it.
        QCOMPARE(letterCount(dialog)->text(), storedText);
    }

    // The bar that refuses a letter count takes its room from no label:
    // shown at the dialog's first size, every label of the page (the one
    // above the letter count, wrapped on two lines, first) keeps each line
    // whole, and so do the bar's own.
    void aRefusalBarLeavesEveryLabelWhole_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("moveOn"); // a page change saves; otherwise closing does
        QTest::newRow("fraction, page changed") << "12.5" << true;
        QTest::newRow("text, dialog closed") << "many" << false;
    }
    void aRefusalBarLeavesEveryLabelWhole()
    {
        QFETCH(QString, typed);
        QFETCH(bool, moveOn);
        SeamRecorder seams;
        DialogPreferences dialog(m_owner);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Checked before the bar appears as well, so that a cut label found later is known to come
        // from the bar.
        QCOMPARE(ClippedLabels::first(&dialog), QString());
        type(letterCount(dialog), typed);
        // A refusal can come from two places, leaving the page or closing the dialog. Both have to
        // end with the bar shown and the General page still in front.
        if (moveOn)
            pageList(dialog)->setCurrentRow(1);
        else
            QVERIFY(!dialog.close());
        QVERIFY(NoticeBars::find(&dialog, QLatin1String(Notices::kSaveRefused)));
        QCOMPARE(shownPage(dialog)->objectName(), QStringLiteral("generalPage"));
        // Tried repeatedly, since the layout may make room for the new bar only once pending
        // events are handled.
        QTRY_COMPARE(ClippedLabels::first(&dialog), QString());
        // Every line of the page lies within the dialog.
        for (QWidget *field : {static_cast<QWidget *>(letterCount(dialog)), static_cast<QWidget *>(todoOrder(dialog))})
            QVERIFY(field->mapTo(&dialog, QPoint(0, field->height())).y() <= dialog.height());
    }

    void refusesALetterCountThatIsNotAPositiveWholeNumber_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("zero") << "0";
        QTest::newRow("negative") << "-5";
        QTest::newRow("word") << "many";
        QTest::newRow("fraction") << "12.5";
        QTest::newRow("empty") << "";
        // This is above 2,147,483,647, the largest 32-bit whole number, and must be refused, not
        // wrapped round or cut. In the last row a number at the start is not enough either.
        QTest::newRow("too large") << "99999999999";
        QTest::newRow("digits and text") << "12 letters";
    }
    void refusesALetterCountThatIsNotAPositiveWholeNumber()
    {
        QFETCH(QString, typed);
        SeamRecorder seams;
        DialogPreferences dialog(m_owner);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        type(letterCount(dialog), typed);
        // A second, valid change waits beside the refused one. It shows that a bad letter count
        // holds back the whole save: the log must stay empty for the order too.
        type(todoOrder(dialog), QStringLiteral("7"));

        // Neither a page change nor closing goes ahead; nothing is written.
        pageList(dialog)->setCurrentRow(1);
        QCOMPARE(shownPage(dialog)->objectName(), QStringLiteral("generalPage"));
        // The list has to go back to row 0 together with the page, or it would mark Startup while
        // General is shown.
        QCOMPARE(pageList(dialog)->currentRow(), 0);
        QVERIFY(!dialog.close());
        QVERIFY(dialog.isVisible());
        QCOMPARE(writes(), Writes());
        // One message for the attempted page change and one for the attempted close. The count is
        // still two at the end, so the corrected save adds none.
        QCOMPARE(seams.messages.size(), 2);
        // Bars in the dialog, never boxes: a change of page made the save.
        QVERIFY(seams.isNotice(0) && seams.isNotice(1));
        QCOMPARE(seams.messages.first().text,
                 QStringLiteral("The number of letters must be a whole number greater than 0."));
        QVERIFY(NoticeBars::find(&dialog, QLatin1String(Notices::kSaveRefused)));
        // The refused text stays in the field for the writer to correct, while the database keeps
        // 120.
        QCOMPARE(letterCount(dialog)->text(), typed);
        QCOMPARE(stored(QStringLiteral("timeline_summary_num_letters")), QStringLiteral("120"));

        // Once corrected, everything changed is saved and the dialog closes.
        type(letterCount(dialog), QStringLiteral("60"));
        QVERIFY(dialog.close());
        QCOMPARE(stored(QStringLiteral("timeline_summary_num_letters")), QStringLiteral("60"));
        QCOMPARE(stored(QStringLiteral("todo_order")), QStringLiteral("7"));
        QCOMPARE(seams.messages.size(), 2);
    }

    // Escape leaves the dialog, however often the letter count was refused:
    // a letter count that is no number cannot be stored and is dropped (the
    // stored one stays), with no refusal; the rest is saved as on closing.
    void escapeLeavesDroppingALetterCountThatIsNoNumber()
    {
        SeamRecorder seams;
        DialogPreferences dialog(m_owner);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        type(letterCount(dialog), QStringLiteral("many"));
        type(todoOrder(dialog), QStringLiteral("7"));
        // This refusal also holds back the new to-do order. Escape then drops "many" and stores
        // the 7, without a second message.
        QVERIFY(!dialog.close()); // refused once, as closing is
        QCOMPARE(seams.messages.size(), 1);
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(seams.messages.size(), 1);
        QCOMPARE(stored(QStringLiteral("timeline_summary_num_letters")), QStringLiteral("120"));
        QCOMPARE(stored(QStringLiteral("todo_order")), QStringLiteral("7"));
    }

    void leavingAPageSavesItOnce()
    {
        DialogPreferences dialog(m_owner);
        dialog.show();
        type(letterCount(dialog), QStringLiteral("90"));
        // Leaving the General page saves the 90 at once. Coming back to it below, with nothing
        // changed, must not write again.
        pageList(dialog)->setCurrentRow(1);
        QCOMPARE(shownPage(dialog)->objectName(), QStringLiteral("startupPage"));
        QCOMPARE(stored(QStringLiteral("timeline_summary_num_letters")), QStringLiteral("90"));
        pageList(dialog)->setCurrentRow(0);

        // A value changed elsewhere since is not overwritten by the close.
        gpBuf->saveStartupValue(QStringLiteral("timeline_summary_num_letters"), QStringLiteral("33"));
        QVERIFY(dialog.close());
        // The 90 comes from leaving the page and the 33 from the direct save through gpBuf. If the
        // close wrote the dialog's own value once more, there would be a third entry and the 33
        // would be lost.
        const Writes expected{{QStringLiteral("timeline_summary_num_letters"), QStringLiteral("90")},
                              {QStringLiteral("timeline_summary_num_letters"), QStringLiteral("33")}};
        QCOMPARE(writes(), expected);
    }

    void startupChoices_data()
    {
        QTest::addColumn<bool>("storedJournal");
        QTest::addColumn<bool>("storedTodo");
        QTest::addColumn<bool>("journal");
        QTest::addColumn<bool>("todo");
        // What the journal box shows after closing. It differs from the chosen value where the
        // dialog puts the box back to keep one manager on.
        QTest::addColumn<bool>("shownJournal");
        QTest::addColumn<Writes>("expected");
        const QString j = QStringLiteral("journal_mgr_on_startup");
        const QString t = QStringLiteral("todo_mgr_on_startup");
        const QString on = QStringLiteral("1");
        const QString off = QStringLiteral("0");
        QTest::newRow("to-do manager on") << true << false << true << true << true << Writes{{t, on}};
        QTest::newRow("swap") << true << false << false << true << false << Writes{{j, off}, {t, on}};
        // Only the journal manager was on. Switching it off would leave none, so its box is
        // checked again and, as that equals the stored value, nothing is written.
        QTest::newRow("journal manager off alone is refused") << true << false << false << false << true << Writes();
        // Both boxes are cleared. The journal box returns to on, which is what is stored, so the
        // one write left is the to-do manager going off.
        QTest::newRow("both off keeps the journal manager")
            << true << true << false << false << true << Writes{{t, off}};
        QTest::newRow("both stored off, to-do manager on") << false << false << false << true << false << Writes{{t, on}};
        QTest::newRow("both stored off, journal manager on")
            << false << false << true << false << true << Writes{{j, on}};
    }
    void startupChoices()
    {
        QFETCH(bool, storedJournal);
        QFETCH(bool, storedTodo);
        QFETCH(bool, journal);
        QFETCH(bool, todo);
        QFETCH(bool, shownJournal);
        QFETCH(Writes, expected);
        setStored(QStringLiteral("journal_mgr_on_startup"), storedJournal ? QStringLiteral("1") : QStringLiteral("0"));
        setStored(QStringLiteral("todo_mgr_on_startup"), storedTodo ? QStringLiteral("1") : QStringLiteral("0"));

        DialogPreferences dialog(m_owner);
        dialog.show();
        pageList(dialog)->setCurrentRow(1);
        // Both boxes show what is stored as it is, also where both are off; opening the dialog
        // corrects nothing.
        QCOMPARE(journalBox(dialog)->isChecked(), storedJournal);
        QCOMPARE(todoBox(dialog)->isChecked(), storedTodo);
        // The journal box is set first, so the row "swap" passes through a moment with both off
        // before the to-do box goes on. That must not bring the journal box back: what counts is
        // the state when the dialog saves.
        journalBox(dialog)->setChecked(journal);
        todoBox(dialog)->setChecked(todo);
        QVERIFY(dialog.close());

        QCOMPARE(journalBox(dialog)->isChecked(), shownJournal);
        QCOMPARE(writes(), expected);
    }

    void escapeSavesLikeClose()
    {
        DialogPreferences dialog(m_owner);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        summarySource(dialog)->setCurrentText(QStringLiteral("Custom Text"));
        // QDialog answers Escape with reject(), which in many dialogs means leaving without
        // saving. Here the changed summary source has to be stored just as by closing.
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(stored(QStringLiteral("timeline_summary_type")), QStringLiteral("JST_CUSTOM"));
    }

    void closeButtonClosesAndSaves()
    {
        DialogPreferences dialog(m_owner);
        dialog.show();
        type(todoOrder(dialog), QStringLiteral("3"));
        // The search takes the first push button it finds. Its text is checked before the click,
        // so that another button in that place would fail the test here.
        QPushButton *close = dialog.findChild<QPushButton *>();
        QCOMPARE(close->text(), QStringLiteral("Close"));
        close->click();
        QVERIFY(!dialog.isVisible());
        QCOMPARE(stored(QStringLiteral("todo_order")), QStringLiteral("3"));
    }

    // A value changed, saved by leaving its page, and changed back is stored
    // again: the dialog compares with what it stored last.
    void aValueChangedBackIsStored_data()
    {
        // Selects the branch in setTo(), which knows how to change each kind of field. The column
        // "first" repeats the value of a fresh journal, so that the second change leads back to
        // where the dialog started.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("changed");
        QTest::newRow("to-do order") << "order"
                                     << "todo_order"
                                     << "5"
                                     << "7";
        QTest::newRow("letter count") << "letters"
                                      << "timeline_summary_num_letters"
                                      << "120"
                                      << "80";
        QTest::newRow("summary source") << "source"
                                        << "timeline_summary_type"
                                        << "JST_FIRST"
                                        << "JST_PROMPT";
        QTest::newRow("to-do manager at start") << "todo box"
                                                << "todo_mgr_on_startup"
                                                << "0"
                                                << "1";
    }
    void aValueChangedBackIsStored()
    {
        QFETCH(QString, field);
        QFETCH(QString, key);
        QFETCH(QString, first);
        QFETCH(QString, changed);
        DialogPreferences dialog(m_owner);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const bool startup = field == QLatin1String("todo box");
        // The branch for the box ignores the value and simply clicks: the first call takes it from
        // 0 to 1 and the second back to 0. The calls therefore have to alternate, starting from
        // the stored value.
        const auto setTo = [&](const QString &value) {
            if (field == QLatin1String("order"))
                type(todoOrder(dialog), value);
            else if (field == QLatin1String("letters"))
                type(letterCount(dialog), value);
            else if (field == QLatin1String("source"))
                summarySource(dialog)->setCurrentText(value == QLatin1String("JST_PROMPT")
                                                          ? QStringLiteral("Prompt")
                                                          : QStringLiteral("First Words of Journal Entry"));
            else
                QTest::mouseClick(todoBox(dialog), Qt::LeftButton);
        };
        // The to-do box lies on the Startup page, which must be in front before it can be clicked
        // like a writer would do it. The other three rows stay on General.
        if (startup)
            pageList(dialog)->setCurrentRow(1);
        setTo(changed);
        pageList(dialog)->setCurrentRow(startup ? 0 : 1); // leaving the page saves it
        QCOMPARE(stored(key), changed);
        pageList(dialog)->setCurrentRow(startup ? 1 : 0);
        // The value now equals the one read when the dialog opened. Compared with that, there
        // would be nothing to save and the changed value would stay: with the to-do order, 7
        // instead of 5.
        setTo(first);
        QVERIFY(dialog.close());
        QCOMPARE(stored(key), first);
    }

    // Two preferences dialogs open at once. The first changes the to-do
    // order and closes. The second stores only what its writer changed, and
    // shows what is stored after its save; where its writer changed the
    // order too, it asks, and No keeps the first one's order.
    void twoDialogsStoreWhatEachChanged_data()
    {
        QTest::addColumn<QString>("order");   // typed in the second dialog, if not empty
        QTest::addColumn<QString>("letters"); // likewise
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("storedOrder");
        QTest::addColumn<QString>("storedLetters");
        const int none = QMessageBox::NoButton;
        QTest::newRow("second untouched") << ""
                                          << "" << none << "7"
                                          << "120";
        QTest::newRow("second changes the letter count") << ""
                                                         << "80" << none << "7"
                                                         << "80";
        QTest::newRow("both change the order, Yes") << "9"
                                                    << "" << int(QMessageBox::Yes) << "9"
                                                    << "120";
        // The stored order is 5, the first dialog makes it 7 and the second holds 9. No keeps the
        // 7, but the letter count of 80, which the first dialog did not touch, is still stored.
        // With Yes the order becomes 9.
        QTest::newRow("both change the order, No") << "9"
                                                   << "80" << int(QMessageBox::No) << "7"
                                                   << "80";
    }
    void twoDialogsStoreWhatEachChanged()
    {
        QFETCH(QString, order);
        QFETCH(QString, letters);
        QFETCH(int, answer);
        QFETCH(QString, storedOrder);
        QFETCH(QString, storedLetters);
        // Both dialogs are built before anything changes, so each one read 5 as the order. Had the
        // second been opened after the first closed, there would be no conflict to find.
        DialogPreferences first(m_owner);
        DialogPreferences second(m_owner);
        for (DialogPreferences *dialog : {&first, &second}) {
            dialog->show();
            QVERIFY(QTest::qWaitForWindowExposed(dialog));
        }
        type(todoOrder(first), QStringLiteral("7"));
        QVERIFY(first.close());
        QCOMPARE(stored(QStringLiteral("todo_order")), QStringLiteral("7"));

        if (!order.isEmpty())
            type(todoOrder(second), order);
        if (!letters.isEmpty())
            type(letterCount(second), letters);
        // Created after the first dialog has closed, so the messages counted are those of the
        // second. The answer has to be in the queue before close(), as the question comes up
        // inside it.
        SeamRecorder seams;
        if (answer != QMessageBox::NoButton)
            seams.messageAnswers.enqueue(QMessageBox::StandardButton(answer));
        QVERIFY(second.close());
        if (answer == QMessageBox::NoButton) {
            // The stored order is already 7 while the second dialog still holds 5. As its writer
            // did not touch the order, this is no conflict and raises no question.
            QVERIFY(seams.messages.isEmpty());
        } else {
            QCOMPARE(seams.messages.size(), 1);
            QVERIFY2(seams.messages.first().text.contains(QLatin1String("\"Default Order value for a new To-Do\"")),
                     qPrintable(seams.messages.first().text));
        }
        QCOMPARE(stored(QStringLiteral("todo_order")), storedOrder);
        QCOMPARE(stored(QStringLiteral("timeline_summary_num_letters")), storedLetters);
        // After its save the second dialog shows what is stored.
        QCOMPARE(todoOrder(second)->text(), storedOrder);
        // Both fields are compared with the database even where this dialog's writer left them
        // alone, as they have to be refreshed after the save.
        QCOMPARE(letterCount(second)->text(), storedLetters);
    }

    // Which managers open at start is one value, made of the two boxes.
    // Two dialogs change it, each its own way: the second is asked, shown
    // both choices by name; No keeps the first one's whole choice, Yes
    // stores the second one's (before, each box was merged on its own and
    // the second dialog's choice won without a word, or a mix of both
    // was stored).
    void twoDialogsMergeTheStartupManagersAsOne_data()
    {
        QTest::addColumn<bool>("initialJournal"); // stored before both dialogs open
        QTest::addColumn<bool>("initialTodo");
        QTest::addColumn<bool>("firstJournal"); // stored by the first dialog
        QTest::addColumn<bool>("firstTodo");
        QTest::addColumn<bool>("secondJournal"); // held by the second
        QTest::addColumn<bool>("secondTodo");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("storedText");
        QTest::addColumn<QString>("heldText");
        const QString both = QStringLiteral("the Journal Manager and the ToDo Manager");
        const QString journal = QStringLiteral("the Journal Manager");
        const QString todo = QStringLiteral("the ToDo Manager");
        // From both on, the first dialog leaves just the to-do manager and the second just the
        // journal manager. Each box was changed by one dialog only, so box by box there is no
        // conflict, and merging them that way would switch both off. Taken as one value, the two
        // choices differ and the writer is asked.
        QTest::newRow("journal off, then to-do off, Yes")
            << true << true << false << true << true << false << int(QMessageBox::Yes) << todo << journal;
        QTest::newRow("journal off, then to-do off, No")
            << true << true << false << true << true << false << int(QMessageBox::No) << todo << journal;
        // Here the journal manager alone is stored at first. The first dialog swaps it for the
        // to-do manager, and the second, still showing the journal manager, adds the to-do manager
        // and so holds both.
        QTest::newRow("swapped, then to-do added, Yes")
            << true << false << false << true << true << true << int(QMessageBox::Yes) << todo << both;
        QTest::newRow("swapped, then to-do added, No")
            << true << false << false << true << true << true << int(QMessageBox::No) << todo << both;
    }
    void twoDialogsMergeTheStartupManagersAsOne()
    {
        QFETCH(bool, initialJournal);
        QFETCH(bool, initialTodo);
        QFETCH(bool, firstJournal);
        QFETCH(bool, firstTodo);
        QFETCH(bool, secondJournal);
        QFETCH(bool, secondTodo);
        QFETCH(int, answer);
        QFETCH(QString, storedText);
        QFETCH(QString, heldText);
        setStored(QStringLiteral("journal_mgr_on_startup"), initialJournal ? QStringLiteral("1") : QStringLiteral("0"));
        setStored(QStringLiteral("todo_mgr_on_startup"), initialTodo ? QStringLiteral("1") : QStringLiteral("0"));
        DialogPreferences first(m_owner);
        DialogPreferences second(m_owner);
        for (DialogPreferences *dialog : {&first, &second}) {
            dialog->show();
            QVERIFY(QTest::qWaitForWindowExposed(dialog));
            // The boxes are clicked with the mouse later on, so their page has to be in front in
            // both dialogs.
            pageList(*dialog)->setCurrentRow(1);
        }
        // A click turns a box over, so it is sent only where the box differs from the wanted
        // state.
        const auto setBoxes = [](DialogPreferences &dialog, bool journal, bool todo) {
            if (journalBox(dialog)->isChecked() != journal)
                QTest::mouseClick(journalBox(dialog), Qt::LeftButton);
            if (todoBox(dialog)->isChecked() != todo)
                QTest::mouseClick(todoBox(dialog), Qt::LeftButton);
        };
        setBoxes(first, firstJournal, firstTodo);
        QVERIFY(first.close());
        QCOMPARE(stored(QStringLiteral("journal_mgr_on_startup")),
                 firstJournal ? QStringLiteral("1") : QStringLiteral("0"));

        setBoxes(second, secondJournal, secondTodo);
        SeamRecorder seams;
        seams.messageAnswers.enqueue(QMessageBox::StandardButton(answer));
        QVERIFY(second.close());
        QCOMPARE(seams.messages.size(), 1);
        const QString asked = seams.messages.first().text;
        QVERIFY2(asked.contains(QLatin1String("\"Managers opened at startup\"")), qPrintable(asked));
        QVERIFY2(asked.contains(QStringLiteral("The other window stored: %1\n").arg(storedText)), qPrintable(asked));
        QVERIFY2(asked.contains(QStringLiteral("This window holds: %1\n").arg(heldText)), qPrintable(asked));
        const bool yes = answer == QMessageBox::Yes;
        // Both halves are taken from the same dialog, the second for Yes and the first for No. A
        // mixed pair fails one of the comparisons below.
        const bool journal = yes ? secondJournal : firstJournal;
        const bool todo = yes ? secondTodo : firstTodo;
        QCOMPARE(stored(QStringLiteral("journal_mgr_on_startup")), journal ? QStringLiteral("1") : QStringLiteral("0"));
        QCOMPARE(stored(QStringLiteral("todo_mgr_on_startup")), todo ? QStringLiteral("1") : QStringLiteral("0"));
        // After No, the boxes of the second dialog have to give up its choice and show the stored
        // one.
        QCOMPARE(journalBox(second)->isChecked(), journal);
        QCOMPARE(todoBox(second)->isChecked(), todo);
    }

    // Where both dialogs chose another summary source, the question names
    // the two choices as the writer reads them, not by their stored codes.
    void summarySourceQuestionNamesTheChoices()
    {
        DialogPreferences first(m_owner);
        DialogPreferences second(m_owner);
        // The choice is made before the dialog is shown and has to count as a change all the same.
        // The second dialog was built earlier and still holds the first words as its starting
        // value.
        summarySource(first)->setCurrentText(QStringLiteral("Prompt"));
        first.show();
        QVERIFY(first.close());
        QCOMPARE(stored(QStringLiteral("timeline_summary_type")), QStringLiteral("JST_PROMPT"));
        summarySource(second)->setCurrentText(QStringLiteral("Custom Text"));
        SeamRecorder seams;
        seams.messageAnswers.enqueue(QMessageBox::No);
        second.show();
        QVERIFY(second.close());
        QCOMPARE(seams.messages.size(), 1);
        const QString asked = seams.messages.first().text;
        // The stored code is JST_PROMPT, so finding "Prompt" followed by a line break directly
        // after the colon shows that the caption was put in and not the code.
        QVERIFY2(asked.contains(QLatin1String("The other window stored: Prompt\n")), qPrintable(asked));
        QVERIFY2(asked.contains(QLatin1String("This window holds: Custom Text\n")), qPrintable(asked));
        QCOMPARE(stored(QStringLiteral("timeline_summary_type")), QStringLiteral("JST_PROMPT"));
    }

    // A save the journal database refuses (another program holds it) says
    // why and keeps the writer where they were: on the page, the dialog
    // open, the value typed in its field. Once the database is free, the
    // next save stores it (before, the page changed or the dialog closed,
    // and the typing went with it).
    void refusedSaveKeepsTheDialogOnItsPage_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("another page chosen") << "page";
        QTest::newRow("another page chosen by key") << "key";
        QTest::newRow("Close") << "close";
        QTest::newRow("Escape") << "escape";
    }
    void refusedSaveKeepsTheDialogOnItsPage()
    {
        QFETCH(QString, how);
        DialogPreferences dialog(m_owner);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        type(todoOrder(dialog), QStringLiteral("9"));
        WriteLock lock(m_journal);
        // Without the lock the save would go through, and the checks for a refusal would then fail
        // for a misleading reason.
        QVERIFY(lock.isHeld());
        SeamRecorder seams;
        // Used twice with the same action, once while the database is locked and once after its
        // release, so the two outcomes differ by nothing but the lock.
        const auto leave = [&] {
            if (how == QLatin1String("page")) {
                QListWidget *pages = pageList(dialog);
                // The items of a list are drawn on its viewport, so the click goes there, at the
                // middle of the second entry.
                QTest::mouseClick(pages->viewport(), Qt::LeftButton, Qt::NoModifier,
                                  pages->visualItemRect(pages->item(1)).center());
            } else if (how == QLatin1String("key")) {
                pageList(dialog)->setFocus();
                QTest::keyClick(pageList(dialog), Qt::Key_Down);
            } else if (how == QLatin1String("close")) {
                QTest::mouseClick(dialog.findChild<QPushButton *>(), Qt::LeftButton);
            } else {
                // The key goes to the line field, which holds the typed value, and has to reach
                // the dialog from there.
                QTest::keyClick(todoOrder(dialog), Qt::Key_Escape);
            }
        };
        leave();
        QCOMPARE(seams.messageTexts(), QStringList{QStringLiteral("Your preferences could not be saved.")});
        QCOMPARE(seams.messages.first().informativeText,
                 QStringLiteral("The journal database did not accept the changes: database is locked. Your changes "
                                "are still in the dialog."));
        QVERIFY(dialog.isVisible());
        QCOMPARE(shownPage(dialog)->objectName(), QStringLiteral("generalPage"));
        // The events still waiting are handled before the list is looked at, so a row change that
        // arrives late would be noticed.
        QCoreApplication::processEvents();
        QCOMPARE(pageList(dialog)->currentRow(), 0);
        // The list marks the page shown, not the one the writer chose.
        if (how == QLatin1String("page") || how == QLatin1String("key"))
            QCOMPARE(pageList(dialog)->selectedItems(), QList<QListWidgetItem *>{pageList(dialog)->item(0)});
        QCOMPARE(todoOrder(dialog)->text(), QStringLiteral("9"));
        QCOMPARE(stored(QStringLiteral("todo_order")), QStringLiteral("5"));

        lock.release();
        leave();
        // The count stays at one, so the second attempt was accepted without a message, and the
        // value typed before the refusal is the one stored.
        QCOMPARE(seams.messages.size(), 1);
        QCOMPARE(stored(QStringLiteral("todo_order")), QStringLiteral("9"));
        // Choosing a page now leads to the Startup page with the dialog still open, while Close
        // and Escape end it.
        if (how == QLatin1String("page") || how == QLatin1String("key")) {
            QCOMPARE(shownPage(dialog)->objectName(), QStringLiteral("startupPage"));
            QCOMPARE(pageList(dialog)->selectedItems(), QList<QListWidgetItem *>{pageList(dialog)->item(1)});
        } else {
            QVERIFY(!dialog.isVisible());
        }
    }

    void reportsAFailedWriteAndTriesAgain()
    {
        SeamRecorder seams;
        // Refuses the to-do order alone, so the letter count saved along with it gets through. The
        // word given to RAISE comes back as the reason in the message below.
        QVERIFY(exec(QStringLiteral("CREATE TRIGGER refuse_order BEFORE INSERT ON startup "
                                    "WHEN NEW.field = 'todo_order' BEGIN SELECT RAISE(ABORT, 'refused'); END")));
        DialogPreferences dialog(m_owner);
        dialog.show();
        type(todoOrder(dialog), QStringLiteral("9"));
        type(letterCount(dialog), QStringLiteral("70"));
        // The dialog stays open with the refused value.
        QVERIFY(!dialog.close());
        QVERIFY(dialog.isVisible());

        QCOMPARE(seams.messages.size(), 1);
        QCOMPARE(seams.messages.first().icon, QMessageBox::Warning);
        QCOMPARE(seams.messages.first().text, QStringLiteral("Your preferences could not be saved."));
        QCOMPARE(seams.messages.first().informativeText,
                 QStringLiteral("The journal database did not accept the changes: refused. Your changes are still "
                                "in the dialog."));
        QCOMPARE(stored(QStringLiteral("todo_order")), QStringLiteral("5"));
        // The letter count is stored although the order was refused, so one failed value does not
        // undo the others. The dialog still counts the save as failed and stays open.
        QCOMPARE(stored(QStringLiteral("timeline_summary_num_letters")), QStringLiteral("70"));
        QCOMPARE(todoOrder(dialog)->text(), QStringLiteral("9"));

        // The refused value is still pending: the next close writes it.
        QVERIFY(exec(QStringLiteral("DROP TRIGGER refuse_order")));
        // The log already holds the letter count of 70. Emptied here, it shows that the next close
        // writes the pending order and does not store the letter count a second time.
        QVERIFY(exec(QStringLiteral("DELETE FROM write_log")));
        QVERIFY(dialog.close());
        QCOMPARE(stored(QStringLiteral("todo_order")), QStringLiteral("9"));
        QCOMPARE(writes(), (Writes{{QStringLiteral("todo_order"), QStringLiteral("9")}}));
        QCOMPARE(seams.messages.size(), 1);
    }
};

MERIDANE_TEST_MAIN(TestDialogPreferences)
#include "tst_dialogpreferences.moc"
