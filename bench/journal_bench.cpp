// Journal data layer and journal manager figures on synthetic journals of
// 10,000 and 100,000 entries (three 2 KB pages, four tags and two categories
// each, dates over twenty years). Prints one "name: value" line per figure.
// The journal manager runs offscreen.
#include "benchsupport.h"
#include "journals/windowmgrjournals.h"
#include "model/kvcategory.h"
#include "model/kvjournal.h"
#include "model/kvtag.h"
#include "storage/kvdbbuffer.h"
#include "widgets/filtermodels.h"
#include "widgets/listcategories.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdio>

using namespace Bench;

namespace {

const int kTags = 2000;
const int kSearchEvery = 100; // the search word stands in 1% of the entries
const char *const kSearchWord = "kingfisher";

// About 2 KB of page HTML from a fixed vocabulary.
QString makePage(QRandomGenerator &random, bool withSearchWord)
{
    static const QStringList words = QStringLiteral(
        "morning river walk garden coffee letter friend train window rain quiet city evening book music market "
        "bread kitchen mountain harbour lamp garden bicycle school office meeting summer winter autumn spring "
        "note story dream family table chair road bridge field forest light shadow voice picture message")
                                         .split(QLatin1Char(' '));
    QString page;
    page.reserve(2200);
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

// A copy of the Basic Database with `entries` entries, written on a
// connection of its own without syncing.
bool makeJournal(const QString &path, int entries)
{
    QFile::remove(path);
    if (!QFile::copy(QStringLiteral(MERIDANE_BASIC_DB), path))
        return false;
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("generator"));
        db.setDatabaseName(path);
        if (!db.open())
            return false;
        QSqlQuery q(db);
        ok = run(q, QStringLiteral("PRAGMA synchronous = OFF")) && run(q, QStringLiteral("PRAGMA journal_mode = MEMORY"))
             && run(q, QStringLiteral("BEGIN"));
        // Categories: the 8 delivered ones with four children each.
        for (int c = 9; ok && c <= 40; ++c) {
            ok = run(q, QStringLiteral("INSERT INTO cats (cat_id, cat_name, cat_desc, cat_image, cat_parent) "
                                       "VALUES (%1, 'Category %1', '', '', %2)")
                            .arg(c)
                            .arg((c - 9) / 4 + 1));
        }
        QSqlQuery tag(db);
        tag.prepare(QStringLiteral("INSERT INTO tag (tag_id, tag_content, tag_jnl_count, tag_todo_count) "
                                   "VALUES (?, ?, 0, 0)"));
        for (int t = 1; ok && t <= kTags; ++t) {
            tag.addBindValue(t);
            tag.addBindValue(QStringLiteral("tag%1").arg(t, 4, 10, QLatin1Char('0')));
            ok = tag.exec();
        }

        QRandomGenerator random(4711);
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
            jnl.addBindValue(5 + random.bounded(12));
            jnl.addBindValue(random.bounded(10) == 0 ? 1 : 0);
            ok = jnl.exec();
            for (int p = 0; ok && p < 3; ++p) {
                page.addBindValue(id);
                page.addBindValue(QStringLiteral("Page %1").arg(p + 1));
                page.addBindValue(p == 1 && id % kSearchEvery == 0
                                      ? KvDbBuffer::dbencode(makePage(random, true))
                                      : pagePool.at(random.bounded(int(pagePool.size()))));
                page.addBindValue(p);
                ok = page.exec();
            }
            const int firstTag = random.bounded(kTags - 4);
            for (int t = 0; ok && t < 4; ++t) {
                link.addBindValue(firstTag + 1 + t);
                link.addBindValue(id);
                ok = link.exec();
            }
            for (int c = 0; ok && c < 2; ++c) {
                catLink.addBindValue(1 + random.bounded(40));
                catLink.addBindValue(id);
                ok = catLink.exec();
            }
            prompt.addBindValue(id);
            ok = ok && prompt.exec();
        }
        ok = ok && run(q, QStringLiteral("COMMIT"));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("generator"));
    return ok;
}

// A new three-page entry with four tags and two categories.
KvJournal *newEntry(int n)
{
    KvJournal *entry = gpBuf->createJournalEntry();
    entry->setTitle(QStringLiteral("Benchmark entry %1").arg(n));
    entry->setPrompt(QString());
    QRandomGenerator random(n);
    entry->setPage(0, QStringLiteral("Page 1"), QString(), makePage(random, false));
    for (int p = 1; p < 3; ++p) {
        const int index = entry->addPage(QStringLiteral("Page %1").arg(p + 1), QString());
        entry->setPage(index, QStringLiteral("Page %1").arg(p + 1), QString(), makePage(random, false));
    }
    entry->getTags();
    entry->getCategories();
    entry->getBookmarks();
    for (int t = 0; t < 4; ++t)
        entry->getTags()->append(gpBuf->getTag(1 + (n * 7 + t) % kTags));
    entry->addCategoryAssociation(1 + n % 40);
    entry->addCategoryAssociation(1 + (n + 3) % 40);
    return entry;
}

// The entry list as the journal manager shows it: one row per entry, filtered
// by tags, by content and by a pattern. Each figure is one whole filter pass.
void measureFilters(const QString &n)
{
    QStandardItemModel model(0, 6);
    for (KvJournal *entry : gpBuf->getAllJournals()) {
        auto *first = new QStandardItem(entry->getFavorite() ? QStringLiteral("*") : QStringLiteral(" "));
        first->setData(entry->getId(), ModelJournals::ListIdRole);
        model.appendRow({first, new QStandardItem(entry->getDate().left(10)), new QStandardItem(entry->getTitle()),
                         new QStandardItem(entry->getTypeName()), new QStandardItem(entry->getSubtypeName()),
                         new QStandardItem(entry->getCategoryString())});
    }
    ModelJournals proxy(nullptr);
    proxy.setSourceModel(&model);
    proxy.rowCount(); // the proxy filters on first use
    QElapsedTimer timer;
    const auto pass = [&](const QString &name) {
        timer.start();
        proxy.setFilterMinimumDate(QDate()); // re-filters every row
        const int shown = proxy.rowCount();
        report(name, timer.nsecsElapsed() / 1e6);
        return shown;
    };

    const QList<KvTag *> tags{gpBuf->getTag(17), gpBuf->getTag(1234)};
    proxy.setFilterTags(&tags);
    pass(QStringLiteral("filter_tags_first_%1_ms").arg(n)); // reads every entry's tags
    const int tagged = pass(QStringLiteral("filter_tags_%1_ms").arg(n));
    proxy.clearTags();
    proxy.setSearchTerm(QLatin1String(kSearchWord));
    const int found = pass(QStringLiteral("filter_search_%1_ms").arg(n));
    proxy.setSearchTerm(QString());
    timer.start();
    proxy.setFilterRegularExpression(QStringLiteral("Entry 1\\d*5$"));
    const int matched = proxy.rowCount();
    report(QStringLiteral("filter_pattern_%1_ms").arg(n), timer.nsecsElapsed() / 1e6);
    if (tagged == 0 || found == 0 || matched == 0)
        std::fprintf(stderr, "a filter showed no entries\n");
}

bool measure(const QString &path, int entries)
{
    const QString n = QString::number(entries);
    if (!openJournal(path))
        return false;
    resetPeakRss();
    auto *buffer = new KvDbBuffer;
    gpBuf = buffer;
    QElapsedTimer timer;

    // Everything the journal manager's list shows, for every entry.
    timer.start();
    int shown = 0;
    qsizetype texts = 0;
    for (KvJournal *entry : gpBuf->getAllJournals()) {
        texts += entry->getTitle().size() + entry->getTypeName().size() + entry->getSubtypeName().size()
                 + entry->getCategoryString().size() + (entry->getFavorite() ? 1 : 0);
        shown += KvDbBuffer::getDateFromString(entry->getDate()).isValid() ? 1 : 0;
    }
    report(QStringLiteral("load_all_%1_ms").arg(n), timer.nsecsElapsed() / 1e6);
    if (shown != entries || texts == 0)
        std::fprintf(stderr, "only %d of %d entries listed\n", shown, entries);

    QList<double> saves;
    for (int i = 0; i < 100; ++i) {
        KvJournal *entry = newEntry(i);
        timer.start();
        const bool saved = gpBuf->saveJournalToDB(entry);
        saves.append(timer.nsecsElapsed() / 1e6);
        if (!saved)
            return false;
    }
    report(QStringLiteral("save_new_%1_ms").arg(n), median(saves));

    // Entries opened as the editor opens them, changed and saved.
    saves.clear();
    QRandomGenerator random(99);
    for (int i = 0; i < 100; ++i) {
        KvJournal *entry = gpBuf->getJournal(1 + random.bounded(entries));
        entry->getPageContent(0);
        entry->getTags();
        entry->getCategories();
        entry->getBookmarks();
        entry->getPrompt();
        entry->setPage(1, entry->getPageTitle(1), QString(), entry->getPageContent(1) + QStringLiteral("<p>more</p>"));
        timer.start();
        const bool saved = gpBuf->saveJournalToDB(entry);
        saves.append(timer.nsecsElapsed() / 1e6);
        if (!saved)
            return false;
    }
    report(QStringLiteral("save_existing_%1_ms").arg(n), median(saves));

    timer.start();
    const bool cleaned = gpBuf->utilCleanupTags();
    report(QStringLiteral("cleanup_tags_%1_ms").arg(n), timer.nsecsElapsed() / 1e6);

    timer.start();
    const int found = gpBuf->utilSearchJournals(QLatin1String(kSearchWord)).size();
    report(QStringLiteral("search_text_%1_ms").arg(n), timer.nsecsElapsed() / 1e6);
    if (found != entries / kSearchEvery)
        std::fprintf(stderr, "search found %d entries, expected %d\n", found, entries / kSearchEvery);

    measureFilters(n);

    report(QStringLiteral("peak_rss_%1_mb").arg(n), peakRssMb());
    gpBuf = nullptr;
    delete buffer;
    return cleaned;
}

// The journal manager on a fresh cache: opening (list, date tree, tag cloud
// on screen) and answering the date, tag and category filters.
bool measureManager(const QString &path, int entries)
{
    const QString n = QString::number(entries);
    if (!openJournal(path))
        return false;
    auto *buffer = new KvDbBuffer;
    gpBuf = buffer;
    QElapsedTimer timer;
    timer.start();
    auto *manager = new WindowMgrJournals(nullptr, false);
    manager->show();
    QCoreApplication::processEvents();
    const int listed = manager->proxy()->rowCount();
    report(QStringLiteral("manager_open_%1_ms").arg(n), timer.nsecsElapsed() / 1e6);
    if (listed < entries)
        std::fprintf(stderr, "the manager lists %d of %d entries\n", listed, entries);

    const auto answer = [&](const QString &name, const std::function<void()> &filter) {
        timer.start();
        filter();
        const int shown = manager->proxy()->rowCount();
        QCoreApplication::processEvents();
        report(name, timer.nsecsElapsed() / 1e6);
        return shown;
    };
    const int inYear = answer(QStringLiteral("filter_year_%1_ms").arg(n), [manager] {
        manager->displayJournalsByDate(2015, -1, -1, true, false, false);
    });
    answer(QStringLiteral("filter_all_dates_%1_ms").arg(n),
           [manager] { manager->displayJournalsByDate(-1, -1, -1, false, false, false); });
    const int tagged = answer(QStringLiteral("filter_tag_%1_ms").arg(n), [manager] { manager->addChosenTag(17); });
    manager->clearAllTags();
    const int inCategory = answer(QStringLiteral("filter_category_%1_ms").arg(n), [manager] {
        auto *categories = manager->findChild<ListCategories *>();
        categories->addCategory(3);
        manager->setCatsInModel();
    });
    if (inYear == 0 || tagged == 0 || inCategory == 0)
        std::fprintf(stderr, "a manager filter showed no entries\n");
    manager->hide();
    gpBuf = nullptr;
    return true; // the window and its cache stay alive, as the program keeps them
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // JOURNAL_BENCH_KEEP=<folder> keeps the generated journals there for a closer look.
    const QString keep = qEnvironmentVariable("JOURNAL_BENCH_KEEP");
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    for (int entries : {10000, 100000}) {
        const QString path = (keep.isEmpty() ? dir.path() : keep) + QStringLiteral("/journal%1.jdb").arg(entries);
        if (!makeJournal(path, entries) || !measure(path, entries) || !measureManager(path, entries)) {
            std::fprintf(stderr, "benchmark of %d entries failed\n", entries);
            return 1;
        }
        if (keep.isEmpty())
            QFile::remove(path);
    }
    return 0;
}
