#include "storage/kvdbgetsql.h"
#include "storage/sqlexec.h"
#include "storage/tracelog.h"

QString KvDbGetSql::getStartupValue(const QString &key) const
{
    qCDebug(lcStorage).noquote() << "In KvDbGetSql::getStartupValue...field=" + key;
    return SqlExec::scalar(QStringLiteral("SELECT value FROM startup WHERE field = ?"), {key}, QString())
        .toString();
}
