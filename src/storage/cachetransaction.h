#pragma once
#include "base/sqltransaction.h"

#include <functional>

class EntityKeeper;

// One public write of the cache: a database transaction (a savepoint when
// nested) together with the cache's own changes. Unless it is committed, the
// database rolls back and the cache's maps and the in-memory changes logged
// with onRollback are undone.
//
//   CacheTransaction tx(m_keeper);
//   if (!tx.isActive()) return false;
//   ... writer calls; return false on failure ...
//   return tx.commit();
class CacheTransaction
{
public:
    explicit CacheTransaction(EntityKeeper &keeper);
    ~CacheTransaction();
    CacheTransaction(const CacheTransaction &) = delete;
    CacheTransaction &operator=(const CacheTransaction &) = delete;

    bool isActive() const { return m_sql.isActive(); }
    bool commit();
    // Undoes an in-memory change (an id written into an entity, a moved
    // entry) when the write fails.
    void onRollback(std::function<void()> undo);

private:
    SqlTransaction m_sql;
    EntityKeeper &m_keeper;
    int m_mark;
    bool m_ended = false;
};
