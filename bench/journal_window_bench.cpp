// The journal windows as the writer meets them, on a journal of 100,000
// entries (see benchjournal.h) plus an entry of ten 1 MB pages, one of a
// 5 MB page and two whose first page is one paragraph of letters without a
// blank, in a data folder of its own:
//   login_to_manager_100000_ms        "OK" on a good login until the journal
//                                     manager shows every entry, its date tree and cloud
//                                     (the password is typed a moment after the login shows,
//                                     as a writer types it)
//   manager_search_100000_ms          a word typed, "Search Content", until the list shows the result
//   manager_tag_with_search_100000_ms a tag of the cloud clicked while the search is in force
//   manager_remove_tags_with_search_100000_ms  "Remove All Tags" while the search is in force
//   manager_clear_search_100000_ms    "Clear Search"
//   editor_open_first_ms, editor_open_ms, editor_open_slowest_ms
//                                     an ordinary three-page entry opened (double click)
//                                     until its first page takes typing: the first editor of
//                                     the run, the median of six, and the slowest of them
//   editor_open_large_ms              the same for the entry of ten 1 MB pages
//   preview_large_ms                  the entry with the 5 MB page clicked in the list
//   preview_unbroken_run_600k_ms      a click on the row of the entry whose first page is
//                                     600,007 characters of one paragraph without a blank,
//                                     until its preview shows
//   preview_unbroken_run_2_5mb_ms     the same for a paragraph of 2.5 MiB without a blank
//   window_peak_rss_100000_mb         the process's peak memory over the run
// Each editor is closed before the next one opens; between steps the program
// idles a moment, as it does while the writer reads.
#include "benchjournal.h"
#include "benchsupport.h"
#include "benchwriter.h"

#include "app/dialoglogin.h"
#include "app/kvdbinfo.h"
#include "app/kvdbmaster.h"
#include "app/kvuser.h"
#include "app/startup.h"
#include "base/datalocation.h"
#include "journals/htmleditor.h"
#include "journals/webeditview.h"
#include "journals/viewjournals.h"
#include "journals/windowjedit.h"
#include "journals/windowlinks.h"
#include "journals/windowmgrjournals.h"
#include "widgets/filtermodels.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cstdio>
#include <unistd.h>

using namespace Bench;

namespace {

const int kEntries = 100000;

// The large entries: ten 1 MB pages, a 5 MB page, and the two unbroken runs.
struct LargeEntries
{
    int large = -1;
    int preview = -1;
    int run600k = -1;
    int run2_5mb = -1;
    bool valid() const { return large > 0 && preview > 0 && run600k > 0 && run2_5mb > 0; }
};

// One paragraph of `letters` letters without a blank between them.
QString unbrokenRun(int letters)
{
    QString run(letters, Qt::Uninitialized);
    for (int i = 0; i < letters; ++i)
        run[i] = QLatin1Char(char('a' + i % 26));
    return QStringLiteral("<p>") + run + QStringLiteral("</p>");
}

// The installed data folder with one writer whose first journal is the
// benchmark journal, and the large entries' ids.
bool install(LargeEntries *ids)
{
    const QString journal = BenchWriter::install(kEntries);
    if (journal.isEmpty())
        return false;
    ids->large = BenchJournal::addLargeEntry(journal, 10, 1024 * 1024);
    ids->preview = BenchJournal::addLargeEntry(journal, 1, 5 * 1024 * 1024);
    ids->run600k = BenchJournal::addEntry(journal, QStringLiteral("An unbroken run"), {unbrokenRun(600000)});
    ids->run2_5mb =
        BenchJournal::addEntry(journal, QStringLiteral("A long unbroken run"), {unbrokenRun(5 * 512 * 1024)});
    return ids->valid();
}

template<class T>
T *topLevel()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *found = qobject_cast<T *>(widget); found && found->isVisible())
            return found;
    }
    return nullptr;
}

QAbstractButton *buttonWithText(QWidget *parent, const QString &text)
{
    for (QAbstractButton *button : parent->findChildren<QAbstractButton *>()) {
        if (button->text() == text)
            return button;
    }
    std::fprintf(stderr, "no button %s\n", qPrintable(text));
    return nullptr;
}

// Logs in as the writer, as the program starts; the journal manager, with the
// time from "OK" until it lists every entry.
WindowMgrJournals *logIn()
{
    QElapsedTimer fromOk;
    WindowMgrJournals *manager = BenchWriter::logIn(kEntries, &fromOk);
    if (manager)
        report(QStringLiteral("login_to_manager_%1_ms").arg(kEntries), fromOk.nsecsElapsed() / 1e6);
    return manager;
}

// The time a step takes until the list shows its result; the rows shown in *shown.
double listStep(WindowMgrJournals *manager, const std::function<void()> &step, int *shown)
{
    QElapsedTimer timer;
    timer.start();
    step();
    QCoreApplication::processEvents();
    *shown = manager->proxy()->rowCount();
    return timer.nsecsElapsed() / 1e6;
}

bool measureSearch(WindowMgrJournals *manager)
{
    const QString n = QString::number(kEntries);
    auto *searchLine = manager->findChild<QLineEdit *>(QStringLiteral("searchLine"));
    QAbstractButton *search = buttonWithText(manager, QStringLiteral("Search \nContent"));
    QAbstractButton *clear = buttonWithText(manager, QStringLiteral("Clear \nSearch"));
    QAbstractButton *removeTags = buttonWithText(manager, QStringLiteral("Remove All Tags"));
    if (!searchLine || !search || !clear || !removeTags)
        return false;
    int found = 0;
    int tagged = 0;
    int untagged = 0;
    int all = 0;
    searchLine->setText(QLatin1String(BenchJournal::kSearchWord));
    report(QStringLiteral("manager_search_%1_ms").arg(n), listStep(manager, [search] { search->click(); }, &found));
    BenchWriter::idle(300);
    report(QStringLiteral("manager_tag_with_search_%1_ms").arg(n),
           listStep(manager, [manager] { manager->addChosenTag(17); }, &tagged));
    BenchWriter::idle(300);
    report(QStringLiteral("manager_remove_tags_with_search_%1_ms").arg(n),
           listStep(manager, [removeTags] { removeTags->click(); }, &untagged));
    BenchWriter::idle(300);
    report(QStringLiteral("manager_clear_search_%1_ms").arg(n), listStep(manager, [clear] { clear->click(); }, &all));
    if (found != kEntries / BenchJournal::kSearchEvery || tagged > found || untagged != found || all < kEntries) {
        std::fprintf(stderr, "the search listed %d, with a tag %d, without %d, cleared %d\n", found, tagged, untagged,
                     all);
        return false;
    }
    return true;
}

// Opens the entry as a double click does; the time until its first page takes typing.
double openEditor(WindowMgrJournals *manager, int id, WindowJEdit **editor)
{
    QElapsedTimer timer;
    timer.start();
    *editor = qobject_cast<WindowJEdit *>(WindowLinks::openEntryEditor(id, manager->entryList()));
    const double ms = timer.nsecsElapsed() / 1e6;
    HtmlEditor *first = *editor ? (*editor)->pageEditor(0) : nullptr;
    bool ok = false;
    if (!first || first->getContent(&ok).isEmpty() || !ok) {
        std::fprintf(stderr, "the editor of entry %d shows no first page\n", id);
        return -1;
    }
    return ms;
}

void closeEditor(WindowJEdit *editor)
{
    editor->close();
    BenchWriter::idle(500);
}

bool measureEditors(WindowMgrJournals *manager, int large)
{
    QRandomGenerator random(7);
    QList<double> times;
    for (int i = 0; i < 6; ++i) {
        WindowJEdit *editor = nullptr;
        const double ms = openEditor(manager, 1 + random.bounded(kEntries), &editor);
        if (ms < 0)
            return false;
        times.append(ms);
        closeEditor(editor);
    }
    report("editor_open_first_ms", times.first());
    report("editor_open_ms", median(times));
    report("editor_open_slowest_ms", *std::max_element(times.cbegin(), times.cend()));

    WindowJEdit *editor = nullptr;
    const double ms = openEditor(manager, large, &editor);
    if (ms < 0 || editor->pageCount() != 10)
        return false;
    report("editor_open_large_ms", ms);
    closeEditor(editor);
    return true;
}

QModelIndex rowOf(ViewJournals *list, int id)
{
    for (int r = 0; r < list->model()->rowCount(); ++r) {
        const QModelIndex index = list->model()->index(r, 0);
        if (ViewJournals::journalIdAt(index) == id)
            return index;
    }
    std::fprintf(stderr, "entry %d is not listed\n", id);
    return {};
}

bool measurePreview(WindowMgrJournals *manager, int preview)
{
    ViewJournals *list = manager->entryList();
    const QModelIndex row = rowOf(list, preview);
    if (!row.isValid())
        return false;
    QElapsedTimer timer;
    timer.start();
    list->setCurrentIndex(row);
    emit list->clicked(row);
    QCoreApplication::processEvents();
    report("preview_large_ms", timer.nsecsElapsed() / 1e6);
    return manager->chosenJournalId() == preview;
}

// A real click on the entry's row in the list, until the preview shows the
// beginning of its first page.
bool measureClickedPreview(WindowMgrJournals *manager, int id, const QString &page, const char *name)
{
    ViewJournals *list = manager->entryList();
    auto *preview = manager->findChild<QTextEdit *>(QStringLiteral("preview"));
    const QModelIndex row = rowOf(list, id);
    if (!row.isValid() || !preview)
        return false;
    list->scrollTo(row);
    BenchWriter::idle(300);
    const QPoint at = list->visualRect(row).center();
    QElapsedTimer timer;
    timer.start();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QCoreApplication::processEvents();
    report(name, timer.nsecsElapsed() / 1e6);
    QString shown = preview->toPlainText();
    const QString start = page.mid(3, 1000); // past the paragraph's tag
    if (manager->chosenJournalId() != id || !shown.remove(QChar(0x200B)).startsWith(start)) {
        std::fprintf(stderr, "the preview of entry %d shows %s\n", id, qPrintable(shown.left(80)));
        return false;
    }
    BenchWriter::idle(300);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    // The data is made by a second run of this program ("--install"), so
    // that this one starts as the program does, with none of the memory the
    // making used.
    const bool installing = argc > 1 && qstrcmp(argv[1], "--install") == 0;
    QTemporaryDir dir;
    if (!installing) {
        // Everything the program writes goes to a folder of this run.
        if (!dir.isValid())
            return 1;
        BenchWriter::useFolders(dir.path());
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        if (geteuid() == 0) // the engine's sandbox refuses to run as root
            qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    }
    QApplication app(argc, argv);
    if (installing) {
        LargeEntries made;
        if (!install(&made))
            return 1;
        ::sync(); // the journal is on the disk, as a journal written long ago is
        std::printf("%d %d %d %d\n", made.large, made.preview, made.run600k, made.run2_5mb);
        return 0;
    }
    QProcess maker;
    maker.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--install")});
    const QStringList ids = maker.waitForFinished(600000) && maker.exitCode() == 0
                                ? QString::fromLatin1(maker.readAllStandardOutput()).split(QLatin1Char(' '))
                                : QStringList();
    LargeEntries made;
    made.large = ids.value(0).trimmed().toInt();
    made.preview = ids.value(1).trimmed().toInt();
    made.run600k = ids.value(2).trimmed().toInt();
    made.run2_5mb = ids.value(3).trimmed().toInt();
    if (!made.valid()) {
        std::fprintf(stderr, "the data folder could not be made\n");
        return 1;
    }
    resetPeakRss();
    WindowMgrJournals *manager = logIn();
    if (!manager) {
        std::fprintf(stderr, "the login did not reach the journal manager\n");
        return 1;
    }
    BenchWriter::idle(2000); // the writer looks at the list
    if (!measureSearch(manager) || !measureEditors(manager, made.large) || !measurePreview(manager, made.preview)
        || !measureClickedPreview(manager, made.run600k, unbrokenRun(600000), "preview_unbroken_run_600k_ms")
        || !measureClickedPreview(manager, made.run2_5mb, unbrokenRun(5 * 512 * 1024),
                                  "preview_unbroken_run_2_5mb_ms")) {
        std::fprintf(stderr, "a step failed\n");
        return 1;
    }
    report(QStringLiteral("window_peak_rss_%1_mb").arg(kEntries), peakRssMb());
    WebEditView::dropSpareViews(); // the engine must not outlive a page
    WindowJEdit::dropKeptWindow();
    delete manager;
    return 0;
}
