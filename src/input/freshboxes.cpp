#include "input/freshboxes.h"

#include "base/threadstop.h"
#include "input/windowsysteminput.h"
#include "input/windowsystemclock.h"

#include <algorithm>

void FreshBoxes::opening(QWidget *box)
{
    m_boxes.erase(
        std::remove_if(m_boxes.begin(), m_boxes.end(), [box](const Box &b) { return !b.widget || b.widget == box; }),
        m_boxes.end());
    // The window system's time now: by the clock learnt from the writer's
    // input, or asked of the window system where no input told it yet.
    quint32 now = 0;
    if (!WindowSystemClock::timeAt(ThreadStop::now(), &now) && !WindowSystemInput::serverTime(&now))
        return; // no clock: the box takes its keys as they come
    m_boxes.append({box, now});
}

FreshBoxes::Box *FreshBoxes::find(const QWidget *window)
{
    const auto found =
        std::find_if(m_boxes.begin(), m_boxes.end(), [window](const Box &box) { return box.widget == window; });
    return found != m_boxes.end() && window ? &*found : nullptr;
}

bool FreshBoxes::refuses(const QWidget *window, quint32 time)
{
    using WindowSystemClock::isAfter;
    Box *box = time != 0 ? find(window) : nullptr;
    if (!box)
        return false;
    const bool early = !isAfter(time, box->shownAt + kReadingMs);
    const bool typingOn = box->refused && !isAfter(time, box->lastRefused + kTypingOnMs);
    if (!early && !typingOn)
        return false;
    box->refused = true;
    box->lastRefused = time;
    return true;
}
