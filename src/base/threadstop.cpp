/*
 * Records stops of the application's thread and passes their starting moment to one replaceable
 * listener.
 */
#include "base/threadstop.h"

#include <QCoreApplication>
#include <QThread>

#include <atomic>
#include <chrono>

namespace ThreadStop {

namespace {
Listener &listener()
{
    static Listener fn;
    return fn;
}

std::atomic<qint64> &lastBegun()
{
    static std::atomic<qint64> at{0};
    return at;
}
} // namespace

qint64 now()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void began(qint64 since)
{
    const QCoreApplication *app = QCoreApplication::instance();
    // Calls from other threads, or without an application object, leave no record.
    if (!app || QThread::currentThread() != app->thread())
        return;
    // Keeps the moment of telling, not `since`: a stop from 1000 told at 1700 leaves 1700.
    lastBegun() = now();
    if (listener())
        listener()(since);
}

qint64 lastBegan()
{
    return lastBegun();
}

void setListener(Listener fn)
{
    listener() = std::move(fn);
}

} // namespace ThreadStop
