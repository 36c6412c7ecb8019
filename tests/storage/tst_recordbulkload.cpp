// Loading the values of all the records of a template in one read: the
// records end with exactly the lists each would read on its own, values the
// cache holds already stay the cached objects, and a read that fails loads
// nothing.
#include "freshcache.h"
#include "testmain.h"

#include "model/rcmeta.h"
#include "model/rctemplate.h"
#include "model/rctemplateinstance.h"
#include "model/rcvalue.h"
#include "storage/kvdbbuffer.h"

#include <QSqlQuery>

namespace {

// Hands back whether the statement went through, so makeRecords can chain its inserts with && and
// stop at the first that fails, and a test can check a table rename with QVERIFY.
bool run(const QString &sql)
{
    return FreshCache::exec(sql);
}

// A template with two texts, a number, a date and a reference field, and
// three records; the second record's links are stored out of kind order, the
// third names a value row that is missing and a kind no table has.
int makeRecords()
{
    // Ids count per kind, so id 1 stands for a text, a number, a date and a reference at once, and
    // only component_type tells the links apart. Text value 9 and record 4 belong to template 8
    // and must stay out of every load for template 7.
    const bool ok =
        run(QStringLiteral("INSERT INTO rctemplate (tid, mt_name, mt_description, system_use) VALUES (7, 'T', '', 'N')"))
        && run(QStringLiteral("INSERT INTO rcmeta_string (msid, ms_label) VALUES (1, 'a'), (2, 'b')"))
        && run(QStringLiteral("INSERT INTO rcmeta_number (mnid, mn_label, mn_numtype, unit_group_id, unit_id_default) "
                              "VALUES (1, 'n', 'RCN_DECIMAL', 1, 1)"))
        && run(QStringLiteral("INSERT INTO rcmeta_date (mdid, md_label, md_datetype) VALUES (1, 'd', 'RCD_DATE')"))
        && run(QStringLiteral("INSERT INTO rcmeta_reference (mrid, mr_label, mr_reftype) VALUES (1, 'r', 'RCR_RECORD')"))
        && run(QStringLiteral("INSERT INTO rc_template2component (tid, mcid, component_type) VALUES (7, 1, 'RCE_STRING'), "
                              "(7, 2, 'RCE_STRING'), (7, 1, 'RCE_NUMBER'), (7, 1, 'RCE_DATETIME'), (7, 1, 'RCE_REFERENCE')"))
        && run(QStringLiteral("INSERT INTO rctemplate_instance (tiid, notes, tid) VALUES (1, 'one', 7), (2, 'two', 7), "
                              "(3, 'three', 7), (4, 'other', 8)"))
        && run(QStringLiteral("INSERT INTO rcvalue_string (vsid, msid, vs_rcvalue) VALUES (1, 1, 'x1'), (2, 2, 'y1'), "
                              "(3, 1, 'x2'), (4, 2, 'y2'), (5, 1, 'x3'), (9, 1, 'other')"))
        && run(QStringLiteral("INSERT INTO rcvalue_number (vnid, mnid, muid, rcvalue) VALUES (1, 1, 1, '10.50'), "
                              "(2, 1, 2, '3')"))
        && run(QStringLiteral("INSERT INTO rcvalue_date (vdid, mdid, vd_rcvalue) VALUES (1, 1, '2020-01-02 12:00:00'), "
                              "(2, 1, '2020-02-03 12:00:00')"))
        && run(QStringLiteral("INSERT INTO rcvalue_reference (vrid, mrid, vr_rcvalue) VALUES (1, 1, '2'), (2, 1, '-1')"))
        && run(QStringLiteral("INSERT INTO rc_templateinstance2component (tiid, vcid, component_type) VALUES "
                              "(1, 1, 'RCE_STRING'), (1, 2, 'RCE_STRING'), (1, 1, 'RCE_NUMBER'), (1, 1, 'RCE_DATETIME'), "
                              "(1, 1, 'RCE_REFERENCE'), "
                              "(2, 2, 'RCE_REFERENCE'), (2, 4, 'RCE_STRING'), (2, 2, 'RCE_DATETIME'), "
                              "(2, 3, 'RCE_STRING'), (2, 2, 'RCE_NUMBER'), "
                              "(3, 5, 'RCE_STRING'), (3, 77, 'RCE_NUMBER'), (3, 1, 'RCE_FOOD'), "
                              "(4, 9, 'RCE_STRING')"));
    // The template's id doubles as the success flag: the tests go on only when it is above 0.
    return ok ? 7 : -1;
}

// Everything a record's value lists hold, in order.
QString listsOf(RcTemplateInstance *record)
{
    // Each entry holds a kind letter and then the value's id, its field, its record and its
    // content, so a wrong owner or a changed order shows up in a plain text comparison.
    QStringList parts;
    // On a record whose values are not loaded yet, asking for a list reads them. A test that
    // checks valuesLoaded() has to do so before it calls this.
    for (RcValueDate *v : *record->getDateValues())
        parts << QStringLiteral("D%1:%2:%3:%4").arg(v->getId()).arg(v->getMetaId()).arg(v->getRecordId()).arg(v->getDatetimeAsString());
    for (RcValueNumber *v : *record->getNumberValues())
        parts << QStringLiteral("N%1:%2:%3:%4:%5")
                     .arg(v->getId())
                     .arg(v->getMetaId())
                     .arg(v->getRecordId())
                     .arg(v->getValueAsString())
                     .arg(v->getUnitId());
    for (RcValueReference *v : *record->getReferenceValues())
        parts << QStringLiteral("R%1:%2:%3:%4").arg(v->getId()).arg(v->getMetaId()).arg(v->getRecordId()).arg(v->getReferenceId());
    for (RcValueString *v : *record->getStringValues())
        parts << QStringLiteral("S%1:%2:%3:%4").arg(v->getId()).arg(v->getMetaId()).arg(v->getRecordId()).arg(v->getStringValue());
    return parts.join(QLatin1Char(' '));
}

} // namespace

// Each test opens its own FreshCache before makeRecords, as the inserts need its database, and
// reaches the cache through gpBuf.
class TestRecordBulkLoad : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theRecordsEndAsTheirOwnReadsLeaveThem()
    {
        FreshCache cache;
        QVERIFY(cache.isReady());
        const int tid = makeRecords();
        QVERIFY(tid > 0);
        QStringList oneByOne;
        // These are the reference texts: each record loads its values by itself here, without the
        // common read.
        for (int id : {1, 2, 3})
            oneByOne << listsOf(gpBuf->getRecordTemplateInstance(id));

        // Without reopening, the three records would still be loaded from the loop above and the
        // common read would find nothing to do.
        cache.reopen();
        QCOMPARE(gpBuf->fillComponentsForTemplateInstances(tid), 3);
        QStringList together;
        for (int id : {1, 2, 3}) {
            RcTemplateInstance *record = gpBuf->getRecordTemplateInstance(id);
            // Checked before listsOf, whose getters would load the values themselves and hide a
            // record the common read left out.
            QVERIFY(record->valuesLoaded());
            together << listsOf(record);
        }
        QCOMPARE(together, oneByOne);
        // Record 2 links text 4 before text 3, so S4 comes before S3: inside a kind the order is
        // that of the links, not of the ids. N2:1:2:3:2 is number 2 of field 1 in record 2, with
        // text 3 and unit 2.
        QVERIFY(together.at(1).startsWith(QStringLiteral("D2:1:2:2020-02-03 12:00:00 N2:1:2:3:2 R2:1:2:-1 S4:2:2:y2 S3:1:2:x2")));
        QVERIFY(!gpBuf->getRecordTemplateInstance(4)->valuesLoaded()); // another template's record
        QCOMPARE(gpBuf->fillComponentsForTemplateInstances(tid), 0); // nothing left to load
    }

    void cachedValuesAndLoadedRecordsStayAsTheyAre()
    {
        FreshCache cache;
        QVERIFY(cache.isReady());
        const int tid = makeRecords();
        QVERIFY(tid > 0);
        // Text 3 belongs to record 2 and enters the cache alone, before its record has any values
        // loaded.
        RcValueString *cached = gpBuf->getStringValue(3);
        // The change is never saved, so an object read anew from the table would say x2 again.
        cached->setStringValue(QStringLiteral("changed in memory"));
        RcTemplateInstance *first = gpBuf->getRecordTemplateInstance(1);
        const QString firstLists = listsOf(first);
        // listsOf has loaded record 1 already, which leaves records 2 and 3 to count.
        QCOMPARE(gpBuf->fillComponentsForTemplateInstances(tid), 2);
        QCOMPARE(listsOf(first), firstLists);
        RcTemplateInstance *second = gpBuf->getRecordTemplateInstance(2);
        // contains() compares pointers: the list has to hold the very object changed above, not an
        // equal copy.
        QVERIFY(second->getStringValues()->contains(cached));
        QCOMPARE(gpBuf->getStringValue(3), cached);
    }

    void aReadThatFailsLoadsNothing()
    {
        FreshCache cache;
        QVERIFY(cache.isReady());
        const int tid = makeRecords();
        QVERIFY(tid > 0);
        gpBuf->getAllTemplateInstances();
        // Renaming keeps the rows, so the same data can be read once the name is put back;
        // meanwhile the read of the date values fails.
        QVERIFY(run(QStringLiteral("ALTER TABLE rcvalue_date RENAME TO rcvalue_date_gone")));
        QCOMPARE(gpBuf->fillComponentsForTemplateInstances(tid), -1);
        // Record 1 must not count as loaded after the failure, or its lists would stay incomplete
        // and the next read would pass it by.
        QVERIFY(!gpBuf->getRecordTemplateInstance(1)->valuesLoaded());
        QVERIFY(run(QStringLiteral("ALTER TABLE rcvalue_date_gone RENAME TO rcvalue_date")));
        // All three records are still open to loading, so the failed read marked none of them.
        QCOMPARE(gpBuf->fillComponentsForTemplateInstances(tid), 3);
        QCOMPARE(gpBuf->getRecordTemplateInstance(1)->getDateValues()->size(), 1);
    }
};

MERIDANE_TEST_MAIN(TestRecordBulkLoad)
#include "tst_recordbulkload.moc"
