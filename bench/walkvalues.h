#pragma once
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// Every value stored in the program's databases, read from outside as the
// walk reads them (walkfile.h), to tell what changed between two moments:
// by table, row and column. A table with a key (its INTEGER PRIMARY KEY; an
// entry's page by entry and place; a start-up value by its name) compares
// row by row and column by column; a table of links, which the program
// rewrites whole at a save, compares as the rows it holds, so a link gone
// or added counts and one written again as it was does not.
namespace WalkValues {

struct Table
{
    QStringList columns;
    QList<int> keyColumns;            // empty: a table of links
    QHash<QString, QStringList> rows; // by the key columns' values, or by all values
    QHash<QString, int> copies;       // a table of links: how many rows hold these values
};

struct Values
{
    QMap<QString, QMap<QString, Table>> files; // by file, then by table
    QStringList held;                          // files a writer's transaction held: not read
    QHash<QString, QString> unreadable;        // files that could not be read, with the reason
};
Values read(const QString &dataHome);

struct Change
{
    QString file;
    QString table;
    QString row;    // "jnl_id=12", or the values of a link row
    QString column; // empty for a row gone or added
    QString before; // "(none)" for a row added
    QString after;  // "(none)" for a row gone
    // "<file> <table> row <row> column <column>: <before> -> <after>", the
    // values shortened and on one line.
    QString text() const;
};
// What differs between the two, files that either left out (held,
// unreadable) aside: a changed value, a row gone or added, each once.
QList<Change> changes(const Values &before, const Values &after);

} // namespace WalkValues
