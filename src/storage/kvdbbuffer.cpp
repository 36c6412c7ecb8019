#include "storage/kvdbbuffer.h"
#include "storage/tracelog.h"

KvDbBuffer *gpBuf = nullptr;

KvDbBuffer::KvDbBuffer(QObject *parent)
    : QObject(parent)
{
}

QString KvDbBuffer::getStartupValue(const QString &key)
{
    qCDebug(lcStorage) << "In KvDbBuffer::getStartupValue..." << key;
    return m_get.getStartupValue(key);
}

bool KvDbBuffer::saveStartupValue(const QString &key, const QString &value)
{
    return m_sql.saveStartupValue(key, value);
}
