#include "input/windowsystemclock.h"

#include "base/threadstop.h"

#include <QEvent>
#include <QGuiApplication>
#include <QInputEvent>

namespace WindowSystemClock {

namespace {

// The least offset is taken over the last two spans of this length, so that
// clocks that drift apart are followed.
constexpr qint64 kSpanMs = 30000;

struct Learnt
{
    bool known = false;
    quint32 offset = 0; // the program's clock minus the window system's, mod 2^32
    qint64 spanStart = 0;
    bool spanKnown = false;
    quint32 spanLeast = 0;
    bool lastSpanKnown = false;
    quint32 lastSpanLeast = 0;
};

Learnt &learnt()
{
    static Learnt l;
    return l;
}

std::function<quint32()> &source()
{
    static std::function<quint32()> fn;
    return fn;
}

// The smaller of two offsets (mod 2^32).
quint32 least(quint32 a, quint32 b)
{
    return qint32(a - b) < 0 ? a : b;
}

// Whether the window system times its events by a clock of its own.
bool hasClock()
{
    static const bool has = [] {
        const QString platform = QGuiApplication::platformName();
        return !platform.isEmpty() && platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
    }();
    return has;
}

bool isInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
        return true;
    default:
        return false;
    }
}

} // namespace

void heard(const QEvent *event)
{
    if (!event->spontaneous() || !isInput(event->type()) || source() || !hasClock())
        return;
    const quint64 time = static_cast<const QInputEvent *>(event)->timestamp();
    if (time == 0)
        return;
    learn(quint32(time), ThreadStop::now());
}

void learn(quint32 time, qint64 now)
{
    const quint32 offset = quint32(now) - time;
    Learnt &l = learnt();
    if (!l.spanKnown || now - l.spanStart >= kSpanMs) {
        l.lastSpanKnown = l.spanKnown;
        l.lastSpanLeast = l.spanLeast;
        l.spanKnown = false;
        l.spanStart = now;
    }
    l.spanLeast = l.spanKnown ? least(l.spanLeast, offset) : offset;
    l.spanKnown = true;
    l.offset = l.lastSpanKnown ? least(l.lastSpanLeast, l.spanLeast) : l.spanLeast;
    l.known = true;
}

bool timeAt(qint64 at, quint32 *time)
{
    if (source()) {
        *time = source()() - quint32(ThreadStop::now() - at);
        return true;
    }
    const Learnt &l = learnt();
    if (!l.known)
        return false;
    *time = quint32(at) - l.offset;
    return true;
}

void setSource(std::function<quint32()> fn)
{
    source() = std::move(fn);
}

} // namespace WindowSystemClock
