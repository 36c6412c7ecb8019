#include "model/kvbookmark.h"
#include "model/kvlibrarybookmark.h"
#include "model/kvlibrarycontact.h"
#include "model/kvlibraryplace.h"
#include "model/kvlibraryprompt.h"
#include "model/kvprompt.h"
#include "storage/cachetransaction.h"
#include "storage/kvdbbuffer.h"
#include "storage/tracelog.h"

void KvDbBuffer::setUpLibraryFamily()
{
    m_prompts.readOne = [this](int id) { return m_get.getPrompt(id); };
    m_bookmarks.readOne = [this](int id) { return m_get.getBookmark(id); };
    m_promptLibraries.readOne = [this](int id) { return m_get.getPromptLibrary(id); };
    m_bookmarkLibraries.readOne = [this](int id) { return m_get.getBookmarkLibrary(id); };
    m_placeLibraries.readOne = [this](int id) { return m_get.getPlaceLibrary(id); };
    m_contactLibraries.readOne = [this](int id) { return m_get.getContactLibrary(id); };
}

KvPrompt *KvDbBuffer::getPrompt(int id)
{
    qCDebug(lcStorage) << "In KvDbBuffer::getPrompt..." << id;
    return m_prompts.find(id);
}

KvBookmark *KvDbBuffer::getBookmark(int id)
{
    return m_bookmarks.find(id);
}

KvLibraryPrompt *KvDbBuffer::getPromptLibrary(int id)
{
    return m_promptLibraries.find(id);
}

KvLibraryBookmark *KvDbBuffer::getBookmarkLibrary(int id)
{
    return m_bookmarkLibraries.find(id);
}

KvLibraryPlace *KvDbBuffer::getPlaceLibrary(int id)
{
    return m_placeLibraries.find(id);
}

KvLibraryContact *KvDbBuffer::getContactLibrary(int id)
{
    return m_contactLibraries.find(id);
}

int KvDbBuffer::createBookmark(const QString &name, const QString &description, const QString &url, bool favorite,
                               KvLibraryBookmark *library, int collectionId)
{
    qCDebug(lcStorage) << "In KvDbBuffer::createBookmark...";
    if (!library)
        return -1;
    CacheTransaction tx(m_keeper);
    if (!tx.isActive())
        return -1;
    const int collection = collectionId >= 0 ? collectionId : m_sql.defaultBookmarkCollectionId(library->getId());
    const int id = collection >= 0 ? m_sql.createBookmark(name, description, url, favorite, collection) : -1;
    if (id < 1)
        return -1;
    m_bookmarks.put(id, new KvBookmark(id, name, description, url, favorite));
    return tx.commit() ? id : -1;
}

bool KvDbBuffer::deleteAllBookmarks()
{
    return true;
}

bool KvDbBuffer::deleteAllContacts()
{
    return true;
}

bool KvDbBuffer::deleteAllPlaces()
{
    return true;
}

bool KvDbBuffer::deleteAllPrompts()
{
    return true;
}
