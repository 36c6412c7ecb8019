/*
 * Looks up single values: a start-up value by its key, or the largest id of a table. The maxima
 * come from SqlExec::maxId, and all but the category one pass through maxOrZero.
 */
#include "storage/kvdbgetsql.h"
#include "base/sqlexec.h"
#include "base/tracelog.h"

#include <algorithm>

QString KvDbGetSql::getStartupValue(const QString &key) const
{
    qCDebug(lcStorage).noquote() << "In KvDbGetSql::getStartupValue...field=" + key;
    // A key without a row gives an empty text, which the caller cannot tell from a stored empty
    // value.
    return SqlExec::scalar(QStringLiteral("SELECT value FROM startup WHERE field = ?"), {key}, QString())
        .toString();
}

namespace {
// Largest key, 0 for an empty table and for a failed statement.
int maxOrZero(const char *table, const char *key)
{
    // Raises the -1 of a failed statement to 0, while a real maximum such as 57 passes unchanged.
    return std::max(0, SqlExec::maxId(QLatin1String(table), QLatin1String(key)));
}
}

int KvDbGetSql::getMaxJournalTypeId() const
{
    qCDebug(lcStorage) << "In KvDbGetSql::getMaxJournalTypeId...";
    return maxOrZero("jnl_type", "type_id");
}

int KvDbGetSql::getMaxBookmarkId() const
{
    qCDebug(lcStorage) << "In KvDbGetSql::getMaxBookmarkId...";
    return maxOrZero("bookmarks", "bookmark_id");
}

int KvDbGetSql::getMaxPromptId() const
{
    qCDebug(lcStorage) << "In KvDbGetSql::getMaxPromptID... ";
    return maxOrZero("prompts", "prompt_id");
}

int KvDbGetSql::getMaxTodoId() const
{
    qCDebug(lcStorage) << "In KvDbGetSql::getMaxTodoId... ";
    return maxOrZero("todos", "todo_id");
}

int KvDbGetSql::getMaxJournalId() const
{
    qCDebug(lcStorage) << "In KvDbGetSql::getMaxJournalId...";
    return maxOrZero("jnls", "jnl_id");
}

int KvDbGetSql::getMaxCatId() const
{
    qCDebug(lcStorage) << "In KvDbGetSql::getMaxCatId...";
    // Not passed through maxOrZero, so the -1 of a failed statement reaches the caller.
    return SqlExec::maxId(QStringLiteral("cats"), QStringLiteral("cat_id"));
}
