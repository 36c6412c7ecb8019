#include "storage/kvdbsql.h"
#include "storage/sqlexec.h"
#include "storage/tracelog.h"

#include <QVariant>

int KvDbSql::createBookmark(const QString &name, const QString &description, const QString &url, bool favorite,
                            int collectionId)
{
    qCDebug(lcStorage) << "In KvDbSql::createBookmark...";
    return insertWithNextId(
        QStringLiteral("bookmarks"), QStringLiteral("bookmark_id"),
        {{QStringLiteral("INSERT INTO bookmarks (bookmark_id, url_name, url_value, url_description, favorite) "
                         "VALUES (?, ?, ?, ?, ?)"),
          {name, url, description, favorite ? 1 : 0}},
         {QStringLiteral("INSERT INTO bookmark2collection (bookmark_id, collection_id) VALUES (?, ?)"), {collectionId}}});
}

int KvDbSql::defaultBookmarkCollectionId(int libraryId)
{
    const QVariant found = SqlExec::scalar(
        QStringLiteral("SELECT c.coll_id FROM collection_bookmark c "
                       "JOIN collection2bookmarklibrary l ON l.coll_id = c.coll_id "
                       "WHERE l.lib_id = ? AND c.coll_name = ? ORDER BY c.coll_id"),
        {libraryId, QStringLiteral("Default")});
    if (!found.isNull())
        return found.toInt();
    // A library without its "Default" folder gets one, so the bookmark is kept where it can be found.
    return insertWithNextId(
        QStringLiteral("collection_bookmark"), QStringLiteral("coll_id"),
        {{QStringLiteral("INSERT INTO collection_bookmark (coll_id, parent_id, coll_name, coll_description, icon, "
                         "sequence) VALUES (?, ?, ?, ?, ?, ?)"),
          {0, QStringLiteral("Default"), QStringLiteral("Default collection for this library"), QString(""), 0}},
         {QStringLiteral("INSERT INTO collection2bookmarklibrary (coll_id, lib_id) VALUES (?, ?)"), {libraryId}}});
}
