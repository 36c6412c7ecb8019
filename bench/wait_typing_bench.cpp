// What becomes of the writer's keys while the entry editor waits for its
// page, as the writer meets it: the program on a real X display (an Xvfb
// server this benchmark starts and ends, the xcb platform), logged in on a
// small journal in a data folder of its own; keys are typed on the display as
// a keyboard types them (XTest, from a thread of their own, so that they keep
// their times whatever the program does). Every message box the program
// shows is answered OK and its text kept, as is the text of every notice bar
// (a strip named "noticeBar" inside a window, which asks nothing). The
// benchmark finds the wait's notice by the names of its buttons
// ("stopWaitingButton"): a bar, or, in a program that shows a box for it,
// that box, so that it measures any version of the program. A word typed is
// one of its own ("xqaaz", "xqabz", ...), found nowhere else, followed by a
// blank: one word a second.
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
//   paste_1_5mb_bar_shown            the wait's bars shown (once the wait
//                                    lasts long, it offers a way out)
//   paste_1_5mb_restart_offered      1 when a wait's bar offered "Restart
//                                    Page Display" (read from its button
//                                    while it shows)
//   paste_1_5mb_bar_had_keyboard     1 when a wait's bar had the keyboard
//   paste_1_5mb_bar_buttons_pressed  the presses of its buttons (none is
//                                    clicked here: a press came from a key)
// A load: an entry stored with a page of 2,000,000 bytes (the largest the
// editor takes in; written by SQL) opened from the journal manager; the
// editor takes the keyboard as it shows, as a window manager gives it, and
// from then a word is typed every second for kLoadTypingSeconds. The same
// figures, named load_2mb_..., and:
//   load_2mb_open_s                 from the open request until the editor
//                                    is open (the load finished or stopped)
//   load_2mb_stopped_by_typing      1 when the load was stopped (a bar's
//                                    Stop Waiting pressed, or the page not
//                                    shown as the editor opened; goal 0)
//   load_2mb_restart_offered        as above (goal 0)
// Notices that come by themselves while the writer types (BENCH_ONLY=notices):
// what the program tells as a writer meets it (nothing answered by the
// benchmark), typing a word every kBoxWordGapMs; once the typing has stopped
// for kWriterTurnMs, the writer clicks the OK of a message box still shown (a
// real click). Three runs: a paste refused for the page limit (a real Ctrl+V
// of more than the limit), a save refused by the database (another
// connection holds the journal with BEGIN IMMEDIATE; a real Ctrl+S), and keys
// typed during a long wait that the writer stops with a click on Stop Waiting
// (the notice naming them not taken comes while the writer types on):
//   notices_<run>_words_typed / _words_in_page / _words_named_not_taken /
//   _words_lost_unsaid (goal 0)
//   notices_<run>_bars_shown         notice bars shown
//   notices_<run>_bars_closed_by_typing  those a typed key closed (goal 0)
//   notices_<run>_bar_keys_taken     typed keys that reached a bar (goal 0)
//   notices_<run>_bar_buttons_pressed_by_keys  a bar's buttons pressed by a
//                                    typed key (goal 0)
//   notices_<run>_boxes_shown        message boxes shown
//   notices_<run>_boxes_closed_by_typing  those a typed key closed (goal 0)
//   notices_<run>_boxes_left_to_writer those the writer's click closed
//   notices_not_taken_stop_clicked_worked  1 when the click on Stop Waiting
//                                    ended the wait
// The wait's bar (BENCH_ONLY=waitbar): a wait on a busy page (a script busy
// for kWaitBarBusyMs), the bar answered by a real click on Stop Waiting or
// Restart Page Display, or tried with the keys a box would have taken
// (Alt+S, Escape, Alt+R) typed once the writer has not typed for
// kWriterTurnMs, or Alt+S right after a click on the bar's text, or a word
// typed while it shows:
//   waitbar_clicks_tried / waitbar_clicks_worked  (goal: all)
//   waitbar_keys_tried / waitbar_keys_worked  keys that ended the wait (goal
//                                    0: a key answers no bar)
//   waitbar_button_keys              the bar's buttons that have a key (a
//                                    mnemonic or a shortcut; goal 0)
//   waitbar_words_typed / waitbar_words_in_page  the word typed while the
//                                    bar shows, in the page once the wait
//                                    ended (goal: all)
// and the bar of a page's load (an entry opened from the journal manager
// while another page keeps the page display busy), answered by a real click
// on Stop Waiting:
//   waitbar_load_click_tried / waitbar_load_click_worked
// BENCH_WM=openbox runs a window manager on the display (any of them: the
// windows framed, focus and activation as it gives them).
// BENCH_TYPING_SECONDS=n types for n seconds into both instead,
// BENCH_LOAD_MB=n stores a page of n MB instead of 30, BENCH_ONLY=paste or
// BENCH_ONLY=load runs one of the two, BENCH_LOOPS=n keeps n busy processes
// beside the program while it is typed into (started as its children, they
// run where it may run: under `taskset -c 0,1`, a busy machine of two cores,
// where a paste's wait lasts long enough for the wait's bar to show).
#include "benchdisplay.h"
#include "benchsupport.h"
#include "benchwriter.h"

#include "input/meridaneapplication.h"
#include "base/seams.h"
#include "input/inputjudge.h"
#include "journals/htmleditor.h"
#include "journals/pagewait.h"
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
#include <QRegularExpression>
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

// The notice bars the program shows (strips named "noticeBar" inside a
// window): what each says (every text it showed), the writer's keys that
// reached one, and those that closed one or pressed its buttons. A bar
// takes no key unless the writer turns to it, which they never do here.
class BarWatch : public QObject
{
public:
    struct Bar
    {
        QPointer<QWidget> bar;
        QStringList texts;
        bool closed = false;
        bool byTyping = false; // closed by a key the writer typed
        QEvent::Type lastInput = QEvent::None;
    };

    BarWatch()
    {
        QCoreApplication::instance()->installEventFilter(this);
        m_timer.setInterval(50);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
        m_timer.start();
    }
    ~BarWatch() override { QCoreApplication::instance()->removeEventFilter(this); }

    QList<Bar> bars;
    int keysTaken = 0;            // typed keys that reached a bar
    int buttonsPressedByKeys = 0; // a bar's buttons pressed by a typed key
    int buttonsPressedByClicks = 0;

    QStringList texts() const
    {
        QStringList all;
        for (const Bar &bar : bars)
            all << bar.texts;
        return all;
    }
    int closedByTyping() const
    {
        return int(std::count_if(bars.cbegin(), bars.cend(), [](const Bar &b) { return b.byTyping; }));
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!watched->isWidgetType())
            return false;
        const QEvent::Type type = event->type();
        if (type == QEvent::Show && watched->objectName() == QLatin1String("noticeBar")) {
            auto *widget = static_cast<QWidget *>(watched);
            if (find(widget) < 0 || bars.at(find(widget)).closed) {
                bars.append({widget, {BenchWriter::barText(widget)}});
                std::fprintf(stderr, "  a bar shows: %s\n", qPrintable(bars.last().texts.last().left(300)));
            }
        } else if (type == QEvent::Hide && watched->objectName() == QLatin1String("noticeBar")) {
            if (const qsizetype at = find(static_cast<QWidget *>(watched)); at >= 0 && !bars.at(at).closed) {
                Bar &gone = bars[at];
                gone.closed = true;
                gone.byTyping = gone.lastInput == QEvent::KeyPress;
                std::fprintf(stderr, "  the bar goes%s\n", gone.byTyping ? " (by a typed key)" : "");
            }
        } else if ((type == QEvent::KeyPress || type == QEvent::MouseButtonPress) && event->spontaneous()) {
            QWidget *bar = barOf(static_cast<QWidget *>(watched));
            const qsizetype at = bar ? find(bar) : -1;
            if (at >= 0) {
                bars[at].lastInput = type;
                const auto *key = static_cast<QKeyEvent *>(event);
                if (type == QEvent::KeyPress && (key != m_lastKey || key->timestamp() != m_lastKeyTime)) {
                    m_lastKey = key; // counted once on its way up to the window
                    m_lastKeyTime = key->timestamp();
                    ++keysTaken;
                }
            }
        }
        return false;
    }

private:
    static QWidget *barOf(QWidget *widget)
    {
        for (QWidget *w = widget; w; w = w->parentWidget()) {
            if (w->objectName() == QLatin1String("noticeBar"))
                return w;
        }
        return nullptr;
    }
    qsizetype find(const QWidget *bar) const
    {
        for (qsizetype i = bars.size() - 1; i >= 0; --i) {
            if (bars.at(i).bar == bar)
                return i;
        }
        return -1;
    }
    void tick()
    {
        for (qsizetype i = 0; i < bars.size(); ++i) {
            Bar &bar = bars[i];
            if (!bar.bar || bar.closed)
                continue;
            const QString text = BenchWriter::barText(bar.bar);
            if (text != bar.texts.last())
                bar.texts << text;
            const QList<QAbstractButton *> buttons = bar.bar->findChildren<QAbstractButton *>();
            for (QAbstractButton *button : buttons) {
                if (m_buttons.contains(button))
                    continue;
                m_buttons.append(button);
                QObject::connect(button, &QAbstractButton::clicked, this, [this, at = QPointer<QWidget>(bar.bar)] {
                    const qsizetype index = find(at);
                    const bool byKey = index >= 0 && bars.at(index).lastInput == QEvent::KeyPress;
                    (byKey ? buttonsPressedByKeys : buttonsPressedByClicks) += 1;
                    std::fprintf(stderr, "  a bar's button was pressed by a %s\n", byKey ? "typed key" : "click");
                });
            }
        }
    }

    QTimer m_timer;
    QList<QPointer<QAbstractButton>> m_buttons;
    const QKeyEvent *m_lastKey = nullptr;
    quint64 m_lastKeyTime = 0;
};

// The texts of the messages shown, each box answered OK, and those of the
// bars shown meanwhile.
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

    QStringList all() const { return texts + bars.texts(); }

    QStringList texts;
    BarWatch bars;
};

// The wait's own notice that shows now, with its Stop Waiting: a bar (a
// strip named "noticeBar") in the window of the page, or, in a program that
// shows a box for a wait instead, that box. Found by the names every
// version gives it, so that this benchmark measures any version.
QWidget *shownWaitNotice()
{
    const QList<QWidget *> windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (!window->isVisible())
            continue;
        const QList<QAbstractButton *> buttons =
            window->findChildren<QAbstractButton *>(QStringLiteral("stopWaitingButton"));
        for (QAbstractButton *button : buttons) {
            if (!button->isVisible())
                continue;
            for (QWidget *holder = button; holder; holder = holder->parentWidget()) {
                if (holder->objectName() == QLatin1String("noticeBar"))
                    return holder;
            }
            return button->window();
        }
    }
    return nullptr;
}

// Whether the notice (a bar, or a box) has the keyboard.
bool hasKeyboard(const QWidget *notice)
{
    if (notice->isWindow())
        return QApplication::activeWindow() == notice;
    const QWidget *focus = QApplication::focusWidget();
    return focus && notice->isAncestorOf(focus);
}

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
    int noticesShown = 0; // the wait's notices (bars) shown
    bool restartOffered = false;
    bool noticeHadKeyboard = false;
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
        QWidget *notice = shownWaitNotice();
        if (notice) {
            if (!m_notices.contains(notice))
                noteNotice(notice);
            noteButtons(notice);
            if (hasKeyboard(notice) && !noticeHadKeyboard) {
                noticeHadKeyboard = true;
                std::fprintf(stderr, "  the wait's bar has the keyboard, %lld ms in\n", static_cast<long long>(now));
            }
        }
        auto *restart = notice ? notice->findChild<QWidget *>(QStringLiteral("restartDisplayButton")) : nullptr;
        const bool offered = restart && restart->isVisible();
        if (offered != m_offeredAtLastTick)
            std::fprintf(stderr, "  the wait's bar %s a restart, %lld ms in (keys held: %s)\n",
                         offered ? "offers" : "no longer offers", static_cast<long long>(now),
                         InputJudge::instance()->holdsKeys() ? "yes" : "no");
        if (!notice && m_shownAtLastTick)
            std::fprintf(stderr, "  the wait's bar goes, %lld ms in\n", static_cast<long long>(now));
        restartOffered = restartOffered || offered;
        m_offeredAtLastTick = offered;
        m_shownAtLastTick = notice != nullptr;
        if (m_onTick)
            m_onTick();
    }

    void noteNotice(QWidget *notice)
    {
        m_notices.append(notice);
        ++noticesShown;
        std::fprintf(stderr, "  the wait's bar shows, %lld ms in\n", static_cast<long long>(m_clock.elapsed()));
    }

    // Its buttons may be made anew as it says more (a restart offered).
    void noteButtons(QWidget *notice)
    {
        const QList<QAbstractButton *> buttons = notice->findChildren<QAbstractButton *>();
        for (QAbstractButton *button : buttons) {
            if (m_buttons.contains(button))
                continue;
            m_buttons.append(button);
            QObject::connect(button, &QAbstractButton::clicked, [this, name = button->objectName()] {
                ++buttonsPressed;
                std::fprintf(stderr, "  the wait bar's %s was pressed\n", qPrintable(name));
            });
        }
    }

    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_lastTick = 0;
    qint64 m_waitFrom = -1;
    bool m_offeredAtLastTick = false;
    bool m_shownAtLastTick = false;
    QList<QPointer<QWidget>> m_notices;
    QList<QPointer<QAbstractButton>> m_buttons;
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
        if (PageWait::underWay() > 0 || InputJudge::instance()->holdsKeys())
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
    report(prefix + QStringLiteral("_bar_shown"), watch.noticesShown);
    report(prefix + QStringLiteral("_restart_offered"), watch.restartOffered ? 1 : 0);
    report(prefix + QStringLiteral("_bar_had_keyboard"), watch.noticeHadKeyboard ? 1 : 0);
    report(prefix + QStringLiteral("_bar_buttons_pressed"), watch.buttonsPressed);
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
    reportRun(QStringLiteral("paste_1_5mb"), countWords(words, html, titleOf(editor), messages.all()), watch);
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
    // once the wait bar of the load has shown a second.
    XInput input(display);
    const bool clickStop = qEnvironmentVariableIntValue("BENCH_LOAD_CLICK_STOP") == 1 && input.open();
    QElapsedTimer sinceBox;
    bool stopClicked = false;
    const auto typeAndClick = [&] {
        startTyping();
        if (!clickStop || stopClicked)
            return;
        QWidget *notice = shownWaitNotice();
        if (!notice)
            return;
        if (!sinceBox.isValid())
            sinceBox.start();
        if (sinceBox.elapsed() < 1000)
            return;
        stopClicked = true;
        auto *button = notice->findChild<QWidget *>(QStringLiteral("stopWaitingButton"));
        const QPoint at = button->mapToGlobal(button->rect().center());
        std::fprintf(stderr, "  the writer clicks Stop Waiting at %d,%d\n", at.x(), at.y());
        input.click(at.x(), at.y());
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
    reportRun(prefix, countWords(words, html, titleOf(editor), messages.all()), watch);
    report(prefix + QStringLiteral("_page_read_s"), readS);
    closeEditor(editor);
    return true;
}

// Notices while the writer types, and the wait's bar ------------------------

constexpr int kBoxWordGapMs = 600;   // a word every 0.6 s
constexpr int kWriterTurnMs = 2500;  // no key for this long: the writer turns to a box
constexpr int kWaitBarBusyMs = 9000; // the page's script, longer than the bar's delay and the answer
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
// The page's text as the writer would find it: read once every wait has
// ended.
QString pageHtml(HtmlEditor *page)
{
    bool read = false;
    const QString html = page->getContent(&read);
    return read ? html : QString();
}

void reportNoticeRun(const QString &prefix, const QStringList &words, const QString &html, const BoxWatch &boxes,
                     const BarWatch &bars)
{
    const WordCount count = countWords(words, html, QString(), boxes.texts() + bars.texts());
    report(prefix + QStringLiteral("_words_typed"), count.typed);
    report(prefix + QStringLiteral("_words_in_page"), count.inPage);
    report(prefix + QStringLiteral("_words_named_not_taken"), count.named);
    report(prefix + QStringLiteral("_words_lost_unsaid"), count.lostUnsaid);
    report(prefix + QStringLiteral("_bars_shown"), double(bars.bars.size()));
    report(prefix + QStringLiteral("_bars_closed_by_typing"), bars.closedByTyping());
    report(prefix + QStringLiteral("_bar_keys_taken"), bars.keysTaken);
    report(prefix + QStringLiteral("_bar_buttons_pressed_by_keys"), bars.buttonsPressedByKeys);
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
    BarWatch bars;
    if (!typeThroughBoxes(typer, int(keys.size()), boxes))
        return false;
    reportNoticeRun(QStringLiteral("notices_paste_refused"), words, pageHtml(page), boxes, bars);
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
    BarWatch bars;
    const bool typed = typeThroughBoxes(typer, int(keys.size()), boxes);
    {
        QSqlDatabase holder = QSqlDatabase::database(QStringLiteral("bench_holder"));
        QSqlQuery(holder).exec(QStringLiteral("ROLLBACK"));
        holder.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench_holder"));
    if (!typed)
        return false;
    reportNoticeRun(QStringLiteral("notices_save_refused"), words, pageHtml(page), boxes, bars);
    closeEditor(editor);
    return true;
}

// The center of a widget of the wait's notice, on the screen.
QPoint centerOf(QWidget *notice, const char *name)
{
    auto *widget = notice->findChild<QWidget *>(QLatin1String(name));
    return widget ? widget->mapToGlobal(widget->rect().center()) : QPoint(-1, -1);
}

// The center of what the wait's notice says (its first text).
QPoint textOf(QWidget *notice)
{
    const QList<QLabel *> labels = notice->findChildren<QLabel *>();
    for (QLabel *label : labels) {
        if (label->isVisible() && !label->text().isEmpty())
            return label->mapToGlobal(label->rect().center());
    }
    return {-1, -1};
}

// A script that keeps the page display busy for ms (its page answers
// nothing meanwhile).
void keepBusy(WebEditView *view, int ms)
{
    view->page()->runJavaScript(
        QStringLiteral("(function () { const t = Date.now(); while (Date.now() - t < %1) {} return 1; })()").arg(ms),
        QWebEngineScript::ApplicationWorld);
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
    BarWatch bars;
    QElapsedTimer sinceStart;
    bool clicked = false;
    WaitWatch watch([&] {
        QWidget *notice = shownWaitNotice();
        if (!notice || clicked || sinceStart.elapsed() < 5200)
            return;
        clicked = true;
        const QPoint at = centerOf(notice, "stopWaitingButton");
        std::fprintf(stderr, "  the writer clicks Stop Waiting at %d,%d\n", at.x(), at.y());
        input.click(at.x(), at.y());
    });
    keepBusy(view, kWaitBarBusyMs);
    sinceStart.start();
    typer.start();
    bool ok = false;
    view->toHtml(&ok);
    std::fprintf(stderr, "  the wait ended %s after %.1f s\n", ok ? "with the page's answer" : "without it",
                 sinceStart.elapsed() / 1000.0);
    if (!typeThroughBoxes(typer, int(keys.size()), boxes))
        return false;
    watch.stop();
    report("notices_not_taken_stop_clicked_worked", ok ? 0 : 1);
    reportNoticeRun(QStringLiteral("notices_not_taken"), words, pageHtml(page), boxes, bars);
    closeEditor(editor);
    return true;
}

// The wait's bar answered by real clicks on its buttons, tried with the
// keys a box would have taken (its buttons' mnemonics, Escape) after a
// pause, and a word typed while it shows: a click ends the wait as asked;
// a key answers nothing (the bar's buttons have no keys), and what is typed
// goes to the page once the wait ends. Whether the writer's input ended the
// wait: it ended well before the page's script did; how: the page display
// restarted (its renderer ended) or not.
bool measureWaitBar(WindowMgrJournals *manager, const QByteArray &display)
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
        unsigned long key;  // typed (with alt), or
        const char *word;   // typed
        bool alt;
        bool clickTextFirst;
        bool restart; // what it asks for
    };
    constexpr unsigned long kEscape = 0xff1b;
    const QList<Trial> trials{
        {"click Stop Waiting", "stopWaitingButton", 0, nullptr, false, false, false},
        {"Alt+S after a pause", nullptr, 's', nullptr, true, false, false},
        {"Escape after a pause", nullptr, kEscape, nullptr, false, false, false},
        {"a click on its text, then Alt+S", nullptr, 's', nullptr, true, true, false},
        {"a word typed after a pause", nullptr, 0, "xqwaitz", false, false, false},
        {"click Restart Page Display", "restartDisplayButton", 0, nullptr, false, false, true},
        {"Alt+R after a pause", nullptr, 'r', nullptr, true, false, true},
    };
    int clicksTried = 0;
    int clicksWorked = 0;
    int keysTried = 0;
    int keysWorked = 0;
    int buttonKeys = -1;
    int wordsTyped = 0;
    int wordsInPage = 0;
    for (const Trial &trial : trials) {
        std::fprintf(stderr, "  wait bar: %s\n", trial.name);
        QElapsedTimer sinceNotice;
        int step = 0;
        bool restarted = false;
        QPointer<QWidget> seen;
        QObject context;
        QObject::connect(view->page(), &QWebEnginePage::renderProcessTerminated, &context,
                         [&restarted] { restarted = true; });
        WaitWatch watch([&] {
            QWidget *notice = shownWaitNotice();
            if (!notice)
                return;
            if (notice != seen) {
                seen = notice;
                sinceNotice.start();
                const QRect at = notice->geometry();
                std::fprintf(stderr, "    the bar shows at %d,%d %dx%d in %s\n", at.x(), at.y(), at.width(),
                             at.height(), notice->window()->metaObject()->className());
            }
            if (buttonKeys < 0) { // the keys its buttons have: a mnemonic or a shortcut
                buttonKeys = 0;
                const QList<QAbstractButton *> buttons = notice->findChildren<QAbstractButton *>();
                for (const QAbstractButton *button : buttons) {
                    static const QRegularExpression mnemonic(QStringLiteral("&[^&]"));
                    if (button->isVisible() && (button->text().contains(mnemonic) || !button->shortcut().isEmpty()))
                        ++buttonKeys;
                }
            }
            if (trial.button && step == 0 && sinceNotice.elapsed() >= 1000) {
                step = 1;
                const QPoint at = centerOf(notice, trial.button);
                const QWidget *under = QApplication::widgetAt(at);
                std::fprintf(stderr, "    a click at %d,%d (on %s)\n", at.x(), at.y(),
                             under ? qPrintable(under->objectName()) : "nothing");
                input.click(at.x(), at.y());
            } else if (!trial.button && trial.clickTextFirst && step == 0 && sinceNotice.elapsed() >= 500) {
                step = 1;
                const QPoint at = textOf(notice);
                input.click(at.x(), at.y());
            } else if (!trial.button && step == (trial.clickTextFirst ? 1 : 0)
                       && sinceNotice.elapsed() >= (trial.clickTextFirst ? 900 : kWriterTurnMs)) {
                step = 2;
                std::fprintf(stderr, "    %s (the bar %s the keyboard)\n", trial.word ? "a word" : "a key",
                             hasKeyboard(notice) ? "has" : "does not have");
                if (trial.word) {
                    for (const char *c = trial.word; *c; ++c)
                        input.key(static_cast<unsigned long>(*c));
                } else {
                    input.key(trial.key, trial.alt);
                }
            }
        });
        keepBusy(view, kWaitBarBusyMs);
        QElapsedTimer waited;
        waited.start();
        bool ok = false;
        view->toHtml(&ok);
        watch.stop();
        const bool endedEarly = waited.elapsed() < kWaitBarBusyMs - 500;
        const bool worked = endedEarly && restarted == trial.restart;
        std::fprintf(stderr, "    the wait ended after %.1f s: %s\n", waited.elapsed() / 1000.0,
                     worked       ? "as the writer asked"
                     : endedEarly ? "early, not as asked"
                                  : "not by the writer");
        // The page's script ends; any message is answered by the seam.
        MessageRecorder messages;
        BenchWriter::idle(int(qMax<qint64>(0, kWaitBarBusyMs - waited.elapsed())) + 1500);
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
        if (trial.button) {
            ++clicksTried;
            clicksWorked += worked;
        } else if (trial.word) {
            ++wordsTyped;
            wordsInPage += pageHtml(page).contains(QLatin1String(trial.word)) ? 1 : 0;
            std::fprintf(stderr, "    the word is %s\n",
                         pageHtml(page).contains(QLatin1String(trial.word)) ? "in the page" : "not in the page");
        } else {
            ++keysTried;
            keysWorked += endedEarly; // a key that ended the wait answered the bar
        }
        BenchWriter::idle(1000);
        view->view()->focusProxy()->setFocus(Qt::OtherFocusReason);
        editor->activateWindow();
        BenchWriter::idle(500);
    }
    report("waitbar_clicks_tried", clicksTried);
    report("waitbar_clicks_worked", clicksWorked);
    report("waitbar_keys_tried", keysTried);
    report("waitbar_keys_worked", keysWorked);
    report("waitbar_button_keys", std::max(0, buttonKeys));
    report("waitbar_words_typed", wordsTyped);
    report("waitbar_words_in_page", wordsInPage);
    closeEditor(editor);
    return true;
}

// The wait's bar of a page's load, the editor opened from the journal
// manager while the page display is busy (another editor's page runs a
// script) and the writer types on: a real click on Stop Waiting once it has
// shown a second ends the wait (the editor opens before the script ends).
bool measureWaitBarOnLoad(WindowMgrJournals *manager, const QByteArray &display, int id)
{
    HtmlEditor *busyPage = nullptr;
    WindowJEdit *busyEditor = editorWithKeyboard(manager, 0, &busyPage);
    WebEditView *busyView = busyPage ? busyPage->findChild<WebEditView *>() : nullptr;
    XInput input(display);
    if (!busyEditor || !busyView || !input.open())
        return false;
    MessageRecorder messages;
    QPointer<QWidget> seen;
    QElapsedTimer sinceNotice;
    bool clicked = false;
    WaitWatch watch([&] {
        QWidget *notice = shownWaitNotice();
        if (!notice)
            return;
        if (notice != seen) {
            seen = notice;
            sinceNotice.start();
        }
        if (!clicked && sinceNotice.elapsed() >= 1000) { // the writer reads it first
            clicked = true;
            const QPoint at = centerOf(notice, "stopWaitingButton");
            std::fprintf(stderr, "  wait bar of a load: a click on Stop Waiting at %d,%d (the bar %s the keyboard)\n",
                         at.x(), at.y(), hasKeyboard(notice) ? "has" : "does not have");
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
    keepBusy(busyView, kWaitBarBusyMs);
    QElapsedTimer opening;
    opening.start();
    auto *editor = qobject_cast<WindowJEdit *>(WindowLinks::openEntryEditor(id, manager->entryList()));
    const qint64 openMs = opening.elapsed();
    watch.stop();
    const bool worked = clicked && openMs < kWaitBarBusyMs - 500;
    std::fprintf(stderr, "  wait bar of a load: %s (the editor open after %.1f s)\n",
                 !clicked ? "no bar"
                 : worked ? "stopped by the click"
                          : "the click did nothing",
                 openMs / 1000.0);
    report("waitbar_load_click_tried", clicked ? 1 : 0);
    report("waitbar_load_click_worked", worked ? 1 : 0);
    typeAll(typer, int(keys.size()));
    BenchWriter::idle(kWaitBarBusyMs);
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
    if (only.isEmpty() || only == "notices") {
        failed += measureRefusedPaste(manager, xServer.display()) ? 0 : 1;
        failed += measureRefusedSave(manager, xServer.display()) ? 0 : 1;
        failed += measureKeysNotTaken(manager, xServer.display()) ? 0 : 1;
    }
    if (only.isEmpty() || only == "waitbar") {
        failed += measureWaitBar(manager, xServer.display()) ? 0 : 1;
        failed += measureWaitBarOnLoad(manager, xServer.display(), 2) ? 0 : 1;
    }
    WebEditView::dropSpareViews(); // the engine must not outlive a page
    WindowJEdit::dropKeptWindow();
    delete manager;
    return failed;
}
