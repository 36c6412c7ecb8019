#pragma once
#include "model/kvcategorynode.h"

// A node of the read-only tree of category types (row of cat_types).
class KvCategoryType : public KvCategoryNode<KvCategoryType>
{
public:
    KvCategoryType() = default;
    KvCategoryType(int id, const QString &name, const QString &permanentName, const QString &description,
                   const QString &image, int parentId);

    void addChildCategoryType(KvCategoryType *child) { addChild(child); }
    QString getPermanentName() const { return m_permanentName; }
    void setPermanentName(const QString &name) { m_permanentName = name; }

    // For KvCategoryNode: the cache's fill of the children and its look-up.
    static void fillChildren(KvCategoryType *type);
    static KvCategoryType *cached(int id);

private:
    QString m_permanentName;
};
