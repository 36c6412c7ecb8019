#pragma once
#include "model/kvlists.h"

#include <QString>

// A node of the read-only tree of category types (row of cat_types).
class KvCategoryType
{
public:
    KvCategoryType() = default;
    KvCategoryType(int id, const QString &name, const QString &permanentName, const QString &description,
                   const QString &image, int parentId);

    QList<KvCategoryType *> *getChildren();
    void addChildCategoryType(KvCategoryType *child);
    void substituteChildren(const QHash<KvCategoryType *, KvCategoryType *> &by);
    QString getFullString() const;

    int getId() const { return m_id; }
    void setId(int id) { m_id = id; }
    int getParentId() const { return m_parentId; }
    void setParentId(int id) { m_parentId = id; }
    QString getName() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    QString getPermanentName() const { return m_permanentName; }
    void setPermanentName(const QString &name) { m_permanentName = name; }
    QString getDescription() const { return m_description; }
    void setDescription(const QString &description) { m_description = description; }
    QString getImage() const { return m_image; }
    void setImage(const QString &image) { m_image = image; }

private:
    int m_id = -1;
    int m_parentId = 0;
    QString m_name;
    QString m_permanentName;
    QString m_description;
    QString m_image;
    KvLazyList<KvCategoryType> m_children;
};
