// Stored date-times are read as the general parser reads them, whatever the
// text: the quick reading of the usual shape changes no result.
#include "testmain.h"

#include "model/rctemplateinstance.h"
#include "model/rcvalue.h"
#include "model/storedtime.h"

// QtTest runs each row of the _data slot through the slot of the same name. The rows carry only
// the text; the expected result is worked out by the general parser itself.
class TestStoredTime : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsAsTheGeneralParser_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("usual") << "2021-03-04 05:06:07";
        QTest::newRow("midnight") << "2021-12-31 00:00:00";
        QTest::newRow("leap day") << "2020-02-29 12:00:00";
        QTest::newRow("no such day") << "2021-02-29 12:00:00";
        QTest::newRow("no such month") << "2021-13-01 12:00:00";
        QTest::newRow("no such hour") << "2021-01-01 24:00:00";
        QTest::newRow("date only") << "2021-01-01";
        QTest::newRow("single digits") << "2021-1-1 5:6:7";
        QTest::newRow("blank after") << "2021-01-01 10:00:00 ";
        QTest::newRow("letter in it") << "2021-0a-01 10:00:00";
        // These are digits to QChar::isDigit but lie outside '0' to '9', so a reader that
        // subtracts '0' would get wrong numbers from them.
        QTest::newRow("other digits") << QString::fromUtf8("٢٠٢١-01-01 10:00:00");
        QTest::newRow("empty") << "";
    }

    void readsAsTheGeneralParser()
    {
        QFETCH(QString, text);
        const QDateTime general = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        QCOMPARE(StoredTime::fromText(text), general);
        // Validity is asked for separately, so a text the general parser refuses must be refused
        // here too.
        QCOMPARE(StoredTime::fromText(text).isValid(), general.isValid());
        // The values and records that keep such a text.
        const RcValueDate value(1, 1, text, QString());
        QCOMPARE(value.getDateAsDatetime(), general);
        // A text that gives no valid date-time, such as 29 February 2021, reads back as an empty
        // string, not as the text that was passed in.
        QCOMPARE(value.getDatetimeAsString(), general.isValid() ? general.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))
                                                                : QString());
        const RcTemplateInstance record(1, 1, QString(), text);
        QCOMPARE(record.getTimestamp(), general);
    }
};

MERIDANE_TEST_MAIN(TestStoredTime)
#include "tst_storedtime.moc"
