// What becomes of the writer's keys while the entry editor waits for its
// page, as the writer meets it: the program on a real X display (an Xvfb
// server this benchmark starts and ends, the xcb platform), logged in on a
// small journal in a data folder of its own; keys are typed on the display as
// a keyboard types them (XTest, from a thread of their own, so that they keep
// their times whatever the program does). Every message the program shows is
// answered OK and its text kept. A word typed is one of its own ("xqaaz",
// "xqabz", ...), found nowhere else, followed by a blank: one word a second.
//
// A paste: a new entry, its page given the keyboard; 1.5 MB of plain text on
// the clipboard, pasted with a real Ctrl+V; a word typed every second from
// right after the paste key, for kPasteTypingSeconds. Once every wait has
// ended and the keys held meanwhile have gone on:
//   paste_1_5mb_pasted               1 when the page holds the pasted text
//   paste_1_5mb_words_typed          the words typed
//   paste_1_5mb_words_in_page        those the page's HTML holds
//   paste_1_5mb_words_in_title       those the title field holds (goal 0)
//   paste_1_5mb_words_named_not_taken those a message names as not taken
//   paste_1_5mb_words_lost_unsaid    those neither anywhere nor named (goal 0)
//   paste_1_5mb_longest_stall_ms     the longest time the program's event
//                                    loop did not run: the window neither
//                                    painted nor answered the X server
//   paste_1_5mb_longest_wait_ms      the longest synchronous wait for the
//                                    page: keys typed meanwhile are held
//   paste_1_5mb_box_shown            the wait boxes shown
//   paste_1_5mb_restart_offered      1 when a wait box offered "Restart Page
//                                    Display" (read from its button while it
//                                    shows)
//   paste_1_5mb_box_had_keyboard     1 when a wait box was the active window
//   paste_1_5mb_box_buttons_pressed  the presses of a box's buttons (none is
//                                    clicked here: a press came from a key)
// A load: an entry stored with a page of 30 MB (as an older database may hold
// one; written by SQL) opened from the journal manager; the editor takes the
// keyboard as it shows, as a window manager gives it, and from then a word
// is typed every second for kLoadTypingSeconds. The same figures, named
// load_30mb_..., and:
//   load_30mb_open_s                 from the open request until the editor
//                                    is open (the load finished or stopped)
//   load_30mb_stopped_by_typing      1 when the load was stopped (a box's
//                                    Stop Waiting pressed, or the page not
//                                    shown as the editor opened; goal 0)
//   load_30mb_restart_offered        as above (goal 0)
// BENCH_TYPING_SECONDS=n types for n seconds into both instead,
// BENCH_LOAD_MB=n stores a page of n MB instead of 30, BENCH_ONLY=paste or
// BENCH_ONLY=load runs one of the two, BENCH_LOOPS=n keeps n busy processes
// beside the program while it is typed into (started as its children, they
// run where it may run: under `taskset -c 0,1`, a busy machine of two cores,
// where a paste's wait lasts long enough for the wait box to show).
#include "benchdisplay.h"
#include "benchsupport.h"
#include "benchwriter.h"

#include "base/seams.h"
#include "journals/heldkeys.h"
#include "journals/htmleditor.h"
#include "journals/pagewait.h"
#include "journals/pagewaitbox.h"
#include "journals/viewjournals.h"
#include "journals/webeditview.h"
#include "journals/windowjedit.h"
#include "journals/windowlinks.h"
#include "journals/windowmgrjournals.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWebEngineView>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

using namespace Bench;

namespace {

constexpr int kEntries = 20;
const int kTypingSeconds =
    qEnvironmentVariableIsSet("BENCH_TYPING_SECONDS") ? qEnvironmentVariableIntValue("BENCH_TYPING_SECONDS") : 0;
const int kPasteTypingSeconds = kTypingSeconds > 0 ? kTypingSeconds : 15;
const int kLoadTypingSeconds = kTypingSeconds > 0 ? kTypingSeconds : 30;
const int kLoadMb = qEnvironmentVariableIsSet("BENCH_LOAD_MB") ? qEnvironmentVariableIntValue("BENCH_LOAD_MB") : 30;
const int kLoops = qEnvironmentVariableIntValue("BENCH_LOOPS");
constexpr int kPasteBytes = 1536 * 1024;
constexpr int kWordAfterPasteMs = 300; // the first word after the paste key
constexpr int kLetterGapMs = 60;
constexpr int kShowLimitMs = 60000;
// After the last key: for every wait to end and the keys held to go on.
constexpr int kSettleLimitMs = 180000;
// ... and quiet for this long, for a message about keys not taken to come.
constexpr int kSettledQuietMs = 3000;
constexpr char kPasteEnd[] = "end of the pasted text";

// The i-th word typed: found in nothing else the program shows.
QString typedWord(int i)
{
    return QStringLiteral("xq%1%2z").arg(QChar(u'a' + i / 26 % 26)).arg(QChar(u'a' + i % 26));
}

// A word every second from startMs for `seconds`, each followed by a blank.
QList<KeyTyper::Key> wordKeys(qint64 startMs, int seconds, QStringList *words)
{
    QList<KeyTyper::Key> keys;
    for (int i = 0; i < seconds; ++i) {
        const QString word = typedWord(i);
        const qint64 due = startMs + i * 1000LL;
        for (int l = 0; l < word.size(); ++l)
            keys.append({due + l * kLetterGapMs, word.at(l).toLatin1()});
        keys.append({due + word.size() * kLetterGapMs, ' '});
        words->append(word);
    }
    return keys;
}

// Plain text of about `bytes` bytes, in lines, with kPasteEnd at its end.
QString pastedText(int bytes)
{
    const QString line =
        QStringLiteral("The morning was quiet by the river, and the garden smelled of rain after the long dry week.\n");
    QString text;
    text.reserve(bytes + line.size());
    while (text.size() + line.size() + int(sizeof(kPasteEnd)) < bytes)
        text += line;
    return text + QLatin1String(kPasteEnd);
}

// The texts of the messages shown, each answered OK.
class MessageRecorder
{
public:
    MessageRecorder()
    {
        Seams::setMessageBox([this](const Seams::MessageRequest &request) {
            texts.append(request.text + QLatin1Char(' ') + request.informativeText);
            std::fprintf(stderr, "  message: %s\n", qPrintable(texts.last().left(300)));
            return QMessageBox::Ok;
        });
    }
    ~MessageRecorder() { Seams::setMessageBox({}); }
    MessageRecorder(const MessageRecorder &) = delete;
    MessageRecorder &operator=(const MessageRecorder &) = delete;

    QStringList texts;
};

// What the event loop and the waits did while typing went on: read every
// kTickMs by a timer of the program's own thread (it runs inside the waits'
// loops too), until stop().
class WaitWatch
{
public:
    static constexpr int kTickMs = 10;

    explicit WaitWatch(std::function<void()> onTick = {})
        : m_onTick(std::move(onTick))
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(kTickMs);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
        m_clock.start();
        m_timer.start();
    }
    void stop()
    {
        tick();
        m_timer.stop();
    }

    qint64 longestStallMs = 0;
    qint64 longestWaitMs = 0;
    int boxesShown = 0;
    bool restartOffered = false;
    bool boxHadKeyboard = false;
    int buttonsPressed = 0;

private:
    void tick()
    {
        const qint64 now = m_clock.elapsed();
        longestStallMs = std::max(longestStallMs, now - m_lastTick - kTickMs);
        m_lastTick = now;
        if (PageWait::underWay() > 0) {
            if (m_waitFrom < 0)
                m_waitFrom = now;
            longestWaitMs = std::max(longestWaitMs, now - m_waitFrom);
        } else {
            m_waitFrom = -1;
        }
        bool offered = false;
        bool shown = false;
        const QList<QWidget *> windows = QApplication::topLevelWidgets();
        for (QWidget *window : windows) {
            auto *box = qobject_cast<PageWaitBox *>(window);
            if (!box || !box->isVisible())
                continue;
            shown = true;
            if (!m_boxes.contains(box))
                noteBox(box);
            auto *restart = box->findChild<QPushButton *>(QStringLiteral("restartDisplayButton"));
            offered = offered || (restart && restart->isVisible());
            if (QApplication::activeWindow() == box && !boxHadKeyboard) {
                boxHadKeyboard = true;
                std::fprintf(stderr, "  a wait box has the keyboard, %lld ms in\n", static_cast<long long>(now));
            }
        }
        if (offered != m_offeredAtLastTick)
            std::fprintf(stderr, "  a wait box %s a restart, %lld ms in (keys held: %s)\n",
                         offered ? "offers" : "no longer offers", static_cast<long long>(now),
                         HeldKeys::instance()->holdsKeys() ? "yes" : "no");
        if (!shown && m_shownAtLastTick)
            std::fprintf(stderr, "  the wait box goes, %lld ms in\n", static_cast<long long>(now));
        restartOffered = restartOffered || offered;
        m_offeredAtLastTick = offered;
        m_shownAtLastTick = shown;
        if (m_onTick)
            m_onTick();
    }

    void noteBox(PageWaitBox *box)
    {
        m_boxes.append(box);
        ++boxesShown;
        std::fprintf(stderr, "  a wait box shows, %lld ms in\n", static_cast<long long>(m_clock.elapsed()));
        const QList<QPushButton *> buttons = box->findChildren<QPushButton *>();
        for (QPushButton *button : buttons) {
            QObject::connect(button, &QPushButton::clicked, [this, name = button->objectName()] {
                ++buttonsPressed;
                std::fprintf(stderr, "  the wait box's %s was pressed\n", qPrintable(name));
            });
        }
    }

    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_lastTick = 0;
    qint64 m_waitFrom = -1;
    bool m_offeredAtLastTick = false;
    bool m_shownAtLastTick = false;
    QList<QPointer<PageWaitBox>> m_boxes;
    std::function<void()> m_onTick;
};

// Lets the program run until no wait is under way, no key is held and
// nothing happened for kSettledQuietMs (or kSettleLimitMs passed).
void settle()
{
    QElapsedTimer limit;
    limit.start();
    QElapsedTimer quiet;
    quiet.start();
    while (limit.elapsed() < kSettleLimitMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (PageWait::underWay() > 0 || HeldKeys::instance()->holdsKeys())
            quiet.start();
        else if (quiet.elapsed() >= kSettledQuietMs)
            return;
    }
    std::fprintf(stderr, "  the program did not settle within %d s\n", kSettleLimitMs / 1000);
}

// Types the keys and lets the program run until they are sent.
bool typeAll(KeyTyper &typer, int keys)
{
    if (!typer.isRunning() && !typer.isFinished())
        typer.start();
    while (!typer.isFinished())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (typer.sentAt().size() != keys) {
        std::fprintf(stderr, "the keys could not be sent to the X server\n");
        return false;
    }
    return true;
}

struct WordCount
{
    int typed = 0;
    int inPage = 0;
    int inTitle = 0;
    int named = 0;
    int lostUnsaid = 0;
};

WordCount countWords(const QStringList &words, const QString &page, const QString &title, const QStringList &messages)
{
    WordCount count;
    for (const QString &word : words) {
        const bool inPage = page.contains(word);
        const bool inTitle = title.contains(word);
        const bool named = std::any_of(messages.cbegin(), messages.cend(),
                                       [&word](const QString &message) { return message.contains(word); });
        ++count.typed;
        count.inPage += inPage;
        count.inTitle += inTitle;
        count.named += named;
        count.lostUnsaid += !inPage && !inTitle && !named;
        if (!inPage)
            std::fprintf(stderr, "  %s: not in the page%s%s\n", qPrintable(word), inTitle ? ", in the title" : "",
                         named ? ", named as not taken" : "");
    }
    return count;
}

void reportRun(const QString &prefix, const WordCount &words, const WaitWatch &watch)
{
    report(prefix + QStringLiteral("_words_typed"), words.typed);
    report(prefix + QStringLiteral("_words_in_page"), words.inPage);
    report(prefix + QStringLiteral("_words_in_title"), words.inTitle);
    report(prefix + QStringLiteral("_words_named_not_taken"), words.named);
    report(prefix + QStringLiteral("_words_lost_unsaid"), words.lostUnsaid);
    report(prefix + QStringLiteral("_longest_stall_ms"), double(watch.longestStallMs));
    report(prefix + QStringLiteral("_longest_wait_ms"), double(watch.longestWaitMs));
    report(prefix + QStringLiteral("_box_shown"), watch.boxesShown);
    report(prefix + QStringLiteral("_restart_offered"), watch.restartOffered ? 1 : 0);
    report(prefix + QStringLiteral("_box_had_keyboard"), watch.boxHadKeyboard ? 1 : 0);
    report(prefix + QStringLiteral("_box_buttons_pressed"), watch.buttonsPressed);
}

QString titleOf(WindowJEdit *editor)
{
    auto *title = editor->findChild<QLineEdit *>(QStringLiteral("titleEdit"));
    return title ? title->text() : QString();
}

// Closes the editor without storing what was typed.
void closeEditor(WindowJEdit *editor)
{
    if (!editor)
        return;
    Seams::setMessageBox([](const Seams::MessageRequest &) { return QMessageBox::Discard; });
    QElapsedTimer closing;
    closing.start();
    editor->close();
    std::fprintf(stderr, "  the editor closed in %.1f s\n", closing.elapsed() / 1000.0);
    Seams::setMessageBox({});
    BenchWriter::idle(500);
}

bool measurePaste(WindowMgrJournals *manager, const QByteArray &display)
{
    auto *editor = qobject_cast<WindowJEdit *>(WindowLinks::openEntryEditor(0, manager->entryList()));
    HtmlEditor *page = editor ? editor->pageEditor(0) : nullptr;
    WebEditView *view = page ? page->findChild<WebEditView *>() : nullptr;
    if (!view) {
        std::fprintf(stderr, "the new entry's editor has no page view\n");
        return false;
    }
    editor->raise();
    editor->activateWindow();
    if (!QTest::qWaitForWindowActive(editor, kShowLimitMs)) {
        std::fprintf(stderr, "the new entry's editor did not become active\n");
        return false;
    }
    view->view()->focusProxy()->setFocus(Qt::OtherFocusReason);
    QGuiApplication::clipboard()->setText(pastedText(kPasteBytes));
    BenchWriter::idle(1500); // the writer turns to the page

    QStringList words;
    QList<KeyTyper::Key> keys{{0, 'v', true}};
    keys += wordKeys(kWordAfterPasteMs, kPasteTypingSeconds, &words);
    KeyTyper typer(display, keys);
    if (!typer.load()) {
        std::fprintf(stderr, "the X libraries (libX11, libXtst) could not be loaded\n");
        return false;
    }
    MessageRecorder messages;
    const BusyProcesses loops(kLoops);
    WaitWatch watch;
    if (!typeAll(typer, int(keys.size())))
        return false;
    settle();
    watch.stop();
    QElapsedTimer reading;
    reading.start();
    bool read = false;
    const QString html = page->getContent(&read);
    const double readS = reading.elapsed() / 1000.0;
    if (!read) {
        std::fprintf(stderr, "the page could not be read\n");
        return false;
    }
    report("paste_1_5mb_pasted", html.contains(QLatin1String(kPasteEnd)) ? 1 : 0);
    reportRun(QStringLiteral("paste_1_5mb"), countWords(words, html, titleOf(editor), messages.texts), watch);
    report("paste_1_5mb_page_read_s", readS);
    closeEditor(editor);
    return true;
}

bool measureLoad(WindowMgrJournals *manager, const QByteArray &display, int id)
{
    const QString prefix = QStringLiteral("load_%1mb").arg(kLoadMb);
    QStringList words;
    const QList<KeyTyper::Key> keys = wordKeys(0, kLoadTypingSeconds, &words);
    KeyTyper typer(display, keys);
    if (!typer.load()) {
        std::fprintf(stderr, "the X libraries (libX11, libXtst) could not be loaded\n");
        return false;
    }
    MessageRecorder messages;
    // The editor shows, then loads its page: as it shows it takes the
    // keyboard (as a window manager gives a new window the keyboard), and
    // the writer starts typing once it has it.
    QList<QWidget *> before;
    const QList<QWidget *> windowsBefore = QApplication::topLevelWidgets();
    for (QWidget *window : windowsBefore) {
        if (window->isVisible())
            before.append(window);
    }
    QPointer<WindowJEdit> shown;
    QElapsedTimer sinceShown;
    QElapsedTimer sinceRequest;
    const auto startTyping = [&] {
        if (typer.isRunning() || typer.isFinished())
            return;
        if (!shown) {
            const QList<QWidget *> windows = QApplication::topLevelWidgets();
            for (QWidget *window : windows) {
                auto *editor = qobject_cast<WindowJEdit *>(window);
                if (editor && editor->isVisible() && !before.contains(editor)) {
                    shown = editor;
                    sinceShown.start();
                    editor->raise();
                    editor->activateWindow();
                    break;
                }
            }
            return;
        }
        if (QApplication::activeWindow() == shown || sinceShown.elapsed() > 2000) {
            std::fprintf(stderr, "  typing starts %lld ms after the open request (the editor %s)\n",
                         static_cast<long long>(sinceRequest.elapsed()),
                         QApplication::activeWindow() == shown ? "has the keyboard" : "is not active");
            typer.start();
        }
    };
    const BusyProcesses loops(kLoops);
    WaitWatch watch(startTyping);
    sinceRequest.start();
    auto *editor = qobject_cast<WindowJEdit *>(WindowLinks::openEntryEditor(id, manager->entryList()));
    const double openS = sinceRequest.elapsed() / 1000.0;
    HtmlEditor *page = editor ? editor->pageEditor(0) : nullptr;
    WebEditView *view = page ? page->findChild<WebEditView *>() : nullptr;
    if (!view) {
        std::fprintf(stderr, "the editor of the large entry has no page view\n");
        return false;
    }
    const bool notShownAtOpen = view->trouble() != WebEditView::Trouble::None;
    std::fprintf(stderr, "  the editor is open after %.1f s, its page %s\n", openS,
                 notShownAtOpen ? "not shown" : "shown");
    // An editor whose window showed after the load: typing starts now.
    while (!typer.isRunning() && !typer.isFinished() && sinceRequest.elapsed() < kShowLimitMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    if (!typeAll(typer, int(keys.size())))
        return false;
    settle();
    watch.stop();
    bool read = false;
    QElapsedTimer reading;
    reading.start();
    const QString html = page->getContent(&read);
    const double readS = reading.elapsed() / 1000.0;
    if (!read) {
        std::fprintf(stderr, "the page could not be read\n");
        return false;
    }
    report(prefix + QStringLiteral("_open_s"), openS);
    report(prefix + QStringLiteral("_stopped_by_typing"), notShownAtOpen || watch.buttonsPressed > 0 ? 1 : 0);
    report(prefix + QStringLiteral("_page_shown"), view->trouble() == WebEditView::Trouble::None ? 1 : 0);
    reportRun(prefix, countWords(words, html, titleOf(editor), messages.texts), watch);
    report(prefix + QStringLiteral("_page_read_s"), readS);
    closeEditor(editor);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    const bool installing = BenchWriter::isInstallRun(argc, argv);
    const QByteArray only = qgetenv("BENCH_ONLY");
    QTemporaryDir dir;
    XServer xServer;
    if (!BenchWriter::prepareRun(installing, dir.isValid() ? dir.path() : QString(), &xServer))
        return 1;
    QApplication app(argc, argv);
    // The large entry follows the others: id kEntries + 1.
    if (installing)
        return BenchWriter::installWithLargeEntries(kEntries, {kLoadMb * 1024 * 1024}) ? 0 : 1;
    if (!BenchWriter::installInSecondRun())
        return 1;
    WindowMgrJournals *manager = BenchWriter::logIn(kEntries);
    if (!manager) {
        std::fprintf(stderr, "the login did not reach the journal manager\n");
        return 1;
    }
    BenchWriter::idle(2000); // the writer looks at the list
    int failed = 0;
    if (only.isEmpty() || only == "paste")
        failed += measurePaste(manager, xServer.display()) ? 0 : 1;
    if (only.isEmpty() || only == "load")
        failed += measureLoad(manager, xServer.display(), kEntries + 1) ? 0 : 1;
    WebEditView::dropSpareViews(); // the engine must not outlive a page
    WindowJEdit::dropKeptWindow();
    delete manager;
    return failed;
}
