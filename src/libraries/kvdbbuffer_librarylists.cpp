// The cache's loaders that fill the widgets of the library windows and of
// the library exchange wizards: library lists, collection combo boxes, the
// prompt list, folder trees and item listings. They only read.
#include "base/tracelog.h"
#include "model/kvbookmark.h"
#include "model/kvcontact.h"
#include "model/kvjournal.h"
#include "model/kvlibrarybookmark.h"
#include "model/kvlibrarycontact.h"
#include "model/kvlibraryplace.h"
#include "model/kvlibraryprompt.h"
#include "model/kvplace.h"
#include "model/kvprompt.h"
#include "storage/kvdbbuffer.h"
#include "libraries/librarytreeloader.h"
#include "base/longtext.h"

#include <QComboBox>
#include <QListWidget>
#include <QSet>

namespace {

void appendListItem(QListWidget *list, const QString &text, int id)
{
    auto *item = new QListWidgetItem(text, list);
    item->setData(Qt::UserRole, id);
}

// Every library of the map in ascending id order, but the one left out.
template<class Library>
void fillLibraryList(QListWidget *list, const QMap<int, Library *> &libraries, int excludeId)
{
    if (!list)
        return;
    list->clear();
    for (auto it = libraries.cbegin(); it != libraries.cend(); ++it) {
        if (it.value() && it.key() != excludeId)
            appendListItem(list, it.value()->getName(), it.key());
    }
}

template<class Collection>
void fillCollectionCombo(QComboBox *combo, QList<Collection *> *collections)
{
    combo->clear();
    for (const Collection *collection : *collections) {
        if (collection)
            combo->addItem(LongText::screenful(collection->getName()), collection->getId());
    }
}

QString folderParent(const KvCollection *folder)
{
    return QString::number(folder->getParentId());
}

} // namespace

// ---- Library lists ----

void KvDbBuffer::loadPromptLibraries(QListWidget *list, int excludeId)
{
    qCDebug(lcStorage) << "In KvDbBuffer::loadPromptLibraries...";
    fillLibraryList(list, getAllPromptLibraries(), excludeId);
}

void KvDbBuffer::loadBookmarkLibraries(QListWidget *list, int excludeId)
{
    qCDebug(lcStorage) << "In KvDbBuffer::loadBookmarkLibraries...";
    fillLibraryList(list, getAllBookmarkLibraries(), excludeId);
}

void KvDbBuffer::loadContactLibraries(QListWidget *list, int excludeId)
{
    qCDebug(lcStorage) << "In KvDbBuffer::loadContactLibraries...";
    fillLibraryList(list, getAllContactLibraries(), excludeId);
}

void KvDbBuffer::loadPlaceLibraries(QListWidget *list, int excludeId)
{
    qCDebug(lcStorage) << "In KvDbBuffer::loadPlaceLibraries...";
    fillLibraryList(list, getAllPlaceLibraries(), excludeId);
}

int KvDbBuffer::loadPromptLibrariesCombo(QComboBox *combo)
{
    qCDebug(lcStorage) << "In KvDbBuffer::loadPromptLibrariesCombo...";
    if (!combo)
        return 0;
    combo->clear();
    int added = 0;
    const QMap<int, KvLibraryPrompt *> &libraries = getAllPromptLibraries();
    for (auto it = libraries.cbegin(); it != libraries.cend(); ++it) {
        if (!it.value())
            continue;
        combo->addItem(LongText::screenful(it.value()->getName()), it.key());
        ++added;
    }
    return added;
}

// ---- Collection combo boxes ----

void KvDbBuffer::loadPromptCollectionsCombo(QComboBox *combo, KvLibraryPrompt *library)
{
    qCDebug(lcStorage) << "In KvDbBuffer::loadPromptCollectionsCombo...";
    if (combo && library)
        fillCollectionCombo(combo, library->getCollections());
}

void KvDbBuffer::loadBookmarkCollectionsCombo(QComboBox *combo, KvLibraryBookmark *library)
{
    qCDebug(lcStorage) << "In KvDbBuffer::loadBookmarkCollectionsCombo...";
    if (combo && library)
        fillCollectionCombo(combo, library->getCollections());
}

namespace {
// The subcollections below `parent`, each after the one it is nested in,
// named by their path from the collection; each met once, however the
// lists point.
void addNestedSubcollections(QComboBox *combo, KvCollectionPrompt *parent, const QString &path,
                             QSet<const KvCollectionPrompt *> *met)
{
    for (KvCollectionPrompt *child : *parent->getSubcollections()) {
        if (!child || met->contains(child))
            continue;
        met->insert(child);
        const QString name = path.isEmpty() ? child->getName() : path + QStringLiteral("::") + child->getName();
        combo->addItem(name, child->getId());
        addNestedSubcollections(combo, child, name, met);
    }
}
} // namespace

void KvDbBuffer::loadPromptSubcollections(int collectionId, QComboBox *combo)
{
    qCDebug(lcStorage) << "In KvDbBuffer::loadPromptSubcollections...";
    if (!combo)
        return;
    combo->clear();
    KvCollectionPrompt *collection = getPromptCollection(collectionId);
    if (!collection)
        return;
    // The prompt manager lists the prompts of the row chosen here: a
    // collection's own prompts and those of subcollections nested deeper
    // (an imported file may file them so) have rows too.
    if (!collection->getPrompts()->isEmpty())
        combo->addItem(tr("%1 (the collection itself)").arg(collection->getName()), collection->getId());
    QSet<const KvCollectionPrompt *> met{collection};
    addNestedSubcollections(combo, collection, QString(), &met);
}

void KvDbBuffer::loadBookmarkSubcollections(int collectionId, QComboBox *combo)
{
    qCDebug(lcStorage) << "In KvDbBuffer::loadBookmarkSubcollections...";
    if (!combo)
        return;
    combo->clear();
    if (KvCollectionBookmark *collection = getBookmarkCollection(collectionId))
        fillCollectionCombo(combo, collection->getSubcollections());
}

// ---- Prompt list ----

int KvDbBuffer::loadPromptList(int collectionId, int categoryId, QListWidget *list, bool favoritesOnly)
{
    qCDebug(lcStorage) << "In KvDbBuffer::loadPromptList...";
    if (!list)
        return 0;
    list->clear();
    // The reader reuses the cached prompts and makes the others, which the
    // prompt store then takes.
    QMap<int, KvPrompt *> known = m_prompts.map();
    QList<KvPrompt *> prompts;
    m_fill.fillPromptListForSubcollection(collectionId, 0, favoritesOnly, &known, &prompts);
    QList<QListWidgetItem *> items;
    for (KvPrompt *prompt : std::as_const(prompts)) {
        if (!prompt)
            continue;
        if (m_prompts.map().value(prompt->getId()) != prompt)
            m_prompts.put(prompt->getId(), prompt);
        if (categoryId > 0 && !prompt->containsCategoryId(categoryId))
            continue;
        auto *item = new QListWidgetItem(prompt->getPrompt());
        item->setData(Qt::UserRole, prompt->getId());
        items.append(item);
    }
    for (QListWidgetItem *item : std::as_const(items))
        list->addItem(item);
    return int(items.size());
}

// ---- Folder trees ----

QTreeWidgetItem *KvDbBuffer::loadBookmarkFolderTree(QTreeWidget *tree, KvLibraryBookmark *library)
{
    qCDebug(lcStorage) << "In KvDbBuffer::loadBookmarkFolderTree...";
    return LibraryTreeLoader::loadFolderTree(tree, library, tr("*All Bookmarks and Folders*"));
}

QTreeWidgetItem *KvDbBuffer::loadContactFolderTree(QTreeWidget *tree, KvLibraryContact *library)
{
    qCDebug(lcStorage) << "In KvDbBuffer::loadContactFolderTree...";
    return LibraryTreeLoader::loadFolderTree(tree, library, tr("*All Contacts and Folders*"));
}

QTreeWidgetItem *KvDbBuffer::loadPlaceFolderTree(QTreeWidget *tree, KvLibraryPlace *library)
{
    qCDebug(lcStorage) << "In KvDbBuffer::loadPlaceFolderTree...";
    return LibraryTreeLoader::loadFolderTree(tree, library, tr("*All Places and Folders*"));
}

void KvDbBuffer::loadBookmarkFolder(QTreeWidgetItem *parent, KvCollectionBookmark *folder)
{
    qCDebug(lcStorage) << "In KvDbBuffer::loadBookmarkFolder...";
    if (!parent)
        return;
    QSet<const void *> seen;
    LibraryTreeLoader::addFolder(parent, folder, seen);
}

// ---- Item trees ----

int KvDbBuffer::loadBookmarkTree(KvLibraryBookmark *library, int folderId, int categoryId, QTreeWidget *tree,
                                 bool favoritesOnly)
{
    qCDebug(lcStorage) << "In KvDbBuffer::loadBookmarkTree...";
    // One read of every bookmark instead of one per bookmark listed.
    if (library)
        m_bookmarks.ensureLoaded();
    return LibraryTreeLoader::loadItemTree(
        library, folderId, categoryId, tree, favoritesOnly, [this](int id) { return getBookmarkCollection(id); },
        [](const KvBookmark *bookmark, const KvCollectionBookmark *folder) {
            return QStringList{bookmark->getName(),  folder->getName(),
                               bookmark->getUrl(),   QString::number(bookmark->getId()),
                               folderParent(folder), QStringLiteral("BOOKMARK")};
        });
}

int KvDbBuffer::loadContactTree(KvLibraryContact *library, int folderId, int categoryId, QTreeWidget *tree,
                                bool favoritesOnly)
{
    qCDebug(lcStorage) << "In KvDbBuffer::loadContactTree...";
    if (library)
        m_contacts.ensureLoaded();
    return LibraryTreeLoader::loadItemTree(
        library, folderId, categoryId, tree, favoritesOnly, [this](int id) { return getContactCollection(id); },
        [](const KvContact *contact, const KvCollectionContact *folder) {
            return QStringList{contact->getFirstName(),           contact->getLastName(), folder->getName(),
                               QString::number(contact->getId()), folderParent(folder),   QStringLiteral("PERSON")};
        });
}

int KvDbBuffer::loadPlaceTree(KvLibraryPlace *library, int folderId, int categoryId, QTreeWidget *tree,
                              bool favoritesOnly)
{
    qCDebug(lcStorage) << "In KvDbBuffer::loadPlaceTree...";
    if (library)
        m_places.ensureLoaded();
    return LibraryTreeLoader::loadItemTree(
        library, folderId, categoryId, tree, favoritesOnly, [this](int id) { return getPlaceCollection(id); },
        [](const KvPlace *place, const KvCollectionPlace *folder) {
            return QStringList{place->getName(),     place->getNotes(),
                               folder->getName(),    QString::number(place->getId()),
                               folderParent(folder), QStringLiteral("PLACE")};
        });
}

// ---- Bookmark lists ----

int KvDbBuffer::loadBookmarkList(int folderId, int categoryId, QListWidget *list, bool favoritesOnly)
{
    qCDebug(lcStorage) << "In KvDbBuffer::loadBookmarkList...";
    if (!list)
        return 0;
    list->clear();
    KvCollectionBookmark *folder = getBookmarkCollection(folderId);
    if (!folder)
        return 0;
    int added = 0;
    for (KvBookmark *bookmark : *folder->getBookmarks()) {
        if (!bookmark || (favoritesOnly && !bookmark->getFavorite()))
            continue;
        if (categoryId != 0 && !bookmark->containsCategory(categoryId))
            continue;
        appendListItem(list, bookmark->getName(), bookmark->getId());
        ++added;
    }
    return added;
}

int KvDbBuffer::loadBookmarkPrompts(int bookmarkId, QListWidget *list)
{
    qCDebug(lcStorage) << "In KvDbBuffer::loadBookmarkPrompts...";
    if (!list)
        return 0;
    list->clear();
    KvBookmark *bookmark = getBookmark(bookmarkId);
    if (!bookmark)
        return 0;
    for (const KvPrompt *prompt : *bookmark->getPrompts()) {
        if (prompt)
            appendListItem(list, prompt->getPrompt(), prompt->getId());
    }
    return list->count();
}

int KvDbBuffer::loadBookmarkJournals(int bookmarkId, QListWidget *list)
{
    qCDebug(lcStorage) << "In KvDbBuffer::loadBookmarkJournals...";
    if (!list)
        return 0;
    list->clear();
    KvBookmark *bookmark = getBookmark(bookmarkId);
    if (!bookmark)
        return 0;
    for (const KvJournal *entry : *bookmark->getJournals()) {
        if (entry)
            appendListItem(list, entry->getTitle(), entry->getId());
    }
    return list->count();
}

int KvDbBuffer::loadBookmarkTemplateInstances(int bookmarkId, QListWidget *list)
{
    qCDebug(lcStorage) << "In KvDbBuffer::loadBookmarkTemplateInstances...";
    if (list)
        list->clear();
    getBookmark(bookmarkId);
    return 0;
}
