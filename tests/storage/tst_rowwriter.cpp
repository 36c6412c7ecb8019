// The bulk writer of the imports: what it stores is what Qt's driver stores
// for the same values, byte for byte, and a failed row leaves it usable.
#include "freshcache.h"
#include "testmain.h"

#include "storage/rowwriter.h"

#include <QSqlQuery>

namespace {
// Type and bytes of the rows of the scratch table, in row order.
QStringList storedRows(const char *table)
{
    QStringList rows;
    QSqlQuery q(QStringLiteral("SELECT typeof(x) || ':' || hex(x) FROM %1 ORDER BY rowid").arg(QLatin1String(table)));
    while (q.next())
        rows << q.value(0).toString();
    return rows;
}
}

class TestRowWriter : public QObject
{
    Q_OBJECT
private slots:
    void storesWhatQtStores_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::newRow("number") << QVariant(42);
        QTest::newRow("negative number") << QVariant(-7);
        QTest::newRow("null text") << QVariant(QString());
        QTest::newRow("empty text") << QVariant(QString(QLatin1String("")));
        QTest::newRow("plain") << QVariant(QStringLiteral("<p class=&quot;entry&quot;>a & b</p>\n"));
        QTest::newRow("accents and signs") << QVariant(QStringLiteral("Grüße, 日本語 – “quoted”"));
        QTest::newRow("pair of surrogates") << QVariant(QStringLiteral("smile \U0001F600 here"));
        QTest::newRow("replacement character") << QVariant(QStringLiteral("a \uFFFD b"));
        QTest::newRow("lone high surrogate") << QVariant(QStringLiteral("a ") + QChar(0xD800) + QStringLiteral(" b"));
        QTest::newRow("lone low surrogate") << QVariant(QStringLiteral("a ") + QChar(0xDC00) + QStringLiteral(" b"));
        QTest::newRow("lone surrogate at the end") << QVariant(QStringLiteral("a \uFFFD ") + QChar(0xD83D));
        QTest::newRow("question marks") << QVariant(QStringLiteral("why? how?"));
        QTest::newRow("long text") << QVariant(QStringLiteral("word \"x\" ").repeated(2000));
    }
    void storesWhatQtStores()
    {
        QFETCH(QVariant, value);
        FreshCache cache;
        QVERIFY(cache.isReady());
        QVERIFY(FreshCache::exec(QStringLiteral("CREATE TABLE by_qt (x)")));
        QVERIFY(FreshCache::exec(QStringLiteral("CREATE TABLE by_writer (x)")));
        QSqlQuery q;
        QVERIFY(q.prepare(QStringLiteral("INSERT INTO by_qt (x) VALUES (?)")));
        q.addBindValue(value);
        QVERIFY(q.exec());

        RowWriter writer("INSERT INTO by_writer (x) VALUES (?)");
        QVERIFY(writer.isOk());
        const RowWriter::Value written = value.typeId() == QMetaType::Int ? RowWriter::Value(value.toInt())
                                                                          : RowWriter::Value(value.toString());
        QVERIFY2(writer.run({written}), qPrintable(writer.error()));
        QVERIFY2(writer.run({written}), qPrintable(writer.error())); // the statement runs again
        const QStringList once = storedRows("by_qt");
        QCOMPARE(once.size(), 1);
        QCOMPARE(storedRows("by_writer"), once + once);
    }

    // A text of the import is stored as typed: a null one as ''.
    void aTypedTextIsNeverNull()
    {
        FreshCache cache;
        QVERIFY(FreshCache::exec(QStringLiteral("CREATE TABLE w (x)")));
        RowWriter writer("INSERT INTO w (x) VALUES (?)");
        QVERIFY(writer.run({RowWriter::Value::text(QString())}));
        QVERIFY(writer.run({RowWriter::Value::text(QStringLiteral("t"))}));
        QCOMPARE(storedRows("w"), (QStringList{QStringLiteral("text:"), QStringLiteral("text:74")}));
    }

    void failuresAreReportedAndLeaveTheWriterUsable()
    {
        FreshCache cache;
        QVERIFY(FreshCache::exec(QStringLiteral("CREATE TABLE w (x)")));
        QVERIFY(FreshCache::exec(QStringLiteral(
            "CREATE TRIGGER refuse BEFORE INSERT ON w WHEN NEW.x = 'boom' BEGIN SELECT RAISE(ABORT, 'refused'); END")));
        RowWriter writer("INSERT INTO w (x) VALUES (?)");
        QVERIFY(writer.run({QStringLiteral("a")}));
        QVERIFY(!writer.run({QStringLiteral("boom")}));
        QVERIFY2(writer.error().contains(QLatin1String("refused")), qPrintable(writer.error()));
        QVERIFY(!writer.run({QStringLiteral("a"), QStringLiteral("b")})); // one "?" only
        QVERIFY(writer.run({QStringLiteral("b")}));
        QCOMPARE(FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM w")), 2);

        RowWriter nowhere("INSERT INTO nowhere (x) VALUES (?)");
        QVERIFY(!nowhere.isOk());
        QVERIFY(nowhere.error().contains(QLatin1String("nowhere")));
        QVERIFY(!nowhere.run({1}));
    }
};

MERIDANE_TEST_MAIN(TestRowWriter)
#include "tst_rowwriter.moc"
