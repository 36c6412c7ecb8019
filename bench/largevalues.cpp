/*
 * Writes import files whose long values sit exactly at, or one character past, the exchange
 * limits, and drives the real wizards and manager windows with them while timing how long the
 * event loop is held up. measure() prepares the journal, the global cache and a preset folder
 * choice, then passes each Format of its table to measureFormat(). There the file that is too long
 * goes first, and the one that fits is imported and handed to the format's show function. The
 * timed steps share one Heartbeat, restarted by each longestWithout() call. The formats also share
 * one journal, so stored items are found by highest id or by a changed count.
 */
#include "largevalues.h"
#include "benchdisplay.h"
#include "benchsupport.h"

#include "exchange/exchangelimits.h"
#include "exchange/wizards/bookmarkimportwizard.h"
#include "exchange/wizards/promptimportwizard.h"
#include "exchange/wizards/recordimportwizard.h"
#include "journals/windowlinks.h"
#include "libraries/windowbookmarks.h"
#include "libraries/windowprompts.h"
#include "records/controllerinstances.h"
#include "records/listrctemplates.h"
#include "records/treefolderstemplates.h"
#include "records/viewinstances.h"
#include "records/windowmgrarchives.h"
#include "storage/kvdbbuffer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QWizard>

#include <cstdio>
#include <functional>
#include <memory>

using namespace Bench;

namespace LargeValues {

namespace {

constexpr int kSettleMs = 1500; // after a step, for what it set going (layouts, paints)

// Measures the longest time the program leaves a timer of a few
// milliseconds waiting: the longest time it gives no answer.
class Heartbeat
{
public:
    Heartbeat()
    {
        // An idle loop still shows gaps of about 5 ms, so that is the floor of every figure.
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { beat(); });
    }

    // Runs `step` from the event loop, then lets the loop run for a while;
    // the longest time between two beats meanwhile, in seconds.
    double longestWithout(const std::function<void()> &step)
    {
        m_clock.start();
        m_last = 0;
        m_longest = 0;
        m_timer.start();
        bool done = false;
        // The zero timer makes the step run inside event processing, as a click would. Capturing
        // by reference is sound because the loop below does not end before `done` is set.
        QTimer::singleShot(0, [&] {
            step();
            done = true;
        });
        while (!done)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        // Beats go on during this wait, so a stall in work the step only posted counts as much as
        // one in the step itself.
        QTest::qWait(kSettleMs);
        m_timer.stop();
        // Closes the last gap, which would otherwise be lost if the loop was held up right until
        // the wait ended.
        beat();
        return double(m_longest) / 1000.0;
    }

private:
    void beat()
    {
        const qint64 now = m_clock.elapsed();
        // With beats at 5 ms and then, after a blocking step, at 905 ms, the gap is 900 and
        // longestWithout() returns 0.9.
        m_longest = qMax(m_longest, now - m_last);
        m_last = now;
    }

    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};

// Text of words in lines, `chars` characters long; on one line for a name.
QByteArray words(qsizetype chars, bool lines)
{
    static const char *const kWords[] = {"river", "garden", "morning", "walked", "the", "quiet", "letters", "of"};
    QByteArray text;
    text.reserve(chars + 16);
    // The loop overshoots by at most 7 characters (a seven-letter word and its separator added at
    // chars - 1), which the 16 spare bytes cover; truncate() then makes the length exact. The
    // words are plain ASCII, so bytes and characters agree.
    for (int word = 0; text.size() < chars; ++word) {
        text += kWords[word % 8];
        // Every twelfth word (index 11, 23 and so on) ends its line when `lines` is set.
        text += lines && word % 12 == 11 ? '\n' : ' ';
    }
    text.truncate(chars);
    return text;
}

// The forward button of the wizard's page, pressed; whether another page came.
bool forward(QWizard *wizard)
{
    // The page id is the only evidence of progress: a disabled button, or a page that refuses to
    // be left, keeps the id and gives false.
    const int before = wizard->currentId();
    QAbstractButton *commit = wizard->button(QWizard::CommitButton);
    // A commit page shows Commit in place of Next, so whichever of the two is visible is the one
    // to press.
    QAbstractButton *button = commit->isVisible() ? commit : wizard->button(QWizard::NextButton);
    if (button->isVisible() && button->isEnabled())
        button->click();
    return wizard->currentId() != before;
}

template<class W>
W *onPage(QWizard *wizard, const char *name)
{
    // Searches the current page only, so a widget of the same name on another page is not picked
    // up; null when there is no page or no such widget.
    return wizard->currentPage() ? wizard->currentPage()->findChild<W *>(QLatin1String(name)) : nullptr;
}

int newest(const char *sql)
{
    // Serves for counts and for highest ids alike, on the default connection. A failed query gives
    // -1, while MAX over an empty table yields a NULL row and so 0.
    QSqlQuery q;
    return q.exec(QLatin1String(sql)) && q.next() ? q.value(0).toInt() : -1;
}

// One import format as measureFormat() needs it. The wizard is a factory because each of the two
// files gets a fresh one.
struct Format
{
    const char *name;                               // in the lines' names
    std::function<QByteArray(qsizetype over)> file; // the file, its value `over` characters past the limit
    std::function<QWizard *()> wizard;              // on the file page
    const char *storedCount;                        // counts what the format stores
    // Opens the manager on what was stored and shows the item, each a step
    // for the heartbeat; the window, for the caller to delete.
    std::function<QWidget *(Heartbeat &, double *longest)> show;
};

// The wizard on the review of the file: the longest time without an
// answer from Continue on the file page until the review shows, its folders
// opened and the last item chosen; -1 when the review did not come.
double openReview(QWizard *wizard, const QString &path, Heartbeat &heartbeat)
{
    wizard->show();
    if (!QTest::qWaitForWindowExposed(wizard))
        return -1;
    auto *file = onPage<QLineEdit>(wizard, "fileEdit");
    // The file page may come second, so one step forward is tried before giving up.
    if (!file && forward(wizard))
        file = onPage<QLineEdit>(wizard, "fileEdit");
    if (!file)
        return -1;
    file->setText(path);
    // The result of forward() is not needed here; the page and tree looked up next tell whether
    // the review was reached.
    const double read = heartbeat.longestWithout([wizard] { forward(wizard); });
    auto *tree = onPage<QTreeWidget>(wizard, "reviewTree");
    if (!wizard->currentPage() || !wizard->currentPage()->objectName().endsWith(QLatin1String("ReviewPage")) || !tree)
        return -1;
    const double opened = heartbeat.longestWithout([tree] {
        tree->expandAll();
        QTreeWidgetItem *last = nullptr;
        // The iterator goes through the tree top to bottom, parents before children, so `last`
        // ends as the bottom row; it stays null for an empty tree.
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            last = *it;
        if (last) {
            tree->setCurrentItem(last);
            tree->scrollToItem(last);
        }
    });
    // The figure is the worst single stall, not a sum: 0.4 s reading and 0.7 s opening give 0.7.
    return qMax(read, opened);
}

// Whether the review refuses the file: it names the value, shows nothing
// and cannot go on.
bool refusedOnReview(QWizard *wizard)
{
    auto *status = onPage<QLabel>(wizard, "statusLabel");
    auto *tree = onPage<QTreeWidget>(wizard, "reviewTree");
    QAbstractButton *next = wizard->button(QWizard::NextButton);
    // Matches part of the message's wording, so rewording it in the wizard turns the reported
    // figure to 0. A Next button that is hidden counts as blocked just like a disabled one.
    return status && status->text().contains(QLatin1String("characters, more than the")) && tree
           && tree->topLevelItemCount() == 0 && !(next->isVisible() && next->isEnabled());
}

// Continue until the import stored; whether it did. A folder to choose is
// chosen, and records go with their template.
bool storeThroughWizard(QWizard *wizard)
{
    // The bound stops a wizard that keeps turning pages. The page name is tested before each step,
    // so a closing page is recognised after at most seven steps forward.
    for (int page = 0; page < 8; ++page) {
        if (auto *pick = onPage<QToolButton>(wizard, "pickButton"))
            pick->click();
        if (auto *withRecords = onPage<QRadioButton>(wizard, "oneRadio"))
            withRecords->setChecked(true);
        const QString name = wizard->currentPage() ? wizard->currentPage()->objectName() : QString();
        if (name.endsWith(QLatin1String("ImportResults")) || name.endsWith(QLatin1String("ConclusionPage")))
            return true;
        if (!forward(wizard))
            return false;
    }
    return false;
}

void dropWindow(QWidget *window)
{
    if (!window)
        return;
    // Accepts null, so callers need not check. Deferred deletes are flushed explicitly because
    // processEvents() does not run them, and nothing of this window should be left to burden the
    // next timed step.
    window->close();
    delete window;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

bool measureFormat(const Format &format, const QString &folder, Heartbeat &heartbeat)
{
    const QString prefix = QStringLiteral("large_values.%1.").arg(QLatin1String(format.name));
    const QString atLimit = folder + QStringLiteral("/%1_at_limit.xml").arg(QLatin1String(format.name));
    const QString pastLimit = folder + QStringLiteral("/%1_past_limit.xml").arg(QLatin1String(format.name));
    QFile at(atLimit), past(pastLimit);
    if (!at.open(QIODevice::WriteOnly) || at.write(format.file(0)) < 0 || !past.open(QIODevice::WriteOnly)
        || past.write(format.file(1)) < 0)
        return false;
    // Closing flushes the buffered writes; the wizards open these files by path and must find them
    // whole.
    at.close();
    past.close();

    // One a character too long first: refused, nothing stored.
    const int before = newest(format.storedCount);
    {
        // The block destroys this wizard before the peak is reset, so the refused file has no live
        // wizard during the measured import.
        std::unique_ptr<QWizard> wizard(format.wizard());
        const double review = openReview(wizard.get(), pastLimit, heartbeat);
        // A file that is not refused is reported as 0 but does not end the run; the import at the
        // limit is still measured.
        report(prefix + QStringLiteral("refused_past_limit"),
               review >= 0 && refusedOnReview(wizard.get()) && newest(format.storedCount) == before ? 1 : 0);
    }

    // From here to peakRssMb() the peak covers review, storing and showing. Storing is not timed,
    // but its memory counts.
    resetPeakRss();
    std::unique_ptr<QWizard> wizard(format.wizard());
    const double review = openReview(wizard.get(), atLimit, heartbeat);
    if (review < 0 || !storeThroughWizard(wizard.get()) || newest(format.storedCount) == before) {
        std::fprintf(stderr, "%s: the file at the limit was not imported\n", format.name);
        return false;
    }
    // The wizard goes before the manager opens, so its widgets take no part in the manager's
    // figures.
    wizard.reset();
    double shown = 0;
    QWidget *window = format.show(heartbeat, &shown);
    // Read while the window still exists and before the teardown below.
    const double peak = peakRssMb();
    dropWindow(window);
    if (!window) {
        std::fprintf(stderr, "%s: the manager did not show the item\n", format.name);
        return false;
    }
    report(prefix + QStringLiteral("review_open_s"), review);
    report(prefix + QStringLiteral("manager_show_s"), shown);
    report(prefix + QStringLiteral("peak_mib"), peak);
    report(prefix + QStringLiteral("file_mib"), double(QFileInfo(atLimit).size()) / (1024.0 * 1024.0));
    return true;
}

// Taken from the importer's own limits, so the files follow when those change.
constexpr qsizetype kLine = ExchangeLimits::kMaxLineChars;
constexpr qsizetype kText = ExchangeLimits::kMaxTextChars;

// A prompt of its most, in a subcollection.
QByteArray promptFile(qsizetype over)
{
    return "<?xml version=\"1.0\"?>\n<promptlib><libname>Long</libname><folder><title>F</title><folder>"
           "<title>S</title><prompt><content>"
           + words(kText + over, true) + "</content></prompt></folder></folder></promptlib>\n";
}

// A bookmark whose title and description are of their most.
QByteArray xbelFile(qsizetype over)
{
    // Only the title grows with `over`; the description stays at its limit, so in the file past
    // the limit the title alone is too long.
    return "<?xml version=\"1.0\"?>\n<xbel version=\"1.0\"><title>Long</title><folder><title>F</title>"
           "<bookmark href=\"https://example.org/\"><title>"
           + words(kLine + over, false) + "</title><desc>" + words(kText, true)
           + "</desc></bookmark></folder></xbel>\n";
}

// A record whose note and text value are of their most.
QByteArray recordsFile(qsizetype over)
{
    // Here the note carries `over` and the text value stays at its limit. The label "Mood" must be
    // the same in the template and in the record's value, as it ties the two together.
    return "<?xml version=\"1.0\"?>\n<records version=\"2.0\"><template><title>Long</title><metaString><label>Mood"
           "</label></metaString><record><notes>"
           + words(kText + over, true) + "</notes><valueString><label>Mood</label><value>" + words(kText, true)
           + "</value></valueString></record></template></records>\n";
}

QWidget *showPrompt(Heartbeat &heartbeat, double *longest)
{
    // The window is given no library, so the newest one is saved as the start-up library before it
    // is constructed.
    if (!gpBuf->saveStartupPromptLibrary(newest("SELECT MAX(lib_id) FROM library_prompt")))
        return nullptr;
    WindowPrompts *window = nullptr;
    const double open = heartbeat.longestWithout([&window] {
        window = new WindowPrompts(nullptr);
        window->show();
    });
    auto *list = window->findChild<QListWidget *>(QStringLiteral("promptList"));
    // The imported library holds a single prompt; another count means the window shows something
    // else, and timing it would be meaningless.
    if (!list || list->count() != 1) {
        dropWindow(window);
        return nullptr;
    }
    const double chosen = heartbeat.longestWithout([list] { list->setCurrentRow(0); });
    *longest = qMax(open, chosen);
    // The comma expression deletes the window and yields null, which measureFormat() reports as a
    // failure.
    return window->currentPromptId() > 0 ? window : (dropWindow(window), nullptr);
}

QWidget *showBookmark(Heartbeat &heartbeat, double *longest)
{
    if (!gpBuf->saveStartupBookmarkLibrary(newest("SELECT MAX(lib_id) FROM library_bookmark")))
        return nullptr;
    WindowBookmarks *window = nullptr;
    const double open = heartbeat.longestWithout([&window] {
        window = new WindowBookmarks(nullptr, BD_NONE);
        window->show();
    });
    auto *folders = window->findChild<QTreeWidget *>(QStringLiteral("folderTree"));
    auto *items = window->findChild<QTreeWidget *>(QStringLiteral("itemList"));
    // The folder is looked up by the title xbelFile() gives it, at whatever depth the tree places
    // it.
    const QList<QTreeWidgetItem *> folder =
        folders ? folders->findItems(QStringLiteral("F"), Qt::MatchExactly | Qt::MatchRecursive)
                : QList<QTreeWidgetItem *>();
    if (folder.isEmpty() || !items) {
        dropWindow(window);
        return nullptr;
    }
    // Choosing the folder comes before choosing the bookmark, because the last check expects the
    // item list to hold just this folder's one bookmark.
    const double inFolder = heartbeat.longestWithout([&] { folders->setCurrentItem(folder.first()); });
    const double chosen = heartbeat.longestWithout([items] {
        if (items->topLevelItemCount() > 0)
            items->setCurrentItem(items->topLevelItem(0));
    });
    *longest = qMax(open, qMax(inFolder, chosen));
    return items->topLevelItemCount() == 1 ? window : (dropWindow(window), nullptr);
}

QWidget *showRecord(Heartbeat &heartbeat, double *longest)
{
    const int templateId = newest("SELECT MAX(tid) FROM rctemplate");
    const int recordId = newest("SELECT MAX(tiid) FROM rctemplate_instance");
    WindowMgrArchives *window = nullptr;
    const double open = heartbeat.longestWithout([&window] {
        window = new WindowMgrArchives(nullptr, {});
        window->show();
    });
    QTreeWidgetItem *folder = nullptr;
    for (QTreeWidgetItemIterator it(window->folderTree()); *it && !folder; ++it) {
        // Folder 1 is the answer measure() gives the template folder chooser, so the imported
        // template is looked for there.
        if (TreeFoldersTemplates::folderIdOf(*it) == 1)
            folder = *it;
    }
    if (!folder) {
        dropWindow(window);
        return nullptr;
    }
    const double inFolder = heartbeat.longestWithout([&] { window->folderTree()->setCurrentItem(folder); });
    // Folder, template and record are chosen in that order, each step relying on the list the one
    // before it filled.
    const double inTemplate = heartbeat.longestWithout([&] {
        ListRcTemplates *list = window->templateList();
        for (int row = 0; row < list->count(); ++row) {
            if (list->item(row)->data(Qt::UserRole).toInt() == templateId)
                list->setCurrentRow(row);
        }
    });
    const double chosen = heartbeat.longestWithout([&] {
        // An id that is not found leaves nothing chosen, and the comparison with shownInstanceId()
        // at the end then fails.
        const QModelIndex row = window->recordsProxy()->findIndexByInstanceId(recordId);
        if (!row.isValid())
            return;
        window->recordsView()->setCurrentIndex(row);
        // Setting the current index does not emit clicked(), so the signal is sent by hand to act
        // as a user's click.
        emit window->recordsView()->clicked(row);
    });
    *longest = qMax(qMax(open, inFolder), qMax(inTemplate, chosen));
    return window->shownInstanceId() == recordId ? window : (dropWindow(window), nullptr);
}

} // namespace

bool measure(const QString &folder)
{
    const QString journal = folder + QStringLiteral("/large_values.jdb");
    if (!copyBasicDatabase(journal) || !openJournal(journal))
        return false;
    // Must be set before the show functions run, as they save the start-up library through it.
    gpBuf = new KvDbBuffer;
    // Answers the folder question with 1 in code, so that no dialog waits for a user; showRecord()
    // relies on the same number.
    WindowLinks::setChooser(WindowLinks::Chooser::TemplateFolder, [](QWidget *) { return 1; });
    const Format formats[] = {
        {"prompts", promptFile, [] { return new WizardImportPrompts(nullptr); }, "SELECT COUNT(*) FROM prompts",
         showPrompt},
        {"xbel", xbelFile, [] { return new WizardImportBookmarks(nullptr); }, "SELECT COUNT(*) FROM bookmarks",
         showBookmark},
        {"records", recordsFile, [] { return new WizardImportRecords(nullptr); },
         "SELECT COUNT(*) FROM rctemplate_instance", showRecord},
    };
    Heartbeat heartbeat;
    bool measured = true;
    // The call stands left of &&, so a format that fails does not keep the later ones from being
    // measured.
    for (const Format &format : formats)
        measured = measureFormat(format, folder, heartbeat) && measured;
    return measured;
}

} // namespace LargeValues
