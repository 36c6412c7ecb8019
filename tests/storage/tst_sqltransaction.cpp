// Write operations are atomic: nested operations use savepoints.
#include "testdatabases.h"
#include "testmain.h"

#include "base/sqltransaction.h"

#include <QSqlQuery>

class TestSqlTransaction : public QObject
{
    Q_OBJECT

    static int count()
    {
        QSqlQuery q;
        q.exec(QStringLiteral("SELECT count(*) FROM t"));
        q.next();
        return q.value(0).toInt();
    }
    static void insert(int v)
    {
        QSqlQuery q;
        q.prepare(QStringLiteral("INSERT INTO t (v) VALUES (?)"));
        q.addBindValue(v);
        QVERIFY(q.exec());
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(!TestDatabases::openFreshJournal().isEmpty());
        QSqlQuery q;
        QVERIFY(q.exec(QStringLiteral("CREATE TABLE t (v INTEGER)")));
    }

    void rollsBackWhenNotCommitted()
    {
        {
            SqlTransaction tx;
            QVERIFY(tx.isActive());
            insert(1);
        }
        QCOMPARE(count(), 0);
        QCOMPARE(SqlTransaction::depth(QSqlDatabase::database()), 0);
    }

    void innerRollbackKeepsOuterWork()
    {
        SqlTransaction outer;
        insert(1);
        {
            SqlTransaction inner;
            QVERIFY(inner.isActive());
            QCOMPARE(SqlTransaction::depth(QSqlDatabase::database()), 2);
            insert(2);
        } // inner failed: only its row goes
        QCOMPARE(count(), 1);
        {
            SqlTransaction inner;
            insert(3);
            QVERIFY(inner.commit());
        }
        QVERIFY(outer.commit());
        QCOMPARE(count(), 2);
        QCOMPARE(SqlTransaction::depth(QSqlDatabase::database()), 0);
    }

    void outerRollbackUndoesCommittedInnerWork()
    {
        {
            SqlTransaction outer;
            SqlTransaction inner;
            insert(1);
            QVERIFY(inner.commit());
        }
        QCOMPARE(count(), 0);
    }

    void inactiveOnClosedConnection()
    {
        TestDatabases::closeJournal();
        SqlTransaction tx(QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false));
        QVERIFY(!tx.isActive());
        QVERIFY(!tx.commit());
    }
};

MERIDANE_TEST_MAIN(TestSqlTransaction)
#include "tst_sqltransaction.moc"
