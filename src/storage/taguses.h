#pragma once
#include "model/kvtag.h"

#include <QHash>
#include <QList>
#include <QMap>

// Adds to `uses`, per cached tag id, how often the entities of one kind use
// the tag. Entities whose tag list is in memory count from there (it may hold
// changes not saved yet); all others from their stored links, read in one
// aggregate: storedLinks(ids of the entities counted already, &ok). False when
// the stored links could not be read (every tag would then look unused).
template<class E, class StoredLinks>
bool countTagUses(const QMap<int, E *> &entities, const QMap<int, KvTag *> &tags, StoredLinks storedLinks,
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
    bool read = false;
    const QHash<int, int> stored = storedLinks(inMemory, &read);
    for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
        if (tags.contains(it.key()))
            uses[it.key()] += it.value();
    }
    return read;
}
