// Journal data layer and journal manager figures on synthetic journals of
// 10,000 and 100,000 entries (three 2 KB pages, four tags and two categories
// each, dates over twenty years), and the content search of one entry of
// large pages, and the memory that whole re-reads of the entries and
// switches between two journals leave behind. Prints one "name: value" line
// per figure.
// The journal manager runs offscreen.
#include "benchjournal.h"
#include "benchsupport.h"
#include "benchwriter.h"
#include "app/dialogdbselect.h"
#include "app/kvdbinfo.h"
#include "app/kvdbmaster.h"
#include "app/kvuser.h"
#include "base/seams.h"
#include "journals/controllerjournals.h"
#include "journals/dialogtreecategories.h"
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
#include <QListWidget>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>

using namespace Bench;

namespace {

const int kTags = BenchJournal::kTags;
const int kSearchEvery = BenchJournal::kSearchEvery;
const char *const kSearchWord = BenchJournal::kSearchWord;
using BenchJournal::makeJournal;
using BenchJournal::makePage;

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

// The entry list as the journal manager shows it: its list model with one
// row per entry, filtered by tags, by content and by a pattern. Each figure
// is one whole filter pass.
void measureFilters(const QString &n)
{
    ControllerJournals controller;
    std::unique_ptr<JournalListModel> model(controller.createModelFromDB(nullptr, -1));
    JournalListProxy proxy(nullptr);
    proxy.setSourceModel(model.get());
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

// Closes the journal manager's category manager after a change, as the
// writer does: the dialog opened from the manager's command, a root category
// added, the dialog closed (the manager then reads every entry again).
void closeCategoryManagerAfterAChange(WindowMgrJournals *manager, const QString &name)
{
    Seams::setInputText([name](const Seams::InputRequest &, QString *answer) {
        *answer = name;
        return true;
    });
    auto *changeAndClose = new QTimer;
    QObject::connect(changeAndClose, &QTimer::timeout, [changeAndClose] {
        auto *dialog = qobject_cast<DialogTreeCategories *>(QApplication::activeModalWidget());
        if (!dialog)
            return; // not shown yet
        changeAndClose->stop();
        changeAndClose->deleteLater();
        dialog->addRootCategory();
        dialog->close();
    });
    changeAndClose->start(0);
    manager->showCategoryManager();
    Seams::setInputText({});
}

// Resident memory after the eleventh run of `reread` minus that after the
// first: what ten more whole re-reads leave behind.
double rereadGrowthMb(const std::function<void(int)> &reread)
{
    const auto runOnce = [&reread](int i) {
        reread(i);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    };
    runOnce(0);
    const double first = rssMb("VmRSS:");
    for (int i = 1; i < 11; ++i)
        runOnce(i);
    return rssMb("VmRSS:") - first;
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
    const int inYear = answer(QStringLiteral("filter_year_%1_ms").arg(n),
                              [manager] { manager->displayJournalsByDate(2015, -1, -1, true, false, false); });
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

    // Whole re-reads of every entry: the one that ends a journal import or a
    // database switch; and the lists made anew after each change in the
    // category manager, which reads no entry again.
    auto *categories = manager->findChild<ListCategories *>();
    categories->clearAll();
    manager->setCatsInModel();
    report(QStringLiteral("reread_growth_10x_%1_mb").arg(n),
           rereadGrowthMb([manager](int) { manager->refreshView(true); }));
    report(QStringLiteral("category_close_growth_10x_%1_mb").arg(n), rereadGrowthMb([manager](int i) {
               closeCategoryManagerAfterAChange(manager, QStringLiteral("Bench category %1").arg(i));
           }));
    if (manager->proxy()->rowCount() < entries)
        std::fprintf(stderr, "after the re-reads the manager lists %d of %d entries\n", manager->proxy()->rowCount(),
                     entries);
    // The program holds one journal at a time: the next run starts without this one.
    delete manager;
    gpBuf = nullptr;
    delete buffer;
    return true;
}

// Switches the journal manager's database to the catalogued database whose
// name starts with `name`, chosen in the switch's dialog as the writer does.
void switchTo(WindowMgrJournals *manager, const QString &name)
{
    auto *answer = new QTimer;
    QObject::connect(answer, &QTimer::timeout, [answer, name] {
        auto *dialog = qobject_cast<DialogDbSelect *>(QApplication::activeModalWidget());
        if (!dialog)
            return; // not shown yet
        answer->stop();
        answer->deleteLater();
        auto *list = dialog->findChild<QListWidget *>();
        for (int row = 0; row < list->count(); ++row) {
            if (list->item(row)->text().startsWith(name))
                list->setCurrentRow(row);
        }
        dialog->accept();
    });
    answer->start(0);
    manager->openDatabase();
}

// Resident memory after the eleventh switch between two journals of
// `entries` entries minus that after the first: what ten more switches
// leave behind. The writer has both journals in the catalogue and switches
// in the journal manager, which then lists the other one.
bool measureSwitches(const QString &scratch, int entries)
{
    const QString n = QString::number(entries);
    BenchWriter::useFolders(scratch);
    if (BenchWriter::install(entries).isEmpty() || !createMasterConnection())
        return false;
    KvUser *writer = gpMaster->getUser(QLatin1String(BenchWriter::kWriter));
    const QString firstName = gpMaster->getDbInfo(writer->getDefaultDbId())->getName();
    const QString secondName = QStringLiteral("Second journal");
    if (!gpMaster->createDatabase(secondName, QString(), writer->getDirPath(), writer->getDefaultDbId(), -1)
        || !gpMaster->setCurrentUser(writer->getId()))
        return false;
    auto *buffer = new KvDbBuffer;
    gpBuf = buffer;
    auto *manager = new WindowMgrJournals(nullptr, false);
    manager->show();
    QCoreApplication::processEvents();
    const double growth = rereadGrowthMb(
        [manager, &firstName, &secondName](int i) { switchTo(manager, i % 2 == 0 ? secondName : firstName); });
    const bool listed =
        manager->proxy()->rowCount() == entries && gpMaster->getCurrentDbInfo()->getName() == secondName;
    if (!listed)
        std::fprintf(stderr, "after the switches the manager lists %d of %d entries of %s\n",
                     manager->proxy()->rowCount(), entries, qPrintable(gpMaster->getCurrentDbInfo()->getName()));
    report(QStringLiteral("switch_growth_10x_%1_mb").arg(n), growth);
    delete manager;
    gpBuf = nullptr;
    delete buffer;
    return listed;
}

// The content search of one entry of ten 5 MB pages for a phrase of 100
// words that is not there, on pages that repeat all but its last word over
// and over: the search costs the same however many words it looks for.
bool measurePhraseSearch(const QString &path)
{
    const QString sentence = QStringLiteral("rain on the roof ");
    const QString paragraph = QStringLiteral("<p>") + sentence.repeated(40) + QStringLiteral("</p>\n");
    const QString page = KvDbBuffer::dbencode(paragraph.repeated(5 * 1024 * 1024 / int(paragraph.size())));
    const auto fill = [&page](QSqlDatabase &db) {
        QSqlQuery q(db);
        bool ok = run(q, QStringLiteral("INSERT INTO jnls (jnl_id, jnl_title, jnl_summary, jnl_summary_type, jnl_date, "
                                        "type_id, favorite) VALUES (1, 'Rain', '', 'JST_FIRST', '2026-01-01 10:00:00', "
                                        "5, 0)"));
        q.prepare(QStringLiteral("INSERT INTO jnl2page (jnl_id, page_title, page_description, page_content, "
                                 "page_order) VALUES (1, 'Page', '', ?, ?)"));
        for (int p = 0; ok && p < 10; ++p)
            ok = exec(q, {page, p});
        return ok;
    };
    const bool stored = copyBasicDatabase(path) && fillJournal(path, fill);
    if (!stored || !openJournal(path))
        return false;
    auto *buffer = new KvDbBuffer;
    gpBuf = buffer;
    const QString phrase = sentence.repeated(24) + QStringLiteral("rain on the tin"); // 100 words
    QElapsedTimer timer;
    timer.start();
    const int found = int(gpBuf->utilSearchJournals(phrase).size());
    report("search_phrase_100_words_ms", timer.nsecsElapsed() / 1e6);
    // The same phrase as the pages hold it is found.
    const int written = int(gpBuf->utilSearchJournals(sentence.repeated(25).trimmed()).size());
    gpBuf = nullptr;
    delete buffer;
    if (found != 0 || written != 1)
        std::fprintf(stderr, "the phrase search found %d and %d entries, expected 0 and 1\n", found, written);
    return found == 0 && written == 1;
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
    if (!measurePhraseSearch(dir.path() + QStringLiteral("/phrase.jdb"))) {
        std::fprintf(stderr, "benchmark of the phrase search failed\n");
        return 1;
    }
    QFile::remove(dir.path() + QStringLiteral("/phrase.jdb"));
    for (int entries : {10000, 100000}) {
        const QString path = (keep.isEmpty() ? dir.path() : keep) + QStringLiteral("/journal%1.jdb").arg(entries);
        if (!makeJournal(path, entries) || !measure(path, entries) || !measureManager(path, entries)) {
            std::fprintf(stderr, "benchmark of %d entries failed\n", entries);
            return 1;
        }
        if (keep.isEmpty())
            QFile::remove(path);
    }
    if (!measureSwitches(dir.path() + QStringLiteral("/switches"), 100000)) {
        std::fprintf(stderr, "benchmark of the database switch failed\n");
        return 1;
    }
    return 0;
}
