#pragma once
#include <QDateTime>
#include <functional>

// "Now" for the whole program; tests replace it with a fixed clock.
namespace Clock {
QDateTime now();
void setNow(std::function<QDateTime()> source); // an empty function restores the system clock
}
