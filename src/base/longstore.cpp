/*
 * Holds one shared record of the running store, which Run and Yield set and clear by their
 * lifetimes and the free functions read. A Yield has an effect only while a Run holds the record.
 */
#include "base/longstore.h"
#include "base/threadstop.h"

#include <QCoreApplication>

namespace LongStore {

namespace {
struct State
{
    QString name; // of the store that runs; empty when none does
    bool running = false;
    bool yielding = false;
    qint64 since = 0; // ThreadStop's clock
};

State &state()
{
    static State s;
    return s;
}
} // namespace

Run::Run(const QString &name)
{
    State &s = state();
    if (s.running)
        return;
    s.running = true;
    s.name = name;
    m_holds = true;
    m_begunAt = ThreadStop::now();
    s.since = m_begunAt;
}

Run::~Run()
{
    // A Run that was refused must leave the record of the holding one untouched.
    if (!m_holds)
        return;
    State &s = state();
    s.running = false;
    s.yielding = false;
    s.name.clear();
    s.since = 0;
    ThreadStop::began(m_begunAt);
}

Yield::Yield()
{
    State &s = state();
    // Only the outermost Yield sets and clears the flag; a nested one ending would otherwise
    // unmark event handling still under way.
    m_outer = s.running && !s.yielding;
    if (m_outer)
        s.yielding = true;
}

Yield::~Yield()
{
    if (m_outer)
        state().yielding = false;
}

QString running()
{
    return state().name;
}

qint64 runningSince()
{
    return state().since;
}

bool isRunning()
{
    return state().running;
}

bool isYielding()
{
    return state().running && state().yielding;
}

QString busyText()
{
    return QCoreApplication::translate("LongStore",
                                       "Nothing else can be stored while \"%1\" runs; try again once it has ended.")
        .arg(running());
}

} // namespace LongStore
