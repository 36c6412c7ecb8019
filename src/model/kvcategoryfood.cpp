#include "model/kvcategoryfood.h"
#include "storage/kvdbbuffer.h"

KvCategoryFood::KvCategoryFood(int id, const QString &name, const QString &description, const QString &image,
                               int parentId)
    : KvCategoryNode(id, name, description, image, parentId)
{
}

void KvCategoryFood::fillChildren(KvCategoryFood *category)
{
    if (gpBuf)
        gpBuf->fillChildrenForFoodCategory(category);
}

KvCategoryFood *KvCategoryFood::cached(int id)
{
    return gpBuf ? gpBuf->getFoodCategory(id) : nullptr;
}
