#pragma once
#include "model/kvtag.h"

#include <QHash>
#include <QList>
#include <QMap>

// Adds to `uses`, per cached tag id, how often the entities of one kind use
// the tag. Entities whose tag list is in memory count from there (it may hold
// changes not saved yet); all others from their stored links, read in one
// aggregate: storedLinks(ids of the entities counted already).
template<class E, class StoredLinks>
void countTagUses(const QMap<int, E *> &entities, const QMap<int, KvTag *> &tags, StoredLinks storedLinks,
                  QHash<int, int> &uses)
{
    QList<int> inMemory;
    for (const E *e : entities) {
        if (!e || !e->tagsRetrieved())
            continue;
        inMemory.append(e->getId());
        for (const KvTag *tag : e->loadedTags()) {
            if (tag && tags.contains(tag->getId()))
                ++uses[tag->getId()];
        }
    }
    const QHash<int, int> stored = storedLinks(inMemory);
    for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
        if (tags.contains(it.key()))
            uses[it.key()] += it.value();
    }
}
