#include "model/kvbookmark.h"

KvBookmark::KvBookmark(int id, const QString &name, const QString &description, const QString &url,
                       bool favorite)
    : m_favorite(favorite)
    , m_id(id)
    , m_description(description)
    , m_name(name)
    , m_url(url)
{
}
