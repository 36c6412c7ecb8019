#include "input/freshboxes.h"

#include "base/threadstop.h"
#include "input/windowsysteminput.h"
#include "input/windowsystemclock.h"

#include <algorithm>

namespace {

using WindowSystemClock::isAfter;

// The window system's time now: by the clock learnt from the writer's
// input, or asked of the window system where no input told it yet.
bool windowSystemNow(quint32 *now)
{
    return WindowSystemClock::timeAt(ThreadStop::now(), now) || WindowSystemInput::serverTime(now);
}

} // namespace

void FreshBoxes::opening(QWidget *box)
{
    m_boxes.erase(
        std::remove_if(m_boxes.begin(), m_boxes.end(), [box](const Box &b) { return !b.widget || b.widget == box; }),
        m_boxes.end());
    quint32 now = 0;
    if (!windowSystemNow(&now))
        return; // no clock: the box takes its keys as they come
    Box made;
    made.widget = box;
    made.shownAt = now;
    m_boxes.append(made);
}

FreshBoxes::Box *FreshBoxes::find(const QWidget *window)
{
    const auto found =
        std::find_if(m_boxes.begin(), m_boxes.end(), [window](const Box &box) { return box.widget == window; });
    return found != m_boxes.end() && window ? &*found : nullptr;
}

bool FreshBoxes::judge(Box *box, const Key &key)
{
    if (key.repeats()) {
        // As the press that began its hold went; a hold the box never saw
        // begin was down as it showed.
        const auto hold = box->holds.constFind(key.code);
        return hold == box->holds.cend() || hold->since != key.heldSince || hold->refused;
    }
    const bool early = !isAfter(key.time, box->shownAt + kReadingMs);
    const bool typingOn = box->refused && !isAfter(key.time, box->lastRefused + kTypingOnMs);
    const bool pressedAgain = box->refused && key.code == box->lastRefusedCode
                              && isAfter(key.time, box->namedAt + kReadingMs)
                              && !isAfter(box->lastRefused + kPressedAgainMs, key.time);
    const bool refused = early || (typingOn && !pressedAgain);
    box->holds.insert(key.code, {key.heldSince, refused});
    return refused;
}

bool FreshBoxes::refuses(const QWidget *window, const Key &key)
{
    Box *box = key.time != 0 ? find(window) : nullptr;
    if (!box || !judge(box, key))
        return false;
    if (!box->refused) {
        // Its bar shows now (a moment after the key at the soonest, later
        // when the program was busy as it came).
        quint32 now = 0;
        const bool known = WindowSystemClock::timeAt(ThreadStop::now(), &now);
        box->namedAt = known && isAfter(now, key.time) ? now : key.time;
    }
    box->refused = true;
    box->lastRefused = key.time;
    box->lastRefusedCode = key.code;
    return true;
}
