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
    KvCategory *category = cached(id);
    if (!category)
        return false;
    const QList<KvCategory *> *children = category->getChildren();
    for (const KvCategory *listed : categories) {
        if (listed && (listed->getId() == id || KvLists::containsId(*children, listed->getId())))
            return true;
    }
    return false;
}
