#include "model/kvcategorytype.h"
#include "storage/kvdbbuffer.h"

KvCategoryType::KvCategoryType(int id, const QString &name, const QString &permanentName,
                               const QString &description, const QString &image, int parentId)
    : KvCategoryNode(id, name, description, image, parentId)
    , m_permanentName(permanentName)
{
}

void KvCategoryType::fillChildren(KvCategoryType *type)
{
    if (gpBuf)
        gpBuf->fillChildrenForCategoryType(type);
}

KvCategoryType *KvCategoryType::cached(int id)
{
    return gpBuf ? gpBuf->getCategoryType(id) : nullptr;
}
