#include "model/kvlibrary.h"

KvLibrary::KvLibrary(int id, const QString &name, const QString &description, const QString &icon)
    : m_id(id)
    , m_name(name)
    , m_description(description)
    , m_icon(icon)
{
}
