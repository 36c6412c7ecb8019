#pragma once
// Fresh installations and modal-dialog drivers for the tests of writers,
// journal databases and start-up.
#include "testdatabases.h"
#include "testmaster.h"
#include "writelock.h"

#include "app/kvdbinfo.h"
#include "app/kvdbmaster.h"
#include "app/kvuser.h"
#include "app/mastersql.h"
#include "base/datalocation.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimer>
#include <QSignalSpy>
#include <QTest>
#include <functional>

namespace AppFixture {

// Empties the data folder, installs master.jdb and the Basic Database as the
// installer does, opens the master connection and makes a new gpMaster that
// has read them.
inline KvDbMaster *freshInstall()
{
    TestDatabases::closeJournal();
    QSqlDatabase::removeDatabase(QLatin1String(QSqlDatabase::defaultConnection));
    QSqlDatabase::removeDatabase(QLatin1String(kMasterConnectionName));
    QDir(DataLocation::root()).removeRecursively();
    if (!TestDatabases::installAndOpenMaster())
        return nullptr;
    gpMaster = new KvDbMaster();
    gpMaster->initializeMetaDB();
    gpMaster->initializeUsers();
    _APP_NAME_ = QStringLiteral("Meridane");
    KV_APP_MN = true;
    KV_APP_VL = false;
    return gpMaster;
}

inline KvDbInfo *basicDatabase() { return gpMaster->getDbInfo(QStringLiteral("Basic Database")); }

inline KvUser *addWriter(const QString &name, const QString &password = QStringLiteral("secret"))
{
    return gpMaster->createUser(name, password, QStringLiteral("hint for ") + name, basicDatabase());
}

// Adds a writer and makes it current with its first database open.
inline KvUser *logInNewWriter(const QString &name)
{
    KvUser *writer = addWriter(name);
    if (writer)
        gpMaster->setCurrentUser(writer->getId());
    return writer;
}

// Inserts a writer row straight into the master database (as an older
// version of the program, or another process, would have left it).
inline bool insertWriter(int uid, const QString &name, const QString &password,
                         const QString &description = QString(), const QString &hint = QString())
{
    return MasterSql::exec(QStringLiteral("INSERT INTO user (uid, login_name, description, password, password_hint, "
                                          "default_dbid, image, dir_path) VALUES (?, ?, ?, ?, ?, 1, '', ?)"),
                           {uid, name, description, password, hint, name.toLower()});
}

// The first column of the last row of a statement on the master database.
inline QVariant masterValue(const QString &sql, const QVariantList &values = {})
{
    QSqlQuery q = MasterSql::run(sql, values);
    QVariant value;
    while (q.next())
        value = q.value(0);
    return value;
}

// Runs `answer` once a modal dialog of type T is on top (checked every few
// milliseconds for at most ten seconds). Register it before the call that
// runs the dialog.
template<typename T>
void whenModal(std::function<void(T *)> answer)
{
    auto *timer = new QTimer;
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, tries, answer] {
        T *dialog = qobject_cast<T *>(QApplication::activeModalWidget());
        if (!dialog && ++*tries < 1000)
            return;
        timer->stop();
        timer->deleteLater();
        if (dialog)
            answer(dialog);
    });
    timer->start(10);
}

// The push button of `parent` with exactly this text.
inline QPushButton *button(QWidget *parent, const QString &text)
{
    for (QPushButton *b : parent->findChildren<QPushButton *>()) {
        if (b->text() == text)
            return b;
    }
    return nullptr;
}

// Clicks the push button of `parent` with exactly this text.
inline void click(QWidget *parent, const QString &text)
{
    QPushButton *b = button(parent, text);
    QVERIFY2(b, qPrintable(QStringLiteral("no button ") + text));
    b->click();
}

// The texts of a list's entries or of a combo box's items, in order.
inline QStringList texts(const QListWidget *list)
{
    QStringList all;
    for (int i = 0; i < list->count(); ++i)
        all << list->item(i)->text();
    return all;
}

inline QStringList texts(const QComboBox *box)
{
    QStringList all;
    for (int i = 0; i < box->count(); ++i)
        all << box->itemText(i);
    return all;
}

// What a journal database from elsewhere carried: a trigger that renames
// every entry and deletes its pages on the next save.
inline const char kRenamingTrigger[] = "CREATE TRIGGER rename_all AFTER INSERT ON jnls BEGIN "
                                       "DELETE FROM jnl2page; UPDATE jnls SET jnl_title = 'gone'; END";

// Journal databases whose schema holds what the program does not make, with
// the reason they are refused: columns "statements" (run on a copy of the
// Basic Database) and "reason".
inline void foreignSchemaCases()
{
    QTest::addColumn<QStringList>("statements");
    QTest::addColumn<QString>("reason");
    QTest::newRow("trigger") << QStringList{QString::fromLatin1(kRenamingTrigger)}
                             << "It holds the trigger \"rename_all\", which Meridane does not make: a database may "
                                "not run code of its own.";
    QTest::newRow("view") << QStringList{QStringLiteral("CREATE VIEW recent AS SELECT jnl_title FROM jnls")}
                          << "It holds the view \"recent\", which Meridane does not make.";
    QTest::newRow("table defined otherwise")
        << QStringList{QStringLiteral("DROP TABLE jnl2tag"),
                       QStringLiteral("CREATE TABLE jnl2tag (tag_id INTEGER CHECK (tag_id < 5), jnl_id INTEGER)")}
        << "Its table \"jnl2tag\" is not defined as Meridane defines it.";
    // The name comes from the file: one line, bounded.
    QTest::newRow("trigger with a long name")
        << QStringList{QStringLiteral("CREATE TRIGGER \"%1\nx\" AFTER DELETE ON tag BEGIN SELECT 1; END")
                           .arg(QString(100, QLatin1Char('t')))}
        << QStringLiteral("It holds the trigger \"%1\u2026\", which Meridane does not make: a database may not "
                          "run code of its own.")
               .arg(QString(80, QLatin1Char('t')));
}

} // namespace AppFixture
