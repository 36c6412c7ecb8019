#include "storage/cachetransaction.h"
#include "storage/entitykeeper.h"

CacheTransaction::CacheTransaction(EntityKeeper &keeper)
    : m_keeper(keeper)
    , m_mark(keeper.beginWrite())
{
}

CacheTransaction::~CacheTransaction()
{
    if (!m_ended)
        m_keeper.endWrite(m_mark, false);
}

bool CacheTransaction::commit()
{
    if (m_ended)
        return false;
    const bool ok = m_sql.commit();
    m_ended = true;
    m_keeper.endWrite(m_mark, ok);
    return ok;
}

void CacheTransaction::onRollback(std::function<void()> undo)
{
    m_keeper.addUndo(std::move(undo));
}
