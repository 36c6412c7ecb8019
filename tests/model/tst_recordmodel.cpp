// The record-template model: stored codes, field definitions, templates,
// records, values and foods as records in memory.
#include "freshcache.h"
#include "testmain.h"

#include "model/kvcollection.h"
#include "model/rccodes.h"
#include "model/rcfood.h"
#include "model/rcmeta.h"
#include "model/rctemplate.h"
#include "model/rctemplatefolder.h"
#include "model/rctemplateinstance.h"
#include "model/rcvalue.h"
#include "storage/kvdbbuffer.h"

namespace {
// A template whose lists count as loaded: it never asks a cache.
RcTemplate loadedTemplate()
{
    RcTemplate tmpl;
    tmpl.setFieldsLoaded(true);
    return tmpl;
}
} // namespace

// Only numberDisplayByFieldKind opens a FreshCache. The other tests build their objects directly,
// so the field and record ids they use name no stored row, and lists must be flagged as loaded
// before they are used.
class TestRecordModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // ---- Field definitions and their codes ----

    void numberFieldCodes_data()
    {
        // The expected enum values are plain ints, which also pins their numbering: reordering an
        // enum makes these rows fail.
        QTest::addColumn<QString>("recordText");
        QTest::addColumn<QString>("numberText");
        QTest::addColumn<QString>("guiText");
        QTest::addColumn<int>("recordType");
        QTest::addColumn<int>("numberType");
        QTest::addColumn<int>("guiType");
        QTest::newRow("all known") << "RCE_RANGE" << "RCN_DECIMAL" << "RCG_TEXTAREA" << 2 << 2 << 4;
        QTest::newRow("first codes") << "RCE_SINGLE" << "RCN_INTEGER" << "RCG_COMBO" << 0 << 0 << 0;
        // Codes are matched with case. Unknown texts fall back to 0 for the record type, 1 for the
        // number type and 3 for the input type, and the rows below share these fallbacks.
        QTest::newRow("other case") << "rce_array" << "Rcn_Integer" << "rcg_checkbox" << 0 << 1 << 3;
        QTest::newRow("empty") << "" << "" << "" << 0 << 1 << 3;
        // An extra letter, a missing letter and a trailing blank are each enough to miss, so there
        // is no prefix match and no trimming.
        QTest::newRow("one letter off") << "RCE_ARRAYS" << "RCN_INTEGR" << "RCG_RADIOBUTTON " << 0 << 1 << 3;
    }
    void numberFieldCodes()
    {
        QFETCH(QString, recordText);
        QFETCH(QString, numberText);
        QFETCH(QString, guiText);
        const RcMetaNumber field(4, QStringLiteral("l"), QStringLiteral("d"), 2, recordText, numberText, guiText,
                                 QStringLiteral("h"), -5.0, 5.0, 2, 7, true, true);
        QTEST(int(field.getRecordType()), "recordType");
        QTEST(int(field.getNumberType()), "numberType");
        QTEST(int(field.getGuiType()), "guiType");
        // A field belongs to no template until it is added to one; until then its template id is
        // -1.
        QCOMPARE(field.getTemplateId(), -1);
        QCOMPARE(field.getUnitGroupId(), 2);
        QCOMPARE(field.getDefaultUnitId(), 7);
        QCOMPARE(field.getMinNum(), -5.0);
    }

    void otherKindCodes_data()
    {
        // Each text is given to both a date field and a reference field, so every row checks a
        // match in one code set together with the fallback in the other: 1 for dates, 2 for
        // references.
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("dateType");
        QTest::addColumn<int>("referenceType");
        QTest::newRow("date") << "RCD_DATE" << 0 << 2;
        QTest::newRow("date and time") << "RCD_DATETIME" << 1 << 2;
        QTest::newRow("record") << "RCR_RECORD" << 1 << 3;
        QTest::newRow("bookmark") << "RCR_BOOKMARK" << 1 << 1;
        QTest::newRow("record in lower case") << "rcr_record" << 1 << 2;
        QTest::newRow("empty") << "" << 1 << 2;
    }
    void otherKindCodes()
    {
        QFETCH(QString, text);
        QTEST(int(RcMetaDate(1, QString(), QString(), 0, text).getDateType()), "dateType");
        QTEST(int(RcMetaReference(1, QString(), QString(), 0, text).getReferenceType()), "referenceType");
    }

    void codeTexts()
    {
        // The number 9 has no text among the codes. The caller's fallback is returned if there is
        // one, and an empty text if not.
        QCOMPARE(RcCodes::toText(RcCodes::GuiTypes, 9, "RCG_TEXT"), QStringLiteral("RCG_TEXT"));
        QCOMPARE(RcCodes::toText(RcCodes::NumberTypes, 9), QString());
        QCOMPARE(RcCodes::linkText(RCE_REFERENCE), QStringLiteral("RCE_REFERENCE"));
        QCOMPARE(RcCodes::linkText(2), QString());
        // The last argument is the result for an unknown text. The code is known here, so the
        // answer is 1 and not the 0 passed in.
        QCOMPARE(RcCodes::fromText(RcCodes::ComponentTypes, QStringLiteral("RCE_DATETIME"), 0), 1);
    }

    void defaultsOfEachKind()
    {
        const RcMetaNumber number;
        // A number field made without limits carries a range of ten million in both directions.
        QCOMPARE(number.getMaxNum(), 10000000.0);
        QCOMPARE(number.getMinNum(), -10000000.0);
        QCOMPARE(number.getNumberType(), RCN_DOUBLE);
        QCOMPARE(number.getGuiType(), RCG_TEXT);
        QCOMPARE(number.getUnitGroupId(), -1);
        QCOMPARE(number.getTemplateId(), -1);
        QCOMPARE(RcMetaReference().getReferenceType(), RCR_JOURNAL);
        QCOMPARE(RcMetaDate().getComponentType(), RCE_DATETIME);
        QCOMPARE(number.getComponentType(), RCE_NUMBER);
        // The component type comes from the class, so the constructor with arguments has to set it
        // just as the default one does.
        QCOMPARE(RcMetaReference(1, QString(), QString(), 0, QString()).getComponentType(), RCE_REFERENCE);
        QCOMPARE(RcMetaString(1, QString(), QString(), 0, true).getComponentType(), RCE_STRING);
        QVERIFY(RcMetaString(1, QString(), QString(), 0, true).getDisplayTimeline());
    }

    void numberTextsByKind_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("kind");
        // The kind is stored as an int so that -1 can stand for a value without a field, which is
        // no member of the enum.
        QTest::addColumn<bool>("accepted");
        QTest::newRow("decimal keeps zeros") << "10.50" << int(RCN_DECIMAL) << true;
        QTest::newRow("decimal without leading digit") << "-.5" << int(RCN_DECIMAL) << true;
        // The same text 1e5 is refused for a decimal and accepted for a double: only the double
        // knows exponents.
        QTest::newRow("exponent is no decimal") << "1e5" << int(RCN_DECIMAL) << false;
        QTest::newRow("exponent is a double") << "1e5" << int(RCN_DOUBLE) << true;
        QTest::newRow("whole number") << "+12" << int(RCN_INTEGER) << true;
        QTest::newRow("fraction is no integer") << "12.5" << int(RCN_INTEGER) << false;
        QTest::newRow("empty") << "" << int(RCN_DOUBLE) << false;
        QTest::newRow("word") << "ten" << int(RCN_DOUBLE) << false;
        // The whole text has to be a number; a valid beginning such as the 1 here is not enough.
        QTest::newRow("statement") << "1); DELETE FROM rctemplate; --" << int(RCN_DOUBLE) << false;
        QTest::newRow("blank around") << " 1" << int(RCN_DECIMAL) << false;
        // Without a field the text is judged like a double: the exponent passes here, and 1e309 is
        // refused further down.
        QTest::newRow("no field") << "2.5e-3" << -1 << true;
        // What each kind can hold: an int, a finite double, a decimal text of any length.
        const int whole = RCN_INTEGER;
        const int real = RCN_DOUBLE;
        QTest::newRow("largest int") << "2147483647" << whole << true;
        QTest::newRow("smallest int") << "-2147483648" << whole << true;
        QTest::newRow("largest int, signed") << "+2147483647" << whole << true;
        // The limit is on the value and not on the count of digits, so leading zeros do no harm.
        QTest::newRow("int with leading zeros") << "0002147483647" << whole << true;
        // One step past 2147483647 no longer fits a 32-bit int, though the digit count is the
        // same.
        QTest::newRow("just above an int") << "2147483648" << whole << false;
        QTest::newRow("just below an int") << "-2147483649" << whole << false;
        QTest::newRow("huge whole number") << "99999999999" << whole << false;
        QTest::newRow("huge whole number as a double") << "99999999999" << real << true;
        QTest::newRow("largest double") << "1.7976931348623157e308" << real << true;
        QTest::newRow("smallest double") << "-1.7976931348623157e308" << real << true;
        QTest::newRow("double overflow") << "1e309" << real << false;
        QTest::newRow("negative double overflow") << "-1e309" << real << false;
        // Four hundred nines are close to 1e400, beyond a double, without any exponent in the
        // text; looking at the exponent alone would miss this.
        QTest::newRow("overflow without exponent") << QString(400, QLatin1Char('9')) << real << false;
        // Too small is treated differently from too large: 1e-400 becomes zero and is accepted,
        // while 1e309 has no finite value.
        QTest::newRow("underflow holds as zero") << "1e-400" << real << true;
        // Zero times any power of ten is zero, so a huge exponent alone must not lead to a
        // refusal.
        QTest::newRow("zero with a huge exponent") << "0e999" << real << true;
        QTest::newRow("infinity is no literal") << "inf" << real << false;
        QTest::newRow("negative infinity") << "-inf" << real << false;
        QTest::newRow("nan is no literal") << "nan" << real << false;
        QTest::newRow("overflow without a field") << "1e309" << -1 << false;
        // A decimal is kept as text, so the length that overflows a double above is no obstacle
        // here.
        QTest::newRow("long decimal keeps its text") << QString(400, QLatin1Char('9')) << int(RCN_DECIMAL) << true;
    }
    void numberTextsByKind()
    {
        QFETCH(QString, text);
        QFETCH(int, kind);
        QTEST(RcMetaNumber::isNumberText(text, RceNumberType(kind)), "accepted");
    }

    // ---- Templates ----

    void temporaryFieldIds()
    {
        // Each template counts down from -1 on its own. The ids are therefore unique only within
        // one template, as the second template starting again at -1 shows.
        RcTemplate first;
        QCOMPARE(first.getNextNewComponentId(), -1);
        QCOMPARE(first.getNextNewComponentId(), -2);
        QCOMPARE(first.getNextNewComponentId(), -3);
        QCOMPARE(RcTemplate().getNextNewComponentId(), -1);
    }

    void fingerprintAndTimelineTests()
    {
        RcMetaDate date;
        RcMetaNumber number;
        RcMetaReference reference;
        RcMetaString text;
        RcTemplate one = loadedTemplate();
        // The id is set before the fields are added, because adding a field writes the template's
        // id into it.
        one.setId(8);
        one.addComponentAssociation(&date);
        one.addComponentAssociation(&number);
        one.addComponentAssociation(&reference);
        one.addComponentAssociation(&text);
        QCOMPARE(text.getTemplateId(), 8);

        // The second template differs in field id, label, date type and order of adding. None of
        // that enters the fingerprint, which compares how many fields of each kind there are.
        RcMetaDate otherDate(1, QStringLiteral("when"), QString(), 0, QStringLiteral("RCD_DATE"));
        RcMetaNumber otherNumber;
        otherNumber.setLabel(QStringLiteral("how much"));
        RcMetaReference otherReference;
        RcMetaString otherText;
        RcTemplate other = loadedTemplate();
        other.addComponentAssociation(&otherText);
        other.addComponentAssociation(&otherReference);
        other.addComponentAssociation(&otherNumber);
        other.addComponentAssociation(&otherDate);
        QVERIFY(one.matchesFingerPrint(&other));
        QVERIFY(one.matchesFingerPrint(&one));
        QVERIFY(!one.matchesFingerPrint(nullptr));
        // The second number field makes the counts 2 against 1, and the match is lost.
        other.addComponentAssociation(&number);
        QVERIFY(!one.matchesFingerPrint(&other));
        // A time plot needs a date field and a number field together. The two templates below each
        // lack one of them, while a timeline is content with the date alone.
        QVERIFY(one.isTimeplotGraphable());

        RcTemplate datesOnly = loadedTemplate();
        datesOnly.addComponentAssociation(&date);
        QVERIFY(datesOnly.isTimelineable());
        QVERIFY(!datesOnly.isTimeplotGraphable());
        RcTemplate numbersOnly = loadedTemplate();
        numbersOnly.addComponentAssociation(&number);
        QVERIFY(!numbersOnly.isTimelineable());
        QVERIFY(!numbersOnly.isTimeplotGraphable());
    }

    void removingFieldsByKindAndId()
    {
        // Both fields have id 3 on purpose, to show which of two equal ids is found and removed.
        RcMetaNumber a(3, QStringLiteral("a"), QString(), 0, QString(), QString(), QString(), QString(), 0, 0, -1,
                       -1, false, false);
        RcMetaNumber b(3, QStringLiteral("b"), QString(), 0, QString(), QString(), QString(), QString(), 0, 0, -1,
                       -1, false, false);
        RcTemplate tmpl = loadedTemplate();
        tmpl.addComponentAssociation(&a);
        tmpl.addComponentAssociation(&b);
        QCOMPARE(tmpl.getNumberComponent(3), &a);
        // The id alone does not remove anything. Kind and id have to fit together, so asking for
        // id 3 under two other kinds leaves both number fields in place.
        tmpl.deleteComponentAssociation(RceComponentType(2), 3);
        tmpl.deleteComponentAssociation(RCE_DATETIME, 3);
        QCOMPARE(tmpl.getNumberComponentCount(), 2);
        tmpl.deleteComponentAssociation(RCE_NUMBER, 3);
        QCOMPARE(*tmpl.getNumberComponentList(), QList<RcMetaNumber *>{&b}); // the first match only
        // Each kind is searched in its own list, so the remaining number field with id 3 is not
        // found as a string field.
        QCOMPARE(tmpl.getStringComponent(3), nullptr);
    }

    void foldersKeepNoSequence()
    {
        // The source has sequence 9. The folder copies the parent and the icon but reports -1 as
        // its sequence.
        const KvCollection collection(4, 2, 9, QStringLiteral("n"), QStringLiteral("d"), QStringLiteral("i"));
        const RcTemplateFolder copy(&collection);
        QCOMPARE(copy.getSequence(), -1);
        QCOMPARE(copy.getParentId(), 2);
        QCOMPARE(copy.getIcon(), QStringLiteral("i"));
        QVERIFY(!copy.getSystemUse());
        QCOMPARE(RcTemplateFolder(1, QString(), QString(), QString(), 0, true).getSequence(), -1);
        QCOMPARE(RcTemplateFolder().getId(), -1);
    }

    // ---- Records and values ----

    void recordTimestamps_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("expected");
        QTest::newRow("full") << "2010-02-03 04:05:06" << QDateTime(QDate(2010, 2, 3), QTime(4, 5, 6));
        // Neither an impossible day nor a text without a time is repaired or filled up; both give
        // an invalid timestamp.
        QTest::newRow("no such day") << "2010-02-30 10:00:00" << QDateTime();
        QTest::newRow("date only") << "2010-02-03" << QDateTime();
    }
    void recordTimestamps()
    {
        QFETCH(QString, text);
        QTEST(RcTemplateInstance(1, 2, QString(), text).getTimestamp(), "expected");
    }

    void valuesAreFoundByTheirOwnId()
    {
        // The three values have their own ids 5, 6 and 7 but share field id 9, so a setter that
        // searched by field id would be noticed.
        RcValueString text(5, 9, QStringLiteral("old"), QString());
        RcValueNumber number(6, 9, -1, QStringLiteral("1"), QString());
        RcValueDate date(7, 9, QStringLiteral("2010-01-01 00:00:00"), QString());
        RcTemplateInstance record;
        record.setId(3);
        // At this point the record holds no values, so the call finds nothing to change and the
        // text keeps its old content.
        record.setStringComponentValue(5, QStringLiteral("not loaded"));
        QCOMPARE(text.getStringValue(), QStringLiteral("old"));

        record.setValuesLoaded(true);
        record.addStringAssociation(&text);
        record.addNumberAssociation(&number);
        record.addDateAssociation(&date);
        record.addNumberAssociation(nullptr);
        QCOMPARE(record.getNumberValues()->size(), 1);
        // Adding a value writes the record's id into it, which is why the id 3 was set before.
        QCOMPARE(text.getRecordId(), 3);
        // No value has 9 as its own id, so the call is ignored although the string value belongs
        // to field 9.
        record.setStringComponentValue(9, QStringLiteral("by field id"));
        QCOMPARE(text.getStringValue(), QStringLiteral("old"));
        record.setStringComponentValue(5, QStringLiteral("new"));
        QCOMPARE(text.getStringValue(), QStringLiteral("new"));
        record.setNumberComponentValue(6, QStringLiteral("12.75"), 4);
        QCOMPARE(number.getValueAsString(), QStringLiteral("12.75"));
        QCOMPARE(number.getUnitId(), 4);
        // The text form stops at whole seconds, so the 500 milliseconds are dropped and not
        // rounded up to 07:08:10.
        record.setDatetimeComponentValue(7, QDateTime(QDate(2011, 5, 6), QTime(7, 8, 9, 500)));
        QCOMPARE(date.getDatetimeAsString(), QStringLiteral("2011-05-06 07:08:09"));

        // A value added to a record without an id gets -1, the mark of a record that is not saved.
        RcValueString unstored;
        RcTemplateInstance unsaved;
        unsaved.addStringAssociation(&unstored);
        QCOMPARE(unstored.getRecordId(), -1);
    }

    void numberForms_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("whole");
        QTest::addColumn<double>("real");
        // A fraction is not cut down to 12 when read as an int; a text that is no whole number
        // gives 0.
        QTest::newRow("fraction") << "12.75" << 0 << 12.75;
        QTest::newRow("whole") << "7" << 7 << 7.0;
        QTest::newRow("negative") << "-3" << -3 << -3.0;
        QTest::newRow("word") << "seven" << 0 << 0.0;
        // The two forms fail separately: the number is too large for an int and gives 0 there,
        // while the double still holds it.
        QTest::newRow("beyond an int") << "99999999999" << 0 << 99999999999.0;
        // Overflow and infinity give 0 in both forms, so a caller cannot tell them from a stored
        // zero by the number alone; the text still shows the difference.
        QTest::newRow("double overflow") << "1e309" << 0 << 0.0;
        QTest::newRow("negative double overflow") << "-1e309" << 0 << 0.0;
        QTest::newRow("infinity") << "inf" << 0 << 0.0;
    }
    void numberForms()
    {
        QFETCH(QString, text);
        RcValueNumber value;
        QCOMPARE(value.getValueAsString(), QStringLiteral("0"));
        value.setNumberValue(text);
        QTEST(value.getValueAsInt(), "whole");
        QTEST(value.getValueAsDouble(), "real");
        // Reading the value as a number does not touch the stored text, even when the conversion
        // failed.
        QCOMPARE(value.getValueAsString(), text);
    }

    void numberDisplayByFieldKind_data()
    {
        // The column holds the id of one of the four fields inserted by the test: 1 integer, 2
        // double, 3 decimal, 4 with an unknown kind text. Id 99 has no row.
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("integer") << 1 << "-12" << "-12";
        QTest::newRow("double") << 2 << "10.50" << "10.5";
        // Doubles are shown with six significant digits, so 1234567 is rounded to 1.23457e+06 and
        // 10.50 loses its last zero.
        QTest::newRow("double, seven digits") << 2 << "1234567" << "1.23457e+06";
        QTest::newRow("decimal keeps its zeros") << 3 << "10.50" << "10.50";
        QTest::newRow("unknown kind text reads as double") << 4 << "5.0" << "5";
        // Without a field definition there is no kind to format by, and the display is empty
        // although a text is stored.
        QTest::newRow("no field") << 99 << "5" << "";
        // Stored by another program or an older build: shown as stored, never as 0.
        QTest::newRow("largest int") << 1 << "2147483647" << "2147483647";
        QTest::newRow("smallest int") << 1 << "-2147483648" << "-2147483648";
        QTest::newRow("just above an int") << 1 << "2147483648" << "2147483648";
        QTest::newRow("just below an int") << 1 << "-2147483649" << "-2147483649";
        QTest::newRow("huge whole number") << 1 << "99999999999" << "99999999999";
        // The text does not fit the field's kind, so it is shown unchanged instead of as a rounded
        // or zero value.
        QTest::newRow("fraction in an integer field") << 1 << "12.5" << "12.5";
        QTest::newRow("largest double") << 2 << "1.7976931348623157e308" << "1.79769e+308";
        QTest::newRow("double overflow") << 2 << "1e309" << "1e309";
        QTest::newRow("negative double overflow") << 2 << "-1e309" << "-1e309";
        QTest::newRow("infinity") << 2 << "inf" << "inf";
        QTest::newRow("overflow in a kind read as double") << 4 << "1e309" << "1e309";
    }
    void numberDisplayByFieldKind()
    {
        FreshCache cache;
        // The field rows have to exist before the display is asked for, since the value carries
        // only a field id and the kind comes from the row.
        QVERIFY(FreshCache::exec(QStringLiteral("INSERT INTO rcmeta_number (mnid, mn_numtype) VALUES "
                                                "(1, 'RCN_INTEGER'), (2, 'RCN_DOUBLE'), (3, 'RCN_DECIMAL'), (4, 'X')")));
        QFETCH(int, field);
        QFETCH(QString, text);
        RcValueNumber value(1, field, -1, text, QString());
        QTEST(value.getDisplayValue(), "shown");
    }

    // The store writes back a text its row gave as it is; any other text it checks.
    void storedTextIsKnownUntilChanged()
    {
        RcValueNumber made;
        QVERIFY(!made.isTextAsStored());
        // Setting the text a new value already has does not turn it into a stored one; only a
        // value built from a row starts out that way.
        made.setNumberValue(QStringLiteral("0"));
        QVERIFY(!made.isTextAsStored());
        RcValueNumber read(1, 1, -1, QStringLiteral("99999999999"), QString());
        QVERIFY(read.isTextAsStored());
        read.setNumberValue(QStringLiteral("99999999999")); // a new unit alone sets the same text
        QVERIFY(read.isTextAsStored());
        read.setNumberValue(QStringLiteral("5"));
        QVERIFY(!read.isTextAsStored());
        // Going back to the original text does not bring the mark back. A new text is compared
        // with the current one, which is 5 here, and once lost the mark stays lost.
        read.setNumberValue(QStringLiteral("99999999999"));
        QVERIFY(!read.isTextAsStored());
    }

    void dateValueForms()
    {
        RcValueDate date;
        QVERIFY(date.getCountsForTimeOrder());
        QVERIFY(date.getDateAsDatetime().isValid());
        // Setting a date without a time puts the time at noon, as the two texts with 12:00 show.
        date.setDateValue(QDate(2010, 3, 5));
        QCOMPARE(date.getDateAsString(), QStringLiteral("2010-03-05"));
        QCOMPARE(date.getDatetimeAsString(), QStringLiteral("2010-03-05 12:00:00"));
        QCOMPARE(date.getDatetimeAsHumanString(), QStringLiteral("2010-Mar-05 12:00 PM"));
        QCOMPARE(date.getDateAsHumanString(), QStringLiteral("2010-Mar-05"));
        date.setDatetimeValue(QDateTime(QDate(2010, 3, 5), QTime(10, 15, 30, 750)));
        // The milliseconds are gone from the value itself and not only from its texts.
        QCOMPARE(date.getDateAsDatetime().time(), QTime(10, 15, 30));

        // A stored text without a time does not parse. The value still counts for the time order,
        // so whoever sorts by it has to expect an invalid date, and all four texts come out empty.
        const RcValueDate dayOnly(1, 1, QStringLiteral("2010-03-05"), QString());
        QVERIFY(dayOnly.getCountsForTimeOrder());
        QVERIFY(!dayOnly.getDateAsDatetime().isValid());
        QCOMPARE(dayOnly.getDatetimeAsString(), QString());
        QCOMPARE(dayOnly.getDateAsString(), QString());
        QCOMPARE(dayOnly.getDatetimeAsHumanString(), QString());
        QCOMPARE(dayOnly.getDateAsHumanString(), QString());
    }

    void referenceTexts()
    {
        RcValueReference reference;
        QCOMPARE(reference.getReferenceId(), -1);
        QCOMPARE(reference.getReferenceType(), 0); // no field
        QCOMPARE(reference.getDisplayValue(), QString());
        reference.setReferenceId(QStringLiteral("42"));
        QCOMPARE(reference.getReferenceId(), 42);
        // A text that is no number gives 0, while a reference that was never set has -1, so the
        // two cases can be told apart.
        reference.setReferenceId(QStringLiteral("x"));
        QCOMPARE(reference.getReferenceId(), 0);
    }

    // ---- Food ----

    void nutrientAmountsByDescription()
    {
        RcMetaNutrientDefinition protein(203, QStringLiteral("Protein"), QStringLiteral("g"));
        // The second definition has another id but the same description. Amounts are kept under
        // the description, so the second entry replaces the first and only 1.5 remains.
        RcMetaNutrientDefinition sameName(999, QStringLiteral("Protein"), QStringLiteral("g"));
        RcMetaFood food(1001, QStringLiteral("01001"), 100, QStringLiteral("Butter"), QString(), QString(),
                        QString(), QString(), QString(), 0, QString(), 6.38, 4.27, 8.79, 3.87);
        auto *first = new RcValueFoodNutrient;
        first->setDefinition(&protein);
        first->setAmount(0.85);
        food.addNutrientValue(first);
        auto *second = new RcValueFoodNutrient;
        second->setDefinition(&sameName);
        second->setAmount(1.5);
        food.addNutrientValue(second);
        // A value without a definition has no description to be filed under and is left out, as is
        // the null.
        RcValueFoodNutrient undefined;
        food.addNutrientValue(&undefined);
        food.addNutrientValue(nullptr);
        QMap<QString, RcValueFoodNutrient *> expected{{QStringLiteral("Protein"), second}};
        QCOMPARE(*food.getFoodNutrients(), expected);
        // The food number is a text and keeps its leading zero, while the id 1001 is a plain
        // number.
        QCOMPARE(food.getNumberText(), QStringLiteral("01001"));
        QCOMPARE(food.getId(), 1001);

        // This constructor describes a food field of a template and not a food, so it has a label
        // but no food number.
        const RcMetaFood field(5, QStringLiteral("Lunch"), QString(), 2);
        QCOMPARE(field.getNumberText(), QString());
        QCOMPARE(field.getLabel(), QStringLiteral("Lunch"));
    }
};

MERIDANE_TEST_MAIN(TestRecordModel)
#include "tst_recordmodel.moc"
