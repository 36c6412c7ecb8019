#pragma once
// What a window lists of items of another kind (the categories, tags or
// bookmarks of an entry, a manager's category filter) as the cache has them
// now. The list holds the cache's objects, which stay valid after they leave
// the cache (until a database switch, which deletes the windows that could
// hold them); an id alone would name a newer item once another window
// deleted the listed one.
#include "storage/kvdbbuffer.h"

#include <QList>

namespace LiveItems {

// The items as the cache has them now: one deleted since it was listed (in
// this window or another) leaves the list, one read again is the cached
// object of its id (`find`). Items the cache never held (new, unsaved ones)
// stay as they are. Sets *changed when the result differs from `items`.
template<class T, class Find>
QList<T *> of(const QList<T *> &items, Find find, bool *changed)
{
    QList<T *> live;
    for (T *item : items) {
        T *now = item;
        if (item && gpBuf && gpBuf->isRetired(item))
            now = gpBuf->wasDeleted(item) ? nullptr : find(item->getId());
        if (now)
            live.append(now);
        if (now != item)
            *changed = true;
    }
    return live;
}

} // namespace LiveItems
