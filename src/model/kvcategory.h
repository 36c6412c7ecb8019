#pragma once
#include "model/kvcategorynode.h"

// A node of the writer's category tree (row of cats); parent id 0 marks a
// top-level category.
class KvCategory : public KvCategoryNode<KvCategory>
{
public:
    KvCategory() = default;
    KvCategory(int id, const QString &name, const QString &description, const QString &image, int parentId);

    void addChildCategory(KvCategory *child) { addChild(child); }

    // Whether `categories` holds the category `id` or one of its direct
    // children; false when the cache has no such category.
    static bool listsIdOrChild(const QList<KvCategory *> &categories, int id);

    // For KvCategoryNode: the cache's fill of the children and its look-up.
    static void fillChildren(KvCategory *category);
    static KvCategory *cached(int id);
};
