#pragma once
// What a window holds of an item it showed by id: the library it has open,
// the folder, collection or category chosen in a tree or box, the prompt in
// its details. An id alone does not tell the item: once another window
// deleted it, a newer item may be found under the same id. So the window
// keeps the cache's object too (the cache keeps every object that leaves it
// alive until a database switch, which deletes every window but the journal
// managers, so the pointer stays valid) and asks before each use whether the
// item went.
#include <QHash>

namespace HeldItem {

// Whether the held item went: nothing is found under its id now (`now`
// null), or the cache's object `held` was deleted since, in this window or
// another, and `now`, if any, is a newer item that took its id. An object
// that a reload replaced has not gone: `now` is the one read again. With no
// object held (null), `now` alone tells.
bool went(const void *held, const void *now);

} // namespace HeldItem

// The cache's objects behind the ids that a tree, box or list shows, as they
// were when the window filled it: what a row stood for when the writer saw it.
template<class T>
class HeldObjects
{
public:
    void clear() { m_objects.clear(); }
    void hold(T *object)
    {
        if (object)
            m_objects.insert(object->getId(), object);
    }
    // The object shown under the id; null when none was held for it.
    T *at(int id) const { return m_objects.value(id); }
    // Whether the item shown under the id went (HeldItem::went), given the
    // cache's object under the id now.
    bool went(int id, const T *now) const { return HeldItem::went(at(id), now); }

private:
    QHash<int, T *> m_objects;
};
