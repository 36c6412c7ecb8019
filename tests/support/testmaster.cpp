#include "testmaster.h"
#include "testdatabases.h"

#include "app/kvdbmaster.h"

#include <QSqlDatabase>

namespace TestDatabases {

bool installAndOpenMaster()
{
    if (QSqlDatabase::contains(QLatin1String(kMasterConnectionName)))
        QSqlDatabase::database(QLatin1String(kMasterConnectionName), false).close();
    return installData() && createMasterConnection();
}

} // namespace TestDatabases
