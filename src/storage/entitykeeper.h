#pragma once
#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>

#include <functional>
#include <typeindex>

// Keeps every entity that leaves the cache (deleted, replaced by a reload,
// dropped by a database switch) alive until the cache itself goes, or until
// a database switch has closed every window that could point to one, so a
// window that still points to one cannot crash, and tells the holders of
// lists of that kind to let go of it (the retire hooks).
//
// While a cache write runs, retirements wait for its outcome and every change
// the cache makes to its maps is logged: a failed write undoes them, so the
// cache never files a phantom object nor loses a live one.
class EntityKeeper
{
public:
    EntityKeeper() = default;
    ~EntityKeeper();
    EntityKeeper(const EntityKeeper &) = delete;
    EntityKeeper &operator=(const EntityKeeper &) = delete;

    // The hook learns, per batch of retiring entities of kind T, which object
    // takes each one's place (null: none), and substitutes or drops them in
    // the lists it knows.
    template<class T>
    void onRetire(std::function<void(const QHash<T *, T *> &)> hook)
    {
        m_hooks[typeid(T)].append(
            [hook](const void *batch) { hook(*static_cast<const QHash<T *, T *> *>(batch)); });
    }

    template<class T>
    void retire(const QHash<T *, T *> &replacedBy)
    {
        if (m_depth > 0 && !m_undoing) {
            for (auto it = replacedBy.cbegin(); it != replacedBy.cend(); ++it)
                m_pending.append(Pending{typeid(T), it.key(), it.value(), &flushAs<T>});
            return;
        }
        retireNow(replacedBy);
    }

    template<class T>
    void retire(T *gone, T *replacement = nullptr)
    {
        if (gone && gone != replacement)
            retire(QHash<T *, T *>{{gone, replacement}});
    }

    // An entity that is filed again (a window saved an object that a reload
    // had replaced) belongs to its map once more.
    void reclaim(const void *entity)
    {
        m_owned.remove(entity);
        m_dropped.remove(entity);
    }
    // A retirement still waiting for its write is called off.
    void cancelPending(const void *entity);
    bool isRetired(const void *entity) const { return m_owned.contains(entity); }
    // Retired with nothing in its place: deleted, or dropped by a database switch.
    bool wasDropped(const void *entity) const { return m_dropped.contains(entity); }
    int retiredCount() const { return int(m_owned.size()); }

    // ---- Writes ----
    // Returns the mark that endWrite takes.
    int beginWrite();
    void endWrite(int mark, bool committed);
    bool writing() const { return m_depth > 0; }
    // Runs after every outermost write, once its retirements are done, with
    // whether it was committed.
    void onWritesEnded(std::function<void(bool committed)> hook) { m_writesEnded = std::move(hook); }
    // Logs how to undo a change; nothing happens outside a write.
    void addUndo(std::function<void()> undo);

    // ---- Database switch ----
    void addResetter(std::function<void()> reset) { m_resetters.append(std::move(reset)); }
    void resetAll();
    // Frees every retired entity and forgets it (isRetired and wasDropped
    // are false for its address from then on); returns how many went. Only
    // for a database switch, once nothing can point to one any more: no
    // window of the database left is open, and those that stay hold
    // nothing of it. Frees nothing while a write runs.
    int freeRetired();

private:
    using Flush = void (*)(EntityKeeper *, const QList<QPair<void *, void *>> &);
    struct Pending
    {
        std::type_index type;
        void *gone;
        void *replacement;
        Flush flush;
    };

    template<class T>
    static void flushAs(EntityKeeper *keeper, const QList<QPair<void *, void *>> &items)
    {
        QHash<T *, T *> batch;
        for (const auto &item : items)
            batch.insert(static_cast<T *>(item.first), static_cast<T *>(item.second));
        keeper->retireNow(batch);
    }

    template<class T>
    void retireNow(const QHash<T *, T *> &replacedBy)
    {
        for (auto it = replacedBy.cbegin(); it != replacedBy.cend(); ++it) {
            T *gone = it.key();
            if (!gone || gone == it.value())
                continue;
            if (!m_owned.contains(gone))
                m_owned.insert(gone, [gone] { delete gone; });
            if (!it.value())
                m_dropped.insert(gone);
        }
        for (const auto &hook : m_hooks.value(typeid(T)))
            hook(&replacedBy);
    }

    void flushPending();

    QHash<std::type_index, QList<std::function<void(const void *)>>> m_hooks;
    QHash<const void *, std::function<void()>> m_owned; // retired entities and how to free them
    QSet<const void *> m_dropped;
    QList<Pending> m_pending;
    QList<std::function<void()>> m_undo;
    QList<std::function<void()>> m_resetters;
    std::function<void(bool)> m_writesEnded;
    int m_depth = 0;
    bool m_undoing = false;
};
