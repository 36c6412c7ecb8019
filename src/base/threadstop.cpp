#include "base/threadstop.h"

#include <QCoreApplication>
#include <QThread>

#include <chrono>

namespace ThreadStop {

namespace {
Listener &listener()
{
    static Listener fn;
    return fn;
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
    if (!app || QThread::currentThread() != app->thread() || !listener())
        return;
    listener()(since);
}

void setListener(Listener fn)
{
    listener() = std::move(fn);
}

} // namespace ThreadStop
