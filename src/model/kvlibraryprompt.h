#pragma once
#include "model/kvcollectionprompt.h"

// A prompt library: one row of library_prompt, with its top-level collections.
class KvLibraryPrompt : public KvLibraryOf<KvLibraryPrompt, KvCollectionPrompt>
{
public:
    KvLibraryPrompt(int id, const QString &name, const QString &description, const QString &icon)
        : KvLibraryOf(id, name, description, icon)
    { }
    // An unsaved library of an import preview.
    explicit KvLibraryPrompt(bool retrieved)
        : KvLibraryOf(retrieved)
    { }

    // Removes the first collection with this id from the list as it is
    // (not filled first); nothing when there is none.
    void removeCollection(int id);

    // For the base: the cache's fill of the collection list.
    static void fillCollections(KvLibraryPrompt *library);
};
