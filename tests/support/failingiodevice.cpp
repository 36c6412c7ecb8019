#include "failingiodevice.h"

FailingIODevice::FailingIODevice(qint64 limit, QObject *parent)
    : QBuffer(parent)
    , m_limit(limit)
{
}

qint64 FailingIODevice::writeData(const char *data, qint64 len)
{
    if (size() + len > m_limit) {
        setErrorString(QStringLiteral("simulated write failure"));
        return -1;
    }
    return QBuffer::writeData(data, len);
}
