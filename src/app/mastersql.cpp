#include "app/mastersql.h"
#include "app/kvdbmaster.h"
#include "base/sqlexec.h"

namespace MasterSql {

QSqlDatabase db() { return QSqlDatabase::database(QLatin1String(kMasterConnectionName), false); }

QSqlQuery run(const QString &sql, const QVariantList &values, bool *ok)
{
    return SqlExec::runOn(db(), sql, values, ok);
}

bool exec(const QString &sql, const QVariantList &values) { return SqlExec::execOn(db(), sql, values); }

} // namespace MasterSql
