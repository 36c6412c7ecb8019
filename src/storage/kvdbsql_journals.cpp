/*
 * Writes journal entries, their pages, links, prompt and tags, plus journal types and categories,
 * to SQL tables through SqlExec. Saving an entry copies it into a snapshot, then runs the
 * statements inside one transaction; if a step fails, the ids and counts already put into the
 * objects are set back. New rows mostly go through insertWithNextId, which supplies the id.
 * Deletes that touch several tables hold a SqlTransaction open until commit, so links go together
 * with the row they name.
 */
#include "model/kvbookmark.h"
#include "model/kvcategory.h"
#include "model/kvjournal.h"
#include "model/kvtag.h"
#include "storage/kvdbbuffer.h"
#include "storage/kvdbsql.h"
#include "base/sqlexec.h"
#include "base/sqltransaction.h"
#include "base/tracelog.h"
#include "storage/treewalk.h"
#include "storage/writevalues.h"

namespace {

// Everything a save writes, read from the entry before the first statement,
// so that lists never shown are loaded before their rows are replaced.
struct EntrySnapshot
{
    // Field order matters here, because snapshotOf fills a page by position: title, description,
    // content.
    struct Page
    {
        QString title;
        QString description;
        QString content;
    };
    QString title;
    QString date;
    QString summary;
    QString summaryType;
    int subtypeId = 0;
    int favorite = 0;
    QString prompt;
    // Shown pages first, then held ones. The position in this list becomes page_order when the
    // pages are written.
    QList<Page> pages;
    // These three lists copy pointers, not objects. The entry's categories, bookmarks and tags
    // must stay alive until the save ends.
    QList<KvCategory *> categories;
    QList<KvBookmark *> bookmarks;
    QList<KvTag *> tags;
};

// Gathers the values in the form the tables take. The summary, page descriptions and page contents
// pass through dbencode, while titles, date and prompt go in unencoded. A field moved from one
// group to the other would be stored in a different form from the rows already there.
EntrySnapshot snapshotOf(KvJournal *entry)
{
    EntrySnapshot s;
    s.summaryType = entry->getSummaryTypeText(); // a stored text it cannot read goes back as it was
    s.summary = KvDbBuffer::dbencode(entry->getSummary());
    s.favorite = entry->getFavorite() ? 1 : 0;
    s.subtypeId = entry->getIdSubtype();
    s.title = entry->getTitle();
    s.date = entry->getDate();
    // Called for its effect, the result is dropped. It has to come before getPageCount, or the
    // loop could run with a count taken before the pages were loaded and the missing ones would be
    // lost when the stored rows are replaced.
    entry->getPageContent(0); // a stored entry loads its pages and their count now
    for (int i = 0; i < entry->getPageCount(); ++i) {
        s.pages.append({entry->getPageTitle(i), KvDbBuffer::dbencode(entry->getPageDescription(i)),
                        KvDbBuffer::dbencode(entry->getPageContent(i))});
    }
    // The pages no window shows go back after the shown ones, as they were.
    for (const KvJournal::Page &held : entry->getHeldPages())
        s.pages.append({held.title, KvDbBuffer::dbencode(held.description), KvDbBuffer::dbencode(held.content)});
    s.categories = *entry->getCategories();
    s.bookmarks = *entry->getBookmarks();
    s.tags = *entry->getTags();
    // Only the outer white space goes. A prompt of nothing but blanks becomes empty and is still
    // written as a row.
    s.prompt = entry->getPrompt().trimmed();
    return s;
}

// The ids are bound by position, item first and entry second, so the statement passed in must name
// its columns in that order, as in (cat_id, jnl_id).
bool insertLink(const char *sql, int itemId, int entryId)
{
    return SqlExec::exec(QLatin1String(sql), {itemId, entryId});
}

} // namespace

// Stores a new entry (id 0 or below) or replaces a stored one. On success createdBookmarks
// receives the ids of bookmarks stored along the way; the bookmark objects themselves are not
// given their ids here. On failure that hash is left untouched, and rowMissing tells an entry
// whose row is gone from every other failure.
bool KvDbSql::saveJournalToDB(KvJournal *entry, QHash<KvBookmark *, int> *createdBookmarks, bool *rowMissing)
{
    qCDebug(lcStorage) << "In KvDbSql::saveJournalToDB... ";
    if (rowMissing)
        *rowMissing = false;
    if (!entry)
        return false;
    const EntrySnapshot s = snapshotOf(entry);
    // Kept because a new entry gets its id before its row is inserted, and must lose it again if a
    // later statement fails.
    const int oldId = entry->getId();
    // The counts a tag had before createTag overwrote them, so that a failed save can put them
    // back.
    struct CreatedTag
    {
        KvTag *tag;
        int journalCount;
        int todoCount;
    };
    QList<CreatedTag> createdTags;
    // Maps a bookmark to the id it was given during this save. The same pointer met again in the
    // list finds its id here and is not stored a second time.
    QHash<KvBookmark *, int> created;

    using WriteValues::text; // an empty text is stored as '', never as NULL
    // A lambda, so that each failure can simply return false. The transaction ends with the
    // lambda's scope, before the code below it puts the objects back.
    auto write = [&]() -> bool {
        SqlTransaction tx;
        if (!tx.isActive())
            return false;
        int id = entry->getId();
        // An id of 0 or below means the entry has no row yet. Any other id takes the update path,
        // which never inserts.
        if (id <= 0) {
            id = nextId(QStringLiteral("jnls"), QStringLiteral("jnl_id"));
            if (id < 1)
                return false;
            entry->setId(id);
            if (!SqlExec::exec(
                    QStringLiteral("INSERT INTO jnls (jnl_id, jnl_title, jnl_summary, jnl_summary_type, "
                                   "jnl_date, type_id, favorite) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                    {id, text(s.title), text(s.summary), text(s.summaryType), text(s.date), s.subtypeId, s.favorite}))
                return false;
        } else {
            // ran says only that the statement was executed. Whether a row matched is a separate
            // question, answered by numRowsAffected below.
            bool ran = false;
            const QSqlQuery update = SqlExec::run(
                QStringLiteral("UPDATE jnls SET jnl_title = ?, jnl_date = ?, jnl_summary = ?, jnl_summary_type = ?, "
                               "type_id = ?, favorite = ? WHERE jnl_id = ?"),
                {text(s.title), text(s.date), text(s.summary), text(s.summaryType), s.subtypeId, s.favorite, id}, &ran);
            if (!ran)
                return false;
            // An entry whose row is gone is not stored again: its pages and
            // links would name an entry that no longer exists.
            if (update.numRowsAffected() < 1) {
                if (rowMissing)
                    *rowMissing = true;
                return false;
            }
            // Pages are replaced as a whole, so removed or reordered pages need no comparing. A
            // new entry skips this step.
            if (!SqlExec::exec(QStringLiteral("DELETE FROM jnl2page WHERE jnl_id = ?"), {id}))
                return false;
        }
        // page_order is numbered afresh from 0 without gaps. With two shown pages and one held
        // page the rows get 0, 1 and 2, the held one last.
        for (int i = 0; i < s.pages.size(); ++i) {
            const EntrySnapshot::Page &p = s.pages.at(i);
            if (!SqlExec::exec(QStringLiteral("INSERT INTO jnl2page (jnl_id, page_title, page_description, "
                                              "page_content, page_order) VALUES (?, ?, ?, ?, ?)"),
                               {id, text(p.title), text(p.description), text(p.content), i}))
                return false;
        }

        if (!SqlExec::exec(QStringLiteral("DELETE FROM jnl2cat WHERE jnl_id = ?"), {id}))
            return false;
        for (const KvCategory *category : s.categories) {
            // A category without a stored id is passed over, as there is no row to link to, and
            // the save goes on.
            if (category && category->getId() >= 1
                && !insertLink("INSERT INTO jnl2cat (cat_id, jnl_id) VALUES (?, ?)", category->getId(), id))
                return false;
        }

        if (!SqlExec::exec(QStringLiteral("DELETE FROM jnl2bookmark WHERE jnl_id = ?"), {id}))
            return false;
        for (KvBookmark *bookmark : s.bookmarks) {
            if (!bookmark)
                continue;
            // Takes the id made earlier in this save if there is one, otherwise the bookmark's
            // own. Only when both are 0 or below is a row created.
            int bookmarkId = created.value(bookmark, bookmark->getId());
            if (bookmarkId <= 0) {
                // A bookmark that cannot be stored fails the save rather than
                // leaving the entry without it.
                bookmarkId =
                    gpBuf ? gpBuf->createBookmark(bookmark->getName(), bookmark->getDescription(), bookmark->getUrl(),
                                                  bookmark->getFavorite(), gpBuf->getStartupBookmarkLibrary(), -1)
                          : -1;
                if (bookmarkId < 1)
                    return false;
                created.insert(bookmark, bookmarkId);
            }
            if (!insertLink("INSERT INTO jnl2bookmark (bookmark_id, jnl_id) VALUES (?, ?)", bookmarkId, id))
                return false;
        }

        if (!SqlExec::exec(QStringLiteral("DELETE FROM jnl2tag WHERE jnl_id = ?"), {id}))
            return false;
        for (KvTag *tag : s.tags) {
            if (!tag)
                continue;
            // Exactly -1 marks a tag that has no row. createTag writes the new id into the object,
            // so the same tag further down the list is linked, not created again.
            if (tag->getId() == -1) {
                // Must come before createTag, which sets the counts to 1 and 0. Recorded
                // afterwards, the old values would be gone.
                createdTags.append({tag, tag->getJournalCount(), tag->getTodoCount()});
                if (createTag(tag, TT_JOURNAL) < 1)
                    return false;
            }
            if (tag->getId() >= 1
                && !insertLink("INSERT INTO jnl2tag (tag_id, jnl_id) VALUES (?, ?)", tag->getId(), id))
                return false;
        }

        // The prompt shown is the last row stored; rows before it (a journal
        // from elsewhere) were never shown and stay.
        return SqlExec::exec(QStringLiteral("DELETE FROM jnl2prompt WHERE rowid = (SELECT MAX(rowid) FROM jnl2prompt "
                                            "WHERE jnl_id = ?)"),
                             {id})
               && SqlExec::exec(QStringLiteral("INSERT INTO jnl2prompt (jnl_id, jnl_prompt) VALUES (?, ?)"),
                                {id, text(s.prompt)})
               && tx.commit();
    };

    // The hash is handed over only after the commit, so the caller never sees ids of rows that
    // were rolled back.
    if (write()) {
        if (createdBookmarks)
            *createdBookmarks = created;
        return true;
    }
    // Nothing was stored: the entry and its new tags are as they were.
    entry->setId(oldId);
    for (const CreatedTag &c : std::as_const(createdTags)) {
        c.tag->setId(-1);
        c.tag->setJournalCount(c.journalCount);
        c.tag->setTodoCount(c.todoCount);
    }
    return false;
}

// Stores a tag with its first use already counted: a journal tag starts with counts 1 and 0, a
// to-do tag with 0 and 1. The object changes only once the row is in, and -1 leaves it as it was.
// Inside saveJournalToDB the row belongs to that save and goes if the save fails.
int KvDbSql::createTag(KvTag *tag, TagType type)
{
    qCDebug(lcStorage) << "In KvDbSql::createTag... ";
    if (!tag)
        return -1;
    const int journalCount = type == TT_JOURNAL ? 1 : 0;
    const int todoCount = type == TT_TODO ? 1 : 0;
    // The statement has four placeholders but only three values are given: insertWithNextId binds
    // the new id to the first. The other inserts made through it follow the same rule.
    const int id = insertWithNextId(
        QStringLiteral("tag"), QStringLiteral("tag_id"),
        {{QStringLiteral("INSERT INTO tag (tag_id, tag_content, tag_jnl_count, tag_todo_count) VALUES (?, ?, ?, ?)"),
          {tag->getText(), journalCount, todoCount}}});
    if (id < 1)
        return -1;
    tag->setId(id);
    tag->setJournalCount(journalCount);
    tag->setTodoCount(todoCount);
    return id;
}

namespace {
// Every table that names an entry by jnl_id.
const char *const kEntryDeletes[] = {
    "DELETE FROM jnls WHERE jnl_id = ?",         "DELETE FROM jnl2cat WHERE jnl_id = ?",
    "DELETE FROM jnl2tag WHERE jnl_id = ?",      "DELETE FROM jnl2summary WHERE jnl_id = ?",
    "DELETE FROM jnl2prompt WHERE jnl_id = ?",   "DELETE FROM jnl2page WHERE jnl_id = ?",
    "DELETE FROM jnl2bookmark WHERE jnl_id = ?", nullptr};

// Every table that names a category by cat_id.
const char *const kCategoryDeletes[] = {"DELETE FROM cats WHERE cat_id = ?",
                                        "DELETE FROM bookmark2cat WHERE cat_id = ?",
                                        "DELETE FROM jnl2cat WHERE cat_id = ?",
                                        "DELETE FROM prompt2cat WHERE cat_id = ?",
                                        "DELETE FROM rc_templateinstance2cat WHERE cat_id = ?",
                                        "DELETE FROM todo2cat WHERE cat_id = ?",
                                        "DELETE FROM place2cat WHERE cat_id = ?",
                                        "DELETE FROM contact2cat WHERE cat_id = ?",
                                        nullptr};
} // namespace

// Runs each statement of kEntryDeletes with the entry's id, then clears references to the entry,
// and commits only if all of it worked. A new table with a jnl_id column needs its own line in
// that list, ahead of the closing nullptr.
bool KvDbSql::deleteJournalEntry(int id)
{
    qCDebug(lcStorage) << "In KvDbSql::deleteJournalEntry...";
    SqlTransaction tx;
    return tx.isActive() && execForId(kEntryDeletes, id) && clearReferences(RCR_JOURNAL, id) && tx.commit();
}

int KvDbSql::importXMLJournalFile(const QString &fileName)
{
    Q_UNUSED(fileName)
    return 0;
}

int KvDbSql::createJournalType(const QString &name, const QString &description, const QString &icon, int parentId)
{
    // system_use is written as 0, and parentId is stored as given, without a check that such a
    // type exists.
    return insertWithNextId(
        QStringLiteral("jnl_type"), QStringLiteral("type_id"),
        {{QStringLiteral("INSERT INTO jnl_type (type_id, parent_id, type_name, type_description, "
                         "icon, system_use) VALUES (?, ?, ?, ?, ?, ?)"),
          {parentId, WriteValues::text(name), WriteValues::text(description), WriteValues::text(icon), 0}}});
}

bool KvDbSql::renameJournalType(int id, const QString &name)
{
    qCDebug(lcStorage) << "In KvDbSql::renameJournalType... ";
    return SqlExec::exec(QStringLiteral("UPDATE jnl_type SET type_name = ? WHERE type_id = ?"),
                         {WriteValues::text(name), id});
}

// Removes only the type's own row. Entries keep their type_id, so they have to be moved first with
// moveJournalsToSubtype; countJournalsOfType tells whether some are left.
bool KvDbSql::deleteJournalType(int id)
{
    qCDebug(lcStorage) << "In KvDbSql::deleteJournalType...";
    return SqlExec::exec(QStringLiteral("DELETE FROM jnl_type WHERE type_id = ?"), {id});
}

bool KvDbSql::moveJournalsToSubtype(int fromTypeId, int toSubtypeId)
{
    qCDebug(lcStorage) << "In KvDbSql::moveJournalsToSubtype...";
    return SqlExec::exec(QStringLiteral("UPDATE jnls SET type_id = ? WHERE type_id = ?"), {toSubtypeId, fromTypeId});
}

// Returns -1 when the query fails, so that a caller can tell that from 0, a type no entry uses.
int KvDbSql::countJournalsOfType(int id)
{
    bool ok = false;
    const int count =
        SqlExec::scalar(QStringLiteral("SELECT COUNT(*) FROM jnls WHERE type_id = ?"), {id}, -1, &ok).toInt();
    return ok ? count : -1;
}

int KvDbSql::createCategory(int parentId, const QString &name, const QString &description, const QString &image)
{
    qCDebug(lcStorage) << "In KvDbSql::createCategory...";
    return insertWithNextId(
        QStringLiteral("cats"), QStringLiteral("cat_id"),
        {{QStringLiteral("INSERT INTO cats (cat_id, cat_name, cat_desc, cat_image, cat_parent) "
                         "VALUES (?, ?, ?, ?, ?)"),
          {WriteValues::text(name), WriteValues::text(description), WriteValues::text(image), parentId}}});
}

bool KvDbSql::renameCategory(int id, const QString &name)
{
    qCDebug(lcStorage) << "In KvDbSql::renameCategory... ";
    return SqlExec::exec(QStringLiteral("UPDATE cats SET cat_name = ? WHERE cat_id = ?"),
                         {WriteValues::text(name), id});
}

// Deletes a category with everything below it, in one transaction that also covers reading the
// tree. If 9 lies under 5, and 5 and 8 under 3, deleting 3 handles 9 before 5, and 5 and 8 before
// 3. The ids replace the contents of deleted, and only after the commit.
bool KvDbSql::deleteCategory(int id, QList<int> *deleted)
{
    qCDebug(lcStorage) << "In KvDbSql::deleteCategory...";
    // The subtree, children found by query, each category after those below it.
    QList<int> order;
    SqlTransaction tx;
    if (!tx.isActive()
        || !TreeWalk::childrenFirst(QStringLiteral("SELECT cat_id FROM cats WHERE cat_parent = ? ORDER BY cat_id"), id,
                                    &order))
        return false;
    for (int catId : std::as_const(order)) {
        if (!execForId(kCategoryDeletes, catId))
            return false;
    }
    if (!tx.commit())
        return false;
    if (deleted)
        *deleted = order;
    return true;
}

bool KvDbSql::saveTag(KvTag *tag)
{
    if (!tag)
        return false;
    // Writes the counts as the object holds them; nothing is counted from the link tables.
    return SqlExec::exec(
        QStringLiteral("UPDATE tag SET tag_content = ?, tag_jnl_count = ?, tag_todo_count = ? WHERE tag_id = ?"),
        {tag->getText(), tag->getJournalCount(), tag->getTodoCount(), tag->getId()});
}

bool KvDbSql::saveTags(const QList<KvTag *> &tags)
{
    QList<QVariantList> rows;
    rows.reserve(tags.size());
    for (const KvTag *tag : tags) {
        const QVariantList values{tag->getText(), tag->getJournalCount(), tag->getTodoCount()};
        // Seven values for seven placeholders: the three to set, the id, then the three again for
        // the comparison. Tag 4 with text "work" and counts 2 and 0 gives work, 2, 0, 4, work, 2,
        // 0.
        rows.append(values + QVariantList{tag->getId()} + values);
    }
    // Rows that already hold these values are left alone: the journal
    // manager writes every tag's counts at its start, and most have not
    // changed, so the database has nothing to write.
    return SqlExec::execEach(
        QStringLiteral("UPDATE tag SET tag_content = ?, tag_jnl_count = ?, tag_todo_count = ? WHERE tag_id = ? "
                       "AND (tag_content IS NOT ? OR tag_jnl_count IS NOT ? OR tag_todo_count IS NOT ?)"),
        rows);
}

// One list of rows serves all three statements, since each takes a single tag_id.
bool KvDbSql::deleteTags(const QList<int> &ids)
{
    QList<QVariantList> rows;
    rows.reserve(ids.size());
    for (int id : ids)
        rows.append(QVariantList{id});
    // A tag goes with its links: an entry or to-do whose list in memory
    // dropped it may still name it in its stored rows.
    SqlTransaction tx;
    return tx.isActive() && SqlExec::execEach(QStringLiteral("DELETE FROM tag WHERE tag_id = ?"), rows)
           && SqlExec::execEach(QStringLiteral("DELETE FROM jnl2tag WHERE tag_id = ?"), rows)
           && SqlExec::execEach(QStringLiteral("DELETE FROM todo2tag WHERE tag_id = ?"), rows) && tx.commit();
}

bool KvDbSql::deleteTag(int id, bool unused)
{
    Q_UNUSED(unused)
    return deleteTags({id});
}

// Moves in one direction only: pages numbered fromOrder get toOrder, and a page already at toOrder
// keeps its number.
bool KvDbSql::utilSwitchJournalPage(int fromOrder, int toOrder, int journalId)
{
    return SqlExec::exec(QStringLiteral("UPDATE jnl2page SET page_order = ? WHERE page_order = ? AND jnl_id = ?"),
                         {toOrder, fromOrder, journalId});
}
