/*
 * Takes a snapshot of the databases as text and lists what differs between two snapshots. read()
 * goes through the files and has readTables() load each table, every value turned into text by
 * textOf(), so that later comparisons are plain string comparisons. Rows are filed under their
 * key, or under all their values with a count of copies where a table has no key. changes() pairs
 * the two snapshots by file and table and hands each pair to compare(), which appends to one
 * shared list; Change::text() then words an entry for the reader.
 */
#include "walkvalues.h"
#include "walkfile.h"

#include <QCryptographicHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

namespace WalkValues {

namespace {

// Tables without a declared key whose rows have one all the same.
const QHash<QString, QStringList> &naturalKeys()
{
    static const QHash<QString, QStringList> keys{
        {QStringLiteral("jnl2page"), {QStringLiteral("jnl_id"), QStringLiteral("page_order")}},
        {QStringLiteral("startup"), {QStringLiteral("field")}},
        {QStringLiteral("dbinfo"), {}}};
    return keys;
}

// A stored NULL, told apart from any text.
const QString &nullValue()
{
    static const QString value = QStringLiteral("\x01NULL");
    return value;
}

QString textOf(const QVariant &value)
{
    if (value.isNull())
        return nullValue();
    // A blob is reduced to its size and hash: a change that keeps the length still shows, and the
    // report stays short.
    if (value.typeId() == QMetaType::QByteArray) {
        const QByteArray bytes = value.toByteArray();
        return QStringLiteral("(%1 bytes, sha1 %2)")
            .arg(bytes.size())
            .arg(QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex()));
    }
    return value.toString();
}

QString shown(const QString &value)
{
    // The marker is shown without quotes, so a stored text that reads NULL, which gets them, stays
    // distinct.
    if (value == nullValue())
        return QStringLiteral("NULL");
    // The limit applies after line breaks are escaped, while the count is of the stored text: 79
    // letters with two line breaks among them become 81, so the first 60 are shown with "(79
    // letters)".
    QString text = value;
    text.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    return text.size() > 80 ? QStringLiteral("\"%1...\" (%2 letters)").arg(text.left(60)).arg(value.size())
                            : QStringLiteral("\"%1\"").arg(text);
}

// "name=value, name=value" of the chosen columns.
QString named(const Table &table, const QStringList &values, const QList<int> &columns)
{
    QStringList parts;
    for (int column : columns)
        parts << table.columns.value(column) + QLatin1Char('=') + shown(values.value(column));
    return parts.join(QStringLiteral(", "));
}

QList<int> allColumns(const Table &table)
{
    QList<int> all;
    for (int i = 0; i < table.columns.size(); ++i)
        all << i;
    return all;
}

// The separator keeps the values 1, 23 apart from 12, 3. With no columns the key is the empty
// string, which suits a table of one row.
QString keyOf(const QStringList &values, const QList<int> &columns)
{
    QStringList key;
    for (int column : columns)
        key << values.value(column);
    return key.join(QChar(0x1f));
}

// Appends to the tables it is given, so the map must start empty. It stops at the first error and
// may leave the map half filled; read() keeps it only when the outcome is Read.
QSqlError readTables(QSqlDatabase &db, QMap<QString, Table> &tables)
{
    return WalkFile::inOneRead(db, [&](QSqlDatabase &open) -> QSqlError {
        QSqlQuery q(open);
        QStringList names;
        if (!q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE "
                                   "'sqlite_%' ORDER BY name")))
            return q.lastError();
        // The names are gathered first because the same query object runs the statements for each
        // table below, which ends this listing.
        while (q.next())
            names << q.value(0).toString();
        for (const QString &name : std::as_const(names)) {
            Table &table = tables[name];
            // The declared key, in its order.
            QMap<int, QString> declared;
            if (!q.exec(QStringLiteral("PRAGMA table_info(\"%1\")").arg(name)))
                return q.lastError();
            // Field 1 is the column's name and field 5 its place in the primary key, counted from
            // 1, with 0 for a column outside it. The map sorts by that place, so a key declared as
            // (b, a) gives b, then a, whatever the order of the columns.
            while (q.next()) {
                table.columns << q.value(1).toString();
                if (q.value(5).toInt() > 0)
                    declared.insert(q.value(5).toInt(), q.value(1).toString());
            }
            const QStringList keyNames = declared.isEmpty() ? naturalKeys().value(name) : declared.values();
            for (const QString &key : keyNames)
                table.keyColumns << int(table.columns.indexOf(key));
            // A single row of its own (dbinfo) is keyed by nothing.
            const bool keyed = !keyNames.isEmpty() || naturalKeys().contains(name);
            if (!q.exec(QStringLiteral("SELECT * FROM \"%1\"").arg(name)))
                return q.lastError();
            const int count = q.record().count();
            while (q.next()) {
                QStringList values;
                values.reserve(count);
                for (int i = 0; i < count; ++i)
                    values << textOf(q.value(i));
                // Without a key, equal rows fall on one entry of rows and only copies tells how
                // many there were: two equal rows leave one entry and a count of 2.
                const QString key = keyed ? keyOf(values, table.keyColumns) : values.join(QChar(0x1f));
                if (!keyed)
                    ++table.copies[key];
                table.rows.insert(key, values);
            }
            // next() returns false at the end and on a failure alike; only the error tells a full
            // read from a broken one.
            if (q.lastError().isValid())
                return q.lastError();
        }
        return QSqlError();
    });
}

// What differs in one table.
void compare(const QString &file, const QString &name, const Table &before, const Table &after, QList<Change> &found)
{
    // A table missing on one side arrives as an empty Table, so the column names come from the
    // side that has them.
    const Table &shape = before.columns.isEmpty() ? after : before;
    // Must agree with the choice of key in readTables(): dbinfo has no key columns either, yet is
    // compared as a keyed row.
    const bool links = shape.keyColumns.isEmpty() && !naturalKeys().contains(name);
    const QString none = QStringLiteral("(none)");
    const auto rowOf = [&](const QStringList &values) {
        return links ? named(shape, values, allColumns(shape)) : named(shape, values, shape.keyColumns);
    };
    for (auto row = before.rows.cbegin(); row != before.rows.cend(); ++row) {
        const auto now = after.rows.constFind(row.key());
        // For links the counts are subtracted: 3 copies before and 1 after give two rows gone. A
        // negative result adds nothing here; the second loop reports it as rows added.
        const int lost =
            links ? before.copies.value(row.key()) - after.copies.value(row.key()) : (now == after.rows.cend() ? 1 : 0);
        for (int i = 0; i < lost; ++i)
            found.append({file, name, rowOf(*row), QString(), named(shape, *row, allColumns(shape)), none});
        if (links || now == after.rows.cend())
            continue;
        for (int column = 0; column < shape.columns.size(); ++column) {
            if (row->value(column) != now->value(column))
                found.append({file, name, rowOf(*row), shape.columns.at(column), shown(row->value(column)),
                              shown(now->value(column))});
        }
    }
    // Rows present on both sides were compared above, so this pass looks only for added ones.
    for (auto row = after.rows.cbegin(); row != after.rows.cend(); ++row) {
        const int added = links ? after.copies.value(row.key()) - before.copies.value(row.key())
                                : (before.rows.contains(row.key()) ? 0 : 1);
        for (int i = 0; i < added; ++i)
            found.append({file, name, rowOf(*row), QString(), none, named(shape, *row, allColumns(shape))});
    }
}

} // namespace

Values read(const QString &dataHome)
{
    Values values;
    for (const QString &file : WalkFile::databases(dataHome)) {
        QMap<QString, Table> tables;
        const WalkFile::Outcome outcome =
            WalkFile::read(file, [&](QSqlDatabase &db) { return readTables(db, tables); });
        switch (outcome.kind) {
        case WalkFile::Outcome::Read:
            values.files.insert(file, tables);
            break;
        case WalkFile::Outcome::Held:
            values.held << file;
            break;
        // Such a file leaves no entry, so changes() takes it as absent and reports the rows the
        // other snapshot has for it.
        case WalkFile::Outcome::Gone:
            break;
        case WalkFile::Outcome::Failed:
            values.unreadable.insert(file, outcome.why);
            break;
        }
    }
    return values;
}

QString Change::text() const
{
    const QString below = QStringLiteral("/Meridane/db/");
    const qsizetype folder = file.indexOf(below);
    const QString at = QStringLiteral("%1 %2 row %3")
                           .arg(folder < 0 ? file : file.mid(folder + below.size()), table,
                                row.isEmpty() ? QStringLiteral("(its only one)") : row);
    if (column.isEmpty()) {
        const bool added = before == QLatin1String("(none)");
        const QString values = added ? after : before;
        // A link row is named by all its values already, so they are not written a second time.
        return at + (added ? QStringLiteral(": added") : QStringLiteral(": gone"))
               + (values == row ? QString() : QStringLiteral(", ") + values);
    }
    return QStringLiteral("%1 column %2: %3 -> %4").arg(at, column, before, after);
}

QList<Change> changes(const Values &before, const Values &after)
{
    QList<Change> found;
    QStringList files = before.files.keys() + after.files.keys();
    files.removeDuplicates();
    files.sort();
    for (const QString &file : std::as_const(files)) {
        // A file that was not read has no tables in its snapshot; compared all the same, its every
        // row would seem gone or added.
        const bool leftOut = before.held.contains(file) || after.held.contains(file) || before.unreadable.contains(file)
                             || after.unreadable.contains(file);
        if (leftOut)
            continue;
        const QMap<QString, Table> was = before.files.value(file);
        const QMap<QString, Table> now = after.files.value(file);
        QStringList tables = was.keys() + now.keys();
        tables.removeDuplicates();
        tables.sort();
        for (const QString &table : std::as_const(tables))
            compare(file, table, was.value(table), now.value(table), found);
    }
    return found;
}

} // namespace WalkValues
