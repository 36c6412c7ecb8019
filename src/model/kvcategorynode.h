#pragma once
#include "model/kvlists.h"

#include <QString>

// The shape categories and category types share: a node of a tree by parent
// id (0 for a top-level node) with a name, a description, an image and its
// children, which the cache fills on first use. T supplies, as static
// functions, fillChildren(T*) (the cache's fill) and cached(int) (the cache's
// look-up by id).
template<class T>
class KvCategoryNode
{
public:
    // The cached nodes whose parent is this one, in ascending id order.
    QList<T *> *getChildren()
    {
        return m_children.get([this] { T::fillChildren(static_cast<T *>(this)); });
    }
    bool childrenRetrieved() const { return m_children.retrieved(); }
    void substituteChildren(const QHash<T *, T *> &by) { m_children.substitute(by); }
    // The children are read again when next asked for (the cached nodes
    // under this one may have changed).
    void forgetChildren()
    {
        m_children.clear();
        m_children.setRetrieved(false);
    }

    // Names from the root down to this node, joined by "::"; ends at a
    // missing parent or a cycle.
    QString getFullString() const { return KvLists::fullPath(m_name, m_parentId, &T::cached); }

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

protected:
    KvCategoryNode() = default;
    KvCategoryNode(int id, const QString &name, const QString &description, const QString &image, int parentId)
        : m_id(id)
        , m_parentId(parentId)
        , m_name(name)
        , m_description(description)
        , m_image(image)
    {
    }
    void addChild(T *child) { m_children.add(child); }

private:
    int m_id = -1;
    int m_parentId = 0;
    QString m_name;
    QString m_description;
    QString m_image;
    KvLazyList<T> m_children;
};
