/*
 * Holds the replaceable time source in a function-local static, built on its first use.
 */
#include "base/clock.h"

namespace {
std::function<QDateTime()> &source()
{
    static std::function<QDateTime()> fn;
    return fn;
}
}

namespace Clock {
QDateTime now() { return source() ? source()() : QDateTime::currentDateTime(); }
void setNow(std::function<QDateTime()> fn) { source() = std::move(fn); }
}
