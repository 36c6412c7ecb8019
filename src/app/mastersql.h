#pragma once
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

// Statements on the master database ("MasterDB" connection). Every value is
// bound, never pasted into the statement text.
namespace MasterSql {

QSqlDatabase db();

// Prepares and runs a statement with its values bound in order; *ok tells
// whether it ran. The query is positioned before its first row.
QSqlQuery run(const QString &sql, const QVariantList &values = {}, bool *ok = nullptr);

// Runs a statement and returns whether it succeeded; failures are traced.
bool exec(const QString &sql, const QVariantList &values = {});

} // namespace MasterSql
