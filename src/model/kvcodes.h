#pragma once
#include <QString>

#include <cstddef>

// Enumerations stored as the texts of their names: a value is the position of
// its name in the table.
namespace KvCodes {

// The stored name of a value; empty for a value outside the table.
template<std::size_t N>
QString text(const char *const (&names)[N], int value)
{
    return value >= 0 && std::size_t(value) < N ? QString::fromLatin1(names[value]) : QString();
}

// The value of a stored name, compared exactly; `fallback` for any other text.
template<std::size_t N>
int value(const char *const (&names)[N], const QString &text, int fallback)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (text == QLatin1String(names[i]))
            return int(i);
    }
    return fallback;
}

} // namespace KvCodes
