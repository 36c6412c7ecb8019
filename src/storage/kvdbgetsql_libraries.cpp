#include "model/kvbookmark.h"
#include "model/kvlibrarybookmark.h"
#include "model/kvlibrarycontact.h"
#include "model/kvlibraryplace.h"
#include "model/kvlibraryprompt.h"
#include "model/kvprompt.h"
#include "storage/kvdbgetsql.h"
#include "storage/rowreader.h"
#include "storage/tracelog.h"


namespace {
// One library row (lib_name, lib_description, icon) as a new library of its kind.
template<class Library>
Library *readLibrary(const char *table, int id)
{
    return RowReader::readOne(
        QStringLiteral("SELECT lib_name, lib_description, icon FROM %1 WHERE lib_id = ?").arg(QLatin1String(table)),
        {id}, [id](const RowReader &row) { return new Library(id, row.textAt(0), row.textAt(1), row.textAt(2)); });
}
}

KvPrompt *KvDbGetSql::getPrompt(int id) const
{
    qCDebug(lcStorage) << "In KvDbGetSql::getPrompt..." << id;
    return RowReader::readOne(QStringLiteral("SELECT prompt, favorite, qualifier_pre, qualifier_post1, "
                                             "qualifier_post2 FROM prompts WHERE prompt_id = ?"),
                              {id}, [id](const RowReader &row) {
                                  return new KvPrompt(id, row.textAt(0), row.intAt(1), row.textAt(2), row.textAt(3),
                                                      row.textAt(4));
                              });
}

KvBookmark *KvDbGetSql::getBookmark(int id) const
{
    qCDebug(lcStorage) << "In KvDbGetSql::getBookmark..." << id;
    return RowReader::readOne(
        QStringLiteral("SELECT url_name, url_value, url_description, favorite FROM bookmarks WHERE bookmark_id = ?"),
        {id}, [id](const RowReader &row) {
            return new KvBookmark(id, row.textAt(0), row.textAt(2), row.textAt(1), row.intAt(3) != 0);
        });
}

KvLibraryPrompt *KvDbGetSql::getPromptLibrary(int id) const
{
    qCDebug(lcStorage) << "In KvDbGetSql::getPromptLibrary..." << id;
    return readLibrary<KvLibraryPrompt>("library_prompt", id);
}

KvLibraryBookmark *KvDbGetSql::getBookmarkLibrary(int id) const
{
    qCDebug(lcStorage) << "In KvDbGetSql::getBookmarkLibrary..." << id;
    return readLibrary<KvLibraryBookmark>("library_bookmark", id);
}

KvLibraryPlace *KvDbGetSql::getPlaceLibrary(int id) const
{
    qCDebug(lcStorage) << "In KvDbGetSql::getPlaceLibrary..." << id;
    return readLibrary<KvLibraryPlace>("library_place", id);
}

KvLibraryContact *KvDbGetSql::getContactLibrary(int id) const
{
    qCDebug(lcStorage) << "In KvDbGetSql::getContactLibrary..." << id;
    return readLibrary<KvLibraryContact>("library_contact", id);
}
