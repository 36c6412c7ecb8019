#include "storage/kvdbbuffer.h"

bool KvDbBuffer::deleteAllRecords()
{
    return true;
}

bool KvDbBuffer::importXMLRecordTemplates(const QString &fileName)
{
    Q_UNUSED(fileName)
    return false;
}

int KvDbBuffer::loadRecordTopics(int id, QTreeWidget *tree)
{
    Q_UNUSED(id)
    Q_UNUSED(tree)
    return 0;
}
