/*
 * Keeps the recent waits as spans of the window system's clock and tells whether an input's time
 * falls in one. The start of a stop is remembered by stopBegan() and becomes a span in resumed(),
 * while the outermost hold adds an open span at once, which holdEnded() closes. The age of an
 * ended span is measured on ThreadStop's clock, apart from the times that input is compared with.
 */
#include "input/inputwaits.h"

#include "base/longstore.h"
#include "base/threadstop.h"
#include "input/windowsystemclock.h"

#include <algorithm>

namespace {

using WindowSystemClock::isAfter;

// The spans kept: input comes a batch after its wait at the latest.
constexpr qsizetype kSpansKept = 16;
// How long an ended span counts: the batch after a wait comes within
// moments, also on a machine that is busy.
constexpr qint64 kSpanCountsMs = 60000;

bool timeNow(quint32 *time)
{
    return WindowSystemClock::timeAt(ThreadStop::now(), time);
}

} // namespace

bool InputWaits::counts(const Span &span, qint64 now)
{
    return span.open || now - span.endedAt <= kSpanCountsMs;
}

void InputWaits::keep(const Span &span)
{
    const qint64 now = ThreadStop::now();
    m_spans.erase(std::remove_if(m_spans.begin(), m_spans.end(), [now](const Span &s) { return !counts(s, now); }),
                  m_spans.end());
    m_spans.append(span);
    if (m_spans.size() > kSpansKept)
        m_spans.removeFirst();
}

void InputWaits::stopBegan(qint64 since)
{
    quint32 from = 0;
    const bool known = WindowSystemClock::timeAt(since, &from);
    // A further report during the same stop can move its start earlier, not later: after 5000, a
    // report of 4000 wins and one of 6000 is ignored. A known start also replaces an unknown one.
    if (!m_stopped) {
        m_stopped = true;
        m_stopKnown = known;
        m_stoppedFrom = from;
    } else if (known && (!m_stopKnown || isAfter(m_stoppedFrom, from))) {
        m_stopKnown = true;
        m_stoppedFrom = from;
    }
}

bool InputWaits::resumed()
{
    // A long store's turn of the event loop is not its end.
    if (!m_stopped || LongStore::isYielding())
        return false;
    m_stopped = false;
    quint32 to = 0;
    if (!m_stopKnown || !timeNow(&to))
        return false; // no clock: nothing can be told
    keep({m_stoppedFrom, to, false, ThreadStop::now()});
    return true;
}

bool InputWaits::holdBegan(bool command)
{
    const bool outermost = !isHolding();
    ++(command ? m_commands : m_pageWaits);
    quint32 from = 0;
    if (outermost && timeNow(&from))
        keep({from, 0, true, 0});
    return outermost;
}

bool InputWaits::holdEnded(bool command)
{
    int &count = command ? m_commands : m_pageWaits;
    // An end without a beginning leaves the count at 0; below that, the next hold would not count
    // as one.
    count = std::max(0, count - 1);
    if (isHolding())
        return false;
    quint32 to = 0;
    const bool known = timeNow(&to);
    for (Span &span : m_spans) {
        if (span.open) {
            span.open = false;
            // Without a time for its end the span shrinks to its first moment, rather than staying
            // open and catching later input.
            span.to = known ? to : span.from;
            span.endedAt = ThreadStop::now();
        }
    }
    return true;
}

bool InputWaits::during(quint32 time) const
{
    if (time == 0)
        return false;
    const qint64 now = ThreadStop::now();
    const bool inSpan = std::any_of(m_spans.cbegin(), m_spans.cend(), [time, now](const Span &span) {
        // Both ends belong to the span: with 1000 to 3000, input at 3000 is inside and input at
        // 3001 outside.
        return counts(span, now) && !isAfter(span.from, time) && (span.open || !isAfter(time, span.to));
    });
    quint32 storeFrom = 0;
    return inSpan
           || (LongStore::isRunning() && WindowSystemClock::timeAt(LongStore::runningSince(), &storeFrom)
               && !isAfter(storeFrom, time));
}

bool InputWaits::comesNow() const
{
    return isHolding() || LongStore::isYielding();
}
