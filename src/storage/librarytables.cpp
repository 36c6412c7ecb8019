/*
 * Fills in the four table descriptions that drive the generic library readers and writers, so the
 * kinds differ in data and not in code. The initialisers are positional: each value must stand in
 * the order of the fields of LibraryTables, and since most are strings, two swapped names would
 * still compile.
 */
#include "storage/librarytables.h"
#include "model/rccodes.h"

namespace {
// The closing nullptr is the only mark of the list's end, so a new table goes before it.
const char *const kPromptLinks[] = {"prompt2cat", "prompt2bookmark", nullptr};
// Every table that names a bookmark: a deleted bookmark's id, handed out
// again, must find no old links.
const char *const kBookmarkLinks[] = {"bookmark2cat",     "jnl2bookmark",         "prompt2bookmark",
                                      "place2bookmark",   "contact2bookmark",     "rc_template2bookmark",
                                      nullptr};
// contact2bookmark is also in kBookmarkLinks, since its rows name an item of either kind.
const char *const kContactLinks[] = {"contact2cat", "contact2bookmark", nullptr};
const char *const kPlaceLinks[] = {"place2cat", "place2bookmark", nullptr};
// The slot lists have no terminator: their length is fixed at three, and position is the slot.
const char *const kPlaceSlots[] = {"1", "2", "3"};
const char *const kContactPhoneSlots[] = {"home", "cell", "work"};
// Slot order differs from the phones: index 1 is "other" here but "cell" there.
const char *const kContactEmailSlots[] = {"home", "other", "work"};
}

namespace LibraryKinds {

// The four nulls mean prompts have no address, phone or e-mail rows.
const LibraryTables prompts{"library_prompt",    "collection_prompt", "collection2promptlibrary", "prompts",
                            "prompt_id",         "prompt2collection", kPromptLinks,              nullptr,
                            nullptr,             nullptr,             nullptr,                   "prompt_library_id",
                            0};
// The only kind with a nonzero referenceType.
const LibraryTables bookmarks{"library_bookmark", "collection_bookmark", "collection2bookmarklibrary",
                              "bookmarks",        "bookmark_id",         "bookmark2collection",
                              kBookmarkLinks,     nullptr,               nullptr,
                              nullptr,            nullptr,               "bookmark_library_id",
                              RCR_BOOKMARK};
const LibraryTables contacts{"library_contact", "collection_contact", "collection2contactlibrary",
                             "contacts",        "contact_id",         "contact2collection",
                             kContactLinks,     "contact2address",    "contact",
                             kContactPhoneSlots, kContactEmailSlots,  "contact_library_id",
                             0};
// Phones and e-mails share one slot list, so both use types "1" to "3".
const LibraryTables places{"library_place", "collection_place", "collection2placelibrary", "places",
                           "place_id",      "place2collection", kPlaceLinks,               "place2address",
                           "place",         kPlaceSlots,        kPlaceSlots,               "place_library_id",
                           0};

} // namespace LibraryKinds
