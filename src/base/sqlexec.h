#pragma once
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

#include <functional>

// Statements on the open journal database (the default connection). Every
// value is bound, never pasted into the statement text. A write (INSERT,
// UPDATE, DELETE, REPLACE) on it is refused while a long store handles its
// events (base/longstore.h), with lastError naming the store.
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
// the statement failed; *ok tells whether it ran to its end.
QVariant scalar(const QString &sql, const QVariantList &values = {}, const QVariant &fallback = QVariant(),
                bool *ok = nullptr);

// Prepares a statement once and runs it for each list of values in turn;
// stops at the first failure and returns whether all ran.
bool execEach(const QString &sql, const QList<QVariantList> &rows);

// Runs a statement whose first column is an id and hands each row's id to
// `each`; returns the number of rows read (0 when the statement fails).
int forEachId(const QString &sql, const QVariantList &values, const std::function<void(int)> &each);

// Largest key of a table (0 for an empty table, -1 when the statement fails),
// the basis of the "largest id plus one" rule.
int maxId(const QString &table, const QString &keyColumn);

// ---- Failed statements ----
// Every statement that fails on any connection (here, in RowReader, in
// SqlTransaction) is noted: its connection keeps the database's error text,
// and a count of failures lets a reader tell whether everything it ran
// succeeded. A read that failed must never be taken for an empty value.
void noteFailure(const QSqlDatabase &db, const QString &errorText);
// Notes a failure met while stepping through the rows of a query on the
// default connection that ran; true when there was one.
bool noteStepFailure(const QSqlQuery &q);
// The error text of the last failed statement on the connection (or set by
// setLastError); empty when none failed since the last clearLastError.
QString lastError(const QSqlDatabase &db);
// A failure whose cause is not a statement (values that could not be read,
// a file that is not a journal database) is kept the same way.
void setLastError(const QSqlDatabase &db, const QString &text);
void clearLastError(const QSqlDatabase &db);
// How many statements have failed so far in this program.
quint64 failureCount();

// Watches the statements run while it lives: clean() is false once one of
// them failed.
//   SqlExec::FailureWatch watch;
//   ... reads ...
//   if (!watch.clean()) ... the values read are incomplete
class FailureWatch
{
public:
    FailureWatch()
        : m_start(failureCount())
    {
    }
    bool clean() const { return failureCount() == m_start; }

private:
    quint64 m_start;
};

} // namespace SqlExec
