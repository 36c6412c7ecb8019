#include "model/kvcategory.h"
#include "model/kvcategorytype.h"
#include "model/kvjournal.h"
#include "model/kvtag.h"
#include "model/kvtypejournal.h"
#include "storage/journalrows.h"
#include "storage/kvdbbuffer.h"
#include "storage/kvdbfillsql.h"
#include "storage/sqlexec.h"
#include "storage/tracelog.h"

#include <QSqlQuery>

int KvDbFillSql::fillJournalContent(KvJournal *entry) const
{
    qCDebug(lcStorage) << "In KvDbFillSql::fillJournalContent...";
    if (!entry)
        return 0;
    if (entry->getId() <= 0)
        return entry->getPageCount();
    return JournalRows::readPages(entry);
}

int KvDbFillSql::fillTagsForJournal(KvJournal *entry) const
{
    qCDebug(lcStorage) << "In KvDbFillSql::fillTagsForJournal...";
    entry->clearTagAssociations();
    return SqlExec::forEachId(QStringLiteral("SELECT tag_id FROM jnl2tag WHERE jnl_id = ?"), {entry->getId()},
                              [entry](int id) { entry->addTagAssociation(id); });
}

int KvDbFillSql::fillCategoriesForJournal(KvJournal *entry) const
{
    qCDebug(lcStorage) << "In KvDbFillSql::fillCategoriesForJournal...";
    return SqlExec::forEachId(QStringLiteral("SELECT cat_id FROM jnl2cat WHERE jnl_id = ?"), {entry->getId()},
                              [entry](int id) { entry->addCategoryAssociation(id); });
}

int KvDbFillSql::fillBookmarksForJournal(KvJournal *entry) const
{
    qCDebug(lcStorage) << "In KvDbFillSql::fillBookmarksForJournal...";
    return SqlExec::forEachId(QStringLiteral("SELECT bookmark_id FROM jnl2bookmark WHERE jnl_id = ?"),
                              {entry->getId()}, [entry](int id) { entry->addBookmarkAssociation(id); });
}

int KvDbFillSql::fillAllJournals(QMap<int, KvJournal *> &map) const
{
    qCDebug(lcStorage) << "In KvDbFillSql::fillAllJournals...";
    map.clear();
    bool ok = false;
    QSqlQuery q = SqlExec::run(
        QStringLiteral("SELECT %1 FROM jnls ORDER BY jnl_date DESC").arg(QLatin1String(JournalRows::kColumns)), {},
        &ok);
    int rows = 0;
    while (ok && q.next()) {
        KvJournal *entry = JournalRows::journalFromRow(q);
        map.insert(entry->getId(), entry);
        ++rows;
    }
    return rows;
}

int KvDbFillSql::fillAllJournalTypes(QMap<int, KvTypeJournal *> &map) const
{
    qCDebug(lcStorage) << "In KvDbFillSql::fillAllJournalTypes...";
    bool ok = false;
    QSqlQuery q = SqlExec::run(
        QStringLiteral("SELECT type_id, type_name, type_description, icon, parent_id, system_use FROM jnl_type"), {},
        &ok);
    int rows = 0;
    while (ok && q.next()) {
        const int id = q.value(0).toInt();
        map.insert(id, new KvTypeJournal(id, q.value(4).toInt(), q.value(1).toString(), q.value(2).toString(),
                                         q.value(3).toString(), q.value(5).toInt() != 0));
        ++rows;
    }
    return rows;
}

int KvDbFillSql::fillAllCategories(QMap<int, KvCategory *> &map) const
{
    qCDebug(lcStorage) << "In KvDbFillSql::fillAllCategories...";
    bool ok = false;
    QSqlQuery q = SqlExec::run(
        QStringLiteral("SELECT cat_id, cat_parent, cat_name, cat_desc, cat_image FROM cats ORDER BY cat_name"), {},
        &ok);
    int rows = 0;
    while (ok && q.next()) {
        const int id = q.value(0).toInt();
        map.insert(id, new KvCategory(id, q.value(2).toString(), q.value(3).toString(), q.value(4).toString(),
                                      q.value(1).toInt()));
        ++rows;
    }
    return rows;
}

int KvDbFillSql::fillAllCategoryTypes(QMap<int, KvCategoryType *> &map) const
{
    qCDebug(lcStorage) << "In KvDbFillSql::fillAllCategoryTypes...";
    bool ok = false;
    QSqlQuery q = SqlExec::run(QStringLiteral("SELECT ctype_id, ctype_parent_id, ctype_name, ctype_perm_name, "
                                              "ctype_desc, ctype_image FROM cat_types ORDER BY ctype_name"),
                               {}, &ok);
    int rows = 0;
    while (ok && q.next()) {
        const int id = q.value(0).toInt();
        map.insert(id, new KvCategoryType(id, q.value(2).toString(), q.value(3).toString(), q.value(4).toString(),
                                          q.value(5).toString(), q.value(1).toInt()));
        ++rows;
    }
    return rows;
}

int KvDbFillSql::fillAllTags(QMap<int, KvTag *> &byId, QMap<QString, KvTag *> &byText) const
{
    qCDebug(lcStorage) << "In KvDbFillSql::fillAllTags...";
    bool ok = false;
    QSqlQuery q = SqlExec::run(
        QStringLiteral("SELECT tag_id, tag_content, tag_jnl_count, tag_todo_count FROM tag ORDER BY tag_content"), {},
        &ok);
    int rows = 0;
    while (ok && q.next()) {
        auto *tag = new KvTag(q.value(0).toInt(), q.value(1).toString(), q.value(2).toInt(), q.value(3).toInt());
        byId.insert(tag->getId(), tag);
        byText.insert(tag->getText(), tag);
        ++rows;
    }
    return rows;
}

QSet<int> KvDbFillSql::findJournalsWithPageText(const QString &text) const
{
    qCDebug(lcStorage) << "In KvDbFillSql::findJournalsWithPageText...";
    // Pages are matched as they read back (decoded). A stored page holds the
    // encoded needle wherever its decoded text holds the needle, unless it
    // has a literal "&quot;" (stored as "&#34;") or a raw double quote; the
    // cheap test on the stored text lets only those pages reach the decoding.
    const QString needle = text.isNull() ? QStringLiteral("") : text; // a null text would bind as NULL
    const QString quot = QStringLiteral("&quot;");
    const QString escapedQuot = QStringLiteral("&#34;");
    const QString quote = QStringLiteral("\"");
    bool ok = false;
    QSqlQuery q = SqlExec::run(
        QStringLiteral("SELECT DISTINCT jnl_id FROM jnl2page "
                       "WHERE page_order BETWEEN ? AND ? "
                       "AND (instr(page_content, ?) > 0 OR instr(page_content, ?) > 0 OR instr(page_content, ?) > 0) "
                       "AND instr(replace(replace(page_content, ?, ?), ?, ?), ?) > 0"),
        {0, KvJournal::kMaxPages - 1, KvDbBuffer::dbencode(needle), escapedQuot, quote, quot, quote, escapedQuot, quot,
         needle},
        &ok);
    QSet<int> ids;
    while (ok && q.next())
        ids.insert(q.value(0).toInt());
    return ids;
}

QHash<int, int> KvDbFillSql::countJournalTagLinks(const QList<int> &skipped) const
{
    qCDebug(lcStorage) << "In KvDbFillSql::countJournalTagLinks...";
    QStringList ids;
    ids.reserve(skipped.size());
    for (int id : skipped)
        ids.append(QString::number(id));
    bool ok = false;
    QSqlQuery q = SqlExec::run(QStringLiteral("SELECT l.tag_id, COUNT(*) FROM jnl2tag l "
                                              "JOIN jnls j ON j.jnl_id = l.jnl_id "
                                              "WHERE l.jnl_id NOT IN (SELECT value FROM json_each(?)) "
                                              "GROUP BY l.tag_id"),
                               {QLatin1Char('[') + ids.join(QLatin1Char(',')) + QLatin1Char(']')}, &ok);
    QHash<int, int> counts;
    while (ok && q.next())
        counts.insert(q.value(0).toInt(), q.value(1).toInt());
    return counts;
}
