#pragma once
// The program's thread stopped taking the writer's input for a while: it
// waited in the database for a lock another program holds, or ran a long
// store to its end. The window system keeps what the writer did meanwhile
// (clicks, keys, close requests) and hands it over once the thread takes
// events again; the input judge (InputJudge) judges it
// by the time it was made.
//
// Only stops of the application's own thread count: a wait on another
// thread stops no window.
#include <QtGlobal>

#include <functional>

namespace ThreadStop {

// The program's clock: monotonic ms.
qint64 now();

// A stop of the program's thread began at `since` (now, unless an earlier
// moment is known) and lasts until the thread takes events again. Nothing
// on any other thread.
void began(qint64 since);
inline void began()
{
    began(now());
}

// When the last stop began to be told (now() then; 0: none yet). Any
// thread may ask: a test's or a benchmark's writer learns so that the
// program's thread waits.
qint64 lastBegan();

// Told of every stop (by the input filter that starts with the program),
// on the program's thread; empty stops it.
using Listener = std::function<void(qint64 since)>;
void setListener(Listener listener);

} // namespace ThreadStop
