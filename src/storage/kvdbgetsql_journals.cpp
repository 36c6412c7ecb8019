#include "model/kvcategory.h"
#include "model/kvcategorytype.h"
#include "model/kvjournal.h"
#include "storage/journalrows.h"
#include "storage/kvdbgetsql.h"
#include "storage/sqlexec.h"
#include "storage/tracelog.h"

#include <QSqlQuery>

KvJournal *KvDbGetSql::getJournal(int id) const
{
    qCDebug(lcStorage) << "In KvDbGetSql::getJournal...idJournal=" << id;
    if (id <= 0)
        return nullptr;
    bool ok = false;
    QSqlQuery q = SqlExec::run(QStringLiteral("SELECT %1 FROM jnls WHERE jnl_id = ?")
                                   .arg(QLatin1String(JournalRows::kColumns)),
                               {id}, &ok);
    if (!ok || !q.next())
        return nullptr;
    KvJournal *entry = JournalRows::journalFromRow(q);
    JournalRows::readPages(entry);
    return entry;
}

QString KvDbGetSql::getJournalPrompt(int id) const
{
    qCDebug(lcStorage) << "In KvDbGetSql::getJournalPrompt...idJournal=" << id;
    return SqlExec::scalar(QStringLiteral("SELECT jnl_prompt FROM jnl2prompt WHERE jnl_id = ?"), {id}, QString())
        .toString();
}

KvCategory *KvDbGetSql::getCategory(int id) const
{
    qCDebug(lcStorage) << "In KvDbGetSql::getCategory...idCat=" << id;
    bool ok = false;
    QSqlQuery q = SqlExec::run(
        QStringLiteral("SELECT cat_parent, cat_name, cat_image, cat_desc FROM cats WHERE cat_id = ?"), {id}, &ok);
    if (!ok || !q.next())
        return nullptr;
    return new KvCategory(id, q.value(1).toString(), q.value(3).toString(), q.value(2).toString(), q.value(0).toInt());
}

KvCategoryType *KvDbGetSql::getCategoryType(int id) const
{
    qCDebug(lcStorage) << "In KvDbGetSql::getCategoryType...idCatType=" << id;
    bool ok = false;
    QSqlQuery q = SqlExec::run(QStringLiteral("SELECT ctype_parent_id, ctype_name, ctype_perm_name, ctype_image, "
                                              "ctype_desc FROM cat_types WHERE ctype_id = ?"),
                               {id}, &ok);
    if (!ok || !q.next())
        return nullptr;
    return new KvCategoryType(id, q.value(1).toString(), q.value(2).toString(), q.value(4).toString(),
                              q.value(3).toString(), q.value(0).toInt());
}
