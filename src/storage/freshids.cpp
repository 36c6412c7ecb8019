#include "storage/freshids.h"
#include "base/sqlexec.h"
#include "storage/leftrows.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUrl>

#include <algorithm>

namespace FreshIds {
namespace {

// Highest key handed out, by database file and table.
QHash<QString, QHash<QString, int>> &handedOut()
{
    static QHash<QString, QHash<QString, int>> keys;
    return keys;
}

// The database file a connection's name (a path, or a URI naming one) names.
QString fileOf(const QString &databaseName)
{
    const QUrl url(databaseName);
    const QString file = url.isLocalFile() ? url.toLocalFile() : databaseName;
    return QFileInfo(file).absoluteFilePath();
}

// The tables whose keys that rows left by an older version name (LeftRows)
// were looked up, by database file.
QHash<QString, QSet<QString>> &leftRowsRead()
{
    static QHash<QString, QSet<QString>> tables;
    return tables;
}

QString openDatabase()
{
    return fileOf(QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false).databaseName());
}

} // namespace

void noteStoredKeys()
{
    const auto quoted = [](QString name) {
        return QLatin1Char('"') + name.replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
    };
    // Each table whose key is one integer column: SQLite's rowid alias, the
    // keys the program hands out.
    QSqlQuery keys = SqlExec::run(QStringLiteral(
        "SELECT m.name, p.name FROM sqlite_master m, pragma_table_info(m.name) p WHERE m.type = 'table' "
        "AND p.pk = 1 AND upper(p.type) = 'INTEGER' AND (SELECT COUNT(*) FROM pragma_table_info(m.name) q "
        "WHERE q.pk > 0) = 1"));
    QHash<QString, int> &highest = handedOut()[openDatabase()];
    while (keys.next()) {
        const QString table = keys.value(0).toString();
        const QVariant stored = SqlExec::scalar(
            QStringLiteral("SELECT MAX(%1) FROM %2").arg(quoted(keys.value(1).toString()), quoted(table)));
        if (stored.toInt() > 0)
            highest[table] = std::max(highest.value(table), stored.toInt());
    }
}

int next(const QString &table, const QString &keyColumn)
{
    const int stored = SqlExec::maxId(table, keyColumn);
    if (stored < 0)
        return -1;
    const QString database = openDatabase();
    // A key that rows an older version left still name is never handed
    // out: the new item would take them as its own. Once per table is
    // enough, as the program's own deletes leave no such rows.
    if (!leftRowsRead()[database].contains(table)) {
        const int named = LeftRows::largestKeyNamed(table);
        if (named < 0)
            return -1;
        int &highest = handedOut()[database][table];
        highest = std::max(highest, named);
        leftRowsRead()[database].insert(table);
    }
    int &highest = handedOut()[database][table];
    highest = std::max(highest, stored) + 1;
    return highest;
}

int following(const QString &table)
{
    return ++handedOut()[openDatabase()][table];
}

void forgetDatabase(const QString &file)
{
    handedOut().remove(fileOf(file));
    leftRowsRead().remove(fileOf(file));
}

} // namespace FreshIds
