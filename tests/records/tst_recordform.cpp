// The record form: its rows (each value under the field it names, grouped
// date, text, number, reference), copying back only what the writer changed
// (so showing and saving a record leaves it as stored), the refusal of a
// number that is not of its field's kind, units, references and their
// links, and the bookmark picker's hand-back to a form of its own; a form of
// its own never saves a record deleted in another window; a date it cannot
// read is shown as no date; a unit chooser shows the value's own unit.
#include "localtimezone.h"
#include "recordfixture.h"
#include "seamrecorder.h"
#include "testmain.h"

#include "base/ownercallback.h"
#include "journals/windowlinks.h"
#include "model/kvbookmark.h"
#include "model/kvjournal.h"
#include "records/controllerinstances.h"
#include "records/recordeditors.h"
#include "records/todotabrecord.h"
#include "widgets/deletedelsewhere.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace RecordFixture;

namespace {

// The caption of each row (column 1), top to bottom.
QStringList captions(TodoTabRecord *form)
{
    QStringList texts;
    for (int row = 0; row < form->table()->rowCount(); ++row) {
        auto *label = qobject_cast<QLabel *>(form->table()->cellWidget(row, 1));
        texts << (label ? label->text() : QString());
    }
    return texts;
}

int rowOf(TodoTabRecord *form, const QString &caption)
{
    return int(captions(form).indexOf(caption));
}

template<class W>
W *editorOf(TodoTabRecord *form, const QString &caption, int column = 2)
{
    const int row = rowOf(form, caption);
    return row < 0 ? nullptr : qobject_cast<W *>(form->table()->cellWidget(row, column));
}

} // namespace

class TestRecordForm : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m_cache = std::make_unique<FreshCache>();
        QVERIFY(m_cache->isReady());
        QVERIFY(addEntry(1, QStringLiteral("A walk")));
        QVERIFY(addBookmark(1, QStringLiteral("Harbour"), QStringLiteral("https://example.org/harbour")));
        m_day = dayTemplate();
        QVERIFY(m_day);
    }

    void cleanup()
    {
        Seams::resetAll();
        WindowLinks::setOpener(WindowLinks::Link::BookmarkPicker, nullptr);
        m_cache.reset();
    }

    void rowsFollowTheFieldsKindByKind()
    {
        RcTemplateInstance *record = newRecord(m_day, QStringLiteral("Monday"));
        QVERIFY(record);
        TodoTabRecord form;
        form.displayWidgets(record);
        QCOMPARE(captions(&form),
                 QStringList({"Template Name", "Template <br>Description", "Record Notes", "When", "Note", "Mood",
                              "Weight", "Steps", "Pace", "Entry", "Site", "About"}));
        QCOMPARE(form.table()->columnCount(), 4);
        // A date-only field is edited as a date and time all the same.
        auto *when = editorOf<QcDateTimeEdit>(&form, QStringLiteral("When"));
        QVERIFY(when);
        QCOMPARE(when->displayFormat(), QStringLiteral("dddd, MMM dd, yyyy hh:mm:ss AP"));
        // References without a target show what they wait for.
        QCOMPARE(editorOf<QcLineEdit>(&form, QStringLiteral("Entry"))->text(),
                 QStringLiteral("## No journal yet selected ##"));
        QCOMPARE(editorOf<QcLineEdit>(&form, QStringLiteral("Site"))->text(),
                 QStringLiteral("## No bookmark yet selected ##"));
        QCOMPARE(editorOf<QcLineEdit>(&form, QStringLiteral("About"))->text(),
                 QStringLiteral("## No record yet selected ##"));
        QVERIFY(!form.hasChanges());
    }

    void showingAndSavingUntouchedKeepsTheRecordAsStored()
    {
        RcTemplateInstance *record = newRecord(m_day, QStringLiteral("<i>Monday</i>"));
        QVERIFY(record);
        const int id = record->getId();
        // Values the editors show differently from how they are stored.
        QVERIFY(run(QStringLiteral("UPDATE rcvalue_number SET rcvalue = '10.50' WHERE vnid = ?"),
                    {valueOf<RcValueNumber>(record, QStringLiteral("Weight"))->getId()}));
        QVERIFY(run(QStringLiteral("UPDATE rcvalue_number SET rcvalue = '1.23456789012' WHERE vnid = ?"),
                    {valueOf<RcValueNumber>(record, QStringLiteral("Pace"))->getId()}));
        QVERIFY(run(QStringLiteral("UPDATE rcvalue_string SET vs_rcvalue = '<b>bold</b> &amp; more' WHERE vsid = ?"),
                    {valueOf<RcValueString>(record, QStringLiteral("Note"))->getId()}));
        QVERIFY(run(QStringLiteral("UPDATE rcvalue_date SET vd_rcvalue = '2021-03-04 12:00:00' WHERE vdid = ?"),
                    {valueOf<RcValueDate>(record, QStringLiteral("When"))->getId()}));
        m_cache->reopen();
        const QString before = storedRecord(id);

        TodoTabRecord form;
        QVERIFY(form.showRecord(id));
        QVERIFY(!form.hasChanges());
        RcTemplateInstance *shown = form.shownRecord();
        QCOMPARE(form.storeChanges(shown, nullptr, QString()), TodoTabRecord::Stored::Nothing);
        QCOMPARE(valueOf<RcValueNumber>(shown, QStringLiteral("Weight"))->getValueAsString(), QStringLiteral("10.50"));
        QVERIFY(form.saveRecord());
        QVERIFY(gpBuf->saveRcTemplateInstance(shown)); // even a store of everything writes the same
        QCOMPARE(storedRecord(id), before);
        QCOMPARE(text(QStringLiteral("SELECT notes FROM rctemplate_instance WHERE tiid = ?"), {id}),
                 QStringLiteral("<i>Monday</i>"));
    }

    // A form of its own (the to-do manager's kind) whose record another
    // window deleted meanwhile, perhaps making a newer record: its save
    // stores nothing, says why and empties the form.
    void aRecordDeletedElsewhereIsNotSaved_data()
    {
        QTest::addColumn<bool>("newerMade");
        QTest::newRow("deleted") << false;
        QTest::newRow("deleted, a newer record made") << true;
    }
    void aRecordDeletedElsewhereIsNotSaved()
    {
        QFETCH(bool, newerMade);
        RcTemplateInstance *record = newRecord(m_day, QStringLiteral("Monday"));
        QVERIFY(record);
        const int id = record->getId();
        TodoTabRecord form;
        form.displayWidgets(record);
        editorOf<QcTextEdit>(&form, QStringLiteral("Note"))->setPlainText(QStringLiteral("typed here"));
        QVERIFY(gpBuf->deleteRcTemplateInstance(id));
        int newerId = -1;
        QString newer;
        if (newerMade) {
            RcTemplateInstance *next = gpBuf->createTemplateInstance(m_day->getId());
            QVERIFY(next && next->getId() > 0);
            newerId = next->getId();
            newer = storedRecord(newerId);
        }
        SeamRecorder seams;
        QVERIFY(!form.saveRecord());
        QCOMPARE(seams.messageTexts(), QStringList{"The record \"Monday\" could not be saved."});
        QCOMPARE(seams.messages.first().informativeText, DeletedElsewhere::reason());
        QCOMPARE(storedRecord(id), QString()); // nothing brought back
        if (newerMade)
            QCOMPARE(storedRecord(newerId), newer);
        QCOMPARE(form.table()->rowCount(), 0);
        QVERIFY(!form.shownRecord());
    }

    // A stored date is shown as it is (from the editor's floor on) and kept
    // by a save of other changes; a stepped day keeps the stored time.
    void oldDatesAreShownAndKept_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QDateTime>("shown");
        QTest::addColumn<QString>("stepped");
        QTest::newRow("1700") << "1700-01-01 00:00:00" << QDateTime(QDate(1700, 1, 1), QTime(0, 0))
                              << "1700-01-02 00:00:00";
        QTest::newRow("year 1, shown at the floor")
            << "0001-01-01 00:00:00" << QDateTime(QDate(100, 1, 1), QTime(0, 0)) << "0100-01-02 00:00:00";
        QTest::newRow("the day before the toolkit's default")
            << "1752-09-13 10:00:37" << QDateTime(QDate(1752, 9, 13), QTime(10, 0, 37)) << "1752-09-14 10:00:37";
        QTest::newRow("the last stored day")
            << "9999-12-31 23:59:59" << QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59))
            << "9999-12-31 23:59:59"; // no day after it
    }

    void oldDatesAreShownAndKept()
    {
        QFETCH(QString, stored);
        QFETCH(QDateTime, shown);
        QFETCH(QString, stepped);
        RcTemplateInstance *record = newRecord(m_day, QStringLiteral("Monday"));
        QVERIFY(record);
        const int id = record->getId();
        const int whenId = valueOf<RcValueDate>(record, QStringLiteral("When"))->getId();
        QVERIFY(run(QStringLiteral("UPDATE rcvalue_date SET vd_rcvalue = ? WHERE vdid = ?"), {stored, whenId}));
        m_cache->reopen();

        TodoTabRecord form;
        QVERIFY(form.showRecord(id));
        auto *when = editorOf<QcDateTimeEdit>(&form, QStringLiteral("When"));
        QCOMPARE(when->dateTime(), shown);
        editorOf<QcTextEdit>(&form, QStringLiteral("Note"))->setPlainText(QStringLiteral("changed"));
        QVERIFY(form.saveRecord());
        QCOMPARE(storedValue(RCE_DATETIME, whenId), stored);

        when->setCurrentSection(QDateTimeEdit::DaySection);
        when->stepBy(1);
        QVERIFY(form.saveRecord());
        QCOMPARE(storedValue(RCE_DATETIME, whenId), stepped);
    }

    // A stored date the program cannot read (only a day, a "T" before the
    // time, a time in the hour a clock change skips) is shown as no date
    // rather than as a date the record does not hold, and the form leaves it
    // as it is unless the writer sets a date.
    void anUnreadableDateIsShownAsNoDate_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QByteArray>("zone"); // empty: the test's own
        QTest::newRow("a day alone") << "2011-03-08" << QByteArray();
        QTest::newRow("T before the time") << "2011-03-08T14:05:09" << QByteArray();
        QTest::newRow("an hour a clock change skips") << "2011-03-13 02:30:00" << QByteArray("America/New_York");
        QTest::newRow("empty") << "" << QByteArray();
    }
    void anUnreadableDateIsShownAsNoDate()
    {
        QFETCH(QString, stored);
        QFETCH(QByteArray, zone);
        const LocalTimeZone inZone(zone);
        RcTemplateInstance *record = newRecord(m_day, QStringLiteral("Monday"));
        QVERIFY(record);
        const int id = record->getId();
        const int whenId = valueOf<RcValueDate>(record, QStringLiteral("When"))->getId();
        const int dayId = m_day->getId();
        QVERIFY(run(QStringLiteral("UPDATE rcvalue_date SET vd_rcvalue = ? WHERE vdid = ?"), {stored, whenId}));
        m_cache->reopen();

        TodoTabRecord form;
        QVERIFY(form.showRecord(id));
        auto *when = editorOf<QcDateTimeEdit>(&form, QStringLiteral("When"));
        QVERIFY(!when->specialValueText().isEmpty());
        QCOMPARE(when->text(), when->specialValueText());
        QVERIFY(!form.hasChanges());
        // The records table shows the stored text as it is, not an empty cell.
        RcTemplate *day = gpBuf->getRecordTemplate(dayId);
        QVERIFY(day);
        const QList<RecordListModel::Column> columns = RecordListModel::columnsOf(day);
        const auto whenColumn = std::find_if(columns.begin(), columns.end(), [](const RecordListModel::Column &c) {
            return c.label == QLatin1String("When");
        });
        QVERIFY(whenColumn != columns.end());
        RecordListModel table(nullptr, columns, day->getId());
        QCOMPARE(table.cellText(form.shownRecord(), int(whenColumn - columns.begin())), stored);
        editorOf<QcTextEdit>(&form, QStringLiteral("Note"))->setPlainText(QStringLiteral("changed"));
        RcTemplateInstance *shown = form.shownRecord();
        QCOMPARE(form.storeChanges(shown, nullptr, QString()), TodoTabRecord::Stored::Done);
        QVERIFY(!valueOf<RcValueDate>(shown, QStringLiteral("When"))->getDateAsDatetime().isValid());
        QCOMPARE(storedValue(RCE_DATETIME, whenId), stored);
        // A date the writer sets is a date.
        when->setDateTime(QDateTime(QDate(2012, 1, 2), QTime(3, 4, 5)));
        QVERIFY(form.saveRecord());
        QCOMPARE(storedValue(RCE_DATETIME, whenId), QStringLiteral("2012-01-02 03:04:05"));
    }

    void doublesAreEditedAtFullPrecision()
    {
        RcTemplateInstance *record = newRecord(m_day, QStringLiteral("Monday"));
        QVERIFY(record);
        RcValueNumber *pace = valueOf<RcValueNumber>(record, QStringLiteral("Pace"));
        pace->setNumberValue(QStringLiteral("1.23456789012"));
        TodoTabRecord form;
        form.displayWidgets(record);
        QCOMPARE(editorOf<QcLineEdit>(&form, QStringLiteral("Pace"))->text(), QStringLiteral("1.23456789012"));
        QCOMPARE(pace->getDisplayValue(), QStringLiteral("1.23457")); // what the records table shows
    }

    void numbersOfTheWrongKindAreRefused_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("stored");
        QTest::newRow("whole number") << "Steps" << "-3" << true << "-3|-1";
        QTest::newRow("fraction for a whole number") << "Steps" << "12.5" << false << "";
        QTest::newRow("blank before a whole number") << "Steps" << " 12" << false << "";
        QTest::newRow("decimal keeps its text") << "Weight" << "10.50" << true << "10.50|1";
        QTest::newRow("exponent for a decimal") << "Weight" << "1e3" << false << "";
        QTest::newRow("double with exponent") << "Pace" << "2.5e-3" << true << "2.5e-3|5";
        QTest::newRow("word for a double") << "Pace" << "abc" << false << "";
        QTest::newRow("empty") << "Pace" << "" << false << "";
        QTest::newRow("largest int") << "Steps" << "2147483647" << true << "2147483647|-1";
        QTest::newRow("smallest int") << "Steps" << "-2147483648" << true << "-2147483648|-1";
        QTest::newRow("just above an int") << "Steps" << "2147483648" << false << "";
        QTest::newRow("just below an int") << "Steps" << "-2147483649" << false << "";
        QTest::newRow("huge whole number") << "Steps" << "99999999999" << false << "";
        QTest::newRow("largest double") << "Pace" << "1.7976931348623157e308" << true << "1.7976931348623157e308|5";
        QTest::newRow("double overflow") << "Pace" << "1e309" << false << "";
        QTest::newRow("negative double overflow") << "Pace" << "-1e309" << false << "";
    }

    void numbersOfTheWrongKindAreRefused()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        QFETCH(QString, stored);
        RcTemplateInstance *record = newRecord(m_day, QStringLiteral("Monday"));
        QVERIFY(record);
        const QString before = storedRecord(record->getId());
        SeamRecorder seams;
        TodoTabRecord form;
        form.displayWidgets(record);
        editorOf<QcTextEdit>(&form, QStringLiteral("Note"))->setPlainText(QStringLiteral("changed too"));
        editorOf<QcLineEdit>(&form, field)->setText(typed);
        QCOMPARE(form.saveRecord(), accepted);
        RcValueNumber *value = valueOf<RcValueNumber>(record, field);
        if (accepted) {
            QVERIFY(seams.messages.isEmpty());
            QCOMPARE(storedValue(RCE_NUMBER, value->getId()), stored);
            QVERIFY(!form.hasChanges());
            return;
        }
        QCOMPARE(seams.messageTexts(), QStringList{"Not a Number: the record was not saved."});
        QVERIFY(seams.isNotice(0)); // a bar: the store may be one made as the writer moved on
        QVERIFY(seams.messages.first().informativeText.contains(field));
        // It names what the field's kind holds.
        const QHash<QString, QString> kinds{{"Steps", "is not a whole number from -2147483648 to 2147483647"},
                                            {"Weight", "is not a decimal number"},
                                            {"Pace", "is not a number from -1.79769e+308 to 1.79769e+308"}};
        QVERIFY2(seams.messages.first().informativeText.contains(kinds.value(field)),
                 qPrintable(seams.messages.first().informativeText));
        // Nothing copied, nothing stored, and the writer's text is still there.
        QCOMPARE(value->getValueAsString(), QStringLiteral("0"));
        QCOMPARE(valueOf<RcValueString>(record, QStringLiteral("Note"))->getStringValue(), QString());
        QCOMPARE(storedRecord(record->getId()), before);
        QVERIFY(form.hasChanges());
        QCOMPARE(editorOf<QcLineEdit>(&form, field)->text(), typed);
    }

    // A number stored beyond what its kind holds is edited as its text, and
    // the record is saved with it as stored, its other edits included.
    void aNumberStoredBeyondItsKindIsEditedAsStored_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("stored");
        QTest::newRow("beyond an int") << "Steps" << "99999999999";
        QTest::newRow("below an int") << "Steps" << "-2147483649";
        QTest::newRow("double overflow") << "Pace" << "1e309";
        QTest::newRow("negative double overflow") << "Pace" << "-1e309";
    }
    void aNumberStoredBeyondItsKindIsEditedAsStored()
    {
        QFETCH(QString, field);
        QFETCH(QString, stored);
        RcTemplateInstance *record = newRecord(m_day, QStringLiteral("Monday"));
        QVERIFY(record);
        const int id = record->getId();
        const int valueId = valueOf<RcValueNumber>(record, field)->getId();
        const int noteId = valueOf<RcValueString>(record, QStringLiteral("Note"))->getId();
        QVERIFY(run(QStringLiteral("UPDATE rcvalue_number SET rcvalue = ? WHERE vnid = ?"), {stored, valueId}));
        m_cache->reopen();
        SeamRecorder seams;
        TodoTabRecord form;
        QVERIFY(form.showRecord(id));
        QCOMPARE(editorOf<QcLineEdit>(&form, field)->text(), stored);
        QVERIFY(!form.hasChanges());
        editorOf<QcTextEdit>(&form, QStringLiteral("Note"))->setPlainText(QStringLiteral("changed too"));
        QVERIFY(form.saveRecord());
        QVERIFY(seams.messages.isEmpty());
        QCOMPARE(storedValue(RCE_NUMBER, valueId).section(QLatin1Char('|'), 0, 0), stored);
        QCOMPARE(storedValue(RCE_STRING, noteId), QStringLiteral("changed too"));
    }

    void valuesAreShownAndSavedUnderTheirOwnFields()
    {
        RcTemplateInstance *record = newRecord(m_day, QStringLiteral("Monday"));
        QVERIFY(record);
        const int id = record->getId();
        RcValueString *note = valueOf<RcValueString>(record, QStringLiteral("Note"));
        RcValueString *mood = valueOf<RcValueString>(record, QStringLiteral("Mood"));
        note->setStringValue(QStringLiteral("note text"));
        mood->setStringValue(QStringLiteral("mood text"));
        QVERIFY(gpBuf->saveRcTemplateInstance(record));
        // The two text links stored in the other order.
        QVERIFY(run(QStringLiteral("DELETE FROM rc_templateinstance2component WHERE tiid = ? AND component_type = "
                                   "'RCE_STRING'"),
                    {id}));
        const int noteId = note->getId();
        const int moodId = mood->getId();
        QVERIFY(run(QStringLiteral("INSERT INTO rc_templateinstance2component (tiid, vcid, component_type) VALUES "
                                   "(?, ?, 'RCE_STRING'), (?, ?, 'RCE_STRING')"),
                    {id, moodId, id, noteId}));
        m_cache->reopen(); // the objects above are gone with the cache

        TodoTabRecord form;
        QVERIFY(form.showRecord(id));
        QCOMPARE(editorOf<QcTextEdit>(&form, QStringLiteral("Note"))->toPlainText(), QStringLiteral("note text"));
        QCOMPARE(editorOf<QcTextEdit>(&form, QStringLiteral("Mood"))->toPlainText(), QStringLiteral("mood text"));
        editorOf<QcTextEdit>(&form, QStringLiteral("Note"))->setPlainText(QStringLiteral("new note"));
        QVERIFY(form.saveRecord());
        QCOMPARE(storedValue(RCE_STRING, noteId), QStringLiteral("new note"));
        QCOMPARE(storedValue(RCE_STRING, moodId), QStringLiteral("mood text"));
    }

    void theUnitChooserOffersTheUnitsOfTheValuesSet()
    {
        RcTemplateInstance *record = newRecord(m_day, QStringLiteral("Monday"));
        QVERIFY(record);
        RcValueNumber *weight = valueOf<RcValueNumber>(record, QStringLiteral("Weight"));
        weight->setNumberValue(QStringLiteral("70.250"));
        QVERIFY(gpBuf->saveRcTemplateInstance(record));
        TodoTabRecord form;
        form.displayWidgets(record);
        auto *units = editorOf<QcComboBox>(&form, QStringLiteral("Weight"), 3);
        QVERIFY(units);
        QCOMPARE(units->itemText(0), QStringLiteral("Kilograms"));
        QCOMPARE(units->currentText(), QStringLiteral("Kilograms"));
        // A value without a unit has no chooser.
        QVERIFY(!editorOf<QcComboBox>(&form, QStringLiteral("Steps"), 3));
        // A new unit alone keeps the number as stored.
        units->setCurrentIndex(units->findText(QStringLiteral("Grams")));
        QVERIFY(form.hasChanges());
        QVERIFY(form.saveRecord());
        QCOMPARE(storedValue(RCE_NUMBER, weight->getId()), QStringLiteral("70.250|2"));
    }

    // Two units of a set may share a name: the chooser shows the value's own
    // unit, and a number typed over keeps it.
    void aNumbersOwnUnitIsKeptWhenItsNameIsShared()
    {
        QVERIFY(run(QStringLiteral("INSERT INTO rcmeta_unit_groups (group_id, group_name, group_desc, system_use) "
                                   "VALUES (20, 'Cups', '', 'N')")));
        QVERIFY(run(QStringLiteral("INSERT INTO rcmeta_units (unit_id, unit_name, unit_desc, group_id, display_weight) "
                                   "VALUES (40, 'cup', 'metric', 20, 1), (41, 'cup', 'US', 20, 2)")));
        RcTemplateInstance *record = newRecord(m_day, QStringLiteral("Monday"));
        QVERIFY(record);
        const int id = record->getId();
        const int weightId = valueOf<RcValueNumber>(record, QStringLiteral("Weight"))->getId();
        QVERIFY(
            run(QStringLiteral("UPDATE rcvalue_number SET rcvalue = '1.50', muid = 41 WHERE vnid = ?"), {weightId}));
        m_cache->reopen();

        TodoTabRecord form;
        QVERIFY(form.showRecord(id));
        auto *units = editorOf<QcComboBox>(&form, QStringLiteral("Weight"), 3);
        QVERIFY(units);
        QCOMPARE(units->count(), 2);
        QCOMPARE(units->currentData().toInt(), 41);
        editorOf<QcLineEdit>(&form, QStringLiteral("Weight"))->setText(QStringLiteral("2.50"));
        QVERIFY(form.saveRecord());
        QCOMPARE(storedValue(RCE_NUMBER, weightId), QStringLiteral("2.50|41"));
    }

    void aChosenTargetReachesTheRecordWhenSaved()
    {
        RcTemplateInstance *record = newRecord(m_day, QStringLiteral("Monday"));
        RcTemplateInstance *other = newRecord(m_day, QStringLiteral("Tuesday"));
        QVERIFY(record && other);
        RcValueReference *entry = valueOf<RcValueReference>(record, QStringLiteral("Entry"));
        RcValueReference *about = valueOf<RcValueReference>(record, QStringLiteral("About"));
        TodoTabRecord form;
        form.displayWidgets(record);
        form.setJournal(gpBuf->getJournal(1), entry->getId());
        form.setRecord(other, about->getId());
        form.setJournal(gpBuf->getJournal(1), 99999); // no row edits that value
        QCOMPARE(editorOf<QcLineEdit>(&form, QStringLiteral("Entry"))->text(), QStringLiteral("A walk"));
        QCOMPARE(editorOf<QcLineEdit>(&form, QStringLiteral("About"))->text(), QStringLiteral("Tuesday"));
        const QTableWidgetItem *open = form.table()->item(rowOf(&form, QStringLiteral("Entry")), 3);
        QCOMPARE(open->type(), int(TodoTabRecord::OpenJournal));
        QCOMPARE(open->data(Qt::UserRole).toInt(), 1);
        // The record changes only when the form is saved.
        QCOMPARE(entry->getReferenceId(), -1);
        QVERIFY(form.hasChanges());
        QVERIFY(form.saveRecord());
        QCOMPARE(storedValue(RCE_REFERENCE, entry->getId()), QStringLiteral("1"));
        QCOMPARE(storedValue(RCE_REFERENCE, about->getId()), QString::number(other->getId()));
        QCOMPARE(about->getDisplayValue(), QStringLiteral("Tuesday"));
    }

    void linksActOncePerClickAfterAnyNumberOfShows()
    {
        RcTemplateInstance *record = newRecord(m_day, QStringLiteral("Monday"));
        QVERIFY(record);
        RcValueReference *site = valueOf<RcValueReference>(record, QStringLiteral("Site"));
        site->setReferenceId(1);
        SeamRecorder seams;
        seams.messageAnswers.enqueue(QMessageBox::Open);
        TodoTabRecord form;
        form.displayWidgets(record);
        form.displayWidgets(record);
        QTableWidgetItem *open = form.table()->item(rowOf(&form, QStringLiteral("Site")), 3);
        QCOMPARE(open->type(), int(TodoTabRecord::OpenBookmark));
        emit form.table()->itemClicked(open);
        QCOMPARE(seams.messages.size(), 1);
        QCOMPARE(seams.messages.first().text, QStringLiteral("Open https://example.org/harbour ?"));
        QCOMPARE(seams.openedUrls, QList<QUrl>{QUrl(QStringLiteral("https://example.org/harbour"))});
        // Once the editors are let go, the links do nothing.
        form.clearWidgets();
        emit form.table()->itemClicked(open);
        QCOMPARE(seams.messages.size(), 1);
        QCOMPARE(form.storeChanges(record, nullptr, QString()), TodoTabRecord::Stored::Nothing);
    }

    void aFormOfItsOwnTakesTheBookmarkThePickerHandsBack()
    {
        RcTemplateInstance *record = newRecord(m_day, QStringLiteral("Monday"));
        QVERIFY(record);
        RcValueReference *site = valueOf<RcValueReference>(record, QStringLiteral("Site"));
        SeamRecorder seams;
        TodoTabRecord form;
        form.displayWidgets(record);
        QTableWidgetItem *select = form.table()->item(rowOf(&form, QStringLiteral("Site")), 0);
        QCOMPARE(select->type(), int(TodoTabRecord::SelectBookmark));
        QCOMPARE(select->data(Qt::UserRole).toInt(), site->getId());
        emit form.table()->itemClicked(select);
        QCOMPARE(seams.messageTexts(), QStringList{"The bookmark picker is not available yet\n\n"});

        QWidget picker; // the form gives it the value id as "recordRow"
        QWidget *asker = nullptr;
        QVariant domain;
        WindowLinks::setOpener(WindowLinks::Link::BookmarkPicker, [&](QWidget *w, const QVariant &argument) {
            asker = w;
            domain = argument;
            return &picker;
        });
        emit form.table()->itemClicked(select);
        QCOMPARE(asker, &form);
        QCOMPARE(domain.toInt(), 2); // a bookmark for a record
        QCOMPARE(picker.property("recordRow").toInt(), site->getId());
        // The picker's call-back, as the owner call-back pattern makes it; a
        // value the form does not edit takes nothing.
        QVERIFY(!OwnerCallback::call(&form, QStringLiteral("TodoTabRecord"),
                                     {{"TodoTabRecord", "addBookmarkAssociation"}}, gpBuf->getBookmark(1), -1));
        QVERIFY(OwnerCallback::call(&form, QStringLiteral("TodoTabRecord"),
                                    {{"TodoTabRecord", "addBookmarkAssociation"}}, gpBuf->getBookmark(1),
                                    site->getId()));
        QCOMPARE(editorOf<QcLineEdit>(&form, QStringLiteral("Site"))->text(), QStringLiteral("Harbour"));
        QVERIFY(form.saveRecord());
        QCOMPARE(storedValue(RCE_REFERENCE, site->getId()), QStringLiteral("1"));
    }

    // By keys alone, as the writer reaches the form: Tab goes from "Save
    // Record" into the table, on through its editors row by row (a date's
    // parts one by one) and out of it to the next field; Shift+Tab goes back
    // out to "Save Record"; Ctrl+Tab moves on as Tab does. The arrow keys
    // move from cell to cell, onto a value into its editor. A value reached
    // so is typed into and saved by keys; no editor took a tab.
    void keysReachEveryEditorAndSaveRecord()
    {
        RcTemplateInstance *record = newRecord(m_day, QStringLiteral("Monday"));
        QVERIFY(record);
        const int weightId = valueOf<RcValueNumber>(record, QStringLiteral("Weight"))->getId();
        QWidget window;
        auto *column = new QVBoxLayout(&window);
        auto *form = new TodoTabRecord(&window);
        auto *after = new QLineEdit(&window);
        column->addWidget(form);
        column->addWidget(after);
        form->displayWidgets(record);
        window.resize(900, 700);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        const auto press = [&window](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
            QTest::keyClick(window.windowHandle(), key, modifiers);
            return QApplication::focusWidget();
        };
        // The widgets Tab meets from `start` until `end`, each once.
        const auto walk = [&](QWidget *start, QWidget *end, Qt::KeyboardModifiers modifiers) {
            start->setFocus(Qt::TabFocusReason);
            QList<QWidget *> met{QApplication::focusWidget()};
            for (int presses = 0; presses < 80 && met.last() != end; ++presses) {
                QWidget *now = press(Qt::Key_Tab, modifiers);
                if (now != met.last())
                    met << now;
            }
            return met;
        };
        const auto cell = [form](const QString &caption, int at = 2) { return editorOf<QWidget>(form, caption, at); };
        auto *notes = editorOf<QcTextEdit>(form, QStringLiteral("Record Notes"));
        const QList<QWidget *> everyField{form->saveButton(),
                                          form->table(),
                                          notes,
                                          cell(QStringLiteral("When")),
                                          cell(QStringLiteral("Note")),
                                          cell(QStringLiteral("Mood")),
                                          cell(QStringLiteral("Weight")),
                                          cell(QStringLiteral("Weight"), 3),
                                          cell(QStringLiteral("Steps")),
                                          cell(QStringLiteral("Pace")),
                                          cell(QStringLiteral("Pace"), 3),
                                          cell(QStringLiteral("Entry")),
                                          cell(QStringLiteral("Site")),
                                          cell(QStringLiteral("About")),
                                          after};
        QVERIFY(!everyField.contains(nullptr));
        QCOMPARE(walk(form->saveButton(), after, Qt::NoModifier), everyField);
        QCOMPARE(walk(notes, form->saveButton(), Qt::ShiftModifier),
                 (QList<QWidget *>{notes, form->table(), form->saveButton()}));
        // The text editors take Ctrl+Tab and Ctrl+Shift+Tab as Tab and Shift+Tab.
        notes->setFocus(Qt::TabFocusReason);
        QCOMPARE(press(Qt::Key_Tab, Qt::ControlModifier), cell(QStringLiteral("When")));
        cell(QStringLiteral("Note"))->setFocus(Qt::TabFocusReason);
        QCOMPARE(press(Qt::Key_Tab, Qt::ControlModifier), cell(QStringLiteral("Mood")));
        QCOMPARE(press(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier), cell(QStringLiteral("Note")));

        // The arrow keys move within the table; onto a value, into its editor.
        form->table()->setCurrentCell(1, 1);
        form->table()->setFocus(Qt::TabFocusReason);
        QCOMPARE(press(Qt::Key_Down), form->table());
        QCOMPARE(form->table()->currentRow(), 2);
        QCOMPARE(press(Qt::Key_Right), notes);
        QCOMPARE(form->table()->currentColumn(), 2);

        // From the table to the weight, typed anew; back to "Save Record", which Space presses.
        form->table()->setFocus(Qt::TabFocusReason);
        while (QApplication::focusWidget() != cell(QStringLiteral("Weight")) && QApplication::focusWidget() != after)
            press(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), cell(QStringLiteral("Weight")));
        press(Qt::Key_A, Qt::ControlModifier);
        for (const char key : QByteArrayLiteral("71.5"))
            QTest::keyClick(window.windowHandle(), key);
        while (QApplication::focusWidget() != form->saveButton() && QApplication::focusWidget() != after)
            press(Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), form->saveButton());
        press(Qt::Key_Space);
        QVERIFY(storedValue(RCE_NUMBER, weightId).startsWith(QStringLiteral("71.5|")));
        QCOMPARE(notes->toPlainText(), QStringLiteral("Monday"));
        for (const QString &text : {QStringLiteral("Note"), QStringLiteral("Mood")})
            QVERIFY(!editorOf<QcTextEdit>(form, text)->toPlainText().contains(QLatin1Char('\t')));
    }

private:
    std::unique_ptr<FreshCache> m_cache;
    RcTemplate *m_day = nullptr;
};

MERIDANE_TEST_MAIN(TestRecordForm)
#include "tst_recordform.moc"
