#pragma once
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

#include <functional>

// Statements on the open journal database (the default connection). Every
// value is bound, never pasted into the statement text.
namespace SqlExec {

// Prepares and runs a statement with its values bound in order. The query is
// returned positioned before its first row; *ok tells whether it ran.
QSqlQuery run(const QString &sql, const QVariantList &values = {}, bool *ok = nullptr);
// The same on another connection (the master database, an external file).
QSqlQuery runOn(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {},
                bool *ok = nullptr);

// Runs a statement and returns whether it succeeded; failures are traced.
bool exec(const QString &sql, const QVariantList &values = {});
bool execOn(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {});

// The first column of the last row, or `fallback` when there is no row or
// the statement failed.
QVariant scalar(const QString &sql, const QVariantList &values = {}, const QVariant &fallback = QVariant());

// Prepares a statement once and runs it for each list of values in turn;
// stops at the first failure and returns whether all ran.
bool execEach(const QString &sql, const QList<QVariantList> &rows);

// Runs a statement whose first column is an id and hands each row's id to
// `each`; returns the number of rows read (0 when the statement fails).
int forEachId(const QString &sql, const QVariantList &values, const std::function<void(int)> &each);

// Largest key of a table (0 for an empty table, -1 when the statement fails),
// the basis of the "largest id plus one" rule.
int maxId(const QString &table, const QString &keyColumn);

} // namespace SqlExec
