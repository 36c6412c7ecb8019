#include "storage/kvdbbuffer.h"

void KvDbBuffer::countTodoTagUses(QHash<int, int> &uses)
{
    const QHash<int, int> stored = m_fill.countTodoTagLinks();
    for (auto it = stored.cbegin(); it != stored.cend(); ++it)
        uses[it.key()] += it.value();
}

bool KvDbBuffer::deleteAllTodos()
{
    return true;
}
