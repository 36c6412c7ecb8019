#include "storage/entitykeeper.h"

#include <utility>

EntityKeeper::~EntityKeeper()
{
    // The holders of lists are gone by now: only take what is left.
    m_hooks.clear();
    flushPending();
    for (const auto &free : std::as_const(m_owned))
        free();
}

void EntityKeeper::cancelPending(const void *entity)
{
    for (int i = m_pending.size() - 1; i >= 0; --i) {
        if (m_pending.at(i).gone == entity)
            m_pending.removeAt(i);
    }
}

int EntityKeeper::beginWrite()
{
    ++m_depth;
    return m_undo.size();
}

void EntityKeeper::endWrite(int mark, bool committed)
{
    if (!committed) {
        // Undo newest first; retirements made while undoing happen at once.
        m_undoing = true;
        while (m_undo.size() > mark)
            m_undo.takeLast()();
        m_undoing = false;
    }
    if (--m_depth > 0)
        return;
    m_undo.clear();
    flushPending();
    if (m_writesEnded)
        m_writesEnded(committed);
}

void EntityKeeper::addUndo(std::function<void()> undo)
{
    if (m_depth > 0 && !m_undoing)
        m_undo.append(std::move(undo));
}

void EntityKeeper::flushPending()
{
    // One batch per kind, in the order the kinds first retired something.
    while (!m_pending.isEmpty()) {
        QList<Pending> pending;
        pending.swap(m_pending);
        QList<std::type_index> order;
        QHash<std::type_index, QList<QPair<void *, void *>>> batches;
        QHash<std::type_index, Flush> flushes;
        for (const Pending &p : std::as_const(pending)) {
            if (!flushes.contains(p.type)) {
                order.append(p.type);
                flushes.insert(p.type, p.flush);
            }
            batches[p.type].append(qMakePair(p.gone, p.replacement));
        }
        for (const std::type_index &type : std::as_const(order))
            flushes.value(type)(this, batches.value(type));
    }
}

void EntityKeeper::resetAll()
{
    for (const auto &reset : std::as_const(m_resetters))
        reset();
}

int EntityKeeper::freeRetired()
{
    if (m_depth > 0)
        return 0;
    flushPending();
    // Taken out first: a destructor never reaches back into the list.
    const QHash<const void *, std::function<void()>> owned = std::exchange(m_owned, {});
    m_dropped.clear();
    for (const auto &free : owned)
        free();
    return int(owned.size());
}
