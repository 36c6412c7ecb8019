#pragma once
#include "model/kvlists.h"

#include <QString>

// A node of the writer's category tree (row of cats); parent id 0 marks a
// top-level category.
class KvCategory
{
public:
    KvCategory() = default;
    KvCategory(int id, const QString &name, const QString &description, const QString &image, int parentId);

    // The cached categories whose parent is this one, in ascending id order;
    // filled through the cache on first use.
    QList<KvCategory *> *getChildren();
    void addChildCategory(KvCategory *child);
    void substituteChildren(const QHash<KvCategory *, KvCategory *> &by);
    bool childrenRetrieved() const { return m_children.retrieved(); }

    // Names from the root down to this category, joined by "::".
    QString getFullString() const;

    int getId() const { return m_id; }
    void setId(int id) { m_id = id; }
    int getParentId() const { return m_parentId; }
    void setParentId(int id) { m_parentId = id; }
    QString getName() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    QString getDescription() const { return m_description; }
    void setDescription(const QString &description) { m_description = description; }
    QString getImage() const { return m_image; }
    void setImage(const QString &image) { m_image = image; }

private:
    int m_id = -1;
    int m_parentId = 0;
    QString m_name;
    QString m_description;
    QString m_image;
    KvLazyList<KvCategory> m_children;
};
