#include "fixedclock.h"
#include "base/clock.h"

FixedClock::FixedClock(const QDateTime &moment)
    : m_moment(moment)
{
    Clock::setNow([this] { return m_moment; });
}

FixedClock::~FixedClock() { Clock::setNow({}); }
