#include "model/kvcollection.h"

KvCollection::KvCollection(int id, int parentId, int sequence, const QString &name,
                           const QString &description, const QString &icon)
    : m_id(id)
    , m_parentId(parentId)
    , m_sequence(sequence)
    , m_name(name)
    , m_description(description)
    , m_icon(icon)
{
}
