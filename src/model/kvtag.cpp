#include "model/kvtag.h"

KvTag::KvTag(int id, const QString &text, int journalCount, int todoCount)
    : m_journalCount(journalCount)
    , m_todoCount(todoCount)
    , m_id(id)
    , m_text(text)
{
}
