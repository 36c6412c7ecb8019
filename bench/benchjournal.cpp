/*
 * Writes synthetic journals from seeded random generators, so the same arguments give the same
 * text and links again. makeJournal() copies the base database and fills it in one transaction;
 * addEntry() and addLargeEntry() add to an existing file in the same way. Page text goes through
 * KvDbBuffer::dbencode() before it is stored. The draws of a journal form one sequence, so
 * inserting or moving one changes all data after it.
 */
#include "benchjournal.h"
#include "benchsupport.h"
#include "storage/kvdbbuffer.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>

namespace BenchJournal {

using Bench::run;

QString makePage(QRandomGenerator &random, bool withSearchWord)
{
    static const QStringList words =
        QStringLiteral(
            "morning river walk garden coffee letter friend train window rain quiet city evening book music market "
            "bread kitchen mountain harbour lamp garden bicycle school office meeting summer winter autumn spring "
            "note story dream family table chair road bridge field forest light shadow voice picture message")
            .split(QLatin1Char(' '));
    QString page;
    page.reserve(2200);
    // Adds whole paragraphs of 40 words until 2000 characters are reached, so a page ends up to
    // one paragraph longer than that.
    while (page.size() < 2000) {
        page += QStringLiteral("<p class=\"entry\">");
        for (int w = 0; w < 40; ++w) {
            page += words.at(random.bounded(int(words.size())));
            page += QLatin1Char(' ');
        }
        page += QStringLiteral("</p>\n");
    }
    if (withSearchWord) // into the text of a paragraph in the middle, where the writer reads it
        page.insert(page.indexOf(QLatin1Char('>'), page.size() / 2) + 1, QLatin1String(kSearchWord) + QLatin1Char(' '));
    return page;
}

QString makeLargePage(QRandomGenerator &random, int pageBytes)
{
    QString content;
    content.reserve(pageBytes + 2200);
    // Whole pages are appended, so the result overshoots by less than one page, which the reserve
    // allows for. With pageBytes 5000 two pages stay below 4800 characters, so a third is added;
    // with 0 the page is empty.
    while (content.size() < pageBytes)
        content += makePage(random, false);
    return content;
}

// Derived from the arguments alone, so a caller can rebuild the stored text without reading the
// journal: 3 pages of 100000 bytes give 93 + 100000 = 100093.
quint32 largeEntrySeed(int pages, int pageBytes)
{
    return quint32(pages * 31 + pageBytes);
}

bool makeJournal(const QString &path, int entries)
{
    if (!Bench::copyBasicDatabase(path))
        return false;
    return Bench::fillJournal(path, [&](QSqlDatabase &db) {
        QSqlQuery q(db);
        // Categories and tags come first, because the link rows below refer to their ids.
        bool ok = Bench::addChildCategories(q) && Bench::addTags(db, kTags);

        QRandomGenerator random(4711);
        // Pages are generated and encoded 300 times and then shared by all entries, which keeps
        // the making of a large journal short.
        QList<QString> pagePool;
        for (int i = 0; i < 300; ++i)
            pagePool.append(KvDbBuffer::dbencode(makePage(random, false)));
        QSqlQuery jnl(db);
        jnl.prepare(QStringLiteral("INSERT INTO jnls (jnl_id, jnl_title, jnl_summary, jnl_summary_type, jnl_date, "
                                   "type_id, favorite) VALUES (?, ?, ?, 'JST_FIRST', ?, ?, ?)"));
        QSqlQuery page(db);
        page.prepare(QStringLiteral("INSERT INTO jnl2page (jnl_id, page_title, page_description, page_content, "
                                    "page_order) VALUES (?, ?, '', ?, ?)"));
        QSqlQuery link(db);
        link.prepare(QStringLiteral("INSERT INTO jnl2tag (tag_id, jnl_id) VALUES (?, ?)"));
        QSqlQuery catLink(db);
        catLink.prepare(QStringLiteral("INSERT INTO jnl2cat (cat_id, jnl_id) VALUES (?, ?)"));
        QSqlQuery prompt(db);
        prompt.prepare(QStringLiteral("INSERT INTO jnl2prompt (jnl_id, jnl_prompt) VALUES (?, '')"));
        const QDateTime start(QDate(2005, 1, 1), QTime(0, 0));
        for (int id = 1; ok && id <= entries; ++id) {
            const QString date = start.addSecs(qint64(random.bounded(20 * 365)) * 86400 + random.bounded(86400))
                                     .toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
            jnl.addBindValue(id);
            jnl.addBindValue(QStringLiteral("Entry %1").arg(id));
            jnl.addBindValue(QStringLiteral("A summary of entry %1, &quot;short&quot; and plain.").arg(id));
            jnl.addBindValue(date);
            // Types 5 to 16, evenly spread; the next draw marks about one entry in ten as a
            // favorite.
            jnl.addBindValue(5 + random.bounded(12));
            jnl.addBindValue(random.bounded(10) == 0 ? 1 : 0);
            ok = jnl.exec();
            for (int p = 0; ok && p < 3; ++p) {
                page.addBindValue(id);
                page.addBindValue(QStringLiteral("Page %1").arg(p + 1));
                // The second page of every hundredth entry is made afresh with the search word:
                // 1000 entries give 10 such pages, ids 100 to 1000. The word is not in the
                // vocabulary of makePage(), so pages from the pool can't match it.
                page.addBindValue(p == 1 && id % kSearchEvery == 0 ? KvDbBuffer::dbencode(makePage(random, true))
                                                                   : pagePool.at(random.bounded(int(pagePool.size()))));
                page.addBindValue(p);
                ok = page.exec();
            }
            // Four neighbouring tags, so an entry never gets the same one twice. firstTag is at
            // most 1995, which makes the highest id 1995 + 1 + 3 = 1999 and keeps it within kTags.
            const int firstTag = random.bounded(kTags - 4);
            for (int t = 0; ok && t < 4; ++t) {
                link.addBindValue(firstTag + 1 + t);
                link.addBindValue(id);
                ok = link.exec();
            }
            for (int c = 0; ok && c < 2; ++c) {
                // Ids 1 to 40: addChildCategories() makes those from 9 on, and the lower ones
                // belong to the copied database.
                catLink.addBindValue(1 + random.bounded(40));
                catLink.addBindValue(id);
                ok = catLink.exec();
            }
            prompt.addBindValue(id);
            ok = ok && prompt.exec();
        }
        return ok;
    });
}

// The entry and its pages are stored in one transaction, so a failure on a later page leaves no
// partial entry. An empty page list is accepted and gives an entry without pages.
int addEntry(const QString &path, const QString &title, const QStringList &pages)
{
    int id = -1;
    const bool stored = Bench::fillJournal(path, [&](QSqlDatabase &db) {
        QSqlQuery q(db);
        q.prepare(QStringLiteral("INSERT INTO jnls (jnl_title, jnl_summary, jnl_summary_type, jnl_date, type_id, "
                                 "favorite) VALUES (?, '', 'JST_FIRST', '2026-01-01 10:00:00', 5, 0)"));
        bool ok = Bench::exec(q, {title});
        // The database assigns this id, and the page and prompt rows need it, so it is read right
        // after the insert.
        id = ok ? q.lastInsertId().toInt() : -1;
        QSqlQuery page(db);
        page.prepare(QStringLiteral("INSERT INTO jnl2page (jnl_id, page_title, page_description, page_content, "
                                    "page_order) VALUES (?, ?, '', ?, ?)"));
        for (int p = 0; ok && p < pages.size(); ++p) {
            page.addBindValue(id);
            page.addBindValue(QStringLiteral("Page %1").arg(p + 1));
            page.addBindValue(KvDbBuffer::dbencode(pages.at(p)));
            page.addBindValue(p);
            ok = Bench::exec(page);
        }
        QSqlQuery prompt(db);
        ok = ok && prompt.prepare(QStringLiteral("INSERT INTO jnl2prompt (jnl_id, jnl_prompt) VALUES (?, '')"))
             && Bench::exec(prompt, {id});
        return ok;
    });
    // The id may already be set when a later insert or the COMMIT fails; it then names no stored
    // entry, hence -1.
    return stored ? id : -1;
}

int addLargeEntry(const QString &path, int pages, int pageBytes)
{
    QRandomGenerator random(largeEntrySeed(pages, pageBytes));
    QStringList contents;
    // Pages are drawn in order from one generator, so the first equals what makeLargePage() gives
    // on a new generator with the same seed.
    for (int p = 0; p < pages; ++p)
        contents.append(makeLargePage(random, pageBytes));
    return addEntry(path, QStringLiteral("A long entry"), contents);
}

} // namespace BenchJournal
