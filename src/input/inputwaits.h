#pragma once
// The waits during which the program cannot take the writer's input as it
// comes, each a span of the window system's clock (WindowSystemClock), for
// the input judge (InputJudge) to tell whether a key or a click was made
// during one:
// - a stop of the program's thread (ThreadStop): the database's wait for a
//   lock, a store of half a second or more, a long store as a whole; its
//   span is known once the thread takes events again (resumed());
// - a hold: a wait for a page, or a command a key queued, while the
//   program's thread runs a loop of its own; input that comes meanwhile
//   comes during it, whenever it was made;
// - a long store (LongStore) that runs, from its beginning.
// Without the window system's clock (offscreen) no span is known: only the
// holds and a long store's turns of the event loop tell.
#include <QList>
#include <QtGlobal>

class InputWaits
{
public:
    // The thread stopped (ThreadStop's listener).
    void stopBegan(qint64 since);
    bool isStopped() const { return m_stopped; }
    // The thread takes events again: true when a stop's span ended now.
    bool resumed();

    // A hold begins or ends: true for the outermost.
    bool holdBegan(bool command);
    bool holdEnded(bool command);
    bool isHolding() const { return m_pageWaits > 0 || m_commands > 0; }
    bool holdsForCommand() const { return m_commands > 0; }

    // Whether input of that time (0: none) was made during a wait.
    bool during(quint32 time) const;
    // Whether input that comes now comes during a wait: a hold, or a long
    // store's turn of the event loop.
    bool comesNow() const;

private:
    struct Span
    {
        quint32 from = 0;
        quint32 to = 0;
        bool open = false;
        qint64 endedAt = 0; // ThreadStop's clock, once it ended
    };
    void keep(const Span &span);
    // Whether the span still counts: input comes a batch after its wait at
    // the latest, and a span kept for long would, once the window system's
    // clock wraps (every 49.7 days), hold new input again.
    static bool counts(const Span &span, qint64 now);

    bool m_stopped = false;
    bool m_stopKnown = false;
    quint32 m_stoppedFrom = 0;
    QList<Span> m_spans;
    int m_pageWaits = 0;
    int m_commands = 0;
};
