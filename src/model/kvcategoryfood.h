#pragma once
#include "model/kvcategorynode.h"

// A food category (row of cats_food), in a tree by parent id (0 at the top).
class KvCategoryFood : public KvCategoryNode<KvCategoryFood>
{
public:
    KvCategoryFood() = default;
    KvCategoryFood(int id, const QString &name, const QString &description, const QString &image, int parentId);

    void addChildCategory(KvCategoryFood *child) { addChild(child); }

    // For KvCategoryNode: the cache's fill of the children and its look-up.
    static void fillChildren(KvCategoryFood *category);
    static KvCategoryFood *cached(int id);
};
