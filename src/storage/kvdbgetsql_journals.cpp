/*
 * Reads a journal entry, its prompt or summary, or a category or category type, by id. An entry
 * takes two steps: it is built from its jnls row, then readPages completes the same object.
 * Categories and their types go through RowReader::readOne with a lambda that picks columns by
 * position.
 */
#include "model/kvcategory.h"
#include "model/kvcategorytype.h"
#include "model/kvjournal.h"
#include "storage/journalrows.h"
#include "storage/kvdbbuffer.h"
#include "storage/kvdbgetsql.h"
#include "storage/rowreader.h"
#include "base/sqlexec.h"
#include "base/tracelog.h"


KvJournal *KvDbGetSql::getJournal(int id) const
{
    qCDebug(lcStorage) << "In KvDbGetSql::getJournal...idJournal=" << id;
    // Answered before any statement is run.
    if (id <= 0)
        return nullptr;
    // The column list is put into the text because SQL cannot bind column names; the id is bound.
    RowReader row(QStringLiteral("SELECT %1 FROM jnls WHERE jnl_id = ?").arg(QLatin1String(JournalRows::kColumns)),
                  {id});
    if (!row.next())
        return nullptr;
    KvJournal *entry = JournalRows::journalFromRow(row);
    // Needs the finished entry, so it comes after journalFromRow.
    JournalRows::readPages(entry);
    return entry;
}

QString KvDbGetSql::getJournalPrompt(int id) const
{
    qCDebug(lcStorage) << "In KvDbGetSql::getJournalPrompt...idJournal=" << id;
    // Of several rows (a journal from elsewhere) the last stored counts.
    return SqlExec::scalar(QStringLiteral("SELECT jnl_prompt FROM jnl2prompt WHERE jnl_id = ? ORDER BY rowid"), {id},
                           QString())
        .toString();
}

QString KvDbGetSql::getJournalSummary(int id) const
{
    return KvDbBuffer::dbdecode(
        SqlExec::scalar(QStringLiteral("SELECT jnl_summary FROM jnls WHERE jnl_id = ?"), {id}, QString()).toString());
}

KvCategory *KvDbGetSql::getCategory(int id) const
{
    qCDebug(lcStorage) << "In KvDbGetSql::getCategory...idCat=" << id;
    return RowReader::readOne(
        QStringLiteral("SELECT cat_parent, cat_name, cat_image, cat_desc FROM cats WHERE cat_id = ?"), {id},
        [id](const RowReader &row) {
            // The id comes from the argument, not the row. Description (3) is passed before image
            // (2), both texts, so a swap would go unnoticed by the compiler.
            return new KvCategory(id, row.textAt(1), row.textAt(3), row.textAt(2), row.intAt(0));
        });
}

KvCategoryType *KvDbGetSql::getCategoryType(int id) const
{
    qCDebug(lcStorage) << "In KvDbGetSql::getCategoryType...idCatType=" << id;
    return RowReader::readOne(QStringLiteral("SELECT ctype_parent_id, ctype_name, ctype_perm_name, ctype_image, "
                                             "ctype_desc FROM cat_types WHERE ctype_id = ?"),
                              {id}, [id](const RowReader &row) {
                                  // Here too the description (4) goes before the image (3), and
                                  // the parent id, column 0, goes last.
                                  return new KvCategoryType(id, row.textAt(1), row.textAt(2), row.textAt(4),
                                                            row.textAt(3), row.intAt(0));
                              });
}
