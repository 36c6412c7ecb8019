// The master database object: catalogue and writer look-ups, start-up values.
#include "testdatabases.h"
#include "testmain.h"

#include "app/kvdbinfo.h"
#include "app/kvdbmaster.h"
#include "app/kvuser.h"

#include <QSqlDatabase>
#include <QSqlQuery>

class TestMaster : public QObject
{
    Q_OBJECT

    static bool exec(const QString &sql, const QVariantList &values = {})
    {
        QSqlQuery q(QSqlDatabase::database(QLatin1String(kMasterConnectionName)));
        q.prepare(sql);
        for (const QVariant &v : values)
            q.addBindValue(v);
        return q.exec();
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(TestDatabases::installAndOpenMaster());
        QVERIFY(exec(QStringLiteral("INSERT INTO user (uid, login_name, description, password, password_hint, "
                                    "default_dbid, image, dir_path) VALUES (3, 'Anna', '', '', '', 1, '', 'anna')")));
        QVERIFY(exec(QStringLiteral("INSERT INTO user (uid, login_name, description, password, password_hint, "
                                    "default_dbid, image, dir_path) VALUES (5, 'Ben', '', '', 'a hint', 1, '', 'ben')")));
    }

    void installedMasterHasNoWriterAndTheBasicDatabase()
    {
        QVERIFY(TestDatabases::installAndOpenMaster());
        KvDbMaster master;
        QCOMPARE(master.initializeUsers(), 0);
        QCOMPARE(master.initializeMetaDB(), 1);
        KvDbInfo *basic = master.getDbInfo(QStringLiteral("basic database"));
        QVERIFY(basic);
        QVERIFY(basic->isSystemUse());
        QCOMPARE(master.getAppType(), QStringLiteral("_MERIDANE_"));
        QCOMPARE(master.getAppName(), QStringLiteral("Meridane"));
        QCOMPARE(master.getLastUserName(), QString());
        QVERIFY(master.getVersionNumber() != QLatin1String("Unknown"));
    }

    void looksUpWritersByNameIgnoringCase()
    {
        KvDbMaster master;
        master.initializeUsers();
        QVERIFY(master.getUser(QStringLiteral("anna")));
        QCOMPARE(master.getUser(QStringLiteral("anna"))->getId(), 3);
        QVERIFY(!master.getUser(QStringLiteral("Ann")));
        QCOMPARE(master.getUser(5)->getLoginName(), QStringLiteral("Ben"));
        QCOMPARE(master.getPasswordHint(QStringLiteral("Ben")), QStringLiteral("a hint"));
    }

    void currentDbStaysWhenIdIsUnknown()
    {
        KvDbMaster master;
        master.setCurrentDb(1);
        QVERIFY(master.getCurrentDbInfo());
        master.setCurrentDb(7);
        QCOMPARE(master.getCurrentDbInfo()->getId(), 1);
    }

    void currentUserFallsBackToWriterOneAndAsksAgain()
    {
        KvDbMaster master;
        QVERIFY(!master.getCurrentUser());
        QVERIFY(exec(QStringLiteral("INSERT INTO user (uid, login_name, dir_path, default_dbid) "
                                    "VALUES (1, 'First', 'first', 1)")));
        master.initializeUsers();
        QVERIFY(master.getCurrentUser());
        QCOMPARE(master.getCurrentUser()->getId(), 1);
    }

    void startupValuesKeepQuotesAndIgnoreUnknownKeys()
    {
        KvDbMaster master;
        QVERIFY(master.saveStartupValue(QStringLiteral("no_such_key"), QStringLiteral("x")));
        QVERIFY(master.saveStartupValue(QStringLiteral("last_username"), QStringLiteral("O'Brien \"Bo\"")));
        QCOMPARE(master.getLastUserName(), QStringLiteral("O'Brien \"Bo\""));
        QSqlQuery q(QSqlDatabase::database(QLatin1String(kMasterConnectionName)));
        QVERIFY(q.exec(QStringLiteral("SELECT count(*) FROM startup WHERE field = 'no_such_key'")));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 0);
    }

    void reloadKeepsRecordsOfRemovedRows()
    {
        KvDbMaster master;
        master.initializeMetaDB();
        KvDbInfo *before = master.getDbInfo(1);
        QVERIFY(exec(QStringLiteral("DELETE FROM metadb WHERE dbid = 1")));
        master.initializeMetaDB();
        QCOMPARE(master.getDbInfo(1), before);
    }

    void defaultDbIdUpdateLeavesCachedWriter()
    {
        KvDbMaster master;
        master.initializeUsers();
        QVERIFY(master.saveUserDefaultDbId(3, 9));
        QCOMPARE(master.getUser(3)->getDefaultDbId(), 1);
    }

    void dbInfoDates_data()
    {
        QTest::addColumn<QString>("backup");
        QTest::addColumn<QString>("dateTimeDisplay");
        QTest::addColumn<QString>("dateDisplay");
        QTest::newRow("valid") << "2011-03-08 14:05:09" << "Tue, Mar 08, 2011 14:05:09" << "Tue, Mar 08, 2011";
        QTest::newRow("unparseable") << "08/03/2011" << "None" << "None";
        QTest::newRow("empty") << "" << "None" << "None";
    }

    void dbInfoDates()
    {
        QFETCH(QString, backup);
        QFETCH(QString, dateTimeDisplay);
        QFETCH(QString, dateDisplay);
        KvDbInfo info;
        info.setLastBackupDateTime(backup);
        QCOMPARE(info.getLastBackupDateTimeDisplay(), dateTimeDisplay);
        QCOMPARE(info.getLastBackupDateDisplay(), dateDisplay);
    }

    void dbInfoParsesStoredTexts()
    {
        KvDbInfo bad(2, 0, QStringLiteral("n"), QString(), QStringLiteral("p"), QStringLiteral("yesterday"),
                     QStringLiteral("not a date"), QString(), false);
        QCOMPARE(bad.getCreationDateTimeString(), QString());
        QCOMPARE(bad.getLastBackupDateTimeDisplay(), QString()); // not empty, not parseable
        KvDbInfo fresh;
        QVERIFY(fresh.getCreationDateTime().isValid());
        QCOMPARE(fresh.getCreationDate(), QString());
    }
};

MERIDANE_TEST_MAIN(TestMaster)
#include "tst_master.moc"
