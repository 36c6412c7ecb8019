#pragma once
#include <QBuffer>

// A device that accepts the first `limit` bytes and then fails every write,
// to check that writers report failure instead of success.
class FailingIODevice : public QBuffer
{
public:
    explicit FailingIODevice(qint64 limit = 0, QObject *parent = nullptr);

protected:
    qint64 writeData(const char *data, qint64 len) override;

private:
    qint64 m_limit;
};
