// Record templates, their fields and template folders through the cache:
// saving every kind of field, reading back, folder links, and the delete
// cascades of fields, templates and folders.
#include "freshcache.h"
#include "testmain.h"

#include "model/rcmeta.h"
#include "model/rctemplate.h"
#include "model/rctemplatefolder.h"
#include "model/rctemplateinstance.h"
#include "model/rcvalue.h"
#include "storage/kvdbbuffer.h"
#include "storage/kvdbfillsql.h"

namespace {

int rows(const QString &sql)
{
    return FreshCache::count(sql);
}

// A NULL comes back as the empty string here, so this helper cannot tell NULL from ''. Tests that
// need the difference select quote(column), which gives NULL for the one and '' for the other.
QString text(const QString &sql)
{
    return FreshCache::scalar(sql).toString();
}

// A new template with one field of every kind, two of them numbers:
// "Weight" (decimal, unit set 1, default unit 2), "Count" (integer), "When"
// (a date), "Note" (a text) and "Entry" (a reference to a record).
RcTemplate *templateOfEveryKind(const QString &name = QStringLiteral("Body"))
{
    // The id -1 marks a template that has not been stored. The save puts the real id into this
    // same object, and a failed save leaves -1 in place.
    auto *tmpl = new RcTemplate(-1, name, QStringLiteral("about \"it\""), QString(), false);
    // Draft ids count down from -1 in the order of these calls: "Weight" gets -1, "Count" -2 and
    // "When" -3. The failed-save test expects exactly -3 on the date field, so creating the fields
    // in another order would break it.
    auto *weight = new RcMetaNumber(tmpl->getNextNewComponentId(), QStringLiteral("Weight"), QStringLiteral("kg"), 1,
                                    QStringLiteral("RCE_SINGLE"), QStringLiteral("RCN_DECIMAL"),
                                    QStringLiteral("RCG_COMBO"), QStringLiteral("in the morning"), 0, 0, 1, 2, true,
                                    true);
    // Decimal bounds are handed over as text, integer bounds as numbers. Both kinds land in the
    // same columns, where "250.00" is read back as 250.0 and "0.50" as 0.5.
    weight->setMaxDecimal(QStringLiteral("250.00"));
    weight->setMinDecimal(QStringLiteral("0.50"));
    auto *count = new RcMetaNumber(tmpl->getNextNewComponentId(), QStringLiteral("Count"), QString(), 2,
                                   QStringLiteral("RCE_ARRAY"), QStringLiteral("RCN_INTEGER"),
                                   QStringLiteral("RCG_TEXT"), QString(), 0, 0, -1, -1, false, false);
    count->setMaxInt(100);
    count->setMinInt(0);
    auto *when = new RcMetaDate(tmpl->getNextNewComponentId(), QStringLiteral("When"), QString(), 3,
                                QStringLiteral("RCD_DATE"));
    when->setRequired(true);
    when->setHelp(QStringLiteral("the day"));
    auto *note = new RcMetaString(tmpl->getNextNewComponentId(), QStringLiteral("Note \"quoted\""),
                                  QStringLiteral("mn_label"), 4, true);
    auto *entry = new RcMetaReference(tmpl->getNextNewComponentId(), QStringLiteral("Entry"), QString(), 5,
                                      QStringLiteral("RCR_RECORD"));
    entry->setHelp(QStringLiteral("pick one"));
    // The fields are added date first and numbers last, on purpose unlike the order in which the
    // save writes the links. "Weight" must still go in before "Count", because the tests expect
    // them at list positions 0 and 1 and with the ids 1 and 2.
    tmpl->addComponentAssociation(when);
    tmpl->addComponentAssociation(note);
    tmpl->addComponentAssociation(entry);
    tmpl->addComponentAssociation(weight);
    tmpl->addComponentAssociation(count);
    return tmpl;
}

// Saves through the global buffer, so a FreshCache must already be alive in the calling test. Any
// result of the save other than 1 becomes nullptr.
RcTemplate *savedTemplate(const QString &name = QStringLiteral("Body"))
{
    RcTemplate *tmpl = templateOfEveryKind(name);
    return gpBuf->saveRcTemplate(tmpl) == 1 ? tmpl : nullptr;
}

// The tables a template and its records fill, used both for before-and-after counts and for the
// check that a delete leaves nothing. The folder table is left out because a fresh store already
// holds folder 1, so it would not be empty after a delete.
const char *const kRecordTables[] = {"rctemplate", "rc_template2component", "rcmeta_date", "rcmeta_number",
                                     "rcmeta_string", "rcmeta_reference", "rctemplate_instance",
                                     "rc_templateinstance2component", "rcvalue_date", "rcvalue_number",
                                     "rcvalue_string", "rcvalue_reference", "rc_template2group"};

// Row counts of every record table, to compare before and after.
QList<int> rowCounts()
{
    // The counts keep the order of kRecordTables, so a differing index reported by QCOMPARE names
    // the table: index 3 is rcmeta_number. Only added or removed rows show up here, not a row
    // whose content changed.
    QList<int> counts;
    for (const char *table : kRecordTables)
        counts.append(rows(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))));
    return counts;
}

} // namespace

// Each test slot builds its own FreshCache, which is why the ids in the checks start at 1 again
// and folder 1 is already there. A slot ending in _data supplies the rows for the slot of the same
// name, which Qt Test runs once per row.
class TestRecordTemplates : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // ---- Saving and reading back ----

    void saveAndReadBackEveryKind()
    {
        FreshCache cache;
        RcTemplate *tmpl = savedTemplate();
        // Stops the test here when the save failed, before the null pointer is used below.
        QVERIFY(tmpl);
        QCOMPARE(tmpl->getId(), 1);
        RcMetaNumber *weight = tmpl->getNumberComponentList()->at(0);
        QCOMPARE(weight->getId(), 1);
        QCOMPARE(tmpl->getNumberComponentList()->at(1)->getId(), 2);
        // The list type has to be spelled out: the three pointers have different types, and a bare
        // braced list would not let the compiler deduce a common one.
        for (RcMetaComponent *field : std::initializer_list<RcMetaComponent *>{
                 tmpl->getDateComponentList()->at(0), tmpl->getStringComponentList()->at(0),
                 tmpl->getReferenceComponentList()->at(0)}) {
            QCOMPARE(field->getId(), 1); // each kind counts its own ids
            QCOMPARE(field->getTemplateId(), 1);
        }
        // Compares addresses, not contents: the cache takes in the very object that was saved, so
        // later look-ups hand out the same pointer.
        QCOMPARE(cache->getRecordTemplate(1), tmpl);
        QCOMPARE(cache->getMetaNumber(1), weight); // one object per field

        // Links in the order number, date, text, reference.
        QSqlQuery links(QStringLiteral("SELECT component_type, mcid FROM rc_template2component WHERE tid = 1 "
                                       "ORDER BY rowid"));
        QStringList kinds;
        // Joins kind and field id into one word, so a row with RCE_NUMBER and 2 becomes
        // "RCE_NUMBER2". Sorting by rowid gives the order in which the links were inserted.
        while (links.next())
            kinds << links.value(0).toString() + links.value(1).toString();
        QCOMPARE(kinds, QStringList({"RCE_NUMBER1", "RCE_NUMBER2", "RCE_DATETIME1", "RCE_STRING1", "RCE_REFERENCE1"}));
        QCOMPARE(text(QStringLiteral("SELECT system_use FROM rctemplate")), QStringLiteral("N"));
        // Four columns are joined into one text to check them at once for "Count". In SQL, joining
        // with || gives NULL as soon as one part is NULL, so a match also proves that none of the
        // four is NULL.
        QCOMPARE(text(QStringLiteral("SELECT mn_numtype || mn_rectype || mn_guitype || mn_required "
                                     "FROM rcmeta_number WHERE mnid = 2")),
                 QStringLiteral("RCN_INTEGERRCE_ARRAYRCG_TEXTN"));
        // The integer bound 100 and the decimal bound "0.50" are both stored as plain numbers in
        // the shared columns.
        QCOMPARE(FreshCache::scalar(QStringLiteral("SELECT mn_maxnum FROM rcmeta_number WHERE mnid = 2")).toDouble(), 100.0);
        QCOMPARE(FreshCache::scalar(QStringLiteral("SELECT mn_minnum FROM rcmeta_number WHERE mnid = 1")).toDouble(), 0.5);
        // The expected text has nothing between the date type and the weight: RCD_DATE, then an
        // empty input kind, then 3. A NULL input kind would have turned the whole text into NULL.
        QCOMPARE(text(QStringLiteral("SELECT md_datetype || md_guitype || md_weight FROM rcmeta_date")),
                 QStringLiteral("RCD_DATE3"));

        // Until here the checks could be met by the objects still in memory. After reopening, the
        // template and its fields are built from the stored rows, so new pointers are fetched.
        cache.reopen();
        RcTemplate *read = cache->getRecordTemplate(1);
        QCOMPARE(read->getName(), QStringLiteral("Body"));
        QCOMPARE(read->getDescription(), QStringLiteral("about \"it\""));
        QVERIFY(!read->getTimestamp().isEmpty());
        QCOMPARE(read->getNumberComponentCount(), 2);
        RcMetaNumber *readWeight = read->getNumberComponent(1);
        // The list of the template and the look-up by id must lead to the same object, also when
        // both come from stored rows. Otherwise a change made through one would not be seen
        // through the other.
        QCOMPARE(readWeight, cache->getMetaNumber(1));
        QCOMPARE(readWeight->getTemplateId(), 1);
        QCOMPARE(readWeight->getNumberType(), RCN_DECIMAL);
        QCOMPARE(readWeight->getGuiType(), RCG_COMBO);
        QCOMPARE(readWeight->getMaxNum(), 250.0);
        // A new field keeps its default unit, required flag and help.
        QCOMPARE(readWeight->getDefaultUnitId(), 2);
        QCOMPARE(readWeight->getUnitGroupId(), 1);
        QVERIFY(readWeight->getRequired());
        QCOMPARE(readWeight->getHelp(), QStringLiteral("in the morning"));
        QVERIFY(readWeight->getDisplayTimeline());
        QCOMPARE(read->getNumberComponent(2)->getRecordType(), RCE_ARRAY);
        const RcMetaDate *when = read->getDateComponent(1);
        QCOMPARE(when->getDateType(), RCD_DATE);
        QVERIFY(when->getRequired());
        QCOMPARE(when->getHelp(), QStringLiteral("the day"));
        QCOMPARE(when->getWeight(), 3);
        const RcMetaString *note = read->getStringComponent(1);
        QCOMPARE(note->getLabel(), QStringLiteral("Note \"quoted\""));
        QCOMPARE(note->getDescription(), QStringLiteral("mn_label"));
        QVERIFY(note->getDisplayTimeline());
        const RcMetaReference *entry = read->getReferenceComponent(1);
        QCOMPARE(entry->getReferenceType(), RCR_RECORD);
        QCOMPARE(entry->getHelp(), QStringLiteral("pick one"));
        QCOMPARE(entry->getWeight(), 5);
    }

    // A second save of the same template has to tell stored fields from new ones: fields with a
    // real id are updated, the added one with a negative id is inserted and linked.
    void resaveUpdatesStoredFieldsAndCreatesNewOnes()
    {
        FreshCache cache;
        RcTemplate *tmpl = savedTemplate();
        // Three properties of the date field are changed, but only the label and the date type
        // reach its row. For the number field below it is the weight that is written, while the
        // new maximum of 5 is not.
        RcMetaDate *when = tmpl->getDateComponent(1);
        when->setLabel(QStringLiteral("Day"));
        when->setWeight(9);
        when->setDateType(RCD_DATETIME);
        RcMetaNumber *count = tmpl->getNumberComponent(2);
        count->setWeight(7);
        count->setMaxInt(5);
        auto *extra = new RcMetaReference(tmpl->getNextNewComponentId(), QStringLiteral("Link"), QString(), 1,
                                          QStringLiteral("RCR_BOOKMARK"));
        tmpl->addComponentAssociation(extra);
        tmpl->setSystemUse(true);

        QCOMPARE(cache->saveRcTemplate(tmpl), 1);
        QCOMPARE(tmpl->getId(), 1);
        // Reference fields count their own ids, and "Entry" already has 1, so the new one gets 2
        // although seven fields of other kinds and its own could be numbered differently.
        QCOMPARE(extra->getId(), 2);
        QCOMPARE(cache->getRecordTemplate(1), tmpl);
        // Five links from the first save plus one for the added field. A save that wrote the links
        // of stored fields again would give eleven.
        QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) FROM rc_template2component")), 6);
        QCOMPARE(text(QStringLiteral("SELECT system_use FROM rctemplate")), QStringLiteral("Y"));
        QCOMPARE(text(QStringLiteral("SELECT md_label || md_datetype || md_weight FROM rcmeta_date")),
                 QStringLiteral("DayRCD_DATETIME3")); // a date field's weight is kept from its creation
        // The maximum is a real number in SQLite, so it turns into the text "100.0", while the
        // integer weight stays "7".
        QCOMPARE(text(QStringLiteral("SELECT mn_weight || '/' || mn_maxnum FROM rcmeta_number WHERE mnid = 2")),
                 QStringLiteral("7/100.0")); // the range is kept from the creation too
    }

    // Casting 9 to these enums gives values that have no code name. Creating a field and updating
    // one treat them differently, and both ways are pinned here.
    void outOfRangeCodes()
    {
        FreshCache cache;
        auto *tmpl = new RcTemplate;
        auto *number = new RcMetaNumber;
        number->setGuiType(RceGuiType(9));
        number->setRecordType(RceRecordType(9));
        number->setNumberType(RceNumberType(9));
        // A bound is stored with fewer decimals than it was given: 2.0000001 arrives as 2.0, while
        // -2.5 is short enough to stay as it is.
        number->setMaxNum(2.0000001);
        number->setMinNum(-2.5);
        auto *date = new RcMetaDate;
        date->setDateType(RceDateType(9));
        auto *reference = new RcMetaReference;
        reference->setReferenceType(RceReferenceType(9));
        tmpl->addComponentAssociation(number);
        tmpl->addComponentAssociation(date);
        tmpl->addComponentAssociation(reference);
        QCOMPARE(cache->saveRcTemplate(tmpl), 1);
        // On creation an unknown input kind falls back to RCG_TEXT and an unknown record type to
        // RCE_SINGLE, but an unknown number type is stored as an empty text. That is why two bars
        // stand next to each other in the expected value.
        QCOMPARE(text(QStringLiteral("SELECT mn_guitype || '|' || mn_rectype || '|' || mn_numtype || '|' || mn_maxnum "
                                     "|| '|' || mn_minnum FROM rcmeta_number")),
                 QStringLiteral("RCG_TEXT|RCE_SINGLE||2.0|-2.5"));
        // The comparison with '' is false for NULL, so a count of 1 shows that an empty text was
        // stored and not NULL. The same holds for the two checks after it.
        QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) FROM rcmeta_date WHERE md_datetype = ''")), 1);
        QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) FROM rcmeta_reference WHERE mr_reftype = ''")), 1);
        QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) FROM rcmeta_date WHERE md_label = '' AND md_help = ''")), 1);
        // An update writes a code outside its table as the empty text.
        QVERIFY(cache->saveRcMetaNumber(number));
        QCOMPARE(text(QStringLiteral("SELECT mn_guitype FROM rcmeta_number")), QString());
        cache.reopen();
        // The empty date type stored above is read as the default, RCD_DATETIME.
        QCOMPARE(cache->getMetaDate(1)->getDateType(), RCD_DATETIME);
    }

    // A date field's stored input kind is read into the field and written
    // back as stored, by a save of the field and of its template; a kind
    // set on it is stored by its name.
    void aDateFieldKeepsItsStoredInputKind_data()
    {
        // The value is a complete SQL literal with its quotes. It is pasted into the UPDATE as it
        // stands and later compared with the output of quote(), which writes texts and NULL in the
        // same form.
        QTest::addColumn<QString>("stored"); // as SQL
        QTest::addColumn<int>("read");
        QTest::newRow("a combo box") << "'RCG_COMBO'" << int(RCG_COMBO);
        QTest::newRow("a text area") << "'RCG_TEXTAREA'" << int(RCG_TEXTAREA);
        // RCG_SLIDER names no known input kind, so the field shows RCG_TEXT. The stored text must
        // survive the saves all the same.
        QTest::newRow("a kind it cannot read") << "'RCG_SLIDER'" << int(RCG_TEXT);
        QTest::newRow("empty") << "''" << int(RCG_TEXT);
        QTest::newRow("NULL") << "NULL" << int(RCG_TEXT);
    }
    void aDateFieldKeepsItsStoredInputKind()
    {
        QFETCH(QString, stored);
        QFETCH(int, read);
        FreshCache cache;
        QVERIFY(savedTemplate());
        // A new date field stores an empty kind, as it always did.
        QCOMPARE(text(QStringLiteral("SELECT quote(md_guitype) FROM rcmeta_date")), QStringLiteral("''"));
        // This goes straight to the database, past the field object already in the cache. Without
        // the reopen below, the field would still hold the kind from its creation.
        QVERIFY(FreshCache::exec(QStringLiteral("UPDATE rcmeta_date SET md_guitype = %1").arg(stored)));
        const QString kind = QStringLiteral("SELECT quote(md_guitype) FROM rcmeta_date");
        QCOMPARE(text(kind), stored);

        cache.reopen();
        RcTemplate *tmpl = cache->getRecordTemplate(1);
        RcMetaDate *when = tmpl->getDateComponentList()->at(0);
        QCOMPARE(int(when->getGuiType()), read);
        // Changing the label proves that the save really wrote the row. Otherwise an unchanged
        // kind could also mean that nothing had been saved.
        when->setLabel(QStringLiteral("Day"));
        QVERIFY(cache->saveRcMetaDate(when));
        QCOMPARE(text(QStringLiteral("SELECT md_label FROM rcmeta_date")), QStringLiteral("Day"));
        QCOMPARE(text(kind), stored);
        // The second way to write the field: saving the template writes its fields too, and the
        // stored kind has to come through that as well.
        tmpl->setName(QStringLiteral("Renamed"));
        QCOMPARE(cache->saveRcTemplate(tmpl), 1);
        QCOMPARE(text(kind), stored);

        // None of the data rows uses this kind, so it is a real change in each run and its name
        // must replace whatever was stored.
        when->setGuiType(RCG_RADIOBUTTON);
        QVERIFY(cache->saveRcMetaDate(when));
        QCOMPARE(text(kind), QStringLiteral("'RCG_RADIOBUTTON'"));
    }

    // Saving a template writes every field again. A kind stored as a text
    // that names none of its kind's codes (another program's, a newer
    // version's, an empty one) reads as the default and goes back exactly
    // as stored, also when the template editor hands back the kind it shows;
    // a kind the writer chooses is stored by its name.
    void aKindItCannotReadIsSavedAsStored()
    {
        FreshCache cache;
        QVERIFY(savedTemplate());
        QVERIFY(FreshCache::exec(QStringLiteral("UPDATE rcmeta_date SET md_datetype = 'RCD_TIME'")));
        QVERIFY(FreshCache::exec(QStringLiteral("UPDATE rcmeta_number SET mn_numtype = 'RCN_MONEY', "
                                                "mn_guitype = 'RCG_SLIDER' WHERE mn_label = 'Weight'")));
        QVERIFY(FreshCache::exec(QStringLiteral("UPDATE rcmeta_number SET mn_numtype = '', mn_guitype = NULL "
                                                "WHERE mn_label = 'Count'")));
        QVERIFY(FreshCache::exec(QStringLiteral("UPDATE rcmeta_reference SET mr_reftype = 'rcr_journal'")));
        // Gathers the kinds of all fields into one line. The number columns go through quote()
        // because one of them is NULL: joined directly it would make that field's whole part NULL,
        // and group_concat skips NULLs. The inner ORDER BY puts "Weight" before "Count".
        const QString kinds = QStringLiteral(
            "SELECT (SELECT md_datetype FROM rcmeta_date) || '|' || (SELECT group_concat(quote(mn_numtype) || "
            "quote(mn_guitype), ',') FROM (SELECT * FROM rcmeta_number ORDER BY mnid)) || '|' || "
            "(SELECT mr_reftype FROM rcmeta_reference)");
        // The part ''NULL belongs to "Count": an empty number type followed directly by a NULL
        // input kind.
        QCOMPARE(text(kinds), QStringLiteral("RCD_TIME|'RCN_MONEY''RCG_SLIDER',''NULL|rcr_journal"));

        cache.reopen();
        RcTemplate *tmpl = cache->getRecordTemplate(1);
        RcMetaDate *when = tmpl->getDateComponentList()->at(0);
        RcMetaReference *entry = tmpl->getReferenceComponentList()->at(0);
        QCOMPARE(when->getDateType(), RCD_DATETIME);
        // The stored text is in lower case and matches no code exactly, so the default is read. If
        // the save wrote the name of the kind it had read, the column would change to RCR_JOURNAL
        // in capitals, which the comparison after the save would catch.
        QCOMPARE(entry->getReferenceType(), RCR_JOURNAL);
        for (RcMetaNumber *number : *tmpl->getNumberComponentList()) {
            QCOMPARE(number->getNumberType(), RCN_DOUBLE);
            QCOMPARE(number->getGuiType(), RCG_TEXT);
            // Setting the value the field already shows must not count as a choice, or RCG_SLIDER
            // would be replaced by RCG_TEXT and the NULL of "Count" would be lost.
            number->setGuiType(number->getGuiType()); // handed back as shown
        }
        entry->setReferenceType(entry->getReferenceType());
        tmpl->setName(QStringLiteral("Renamed"));
        QCOMPARE(cache->saveRcTemplate(tmpl), 1);
        // Shows that the save did write, so the unchanged kinds below are not just the result of a
        // skipped save.
        QCOMPARE(text(QStringLiteral("SELECT mt_name FROM rctemplate")), QStringLiteral("Renamed"));
        QCOMPARE(text(kinds), QStringLiteral("RCD_TIME|'RCN_MONEY''RCG_SLIDER',''NULL|rcr_journal"));

        when->setDateType(RCD_DATE);
        entry->setReferenceType(RCR_BOOKMARK);
        // Only the input kind of "Weight" is chosen here. Its number type stays RCN_MONEY in the
        // next check, so the stored text is kept for each column by itself and not for the field
        // as a whole.
        tmpl->getNumberComponentList()->at(0)->setGuiType(RCG_COMBO);
        QCOMPARE(cache->saveRcTemplate(tmpl), 1);
        QCOMPARE(text(kinds), QStringLiteral("RCD_DATE|'RCN_MONEY''RCG_COMBO',''NULL|RCR_BOOKMARK"));
    }

    void aFieldOfTheWrongKindIsNotCreated()
    {
        FreshCache cache;
        auto *tmpl = new RcTemplate;
        auto *odd = new RcMetaDate;
        // The object is a date field by its class but calls itself a text. The save still succeeds
        // and leaves this field out: it keeps the id -1, gets no row, and only one link is written
        // for the two fields added.
        odd->setComponentType(RCE_STRING);
        tmpl->addComponentAssociation(odd);
        tmpl->addComponentAssociation(new RcMetaString);
        QCOMPARE(cache->saveRcTemplate(tmpl), 1);
        QCOMPARE(odd->getId(), -1);
        QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) FROM rcmeta_date")), 0);
        QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) FROM rc_template2component")), 1);
    }

    void aFailedSaveChangesNothing_data()
    {
        // An empty value means the failure comes from the field itself; any other value is SQL
        // that is run before the save.
        QTest::addColumn<QString>("failure");
        QTest::newRow("decimal bound is no number") << QString();
        // Links are written in the order number, date, text, reference, so the trigger strikes
        // only after other rows are in place. RAISE(ABORT) undoes just the failing statement, so
        // the save itself has to take back the earlier ones.
        QTest::newRow("link refused") << QStringLiteral(
            "CREATE TRIGGER refuse BEFORE INSERT ON rc_template2component WHEN NEW.component_type = 'RCE_REFERENCE' "
            "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    }
    void aFailedSaveChangesNothing()
    {
        QFETCH(QString, failure);
        FreshCache cache;
        RcTemplate *tmpl = templateOfEveryKind();
        RcMetaNumber *weight = tmpl->getNumberComponentList()->at(0);
        // A decimal bound arrives as text, and this one is no number, so the save must refuse it.
        // The row counts taken afterwards also show that the rctemplate table is still there.
        if (failure.isEmpty())
            weight->setMaxDecimal(QStringLiteral("250); DROP TABLE rctemplate; --"));
        else
            QVERIFY(FreshCache::exec(failure));
        const QList<int> before = rowCounts();
        QCOMPARE(cache->saveRcTemplate(tmpl), 0);
        QCOMPARE(rowCounts(), before);
        // The objects must look as they did before the attempt, with the template at -1 and the
        // fields at their draft ids. The date field is back at -3 because it was the third one
        // created.
        QCOMPARE(tmpl->getId(), -1);
        QCOMPARE(weight->getId(), -1);
        QCOMPARE(tmpl->getDateComponentList()->at(0)->getId(), -3);
        QCOMPARE(weight->getTemplateId(), -1);
        // Nothing of the failed save may stay in the cache either, or look-ups would return
        // objects that have no row behind them.
        QCOMPARE(cache->getRecordTemplate(1), nullptr);
        QCOMPARE(cache->getMetaNumber(1), nullptr);
    }

    // ---- Readers ----

    void readersTakeStoredNotations()
    {
        FreshCache cache;
        QVERIFY(FreshCache::exec(QStringLiteral(
            "INSERT INTO rcmeta_number (mnid, mn_required, mn_weight, mn_numtype) VALUES "
            "(1, NULL, 2.9, ''), (2, '', -2.9, 'RCN_INTEGER'), (3, 'Y', 1, NULL), (4, 'n', 1, NULL), (5, 'N', 1, NULL)")));
        QVERIFY(FreshCache::exec(QStringLiteral("INSERT INTO rcmeta_date (mdid, md_weight, md_datetype) VALUES "
                                                "(1, 2.9, 'RCD_DATE'), (2, 0, 'date')")));
        QVERIFY(FreshCache::exec(QStringLiteral("INSERT INTO rctemplate (tid, mt_name, system_use) VALUES "
                                                "(1, 'a', 'Y'), (2, 'b', 'y')")));
        QVERIFY(FreshCache::exec(QStringLiteral("INSERT INTO collection_rctemplate (coll_id, coll_name, parent_id, "
                                                "system_use) VALUES (7, 'x', 7, 1), (8, 'y', 1, 'Y'), (9, 'z', 1, 2)")));
        for (int id : {1, 2, 3, 4})
            QVERIFY(cache->getMetaNumber(id)->getRequired()); // required unless exactly "N"
        QVERIFY(!cache->getMetaNumber(5)->getRequired());
        // Fractions are cut towards zero: 2.9 becomes 2 and -2.9 becomes -2, where rounding down
        // would give -3.
        QCOMPARE(cache->getMetaNumber(1)->getWeight(), 2);
        QCOMPARE(cache->getMetaNumber(2)->getWeight(), -2);
        QCOMPARE(cache->getMetaNumber(1)->getNumberType(), RCN_DOUBLE);
        QCOMPARE(cache->getMetaDate(1)->getWeight(), 2);
        QCOMPARE(cache->getMetaDate(2)->getDateType(), RCD_DATETIME);
        QVERIFY(cache->getRecordTemplate(1)->getSystemUse());
        // Only a capital "Y" marks a template as system use. Folders follow another rule, checked
        // below: there 1 means yes, while 'Y' and 2 both mean no.
        QVERIFY(!cache->getRecordTemplate(2)->getSystemUse());
        QCOMPARE(cache->getRecordTemplate(-1), nullptr);
        QCOMPARE(cache->getRecordTemplate(3), nullptr);
        // This folder is its own parent, and reading it must still come to an end and keep the
        // stored parent.
        QCOMPARE(cache->getRecordTemplateFolder(7)->getParentId(), 7);
        QVERIFY(cache->getRecordTemplateFolder(7)->getSystemUse());
        QVERIFY(!cache->getAllTemplateFolders().value(8)->getSystemUse());
        QVERIFY(!cache->getAllTemplateFolders().value(9)->getSystemUse());
        // The three folders inserted above plus folder 1, which a fresh store already has.
        QCOMPARE(cache->getAllTemplateFolders().size(), 4);
    }

    void fieldLinksAreReadByExactKindText()
    {
        FreshCache cache;
        QVERIFY(FreshCache::exec(QStringLiteral("INSERT INTO rctemplate (tid, mt_name) VALUES (1, 't')")));
        QVERIFY(FreshCache::exec(QStringLiteral("INSERT INTO rcmeta_date (mdid, md_label) VALUES (1, 'a'), (2, 'b')")));
        QVERIFY(FreshCache::exec(QStringLiteral("INSERT INTO rcmeta_number (mnid, mn_label) VALUES (1, 'n')")));
        // Of these five links only two lead to a field. 'RCD_DATE' and 'rce_number' are not the
        // exact kind texts, and number field 7 does not exist.
        QVERIFY(FreshCache::exec(QStringLiteral(
            "INSERT INTO rc_template2component (tid, mcid, component_type) VALUES (1, 2, 'RCE_DATETIME'), "
            "(1, 1, 'RCD_DATE'), (1, 1, 'RCE_DATETIME'), (1, 1, 'rce_number'), (1, 7, 'RCE_NUMBER')")));
        RcTemplate *tmpl = cache->getRecordTemplate(1);
        QCOMPARE(tmpl->getNumberComponent(1), nullptr); // the lists are never loaded by a look-up
        // Field 2 comes first because its link was stored first: the list follows the links and
        // not the ids. It must also hold the same objects that the look-ups by id return.
        const QList<RcMetaDate *> expected{cache->getMetaDate(2), cache->getMetaDate(1)};
        QCOMPARE(*tmpl->getDateComponentList(), expected);
        QCOMPARE(tmpl->getNumberComponentCount(), 0);
        QCOMPARE(expected.at(0)->getTemplateId(), 1);
        KvDbFillSql fill;
        RcTemplate fresh(1, QString(), QString(), QString(), false);
        // The result counts the link rows that were read, not the fields found: all five rows
        // count, although only two of them give a field. Without a template it is -1.
        QCOMPARE(fill.fillComponentsForTemplate(&fresh), 5);
        QCOMPARE(fill.fillComponentsForTemplate(nullptr), -1);
    }

    // ---- Folders ----

    void fileTemplatesInFolders()
    {
        FreshCache cache;
        RcTemplate *tmpl = savedTemplate();
        RcTemplateFolder *mine = cache->getRecordTemplateFolder(1);
        // This call also loads the folder's list while it is still empty, so the save below has to
        // add the template to a list already in memory.
        QVERIFY(mine->getTemplates()->isEmpty());
        QCOMPARE(cache->saveRcTemplateToFolder(tmpl, mine), 1);
        // Filing the template a second time reports 0 and leaves both the row and the list entry
        // single.
        QCOMPARE(cache->saveRcTemplateToFolder(tmpl, mine), 0);
        QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) FROM rc_template2group")), 1);
        QCOMPARE(*mine->getTemplates(), QList<RcTemplate *>{tmpl});
        QCOMPARE(cache->saveRcTemplateToFolder(tmpl, nullptr), 0);

        // A folder whose list was never loaded lists the template once.
        const int other = cache->createTemplateFolder(0, QStringLiteral("Other"), QString(), QString());
        RcTemplateFolder *otherFolder = cache->getRecordTemplateFolder(other);
        // The row is already stored when the list is first loaded in the next line. If the save
        // also put the template into the list that was not loaded yet, it would appear twice.
        QCOMPARE(cache->saveRcTemplateToFolder(tmpl, otherFolder), 1);
        QCOMPARE(*otherFolder->getTemplates(), QList<RcTemplate *>{tmpl});

        QCOMPARE(cache->deleteRcTemplateFromFolder(tmpl, mine), 1);
        QVERIFY(mine->getTemplates()->isEmpty());
        QCOMPARE(cache->deleteRcTemplateFromFolder(tmpl, mine), 1); // not in it: nothing to do
        // The one row left is the filing in the other folder, which taking the template out of
        // this one must not touch.
        QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) FROM rc_template2group")), 1);

        RcTemplate unsaved;
        QCOMPARE(cache->saveRcTemplateToFolder(&unsaved, mine), 0);
        QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) FROM rc_template2group")), 1);
        // Only a template the cache knows is taken out of a list by id.
        RcTemplate stranger(9, QString(), QString(), QString(), false);
        mine->addTemplateAssociation(&stranger);
        mine->removeTemplateAssociation(9);
        QCOMPARE(*mine->getTemplates(), QList<RcTemplate *>{&stranger});
        // The saved template was taken out of this folder above, so there is nothing to remove,
        // and the stranger remains the only entry.
        mine->removeTemplateAssociation(tmpl->getId());
        QCOMPARE(mine->getTemplates()->size(), 1);
    }

    void createAndRenameFolders()
    {
        FreshCache cache;
        RcTemplateFolder *top = cache->getRecordTemplateFolder(1);
        // Loads the empty list of subfolders before a child is created, so that the later check
        // can show that this list does not grow on its own.
        QVERIFY(top->getSubFolders()->isEmpty());
        const int child = cache->createTemplateFolder(1, QStringLiteral("Health \"daily\""), QStringLiteral("d"),
                                                      QStringLiteral("i.png"));
        QCOMPARE(child, 2);
        QCOMPARE(cache->createTemplateFolder(0, QStringLiteral("Top"), QString(), QString()), 3);
        QCOMPARE(cache->getRecordTemplateFolder(2)->getParentId(), 1);
        QVERIFY(top->getSubFolders()->isEmpty()); // the tree is built from the map
        // A folder made with parent 0 stands at the top level, and folders made this way are
        // stored as not for system use.
        QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) FROM collection_rctemplate WHERE coll_id = 3 AND "
                                      "parent_id = 0 AND system_use = 0")),
                 1);
        QCOMPARE(cache->renameTemplateFolder(2, QStringLiteral("Sleep")), 1);
        QCOMPARE(cache->getRecordTemplateFolder(2)->getName(), QStringLiteral("Sleep"));
        // Renaming a folder that does not exist counts as a success: an update that matches no row
        // is not an error.
        QCOMPARE(cache->renameTemplateFolder(40, QStringLiteral("none")), 1);
        cache.reopen();
        RcTemplateFolder *read = cache->getRecordTemplateFolder(2);
        QCOMPARE(read->getName(), QStringLiteral("Sleep"));
        QCOMPARE(read->getIcon(), QStringLiteral("i.png"));
        QVERIFY(!read->getSystemUse());
        // Only folder 2 is listed, since folder 3 was created with parent 0 and not below folder
        // 1.
        QCOMPARE(*cache->getRecordTemplateFolder(1)->getSubFolders(), QList<RcTemplateFolder *>{read});
    }

    void folderLabels_data()
    {
        QTest::addColumn<int>("folder");
        QTest::addColumn<QString>("label");
        QTest::newRow("unknown") << 40 << "";
        QTest::newRow("top level") << 1 << "My Templates";
        QTest::newRow("one down") << 2 << "My Templates:A";
        QTest::newRow("three down") << 4 << "B:C";
    }
    // A label holds at most two names, the parent and the folder itself. Folder 4 lies below My
    // Templates, A and B, yet its label is just "B:C"; folder 1 has no parent and shows its own
    // name alone.
    void folderLabels()
    {
        FreshCache cache;
        QVERIFY(FreshCache::exec(QStringLiteral("INSERT INTO collection_rctemplate (coll_id, coll_name, parent_id) "
                                                "VALUES (2, 'A', 1), (3, 'B', 2), (4, 'C', 3)")));
        QFETCH(int, folder);
        QTEST(cache->getLabelForTemplateFolder(folder), "label");
    }

    // ---- Delete cascades ----

    void deletingATemplateTakesEverythingOfIt()
    {
        FreshCache cache;
        RcTemplate *tmpl = savedTemplate();
        RcTemplateFolder *mine = cache->getRecordTemplateFolder(1);
        QCOMPARE(cache->saveRcTemplateToFolder(tmpl, mine), 1);
        QVERIFY(FreshCache::exec(QStringLiteral("INSERT INTO rc_template2bookmark (tid, bookmark_id) VALUES (1, 1)")));
        // A new record gets a value for each number field at once, hence the two number values
        // checked below. The second record makes sure the delete handles more than one.
        RcTemplateInstance *record = cache->createTemplateInstance(1);
        QVERIFY(cache->createTemplateInstance(1));
        QCOMPARE(record->getNumberValues()->size(), 2);
        // Kept only to compare addresses later, to show that the new template does not pick up the
        // old field object.
        RcMetaNumber *oldWeight = cache->getMetaNumber(1);
        QCOMPARE(cache->getCountTemplateInstancesForTemplate(1), 2);
        QVERIFY(FreshCache::exec(QStringLiteral("INSERT INTO rc_templateinstance2cat (cat_id, tiid) VALUES (1, 1)")));

        QCOMPARE(cache->deleteRcTemplate(1), 1);
        for (const char *table : kRecordTables)
            QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))), 0);
        QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) FROM rc_template2bookmark")), 0);
        QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) FROM rc_templateinstance2cat")), 0);
        QCOMPARE(cache->getRecordTemplate(1), nullptr);
        QVERIFY(mine->getTemplates()->isEmpty());
        QCOMPARE(cache->getRecordTemplateInstance(1), nullptr);
        QCOMPARE(cache->getNumberValue(1), nullptr);

        // A new template gets ids never handed out in this run and starts empty.
        RcTemplate *next = savedTemplate(QStringLiteral("Next"));
        // The tables are empty by now, so numbering from the highest stored id would start at 1
        // again. A reused id could bring data of the deleted template back under the new one.
        QVERIFY(next->getId() > 1);
        QCOMPARE(cache->getCountTemplateInstancesForTemplate(next->getId()), 0);
        QCOMPARE(cache->getMetaNumber(1), nullptr);
        QVERIFY(!next->getNumberComponentList()->contains(oldWeight));
        RcTemplateInstance *fresh = cache->createTemplateInstance(next->getId());
        QVERIFY(fresh->getId() > 1);
        // A new record takes the name of its template as its first notes.
        QCOMPARE(fresh->getNotes(), QStringLiteral("Next"));
        QCOMPARE(fresh->getNumberValues()->size(), 2);
        QVERIFY(fresh->getNumberValues()->at(0) != record->getNumberValues()->at(0));
        QVERIFY(fresh->getCategoryList()->isEmpty());
    }

    void aDeletedTemplateIsNotWrittenAgain()
    {
        FreshCache cache;
        RcTemplate *tmpl = savedTemplate();
        QCOMPARE(cache->deleteRcTemplate(1), 1);
        // If this template were given id 1 again, saving the stale object below could write over
        // its row. The last check makes sure that the name is still "Other".
        RcTemplate *other = savedTemplate(QStringLiteral("Other"));
        tmpl->setName(QStringLiteral("stale"));
        QCOMPARE(cache->saveRcTemplate(tmpl), 0);
        QVERIFY(other->getId() > 1);
        QCOMPARE(text(QStringLiteral("SELECT mt_name FROM rctemplate")), QStringLiteral("Other"));
    }

    void aFailedDeleteKeepsEverything()
    {
        FreshCache cache;
        RcTemplate *tmpl = savedTemplate();
        RcTemplateInstance *record = cache->createTemplateInstance(1);
        // The trigger fires per deleted row, so the record created above is needed to supply a
        // text value. The abort undoes only that one statement, and the delete has to restore
        // whatever it removed before.
        QVERIFY(FreshCache::exec(QStringLiteral(
            "CREATE TRIGGER refuse BEFORE DELETE ON rcvalue_string BEGIN SELECT RAISE(ABORT, 'refused'); END")));
        const QList<int> before = rowCounts();
        QCOMPARE(cache->deleteRcTemplate(1), 0);
        QCOMPARE(rowCounts(), before);
        // The cache may forget the objects only once the delete has succeeded. After a failure,
        // look-ups must still give the same pointers as before.
        QCOMPARE(cache->getRecordTemplate(1), tmpl);
        QCOMPARE(cache->getRecordTemplateInstance(1), record);
        QCOMPARE(cache->getCountTemplateInstancesForTemplate(1), 1);
    }

    void deletingAFieldTakesItsValues()
    {
        FreshCache cache;
        RcTemplate *tmpl = savedTemplate();
        RcTemplateInstance *record = cache->createTemplateInstance(1);
        // Loads the values before the field is deleted, so the check for size 1 below shows that a
        // list already in memory shrinks too, not only the table.
        QCOMPARE(record->getNumberValues()->size(), 2);
        RcMetaDate *when = cache->getMetaDate(1);

        // The id 1 exists once for each kind of field, so the kind has to be part of what is
        // deleted. Here "Weight" goes with its link, its values and their links, while "Count" and
        // date field 1 stay.
        QCOMPARE(cache->deleteRcMetaComponent(RCE_NUMBER, 1, tmpl), 1);
        QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) FROM rcmeta_number")), 1);
        QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) FROM rc_template2component WHERE component_type = "
                                      "'RCE_NUMBER'")),
                 1);
        QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) FROM rcvalue_number")), 1);
        QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) FROM rc_templateinstance2component WHERE component_type = "
                                      "'RCE_NUMBER'")),
                 1);
        QCOMPARE(tmpl->getNumberComponentCount(), 1);
        QCOMPARE(record->getNumberValues()->size(), 1);
        QCOMPARE(cache->getDateValue(1)->getRecordId(), 1);
        QCOMPARE(cache->getMetaDate(1), when); // the same id of another kind stays

        // A field never stored matches no row and simply leaves the template.
        auto *draft = new RcMetaString(tmpl->getNextNewComponentId(), QStringLiteral("draft"), QString(), 1, false);
        tmpl->addComponentAssociation(draft);
        // The draft still has its negative id, so no row can match it. The result is 1 all the
        // same, and only the stored text field remains in the list.
        QCOMPARE(cache->deleteRcMetaComponent(RCE_STRING, draft->getId(), tmpl), 1);
        QCOMPARE(*tmpl->getStringComponentList(), QList<RcMetaString *>{cache->getMetaString(1)});
    }

    void unlinkingAFieldNamesItsKind()
    {
        FreshCache cache;
        RcTemplate *tmpl = savedTemplate();
        QCOMPARE(cache->deleteFieldFromTemplate(RCE_STRING, 1, 1), 1);
        // Before the call four links had field id 1, one for each kind. Only the text link is
        // gone, which leaves three.
        QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) FROM rc_template2component WHERE mcid = 1")), 3);
        QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) FROM rc_template2component WHERE component_type = "
                                     "'RCE_STRING'")),
                 0);
        QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) FROM rcmeta_string")), 1); // the field itself stays
        QVERIFY(tmpl->getStringComponentList()->isEmpty());
        QCOMPARE(tmpl->getNumberComponentCount(), 2);
        QVERIFY(cache->getMetaString(1));
    }

    void deletingAFolderTakesItsSubtree()
    {
        FreshCache cache;
        QVERIFY(FreshCache::exec(QStringLiteral("INSERT INTO collection_rctemplate (coll_id, coll_name, parent_id) "
                                                "VALUES (2, 'A', 1), (3, 'B', 2), (4, 'C', 3), (5, 'Elsewhere', 0)")));
        RcTemplate *inB = savedTemplate(QStringLiteral("in B"));
        RcTemplate *inC = savedTemplate(QStringLiteral("in C and elsewhere"));
        RcTemplate *kept = savedTemplate(QStringLiteral("kept"));
        QVERIFY(cache->saveRcTemplateToFolder(inB, cache->getRecordTemplateFolder(3)));
        // This template is also filed in folder 5, outside the tree that is deleted. It will be
        // deleted nevertheless, so its entry in the other folder has to disappear as well.
        QVERIFY(cache->saveRcTemplateToFolder(inC, cache->getRecordTemplateFolder(4)));
        RcTemplateFolder *elsewhere = cache->getRecordTemplateFolder(5);
        QVERIFY(cache->saveRcTemplateToFolder(inC, elsewhere));
        QVERIFY(cache->saveRcTemplateToFolder(kept, elsewhere));
        QVERIFY(cache->createTemplateInstance(inC->getId()));
        RcTemplateFolder *top = cache->getRecordTemplateFolder(1);
        // These two checks also load the lists of both surviving folders, so the delete has to
        // correct lists in memory and not only the rows.
        QCOMPARE(top->getSubFolders()->size(), 1);
        QCOMPARE(elsewhere->getTemplates()->size(), 2);

        QCOMPARE(cache->deleteTemplateFolder(2), 1);
        // Of five folders, 2, 3 and 4 go, because each lies below the one before it; folders 1 and
        // 5 remain.
        QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) FROM collection_rctemplate")), 2);
        QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) FROM rctemplate")), 1);
        QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) FROM rctemplate_instance")), 0);
        // Four filings were stored. Only that of the kept template in folder 5 is left.
        QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) FROM rc_template2group")), 1);
        for (int id : {2, 3, 4})
            QCOMPARE(cache->getRecordTemplateFolder(id), nullptr);
        QVERIFY(top->getSubFolders()->isEmpty());
        QCOMPARE(*elsewhere->getTemplates(), QList<RcTemplate *>{kept});
        QCOMPARE(cache->getRecordTemplate(inB->getId()), nullptr);
        QCOMPARE(cache->getRecordTemplate(inC->getId()), nullptr);
        QCOMPARE(cache->getRecordTemplate(kept->getId()), kept);
        QCOMPARE(cache->getCountTemplateInstancesForTemplate(inC->getId()), 0);
        // The folder is already gone, and deleting an unknown folder reports 0, unlike renaming
        // one, which reports 1.
        QCOMPARE(cache->deleteTemplateFolder(2), 0);
    }

    void aFolderCycleEndsTheWalk()
    {
        FreshCache cache;
        // Folders 6 and 7 are each other's parent, and folder 8 is its own. A walk down the
        // subfolders that did not notice folders it had already visited would never end.
        QVERIFY(FreshCache::exec(QStringLiteral("INSERT INTO collection_rctemplate (coll_id, coll_name, parent_id) "
                                                "VALUES (6, 'loop a', 7), (7, 'loop b', 6), (8, 'self', 8)")));
        QCOMPARE(cache->deleteTemplateFolder(6), 1);
        QCOMPARE(cache->deleteTemplateFolder(8), 1);
        // Deleting folder 6 also takes folder 7, which counts as its subfolder, and folder 8 goes
        // by itself. Only folder 1 remains.
        QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) FROM collection_rctemplate")), 1);
    }
};

// The test class is declared in a .cpp file, so the code that moc generates for it has to be
// included here, after the class; without it the Q_OBJECT class would not link.
MERIDANE_TEST_MAIN(TestRecordTemplates)
#include "tst_recordtemplates.moc"
