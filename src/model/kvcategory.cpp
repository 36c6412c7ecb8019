#include "model/kvcategory.h"
#include "model/kvlists.h"
#include "storage/kvdbbuffer.h"

KvCategory::KvCategory(int id, const QString &name, const QString &description, const QString &image,
                       int parentId)
    : m_id(id)
    , m_parentId(parentId)
    , m_name(name)
    , m_description(description)
    , m_image(image)
{
}

QList<KvCategory *> *KvCategory::getChildren()
{
    return m_children.get([this] {
        if (gpBuf)
            gpBuf->fillChildrenForCategory(this);
    });
}

void KvCategory::addChildCategory(KvCategory *child)
{
    m_children.add(child);
}

void KvCategory::substituteChildren(const QHash<KvCategory *, KvCategory *> &by)
{
    m_children.substitute(by);
}

QString KvCategory::getFullString() const
{
    return KvLists::fullPath(m_name, m_parentId, [](int id) { return gpBuf ? gpBuf->getCategory(id) : nullptr; });
}
