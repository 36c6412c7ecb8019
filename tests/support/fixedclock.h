#pragma once
#include <QDateTime>

// Replaces "now" for the lifetime of the object.
class FixedClock
{
public:
    explicit FixedClock(const QDateTime &moment);
    ~FixedClock();
    void set(const QDateTime &moment) { m_moment = moment; }

private:
    QDateTime m_moment;
};
