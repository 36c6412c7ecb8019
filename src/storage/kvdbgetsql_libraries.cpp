#include "model/kvbookmark.h"
#include "model/kvlibrarybookmark.h"
#include "model/kvlibrarycontact.h"
#include "model/kvlibraryplace.h"
#include "model/kvlibraryprompt.h"
#include "model/kvprompt.h"
#include "storage/kvdbgetsql.h"
#include "storage/sqlexec.h"
#include "storage/tracelog.h"

#include <QSqlQuery>

namespace {
// One library row (lib_name, lib_description, icon) as a new library of its kind.
template<class Library>
Library *readLibrary(const char *table, int id)
{
    bool ok = false;
    QSqlQuery q = SqlExec::run(
        QStringLiteral("SELECT lib_name, lib_description, icon FROM %1 WHERE lib_id = ?").arg(QLatin1String(table)),
        {id}, &ok);
    if (!ok || !q.next())
        return nullptr;
    return new Library(id, q.value(0).toString(), q.value(1).toString(), q.value(2).toString());
}
}

KvPrompt *KvDbGetSql::getPrompt(int id) const
{
    qCDebug(lcStorage) << "In KvDbGetSql::getPrompt..." << id;
    bool ok = false;
    QSqlQuery q = SqlExec::run(QStringLiteral("SELECT prompt, favorite, qualifier_pre, qualifier_post1, "
                                              "qualifier_post2 FROM prompts WHERE prompt_id = ?"),
                               {id}, &ok);
    if (!ok || !q.next())
        return nullptr;
    return new KvPrompt(id, q.value(0).toString(), q.value(1).toInt(), q.value(2).toString(), q.value(3).toString(),
                        q.value(4).toString());
}

KvBookmark *KvDbGetSql::getBookmark(int id) const
{
    qCDebug(lcStorage) << "In KvDbGetSql::getBookmark..." << id;
    bool ok = false;
    QSqlQuery q = SqlExec::run(
        QStringLiteral("SELECT url_name, url_value, url_description, favorite FROM bookmarks WHERE bookmark_id = ?"),
        {id}, &ok);
    if (!ok || !q.next())
        return nullptr;
    return new KvBookmark(id, q.value(0).toString(), q.value(2).toString(), q.value(1).toString(),
                          q.value(3).toInt() != 0);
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
