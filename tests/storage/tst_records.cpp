// Records and their values through the cache: new records with a fresh
// value per field, saving values in their stored notation, the record
// delete with everything that named the record, time order and the import
// of records whose values are matched to fields by label.
#include "freshcache.h"
#include "fixedclock.h"
#include "localtimezone.h"
#include "testmain.h"

#include "model/kvbookmark.h"
#include "model/kvcategory.h"
#include "model/kvjournal.h"
#include "model/rcmeta.h"
#include "model/rctemplate.h"
#include "model/rctemplatefolder.h"
#include "model/rctemplateinstance.h"
#include "model/rcvalue.h"
#include "storage/kvdbbuffer.h"
#include "storage/kvdbsql.h"

namespace {

// Meant for SELECT COUNT(*) queries: the number comes from the query's result, not from how many
// rows it returns.
int rows(const QString &sql)
{
    return FreshCache::count(sql);
}

// Many queries join their rows with group_concat, so one comparison covers both the contents and
// the order. A null result and an empty text both compare equal to QString().
QString text(const QString &sql)
{
    return FreshCache::scalar(sql).toString();
}

// The order of the calls is the order of the template's fields, and the expected value ids rest on
// it: Weight is added first, so a new record's value 1 is its weight. A defaultUnit of -1 ends up
// as unit -1 in the value's row.
RcMetaNumber *numberField(RcTemplate *tmpl, const QString &label, const QString &kind, int defaultUnit)
{
    auto *field = new RcMetaNumber(tmpl->getNextNewComponentId(), label, QString(), 1, QStringLiteral("RCE_SINGLE"),
                                   kind, QStringLiteral("RCG_TEXT"), QString(), 0, 0, 1, defaultUnit, false, false);
    tmpl->addComponentAssociation(field);
    return field;
}

// Where a template has two dates, the one added last decides the time order of its records, so the
// order of these calls matters too.
RcMetaDate *dateField(RcTemplate *tmpl, const QString &label)
{
    auto *field = new RcMetaDate(tmpl->getNextNewComponentId(), label, QString(), 1, QStringLiteral("RCD_DATETIME"));
    tmpl->addComponentAssociation(field);
    return field;
}

// The kind fixes what the field may name: a value of an RCR_JOURNAL field ignores an item that is
// set as RCR_BOOKMARK.
RcMetaReference *referenceField(RcTemplate *tmpl, const QString &label, const QString &kind)
{
    auto *field = new RcMetaReference(tmpl->getNextNewComponentId(), label, QString(), 1, kind);
    tmpl->addComponentAssociation(field);
    return field;
}

RcMetaString *textField(RcTemplate *tmpl, const QString &label)
{
    auto *field = new RcMetaString(tmpl->getNextNewComponentId(), label, QString(), 1, false);
    tmpl->addComponentAssociation(field);
    return field;
}

// "Day": numbers "Weight" (decimal, default unit 2), "Steps" (integer) and
// "Pace" (double), a date "When", a text "Note", references "About" (a
// record), "Read" (a journal entry) and "Site" (a bookmark).
RcTemplate *dayTemplate()
{
    // The id -1 stands for a template not stored yet. In a fresh database it is saved as template
    // 1, the id the tests then create their records with.
    auto *tmpl = new RcTemplate(-1, QStringLiteral("Day"), QString(), QString(), false);
    numberField(tmpl, QStringLiteral("Weight"), QStringLiteral("RCN_DECIMAL"), 2);
    numberField(tmpl, QStringLiteral("Steps"), QStringLiteral("RCN_INTEGER"), -1);
    numberField(tmpl, QStringLiteral("Pace"), QStringLiteral("RCN_DOUBLE"), -1);
    dateField(tmpl, QStringLiteral("When"));
    textField(tmpl, QStringLiteral("Note"));
    referenceField(tmpl, QStringLiteral("About"), QStringLiteral("RCR_RECORD"));
    referenceField(tmpl, QStringLiteral("Read"), QStringLiteral("RCR_JOURNAL"));
    referenceField(tmpl, QStringLiteral("Site"), QStringLiteral("RCR_BOOKMARK"));
    // Saving goes through gpBuf, so a test has to construct its FreshCache before it calls this. A
    // failed save gives nullptr, which QVERIFY(dayTemplate()) turns into a failed test.
    return gpBuf->saveRcTemplate(tmpl) == 1 ? tmpl : nullptr;
}

// The record's value of the field with this label.
template<class V>
V *valueOf(RcTemplateInstance *record, const QString &label)
{
    // V picks both the list and, through V::FieldClass, the type of field whose label is read.
    // Labels compare exactly, the first match wins, and a label that is not there gives nullptr.
    // Each value passed on the way needs a field, since its label is read without a check.
    for (V *value : *record->valueList<V>()) {
        if (value->template getMeta<typename V::FieldClass>()->getLabel() == label)
            return value;
    }
    return nullptr;
}

} // namespace

// Each test starts from a fresh database, so ids count from 1 and can be written out in the
// expectations. Where a test must see what was stored and not what is in memory, it calls reopen()
// and fetches the record again by id. A function ending in _data supplies the rows for the test of
// the same name.
class TestRecords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Looks at the new record twice, first in the tables and then through its objects. In the
    // number rows, 1:1:0:2 is value 1 of field 1 with text 0 and unit 2, Weight's default; Steps
    // and Pace have no default unit and store -1.
    void aNewRecordHasAFreshValuePerField()
    {
        FreshCache cache;
        const QDateTime now(QDate(2012, 6, 7), QTime(8, 9, 10));
        // The clock has to stand still before the record is created, because the fresh date value
        // takes its time from it and is compared to the second below.
        FixedClock clock(now);
        QVERIFY(dayTemplate());
        RcTemplateInstance *record = cache->createTemplateInstance(1);
        QCOMPARE(record->getId(), 1);
        QCOMPARE(record->getTemplateId(), 1);
        // A new record's notes start as the name of its template.
        QCOMPARE(record->getNotes(), QStringLiteral("Day"));
        QCOMPARE(cache->getRecordTemplateInstance(1), record);
        // Creating the record writes its values to the tables but leaves its lists unread; the
        // first list getter further down loads them.
        QVERIFY(!record->valuesLoaded());
        // Fresh values go in the order number, text, date, reference.
        QCOMPARE(text(QStringLiteral("SELECT group_concat(component_type, ' ') FROM (SELECT component_type FROM "
                                     "rc_templateinstance2component WHERE tiid = 1 ORDER BY rowid)")),
                 QStringLiteral("RCE_NUMBER RCE_NUMBER RCE_NUMBER RCE_STRING RCE_DATETIME RCE_REFERENCE "
                                "RCE_REFERENCE RCE_REFERENCE"));
        // Each kind counts its own value ids, in the order of the template's fields.
        QCOMPARE(text(QStringLiteral("SELECT group_concat(vnid || ':' || mnid || ':' || rcvalue || ':' || muid) "
                                     "FROM rcvalue_number")),
                 QStringLiteral("1:1:0:2,2:2:0:-1,3:3:0:-1"));
        // The stored notation is year-month-day and a 24-hour time with a space between, without a
        // time zone.
        QCOMPARE(text(QStringLiteral("SELECT vd_rcvalue FROM rcvalue_date")), QStringLiteral("2012-06-07 08:09:10"));
        QCOMPARE(text(QStringLiteral("SELECT group_concat(vr_rcvalue) FROM rcvalue_reference")),
                 QStringLiteral("-1,-1,-1"));
        QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) FROM rcvalue_string WHERE vs_rcvalue = ''")), 1);

        // This call fills the lists from the rows checked above, so what follows also tests the
        // reading.
        QCOMPARE(record->getNumberValues()->size(), 3);
        RcValueNumber *weight = valueOf<RcValueNumber>(record, QStringLiteral("Weight"));
        QCOMPARE(weight->getValueAsString(), QStringLiteral("0"));
        QCOMPARE(weight->getUnitId(), 2);
        QCOMPARE(weight->getUnit(), cache->getMetaUnit(2));
        QCOMPARE(weight->getRecordId(), 1);
        QCOMPARE(record->getDateValues()->at(0)->getDateAsDatetime(), now);
        QCOMPARE(record->getReferenceValues()->size(), 3);
        QCOMPARE(record->getReferenceValues()->at(0)->getReferenceId(), -1);
        // The record's list and the lookup by id share one object, so a change made through either
        // is seen by both.
        QCOMPARE(cache->getNumberValue(1), weight);

        RcTemplateInstance *second = cache->createTemplateInstance(1);
        QCOMPARE(second->getId(), 2);
        // The first record used number values 1 to 3, so the second one's first number is value 4.
        QCOMPARE(second->getNumberValues()->at(0)->getId(), 4);
        QCOMPARE(cache->getCountTemplateInstancesForTemplate(1), 2);
    }

    void aRecordOfAnUnknownTemplateIsNotStored()
    {
        FreshCache cache;
        // An unknown template still gives an object, but one with id -1 that is in neither the
        // cache nor the tables. The caller owns it, hence the delete at the end. A create that
        // fails in the database gives nullptr instead.
        RcTemplateInstance *record = cache->createTemplateInstance(9);
        QCOMPARE(record->getId(), -1);
        QCOMPARE(record->getTemplateId(), -1);
        QCOMPARE(cache->getRecordTemplateInstance(-1), nullptr);
        QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) FROM rctemplate_instance")), 0);
        delete record;
    }

    void aFailedCreateLeavesNothing()
    {
        FreshCache cache;
        QVERIFY(dayTemplate());
        // Numbers are written before texts, so by the time the trigger refuses the text value, the
        // record and its three numbers have been inserted. The zero counts below therefore show
        // that they were rolled back.
        QVERIFY(FreshCache::exec(QStringLiteral(
            "CREATE TRIGGER refuse BEFORE INSERT ON rcvalue_string BEGIN SELECT RAISE(ABORT, 'refused'); END")));
        QCOMPARE(cache->createTemplateInstance(1), nullptr);
        QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) FROM rctemplate_instance")), 0);
        QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) FROM rcvalue_number")), 0);
        // The failed record must be gone from the cache's count as well as from the table.
        QCOMPARE(cache->getCountTemplateInstancesForTemplate(1), 0);
    }

    // The columns are the field's label, the text typed and the text shown. The typed text is
    // stored as it is for every kind; a double is shown in general notation with at most six
    // digits, so 2.50 shows as 2.5 and 1.5e3 as 1500, while a decimal keeps its closing zeros.
    void numbersKeepTheirText_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("decimal") << "Weight"
                                 << "10.50"
                                 << "10.50";
        QTest::newRow("integer") << "Steps"
                                 << "-12"
                                 << "-12";
        QTest::newRow("double") << "Pace"
                                << "2.50"
                                << "2.5";
        QTest::newRow("double with exponent") << "Pace"
                                              << "1.5e3"
                                              << "1500";
        // The two ends of a 32-bit int are still accepted; the test of refused numbers tries the
        // values one step beyond.
        QTest::newRow("largest int") << "Steps"
                                     << "2147483647"
                                     << "2147483647";
        QTest::newRow("smallest int") << "Steps"
                                      << "-2147483648"
                                      << "-2147483648";
        // The largest finite double, with a minus sign. Its display is rounded, which is why the
        // stored text and not the shown one has to be kept.
        QTest::newRow("largest double") << "Pace"
                                        << "-1.7976931348623157e308"
                                        << "-1.79769e+308";
    }
    void numbersKeepTheirText()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        FreshCache cache;
        QVERIFY(dayTemplate());
        RcTemplateInstance *record = cache->createTemplateInstance(1);
        RcValueNumber *value = valueOf<RcValueNumber>(record, field);
        // Unit 3 is none of the fields' defaults, 2 and -1, so finding it later proves that the
        // unit was written.
        record->setNumberComponentValue(value->getId(), typed, 3);
        // The apostrophe and the double quotes have to pass through the SQL unchanged.
        record->setNotes(QStringLiteral("it's \"fine\""));
        QCOMPARE(cache->saveRcTemplateInstance(record), 1);
        // Drops what is in memory, so the checks below read the database. The record and its
        // values have to be fetched again.
        cache.reopen();
        RcTemplateInstance *read = cache->getRecordTemplateInstance(1);
        QCOMPARE(read->getNotes(), QStringLiteral("it's \"fine\""));
        RcValueNumber *stored = valueOf<RcValueNumber>(read, field);
        // The stored text is what was typed, with no reformatting: 1.5e3 comes back as 1.5e3,
        // though it is shown as 1500.
        QCOMPARE(stored->getValueAsString(), typed);
        QTEST(stored->getDisplayValue(), "shown");
        QCOMPARE(stored->getUnitId(), 3);
    }

    // Each row breaks the rule of its field's kind: a decimal takes no exponent, an integer no
    // fraction, and an int or a double nothing outside its range. An empty text is no number
    // either and does not count as 0.
    void numbersThatAreNoneOfTheirKindAreRefused_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::newRow("word") << "Weight"
                              << "ten";
        QTest::newRow("fraction for an integer") << "Steps"
                                                 << "12.5";
        QTest::newRow("exponent for a decimal") << "Weight"
                                                << "1e3";
        QTest::newRow("empty") << "Pace"
                               << "";
        // Begins with a valid number, but the whole text has to be one, so it is refused and never
        // becomes part of a statement.
        QTest::newRow("statement") << "Pace"
                                   << "0, mnid = 5";
        // One more than 2147483647, the largest 32-bit int.
        QTest::newRow("just above an int") << "Steps"
                                           << "2147483648";
        QTest::newRow("just below an int") << "Steps"
                                           << "-2147483649";
        QTest::newRow("huge whole number") << "Steps"
                                           << "99999999999";
        // The largest double is about 1.8e308, so this would turn into infinity.
        QTest::newRow("double overflow") << "Pace"
                                         << "1e309";
        QTest::newRow("negative double overflow") << "Pace"
                                                  << "-1e309";
    }
    void numbersThatAreNoneOfTheirKindAreRefused()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        FreshCache cache;
        QVERIFY(dayTemplate());
        RcTemplateInstance *record = cache->createTemplateInstance(1);
        record->setNotes(QStringLiteral("changed"));
        RcValueString *note = record->getStringValues()->at(0);
        // The text value is good by itself. It is changed so that the checks can show that a bad
        // number keeps back the rest of the record too.
        note->setStringValue(QStringLiteral("saved before the number"));
        RcValueNumber *value = valueOf<RcValueNumber>(record, field);
        record->setNumberComponentValue(value->getId(), typed, 3);
        // A refused save returns 0, a successful one 1.
        QCOMPARE(cache->saveRcTemplateInstance(record), 0);
        QCOMPARE(text(QStringLiteral("SELECT notes FROM rctemplate_instance")), QStringLiteral("Day"));
        // All three numbers still have text 0 and none has unit 3, so the new unit was not stored
        // without its number.
        QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) FROM rcvalue_number WHERE rcvalue = '0' AND muid <> 3")), 3);
        QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) FROM rcvalue_string WHERE vs_rcvalue = ''")), 1);
        QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) FROM rctemplate")), 1);
    }

    // A number stored beyond its kind (by another program or an older build)
    // is shown as its text, and its record can still be saved: the text is
    // written back as it was; typed anew, it is refused.
    void aNumberStoredBeyondItsKindIsShownAsStored_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("stored");
        QTest::newRow("above an int") << "Steps"
                                      << "2147483648";
        QTest::newRow("huge whole number") << "Steps"
                                           << "-99999999999";
        QTest::newRow("double overflow") << "Pace"
                                         << "1e309";
        QTest::newRow("negative double overflow") << "Pace"
                                                  << "-1e309";
    }
    void aNumberStoredBeyondItsKindIsShownAsStored()
    {
        QFETCH(QString, field);
        QFETCH(QString, stored);
        FreshCache cache;
        QVERIFY(dayTemplate());
        RcTemplateInstance *record = cache->createTemplateInstance(1);
        // The id is kept and not the pointer, since the value is fetched again after the
        // reopening.
        const int valueId = valueOf<RcValueNumber>(record, field)->getId();
        // Written straight into the table, because saving the record would refuse such a number.
        QVERIFY(FreshCache::exec(
            QStringLiteral("UPDATE rcvalue_number SET rcvalue = '%1' WHERE vnid = %2").arg(stored).arg(valueId)));
        // The cache does not see a change made behind its back, so it has to read the row anew.
        cache.reopen();
        RcTemplateInstance *read = cache->getRecordTemplateInstance(1);
        RcValueNumber *value = valueOf<RcValueNumber>(read, field);
        QCOMPARE(value->getDisplayValue(), stored);

        read->setNotes(QStringLiteral("changed"));
        read->setNumberComponentValue(valueId, stored, 3); // a new unit alone
        QCOMPARE(cache->saveRcTemplateInstance(read), 1);
        const QString row = QStringLiteral("SELECT rcvalue || '|' || muid FROM rcvalue_number WHERE vnid = %1");
        // The new unit is stored next to the old text, for example 2147483648|3: an unchanged text
        // is not tested against its kind again.
        QCOMPARE(text(row.arg(valueId)), stored + QStringLiteral("|3"));

        // Once another number has been set, the stored text counts as newly typed, even though it
        // ends up the same as in the table, and the save is refused.
        read->setNumberComponentValue(valueId, QStringLiteral("5"), 3);
        read->setNumberComponentValue(valueId, stored, 3);
        read->setNotes(QStringLiteral("changed again"));
        QCOMPARE(cache->saveRcTemplateInstance(read), 0);
        // The notes are those of the first save, not "changed again": the refused save wrote
        // nothing.
        QCOMPARE(text(QStringLiteral("SELECT notes FROM rctemplate_instance")), QStringLiteral("changed"));
        QCOMPARE(text(row.arg(valueId)), stored + QStringLiteral("|3"));
    }

    // A date value stored in a shape the program cannot read (by another
    // program or an older version, or a time in the hour a clock change
    // skips) goes back as it was stored when the record is saved; one the
    // writer sets is stored as set.
    void aDateValueItCannotReadIsSavedAsStored_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QByteArray>("timeZone"); // empty: the test's own
        QTest::newRow("date alone") << "2011-03-08" << QByteArray();
        QTest::newRow("T between date and time") << "2011-03-08T14:05:09" << QByteArray();
        // On that day New York's clocks went from 02:00 straight to 03:00, so 02:30 is no local
        // time there, although the text has the right shape.
        QTest::newRow("hour a clock change skips") << "2011-03-13 02:30:00" << QByteArray("America/New_York");
        QTest::newRow("no date") << "" << QByteArray();
    }
    void aDateValueItCannotReadIsSavedAsStored()
    {
        QFETCH(QString, stored);
        QFETCH(QByteArray, timeZone);
        // Set before the cache is opened, so that all dates are read in this zone. Locals are
        // destroyed in reverse order, so the zone also outlasts the cache.
        const LocalTimeZone zone(timeZone);
        FreshCache cache;
        QVERIFY(dayTemplate());
        RcTemplateInstance *record = cache->createTemplateInstance(1);
        const int valueId = valueOf<RcValueDate>(record, QStringLiteral("When"))->getId();
        QVERIFY(FreshCache::exec(QStringLiteral("UPDATE rcvalue_date SET vd_rcvalue = '%1' WHERE vdid = %2")
                                     .arg(stored)
                                     .arg(valueId)));
        cache.reopen();
        RcTemplateInstance *read = cache->getRecordTemplateInstance(1);
        RcValueDate *value = valueOf<RcValueDate>(read, QStringLiteral("When"));
        // Makes sure that the row really is one the program cannot read; otherwise the save below
        // would prove nothing.
        QVERIFY(!value->getDateAsDatetime().isValid());
        // Only the notes change, which makes the save necessary without touching the date.
        read->setNotes(QStringLiteral("changed"));
        QCOMPARE(cache->saveRcTemplateInstance(read), 1);
        const QString row = QStringLiteral("SELECT vd_rcvalue FROM rcvalue_date WHERE vdid = %1").arg(valueId);
        QCOMPARE(text(row), stored);
        QCOMPARE(text(QStringLiteral("SELECT notes FROM rctemplate_instance")), QStringLiteral("changed"));

        // From here on the value has been set, so its own date is written in the stored notation
        // and the old text is given up.
        read->setDatetimeComponentValue(valueId, QDateTime(QDate(2012, 1, 2), QTime(3, 4, 5)));
        QCOMPARE(cache->saveRcTemplateInstance(read), 1);
        QCOMPARE(text(row), QStringLiteral("2012-01-02 03:04:05"));
        // An invalid date that is set on purpose clears the field: the row becomes empty instead
        // of keeping the date before it.
        read->setDatetimeComponentValue(valueId, QDateTime());
        QCOMPARE(cache->saveRcTemplateInstance(read), 1);
        QCOMPARE(text(row), QString());
    }

    // A reference stored as a text that is no id in decimal (empty, another
    // program's) reads as no item and goes back as it was stored when the
    // record is saved; an item the writer picks is stored by its id.
    void aReferenceItCannotReadIsSavedAsStored_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::newRow("empty") << "";
        QTest::newRow("no number") << "entry seven";
        // Only a plain whole number is an id, so 7.0 is not taken for item 7.
        QTest::newRow("a decimal") << "7.0";
    }
    void aReferenceItCannotReadIsSavedAsStored()
    {
        QFETCH(QString, stored);
        FreshCache cache;
        QVERIFY(dayTemplate());
        RcTemplateInstance *record = cache->createTemplateInstance(1);
        const int valueId = valueOf<RcValueReference>(record, QStringLiteral("Read"))->getId();
        // Put in by SQL, since a reference set through the record is given as an id and could not
        // leave such a text.
        QVERIFY(FreshCache::exec(QStringLiteral("UPDATE rcvalue_reference SET vr_rcvalue = '%1' WHERE vrid = %2")
                                     .arg(stored)
                                     .arg(valueId)));
        cache.reopen();
        RcTemplateInstance *read = cache->getRecordTemplateInstance(1);
        valueOf<RcValueReference>(read, QStringLiteral("Read"));
        read->setNotes(QStringLiteral("changed"));
        QCOMPARE(cache->saveRcTemplateInstance(read), 1);
        const QString row = QStringLiteral("SELECT vr_rcvalue FROM rcvalue_reference WHERE vrid = %1").arg(valueId);
        QCOMPARE(text(row), stored);

        // The entry has to be saved before its id is used, so that the reference names a stored
        // item.
        KvJournal *entry = cache->createJournalEntry();
        QVERIFY(cache->saveJournalToDB(entry));
        // The kind has to be that of the "Read" field, or the call would leave the value as it is
        // and the old text would be saved again.
        read->setReferenceComponentValue(RCR_JOURNAL, valueId, entry->getId());
        QCOMPARE(cache->saveRcTemplateInstance(read), 1);
        QCOMPARE(text(row), QString::number(entry->getId()));
    }

    void newValuesOfAStoredRecordAreCreated()
    {
        FreshCache cache;
        RcTemplate *tmpl = dayTemplate();
        RcTemplateInstance *record = cache->createTemplateInstance(1);
        RcValueString *first = record->getStringValues()->at(0);
        // The value has no id yet; the save has to tell it from the stored one and insert it
        // instead of updating a row.
        auto *extra = new RcValueString;
        // A value made by hand belongs to no field until this is set. Both parts are needed, since
        // field ids repeat between the kinds.
        extra->setMetaComponent(tmpl->getStringComponentList()->at(0)->getId(), RCE_STRING);
        extra->setStringValue(QStringLiteral("second note"));
        record->addStringAssociation(extra);
        first->setStringValue(QStringLiteral("first"));
        QCOMPARE(cache->saveRcTemplateInstance(record), 1);
        // The new id is written back into the object; value 1 is the text the record was created
        // with.
        QCOMPARE(extra->getId(), 2);
        // The cache takes over this very object, so the caller's pointer stays good after the
        // save.
        QCOMPARE(cache->getStringValue(2), extra);
        // Without the link row the value would be in its table, but the record would not find it
        // when read again.
        QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) FROM rc_templateinstance2component WHERE vcid = 2 AND "
                                     "component_type = 'RCE_STRING' AND tiid = 1")),
                 1);
        QCOMPARE(text(QStringLiteral("SELECT group_concat(vs_rcvalue) FROM rcvalue_string")),
                 QStringLiteral("first,second note"));
    }

    void aDeletedRecordIsNamedByNothing()
    {
        FreshCache cache;
        QVERIFY(dayTemplate());
        RcTemplateInstance *target = cache->createTemplateInstance(1);
        RcTemplateInstance *pointing = cache->createTemplateInstance(1);
        KvJournal *entry = cache->createJournalEntry();
        QVERIFY(cache->saveJournalToDB(entry));
        QCOMPARE(entry->getId(), target->getId()); // the same number, another kind
        RcValueReference *about = valueOf<RcValueReference>(pointing, QStringLiteral("About"));
        RcValueReference *read = valueOf<RcValueReference>(pointing, QStringLiteral("Read"));
        // "About" names record 1 and "Read" names journal entry 1. Only the first may be cleared
        // by the delete, so looking for the number alone would not do.
        pointing->setReferenceComponentValue(RCR_RECORD, about->getId(), target->getId());
        pointing->setReferenceComponentValue(RCR_JOURNAL, read->getId(), entry->getId());
        QCOMPARE(cache->saveRcTemplateInstance(pointing), 1);
        QCOMPARE(about->getDisplayValue(), QStringLiteral("Day"));
        QVERIFY(FreshCache::exec(QStringLiteral("INSERT INTO rc_templateinstance2cat (cat_id, tiid) VALUES (1, 1)")));
        QVERIFY(FreshCache::exec(QStringLiteral("INSERT INTO todos (todo_id, title, tiid) VALUES (1, 't', 1), "
                                                "(2, 'u', 2)")));
        // Loads the record's categories before the delete and shows that the link inserted by SQL
        // is seen.
        QCOMPARE(*target->getCategoryList(), QList<KvCategory *>{cache->getCategory(1)});

        QCOMPARE(cache->deleteRcTemplateInstance(target->getId()), 1);
        QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) FROM rctemplate_instance")), 1);
        QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) FROM rc_templateinstance2component WHERE tiid = 1")), 0);
        QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) FROM rc_templateinstance2cat")), 0);
        // The two records had three numbers each; the three of the surviving record are left.
        QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) FROM rcvalue_number")), 3);
        QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) FROM rcvalue_reference")), 3);
        QCOMPARE(text(QStringLiteral("SELECT group_concat(tiid) FROM todos")), QStringLiteral("-1,2"));
        // The delete also changes values already in memory. Otherwise saving the pointing record
        // later would bring the dead reference back.
        QCOMPARE(about->getReferenceId(), -1);
        QCOMPARE(read->getReferenceId(), 1); // an entry, not a record
        // The rows are About, Read and Site of the surviving record: cleared, still entry 1, and
        // never set.
        QCOMPARE(text(QStringLiteral("SELECT group_concat(vr_rcvalue) FROM rcvalue_reference")),
                 QStringLiteral("-1,1,-1"));
        // The record and its values are gone from the cache too, so the old pointers must not be
        // looked up by id any more.
        QCOMPARE(cache->getRecordTemplateInstance(1), nullptr);
        QCOMPARE(cache->getNumberValue(1), nullptr);
        QCOMPARE(about->getDisplayValue(), QString());
    }

    void aDeletedRecordIsNotWrittenAgain()
    {
        FreshCache cache;
        QVERIFY(dayTemplate());
        RcTemplateInstance *record = cache->createTemplateInstance(1);
        QCOMPARE(cache->deleteRcTemplateInstance(1), 1);
        // The new record gives a write from the old object a row it could land on; its notes must
        // still read "Day" afterwards.
        QVERIFY(cache->createTemplateInstance(1));
        record->setNotes(QStringLiteral("stale"));
        // The old object can still be used after the delete, but a save through it is refused.
        QCOMPARE(cache->saveRcTemplateInstance(record), 0);
        QCOMPARE(text(QStringLiteral("SELECT notes FROM rctemplate_instance")), QStringLiteral("Day"));
        // Deleting a record that does not exist counts as done.
        QCOMPARE(cache->deleteRcTemplateInstance(40), 1);
    }

    void referencesShowTheirItem()
    {
        FreshCache cache;
        QVERIFY(dayTemplate());
        // The entry and the bookmark are made before the record, because setting a reference needs
        // their ids.
        KvJournal *entry = cache->createJournalEntry();
        entry->setTitle(QStringLiteral("Monday"));
        QVERIFY(cache->saveJournalToDB(entry));
        const int bookmark = cache->createBookmark(QStringLiteral("News"), QString(), QStringLiteral("http://x"), false,
                                                   cache->getBookmarkLibrary(1), -1);
        QVERIFY(bookmark > 0);
        RcTemplateInstance *record = cache->createTemplateInstance(1);
        RcValueReference *read = valueOf<RcValueReference>(record, QStringLiteral("Read"));
        RcValueReference *site = valueOf<RcValueReference>(record, QStringLiteral("Site"));
        QCOMPARE(read->getReferenceType(), int(RCR_JOURNAL));
        record->setReferenceComponentValue(RCR_BOOKMARK, read->getId(), entry->getId()); // the kind differs
        // A call with the wrong kind changes nothing, so the value still names no item.
        QCOMPARE(read->getReferenceId(), -1);
        record->setReferenceComponentValue(RCR_JOURNAL, read->getId(), entry->getId());
        record->setReferenceComponentValue(RCR_BOOKMARK, site->getId(), bookmark);
        QCOMPARE(read->getDisplayValue(), QStringLiteral("Monday"));
        QCOMPARE(site->getDisplayValue(), QStringLiteral("News"));
        // The display text is looked up through the reference each time and not kept, so it
        // empties once the entry is gone.
        QVERIFY(cache->deleteJournalEntry(entry->getId()));
        QCOMPARE(read->getDisplayValue(), QString());
    }

    void recordsInTimeOrder()
    {
        FreshCache cache;
        auto *tmpl = new RcTemplate(-1, QStringLiteral("Two dates"), QString(), QString(), false);
        dateField(tmpl, QStringLiteral("From"));
        dateField(tmpl, QStringLiteral("To"));
        QCOMPARE(cache->saveRcTemplate(tmpl), 1);
        // Creates a record and sets its "From" and "To" by text. Nothing is saved, so the order
        // has to come from the values in memory. An empty text leaves the value without a date.
        auto dated = [&](const QString &from, const QString &to) {
            RcTemplateInstance *record = cache->createTemplateInstance(1);
            record->getDateValues()->at(0)->setDatetimeValue(from);
            record->getDateValues()->at(1)->setDatetimeValue(to);
            return record;
        };
        // The last date value decides, even when an earlier one is later.
        RcTemplateInstance *late = dated(QStringLiteral("2001-01-01 00:00:00"), QStringLiteral("2010-05-01 00:00:00"));
        RcTemplateInstance *early = dated(QStringLiteral("2012-01-01 00:00:00"), QStringLiteral("2009-01-01 00:00:00"));
        RcTemplateInstance *undated = dated(QStringLiteral("2011-01-01 00:00:00"), QString());
        // Its fresh dates hold the current time, which puts it after the others. It adds to the
        // count of 4 but is left out of the comparison by mid(0, 3).
        QVERIFY(cache->createTemplateInstance(1) != nullptr);
        auto *other = new RcTemplate(-1, QStringLiteral("Other"), QString(), QString(), false);
        QCOMPARE(cache->saveRcTemplate(other), 1);
        // A record of the second template, which must not turn up in the list of the first.
        QVERIFY(cache->createTemplateInstance(2));

        QList<RcTemplateInstance *> *ordered = cache->getTemplateInstancesForTemplate(1);
        QCOMPARE(ordered->size(), 4);
        // By "To", a missing date comes first, then 2009, then 2010. Going by "From" would give
        // 2001, 2011, 2012 and so a different order.
        QCOMPARE(ordered->mid(0, 3), (QList<RcTemplateInstance *>{undated, early, late}));
        QList<RcTemplateInstance *> *again = cache->getTemplateInstancesForTemplate(1);
        // Each call makes a new list that the caller deletes; the records in it stay with the
        // cache.
        QVERIFY(again != ordered);
        QVERIFY(compareTemplateInstanceTime(undated, late));
        QVERIFY(!compareTemplateInstanceTime(late, undated));
        // A record does not come before itself, as std::sort requires of its comparison.
        QVERIFY(!compareTemplateInstanceTime(late, late));
        // An unknown template gives an empty list and not nullptr, and this one has to be deleted
        // as well.
        std::unique_ptr<QList<RcTemplateInstance *>> none(cache->getTemplateInstancesForTemplate(7));
        QVERIFY(none->isEmpty());
        delete ordered;
        delete again;
    }

    void importedValuesFindTheirFieldsByLabel()
    {
        FreshCache cache;
        // The template and its fields have no ids yet; the import gives them theirs and then
        // matches the values to them.
        auto *tmpl = new RcTemplate;
        tmpl->setName(QStringLiteral("Imported"));
        auto *first = new RcMetaNumber;
        first->setLabel(QStringLiteral("Weight"));
        auto *second = new RcMetaNumber;
        second->setLabel(QStringLiteral("Weight"));
        auto *note = new RcMetaString;
        note->setLabel(QStringLiteral("Note"));
        tmpl->addComponentAssociation(first);
        tmpl->addComponentAssociation(second);
        tmpl->addComponentAssociation(note);

        // An imported value knows its field only by label; its field id stays -1 until the import
        // finds a match.
        auto numberLabelled = [](const QString &label, const QString &typed) {
            auto *value = new RcValueNumber;
            value->setLabel(label);
            value->setNumberValue(typed);
            return value;
        };
        auto *record = new RcTemplateInstance;
        // The lists are filled by hand, so the record has to count as loaded; there is nothing
        // stored to read for it.
        record->setValuesLoaded(true);
        record->addNumberAssociation(numberLabelled(QStringLiteral("Weight"), QStringLiteral("70.5")));
        // Stands between the two "Weight" values on purpose: as it matches no field, it must not
        // use up the second one.
        record->addNumberAssociation(numberLabelled(QStringLiteral("weight"), QStringLiteral("1")));
        record->addNumberAssociation(numberLabelled(QStringLiteral("Weight"), QStringLiteral("80")));
        auto *blank = new RcValueString;
        blank->setLabel(QStringLiteral("Note "));
        blank->setStringValue(QStringLiteral("kept"));
        record->addStringAssociation(blank);
        auto *when = new RcValueDate;
        // The template has no date field at all, so this value can find no match, yet it is stored
        // with the rest.
        when->setLabel(QStringLiteral("When"));
        record->addDateAssociation(when);
        auto *other = new RcTemplateInstance;
        // The nullptr in the middle is passed over, so the three entries count as two records.
        QList<RcTemplateInstance *> records{record, nullptr, other};
        RcTemplateFolder *folder = cache->getRecordTemplateFolder(1);

        KvDbSql sql;
        // The result is the number of records stored. Importing also stores the template and puts
        // it into the folder.
        QCOMPARE(sql.importRcTemplate(tmpl, folder, true, &records), 2);
        QCOMPARE(tmpl->getId(), 1);
        QCOMPARE(record->getTemplateId(), 1);
        // Of equal labels, the n-th value takes the n-th field.
        QCOMPARE(record->getNumberValues()->at(0)->getMetaId(), first->getId());
        QCOMPARE(record->getNumberValues()->at(1)->getMetaId(), -1); // letter case counts
        QCOMPARE(record->getNumberValues()->at(2)->getMetaId(), second->getId());
        QCOMPARE(blank->getMetaId(), -1); // so does a blank
        // A value without a field is not lost: it is stored with field id -1, here with the text
        // 1.
        QCOMPARE(text(QStringLiteral("SELECT group_concat(mnid || '=' || rcvalue) FROM rcvalue_number")),
                 QStringLiteral("1=70.5,-1=1,2=80"));
        // Imported values go in the order date, number, reference, text.
        QCOMPARE(text(QStringLiteral("SELECT group_concat(component_type, ' ') FROM (SELECT component_type FROM "
                                     "rc_templateinstance2component WHERE tiid = 1 ORDER BY rowid)")),
                 QStringLiteral("RCE_DATETIME RCE_NUMBER RCE_NUMBER RCE_NUMBER RCE_STRING"));
        QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) FROM rc_template2group WHERE tid = 1 AND group_id = 1")), 1);
        QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) FROM rctemplate_instance WHERE tid = 1")), 2);

        QList<RcTemplateInstance *> empty;
        // Nothing to import gives 0, which is no error.
        QCOMPARE(sql.importIntoExistingRcTemplate(tmpl, &empty), 0);
        // Without a folder nothing is imported and the result is 0, while an import that fails on
        // the way gives -1.
        QCOMPARE(sql.importRcTemplate(tmpl, nullptr, true, &records), 0);

        RcValueDate unmatched;
        // A value without a matching field gives false, and so does a null value.
        QVERIFY(!sql.utilSetMetaId(&unmatched, tmpl));
        QVERIFY(!sql.utilSetMetaId(static_cast<RcValueDate *>(nullptr), tmpl));
        delete other;
    }

    void aFailedImportStoresNothing()
    {
        FreshCache cache;
        auto *tmpl = new RcTemplate;
        auto *field = new RcMetaNumber;
        field->setLabel(QStringLiteral("Weight"));
        // With this kind set, 70.5 is refused. The failure thus comes from a value, after the
        // template and its fields have had their turn.
        field->setNumberType(RCN_INTEGER);
        tmpl->addComponentAssociation(field);
        auto *record = new RcTemplateInstance;
        record->setValuesLoaded(true);
        auto *value = new RcValueNumber;
        value->setLabel(QStringLiteral("Weight"));
        value->setNumberValue(QStringLiteral("70.5")); // no whole number
        record->addNumberAssociation(value);
        QList<RcTemplateInstance *> records{record};
        KvDbSql sql;
        // The failure is told by -1, which keeps it apart from the 0 of an import with nothing to
        // do.
        QCOMPARE(sql.importRcTemplate(tmpl, cache->getRecordTemplateFolder(1), true, &records), -1);
        QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) FROM rctemplate")), 0);
        QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) FROM rc_template2group")), 0);
        // Undoing the database work is not enough: the ids given out during the import are taken
        // back too, so the objects count as unstored again and do not name rows that do not exist.
        QCOMPARE(tmpl->getId(), -1);
        QCOMPARE(field->getId(), -1);
        QCOMPARE(record->getId(), -1);
        QCOMPARE(record->getTemplateId(), -1);
        // The label does match the field, but the match is undone as well, since the field's id is
        // no longer valid.
        QCOMPARE(value->getMetaId(), -1);
    }
};

// The class with Q_OBJECT is defined in this source file, so the moc output has to be included
// here, after the class.
MERIDANE_TEST_MAIN(TestRecords)
#include "tst_records.moc"
