// A record template with its records through the records XML file: the file
// as written, what the reader takes, the shape search and the store side.
#include "exchangefixture.h"
#include "fixedclock.h"
#include "freshcache.h"
#include "localtimezone.h"
#include "testmain.h"

#include "base/quotedtext.h"
#include "exchange/recordxmlreader.h"
#include "exchange/recordxmlwriter.h"
#include "model/kvjournal.h"
#include "model/rcmeta.h"
#include "model/rctemplate.h"
#include "model/rctemplatefolder.h"
#include "model/rctemplateinstance.h"
#include "model/rcvalue.h"
#include "storage/kvdbbuffer.h"

#include <QBuffer>

namespace {
int count(const QString &sql)
{
    return FreshCache::count(sql);
}

// Makes a field of type M with a new component id from the template and attaches it. The further
// arguments go to M's constructor in the order given. The id is asked for anew on each call, so
// every field has to be attached before the next is made, and the order of the calls is the order
// of the fields within their kind.
template<class M, class... Args>
M *field(RcTemplate *tmpl, Args... args)
{
    auto *made = new M(tmpl->getNextNewComponentId(), args...);
    tmpl->addComponentAssociation(made);
    return made;
}

// Needs a record with at least one value of type V, as at(0) on an empty list is an error. A
// record made from the template of fillRecords() has one for its date, text and reference fields.
template<class V>
V *first(RcTemplateInstance *record)
{
    return record->valueList<V>()->at(0);
}

// "Weight & <mood>" in folder 1: a date "When", numbers "Weight" and
// "Steps", a text "Note", a reference "Entry" to journal entries; three
// records: 2011-01-02 with every value filled, 2010-12-31 with a weight,
// and one made at the fixed "now" 2012-06-07 08:09:10.
int fillRecords(FreshCache &cache)
{
    // The -1 stands for a template that is not stored yet; saving gives it the id that the records
    // below are created with.
    auto *tmpl =
        new RcTemplate(-1, QStringLiteral("Weight & <mood>"), QStringLiteral("Daily \"numbers\""), QString(), false);
    field<RcMetaDate>(tmpl, QStringLiteral("When"), QStringLiteral("date & time"), 1, QStringLiteral("RCD_DATETIME"));
    field<RcMetaNumber>(tmpl, QStringLiteral("Weight"), QStringLiteral("kg <bare>"), 1, QStringLiteral("RCE_SINGLE"),
                        QStringLiteral("RCN_DECIMAL"), QStringLiteral("RCG_TEXT"), QString(), 0, 0, 1, 2, false, false);
    // The -1 near the end is the counterpart of the 2 given for "Weight". The same two numbers are
    // passed again when values are set for these fields.
    field<RcMetaNumber>(tmpl, QStringLiteral("Steps"), QString(), 1, QStringLiteral("RCE_SINGLE"),
                        QStringLiteral("RCN_INTEGER"), QStringLiteral("RCG_TEXT"), QString(), 0, 0, 1, -1, false,
                        false);
    field<RcMetaString>(tmpl, QStringLiteral("Note"), QString(), 1, false);
    field<RcMetaReference>(tmpl, QStringLiteral("Entry"), QString(), 1, QStringLiteral("RCR_JOURNAL"));
    // The order matters: the template is saved first, and the || keeps it from being put into the
    // folder if that fails.
    if (cache->saveRcTemplate(tmpl) != 1 || cache->saveRcTemplateToFolder(tmpl, cache->getRecordTemplateFolder(1)) != 1)
        return -1;
    // Saved before the records are filled, since the reference below is set with the entry's id.
    KvJournal *entry = cache->createJournalEntry();
    entry->setTitle(QStringLiteral("Read me"));
    cache->saveJournalToDB(entry);

    RcTemplateInstance *full = cache->createTemplateInstance(tmpl->getId());
    full->setNotes(QStringLiteral("first & <best>"));
    full->setDatetimeComponentValue(first<RcValueDate>(full)->getId(), QDateTime(QDate(2011, 1, 2), QTime(12, 0)));
    full->setNumberComponentValue(full->getNumberValues()->at(0)->getId(), QStringLiteral("72.5"), 2);
    full->setNumberComponentValue(full->getNumberValues()->at(1)->getId(), QStringLiteral("9000"), -1);
    full->setStringComponentValue(first<RcValueString>(full)->getId(), QStringLiteral("a \"b\""));
    full->setReferenceComponentValue(RCR_JOURNAL, first<RcValueReference>(full)->getId(), entry->getId());
    // "Steps" and "Note" are not set, to show what an unfilled value becomes: the reader's test
    // finds "Steps=0" and an empty "Note" for this record.
    RcTemplateInstance *earlier = cache->createTemplateInstance(tmpl->getId());
    earlier->setNotes(QString());
    earlier->setDatetimeComponentValue(first<RcValueDate>(earlier)->getId(),
                                       QDateTime(QDate(2010, 12, 31), QTime(8, 0)));
    earlier->setNumberComponentValue(earlier->getNumberValues()->at(0)->getId(), QStringLiteral("70"), 2);
    // Left just as it was made, so its date comes from the clock. A test that compares this date
    // with fixed text has to set up a FixedClock before calling this function.
    RcTemplateInstance *now = cache->createTemplateInstance(tmpl->getId());
    // "full" is saved first and so gets the lowest record id, which datesTravelAsStored() uses to
    // find it.
    if (cache->saveRcTemplateInstance(full) != 1 || cache->saveRcTemplateInstance(earlier) != 1
        || cache->saveRcTemplateInstance(now) != 1)
        return -1;
    // Read before the reopening, because tmpl was obtained from the cache as it was before.
    const int id = tmpl->getId();
    cache.reopen();
    return id;
}

// Puts the template's fields into one line, grouped by kind (D, N, S, R) and in list order within
// a kind, whatever their order in a file. A field without a description keeps its slash, as in
// "N:Steps/".
QString labels(RcTemplate *tmpl)
{
    QStringList all;
    for (RcMetaDate *f : *tmpl->getDateComponentList())
        all << QStringLiteral("D:") + f->getLabel() + QLatin1Char('/') + f->getDescription();
    for (RcMetaNumber *f : *tmpl->getNumberComponentList())
        all << QStringLiteral("N:") + f->getLabel() + QLatin1Char('/') + f->getDescription();
    for (RcMetaString *f : *tmpl->getStringComponentList())
        all << QStringLiteral("S:") + f->getLabel() + QLatin1Char('/') + f->getDescription();
    for (RcMetaReference *f : *tmpl->getReferenceComponentList())
        all << QStringLiteral("R:") + f->getLabel() + QLatin1Char('/') + f->getDescription();
    return all.join(QLatin1Char(','));
}

// Puts a record into one line: the notes first, then dates, numbers, references and texts. Empty
// notes still take their place, so such a line starts with "|". A reference would show as "Entry="
// with its id, so a line without it proves that the reference was left out.
QString values(RcTemplateInstance *record)
{
    QStringList all{record->getNotes()};
    for (RcValueDate *v : *record->getDateValues())
        all << v->getLabel() + QLatin1Char('=') + v->getDatetimeAsString();
    for (RcValueNumber *v : *record->getNumberValues())
        all << v->getLabel() + QLatin1Char('=') + v->getValueAsString();
    for (RcValueReference *v : *record->getReferenceValues())
        all << v->getLabel() + QLatin1Char('=') + QString::number(v->getReferenceId());
    for (RcValueString *v : *record->getStringValues())
        all << v->getLabel() + QLatin1Char('=') + v->getStringValue();
    return all.join(QLatin1Char('|'));
}
} // namespace

// Tests that need a filled journal call fillRecords(); those that look at reading alone start from
// an empty one. The reader works in two steps, read() and then one of the two store calls, and
// most tests check the reader's objects after the first and the tables after the second.
class TestRecordExchange : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void theFileIsAsWritten()
    {
        // Has to exist before fillRecords(), which creates the third record with the current time.
        // With the real clock the written file would differ on every run.
        FixedClock clock(QDateTime(QDate(2012, 6, 7), QTime(8, 9, 10)));
        FreshCache cache;
        const int id = fillRecords(cache);
        QVERIFY(id > 0);
        const QString folder = ExchangeFixture::freshFolder();
        RecordXmlWriter writer(*cache.buffer());
        // The true asks for the records as well as the template, and the result is the number of
        // records written.
        QCOMPARE(writer.write(folder + QStringLiteral("/records.xml"), id, true, QStringLiteral("Mine & yours")), 3);
        QVERIFY(ExchangeFixture::matchesGolden(folder + QStringLiteral("/records.xml"), QStringLiteral("records.xml")));

        // Without records the result is 0, which is a success: the template is in the file. A
        // failure is -1, so a caller must not take 0 for one.
        QCOMPARE(writer.write(folder + QStringLiteral("/template.xml"), id, false, QString()), 0);
        const QByteArray bytes = ExchangeFixture::readAll(folder + QStringLiteral("/template.xml"));
        QVERIFY(bytes.contains("<desc></desc>\n    <template>"));
        QVERIFY(!bytes.contains("<record>"));

        // A missing template has to be noticed before the target is opened, or "old" would be
        // gone.
        QVERIFY(ExchangeFixture::writeAll(folder + QStringLiteral("/old.xml"), "old"));
        QCOMPARE(writer.write(folder + QStringLiteral("/old.xml"), 999, true, QString()), -1);
        QCOMPARE(writer.status().code(), ExchangeStatus::NotFound);
        QCOMPARE(ExchangeFixture::readAll(folder + QStringLiteral("/old.xml")), QByteArray("old"));
    }

    // The file reads back into the template's fields and the records'
    // values; references name nothing in another journal and are left out.
    void theReaderReadsWhatWasWritten()
    {
        // The journal is left unfilled: the file carries the template's fields along with the
        // values, so reading it needs no template in the journal.
        FreshCache cache;
        RecordXmlReader reader(*cache.buffer());
        QVERIFY2(reader.read(ExchangeFixture::dataPath(QStringLiteral("records.xml"))),
                 qPrintable(reader.status().text()));
        RcTemplate *tmpl = reader.recordTemplate();
        // Reading creates objects in memory only; the template has no id of its own until it is
        // stored.
        QCOMPARE(tmpl->getId(), -1);
        QCOMPARE(tmpl->getName(), QStringLiteral("Weight & <mood>"));
        QCOMPARE(tmpl->getDescription(), QStringLiteral("Daily \"numbers\""));
        QCOMPARE(labels(tmpl), QStringLiteral("D:When/date & time,N:Weight/kg <bare>,N:Steps/,S:Note/,R:Entry/"));
        QCOMPARE(tmpl->getReferenceComponentList()->at(0)->getReferenceType(), RCR_JOURNAL);
        QCOMPARE(reader.records()->size(), 3);
        // The record of 2010 comes first although it was created second: the file holds the
        // records by date. No "Entry=" stands in either line, although the record of 2011 was
        // given a reference when it was made.
        QCOMPARE(values(reader.records()->at(0)), QStringLiteral("|When=2010-12-31 08:00:00|Weight=70|Steps=0|Note="));
        QCOMPARE(values(reader.records()->at(1)),
                 QStringLiteral("first & <best>|When=2011-01-02 12:00:00|Weight=72.5|Steps=9000|Note=a \"b\""));
    }

    void readingRules_data()
    {
        // The column fields is the template's title, a "|" and the line of labels(), so an
        // untitled template starts with the "|".
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<QString>("fields");
        QTest::addColumn<int>("records");
        // The value "y" comes before the field "y" is declared. The file is accepted, so values
        // can be checked against the fields only once the whole template has been read.
        QTest::newRow("fields after the records")
            << QByteArray("<records><template><record><valueString><label>y</label><value>v</value></valueString>"
                          "</record><title>b</title><metaString><label>y</label></metaString></template></records>")
            << "b|S:y/" << 1;
        // The template inside the unknown folder element is skipped with it: its title "no" does
        // not appear, and it does not count as a second template. The unknown unit is passed over
        // too, and a field without a label is kept with an empty one, giving "N:/d".
        QTest::newRow("any version, unknown elements skipped")
            << QByteArray("<records><version>1.0</version><folder><template><title>no</title></template></folder>"
                          "<template><metaNumber><desc>d</desc><unit>kg</unit></metaNumber></template></records>")
            << "|N:/d" << 0;
    }
    void readingRules()
    {
        QFETCH(QByteArray, document);
        QFETCH(QString, fields);
        QFETCH(int, records);
        FreshCache cache;
        QBuffer device(&document);
        device.open(QIODevice::ReadOnly);
        RecordXmlReader reader(*cache.buffer());
        QVERIFY2(reader.read(&device), qPrintable(reader.status().text()));
        QCOMPARE(reader.recordTemplate()->getName() + QLatin1Char('|') + labels(reader.recordTemplate()), fields);
        QCOMPARE(reader.records()->size(), records);
    }

    // What a template cannot hold refuses the file, with the cause and the
    // place; nothing of it is kept.
    void refusedContents_data()
    {
        // The place is the end of the start tag of the element refused, not of the text inside it.
        // For the value of no field, the record tag has 8 characters and the valueString tag 13,
        // so the column is 21.
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<QString>("cause");
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("column");
        QTest::newRow("a second template")
            << QByteArray("<records><template><title>a</title><metaDate><label>x</label></metaDate></template>\n"
                          "<template><title>b</title><metaString><label>y</label></metaString><record/></template>"
                          "</records>")
            << "second record template" << 2 << 10;
        QTest::newRow("a second date field") << QByteArray("<records><template><metaDate><label>x</label></metaDate>\n"
                                                           "<metaDate><label>y</label></metaDate></template></records>")
                                             << "second date field" << 2 << 10;
        QTest::newRow("a value of no field")
            << QByteArray("<records><template><metaString><label>y</label></metaString>\n"
                          "<record><valueString><label>z</label><value>v</value></valueString></record>"
                          "</template></records>")
            << "\"z\"" << 2 << 21;
        // A label is looked up among the fields of the value's own kind: "y" exists as a text
        // field, and a date named "y" is refused all the same.
        QTest::newRow("a value of a field of another kind")
            << QByteArray("<records><template><metaString><label>y</label></metaString>\n"
                          "<record><valueDate><label>y</label><value>2011-01-02 12:00:00</value></valueDate></record>"
                          "</template></records>")
            << "no date field" << 2 << 19;
        QTest::newRow("a value beyond the fields of its label")
            << QByteArray("<records><template><metaNumber><label>N</label></metaNumber><metaNumber><label>N</label>"
                          "</metaNumber>\n<record><valueNumber><label>N</label><value>1</value></valueNumber>"
                          "<valueNumber><label>N</label><value>2</value></valueNumber>\n"
                          "<valueNumber><label>N</label><value>3</value></valueNumber></record></template></records>")
            << "more number values named \"N\"" << 3 << 13;
        // The leading digits of "12kg" are not taken as 12. The first record is in order, so this
        // also shows that one bad value refuses the whole file.
        QTest::newRow("a number that is not one")
            << QByteArray("<records><template><metaNumber><label>n</label></metaNumber>\n<record>"
                          "<valueNumber><label>n</label><value>1</value></valueNumber></record>\n<record>"
                          "<valueNumber><label>n</label><value>12kg</value></valueNumber></record>"
                          "</template></records>")
            << "\"12kg\"" << 3 << 21;
        // A file's number fields are doubles: the largest are held, beyond them refused.
        QTest::newRow("a double that overflows")
            << QByteArray("<records><template><metaNumber><label>n</label></metaNumber>\n<record>"
                          "<valueNumber><label>n</label><value>1.7976931348623157e308</value></valueNumber></record>\n"
                          "<record><valueNumber><label>n</label><value>1e309</value></valueNumber></record>"
                          "</template></records>")
            << "\"1e309\" of the number field \"n\" is not a number the field can hold" << 3 << 21;
        QTest::newRow("a negative double that overflows")
            << QByteArray("<records><template><metaNumber><label>n</label></metaNumber>\n<record>"
                          "<valueNumber><label>n</label><value>-1.7976931348623157e308</value></valueNumber>"
                          "</record>\n<record><valueNumber><label>n</label><value>99999999999</value></valueNumber>"
                          "</record><record><valueNumber><label>n</label><value>-1e309</value></valueNumber></record>"
                          "</template></records>")
            << "\"-1e309\"" << 3 << 107;
    }
    void refusedContents()
    {
        QFETCH(QByteArray, document);
        QFETCH(QString, cause);
        QFETCH(int, line);
        QFETCH(int, column);
        FreshCache cache;
        QBuffer device(&document);
        device.open(QIODevice::ReadOnly);
        RecordXmlReader reader(*cache.buffer());
        QVERIFY(!reader.read(&device));
        // All of these files are well-formed XML. The status says that the content does not fit,
        // as opposed to Malformed for broken markup.
        QCOMPARE(reader.status().code(), ExchangeStatus::WrongFormat);
        QVERIFY2(QuotedText::withoutIsolates(reader.status().message()).contains(cause),
                 qPrintable(reader.status().message()));
        QCOMPARE(reader.status().line(), line);
        QCOMPARE(reader.status().column(), column);
        // After a refusal the template is null while the list of records still exists and is
        // empty, so callers have to check the template but may always ask the list for its size.
        QVERIFY(!reader.recordTemplate());
        QVERIFY(reader.records()->isEmpty());
        // Storing in spite of the refusal fails and writes nothing; the journal of this test had
        // no records to begin with, hence the 0.
        QCOMPARE(reader.storeAsNewTemplate(cache->getRecordTemplateFolder(1), true), -1);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM rctemplate_instance")), 0);
    }

    void refusedFiles()
    {
        FreshCache cache;
        // Element names in XML distinguish capitals, so this root is a foreign one although its
        // template element is known.
        QByteArray document("<Records><template/></Records>");
        QBuffer device(&document);
        device.open(QIODevice::ReadOnly);
        RecordXmlReader reader(*cache.buffer());
        QVERIFY(!reader.read(&device));
        QCOMPARE(reader.status().code(), ExchangeStatus::WrongFormat);
        QCOMPARE(reader.status().message(),
                 QStringLiteral("The file is not in the correct Quorvane version 2.0 format."));
        QVERIFY(!reader.recordTemplate());
        QCOMPARE(reader.storeAsNewTemplate(cache->getRecordTemplateFolder(1), true), -1);
    }

    // A new template in the folder with its records, each value tied to its
    // field by label; the folder and the record list show them at once.
    void aNewTemplateWithItsRecords()
    {
        FixedClock clock(QDateTime(QDate(2012, 6, 7), QTime(8, 9, 10)));
        FreshCache cache;
        const int original = fillRecords(cache);
        RcTemplateFolder *folder = cache->getRecordTemplateFolder(1);
        RecordXmlReader reader(*cache.buffer());
        QVERIFY(reader.read(ExchangeFixture::dataPath(QStringLiteral("records.xml"))));
        // fillRecords() put its template into this folder, and the file describes the same fields
        // with the same labels, so it is offered as the place to merge into.
        const QList<RcTemplate *> matching = reader.matchingTemplates(folder);
        QCOMPARE(matching.size(), 1);
        QCOMPARE(matching.at(0)->getId(), original);

        const int templates = count(QStringLiteral("SELECT COUNT(*) FROM rctemplate"));
        // Both lists are asked for before the store, so the later sizes show whether lists already
        // in use took in the new template and its records, without the cache being reopened.
        const int listed = int(folder->getTemplates()->size());
        const int recordsBefore = int(cache->getAllTemplateInstances().size());
        // Renamed, since the original of the same name stands in the same folder.
        reader.recordTemplate()->setName(QStringLiteral("Imported"));
        QCOMPARE(reader.storeAsNewTemplate(folder, true), 3);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM rctemplate")), templates + 1);
        // The template stays with the reader after the store and now carries the id it was given
        // in the journal.
        const int id = reader.recordTemplate()->getId();
        QCOMPARE(int(folder->getTemplates()->size()), listed + 1);
        QCOMPARE(folder->getTemplates()->last()->getName(), QStringLiteral("Imported"));
        QCOMPARE(int(cache->getAllTemplateInstances().size()), recordsBefore + 3);
        // Counts by the new template's id, so records attached to the original by mistake would be
        // missing here.
        QCOMPARE(cache->getCountTemplateInstancesForTemplate(id), 3);
        // Every value belongs to the new template's field of its label.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM rcvalue_number v JOIN rc_template2component l ON "
                                      "l.mcid = v.mnid AND l.component_type = 'RCE_NUMBER' WHERE l.tid = %1")
                           .arg(id)),
                 6);
        // The template already has its id from the first store, and a second one has to fail
        // instead of adding a copy of everything.
        QCOMPARE(reader.storeAsNewTemplate(folder, true), -1); // once
    }

    // Records merged into a template of the same shape, each value tied to
    // its field by label (a value of no field refuses the file: see
    // refusedContents).
    void recordsIntoAnExistingTemplate()
    {
        FreshCache cache;
        const int original = fillRecords(cache);
        // The file names two of the template's five fields. What the store needs is a field for
        // each value; the date, the text and the reference of the existing template are simply not
        // mentioned.
        QByteArray document("<records><template><metaNumber><label>Weight</label></metaNumber><metaNumber><label>"
                            "Steps</label></metaNumber><record><notes>n</notes><valueNumber><label>Weight</label>"
                            "<value>1</value></valueNumber><valueNumber><label>Steps</label><value>2</value>"
                            "</valueNumber></record></template></records>");
        QBuffer device(&document);
        device.open(QIODevice::ReadOnly);
        RecordXmlReader reader(*cache.buffer());
        QVERIFY(reader.read(&device));
        RcTemplate *existing = cache->getRecordTemplate(original);
        // A merge adds records and must leave the fields of the chosen template as they were.
        const QString before = labels(existing);
        QCOMPARE(reader.storeIntoTemplate(existing), 1);
        QCOMPARE(labels(existing), before);
        // The record read from the file has no id until the store gives it one, so it is asked for
        // afterwards.
        const int record = reader.records()->at(0)->getId();
        // Joins each value with the id of its field. The expected ids come from the existing
        // template: the value 1 has to hang on "Weight" and 2 on "Steps", not on fields made from
        // the file.
        QCOMPARE(FreshCache::scalar(QStringLiteral("SELECT group_concat(v.mnid || ':' || v.rcvalue, ',') FROM "
                                                   "rcvalue_number v JOIN rc_templateinstance2component l ON "
                                                   "l.vcid = v.vnid AND l.component_type = 'RCE_NUMBER' WHERE "
                                                   "l.tiid = %1")
                                        .arg(record))
                     .toString(),
                 QStringLiteral("%1:1,%2:2")
                     .arg(existing->getNumberComponentList()->at(0)->getId())
                     .arg(existing->getNumberComponentList()->at(1)->getId()));
    }

    // A template of the same shape whose fields carry other labels takes none
    // of the records' values: it is not offered to merge into, and a merge
    // into it (its field renamed after it was chosen) stores nothing and
    // says why.
    void valuesThatFindNoFieldAreNeverLeftOut()
    {
        FreshCache cache;
        const int original = fillRecords(cache);
        RcTemplateFolder *folder = cache->getRecordTemplateFolder(1);
        // Builds a file with the same five fields as fillRecords() except for the label of the
        // first number. The label is put into the field and into the value alike, as a file that
        // disagreed with itself would be refused in reading. The buffer ends with the lambda, so
        // the reader must by then hold whatever it stores later.
        const auto readFile = [&cache](RecordXmlReader &reader, const QByteArray &weightLabel) {
            QByteArray document("<records><template><metaDate><label>When</label></metaDate><metaNumber><label>"
                                + weightLabel
                                + "</label></metaNumber><metaNumber><label>Steps</label></metaNumber><metaString>"
                                  "<label>Note</label></metaString><metaReference><label>Entry</label>"
                                  "</metaReference><record><notes>n</notes><valueNumber><label>"
                                + weightLabel + "</label><value>1</value></valueNumber></record></template></records>");
            QBuffer device(&document);
            device.open(QIODevice::ReadOnly);
            return reader.read(&device);
        };
        RecordXmlReader same(*cache.buffer());
        // The counterpart with the right label: it shows that the template is offered when the
        // labels agree, so the empty list for "Height" is due to the label alone.
        QVERIFY(readFile(same, "Weight"));
        QCOMPARE(same.matchingTemplates(folder).size(), 1);
        RecordXmlReader other(*cache.buffer());
        QVERIFY(readFile(other, "Height"));
        QVERIFY(other.matchingTemplates(folder).isEmpty());

        const int records = count(QStringLiteral("SELECT COUNT(*) FROM rctemplate_instance"));
        const int values = count(QStringLiteral("SELECT COUNT(*) FROM rcvalue_number"));
        // The store checks the labels itself and does not rely on the caller having picked from
        // matchingTemplates(), since a field can be renamed in between.
        QCOMPARE(other.storeIntoTemplate(cache->getRecordTemplate(original)), -1);
        QVERIFY2(
            QuotedText::withoutIsolates(other.status().message()).contains(QStringLiteral("has no field \"Height\"")),
            qPrintable(other.status().message()));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM rctemplate_instance")), records);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM rcvalue_number")), values);
        // The same template takes the file with the right label, so the refusal before it left the
        // template usable.
        QCOMPARE(same.storeIntoTemplate(cache->getRecordTemplate(original)), 1);
    }

    // Into a template whose field holds whole numbers, a number beyond an int
    // is refused by the store: nothing of the file is kept.
    void wholeNumbersIntoAnExistingTemplate_data()
    {
        // The limits are those of a 32-bit int. The rows just beyond them differ by one from a
        // number that is stored, which would reveal a check that rounds or wraps around.
        QTest::addColumn<QString>("steps");
        QTest::addColumn<bool>("stored");
        QTest::newRow("largest int") << "2147483647" << true;
        QTest::newRow("smallest int") << "-2147483648" << true;
        QTest::newRow("just above an int") << "2147483648" << false;
        QTest::newRow("just below an int") << "-2147483649" << false;
        QTest::newRow("huge") << "99999999999" << false;
    }
    void wholeNumbersIntoAnExistingTemplate()
    {
        QFETCH(QString, steps);
        QFETCH(bool, stored);
        FreshCache cache;
        const int original = fillRecords(cache);
        QByteArray document("<records><template><metaNumber><label>Steps</label></metaNumber><record><notes>n</notes>"
                            "<valueNumber><label>Steps</label><value>"
                            + steps.toUtf8() + "</value></valueNumber></record></template></records>");
        QBuffer device(&document);
        device.open(QIODevice::ReadOnly);
        RecordXmlReader reader(*cache.buffer());
        // The reading succeeds for every row, even 99999999999, because number fields read from a
        // file are doubles. The limit applies only once the value meets "Steps", which
        // fillRecords() made for whole numbers.
        QVERIFY(reader.read(&device));
        const int records = count(QStringLiteral("SELECT COUNT(*) FROM rctemplate_instance"));
        const int values = count(QStringLiteral("SELECT COUNT(*) FROM rcvalue_number"));
        QCOMPARE(reader.storeIntoTemplate(cache->getRecordTemplate(original)), stored ? 1 : -1);
        // One record more when the number fits, none when it does not: the record is not kept
        // without its value.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM rctemplate_instance")), records + int(stored));
        if (!stored)
            QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM rcvalue_number")), values);
        // Looks for the digits as they stood in the file, so a number cut down to the nearest int
        // would not pass. No value made by fillRecords() has the same text.
        QCOMPARE(
            FreshCache::scalar(QStringLiteral("SELECT COUNT(*) FROM rcvalue_number WHERE rcvalue = '%1'").arg(steps))
                .toInt(),
            int(stored));
    }

    // Fields of one kind may share a label: the n-th value of a record with
    // that label goes to the n-th of them, as the reader checked it.
    void valuesOfSharedLabelsTakeTheFieldsInOrder_data()
    {
        QTest::addColumn<QByteArray>("templateFields");
        QTest::addColumn<QByteArray>("records");
        // A field's position counts all number fields of the template from 0. Pairs are separated
        // by commas and records by semicolons: "0=1,1=2;0=3" is a record with 1 and 2, then one
        // with 3.
        QTest::addColumn<QString>("stored"); // per record: field position=value
        const QByteArray twoN("<metaNumber><label>N</label></metaNumber><metaNumber><label>N</label></metaNumber>");
        const auto value = [](const char *label, const char *number) {
            return QByteArray("<valueNumber><label>") + label + "</label><value>" + number + "</value></valueNumber>";
        };
        QTest::newRow("two fields, two values")
            << twoN << QByteArray("<record>" + value("N", "1") + value("N", "2") + "</record>") << "0=1,1=2";
        // The second "N" has to skip the field "M" and land on position 2. Taking the next field
        // regardless of its label would put 5 or 2 in the wrong place.
        QTest::newRow("another label between")
            << QByteArray("<metaNumber><label>N</label></metaNumber><metaNumber><label>M</label></metaNumber>"
                          "<metaNumber><label>N</label></metaNumber>")
            << QByteArray("<record>" + value("N", "1") + value("M", "5") + value("N", "2") + "</record>")
            << "0=1,1=5,2=2";
        // The counting of used fields starts again with each record, so 3 goes to position 0.
        // Carried over from the first record, the count would leave no field for it.
        QTest::newRow("each record from the first field")
            << twoN
            << QByteArray("<record>" + value("N", "1") + value("N", "2") + "</record><record>" + value("N", "3")
                          + "</record>")
            << "0=1,1=2;0=3";
    }
    void valuesOfSharedLabelsTakeTheFieldsInOrder()
    {
        QFETCH(QByteArray, templateFields);
        QFETCH(QByteArray, records);
        QFETCH(QString, stored);
        FreshCache cache;
        QByteArray document("<records><template><title>t</title>" + templateFields + records + "</template></records>");
        QBuffer device(&document);
        device.open(QIODevice::ReadOnly);
        RecordXmlReader reader(*cache.buffer());
        QVERIFY2(reader.read(&device), qPrintable(reader.status().text()));
        QCOMPARE(reader.storeAsNewTemplate(cache->getRecordTemplateFolder(1), true), int(reader.records()->size()));
        // The template's field ids in order, so that indexOf() can turn a stored id into a
        // position. The ids themselves depend on the journal and cannot be written into the rows.
        QList<int> fields;
        for (RcMetaNumber *field :
             *cache->getRecordTemplate(reader.recordTemplate()->getId())->getNumberComponentList())
            fields << field->getId();
        QStringList perRecord;
        for (RcTemplateInstance *record : *reader.records()) {
            // The values of one record as "field id=value", in the order their links were written.
            // A record without values would give one empty text, which none of the rows produces.
            const QStringList pairs =
                FreshCache::scalar(QStringLiteral("SELECT group_concat(mnid || '=' || rcvalue) FROM (SELECT "
                                                  "v.mnid, v.rcvalue FROM rcvalue_number v JOIN "
                                                  "rc_templateinstance2component l ON l.vcid = v.vnid AND "
                                                  "l.component_type = 'RCE_NUMBER' WHERE l.tiid = %1 "
                                                  "ORDER BY l.rowid)")
                                       .arg(record->getId()))
                    .toString()
                    .split(QLatin1Char(','));
            QStringList positions;
            for (const QString &pair : pairs) {
                // The part before the sign is replaced and the rest, sign included, is kept: with
                // field ids 7 and 8, "8=2" becomes "1=2". An id that is not of this template would
                // give position -1 and fail the comparison.
                const int separator = int(pair.indexOf(QLatin1Char('=')));
                positions << QString::number(fields.indexOf(pair.left(separator).toInt())) + pair.mid(separator);
            }
            perRecord << positions.join(QLatin1Char(','));
        }
        QCOMPARE(perRecord.join(QLatin1Char(';')), stored);
    }

    // A stored date the program cannot read as a date and time travels
    // through the file exactly as stored: the export never writes it as an
    // empty text, and the import stores the file's text as given.
    void datesTravelAsStored_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QByteArray>("zone");
        QTest::newRow("a date alone") << QStringLiteral("2011-03-08") << QByteArray();
        QTest::newRow("another program's shape") << QStringLiteral("2011-03-08T14:05:09") << QByteArray();
        // On that night the clocks in New York went from 02:00 straight to 03:00, so 02:30 never
        // existed there. Converting the text to a local time and back could not return it
        // unchanged.
        QTest::newRow("a time a clock change skips")
            << QStringLiteral("2011-03-13 02:30:00") << QByteArray("America/New_York");
        QTest::newRow("a date and time") << QStringLiteral("2011-03-08 14:05:09") << QByteArray();
        QTest::newRow("none") << QString() << QByteArray();
    }
    void datesTravelAsStored()
    {
        QFETCH(QString, stored);
        QFETCH(QByteArray, zone);
        // A named object, so that the zone lasts until the test ends; it is set before the cache
        // is opened and the dates are handled.
        const LocalTimeZone inZone(zone);
        FreshCache cache;
        const int id = fillRecords(cache);
        QVERIFY(id > 0);
        // Finds the id of a record's date value; %1 is the record. It is used twice, to change the
        // original's date and to read the imported one.
        const QString dated = QStringLiteral("SELECT d.vdid FROM rcvalue_date d JOIN rc_templateinstance2component l "
                                             "ON l.vcid = d.vdid AND l.component_type = 'RCE_DATETIME' WHERE "
                                             "l.tiid = %1");
        // The lowest id is the record saved first in fillRecords(), the one with every value
        // filled and the notes that are looked for further down.
        const int record =
            FreshCache::scalar(QStringLiteral("SELECT min(tiid) FROM rctemplate_instance WHERE tid = %1").arg(id))
                .toInt();
        // Written by SQL, since a date set through the record would already be a proper date and
        // time. Both texts are filled in by one arg() call, which does not look for place markers
        // inside the text it has just inserted.
        QVERIFY(FreshCache::exec(QStringLiteral("UPDATE rcvalue_date SET vd_rcvalue = '%1' WHERE vdid = (%2)")
                                     .arg(stored, dated.arg(record))));
        cache.reopen();
        const QString path = ExchangeFixture::freshFolder() + QStringLiteral("/records.xml");
        RecordXmlWriter writer(*cache.buffer());
        QCOMPARE(writer.write(path, id, true, QString()), 3);
        // The comparison includes the tags around the value, so an empty text in place of an
        // unreadable date would fail. The row "none" expects just that empty text.
        QVERIFY(ExchangeFixture::readAll(path).contains(
            (QStringLiteral("<label>When</label>\n                <value>") + stored + QStringLiteral("</value>"))
                .toUtf8()));

        RecordXmlReader reader(*cache.buffer());
        QVERIFY2(reader.read(path), qPrintable(reader.status().text()));
        // Stored as a second template beside the original, so the imported date lies in a row of
        // its own and cannot be mistaken for the one changed above.
        QCOMPARE(reader.storeAsNewTemplate(cache->getRecordTemplateFolder(1), true), 3);
        // The record whose date was changed is the one with these notes.
        int imported = -1;
        for (const RcTemplateInstance *read : *reader.records())
            if (read->getNotes() == QLatin1String("first & <best>"))
                imported = read->getId();
        // The record is found by its notes, not by its position, as the file is ordered by date
        // and the date is what this test changes. Being above 0 also shows that the store gave it
        // an id.
        QVERIFY(imported > 0);
        QCOMPARE(FreshCache::scalar(QStringLiteral("SELECT vd_rcvalue FROM rcvalue_date WHERE vdid = (%1)")
                                        .arg(dated.arg(imported)))
                     .toString(),
                 stored);
    }

    // A record the journal refuses: neither the template nor any record.
    void anImportIsAllOrNothing()
    {
        FreshCache cache;
        fillRecords(cache);
        RecordXmlReader reader(*cache.buffer());
        QVERIFY(reader.read(ExchangeFixture::dataPath(QStringLiteral("records.xml"))));
        // The trigger comes after fillRecords(), whose record with the same notes would otherwise
        // be refused. It strikes at the second record of the file, when the template and the first
        // record have had their turn, so there is something to undo.
        QVERIFY(FreshCache::exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON rctemplate_instance WHEN "
                                                "NEW.notes = 'first & <best>' BEGIN SELECT RAISE(ABORT, 'no'); END")));
        RcTemplateFolder *folder = cache->getRecordTemplateFolder(1);
        const int listed = int(folder->getTemplates()->size());
        const int templates = count(QStringLiteral("SELECT COUNT(*) FROM rctemplate"));
        const int records = count(QStringLiteral("SELECT COUNT(*) FROM rctemplate_instance"));
        QCOMPARE(reader.storeAsNewTemplate(folder, true), -1);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM rctemplate")), templates);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM rctemplate_instance")), records);
        // The undoing covers memory as well as the tables: the folder's list must not show a
        // template that the journal does not have.
        QCOMPARE(int(folder->getTemplates()->size()), listed);
        // The ids are back at -1, so neither the template nor its first record passes for stored
        // or points to a row that was rolled back.
        QCOMPARE(reader.recordTemplate()->getId(), -1);
        QCOMPARE(reader.records()->at(0)->getId(), -1);
    }
};

// As the test class is declared in this source file, moc's output for it has to be included after
// the class.
MERIDANE_TEST_MAIN(TestRecordExchange)
#include "tst_recordexchange.moc"
