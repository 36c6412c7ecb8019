#include "app/mastersql.h"
#include "app/kvdbmaster.h"
#include "storage/tracelog.h"

#include <QSqlError>

namespace MasterSql {

QSqlDatabase db() { return QSqlDatabase::database(QLatin1String(kMasterConnectionName), false); }

QSqlQuery run(const QString &sql, const QVariantList &values, bool *ok)
{
    QSqlQuery q(db());
    q.setForwardOnly(true);
    bool done = q.prepare(sql);
    if (done) {
        for (const QVariant &v : values)
            q.addBindValue(v);
        done = q.exec();
    }
    if (!done)
        qCWarning(lcApp) << "Master statement failed:" << sql << q.lastError().text();
    if (ok)
        *ok = done;
    return q;
}

bool exec(const QString &sql, const QVariantList &values)
{
    bool ok = false;
    run(sql, values, &ok);
    return ok;
}

} // namespace MasterSql
