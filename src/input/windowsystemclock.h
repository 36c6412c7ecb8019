#pragma once
// The window system's clock, by which it times the writer's input (a key's,
// a click's, a close request's time, in ms that wrap at 32 bits): learnt
// from the events it sends (the input judge, InputJudge, hands each on
// as it comes), each compared with the program's clock (ThreadStop::now()).
// The least difference seen lately is the offset between the two clocks: an
// event the program takes at once gives it, one that waited (the program
// busy) gives more. Offscreen there is no window system's clock: nothing is
// learnt, and it is not known.
#include <QtGlobal>

#include <functional>

class QEvent;

namespace WindowSystemClock {

// Learns from an input event as it comes (its time, when it has one and
// comes from the window system).
void heard(const QEvent *event);

// Learns that the window system's clock read `time` at the program's
// moment `at` (or a little before): what it told when asked.
void learn(quint32 time, qint64 at);

// The window system's time at the program's moment `at` (ThreadStop's
// clock); false while the clock is not known.
bool timeAt(qint64 at, quint32 *time);

// Whether `later` comes after `earlier` on the window system's clock.
inline bool isAfter(quint32 later, quint32 earlier)
{
    return qint32(later - earlier) > 0;
}

// For tests: the window system's time now, as `source` tells it (a clock of
// the test's own, offscreen too); empty: learnt from events again.
void setSource(std::function<quint32()> source);

} // namespace WindowSystemClock
