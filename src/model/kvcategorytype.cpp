#include "model/kvcategorytype.h"
#include "model/kvlists.h"
#include "storage/kvdbbuffer.h"

KvCategoryType::KvCategoryType(int id, const QString &name, const QString &permanentName,
                               const QString &description, const QString &image, int parentId)
    : m_id(id)
    , m_parentId(parentId)
    , m_name(name)
    , m_permanentName(permanentName)
    , m_description(description)
    , m_image(image)
{
}

QList<KvCategoryType *> *KvCategoryType::getChildren()
{
    return m_children.get([this] {
        if (gpBuf)
            gpBuf->fillChildrenForCategoryType(this);
    });
}

void KvCategoryType::addChildCategoryType(KvCategoryType *child)
{
    m_children.add(child);
}

void KvCategoryType::substituteChildren(const QHash<KvCategoryType *, KvCategoryType *> &by)
{
    m_children.substitute(by);
}

QString KvCategoryType::getFullString() const
{
    return KvLists::fullPath(m_name, m_parentId,
                             [](int id) { return gpBuf ? gpBuf->getCategoryType(id) : nullptr; });
}
