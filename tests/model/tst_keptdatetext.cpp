// A date kept with the text its row stored: the row's text goes back
// exactly as stored until a value is set, whatever it holds; a value set is
// stored by its text; the text is read once, when first asked for.
#include "testmain.h"

#include "model/keptdatetext.h"

#include <QDate>

namespace {
QDate readDay(const QString &text)
{
    return QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
}

QString writeDay(const QDate &date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}
} // namespace

class TestKeptDateText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aRowsTextGoesBackUntilAValueIsSet_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QDate>("read");
        QTest::newRow("a date") << "2011-03-08" << QDate(2011, 3, 8);
        QTest::newRow("no such day") << "2011-02-30" << QDate();
        QTest::newRow("another program's shape") << "08/03/2011" << QDate();
        QTest::newRow("a date and time") << "2011-03-08 14:05:09" << QDate();
        QTest::newRow("empty") << "" << QDate();
    }
    void aRowsTextGoesBackUntilAValueIsSet()
    {
        QFETCH(QString, row);
        QFETCH(QDate, read);
        KeptDateText<QDate> kept = KeptDateText<QDate>::fromRow(row);
        QVERIFY(kept.isAsStored());
        QCOMPARE(kept.get(readDay), read);
        QCOMPARE(kept.storedText(readDay, writeDay), row);

        // A copy keeps its own.
        KeptDateText<QDate> copy = kept;
        kept.set(QDate(2020, 2, 29));
        QVERIFY(!kept.isAsStored());
        QCOMPARE(kept.storedText(readDay, writeDay), QStringLiteral("2020-02-29"));
        QCOMPARE(copy.storedText(readDay, writeDay), row);

        // No value stores nothing, or what the owner says; the row's text stays known.
        kept.set(QDate());
        QCOMPARE(kept.storedText(readDay, writeDay), QString());
        QCOMPARE(kept.storedText(readDay, writeDay, kept.text()), row);

        // A text given as not stored: a date is stored by its text, anything else as nothing.
        kept.setText(row, false);
        QCOMPARE(kept.get(readDay), read);
        QCOMPARE(kept.storedText(readDay, writeDay), read.isValid() ? row : QString());
        kept.setText(row, true);
        QCOMPARE(kept.storedText(readDay, writeDay), row);
    }

    void theTextIsReadOnceWhenFirstAskedFor()
    {
        int reads = 0;
        const auto counted = [&reads](const QString &text) {
            ++reads;
            return readDay(text);
        };
        const KeptDateText<QDate> kept = KeptDateText<QDate>::fromRow(QStringLiteral("2011-03-08"));
        QCOMPARE(kept.storedText(counted, writeDay), QStringLiteral("2011-03-08"));
        QCOMPARE(reads, 0);
        QCOMPARE(kept.get(counted), QDate(2011, 3, 8));
        QCOMPARE(kept.get(counted), QDate(2011, 3, 8));
        QCOMPARE(reads, 1);

        // A row's text that stands for a value is not read.
        const QDate now(2024, 5, 6);
        const KeptDateText<QDate> standing = KeptDateText<QDate>::fromRow(QString(), now);
        QCOMPARE(standing.get(counted), now);
        QCOMPARE(standing.storedText(counted, writeDay), QString());
        QCOMPARE(reads, 1);
    }
};

MERIDANE_TEST_MAIN(TestKeptDateText)
#include "tst_keptdatetext.moc"
