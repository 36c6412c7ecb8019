#include "model/kvcategory.h"
#include "storage/kvdbbuffer.h"

KvCategory::KvCategory(int id, const QString &name, const QString &description, const QString &image,
                       int parentId)
    : KvCategoryNode(id, name, description, image, parentId)
{
}

void KvCategory::fillChildren(KvCategory *category)
{
    if (gpBuf)
        gpBuf->fillChildrenForCategory(category);
}

KvCategory *KvCategory::cached(int id)
{
    return gpBuf ? gpBuf->getCategory(id) : nullptr;
}

bool KvCategory::listsIdOrChild(const QList<KvCategory *> &categories, int id)
{
    return KvLists::containsNodeOrChild(categories, cached(id));
}
