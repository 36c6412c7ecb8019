#pragma once
#include <QList>

#include <algorithm>
#include <functional>

// Two lists of categories or bookmarks of a library item hold the same
// entries, as often each, whatever their order: a list read back from the
// cache may come in another order than a window's.
template<class T>
bool sameLinks(QList<T *> a, QList<T *> b)
{
    if (a.size() != b.size())
        return false;
    std::sort(a.begin(), a.end(), std::less<T *>());
    std::sort(b.begin(), b.end(), std::less<T *>());
    return std::equal(a.cbegin(), a.cend(), b.cbegin());
}
