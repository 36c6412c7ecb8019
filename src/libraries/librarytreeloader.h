#pragma once
// The folder trees and flat item listings of the bookmark, contact and place
// libraries, written once for the three kinds. The cache's loaders that fill
// widgets (kvdbbuffer_librarylists.cpp) call them; they are built with the
// windows, never with the data layer.
//
// Folder tree rows, four text columns (the tree shows the first):
//   top item: the kind's label, "0", "0", "TOPFOLDER"
//   folder:   name, id, "0" at the top level or the stored parent id, "FOLDER";
//             the folder picture, and the description as tool tip
// Item rows, six text columns, all at the top level: the kind's rowOf(item,
// folder) gives them; the id is always in column 3.
#include "model/kvcollection.h"
#include "widgets/plaintooltip.h"

#include <QCoreApplication>
#include <QIcon>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTreeWidget>

namespace LibraryTreeLoader {

inline QTreeWidgetItem *topItem(const QString &label)
{
    return new QTreeWidgetItem(
        QStringList{label, QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("TOPFOLDER")});
}

inline QTreeWidgetItem *folderItem(const KvCollection *folder, bool topLevel)
{
    auto *item = new QTreeWidgetItem(
        QStringList{folder->getName(), QString::number(folder->getId()),
                    topLevel ? QStringLiteral("0") : QString::number(folder->getParentId()), QStringLiteral("FOLDER")});
    item->setIcon(0, QIcon(QStringLiteral(":/images/folder.png")));
    item->setToolTip(0, plainToolTip(folder->getDescription()));
    return item;
}

// The folder's item as the last child of `parent`, then its subfolders below
// it, depth first. A folder met twice (a cycle of parent links) is left out.
template<class Collection>
void addFolder(QTreeWidgetItem *parent, Collection *folder, QSet<const void *> &seen)
{
    if (!folder || seen.contains(folder))
        return;
    seen.insert(folder);
    QTreeWidgetItem *item = folderItem(folder, false);
    parent->addChild(item);
    for (Collection *child : *folder->getSubcollections())
        addFolder(item, child, seen);
}

// Empties the tree and fills it with the top item and the library's folders;
// returns the top item, null (and an empty tree) without a library.
template<class Library>
QTreeWidgetItem *loadFolderTree(QTreeWidget *tree, Library *library, const QString &topLabel)
{
    if (!tree)
        return nullptr;
    tree->clear();
    if (!library)
        return nullptr;
    QTreeWidgetItem *top = topItem(topLabel);
    QList<QTreeWidgetItem *> roots{top};
    QSet<const void *> seen;
    for (auto *collection : *library->getCollections()) {
        if (!collection || seen.contains(collection))
            continue;
        seen.insert(collection);
        QTreeWidgetItem *item = folderItem(collection, true);
        roots.append(item);
        for (auto *child : *collection->getSubcollections())
            addFolder(item, child, seen);
    }
    tree->addTopLevelItems(roots);
    return top;
}

// The rows of the items below a folder (0: every folder of the library),
// each folder's own items before those of its subfolders, depth first. An
// item filed in several of these folders has a row for each. Filters:
// favourites only; a category id other than 0 lets through only items filed
// under exactly that category.
template<class Library, class FindFolder, class RowOf>
class ItemRows
{
public:
    ItemRows(int categoryId, bool favouritesOnly, FindFolder findFolder, RowOf rowOf)
        : m_categoryId(categoryId)
        , m_favouritesOnly(favouritesOnly)
        , m_findFolder(findFolder)
        , m_rowOf(rowOf)
    {
    }

    void collect(Library *library, int folderId)
    {
        if (!library)
            return;
        if (folderId == 0) {
            for (auto *collection : *library->getCollections())
                collectFolder(collection);
        } else {
            collectFolder(m_findFolder(folderId));
        }
    }
    QList<QTreeWidgetItem *> rows;

private:
    template<class Collection>
    void collectFolder(Collection *folder)
    {
        if (!folder || m_seen.contains(folder))
            return;
        m_seen.insert(folder);
        for (auto *item : *folder->items()) {
            if (!item || (m_favouritesOnly && !item->getFavorite()))
                continue;
            if (m_categoryId != 0 && !item->containsCategory(m_categoryId))
                continue;
            rows.append(new QTreeWidgetItem(m_rowOf(item, folder)));
        }
        for (Collection *child : *folder->getSubcollections())
            collectFolder(child);
    }

    int m_categoryId;
    bool m_favouritesOnly;
    FindFolder m_findFolder;
    RowOf m_rowOf;
    QSet<const void *> m_seen; // each folder listed once, whatever the links say
};

// Appends the item rows to the tree (which the caller empties) and returns
// how many were added.
template<class Library, class FindFolder, class RowOf>
int loadItemTree(Library *library, int folderId, int categoryId, QTreeWidget *tree, bool favouritesOnly,
                 FindFolder findFolder, RowOf rowOf)
{
    if (!library || !tree)
        return 0;
    ItemRows<Library, FindFolder, RowOf> items(categoryId, favouritesOnly, findFolder, rowOf);
    items.collect(library, folderId);
    tree->addTopLevelItems(items.rows);
    return int(items.rows.size());
}

} // namespace LibraryTreeLoader
