#include "input/closerequests.h"

#include "base/threadstop.h"

#include <algorithm>

namespace {

// Qt hands a request on as it reads the batch it came in: one told longer
// ago than this is one it never handed on.
constexpr qint64 kHandedOnWithinMs = 2000;

} // namespace

void CloseRequests::forgetOld()
{
    const qint64 now = ThreadStop::now();
    m_requests.erase(std::remove_if(m_requests.begin(), m_requests.end(),
                                    [now](const Request &r) { return now - r.toldAt > kHandedOnWithinMs; }),
                     m_requests.end());
}

void CloseRequests::told(WId window, quint32 time)
{
    forgetOld();
    m_requests.append({window, time, ThreadStop::now()});
}

std::optional<quint32> CloseRequests::take(WId window)
{
    forgetOld();
    // The requests come in the order the window system made them.
    const auto found =
        std::find_if(m_requests.begin(), m_requests.end(), [window](const Request &r) { return r.window == window; });
    if (found == m_requests.end())
        return std::nullopt;
    const quint32 time = found->time;
    m_requests.erase(found);
    return time;
}
