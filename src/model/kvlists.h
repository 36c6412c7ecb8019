#pragma once
#include "base/sqlexec.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

// Helpers for the lists inside entities. Those lists point to entities the
// cache owns and never own them.
namespace KvLists {

// Puts the new object in place of each element that `by` names; an element
// whose new object is null leaves the list.
template<class T>
void substitute(QList<T *> &list, const QHash<T *, T *> &by)
{
    if (by.isEmpty() || list.isEmpty())
        return;
    for (auto it = list.begin(); it != list.end();) {
        const auto found = by.constFind(*it);
        if (found == by.cend()) {
            ++it;
        } else if (found.value()) {
            *it = found.value();
            ++it;
        } else {
            it = list.erase(it);
        }
    }
}

template<class T>
bool containsId(const QList<T *> &list, int id)
{
    for (const T *e : list) {
        if (e && e->getId() == id)
            return true;
    }
    return false;
}

// Whether an element of `list` is `node` itself or one of its direct
// children (grandchildren do not count); false for no node.
template<class T>
bool containsNodeOrChild(const QList<T *> &list, T *node)
{
    if (!node)
        return false;
    const QList<T *> *children = node->getChildren();
    for (const T *e : list) {
        if (e && (e->getId() == node->getId() || containsId(*children, e->getId())))
            return true;
    }
    return false;
}

// Removes the last element with the id of `e`; false when there is none.
template<class T>
bool removeLastWithId(QList<T *> &list, const T *e)
{
    if (!e)
        return false;
    for (qsizetype i = list.size() - 1; i >= 0; --i) {
        if (list.at(i) && list.at(i)->getId() == e->getId()) {
            list.removeAt(i);
            return true;
        }
    }
    return false;
}

// The texts of the elements, in list order, joined by "," (no blank).
template<class T, class TextOf>
QString joinTexts(const QList<T *> &list, TextOf textOf)
{
    // Written into one text: the lists of many rows are joined at once.
    QString joined;
    bool first = true;
    for (const T *e : list) {
        if (!e)
            continue;
        if (!first)
            joined += QLatin1Char(',');
        joined += textOf(e);
        first = false;
    }
    return joined;
}

// The names from the root of a tree down to a node, joined by "::".
// `parentOf(id)` returns the cached node or null; the walk stops at a missing
// parent or at a cycle, keeping the names found so far.
template<class ParentOf>
QString fullPath(const QString &name, int parentId, ParentOf parentOf)
{
    QString path = name;
    QSet<int> seen;
    while (parentId > 0 && !seen.contains(parentId)) {
        seen.insert(parentId);
        const auto *parent = parentOf(parentId);
        if (!parent)
            break;
        path.prepend(parent->getName() + QStringLiteral("::"));
        parentId = parent->getParentId();
    }
    return path;
}

} // namespace KvLists

// A lazily loaded association, child or collection list of an entity: its
// getter fills it through the cache's fill operation for the owner. The list
// counts as retrieved only when every statement of the fill succeeded; a
// fill that failed leaves it marked as failed (readFailed), and the next get
// reads it again from an empty list, so that a failed read is never taken
// for an empty list. Setters, clear and add leave the flags alone, so a
// caller loads a list before it replaces it, and a list whose stored links
// could not be read stays failed whatever was put into it (a save refuses to
// write it over the stored links).
template<class T>
class KvLazyList
{
public:
    template<class Fill>
    QList<T *> *get(Fill fill)
    {
        if (!m_retrieved) {
            if (m_failed)
                m_items.clear(); // what a failed read left is no part of the stored list
            const SqlExec::FailureWatch watch;
            fill();
            m_retrieved = watch.clean();
            m_failed = !m_retrieved;
        }
        return &m_items;
    }
    QList<T *> *items() { return &m_items; } // as it is, without filling
    const QList<T *> &items() const { return m_items; }
    bool retrieved() const { return m_retrieved; }
    // Set by a read of a whole table for every list it filled.
    void setRetrieved(bool retrieved)
    {
        m_retrieved = retrieved;
        if (retrieved)
            m_failed = false;
    }
    bool readFailed() const { return m_failed; }
    void add(T *e)
    {
        if (e)
            m_items.append(e);
    }
    void clear() { m_items.clear(); }
    void reserve(qsizetype more) { m_items.reserve(m_items.size() + more); }
    void substitute(const QHash<T *, T *> &by) { KvLists::substitute(m_items, by); }

private:
    bool m_retrieved = false;
    bool m_failed = false;
    QList<T *> m_items;
};
