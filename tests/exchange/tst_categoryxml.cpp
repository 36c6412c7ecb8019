// The category tree through the categories XML file: the file as written,
// descriptions and nesting read back, and the round trip on a copy.
#include "exchangefixture.h"
#include "freshcache.h"
#include "testmain.h"

#include "exchange/categoryxmlreader.h"
#include "exchange/categoryxmlwriter.h"
#include "exchange/roundtrip.h"
#include "model/kvcategory.h"
#include "storage/kvdbbuffer.h"

#include "storage/sqlconnection.h"

#include <QBuffer>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUrl>

#include <sqlite3.h>

namespace {
int count(const QString &sql)
{
    return FreshCache::count(sql);
}

// Below the delivered top-level categories: Health > Sleep & <rest> > "Naps"
// (described), and Goals > Empty (no description).
void fillCategories(FreshCache &cache)
{
    const int sleep = cache->createCategory(4, QStringLiteral("Sleep & <rest>"), QStringLiteral("Nights \"too\""),
                                            QString());
    cache->createCategory(sleep, QStringLiteral("\"Naps\""), QStringLiteral("Short"), QString());
    cache->createCategory(8, QString(), QString(), QString());
    cache.reopen();
}

QString tree(KvDbBuffer *cache)
{
    QStringList lines;
    for (KvCategory *category : cache->getAllCategories())
        lines << category->getFullString() + QLatin1Char('|') + category->getDescription();
    lines.sort();
    return lines.join(QLatin1Char('\n'));
}
}

class TestCategoryXml : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void theFileIsAsWritten()
    {
        FreshCache cache;
        fillCategories(cache);
        const QString path = ExchangeFixture::freshFolder() + QStringLiteral("/categories.xml");
        CategoryXmlWriter writer(*cache.buffer());
        QCOMPARE(writer.write(path, -1, QStringLiteral("All Categories")), 11);
        QVERIFY(ExchangeFixture::matchesGolden(path, QStringLiteral("categories.xml")));

        QCOMPARE(writer.write(path, 4, QString()), 3); // one subtree, as the only top-level category
        QVERIFY(ExchangeFixture::readAll(path).contains("<desc></desc>\n    <category>\n        <name>Health</name>"));
    }

    void aMissingCategoryWritesNothing()
    {
        FreshCache cache;
        const QString path = ExchangeFixture::freshFolder() + QStringLiteral("/categories.xml");
        QVERIFY(ExchangeFixture::writeAll(path, "old"));
        CategoryXmlWriter writer(*cache.buffer());
        QCOMPARE(writer.write(path, 999, QString()), -1);
        QCOMPARE(writer.status().code(), ExchangeStatus::NotFound);
        QCOMPARE(ExchangeFixture::readAll(path), QByteArray("old"));
        QCOMPARE(writer.write(ExchangeFixture::freshFolder() + QStringLiteral("/no/categories.xml"), -1, QString()),
                 -1);
        QCOMPARE(writer.status().code(), ExchangeStatus::CannotOpen);
    }

    // Names, descriptions and nesting come back; the root's name is not
    // tested and a name may stand after the nested categories.
    void theReaderTakesNamesDescriptionsAndNesting()
    {
        FreshCache cache;
        QByteArray document("<anything><desc>file</desc><category><category><name>Child</name><desc>c</desc>"
                            "</category><name>Root</name><image>x</image></category><category/></anything>");
        QBuffer device(&document);
        device.open(QIODevice::ReadOnly);
        CategoryXmlReader reader(*cache.buffer());
        QVERIFY(reader.read(&device));
        QCOMPARE(reader.description(), QStringLiteral("file"));
        QCOMPARE(reader.categories().size(), 3);
        const int before = count(QStringLiteral("SELECT COUNT(*) FROM cats"));
        QCOMPARE(reader.store(), 3);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM cats")), before + 3);
        KvCategory *child = cache->getCategoryFromFullString(QStringLiteral("Root::Child"));
        QVERIFY(child);
        QCOMPARE(child->getDescription(), QStringLiteral("c"));
        QVERIFY(cache->getCategoryFromFullString(QString()));
    }

    void refusedFilesStoreNothing()
    {
        FreshCache cache;
        const QString path = ExchangeFixture::freshFolder() + QStringLiteral("/bad.xml");
        QVERIFY(ExchangeFixture::writeAll(path, "<categories><category><name>a</name></category><category><name>"));
        const int before = count(QStringLiteral("SELECT COUNT(*) FROM cats"));
        CategoryXmlReader reader(*cache.buffer());
        QCOMPARE(reader.importFile(path), -1);
        QCOMPARE(reader.status().code(), ExchangeStatus::Malformed);
        QCOMPARE(reader.status().line(), 1);
        QVERIFY(reader.categories().isEmpty());
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM cats")), before);
        QCOMPARE(reader.importFile(path + QStringLiteral(".none")), -1);
        QCOMPARE(reader.status().code(), ExchangeStatus::CannotOpen);
    }

    // Export, delete, import, export: equal files, descriptions included;
    // the writer's categories and their links stay as they were.
    void theRoundTripGivesTheSameFile()
    {
        FreshCache cache;
        fillCategories(cache);
        QVERIFY(FreshCache::exec(QStringLiteral("INSERT INTO jnl2cat (cat_id, jnl_id) VALUES (4, 1)")));
        const QString before = tree(cache.buffer());
        const QString base = ExchangeFixture::freshFolder() + QStringLiteral("/cats");
        QString report = QStringLiteral("earlier<br>");
        QVERIFY2(RoundTrip().categories(base, &report), qPrintable(report));
        QCOMPARE(report, QStringLiteral("earlier<br>PASSED test for categories <br><font color=black>Import and "
                                        "Export content match</font> <br>"));
        QVERIFY(ExchangeFixture::matchesGolden(base + QStringLiteral("_export1"), QStringLiteral("categories.xml")));
        QCOMPARE(ExchangeFixture::readAll(base + QStringLiteral("_export2")),
                 ExchangeFixture::readAll(base + QStringLiteral("_export1")));
        QCOMPARE(tree(cache.buffer()), before);
        cache.reopen();
        QCOMPARE(tree(cache.buffer()), before);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM jnl2cat WHERE cat_id = 4")), 1);
    }

    // The round trip opens the copy and then the writer's database again
    // the one way every connection is opened: with SQLite's defensive
    // settings and an untrusted schema, for the rest of the run.
    void theRoundTripKeepsTheConnectionsDefences_data()
    {
        QTest::addColumn<bool>("journals");
        QTest::newRow("categories") << false;
        QTest::newRow("journal entries") << true;
    }
    void theRoundTripKeepsTheConnectionsDefences()
    {
        QFETCH(bool, journals);
        FreshCache cache;
        fillCategories(cache);
        const QString base = ExchangeFixture::freshFolder() + QStringLiteral("/trip");
        QString report;
        QVERIFY2(journals ? RoundTrip().journals(base, &report) : RoundTrip().categories(base, &report),
                 qPrintable(report));
        QSqlDatabase db = QSqlDatabase::database();
        QVERIFY(db.isOpen());
        QCOMPARE(QFileInfo(QUrl(db.databaseName()).toLocalFile()).canonicalFilePath(),
                 QFileInfo(cache.path()).canonicalFilePath());
        sqlite3 *handle = SqlConnection::sqliteHandle(db);
        QVERIFY(handle);
        int defensive = 0;
        QCOMPARE(sqlite3_db_config(handle, SQLITE_DBCONFIG_DEFENSIVE, -1, &defensive), SQLITE_OK);
        QCOMPARE(defensive, 1);
        int trusted = 1;
        QCOMPARE(sqlite3_db_config(handle, SQLITE_DBCONFIG_TRUSTED_SCHEMA, -1, &trusted), SQLITE_OK);
        QCOMPARE(trusted, 0);
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("PRAGMA trusted_schema")) && q.next());
        QCOMPARE(q.value(0).toInt(), 0);
        // A lock held elsewhere is waited for, as on every connection.
        QVERIFY(db.connectOptions().contains(QLatin1String("QSQLITE_BUSY_TIMEOUT")));
        // The writer's data is there, and writable.
        QVERIFY(FreshCache::exec(QStringLiteral("INSERT INTO startup (field, value) VALUES ('after', 'trip')")));
    }

    void fileNamesOfTheRoundTrip_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("first");
        QTest::newRow("extension") << "/x/categories.xml" << "/x/categories_export1.xml";
        QTest::newRow("no dot") << "cats" << "cats_export1";
        QTest::newRow("the last dot") << "a.b.xml" << "a.b_export1.xml";
        QTest::newRow("a dot in a folder is no extension") << "/my.folder/cats" << "/my.folder/cats_export1";
    }
    void fileNamesOfTheRoundTrip()
    {
        QFETCH(QString, base);
        QFETCH(QString, first);
        QCOMPARE(RoundTrip::appendPhraseToFilename(base, QStringLiteral("_export1")), first);
    }
};

MERIDANE_TEST_MAIN(TestCategoryXml)
#include "tst_categoryxml.moc"
