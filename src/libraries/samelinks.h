#pragma once
// The category and bookmark links of a library item, as the windows compare
// and merge them.
#include "base/savemerge.h"

#include <QList>
#include <QStringList>

#include <algorithm>
#include <functional>

// The entries of a cached list of links, without the null ones (a link whose
// target the cache could not find).
template<class T>
QList<T *> withoutNulls(const QList<T *> &list)
{
    QList<T *> kept;
    for (T *e : list) {
        if (e)
            kept.append(e);
    }
    return kept;
}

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

// How a list of links reads in a save's question: the names of what it
// links to, sorted.
template<class T>
QString linkNames(const QList<T *> &links)
{
    QStringList names;
    for (T *e : links) {
        if (e)
            names.append(e->getName());
    }
    names.sort(Qt::CaseInsensitive);
    return MergeText::of(names);
}

// A list of links as one field of a record of values (see mergeValues).
template<class Values, class T>
MergedField<Values> mergedLinks(const QString &label, QList<T *> Values::*member)
{
    return {label, [member](const Values &a, const Values &b) { return sameLinks(a.*member, b.*member); },
            [member](const Values &from, Values *to) { to->*member = from.*member; },
            [member](const Values &v) { return linkNames(v.*member); }};
}
