#pragma once
#include "base/seams.h"

#include <QString>

// A stored name inside a list's title line or hint, or a menu heading:
// shortened (see Seams::elided) so that a name as long as an import may
// store keeps the window within the screen.
constexpr int TitleNameLetters = 30;
inline QString nameInTitle(const QString &name)
{
    return Seams::elided(name, TitleNameLetters);
}
