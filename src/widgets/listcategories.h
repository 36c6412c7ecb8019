#pragma once
#include "model/itemdomains.h"

#include <QList>
#include <QListWidget>

class KvCategory;
class QAction;

// The categories of one item, or of a manager window's category filter: one
// row per category (its full path; the id under Qt::UserRole), the same
// categories in categoryList for the owner to read. The writer changes them
// only through the category chooser; afterwards the journal and to-do
// managers re-filter ("setCatsInModel") and a bookmark window marks its
// details changed ("setCategoriesChanged").
class ListCategories : public QListWidget
{
    Q_OBJECT
public:
    ListCategories(QWidget *owner, TopicDomain domain);

    // Appends the cached category with this id; an unknown id adds nothing.
    void addCategory(int id);
    // Shows exactly these categories (null entries skipped) and returns how
    // many; a null list returns -1 and changes nothing.
    int loadCategoryList(const QList<KvCategory *> *categories);
    // Drops the categories deleted since they were listed (in this window or
    // another) and lists the cached object of those read again (LiveItems);
    // `modified` stays. Returns whether the list changed.
    bool followDeletions();
    // Lists the same categories again under their paths as they are now (a
    // category or one above it renamed); `modified` stays.
    void showPathsAsStored();
    bool isModified() const { return modified; }
    TopicDomain topicDomain() const { return m_domain; }

    // Read directly by the owner; the owner also clears modified.
    QList<KvCategory *> categoryList;
    bool modified = false;

Q_SIGNALS:
    void modificationChanged(bool modified);
    void topicModified(TopicDomain domain, bool modified);

public Q_SLOTS:
    // Runs the chooser with the listed categories ticked; on OK shows the
    // ticked ones, calls back the owner and sets modified. Returns whether OK.
    bool selectCategories();
    void itemDoubleClick(const QModelIndex &index);
    void clearAll();

private:
    QWidget *m_owner;
    TopicDomain m_domain;
    QAction *m_changeAct;
};
