#pragma once
#include "storage/entitykeeper.h"
#include "base/sqlexec.h"

#include <QMap>
#include <QSet>
#include <QStringList>
#include <QString>

#include <functional>
#include <type_traits>

// The cache's map of one kind of entity, with the ways the kind is read and
// the lookup families every kind shares:
//   family A          findLoaded:         whole kind loaded on first use, then looked up
//   family B          find:               a miss reads one row and keeps it
//   family A then B   findLoadedThenRead: loaded on first use, a miss then reads one row
//   by text           findBy:             loaded on first use, first match in ascending id order
// The store owns the entities in its map. Every change goes through put, take,
// loadWhole or reset, which retire what leaves the map (EntityKeeper) and, while
// a cache write runs, log how to undo the change.
template<class T>
class KindStore
{
public:
    using Map = QMap<int, T *>;
    using TextMap = QMap<QString, T *>;

    explicit KindStore(EntityKeeper &keeper)
        : m_keeper(keeper)
    {
        keeper.addResetter([this] { reset(); });
    }
    ~KindStore()
    {
        const QList<T *> all = m_map.values();
        for (T *e : QSet<T *>(all.cbegin(), all.cend())) {
            if (e && !m_keeper.isRetired(e))
                delete e;
        }
    }
    KindStore(const KindStore &) = delete;
    KindStore &operator=(const KindStore &) = delete;

    // How the kind is read: the whole-table reader fills the map (and the
    // second index by text, for kinds that have one); the single-row reader
    // returns a new entity or null.
    std::function<int(Map &, TextMap &)> readAll;
    std::function<T *(int)> readOne;
    // For kinds with a second index by text: the entity's key in it.
    std::function<QString(const T *)> textKey;

    const Map &map() const { return m_map; }
    const TextMap &textMap() const { return m_text; }
    bool isRetrieved() const { return m_retrieved; }

    // Loads the whole kind on first use. Entities filed before (read singly,
    // created, saved) stay the cached ones for their ids.
    void ensureLoaded()
    {
        if (!m_retrieved)
            loadWhole(KeepCached);
    }

    enum LoadMode { KeepCached, Reread };

    // For kinds whose whole re-read can tell an unchanged row: whether the
    // entity just read shows what the cached one shows. Setting it also
    // promises that the kind's readers hand their new entities to nothing
    // but the maps they fill, so a copy that is not filed can be freed at once.
    std::function<bool(const T *cached, const T *read)> readsAsCached;
    // For kinds that read their table row by row: the whole-table reader,
    // which hands each entity it reads to `file` and files what that returns
    // (the entity read, or the cached one it stands for, having let go of the
    // one read), so that a whole read never holds a second copy of what is
    // cached. Kinds without it are read whole through readAll.
    using File = std::function<T *(T *read)>;
    std::function<int(Map &, TextMap &, const File &file)> readAllFiling;
    // What a cached entity that stays takes from its row read again (a list
    // it never read, say) before the entity read is let go.
    std::function<void(T *kept, T *read)> keepsFromRead;

    // Reads the whole kind, whatever the flag says, and returns the number of
    // rows read.
    // KeepCached (the first load, an import's new rows) leaves the entities
    // already filed under the ids read in place, as they are in memory.
    // Reread brings the map into line with the table: an entity whose row
    // reads as it (readsAsCached) stays the cached one, so the windows that
    // hold it keep it and nothing piles up in the EntityKeeper; one whose row
    // changed leaves the cache for the object read anew; one whose row went
    // leaves it with nothing in its place (deleted). A re-read that fails
    // changes nothing and the next use reads the kind again. After a failed
    // KeepCached load what was read stays filed and the next use reads the
    // kind again.
    int loadWhole(LoadMode mode = Reread)
    {
        return mode == KeepCached && !readAllFiling ? loadKeepingCached() : loadAnew(mode);
    }

    // Family A.
    T *findLoaded(int id)
    {
        ensureLoaded();
        return m_map.value(id);
    }

    // Family B: no check of the id; an id without a row gives null and is read
    // again next time.
    T *find(int id)
    {
        if (T *e = m_map.value(id))
            return e;
        T *e = readOne ? readOne(id) : nullptr;
        if (e)
            put(id, e);
        return e;
    }

    // Family A then B.
    T *findLoadedThenRead(int id)
    {
        ensureLoaded();
        return find(id);
    }

    // Lookup by text: the first entity, in ascending id order, whose text
    // (keyOf) equals `text` exactly.
    template<class KeyOf>
    T *findBy(const QString &text, KeyOf keyOf)
    {
        ensureLoaded();
        for (T *e : std::as_const(m_map)) {
            if (e && keyOf(e) == text)
                return e;
        }
        return nullptr;
    }

    // Hands every cached entity whose parent id is `parentId` to `add`, in
    // ascending id order (the whole kind is loaded on first use); returns how many.
    template<class Add>
    int forEachChild(int parentId, Add add)
    {
        ensureLoaded();
        int count = 0;
        for (T *e : std::as_const(m_map)) {
            if (e && e->getParentId() == parentId) {
                add(e);
                ++count;
            }
        }
        return count;
    }

    // Registers that the entities of this kind hold lists of U, which
    // `substitute` updates: when entities of U leave the cache, every entity
    // of this map drops them or takes their replacements.
    template<class U, class Holder>
    void holdsListsOf(void (Holder::*substitute)(const QHash<U *, U *> &))
    {
        static_assert(std::is_base_of_v<Holder, T>, "the list belongs to this kind");
        m_keeper.onRetire<U>([this, substitute](const QHash<U *, U *> &by) {
            for (T *e : std::as_const(m_map)) {
                if (e)
                    (e->*substitute)(by);
            }
        });
    }

    // For the elements of `list` that have left the cache: the entity now
    // filed under the id of one that was read again, null for one that was
    // deleted (or dropped by a database switch), even when a newer entity
    // has taken its id since: that one is not what the writer chose.
    QHash<T *, T *> liveReplacements(const QList<T *> &list) const
    {
        QHash<T *, T *> by;
        for (T *e : list) {
            if (e && m_keeper.isRetired(e))
                by.insert(e, m_keeper.wasDropped(e) ? nullptr : m_map.value(e->getId()));
        }
        return by;
    }

    // Files `e` under `id`, taking ownership; the entity it replaces leaves
    // the cache.
    void put(int id, T *e)
    {
        const bool had = m_map.contains(id);
        T *previous = m_map.value(id);
        if (previous == e && had)
            return;
        m_map.insert(id, e);
        QString key;
        T *previousForKey = nullptr;
        bool hadKey = false;
        if (textKey && e) {
            key = textKey(e);
            hadKey = m_text.contains(key);
            previousForKey = m_text.value(key);
            m_text.insert(key, e);
        }
        if (previous)
            dropFromText(previous);
        // A retired object filed again belongs to the map once more.
        m_keeper.cancelPending(e);
        m_keeper.reclaim(e);
        m_keeper.retire(previous, e);
        m_keeper.addUndo([this, id, e, previous, had, key, previousForKey, hadKey] {
            if (had)
                m_map.insert(id, previous);
            else
                m_map.remove(id);
            if (textKey && e) {
                if (hadKey)
                    m_text.insert(key, previousForKey);
                else
                    m_text.remove(key);
            }
            if (previous) {
                m_keeper.cancelPending(previous);
                if (textKey)
                    m_text.insert(textKey(previous), previous);
            }
            m_keeper.retire(e, previous);
        });
    }
    void put(T *e) { put(e->getId(), e); }

    // Removes the entity filed under `id`; it leaves the cache.
    void take(int id)
    {
        if (!m_map.contains(id))
            return;
        T *previous = m_map.take(id);
        if (!previous)
            return;
        const QStringList keys = dropFromText(previous);
        m_keeper.retire(previous, static_cast<T *>(nullptr));
        m_keeper.addUndo([this, id, previous, keys] {
            m_keeper.cancelPending(previous);
            m_map.insert(id, previous);
            for (const QString &k : keys)
                m_text.insert(k, previous);
        });
    }

    // Files the entity under its text key as it is now (after a rename),
    // dropping the entries under its old key.
    void rekey(T *e)
    {
        if (!textKey || !e)
            return;
        const QStringList oldKeys = dropFromText(e);
        const QString key = textKey(e);
        const bool had = m_text.contains(key);
        T *previous = m_text.value(key);
        m_text.insert(key, e);
        m_keeper.addUndo([this, e, oldKeys, key, had, previous] {
            if (had)
                m_text.insert(key, previous);
            else
                m_text.remove(key);
            for (const QString &k : oldKeys)
                m_text.insert(k, e);
        });
    }

    // Database switch: the map empties and the kind is read again on first use.
    void reset()
    {
        QHash<T *, T *> gone;
        for (T *e : std::as_const(m_map)) {
            if (e)
                gone.insert(e, nullptr);
        }
        m_map.clear();
        m_text.clear();
        m_retrieved = false;
        m_keeper.retire(gone);
    }

private:
    int loadKeepingCached()
    {
        const Map oldMap = m_map;
        const TextMap oldText = m_text;
        const bool wasRetrieved = m_retrieved;
        const SqlExec::FailureWatch watch;
        const int rows = readAll ? readAll(m_map, m_text) : 0;
        m_retrieved = watch.clean();
        QHash<T *, T *> replaced;
        QList<T *> left; // entities of the old map that leave the cache
        QSet<T *> unfiled;
        for (auto it = oldMap.cbegin(); it != oldMap.cend(); ++it) {
            T *old = it.value();
            T *now = m_map.value(it.key());
            if (!old || old == now)
                continue;
            if (now) {
                // The fresh copy was never handed out: the cached one stays.
                m_map.insert(it.key(), old);
                for (auto t = m_text.begin(); t != m_text.end(); ++t) {
                    if (t.value() == now)
                        t.value() = old;
                }
                if (readsAsCached)
                    unfiled.insert(now);
                else
                    replaced.insert(now, old);
            } else {
                replaced.insert(old, now);
                left.append(old);
            }
        }
        m_keeper.retire(replaced);
        logUndoOfLoad(oldMap, oldText, wasRetrieved, left);
        qDeleteAll(unfiled);
        return rows;
    }

    // The whole kind read into a new map that then takes the place of the
    // cached one; entities cached before stay where the mode says so.
    int loadAnew(LoadMode mode)
    {
        const Map oldMap = m_map;
        const TextMap oldText = m_text;
        const bool wasRetrieved = m_retrieved;
        const auto stays = [&](T *cached, T *read) {
            return cached && read && cached != read
                   && (mode == KeepCached || (readsAsCached && readsAsCached(cached, read)));
        };
        Map read;
        TextMap readText;
        const SqlExec::FailureWatch watch;
        int rows = 0;
        if (readAllFiling) {
            rows = readAllFiling(read, readText, [&](T *e) {
                T *cached = e ? oldMap.value(e->getId()) : nullptr;
                if (!stays(cached, e))
                    return e;
                if (keepsFromRead)
                    keepsFromRead(cached, e);
                delete e;
                return cached;
            });
        } else if (readAll) {
            rows = readAll(read, readText);
        }
        const bool clean = watch.clean();
        QSet<T *> copies; // entities read that are not filed
        if (!clean && mode == Reread) {
            const QList<T *> cachedOnes = oldMap.values();
            const QSet<T *> cached(cachedOnes.cbegin(), cachedOnes.cend());
            const auto collect = [&](const auto &made) {
                for (T *e : made) {
                    if (e && !cached.contains(e))
                        copies.insert(e);
                }
            };
            collect(read);
            collect(readText);
            m_retrieved = false;
            m_keeper.addUndo([this, wasRetrieved] { m_retrieved = wasRetrieved; });
            freeOrRetire(copies);
            return rows;
        }
        QHash<T *, T *> filedAs; // each entity read: the one filed for its row
        QHash<T *, T *> replaced;
        QList<T *> left; // entities of the old map that leave the cache
        for (auto it = read.begin(); it != read.end(); ++it) {
            T *copy = it.value();
            T *cached = oldMap.value(it.key());
            if (stays(cached, copy)) {
                filedAs.insert(copy, cached);
                copies.insert(copy);
                it.value() = cached;
                continue;
            }
            if (copy)
                filedAs.insert(copy, copy);
            if (cached && cached != copy && !replaced.contains(cached)) {
                replaced.insert(cached, copy);
                left.append(cached);
            }
        }
        for (auto it = oldMap.cbegin(); it != oldMap.cend(); ++it) {
            if (!it.value() || read.contains(it.key()) || replaced.contains(it.value()))
                continue;
            if (clean) {
                replaced.insert(it.value(), nullptr); // its row went
                left.append(it.value());
            } else {
                read.insert(it.key(), it.value()); // perhaps not read: not taken for gone
            }
        }
        for (auto t = readText.begin(); t != readText.end(); ++t)
            t.value() = filedAs.value(t.value(), t.value());
        m_map = read;
        m_text = readText;
        if (!clean) {
            for (auto t = oldText.cbegin(); t != oldText.cend(); ++t) {
                if (t.value() && !m_text.contains(t.key()) && m_map.value(t.value()->getId()) == t.value())
                    m_text.insert(t.key(), t.value());
            }
        }
        m_retrieved = clean;
        m_keeper.retire(replaced);
        logUndoOfLoad(oldMap, oldText, wasRetrieved, left);
        freeOrRetire(copies);
        return rows;
    }

    // A failed write puts the map back as it was before the load; what the
    // load filed leaves the cache again.
    void logUndoOfLoad(const Map &oldMap, const TextMap &oldText, bool wasRetrieved, const QList<T *> &left)
    {
        m_keeper.addUndo([this, oldMap, oldText, wasRetrieved, left] {
            QHash<T *, T *> phantoms; // read inside the failed write
            for (auto it = m_map.cbegin(); it != m_map.cend(); ++it) {
                if (it.value() && oldMap.value(it.key()) != it.value())
                    phantoms.insert(it.value(), oldMap.value(it.key()));
            }
            for (T *old : left)
                m_keeper.cancelPending(old);
            m_map = oldMap;
            m_text = oldText;
            m_retrieved = wasRetrieved;
            m_keeper.retire(phantoms);
        });
    }

    // Copies that were read but never filed: freed where the kind promises
    // nothing else points to them, kept by the EntityKeeper otherwise.
    void freeOrRetire(const QSet<T *> &copies)
    {
        if (readsAsCached) {
            qDeleteAll(copies);
            return;
        }
        QHash<T *, T *> gone;
        for (T *e : copies)
            gone.insert(e, nullptr);
        m_keeper.retire(gone);
    }

    // Removes the text-index entries that still point to `e`; returns their keys.
    QStringList dropFromText(T *e)
    {
        QStringList keys;
        for (auto it = m_text.begin(); it != m_text.end();) {
            if (it.value() == e) {
                keys.append(it.key());
                it = m_text.erase(it);
            } else {
                ++it;
            }
        }
        return keys;
    }

    EntityKeeper &m_keeper;
    Map m_map;
    TextMap m_text;
    bool m_retrieved = false;
};
