#pragma once
#include <QFlags>

// How a page is searched for a text; the values are those of the page
// view's own find options.
namespace PageFind {
enum Flag {
    FindBackward = 0x1,
    FindCaseSensitively = 0x2,
    FindWrapsAroundDocument = 0x4,
};
Q_DECLARE_FLAGS(Flags, Flag)
} // namespace PageFind
Q_DECLARE_OPERATORS_FOR_FLAGS(PageFind::Flags)
