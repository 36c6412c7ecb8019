#pragma once
#include <QMap>
#include <QString>
#include <QVariantList>

#include <memory>

// Reads the rows of one statement on the open journal database, forward
// only: the bulk reads of whole tables. On the SQLite driver it steps the
// statement through SQLite itself, without a QVariant per value (several
// times faster on 100,000 rows); otherwise through QSqlQuery. Values are
// bound, as everywhere. Conversions follow the readers' rules: a NULL is an
// empty text or 0, a text that is not a whole number is 0.
class RowReader
{
public:
    explicit RowReader(const QString &sql, const QVariantList &values = {});
    ~RowReader();
    RowReader(const RowReader &) = delete;
    RowReader &operator=(const RowReader &) = delete;

    // False when the statement could not run, or failed while stepping.
    bool isOk() const;
    // Moves to the next row; false at the end or on a failure.
    bool next();
    int intAt(int column) const;
    QString textAt(int column) const;
    // Whether the column's text is exactly `text`, without a text made for it.
    bool textIs(int column, QLatin1String text) const;
    double doubleAt(int column) const; // a text that is not a number is 0

    // The entity make(row) builds from the row of `sql` (keys are unique), or
    // null when there is none.
    template<class Make>
    static auto readOne(const QString &sql, const QVariantList &values, Make make)
    {
        RowReader row(sql, values);
        return row.next() ? make(row) : nullptr;
    }

    // Files make(row) for every row of `sql` in `map` under its id,
    // replacing (not deleting) what was filed there; returns the rows read.
    template<class T, class Make>
    static int readInto(QMap<int, T *> &map, const QString &sql, Make make)
    {
        RowReader row(sql);
        int rows = 0;
        for (; row.next(); ++rows) {
            T *e = make(row);
            map.insert(e->getId(), e);
        }
        return rows;
    }

private:
    struct Sqlite;
    struct Qt;
    std::unique_ptr<Sqlite> m_sqlite;
    std::unique_ptr<Qt> m_qt;
};
