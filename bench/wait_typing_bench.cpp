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
//   paste_1_5mb_words_before_pasted_text  words typed after the paste key
//                                    that the page holds before the pasted
//                                    text (goal 0)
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
// A load: an entry stored with a page of 2,000,000 bytes (the largest the
// editor takes in; written by SQL) opened from the journal manager; the
// editor takes the keyboard as it shows, as a window manager gives it, and
// from then a word is typed every second for kLoadTypingSeconds. The same
// figures, named load_2mb_..., and:
//   load_2mb_open_s                 from the open request until the editor
//                                    is open (the load finished or stopped)
//   load_2mb_stopped_by_typing      1 when the load was stopped (a box's
//                                    Stop Waiting pressed, or the page not
//                                    shown as the editor opened; goal 0)
//   load_2mb_restart_offered        as above (goal 0)
// Boxes that come while the writer types (BENCH_ONLY=boxes): the program's
// own message boxes (not answered by the benchmark) as a writer meets them,
// typing a word every kBoxWordGapMs; once the typing has stopped for
// kWriterTurnMs, the writer clicks the OK of a box still shown (a real
// click). Three runs: a paste refused for the page limit (a real Ctrl+V of
// more than the limit), a save refused by the database (another connection
// holds the journal with BEGIN IMMEDIATE; a real Ctrl+S), and keys typed
// during a long wait that the writer stops with a click on Stop Waiting
// (the message naming them not taken comes while the writer types on):
//   boxes_<run>_words_typed / _words_in_page / _words_named_not_taken /
//   _words_lost_unsaid (goal 0)
//   boxes_<run>_boxes_shown          message boxes shown
//   boxes_<run>_boxes_closed_by_typing  those a typed key closed (goal 0)
//   boxes_<run>_boxes_left_to_writer those the writer's click closed
// The wait box's buttons and keys (BENCH_ONLY=waitbox): a wait on a busy
// page (a script busy for kWaitBoxBusyMs), the box answered by a real click
// on Stop Waiting or Restart Page Display, or by their keys (Alt+S, Escape,
// Alt+R) typed once the writer has not typed for kWriterTurnMs, or by Alt+S
// right after a click on the box's text:
//   waitbox_clicks_tried / waitbox_clicks_worked
//   waitbox_keys_tried / waitbox_keys_worked
// and the box of a page's load (an entry opened from the journal manager
// while another page keeps the page display busy), answered by a real click
// on Stop Waiting:
//   waitbox_load_click_tried / waitbox_load_click_worked
// BENCH_WM=openbox runs a window manager on the display (any of them: the
// windows framed, focus and activation as it gives them).
// BENCH_TYPING_SECONDS=n types for n seconds into both instead,
// BENCH_LOAD_MB=n stores a page of n MB instead of 30, BENCH_ONLY=paste or
// BENCH_ONLY=load runs one of the two, BENCH_LOOPS=n keeps n busy processes
// beside the program while it is typed into (started as its children, they
// run where it may run: under `taskset -c 0,1`, a busy machine of two cores,
// where a paste's wait lasts long enough for the wait box to show).
#include "benchdisplay.h"
#include "benchsupport.h"
#include "benchwriter.h"

#include "base/meridaneapplication.h"
#include "base/seams.h"
#include "journals/pagewaitbox.h"
#include "journals/heldkeys.h"
#include "journals/htmleditor.h"
#include "journals/pagewait.h"
#include "journals/pagewaitbox.h"
#include "journals/viewjournals.h"
#include "journals/webeditview.h"
#include "journals/windowjedit.h"
#include "journals/windowlinks.h"
#include "journals/windowmgrjournals.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMessageBox>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

#include <csignal>
#include <sys/types.h>

using namespace Bench;

namespace {

constexpr int kEntries = 20;
const int kTypingSeconds =
    qEnvironmentVariableIsSet("BENCH_TYPING_SECONDS") ? qEnvironmentVariableIntValue("BENCH_TYPING_SECONDS") : 0;
const int kPasteTypingSeconds = kTypingSeconds > 0 ? kTypingSeconds : 15;
const int kLoadTypingSeconds = kTypingSeconds > 0 ? kTypingSeconds : 30;
// The stored page of the load: the largest the editor takes in, 2,000,000
// bytes (within the 2 MiB a page may hold), unless BENCH_LOAD_MB says so (a
// page over the limit is shown read-only: the words typed go nowhere).
const int kLoadMb = qEnvironmentVariableIsSet("BENCH_LOAD_MB") ? qEnvironmentVariableIntValue("BENCH_LOAD_MB") : 2;
const int kLoadBytes = qEnvironmentVariableIsSet("BENCH_LOAD_MB") ? kLoadMb * 1024 * 1024 : 2000000;
const int kLoops = qEnvironmentVariableIntValue("BENCH_LOOPS");
constexpr int kPasteBytes = 1536 * 1024;
// the first word after the paste key (BENCH_WORD_AFTER_PASTE_MS=n: n ms)
const int kWordAfterPasteMs = qEnvironmentVariableIsSet("BENCH_WORD_AFTER_PASTE_MS")
                                  ? qEnvironmentVariableIntValue("BENCH_WORD_AFTER_PASTE_MS")
                                  : 300;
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
    // Typed after the paste key, each word follows the pasted text (goal 0).
    const qsizetype pasteEnd = html.indexOf(QLatin1String(kPasteEnd));
    const auto before = std::count_if(words.cbegin(), words.cend(), [&](const QString &word) {
        const qsizetype at = html.indexOf(word);
        return at >= 0 && pasteEnd >= 0 && at < pasteEnd;
    });
    report("paste_1_5mb_words_before_pasted_text", double(before));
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
    // BENCH_LOAD_CLICK_STOP=1: the writer clicks Stop Waiting (a real click)
    // once the load's wait box has shown a second.
    XInput input(display);
    const bool clickStop = qEnvironmentVariableIntValue("BENCH_LOAD_CLICK_STOP") == 1 && input.open();
    QElapsedTimer sinceBox;
    bool stopClicked = false;
    const auto typeAndClick = [&] {
        startTyping();
        if (!clickStop || stopClicked)
            return;
        const QList<QWidget *> windows = QApplication::topLevelWidgets();
        for (QWidget *window : windows) {
            auto *box = qobject_cast<PageWaitBox *>(window);
            if (!box || !box->isVisible())
                continue;
            if (!sinceBox.isValid())
                sinceBox.start();
            if (sinceBox.elapsed() < 1000)
                return;
            stopClicked = true;
            auto *button = box->findChild<QWidget *>(QStringLiteral("stopWaitingButton"));
            const QPoint at = button->mapToGlobal(button->rect().center());
            std::fprintf(stderr, "  the writer clicks Stop Waiting at %d,%d\n", at.x(), at.y());
            input.click(at.x(), at.y());
            return;
        }
    };
    const BusyProcesses loops(kLoops);
    WaitWatch watch(typeAndClick);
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

// Boxes and the wait box ---------------------------------------------------

constexpr int kBoxWordGapMs = 600;   // a word every 0.6 s
constexpr int kWriterTurnMs = 2500;  // no key for this long: the writer turns to a box
constexpr int kWaitBoxBusyMs = 9000; // the page's script, longer than the box's delay and the answer
constexpr int kPageLimitBytes = 2 * 1024 * 1024;

// Words every kBoxWordGapMs from startMs, `count` of them, from word `first`.
QList<KeyTyper::Key> quickWords(qint64 startMs, int count, int first, QStringList *words)
{
    QList<KeyTyper::Key> keys;
    for (int i = 0; i < count; ++i) {
        const QString word = typedWord(first + i);
        const qint64 due = startMs + i * qint64(kBoxWordGapMs);
        for (int l = 0; l < word.size(); ++l)
            keys.append({due + l * kLetterGapMs, word.at(l).toLatin1()});
        keys.append({due + word.size() * kLetterGapMs, ' '});
        words->append(word);
    }
    return keys;
}

// The message boxes the program shows (the default seam's own, not answered
// here): what each says, and what closed it, read from the last of the
// writer's input that reached it. Once the typing has stopped for
// kWriterTurnMs, the writer clicks the OK (the first button) of a box still
// shown, with a real click.
class BoxWatch : public QObject
{
public:
    BoxWatch(const QByteArray &display, const KeyTyper *typer)
        : m_input(display)
        , m_typer(typer)
    {
        m_inputOpen = m_input.open();
        QCoreApplication::instance()->installEventFilter(this);
        m_timer.setInterval(50);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
        m_timer.start();
    }
    ~BoxWatch() override { QCoreApplication::instance()->removeEventFilter(this); }

    struct Box
    {
        QPointer<QMessageBox> box;
        QString text;
        QEvent::Type lastInput = QEvent::None;
        bool closed = false;
        bool byTyping = false; // closed by a key while the writer typed on
        bool byWriter = false; // closed by the writer's click, once turned to it
    };
    QList<Box> boxes;
    QStringList texts() const
    {
        QStringList all;
        for (const Box &box : boxes)
            all << box.text;
        return all;
    }
    int closedByTyping() const
    {
        return int(std::count_if(boxes.cbegin(), boxes.cend(), [](const Box &b) { return b.byTyping; }));
    }
    int leftToWriter() const
    {
        return int(std::count_if(boxes.cbegin(), boxes.cend(), [](const Box &b) { return b.byWriter; }));
    }
    bool anyShown() const
    {
        return std::any_of(boxes.cbegin(), boxes.cend(), [](const Box &b) { return b.box && b.box->isVisible(); });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!watched->isWidgetType())
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        auto *box = qobject_cast<QMessageBox *>(widget->window());
        if (!box)
            return false;
        if (event->type() == QEvent::Show && widget == box && find(box) < 0) {
            Box seen;
            seen.box = box;
            seen.text = box->text() + QLatin1Char(' ') + box->informativeText();
            boxes.append(seen);
            std::fprintf(stderr, "  a box shows: %s\n", qPrintable(seen.text.left(200)));
        } else if ((event->type() == QEvent::KeyPress || event->type() == QEvent::MouseButtonPress)
                   && event->spontaneous()) {
            if (const qsizetype at = find(box); at >= 0)
                boxes[at].lastInput = event->type();
        } else if (event->type() == QEvent::Hide && widget == box) {
            if (const qsizetype at = find(box); at >= 0 && !boxes.at(at).closed) {
                Box &gone = boxes[at];
                gone.closed = true;
                const bool typing = m_typer && !m_typer->isFinished();
                gone.byTyping = gone.lastInput == QEvent::KeyPress && (typing || !m_writerClicked.contains(box));
                gone.byWriter = m_writerClicked.contains(box) && !gone.byTyping;
                std::fprintf(stderr, "  the box closes (%s)\n",
                             gone.byTyping   ? "by a typed key"
                             : gone.byWriter ? "by the writer's click"
                                             : "otherwise");
            }
        }
        return false;
    }

private:
    qsizetype find(const QMessageBox *box) const
    {
        for (qsizetype i = 0; i < boxes.size(); ++i) {
            if (boxes.at(i).box == box)
                return i;
        }
        return -1;
    }

    void tick()
    {
        if (!m_typer || !m_typer->isFinished()) {
            m_quiet.invalidate();
            return;
        }
        if (!m_quiet.isValid())
            m_quiet.start();
        if (m_quiet.elapsed() < kWriterTurnMs || !m_inputOpen)
            return;
        for (const Box &shown : std::as_const(boxes)) {
            if (!shown.box || !shown.box->isVisible() || m_writerClicked.contains(shown.box))
                continue;
            QAbstractButton *ok = shown.box->button(QMessageBox::Ok);
            if (!ok && !shown.box->buttons().isEmpty())
                ok = shown.box->buttons().first();
            if (!ok)
                continue;
            m_writerClicked.append(shown.box);
            const QPoint at = ok->mapToGlobal(ok->rect().center());
            std::fprintf(stderr, "  the writer clicks the box's %s at %d,%d\n", qPrintable(ok->text()), at.x(), at.y());
            m_input.click(at.x(), at.y());
            m_quiet.start(); // one box at a time
            return;
        }
    }

    XInput m_input;
    bool m_inputOpen = false;
    const KeyTyper *m_typer;
    QTimer m_timer;
    QElapsedTimer m_quiet;
    QList<QPointer<QMessageBox>> m_writerClicked;
};

// The page's text as the writer would find it: read once every wait has
// ended.
QString pageHtml(HtmlEditor *page)
{
    bool read = false;
    const QString html = page->getContent(&read);
    return read ? html : QString();
}

void reportBoxRun(const QString &prefix, const QStringList &words, const QString &html, const BoxWatch &boxes)
{
    const WordCount count = countWords(words, html, QString(), boxes.texts());
    report(prefix + QStringLiteral("_words_typed"), count.typed);
    report(prefix + QStringLiteral("_words_in_page"), count.inPage);
    report(prefix + QStringLiteral("_words_named_not_taken"), count.named);
    report(prefix + QStringLiteral("_words_lost_unsaid"), count.lostUnsaid);
    report(prefix + QStringLiteral("_boxes_shown"), double(boxes.boxes.size()));
    report(prefix + QStringLiteral("_boxes_closed_by_typing"), boxes.closedByTyping());
    report(prefix + QStringLiteral("_boxes_left_to_writer"), boxes.leftToWriter());
}

// Runs the typer and lets the program run until it has typed, every box is
// closed and the program has settled.
bool typeThroughBoxes(KeyTyper &typer, int keys, const BoxWatch &boxes)
{
    if (!typeAll(typer, keys))
        return false;
    QElapsedTimer limit;
    limit.start();
    while (boxes.anyShown() && limit.elapsed() < kSettleLimitMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    settle();
    while (boxes.anyShown() && limit.elapsed() < kSettleLimitMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return true;
}

// An entry editor (0: a new entry) with the keyboard in its page, at its end.
WindowJEdit *editorWithKeyboard(WindowMgrJournals *manager, int id, HtmlEditor **page)
{
    auto *editor = qobject_cast<WindowJEdit *>(WindowLinks::openEntryEditor(id, manager->entryList()));
    *page = editor ? editor->pageEditor(0) : nullptr;
    WebEditView *view = *page ? (*page)->findChild<WebEditView *>() : nullptr;
    if (!view)
        return nullptr;
    editor->raise();
    editor->activateWindow();
    if (!QTest::qWaitForWindowActive(editor, kShowLimitMs))
        return nullptr;
    view->view()->focusProxy()->setFocus(Qt::OtherFocusReason);
    (*page)->moveToBottom();
    BenchWriter::idle(1500); // the writer turns to the page
    return editor;
}

bool measureRefusedPaste(WindowMgrJournals *manager, const QByteArray &display)
{
    HtmlEditor *page = nullptr;
    WindowJEdit *editor = editorWithKeyboard(manager, 0, &page);
    if (!editor) {
        std::fprintf(stderr, "the new entry's editor did not take the keyboard\n");
        return false;
    }
    QGuiApplication::clipboard()->setText(pastedText(kPageLimitBytes + 512 * 1024));
    QStringList words;
    QList<KeyTyper::Key> keys{{0, 'v', true}};
    keys += quickWords(kWordAfterPasteMs, 8, 0, &words);
    KeyTyper typer(display, keys);
    if (!typer.load())
        return false;
    BoxWatch boxes(display, &typer);
    if (!typeThroughBoxes(typer, int(keys.size()), boxes))
        return false;
    reportBoxRun(QStringLiteral("boxes_paste_refused"), words, pageHtml(page), boxes);
    closeEditor(editor);
    return true;
}

bool measureRefusedSave(WindowMgrJournals *manager, const QByteArray &display)
{
    HtmlEditor *page = nullptr;
    WindowJEdit *editor = editorWithKeyboard(manager, 1, &page);
    if (!editor) {
        std::fprintf(stderr, "the entry's editor did not take the keyboard\n");
        return false;
    }
    // Another program holds the journal, as a backup program may.
    const QString file = QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false).databaseName();
    {
        QSqlDatabase holder = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench_holder"));
        holder.setDatabaseName(file);
        QSqlQuery begin(holder);
        if (!holder.open() || !begin.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
            std::fprintf(stderr, "the journal could not be held\n");
            return false;
        }
    }
    QStringList words;
    QList<KeyTyper::Key> keys = quickWords(0, 1, 20, &words);
    keys += KeyTyper::Key{1200, 's', true};
    keys += quickWords(1500, 12, 21, &words);
    KeyTyper typer(display, keys);
    if (!typer.load())
        return false;
    BoxWatch boxes(display, &typer);
    const bool typed = typeThroughBoxes(typer, int(keys.size()), boxes);
    {
        QSqlDatabase holder = QSqlDatabase::database(QStringLiteral("bench_holder"));
        QSqlQuery(holder).exec(QStringLiteral("ROLLBACK"));
        holder.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench_holder"));
    if (!typed)
        return false;
    reportBoxRun(QStringLiteral("boxes_save_refused"), words, pageHtml(page), boxes);
    closeEditor(editor);
    return true;
}

// The wait box shown now, if one is.
PageWaitBox *shownWaitBox()
{
    const QList<QWidget *> windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (auto *box = qobject_cast<PageWaitBox *>(window); box && box->isVisible())
            return box;
    }
    return nullptr;
}

// The center of a widget of the wait box, on the screen.
QPoint centerOf(QWidget *box, const char *name)
{
    auto *widget = box->findChild<QWidget *>(QLatin1String(name));
    return widget ? widget->mapToGlobal(widget->rect().center()) : QPoint(-1, -1);
}

bool measureKeysNotTaken(WindowMgrJournals *manager, const QByteArray &display)
{
    HtmlEditor *page = nullptr;
    WindowJEdit *editor = editorWithKeyboard(manager, 0, &page);
    WebEditView *view = page ? page->findChild<WebEditView *>() : nullptr;
    if (!editor || !view) {
        std::fprintf(stderr, "the new entry's editor did not take the keyboard\n");
        return false;
    }
    // Typing during the wait; a pause to click Stop Waiting; typing on.
    QStringList words;
    QList<KeyTyper::Key> keys = quickWords(500, 6, 40, &words);
    keys += quickWords(6500, 8, 46, &words);
    KeyTyper typer(display, keys);
    XInput input(display);
    if (!typer.load() || !input.open())
        return false;
    BoxWatch boxes(display, &typer);
    QElapsedTimer sinceStart;
    bool clicked = false;
    WaitWatch watch([&] {
        PageWaitBox *box = shownWaitBox();
        if (!box || clicked || sinceStart.elapsed() < 5200)
            return;
        clicked = true;
        const QPoint at = centerOf(box, "stopWaitingButton");
        std::fprintf(stderr, "  the writer clicks Stop Waiting at %d,%d\n", at.x(), at.y());
        input.click(at.x(), at.y());
    });
    view->page()->runJavaScript(QStringLiteral("(function () { const t = Date.now(); while (Date.now() - t < %1) {} "
                                               "return 1; })()")
                                    .arg(kWaitBoxBusyMs),
                                QWebEngineScript::ApplicationWorld);
    sinceStart.start();
    typer.start();
    bool ok = false;
    view->toHtml(&ok);
    std::fprintf(stderr, "  the wait ended %s after %.1f s\n", ok ? "with the page's answer" : "without it",
                 sinceStart.elapsed() / 1000.0);
    if (!typeThroughBoxes(typer, int(keys.size()), boxes))
        return false;
    watch.stop();
    report("boxes_not_taken_stop_clicked_worked", ok ? 0 : 1);
    reportBoxRun(QStringLiteral("boxes_not_taken"), words, pageHtml(page), boxes);
    closeEditor(editor);
    return true;
}

bool measureWaitBox(WindowMgrJournals *manager, const QByteArray &display)
{
    HtmlEditor *page = nullptr;
    WindowJEdit *editor = editorWithKeyboard(manager, 0, &page);
    WebEditView *view = page ? page->findChild<WebEditView *>() : nullptr;
    XInput input(display);
    if (!editor || !view || !input.open()) {
        std::fprintf(stderr, "the new entry's editor did not take the keyboard\n");
        return false;
    }
    struct Trial
    {
        const char *name;
        const char *button; // clicked, or
        unsigned long key;  // typed (with alt)
        bool alt;
        bool clickTextFirst;
        bool restart; // what it asks for
    };
    constexpr unsigned long kEscape = 0xff1b;
    const QList<Trial> trials{
        {"click Stop Waiting", "stopWaitingButton", 0, false, false, false},
        {"Alt+S after a pause", nullptr, 's', true, false, false},
        {"Escape after a pause", nullptr, kEscape, false, false, false},
        {"a click on its text, then Alt+S", nullptr, 's', true, true, false},
        {"click Restart Page Display", "restartDisplayButton", 0, false, false, true},
        {"Alt+R after a pause", nullptr, 'r', true, false, true},
    };
    int clicksTried = 0;
    int clicksWorked = 0;
    int keysTried = 0;
    int keysWorked = 0;
    for (const Trial &trial : trials) {
        std::fprintf(stderr, "  wait box: %s\n", trial.name);
        QElapsedTimer sinceBox;
        int step = 0;
        int result = -1;
        QPointer<PageWaitBox> seen;
        QObject context;
        WaitWatch watch([&] {
            PageWaitBox *box = shownWaitBox();
            if (!box)
                return;
            if (box != seen) {
                seen = box;
                sinceBox.start();
                QObject::connect(box, &QDialog::finished, &context, [&result](int r) { result = r; });
                const QRect frame = box->frameGeometry();
                std::fprintf(stderr, "    the box shows at %d,%d %dx%d (frame %d,%d)\n", box->x(), box->y(),
                             box->width(), box->height(), frame.x(), frame.y());
            }
            if (trial.button && step == 0 && sinceBox.elapsed() >= 1000) {
                step = 1;
                const QPoint at = centerOf(box, trial.button);
                std::fprintf(stderr, "    a click at %d,%d\n", at.x(), at.y());
                input.click(at.x(), at.y());
            } else if (!trial.button && trial.clickTextFirst && step == 0 && sinceBox.elapsed() >= 500) {
                step = 1;
                const QPoint at = centerOf(box, "waitLabel");
                input.click(at.x(), at.y());
            } else if (!trial.button && step == (trial.clickTextFirst ? 1 : 0)
                       && sinceBox.elapsed() >= (trial.clickTextFirst ? 900 : kWriterTurnMs)) {
                step = 2;
                std::fprintf(stderr, "    a key (the box %s the keyboard)\n",
                             QApplication::activeWindow() == box ? "has" : "does not have");
                input.key(trial.key, trial.alt);
            }
        });
        view->page()->runJavaScript(
            QStringLiteral("(function () { const t = Date.now(); while (Date.now() - t < %1) {} return 1; })()")
                .arg(kWaitBoxBusyMs),
            QWebEngineScript::ApplicationWorld);
        QElapsedTimer waited;
        waited.start();
        bool ok = false;
        view->toHtml(&ok);
        watch.stop();
        const bool worked = result == (trial.restart ? PageWaitBox::kRestart : int(QDialog::Rejected))
                            && waited.elapsed() < kWaitBoxBusyMs - 500;
        std::fprintf(stderr, "    the wait ended after %.1f s: %s\n", waited.elapsed() / 1000.0,
                     worked ? "as the writer asked" : "not by the writer");
        if (trial.button) {
            ++clicksTried;
            clicksWorked += worked;
        } else {
            ++keysTried;
            keysWorked += worked;
        }
        // The page's script ends; any message is answered by the seam.
        MessageRecorder messages;
        BenchWriter::idle(int(qMax<qint64>(0, kWaitBoxBusyMs - waited.elapsed())) + 1500);
        settle();
        // A page shown again after a restart answers before the next trial.
        QElapsedTimer back;
        back.start();
        while (back.elapsed() < kShowLimitMs) {
            bool answered = false;
            view->runScript(QStringLiteral("1"), &answered);
            if (answered && !view->isPageLost() && view->trouble() == WebEditView::Trouble::None)
                break;
            BenchWriter::idle(200);
        }
        BenchWriter::idle(1000);
        view->view()->focusProxy()->setFocus(Qt::OtherFocusReason);
        editor->activateWindow();
        BenchWriter::idle(500);
    }
    report("waitbox_clicks_tried", clicksTried);
    report("waitbox_clicks_worked", clicksWorked);
    report("waitbox_keys_tried", keysTried);
    report("waitbox_keys_worked", keysWorked);
    closeEditor(editor);
    return true;
}

// The wait box of a page's load, the editor opened from the journal
// manager while the page display is busy (another editor's page runs a
// script) and the writer types on: a real click on Stop Waiting once it has
// shown a second.
bool measureWaitBoxOnLoad(WindowMgrJournals *manager, const QByteArray &display, int id)
{
    HtmlEditor *busyPage = nullptr;
    WindowJEdit *busyEditor = editorWithKeyboard(manager, 0, &busyPage);
    WebEditView *busyView = busyPage ? busyPage->findChild<WebEditView *>() : nullptr;
    XInput input(display);
    if (!busyEditor || !busyView || !input.open())
        return false;
    MessageRecorder messages;
    int result = -1;
    QObject context;
    QPointer<PageWaitBox> seen;
    QElapsedTimer sinceBox;
    bool clicked = false;
    WaitWatch watch([&] {
        PageWaitBox *box = shownWaitBox();
        if (!box)
            return;
        if (box != seen) {
            seen = box;
            sinceBox.start();
            QObject::connect(box, &QDialog::finished, &context, [&result](int r) { result = r; });
        }
        if (!clicked && sinceBox.elapsed() >= 1000) { // the writer reads it first
            clicked = true;
            const QPoint at = centerOf(box, "stopWaitingButton");
            std::fprintf(stderr, "  wait box of a load: a click on Stop Waiting at %d,%d (the box %s the keyboard)\n",
                         at.x(), at.y(), QApplication::activeWindow() == box ? "has" : "does not have");
            input.click(at.x(), at.y());
        }
    });
    // The writer types on in the editor that keeps the display busy, as
    // the load starts (a window manager gives the windows typed into the
    // keyboard's recent time).
    QStringList words;
    const QList<KeyTyper::Key> keys = quickWords(0, 7, 60, &words);
    KeyTyper typer(display, keys);
    if (!typer.load())
        return false;
    typer.start();
    busyView->page()->runJavaScript(
        QStringLiteral("(function () { const t = Date.now(); while (Date.now() - t < %1) {} return 1; })()")
            .arg(kWaitBoxBusyMs),
        QWebEngineScript::ApplicationWorld);
    auto *editor = qobject_cast<WindowJEdit *>(WindowLinks::openEntryEditor(id, manager->entryList()));
    watch.stop();
    const bool worked = clicked && result == int(QDialog::Rejected);
    std::fprintf(stderr, "  wait box of a load: %s\n",
                 !clicked ? "no box"
                 : worked ? "stopped by the click"
                          : "the click did nothing");
    report("waitbox_load_click_tried", clicked ? 1 : 0);
    report("waitbox_load_click_worked", worked ? 1 : 0);
    typeAll(typer, int(keys.size()));
    BenchWriter::idle(kWaitBoxBusyMs);
    settle();
    closeEditor(editor);
    closeEditor(busyEditor);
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
    const QByteArray windowManager = qgetenv("BENCH_WM");
    if (!installing && !windowManager.isEmpty() && !xServer.startWindowManager(windowManager)) {
        std::fprintf(stderr, "the window manager %s could not be started\n", windowManager.constData());
        return 1;
    }
    MeridaneApplication app(argc, argv); // the program's own, which knows the writer's commands
    // The large entry follows the others: id kEntries + 1.
    if (installing)
        return BenchWriter::installWithLargeEntries(kEntries, {kLoadBytes}) ? 0 : 1;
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
    if (only.isEmpty() || only == "boxes") {
        failed += measureRefusedPaste(manager, xServer.display()) ? 0 : 1;
        failed += measureRefusedSave(manager, xServer.display()) ? 0 : 1;
        failed += measureKeysNotTaken(manager, xServer.display()) ? 0 : 1;
    }
    if (only.isEmpty() || only == "waitbox") {
        failed += measureWaitBox(manager, xServer.display()) ? 0 : 1;
        failed += measureWaitBoxOnLoad(manager, xServer.display(), 2) ? 0 : 1;
    }
    WebEditView::dropSpareViews(); // the engine must not outlive a page
    WindowJEdit::dropKeptWindow();
    delete manager;
    return failed;
}
