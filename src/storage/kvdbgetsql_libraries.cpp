/*
 * Reads one item, library or collection of the four kinds (prompt, bookmark, contact, place) by
 * id. Each method only chooses a table, a column list, a key column and a row builder, and readOne
 * does the rest. The column lists and builders come from LibraryRows through the using directive.
 */
#include "model/kvbookmark.h"
#include "model/kvcontact.h"
#include "model/kvlibrarybookmark.h"
#include "model/kvlibrarycontact.h"
#include "model/kvlibraryplace.h"
#include "model/kvlibraryprompt.h"
#include "model/kvplace.h"
#include "model/kvprompt.h"
#include "storage/kvdbgetsql.h"
#include "storage/libraryrows.h"
#include "base/tracelog.h"

using namespace LibraryRows;

KvPrompt *KvDbGetSql::getPrompt(int id) const
{
    qCDebug(lcStorage) << "In KvDbGetSql::getPrompt..." << id;
    // &prompt is a row builder, not a variable; a parameter or local of that name would hide it.
    // It can use only what kPromptColumns selects, so the two must change together.
    return readOne("prompts", kPromptColumns, "prompt_id", id, &prompt);
}

KvBookmark *KvDbGetSql::getBookmark(int id) const
{
    qCDebug(lcStorage) << "In KvDbGetSql::getBookmark..." << id;
    return readOne("bookmarks", kBookmarkColumns, "bookmark_id", id, &bookmark);
}

KvContact *KvDbGetSql::getContact(int id) const
{
    qCDebug(lcStorage) << "In KvDbGetSql::getContact..." << id;
    return readOne("contacts", kContactColumns, "contact_id", id, &contact);
}

KvPlace *KvDbGetSql::getPlace(int id) const
{
    qCDebug(lcStorage) << "In KvDbGetSql::getPlace..." << id;
    return readOne("places", kPlaceColumns, "place_id", id, &place);
}

KvLibraryPrompt *KvDbGetSql::getPromptLibrary(int id) const
{
    qCDebug(lcStorage) << "In KvDbGetSql::getPromptLibrary..." << id;
    // The four library tables share the key name and column list, so a wrong table name would
    // still compile. Ids are kept per table: library 3 of one kind has nothing to do with library
    // 3 of another.
    return readOne("library_prompt", kLibraryColumns, "lib_id", id, &library<KvLibraryPrompt>);
}

KvLibraryBookmark *KvDbGetSql::getBookmarkLibrary(int id) const
{
    qCDebug(lcStorage) << "In KvDbGetSql::getBookmarkLibrary..." << id;
    return readOne("library_bookmark", kLibraryColumns, "lib_id", id, &library<KvLibraryBookmark>);
}

KvLibraryPlace *KvDbGetSql::getPlaceLibrary(int id) const
{
    qCDebug(lcStorage) << "In KvDbGetSql::getPlaceLibrary..." << id;
    return readOne("library_place", kLibraryColumns, "lib_id", id, &library<KvLibraryPlace>);
}

KvLibraryContact *KvDbGetSql::getContactLibrary(int id) const
{
    qCDebug(lcStorage) << "In KvDbGetSql::getContactLibrary..." << id;
    return readOne("library_contact", kLibraryColumns, "lib_id", id, &library<KvLibraryContact>);
}

KvCollectionPrompt *KvDbGetSql::getPromptCollection(int id) const
{
    qCDebug(lcStorage) << "In KvDbGetSql::getPromptCollection..." << id;
    // Prompt collections have a column list and builder of their own, as they also carry labels,
    // which the other three kinds are created without.
    return readOne("collection_prompt", kPromptCollectionColumns, "coll_id", id, &promptCollection);
}

KvCollectionBookmark *KvDbGetSql::getBookmarkCollection(int id) const
{
    qCDebug(lcStorage) << "In KvDbGetSql::getBookmarkCollection..." << id;
    // Bookmark, contact and place collections share one column list and one builder template; only
    // the table and the template argument differ.
    return readOne("collection_bookmark", kCollectionColumns, "coll_id", id, &collection<KvCollectionBookmark>);
}

KvCollectionContact *KvDbGetSql::getContactCollection(int id) const
{
    qCDebug(lcStorage) << "In KvDbGetSql::getContactCollection..." << id;
    return readOne("collection_contact", kCollectionColumns, "coll_id", id, &collection<KvCollectionContact>);
}

KvCollectionPlace *KvDbGetSql::getPlaceCollection(int id) const
{
    qCDebug(lcStorage) << "In KvDbGetSql::getPlaceCollection..." << id;
    return readOne("collection_place", kCollectionColumns, "coll_id", id, &collection<KvCollectionPlace>);
}
