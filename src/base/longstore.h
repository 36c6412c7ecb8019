#pragma once
#include <QString>
#include <QtGlobal>

// The one long store of the program: an import, an export or the reading of
// an import file that hands the event loop a turn now and then (its progress
// box answers, the windows repaint). Such a store keeps the journal database
// and the cache in a state of its own for its whole length (one open
// transaction, lists it walks), so nothing else may change them meanwhile:
// - a command that would interfere (a database switch, another import or
//   export, a write a timer starts) asks running() first and is refused
//   with a message that names the store;
// - a write that begins while the store handles its events (yielding())
//   comes from elsewhere, never from the store itself: the journal
//   database refuses it (SqlTransaction), so it can neither join the
//   store's transaction, to be rolled back with it, nor change what the
//   store reads.
// Only one store runs at a time. Between its turns of the event loop the
// store keeps the program's thread from the writer's input: once it ends,
// what the writer did since its last turn is judged as done during a stop
// of the thread (ThreadStop).
namespace LongStore {

// Marks a store as running for as long as it lives.
class Run
{
public:
    // `name` says what runs, as the writer knows it ("Journal Import Wizard:
    // Importing the journal entries").
    explicit Run(const QString &name);
    ~Run();
    Run(const Run &) = delete;
    Run &operator=(const Run &) = delete;

    // False when another store was running already: this one must not start.
    bool holds() const { return m_holds; }

private:
    bool m_holds = false;
    qint64 m_begunAt = 0; // ThreadStop's clock
};

// Marks the store's own event handling: whatever runs inside it comes from
// another window or a timer.
class Yield
{
public:
    Yield();
    ~Yield();
    Yield(const Yield &) = delete;
    Yield &operator=(const Yield &) = delete;

private:
    bool m_outer = false;
};

// The name of the store that runs; empty when none does.
QString running();
bool isRunning();
// When the store that runs began (ThreadStop's clock); 0 when none runs.
qint64 runningSince();
// Whether the store is handling events now.
bool isYielding();
// The reason given for a write refused while the store runs.
QString busyText();

} // namespace LongStore
