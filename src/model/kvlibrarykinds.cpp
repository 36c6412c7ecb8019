// How the libraries and their collections of each kind reach the cache.
#include "model/kvbookmark.h"
#include "model/kvcontact.h"
#include "model/kvlibrarybookmark.h"
#include "model/kvlibrarycontact.h"
#include "model/kvlibraryplace.h"
#include "model/kvlibraryprompt.h"
#include "model/kvplace.h"
#include "model/kvprompt.h"
#include "storage/kvdbbuffer.h"

// ---- Libraries ----

void KvLibraryPrompt::fillCollections(KvLibraryPrompt *library)
{
    if (gpBuf)
        gpBuf->fillPromptCollectionForLibrary(library);
}

void KvLibraryBookmark::fillCollections(KvLibraryBookmark *library)
{
    if (gpBuf)
        gpBuf->fillBookmarkCollectionForLibrary(library);
}

void KvLibraryPlace::fillCollections(KvLibraryPlace *library)
{
    if (gpBuf)
        gpBuf->fillPlaceCollectionForLibrary(library);
}

void KvLibraryContact::fillCollections(KvLibraryContact *library)
{
    if (gpBuf)
        gpBuf->fillContactCollectionForLibrary(library);
}

void KvLibraryPrompt::removeCollection(int id)
{
    for (qsizetype i = 0; i < m_collections.items()->size(); ++i) {
        const KvCollectionPrompt *collection = m_collections.items()->at(i);
        if (collection && collection->getId() == id) {
            m_collections.items()->removeAt(i);
            return;
        }
    }
}

// ---- Collections ----

KvCollectionPrompt::KvCollectionPrompt(int id, int parentId, int sequence, const QString &name,
                                       const QString &description, const QString &icon, const QString &preLabel,
                                       const QString &postLabel1, const QString &postLabel2)
    : KvItemCollection(id, parentId, sequence, name, description, icon, false)
    , m_preLabel(preLabel)
    , m_postLabel1(postLabel1)
    , m_postLabel2(postLabel2)
{ }

void KvCollectionPrompt::fillItems(KvCollectionPrompt *collection)
{
    if (gpBuf)
        gpBuf->fillPromptsForCollection(collection);
}

void KvCollectionPrompt::fillSubcollections(KvCollectionPrompt *collection)
{
    if (gpBuf)
        gpBuf->fillPromptSubcollections(collection);
}

KvPrompt *KvCollectionPrompt::lookupItem(int id)
{
    return gpBuf ? gpBuf->getPrompt(id) : nullptr;
}

void KvCollectionBookmark::fillItems(KvCollectionBookmark *collection)
{
    if (gpBuf)
        gpBuf->fillBookmarksForCollection(collection);
}

void KvCollectionBookmark::fillSubcollections(KvCollectionBookmark *collection)
{
    if (gpBuf)
        gpBuf->fillBookmarkSubcollections(collection);
}

KvBookmark *KvCollectionBookmark::lookupItem(int id)
{
    return gpBuf ? gpBuf->getBookmark(id) : nullptr;
}

void KvCollectionPlace::fillItems(KvCollectionPlace *collection)
{
    if (gpBuf)
        gpBuf->fillPlacesForCollection(collection);
}

void KvCollectionPlace::fillSubcollections(KvCollectionPlace *collection)
{
    if (gpBuf)
        gpBuf->fillPlaceSubcollections(collection);
}

KvPlace *KvCollectionPlace::lookupItem(int id)
{
    return gpBuf ? gpBuf->getPlace(id) : nullptr;
}

void KvCollectionContact::fillItems(KvCollectionContact *collection)
{
    if (gpBuf)
        gpBuf->fillContactsForCollection(collection);
}

void KvCollectionContact::fillSubcollections(KvCollectionContact *collection)
{
    if (gpBuf)
        gpBuf->fillContactSubcollections(collection);
}

KvContact *KvCollectionContact::lookupItem(int id)
{
    return gpBuf ? gpBuf->getContact(id) : nullptr;
}
