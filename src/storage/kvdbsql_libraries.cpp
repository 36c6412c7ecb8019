// Writing the prompt and bookmark libraries, and the shape that all four
// library kinds share (libraries, collection trees, filed items, cascades).
#include "model/kvbookmark.h"
#include "model/kvcategory.h"
#include "model/kvlibrarybookmark.h"
#include "model/kvlibrarycontact.h"
#include "model/kvlibraryplace.h"
#include "model/kvlibraryprompt.h"
#include "model/kvprompt.h"
#include "storage/kvdbsql.h"
#include "storage/librarytables.h"
#include "base/sqlexec.h"
#include "base/sqltransaction.h"
#include "base/tracelog.h"
#include "storage/treewalk.h"
#include "storage/writevalues.h"

#include <QSet>
#include <QSqlQuery>

#include <functional>

using WriteValues::IdRestore;
using WriteValues::storedIds;
using WriteValues::text;

namespace {
// Turns a name from LibraryTables into a QString for arg(), since SQL cannot bind table or column
// names as values. Methods below with a parameter called name hide this function inside their
// bodies.
QString name(const char *table)
{
    return QLatin1String(table);
}
} // namespace

// ---- The shared shape ----

int KvDbSql::insertLibraryRow(const LibraryTables &tables, const KvLibrary *library)
{
    // The library must not be null; both saveLibraryRow and importLibraryTree check that first.
    // The new id is only returned, not written into the object, so that an import can set it
    // through IdRestore.
    const QString table = name(tables.library);
    return insertWithNextId(
        table, QStringLiteral("lib_id"),
        {{QStringLiteral("INSERT INTO %1 (lib_id, lib_name, lib_description, icon) VALUES (?, ?, ?, ?)").arg(table),
          {text(library->getName()), text(library->getDescription()), text(library->getIcon())}}});
}

// Three outcomes share the result: a new id of 1 or more after an insert, 0 after an update, -1
// for a null library or a failed update. A caller must not take 0 for a failure or for an id.
int KvDbSql::saveLibraryRow(const LibraryTables &tables, KvLibrary *library)
{
    if (!library)
        return -1;
    // Here 0 already counts as stored; only a negative id leads to an insert.
    if (library->getId() >= 0) {
        const bool ok = SqlExec::exec(
            QStringLiteral("UPDATE %1 SET lib_name = ?, lib_description = ?, icon = ? "
                           "WHERE lib_id = ?")
                .arg(name(tables.library)),
            {text(library->getName()), text(library->getDescription()), text(library->getIcon()), library->getId()});
        return ok ? 0 : -1;
    }
    const int id = insertLibraryRow(tables, library);
    if (id >= 1)
        library->setId(id);
    return id;
}

// Inserts a collection of any kind; the caller names the text columns. columns and values must
// match in order and length, and columns may not be empty, or the SQL would end its column list
// with a comma. For two columns the statement gets four placeholders: the new id, the parent and
// the two texts.
int KvDbSql::createCollectionRow(const LibraryTables &tables, int parentId, int libraryId, const QStringList &columns,
                                 const QVariantList &values)
{
    // Only a top-level collection is linked to its library; one asked for
    // under no parent is top-level, so that it can be found again.
    const int parent = parentId > 0 ? parentId : 0;
    QList<QPair<QString, QVariantList>> statements{
        {QStringLiteral("INSERT INTO %1 (coll_id, parent_id, %2) VALUES (?, ?%3)")
             .arg(name(tables.collection), columns.join(QStringLiteral(", ")),
                  QStringLiteral(", ?").repeated(columns.size())),
         QVariantList{parent} + values}};
    // The link row is a second statement in the same insertWithNextId call, so it receives the
    // same new id as the collection. For a nested collection libraryId is not used at all.
    if (parent == 0)
        statements.append(
            {QStringLiteral("INSERT INTO %1 (coll_id, lib_id) VALUES (?, ?)").arg(name(tables.libraryLink)),
             {libraryId}});
    return insertWithNextId(name(tables.collection), QStringLiteral("coll_id"), statements);
}

// A null description keeps the stored one, while a pointer to an empty text overwrites it. Prompt
// collections are renamed with null, the other kinds with a description.
bool KvDbSql::renameCollectionRow(const LibraryTables &tables, int id, const QString &newName,
                                  const QString *description)
{
    if (!description)
        return SqlExec::exec(
            QStringLiteral("UPDATE %1 SET coll_name = ? WHERE coll_id = ?").arg(name(tables.collection)),
            {text(newName), id});
    return SqlExec::exec(QStringLiteral("UPDATE %1 SET coll_name = ?, coll_description = ? WHERE coll_id = ?")
                             .arg(name(tables.collection)),
                         {text(newName), text(*description), id});
}

// Inserts an item and files it in its collection under one new id, which is bound first in both
// statements. For a prompt with five columns the first statement has six placeholders, and the
// second puts that id next to collectionId. The lists must match in order and length, as for
// collections.
int KvDbSql::createItemRow(const LibraryTables &tables, int collectionId, const QStringList &columns,
                           const QVariantList &values)
{
    const QString items = name(tables.items);
    const QString key = name(tables.itemKey);
    return insertWithNextId(
        items, key,
        {{QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (?%4)")
              .arg(items, key, columns.join(QStringLiteral(", ")), QStringLiteral(", ?").repeated(columns.size())),
          values},
         {QStringLiteral("INSERT INTO %1 (%2, collection_id) VALUES (?, ?)").arg(name(tables.filing), key),
          {collectionId}}});
}

// Deletes an item and everything tied to it. The rows in the filing table go by item id, so the
// item leaves each collection it was filed in. Optional parts depend on the LibraryTables entry: a
// null addressLink or ownerSource, or a referenceType of 0, skips that step.
bool KvDbSql::deleteItemRows(const LibraryTables &tables, int id, bool withReferences)
{
    const QString key = name(tables.itemKey);
    QStringList statements{QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(name(tables.items), key),
                           QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(name(tables.filing), key)};
    // The list ends with a null pointer. A kind without extra links still needs a list holding
    // just that null, because itemLinks itself is not checked.
    for (const char *const *link = tables.itemLinks; *link; ++link)
        statements.append(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(name(*link), key));
    // The addresses must go before the link rows, since the subquery finds them through those
    // rows. In the other order it would find none and the addresses would stay behind.
    if (tables.addressLink) {
        // An address belongs to the one item that links it.
        statements.append(QStringLiteral("DELETE FROM address WHERE addr_id > 0 AND addr_id IN "
                                         "(SELECT addr_id FROM %1 WHERE %2 = ?)")
                              .arg(name(tables.addressLink), key));
        statements.append(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(name(tables.addressLink), key));
    }
    SqlTransaction tx;
    if (!tx.isActive())
        return false;
    for (const QString &sql : std::as_const(statements)) {
        if (!SqlExec::exec(sql, {id}))
            return false;
    }
    if (tables.ownerSource) {
        // Phone and email rows are told apart by owner kind as well as id. Without the source
        // condition, rows of another kind's item with the same number would go too.
        for (const char *table : {"phone", "email"}) {
            if (!SqlExec::exec(QStringLiteral("DELETE FROM %1 WHERE source = ? AND source_id = ?").arg(name(table)),
                               {name(tables.ownerSource), id}))
                return false;
        }
    }
    // deleteCollectionTree passes false, as it has already cleared the references for the whole
    // folder.
    if (withReferences && tables.referenceType && !clearReferences(RceReferenceType(tables.referenceType), id))
        return false;
    return tx.commit();
}

// Deletes a collection, those below it and all their items, lowest collections first. It opens a
// transaction of its own, inside which deleteItemRows opens another, and deleteLibraryRows in turn
// calls it within one. The code therefore counts on SqlTransaction being nestable.
bool KvDbSql::deleteCollectionTree(const LibraryTables &tables, int id, LibraryDeletion *deleted)
{
    const QString collection = name(tables.collection);
    const QString key = name(tables.itemKey);
    SqlTransaction tx;
    QList<int> order;
    if (!tx.isActive()
        || !TreeWalk::childrenFirst(
            QStringLiteral("SELECT coll_id FROM %1 WHERE parent_id = ? ORDER BY sequence, coll_id").arg(collection), id,
            &order))
        return false;
    // Collected apart from the caller's struct, so that a failure halfway adds nothing to it.
    LibraryDeletion gone;
    for (int collId : std::as_const(order)) {
        // The items that exist and are filed here, read before anything goes.
        bool ok = false;
        // The join leaves out filing rows whose item no longer exists, so such ids are not
        // reported as deleted. Those rows are removed by collection_id further down.
        QSqlQuery q = SqlExec::run(QStringLiteral("SELECT i.%1 FROM %2 i JOIN %3 f ON f.%1 = i.%1 "
                                                  "WHERE f.collection_id = ? ORDER BY i.%1")
                                       .arg(key, name(tables.items), name(tables.filing)),
                                   {collId}, &ok);
        // All ids are copied out first, because the loop below deletes from the very tables this
        // query reads.
        QList<int> items;
        while (ok && q.next())
            items.append(q.value(0).toInt());
        if (!ok)
            return false;
        // The references to the folder's items in one pass, while they are filed here.
        if (tables.referenceType
            && !clearReferencesIn(
                RceReferenceType(tables.referenceType),
                QStringLiteral("SELECT CAST(%1 AS TEXT) FROM %2 WHERE collection_id = ?").arg(key, name(tables.filing)),
                {collId}))
            return false;
        for (int item : std::as_const(items)) {
            if (!deleteItemRows(tables, item, false))
                return false;
        }
        gone.items += items;
        // Clears what is left of the folder: filing rows without an item, its link to a library,
        // then its own row. The link delete matches nothing for a nested collection that was never
        // linked.
        if (!SqlExec::exec(QStringLiteral("DELETE FROM %1 WHERE collection_id = ?").arg(name(tables.filing)), {collId})
            || !SqlExec::exec(QStringLiteral("DELETE FROM %1 WHERE coll_id = ?").arg(name(tables.libraryLink)),
                              {collId})
            || !SqlExec::exec(QStringLiteral("DELETE FROM %1 WHERE coll_id = ?").arg(collection), {collId}))
            return false;
        gone.collections.append(collId);
    }
    if (!tx.commit())
        return false;
    // Added to what the struct already holds, not put in its place, so that deleteLibraryRows can
    // gather several trees in one.
    if (deleted) {
        deleted->collections += gone.collections;
        deleted->items += gone.items;
    }
    return true;
}

// Deletes a library with its collections and items in one transaction; deleted is filled only
// after the commit.
bool KvDbSql::deleteLibraryRows(const LibraryTables &tables, int id, LibraryDeletion *deleted)
{
    const QString link = name(tables.libraryLink);
    SqlTransaction tx;
    if (!tx.isActive())
        return false;
    // Every collection linked to the library, whatever its level (older
    // files link nested ones too), with everything below it.
    QList<int> linked;
    // The links are read into a list before the first tree goes, since deleteCollectionTree
    // removes link rows itself.
    bool ok = false;
    QSqlQuery q =
        SqlExec::run(QStringLiteral("SELECT coll_id FROM %1 WHERE lib_id = ? ORDER BY coll_id").arg(link), {id}, &ok);
    while (ok && q.next())
        linked.append(q.value(0).toInt());
    if (!ok)
        return false;
    LibraryDeletion gone;
    for (int collId : std::as_const(linked)) {
        // A linked collection may already have gone with its parent. If 4 and 7 are both linked
        // and 7 lies under 4, deleting 4 takes 7 along, and the check then skips 7.
        if (!gone.collections.contains(collId) && !deleteCollectionTree(tables, collId, &gone))
            return false;
    }
    // The start-up value that names it goes too: the next run may give its id to a newer library.
    if (!SqlExec::exec(QStringLiteral("DELETE FROM %1 WHERE lib_id = ?").arg(name(tables.library)), {id})
        || !SqlExec::exec(QStringLiteral("DELETE FROM %1 WHERE lib_id = ?").arg(link), {id})
        || !SqlExec::exec(QStringLiteral("DELETE FROM startup WHERE field = ? AND value = ?"),
                          {name(tables.startupKey), QString::number(id)})
        || !tx.commit())
        return false;
    if (deleted) {
        deleted->collections += gone.collections;
        deleted->items += gone.items;
    }
    return true;
}

// Replaces all of an owner's links in one table, without comparing old and new. For an empty list
// there is nothing to insert after the delete. Delete and inserts share a transaction, so a failed
// insert does not cost the owner its old links.
bool KvDbSql::rewriteLinks(const QString &table, const QString &ownerColumn, int ownerId, const QString &itemColumn,
                           const QList<int> &itemIds)
{
    SqlTransaction tx;
    if (!tx.isActive()
        || !SqlExec::exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(table, ownerColumn), {ownerId}))
        return false;
    QList<QVariantList> rows;
    // The item id comes first, matching the column order of the insert. For owner 12 with items 3
    // and 8 the rows are (3, 12) and (8, 12).
    for (int itemId : itemIds)
        rows.append(QVariantList{itemId, ownerId});
    return SqlExec::execEach(
               QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (?, ?)").arg(table, itemColumn, ownerColumn), rows)
        && tx.commit();
}

// ---- Libraries ----

int KvDbSql::savePromptLibrary(KvLibraryPrompt *library)
{
    qCDebug(lcStorage) << "In KvDbSql::savePromptLibrary...";
    // The four library kinds differ only in the LibraryTables entry passed on. Results are those
    // of saveLibraryRow, including 0 for an update.
    return saveLibraryRow(LibraryKinds::prompts, library);
}

int KvDbSql::saveBookmarkLibrary(KvLibraryBookmark *library)
{
    qCDebug(lcStorage) << "In KvDbSql::saveBookmarkLibrary...";
    return saveLibraryRow(LibraryKinds::bookmarks, library);
}

int KvDbSql::saveContactLibrary(KvLibraryContact *library)
{
    qCDebug(lcStorage) << "In KvDbSql::saveContactLibrary...";
    return saveLibraryRow(LibraryKinds::contacts, library);
}

int KvDbSql::savePlaceLibrary(KvLibraryPlace *library)
{
    qCDebug(lcStorage) << "In KvDbSql::savePlaceLibrary...";
    return saveLibraryRow(LibraryKinds::places, library);
}

// ---- Collections ----

namespace {
// The order is fixed by the callers, which pass the name and then the description. The values are
// matched by position, so a change here needs the same change in each of them.
const QStringList kFolderTextColumns{QStringLiteral("coll_name"), QStringLiteral("coll_description")};
// Prompt collections carry three labels more. Both creating methods pass their five texts in
// exactly this order.
const QStringList kPromptCollectionTextColumns{QStringLiteral("coll_name"), QStringLiteral("coll_description"),
                                           QStringLiteral("pre_label"), QStringLiteral("post_label1"),
                                           QStringLiteral("post_label2")};
} // namespace

// parentId decides the level: above 0 the folder is nested and libraryId is ignored, otherwise it
// becomes top-level and is linked to that library. The contact and place versions work alike.
int KvDbSql::createBookmarkCollection(const QString &name, const QString &description, int parentId, int libraryId)
{
    qCDebug(lcStorage) << "In KvDbSql::createBookmarkCollection...";
    return createCollectionRow(LibraryKinds::bookmarks, parentId, libraryId, kFolderTextColumns,
                               {text(name), text(description)});
}

int KvDbSql::createContactCollection(const QString &name, const QString &description, int parentId, int libraryId)
{
    qCDebug(lcStorage) << "In KvDbSql::createContactCollection...";
    return createCollectionRow(LibraryKinds::contacts, parentId, libraryId, kFolderTextColumns,
                               {text(name), text(description)});
}

int KvDbSql::createPlaceCollection(const QString &name, const QString &description, int parentId, int libraryId)
{
    qCDebug(lcStorage) << "In KvDbSql::createPlaceCollection...";
    return createCollectionRow(LibraryKinds::places, parentId, libraryId, kFolderTextColumns,
                               {text(name), text(description)});
}

int KvDbSql::createPromptCollection(const QString &name, const QString &description, const QString &preLabel,
                                    const QString &postLabel1, const QString &postLabel2, KvLibraryPrompt *library)
{
    qCDebug(lcStorage) << "In KvDbSql::createPromptCollection...";
    // Returns 0 here, not -1. Callers that test for an id of at least 1 see a failure either way.
    // The library's id is read at the time of the call, so the library must have been stored
    // before.
    if (!library)
        return 0;
    return createCollectionRow(LibraryKinds::prompts, 0, library->getId(), kPromptCollectionTextColumns,
                               {text(name), text(description), text(preLabel), text(postLabel1), text(postLabel2)});
}

int KvDbSql::createPromptSubcollection(const QString &name, const QString &description, const QString &preLabel,
                                       const QString &postLabel1, const QString &postLabel2, int parentId)
{
    qCDebug(lcStorage) << "In KvDbSql::createPromptSubcollection...";
    // Without this check a parent of 0 would make createCollectionRow store a top-level collection
    // and link it to library 0, the placeholder passed below.
    if (parentId < 1)
        return -1;
    return createCollectionRow(LibraryKinds::prompts, parentId, 0, kPromptCollectionTextColumns,
                               {text(name), text(description), text(preLabel), text(postLabel1), text(postLabel2)});
}

// Returns 0 after an update, the new id after an insert and -1 on failure. The library is needed
// only for a collection that has no id yet.
int KvDbSql::savePromptCollection(KvCollectionPrompt *collection, KvLibraryPrompt *library)
{
    qCDebug(lcStorage) << "In KvDbSql::savePromptCollection...";
    if (!collection)
        return -1;
    if (collection->getId() >= 0) {
        // parent_id is written too, so saving also moves the collection to whatever parent the
        // object names.
        const bool ok = SqlExec::exec(
            QStringLiteral("UPDATE collection_prompt SET coll_name = ?, coll_description = ?, pre_label = ?, "
                           "post_label1 = ?, post_label2 = ?, parent_id = ? WHERE coll_id = ?"),
            {text(collection->getName()), text(collection->getDescription()), text(collection->getPreLabel()),
             text(collection->getPostLabel1()), text(collection->getPostLabel2()), collection->getParentId(),
             collection->getId()});
        return ok ? 0 : -1;
    }
    if (!library)
        return -1;
    const int id =
        createPromptCollection(collection->getName(), collection->getDescription(), collection->getPreLabel(),
                               collection->getPostLabel1(), collection->getPostLabel2(), library);
    // A new collection is always stored at the top level, whatever parent the object held, so the
    // object is brought into line with its row.
    if (id >= 1) {
        collection->setId(id);
        collection->setParentId(0);
    }
    return id;
}

bool KvDbSql::saveBookmarkCollection(KvCollectionBookmark *collection)
{
    qCDebug(lcStorage) << "In KvDbSql::saveBookmarkCollection...";
    if (!collection)
        return false;
    // Held in a local variable because renameCollectionRow takes a pointer, which needs an object
    // that outlives the argument.
    const QString description = collection->getDescription();
    return renameCollectionRow(LibraryKinds::bookmarks, collection->getId(), collection->getName(), &description);
}

bool KvDbSql::renamePromptCollection(int id, const QString &name)
{
    qCDebug(lcStorage) << "In KvDbSql::renamePromptCollection... ";
    // The null pointer leaves the stored description as it is; this method is given no new one.
    return renameCollectionRow(LibraryKinds::prompts, id, name, nullptr);
}

bool KvDbSql::renameBookmarkCollection(int id, const QString &name, const QString &description)
{
    qCDebug(lcStorage) << "In KvDbSql::renameBookmarkCollection... ";
    return renameCollectionRow(LibraryKinds::bookmarks, id, name, &description);
}

bool KvDbSql::renameContactCollection(int id, const QString &name, const QString &description)
{
    qCDebug(lcStorage) << "In KvDbSql::renameContactCollection... ";
    return renameCollectionRow(LibraryKinds::contacts, id, name, &description);
}

bool KvDbSql::renamePlaceCollection(int id, const QString &name, const QString &description)
{
    qCDebug(lcStorage) << "In KvDbSql::renamePlaceCollection... ";
    return renameCollectionRow(LibraryKinds::places, id, name, &description);
}

// ---- Prompts ----

int KvDbSql::createPrompt(const QString &promptText, const QString &qualifierPre, const QString &qualifierPost1,
                          const QString &qualifierPost2, bool favorite, int collectionId)
{
    qCDebug(lcStorage) << "In KvDbSql::createPrompt...";
    // Only negative ids are refused. An id of 0 passes and is written as the collection_id of the
    // filing row.
    if (collectionId < 0)
        return -1;
    return createItemRow(
        LibraryKinds::prompts, collectionId,
        {QStringLiteral("prompt"), QStringLiteral("qualifier_pre"), QStringLiteral("qualifier_post1"),
         QStringLiteral("qualifier_post2"), QStringLiteral("favorite")},
        {text(promptText), text(qualifierPre), text(qualifierPost1), text(qualifierPost2), favorite ? 1 : 0});
}

// Updates the prompt's own row only. Its links are replaced separately by savePromptCategories and
// savePromptBookmarks.
bool KvDbSql::savePrompt(KvPrompt *prompt)
{
    qCDebug(lcStorage) << "In KvDbSql::savePrompt...";
    if (!prompt)
        return false;
    return SqlExec::exec(QStringLiteral("UPDATE prompts SET prompt = ?, qualifier_pre = ?, qualifier_post1 = ?, "
                                        "qualifier_post2 = ?, favorite = ? WHERE prompt_id = ?"),
                         {text(prompt->getPrompt()), text(prompt->getQualifierPre()), text(prompt->getQualifierPost1()),
                          text(prompt->getQualifierPost2()), prompt->getFavorite() ? 1 : 0, prompt->getId()});
}

bool KvDbSql::savePromptCategories(int promptId, const QList<KvCategory *> *categories)
{
    qCDebug(lcStorage) << "In KvDbSql::savePromptCategories...";
    // A null list returns false and leaves the links alone. An empty list is a valid request and
    // takes the existing links away.
    return categories
        && rewriteLinks(QStringLiteral("prompt2cat"), QStringLiteral("prompt_id"), promptId, QStringLiteral("cat_id"),
                        storedIds(*categories));
}

bool KvDbSql::savePromptBookmarks(int promptId, const QList<KvBookmark *> *bookmarks)
{
    qCDebug(lcStorage) << "In KvDbSql::savePromptBookmarks...";
    return bookmarks
        && rewriteLinks(QStringLiteral("prompt2bookmark"), QStringLiteral("prompt_id"), promptId,
                        QStringLiteral("bookmark_id"), storedIds(*bookmarks));
}

namespace {
// How the rows of one kind's tree read from a file are stored: a collection
// under its parent (0: top level), an item with its categories in its
// collection; each returns the new id, -1 on failure.
template<class Collection, class Item>
struct TreeImport
{
    // These callbacks return the new row's id, which importTree needs before it can store what
    // lies inside.
    std::function<int(Collection *, int parentId)> collection;
    std::function<int(Item *, int collectionId)> item;
};

// A collection, its items, then its subcollections, depth first; a
// collection met twice is stored once. New ids go into the objects.
template<class Collection, class Item>
bool importTree(const TreeImport<Collection, Item> &store, Collection *collection, int parentId,
                QSet<const void *> &visited, IdRestore &ids)
{
    if (visited.contains(collection))
        return true;
    // Marked before descending, so a collection that turns up again inside its own subtree ends
    // the recursion instead of looping.
    visited.insert(collection);
    // The collection comes first because its id is needed for its items and children. If A is
    // stored as 7 under parent 0, its items are filed in 7 and its child is stored with parent 7.
    // On failure nothing is cleaned up here; the caller's transaction and IdRestore do that.
    const int id = store.collection(collection, parentId);
    if (id < 1)
        return false;
    ids.setId(collection, id);
    for (Item *item : *collection->items()) {
        if (!item)
            continue;
        const int itemId = store.item(item, id);
        if (itemId < 1)
            return false;
        ids.setId(item, itemId);
    }
    for (Collection *child : *collection->getSubcollections()) {
        if (child && !importTree(store, child, id, visited, ids))
            return false;
    }
    return true;
}

// A library read from a file, in one transaction: its row (`insertRow`), then
// each top-level collection's tree. The ids written into the objects go back
// when anything fails.
template<class Library, class Collection, class Item>
int importLibraryTree(Library *library, const std::function<int()> &insertRow,
                      const TreeImport<Collection, Item> &store)
{
    if (!library)
        return -1;
    // Declared before the transaction and so destroyed after it: on an early return the
    // transaction ends first, then the ids are put back.
    IdRestore ids;
    SqlTransaction tx;
    // insertRow runs only after the null check and with an active transaction, so the callers'
    // lambdas may use the library without testing it.
    const int id = tx.isActive() ? insertRow() : -1;
    if (id < 1)
        return -1;
    // Has to happen before the collections are stored, since their callbacks read the library's id
    // to link the top-level ones.
    ids.setId(library, id);
    // Shared by all trees of the library, so a collection reachable from two of them is stored
    // under the first only.
    QSet<const void *> visited;
    for (Collection *collection : *library->getCollections()) {
        if (collection && !importTree(store, collection, 0, visited, ids))
            return -1;
    }
    if (!tx.commit())
        return -1;
    // Only now do the new ids become permanent in the objects. Called before the commit, it would
    // leave them with ids of rows that a failed commit never stored.
    ids.keep();
    return id;
}

// One collection's tree read from a file, in one transaction.
template<class Collection, class Item>
bool importCollectionTree(Collection *collection, int parentId, const TreeImport<Collection, Item> &store)
{
    if (!collection)
        return false;
    // The same order as in importLibraryTree, for the same reason: ids is destroyed after tx.
    IdRestore ids;
    SqlTransaction tx;
    QSet<const void *> visited;
    if (!tx.isActive() || !importTree(store, collection, parentId, visited, ids) || !tx.commit())
        return false;
    ids.keep();
    return true;
}

// Builds the two callbacks for prompts. They hold a reference to sql and the bare library pointer,
// so both must outlive the import. The library is used only for a collection at parent 0.
TreeImport<KvCollectionPrompt, KvPrompt> promptImport(KvDbSql &sql, KvLibraryPrompt *library)
{
    return {[&sql, library](KvCollectionPrompt *c, int parentId) {
                return parentId == 0
                    ? sql.createPromptCollection(c->getName(), c->getDescription(), c->getPreLabel(),
                                                 c->getPostLabel1(), c->getPostLabel2(), library)
                    : sql.createPromptSubcollection(c->getName(), c->getDescription(), c->getPreLabel(),
                                                    c->getPostLabel1(), c->getPostLabel2(), parentId);
            },
            [&sql](KvPrompt *p, int collectionId) {
                const QList<KvCategory *> *categories = p->getCategories();
                const int id = sql.createPrompt(p->getPrompt(), p->getQualifierPre(), p->getQualifierPost1(),
                                                p->getQualifierPost2(), p->getFavorite(), collectionId);
                // A prompt whose categories cannot be written counts as failed. The -1 stops the
                // import, and the prompt row just inserted goes with the transaction.
                return id >= 1 && sql.savePromptCategories(id, categories) ? id : -1;
            }};
}
} // namespace

int KvDbSql::importPromptLibrary(KvLibraryPrompt *library)
{
    qCDebug(lcStorage) << "In KvDbSql::importPromptLibrary...";
    return importLibraryTree(
        library, [&] { return insertLibraryRow(LibraryKinds::prompts, library); }, promptImport(*this, library));
}

// With a parentId of 1 or more the library may be null, as only a top-level collection is linked
// to one. At 0 a null library makes the import fail, because createPromptCollection then returns
// 0.
bool KvDbSql::importPromptCollection(KvCollectionPrompt *collection, int parentId, KvLibraryPrompt *library)
{
    qCDebug(lcStorage) << "In KvDbSql::importPromptCollection...";
    return importCollectionTree(collection, parentId, promptImport(*this, library));
}

bool KvDbSql::deletePrompt(int id)
{
    qCDebug(lcStorage) << "In KvDbSql::deletePrompt...";
    return deleteItemRows(LibraryKinds::prompts, id);
}

// Does the same work as deletePromptCollection: deleteCollectionTree needs no telling whether the
// collection is nested. A null collection returns false without touching the database.
bool KvDbSql::deletePromptSubcollection(KvCollectionPrompt *collection, LibraryDeletion *deleted)
{
    qCDebug(lcStorage) << "In KvDbSql::deletePromptSubcollection...";
    return collection && deleteCollectionTree(LibraryKinds::prompts, collection->getId(), deleted);
}

bool KvDbSql::deletePromptCollection(KvCollectionPrompt *collection, LibraryDeletion *deleted)
{
    qCDebug(lcStorage) << "In KvDbSql::deletePromptCollection...";
    return collection && deleteCollectionTree(LibraryKinds::prompts, collection->getId(), deleted);
}

bool KvDbSql::deletePromptLibrary(KvLibraryPrompt *library, LibraryDeletion *deleted)
{
    qCDebug(lcStorage) << "In KvDbSql::deletePromptLibrary...";
    return library && deleteLibraryRows(LibraryKinds::prompts, library->getId(), deleted);
}

// ---- Bookmarks ----

int KvDbSql::createBookmark(const QString &name, const QString &description, const QString &url, bool favorite,
                            int collectionId)
{
    qCDebug(lcStorage) << "In KvDbSql::createBookmark...";
    // The columns run name, address, description, while the parameters run name, description, url.
    // The value list follows the columns.
    return createItemRow(LibraryKinds::bookmarks, collectionId,
                         {QStringLiteral("url_name"), QStringLiteral("url_value"), QStringLiteral("url_description"),
                          QStringLiteral("favorite")},
                         {text(name), text(url), text(description), favorite ? 1 : 0});
}

// Looks for a top-level collection named Default that is linked to the library. Returns its id, 0
// if there is none, and -1 if the query fails. When several match, the highest id wins: of 3 and
// 11 it is 11.
int KvDbSql::findDefaultBookmarkCollection(int libraryId)
{
    bool ok = false;
    QSqlQuery q = SqlExec::run(QStringLiteral("SELECT c.coll_id FROM collection_bookmark c "
                                              "JOIN collection2bookmarklibrary l ON l.coll_id = c.coll_id "
                                              "WHERE l.lib_id = ? AND c.coll_name = ? AND c.parent_id = 0 "
                                              "ORDER BY c.coll_id DESC LIMIT 1"),
                               {libraryId, QStringLiteral("Default")}, &ok);
    if (!ok)
        return -1;
    return q.next() ? q.value(0).toInt() : 0;
}

// Updates the row and replaces the category links as one unit. The transaction here encloses the
// one in rewriteLinks, so a failure with the links also undoes the update.
bool KvDbSql::saveBookmark(KvBookmark *bookmark)
{
    qCDebug(lcStorage) << "In KvDbSql::saveBookmark...";
    if (!bookmark)
        return false;
    // Taken before the transaction starts, so the list is complete before rewriteLinks deletes the
    // stored links.
    const QList<int> categories = storedIds(*bookmark->getCategories());
    SqlTransaction tx;
    return tx.isActive()
        && SqlExec::exec(QStringLiteral("UPDATE bookmarks SET url_name = ?, url_description = ?, url_value = ?, "
                                        "favorite = ? WHERE bookmark_id = ?"),
                         {text(bookmark->getName()), text(bookmark->getDescription()), text(bookmark->getUrl()),
                          bookmark->getFavorite() ? 1 : 0, bookmark->getId()})
        && rewriteLinks(QStringLiteral("bookmark2cat"), QStringLiteral("bookmark_id"), bookmark->getId(),
                        QStringLiteral("cat_id"), categories)
        && tx.commit();
}

bool KvDbSql::saveBookmarkCategories(int bookmarkId, const QList<KvCategory *> *categories)
{
    qCDebug(lcStorage) << "In KvDbSql::saveBookmarkCategories...";
    return categories
        && rewriteLinks(QStringLiteral("bookmark2cat"), QStringLiteral("bookmark_id"), bookmarkId,
                        QStringLiteral("cat_id"), storedIds(*categories));
}

// Works for journals only; another kind or a null list returns false and writes nothing. It
// replaces the same jnl2bookmark rows that saveJournalToDB writes, so the later of the two calls
// decides what is stored.
bool KvDbSql::saveBookmarksForOwner(int ownerId, MainItemType kind, const QList<KvBookmark *> *bookmarks)
{
    if (kind != MIT_JOURNAL || !bookmarks)
        return false;
    return rewriteLinks(QStringLiteral("jnl2bookmark"), QStringLiteral("jnl_id"), ownerId,
                        QStringLiteral("bookmark_id"), storedIds(*bookmarks));
}

namespace {
// The bookmark library's id is asked for when a top-level folder is stored:
// an imported library has it only once its own row is in.
TreeImport<KvCollectionBookmark, KvBookmark> bookmarkImport(KvDbSql &sql, std::function<int()> libraryId)
{
    // libraryId is captured by copy, because the parameter is gone by the time the import calls
    // this.
    return {[&sql, libraryId](KvCollectionBookmark *c, int parentId) {
                return sql.createBookmarkCollection(c->getName(), c->getDescription(), parentId, libraryId());
            },
            [&sql](KvBookmark *b, int collectionId) {
                const QList<KvCategory *> *categories = b->getCategories();
                const int id =
                    sql.createBookmark(b->getName(), b->getDescription(), b->getUrl(), b->getFavorite(), collectionId);
                // As with prompts, failing to store the categories fails the bookmark and with it
                // the whole import.
                return id >= 1 && sql.saveBookmarkCategories(id, categories) ? id : -1;
            }};
}
} // namespace

int KvDbSql::importBookmarkLibrary(KvLibraryBookmark *library)
{
    qCDebug(lcStorage) << "In KvDbSql::importBookmarkLibrary...";
    // The lambda that reads the library's id may be built even for a null library, since
    // importLibraryTree returns before calling it.
    return importLibraryTree(
        library, [&] { return insertLibraryRow(LibraryKinds::bookmarks, library); },
        bookmarkImport(*this, [library] { return library->getId(); }));
}

// libraryId matters only when parentId is 0 or below, where the collection is stored at the top
// level. Under a real parent it is ignored.
bool KvDbSql::importBookmarkCollection(KvCollectionBookmark *collection, int parentId, int libraryId)
{
    qCDebug(lcStorage) << "In KvDbSql::importBookmarkCollection...";
    return importCollectionTree(collection, parentId, bookmarkImport(*this, [libraryId] { return libraryId; }));
}

bool KvDbSql::deleteBookmark(int id)
{
    qCDebug(lcStorage) << "In KvDbSql::deleteBookmark...";
    return deleteItemRows(LibraryKinds::bookmarks, id);
}

bool KvDbSql::deleteBookmarkCollection(KvCollectionBookmark *collection, LibraryDeletion *deleted)
{
    qCDebug(lcStorage) << "In KvDbSql::deleteBookmarkCollection...";
    return collection && deleteCollectionTree(LibraryKinds::bookmarks, collection->getId(), deleted);
}

// Takes the id directly, unlike deletePromptLibrary, which takes the object and checks it for
// null. The rest of the work is the same deleteLibraryRows, with the bookmark tables.
bool KvDbSql::deleteBookmarkLibrary(int id, LibraryDeletion *deleted)
{
    qCDebug(lcStorage) << "In KvDbSql::deleteBookmarkLibrary...";
    return deleteLibraryRows(LibraryKinds::bookmarks, id, deleted);
}
