#pragma once
#include "storage/rowreader.h"

class KvBookmark;
class KvCollectionPrompt;
class KvContact;
class KvPlace;
class KvPrompt;

// Rows of the library tables, shared by the single-row and whole-table
// readers: each maker reads the columns of its constant, in that order.
namespace LibraryRows {

inline constexpr const char *kLibraryColumns = "lib_id, lib_name, lib_description, icon";
inline constexpr const char *kCollectionColumns = "coll_id, parent_id, sequence, coll_name, coll_description, icon";
inline constexpr const char *kPromptCollectionColumns =
    "coll_id, parent_id, sequence, coll_name, coll_description, icon, pre_label, post_label1, post_label2";
inline constexpr const char *kPromptColumns =
    "prompt_id, prompt, favorite, qualifier_pre, qualifier_post1, qualifier_post2";
inline constexpr const char *kBookmarkColumns = "bookmark_id, url_name, url_description, url_value, favorite";
inline constexpr const char *kContactColumns =
    "contact_id, first_name, middle_name, last_name, title, relationship, company, notes, birthdate, favorite";
inline constexpr const char *kPlaceColumns = "place_id, place_name, place_notes, favorite";

template<class Library>
Library *library(const RowReader &row)
{
    return new Library(row.intAt(0), row.textAt(1), row.textAt(2), row.textAt(3));
}

// A bookmark, contact or place collection.
template<class Collection>
Collection *collection(const RowReader &row)
{
    return new Collection(row.intAt(0), row.intAt(1), row.intAt(2), row.textAt(3), row.textAt(4), row.textAt(5), false);
}

KvCollectionPrompt *promptCollection(const RowReader &row);
KvPrompt *prompt(const RowReader &row);
KvBookmark *bookmark(const RowReader &row);
KvContact *contact(const RowReader &row);
KvPlace *place(const RowReader &row);

// The row of `table` whose `key` is `id`, made into a new entity; null when there is none.
template<class Make>
auto readOne(const char *table, const char *columns, const char *key, int id, Make make)
{
    return RowReader::readOne(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                                  .arg(QLatin1String(columns), QLatin1String(table), QLatin1String(key)),
                              {id}, make);
}

// Every row of `table` (narrowed and ordered by `tail`) into `map`.
template<class T, class Make>
int readAll(QMap<int, T *> &map, const char *table, const char *columns, const char *tail, Make make)
{
    return RowReader::readInto(
        map,
        QStringLiteral("SELECT %1 FROM %2 %3").arg(QLatin1String(columns), QLatin1String(table), QLatin1String(tail)),
        make);
}

} // namespace LibraryRows
