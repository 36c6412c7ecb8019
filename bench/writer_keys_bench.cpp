// What becomes of the writer's keys on everyday paths, as a writer meets
// them: the program on a real X display (an Xvfb server of its own, the xcb
// platform), with and without a window manager (openbox), logged in on a
// small journal in a data folder of its own. The writer's keys and clicks are
// real X input (XTest), sent from a thread of their own at a writer's pace
// (a key every kKeyGapMs), whatever the program does meanwhile; the program's
// boxes are its own (nothing answers them but the writer's keys and, once the
// writer has stopped, a real click on the box's Cancel, No or OK). What the
// program tells by itself may be a box or a bar inside the window it concerns
// (a strip named "noticeBar"): the writer answers a box, and only reads a bar.
// The benchmark finds both by what every version of the program shows
// (QMessageBox, object and class names), so that it measures any version.
//
// Every case runs in a program of its own (this benchmark run again with
// "--case <name>"), so that what one case leaves behind does not reach the
// next. The cases:
//   control_typing               a stored one-line entry: a click at the end
//                                of its page, four words typed (the measure
//                                of the measuring: all in place)
//   control_click_other_window   two words in the page, a click on the journal
//                                manager's Search field, two words there
//   ctrl_z_nothing_to_undo       the same entry, Ctrl+Z four times, words
//   ctrl_z_past_first_change     " abc", six Ctrl+Z (undone past the first
//                                change), words
//   close_by_menu_keys_return    words, 3 s, Alt+F then C (File > Close):
//                                Return 0.6 s after the question shows
//   close_by_menu_keys_escape    the same with Escape, then two more words
//   close_by_alt_f4_return       (window manager only) the same by Alt+F4
//   close_button_return          (window manager only) by a click on the
//                                title bar's close button
//   save_refused_return          the journal held by another program
//                                (BEGIN IMMEDIATE): words, 2.5 s, Ctrl+S; the
//                                refusal comes after the database's wait:
//                                Return 0.6 s after it shows, if it is a box
//   manager_delete_escape        the journal manager: a click on an entry,
//   manager_delete_return        2.5 s, Delete: Escape (Return) 0.6 s after
//                                the question shows
//   contacts_delete_return       the contact manager: a contact clicked, words
//                                typed into Notes, a click on Delete Contact,
//                                Return 0.6 s after the question shows
//   todo_save_refused_return     the to-do manager, the journal held: words at
//                                the end of a to-do's Notes, 2.5 s, Ctrl+S,
//                                Return 0.6 s after the refusal shows, if it
//                                is a box
//   preferences_letters_return   the preferences: "abc" into the letters
//                                field, Return; Return 0.6 s after the box
//   escape_every_1_3s            words, 3 s, Alt+F, C, then Escape every 1.3 s
//                                until the question has gone; two more words
//   paste_twice_then_type        a stored page, 1.2 MB of text on the
//                                clipboard, Ctrl+V twice 150 ms apart, a
//                                word 300 ms later, another a second later
//   click_other_window_during_wait  the renderer stopped (SIGSTOP), Ctrl+S in
//                                the editor, two words, a click on the journal
//                                manager's Search field, two words, the
//                                renderer let go on (SIGCONT): the click does
//                                nothing, then or later; the words after it
//                                go to the page or are named, never into the
//                                window clicked (search_typed: goal 0)
//   renderer_killed_while_typing a word a second for 12 s; the renderer
//                                killed (SIGKILL) in the fifth word
//   find_dialog_word_return      Ctrl+F, a word and Return
//   click_behind_box             an entry selected in the journal manager,
//                                words in an editor, File > Close by its keys;
//                                while the question shows, a click on the
//                                manager's "Delete Journal"; Return 3 s later
//                                and again 150 ms after. Then another entry
//                                selected, Delete, a click on "New Journal"
//                                while the question shows, Escape 3 s later
//   click_during_database_wait   the journal held by another program: an
//                                entry selected in the journal manager, words
//                                in an editor, Ctrl+S, a word, a click on
//                                "Delete Journal" 1 s after Ctrl+S; the hold
//                                let go once the refusal shows, Return 0.6 s
//                                later if a box shows. Then the same in the
//                                to-do manager: its to-do chosen, words in its
//                                notes, Ctrl+S, a word, "Delete To-Do"
//                                (entries_deleted, todos_deleted: goal 0)
//   click_then_keys_during_database_wait  the journal held: a word in an
//                                editor, Ctrl+S, a click on the journal
//                                manager's Search field 1 s later, a word
//                                0.4 s after the click; then the same with a
//                                click on "Delete Journal": the words are
//                                named, never typed into the page, where the
//                                keyboard stayed (keys_typed_into_window_left:
//                                goal 0)
//   click_then_keys_during_short_database_wait  the journal held for 2 s
//                                after Ctrl+S (then for 4 s): a word in an
//                                editor, Ctrl+S, a click on the journal
//                                manager's Search field 0.7 s later (then
//                                on "Delete Journal"), a word 0.4 s after
//                                the click; the hold ends before the
//                                give-up and the save goes through: the
//                                words after the clicks are named, never
//                                typed into the page
//   keys_then_click_during_database_wait  the journal held for 3 s after
//                                Ctrl+S: a word in the editor, Ctrl+S, a
//                                word typed on in the page, a click on the
//                                Search field, a word: the word typed in
//                                place goes into the page, never named
//   click_then_keys_during_long_store  a journals file of many entries
//                                imported behind its progress box: a
//                                click on the entry editor's page once
//                                the box shows, a word 0.4 s later: named,
//                                never lost without a word
//   (these three print keys_typed_into_window_left, keys_typed_in_place_named
//   and keys_lost_unsaid, each with the goal 0)
//   close_during_database_wait   the journal held: words in an editor, Ctrl+S,
//                                a word, the title bar's close button (window
//                                manager only) and Alt+F4 during the wait
//                                (close_questions_later: goal 0)
//   click_and_keys_at_once       (without a window manager only) the program
//                                idle: a word in an editor, a click on the
//                                journal manager's Search field and a word
//                                sent with it in one go (as a tool sends
//                                them), a word at a writer's pace: both in
//                                the field. (A window manager holds such a
//                                click until it has moved the keyboard: the
//                                keys reach the window left before the click
//                                reaches any program.)
//   ctrl_s_after_box             words, Ctrl+S, words, Ctrl+S after each of: a
//                                save refused (the journal held, freed before
//                                the second Ctrl+S), a close question answered
//                                by Escape, the page display ended and shown
//                                again; one after the other in one editor
//   keys_during_restart          " rep", 3 s, " zz", the renderer killed, a
//                                key held 1.5 s and " qword" typed while the
//                                page display is shown again, Return
//   new_page_typing              File > New Page... by keys (Alt+F, Return),
//                                the page named, Return (OK), "hello there"
//                                typed on at once, Ctrl+S
//   login_after_crash            a data folder whose master database names no
//                                last writer (as a program killed at once
//                                leaves it): the program started, the
//                                password typed as the login shows, Return
//   window_opened_by_keys        from the journal manager: the prompt manager
//                                by Alt+M, Return; the to-do lists by Ctrl+P;
//                                the import wizard by Ctrl+I; two words typed
//                                as each shows
//   emoji_named                  " ab😀cd" typed slowly, the renderer killed
//                                at once; " 😀😀😀" the same
//   template_close_escape        a new record template: words in its
//                                description, Alt+F, Return (File > Close):
//                                the question answered by Escape; with a
//                                window manager again, answered by Alt+F4; a
//                                word more, then the question answered by
//                                Return (Save)
//   notice_while_typing          the journal held: a contact's notes changed,
//                                another contact clicked (the window saves by
//                                itself, refused after the database's wait), a
//                                click into an entry's page and a word every
//                                0.8 s for 11 s, the renderer killed after
//                                the tenth word
//   restart_cycles               ten cycles of two words, Ctrl+S, two words
//                                and the renderer killed, with pauses of 0
//                                to 4 s between them, then Ctrl+S: no word a
//                                save stored (saved_words_lost), nor one
//                                typed 4 s or more before an end
//                                (words_lost_typed_4s_before), is missing
//                                from the page stored last (goals 0)
//   restart_leaves_other_program_keyboard  a window of another program
//                                (this benchmark run again, counting the
//                                keys it gets): the writer clicks it 1 s
//                                before the renderer is killed, and, later,
//                                right after; 50 keys typed each time
//                                (other_program_keys_moved_before_end,
//                                ..._after_end: goal 50)
//   keys_as_a_question_opens     a delete command clicked and typing on at
//                                once: in the journal manager ("Delete
//                                Journal" on a chosen entry), the to-do
//                                manager ("Delete To-Do" on a chosen to-do)
//                                and the record manager ("Delete Folder" on
//                                a chosen template folder) (the three
//                                askers), "quiet winter"
//                                at a writer's pace from a key's gap after
//                                the click, then "yesterday", then a space
//                                sent with the click in one go; the writer
//                                reads what shows for 1.2 s and answers a
//                                question still showing with Escape (No).
//                                Nothing is deleted (rows_deleted_unseen),
//                                and every key typed went into a field or
//                                was named in a bar or box (keys_lost_unsaid:
//                                the others); goals 0
//   held_key_as_a_question_opens  in the three askers, Return pressed 0.3 s
//                                after the click on the delete command and
//                                held 2 s, then pressed 0.1 s after it and
//                                held 0.8 s; the writer reads what shows for
//                                1.2 s and answers a question still showing
//                                with Escape (No): nothing is deleted
//                                (rows_deleted_unseen, goal 0);
//                                held_keys_named: the rounds whose box named
//                                Return once with how long it was held
//   answer_pressed_again         in the three askers, a space 0.2 s after
//                                the click on the delete command, then
//                                Return every 0.3 s while the question
//                                shows: the question is answered (Yes) by
//                                those keys (answered_by_keys), at most
//                                1.5 s after it showed (answered_after_s:
//                                the longest of the three; goal 1.5 at
//                                most)
//   close_after_a_close_a_box_blocked  while the journal manager's "Delete
//                                Journal" asks, the entry editor (in a
//                                second round the journal manager) asked to
//                                close (WM_DELETE_WINDOW with the X server's
//                                time; with a window manager also Alt+F4
//                                after a click on its title bar), Escape
//                                once the question was read; then the
//                                journal held for 8 s: a word in the editor,
//                                Ctrl+S, the same window asked to close 1 s
//                                later, and once more 3 s after the hold
//                                ended. closes_misjudged: a close during
//                                the wait that closed or asked anything, then
//                                or later, and an ordinary close after it
//                                that did nothing (goal 0)
//   select_all_during_page_wait_then_stop  the renderer stopped (SIGSTOP),
//                                Ctrl+S, Ctrl+A in the page 1 s later, a
//                                click on the bar's "Stop Waiting" once the
//                                page display has not answered, the renderer
//                                let go on (SIGCONT), "x" typed, then "y":
//                                the page keeps its text (pages_replaced:
//                                Ctrl+A carried out), x and y are in the page
//                                or named (keys_lost_unsaid); goals 0 (the
//                                writer's click on Stop Waiting is no stray
//                                bar_buttons_pressed)
//   keys_into_a_wizard_after_long_store  a journals file of many entries
//                                imported through the Import Wizard: 1.5 s
//                                into the store (behind its progress box) a
//                                click on the journal manager (in a second
//                                run on the entry's page, in a third on the
//                                wizard), "wq" typed, and "xy" 0.7 s after
//                                the box went, without a click: every key is
//                                in a field or named where the writer sees
//                                it (keys_named_nowhere: named only in the
//                                log, "No window to show a notice in", or
//                                not at all; goal 0)
//   wheel_over_forms             the pointer resting on each value field of
//                                the record form (its date, a number's
//                                unit), the entry editor (its Date), the
//                                to-do details (Completion Datetime, the
//                                estimate's unit) and the preferences (the
//                                summary's source, at QT_SCALE_FACTOR=2),
//                                three notches each way; each form then
//                                scrolled by the wheel from top to bottom
//                                and back with the pointer in its middle;
//                                the window's save: no field changed, shown
//                                or stored (values_changed), the keyboard
//                                where it was (keyboard_moved); goals 0
//                                (forms_scrolled: the forms the wheel took
//                                to their end and back)
//
// Printed per case and display (<case>.<nowm|wm>.<figure>), each case's lines
// as soon as it has run:
//   runs                   runs made; runs_failed: runs that did not finish
//   runs_meeting_goals     runs that met every goal below
//   keys_typed             the keys of the words typed (letters and blanks;
//                          each word is found nowhere else)
//   in_place               those in the field typed into, after what was
//                          typed before them
//   misplaced              elsewhere: another field, another place (goal 0)
//   lost_unsaid            nowhere, and named by no message (goal 0)
//   named                  named by a message (a box's or a bar's)
//   commands_typed         the other keys (Ctrl+Z, Alt+F, Return, ...)
//   boxes_shown            message boxes shown
//   boxes_for_keys         boxes the writer answered with a key
//   boxes_answered_by_key  of those, closed within 2 s of the first key the
//                          writer meant for them (goal: all)
//   bars_shown             notice bars shown (a newer notice in a bar's place
//                          not counted again)
//   bar_keys_taken         keys typed that reached a bar (goal 0)
//   bar_buttons_pressed    buttons of a bar pressed (the writer clicks none;
//                          goal 0)
//   bars_had_keyboard      1 when a bar had the keyboard focus (goal 0)
//   carried_out_later      commands given while a box showed (a click behind
//                          it) that were carried out after it went (goal 0)
//   stray_new_lines        line breaks in a page or field that nobody typed
//                          there (goal 0)
//   restarts               page display restarts (renderer processes ended)
//   restarts_uncaused      of those, any the benchmark did not cause (goal 0)
//   not_taken_messages     messages saying that keys were not taken
//   false_not_taken        of those, any naming words that are in place
//                          (goal 0)
// and a case's own figures (undone, saved_and_closed, entry_kept,
// entries_deleted, saves_tried, saved_after_box, stored, login_worked, ...),
// those with a goal counting towards runs_meeting_goals. Last,
// bench_wall_s: the wall time of the whole benchmark.
//
// BENCH_RUNS=n runs each case n times (1 unless told; the sums follow at the
// end, as sum.<case>...); BENCH_ONLY=a,b runs those cases; BENCH_WMS=nowm,openbox
// the displays (any window manager by its program's name); BENCH_LOG=file
// keeps what each run says on standard error.
#include "benchdisplay.h"
#include "benchsupport.h"
#include "benchwriter.h"
#include "journalsfile.h"
#include "wheelvalues.h"
#include "xwindows.h"
#include "../tests/records/recordwriter.h"

#include "allwindows.h"
#include "app/dialoglogin.h"
#include "app/startup.h"
#include "input/meridaneapplication.h"
#include "base/seams.h"
#include "exchange/journalxmlreader.h"
#include "exchange/wizards/journalimportwizard.h"
#include "exchange/wizards/wizardprogress.h"
#include "journals/dialogfind.h"
#include "journals/htmleditor.h"
#include "journals/viewjournals.h"
#include "journals/webeditview.h"
#include "journals/windowjedit.h"
#include "journals/windowlinks.h"
#include "journals/windowmgrjournals.h"
#include "model/kvtodo.h"
#include "model/rctemplatefolder.h"
#include "records/listrctemplates.h"
#include "records/treefolderstemplates.h"
#include "records/windowmgrarchives.h"
#include "records/windowrctemplate.h"
#include "storage/kvdbbuffer.h"
#include "widgets/dialogpreferences.h"
#include "widgets/filtermodels.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QMutex>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QWizard>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <poll.h>
#include <unistd.h>

using namespace Bench;
using XDisplay::XWindows;

namespace {

constexpr int kBaseEntries = 20; // the generated entries, ids 1 to 20
constexpr int kLineEntries = 30; // one-line entries, ids 21 to 50
constexpr int kFirstLineEntry = kBaseEntries + 1;
constexpr char kLineText[] = "The morning was quiet by the river.";
constexpr char kLineEnd[] = "river.";
constexpr int kKeyGapMs = 90;      // a writer's pace
constexpr int kSlowKeyGapMs = 400; // keys that need a spare key code: typed slowly
constexpr int kWordPauseMs = 250;  // between words
constexpr int kAnsweredWithinMs = 2000;
constexpr int kWriterTurnMs = 2500;   // no key for this long: the writer turns to a box still shown
constexpr int kSettledQuietMs = 2000; // and a notice that follows it has come
constexpr int kSettleLimitMs = 180000;
constexpr int kShowLimitMs = 60000;
constexpr int kCaseLimitMs = 420000; // a run of one case, start-up included
constexpr unsigned long kReturn = 0xff0d;
constexpr unsigned long kSpace = 0x20;
constexpr unsigned long kEscape = 0xff1b;
constexpr unsigned long kDelete = 0xffff;
constexpr unsigned long kF4 = 0xffc1;
constexpr char kPasteEnd[] = "endofthepaste";
constexpr char kNoticeBar[] = "noticeBar"; // the object name of a notice bar

// Monotonic ms, the same for every thread.
qint64 nowMs()
{
    static const auto start = std::chrono::steady_clock::now();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}

// The i-th word typed in a case: found in nothing else the program shows.
QString typedWord(int i)
{
    return QStringLiteral("xq%1%2z").arg(QChar(u'a' + i / 26 % 26)).arg(QChar(u'a' + i % 26));
}

// The keys a text takes: one per character, an emoji's two halves one key.
int keyCount(const QString &text)
{
    return int(text.toUcs4().size());
}

// The center of a widget on the screen.
QPoint centerOf(const QWidget *widget)
{
    return widget ? widget->mapToGlobal(widget->rect().center()) : QPoint(-1, -1);
}

// The notice bar that holds the widget, if one does.
QWidget *barOf(QObject *object)
{
    for (QObject *o = object; o; o = o->parent()) {
        if (o->isWidgetType() && o->objectName() == QLatin1String(kNoticeBar))
            return static_cast<QWidget *>(o);
    }
    return nullptr;
}

// What the writer's thread and the program's thread share: plain counts.
struct Shared
{
    std::atomic<int> boxesShown{0};
    std::atomic<int> boxesVisible{0};
    std::atomic<int> barsShown{0};
    std::atomic<int> barNotices{0}; // notices shown in bars, a newer one in a bar's place included
    std::atomic<int> keysTyped{0};
    std::atomic<int> commandsTyped{0};
    mutable QMutex mutex;
    QList<QPair<qint64, int>> answers; // (when, the box's index): keys meant for a box
};

// The writer's hands, on the writer's thread: keys and clicks on the X
// server, pauses, and looks at what the screen shows.
class Hands
{
public:
    Hands(XInput &input, Shared &shared)
        : m_input(input)
        , m_shared(shared)
    {
    }

    void pause(int ms) { QThread::msleep(quint64(std::max(0, ms))); }
    // Text at a writer's pace, a key every kKeyGapMs (a character no key
    // bears, slowly); counted as typed unless `counted` is false (text the
    // writer undoes).
    void type(const QString &text, bool counted = true)
    {
        const QList<uint> characters = text.toUcs4();
        for (const uint c : characters) {
            const bool plain = c == ' ' || (c >= 'a' && c <= 'z');
            if (plain)
                m_input.key(c);
            else
                m_input.character(char32_t(c));
            if (counted)
                ++m_shared.keysTyped;
            pause(plain ? kKeyGapMs : kSlowKeyGapMs);
        }
    }
    // A click and plain letters sent with it in one go, as a tool sends
    // them (no writer types so fast).
    void clickWithText(QPoint at, const QString &letters)
    {
        QList<unsigned long> symbols;
        for (const uint c : letters.toUcs4())
            symbols << c;
        m_input.clickWithKeys(at.x(), at.y(), symbols);
        m_shared.keysTyped += int(symbols.size());
    }
    // Words at a writer's pace: each followed by a pause.
    void typeWords(const QStringList &words)
    {
        for (const QString &word : words) {
            type(word);
            pause(kWordPauseMs);
        }
    }
    void command(unsigned long symbol, bool alt = false, bool control = false)
    {
        m_input.key(symbol, alt, control);
        ++m_shared.commandsTyped;
        pause(kKeyGapMs);
    }
    // The wheel turned by `notches` with the pointer at a point of the
    // screen: down (towards the writer) when positive.
    void wheel(QPoint at, int notches) { m_input.wheel(at.x(), at.y(), notches); }
    // A key held down for ms, as a writer who leans on it.
    void hold(unsigned long symbol, int ms)
    {
        m_input.press(symbol, true);
        pause(ms);
        m_input.press(symbol, false);
        pause(kKeyGapMs);
    }
    // A key meant for the box shown last (if one shows).
    void answer(unsigned long symbol, bool alt = false)
    {
        {
            QMutexLocker lock(&m_shared.mutex);
            if (m_shared.boxesVisible > 0)
                m_shared.answers.append({nowMs(), m_shared.boxesShown - 1});
        }
        command(symbol, alt);
    }
    // A click at a point of the screen; none where nothing was found to
    // click (a point off the screen).
    void click(QPoint at)
    {
        if (at.x() >= 0 && at.y() >= 0)
            m_input.click(at.x(), at.y());
        else
            std::fprintf(stderr, "  %.1f s: nothing to click\n", nowMs() / 1000.0);
    }
    bool waitUntil(const std::function<bool()> &done, int limitMs)
    {
        const qint64 until = nowMs() + limitMs;
        while (!done()) {
            if (nowMs() > until)
                return false;
            pause(10);
        }
        return true;
    }
    // Runs `look` on the program's thread, as the writer looks at the
    // screen, once the program gets to it.
    void look(const std::function<void()> &look)
    {
        QMetaObject::invokeMethod(qApp, look, Qt::BlockingQueuedConnection);
    }
    QPoint aim(const std::function<QPoint()> &find)
    {
        QPoint at(-1, -1);
        look([&] { at = find(); });
        return at;
    }
    bool sees(const std::function<bool()> &seen)
    {
        bool is = false;
        look([&] { is = seen(); });
        return is;
    }
    // Looks every 50 ms until the screen shows it (up to limitMs).
    bool waitToSee(const std::function<bool()> &seen, int limitMs)
    {
        const qint64 until = nowMs() + limitMs;
        while (!sees(seen)) {
            if (nowMs() > until)
                return false;
            pause(50);
        }
        return true;
    }
    bool boxShows() const { return m_shared.boxesVisible > 0; }
    // Notices shown in bars so far (a newer one in a bar's place counted).
    int barNotices() const { return m_shared.barNotices; }
    // What a command brings (a question, a refusal): waits for a box or a
    // new bar (up to limitMs), then for the writer to read it; a box is
    // answered with `symbol`, pressed once more (Escape) when the box stays,
    // as a writer does. A bar asks nothing: the writer reads it and goes on.
    void answerQuestion(unsigned long symbol, int limitMs = 15000, int readMs = 600)
    {
        const int noticesBefore = m_shared.barNotices;
        if (!waitUntil([&] { return boxShows() || m_shared.barNotices > noticesBefore; }, limitMs))
            return;
        pause(readMs);
        if (!boxShows())
            return;
        answer(symbol);
        if (waitUntil([this] { return !boxShows(); }, 5000))
            return;
        answer(kEscape);
        waitUntil([this] { return !boxShows(); }, 3000);
    }

private:
    XInput &m_input;
    Shared &m_shared;
};

// Runs the writer's script on a thread of its own, with X input of its own.
class Writer : public QThread
{
public:
    using Script = std::function<void(Hands &)>;
    Writer(const QByteArray &display, Shared &shared, Script script)
        : m_input(display)
        , m_shared(shared)
        , m_script(std::move(script))
    {
    }
    ~Writer() override { wait(); }
    bool open() { return m_input.open(); }

protected:
    void run() override
    {
        Hands hands(m_input, m_shared);
        m_script(hands);
    }

private:
    XInput m_input;
    Shared &m_shared;
    Script m_script;
};

// The button of a box that answers nothing: its Cancel, No or OK.
QAbstractButton *wayOutOf(QMessageBox *box)
{
    if (QAbstractButton *escape = box->escapeButton())
        return escape;
    for (const QMessageBox::StandardButton which : {QMessageBox::Cancel, QMessageBox::No, QMessageBox::Ok}) {
        if (QAbstractButton *button = box->button(which))
            return button;
    }
    return box->buttons().isEmpty() ? nullptr : box->buttons().first();
}

// The program's message boxes as they come and go: what each says, when,
// and what closed it. Once the writer has stopped for kWriterTurnMs, a box
// still shown is clicked away (its Cancel, No or OK: a real click).
class BoxWatch : public QObject
{
public:
    struct Box
    {
        QPointer<QMessageBox> box;
        QString text;
        qint64 shownAt = 0;
        qint64 hiddenAt = -1;
        qint64 clickedAt = -1; // the fallback click
        QString answer;        // the button that closed it
    };

    BoxWatch(const QByteArray &display, Shared &shared)
        : m_input(display)
        , m_shared(shared)
    {
        m_inputOpen = m_input.open();
        QCoreApplication::instance()->installEventFilter(this);
        m_timer.setInterval(50);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
        m_timer.start();
    }
    ~BoxWatch() override { QCoreApplication::instance()->removeEventFilter(this); }

    QList<Box> boxes;
    std::function<void(QMessageBox *)> onShown; // the case's look at the moment a box shows
    std::function<void(QWidget *)> onDialog;    // another dialog shows
    const QThread *writer = nullptr;

    bool anyShown() const
    {
        return std::any_of(boxes.cbegin(), boxes.cend(), [](const Box &b) { return b.box && b.box->isVisible(); });
    }
    QStringList texts() const
    {
        QStringList all;
        for (const Box &box : boxes)
            all << box.text;
        return all;
    }
    qint64 lastChange() const
    {
        qint64 last = 0;
        for (const Box &box : boxes)
            last = std::max({last, box.shownAt, box.hiddenAt});
        return last;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!watched->isWidgetType() || (event->type() != QEvent::Show && event->type() != QEvent::Hide))
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        if (!widget->isWindow())
            return false;
        auto *box = qobject_cast<QMessageBox *>(widget);
        if (!box) {
            if (event->type() == QEvent::Show && qobject_cast<QDialog *>(widget) && onDialog)
                onDialog(widget);
            return false;
        }
        const qsizetype at = find(box);
        if (event->type() == QEvent::Show && (at < 0 || boxes.at(at).hiddenAt >= 0)) {
            Box seen;
            seen.box = box;
            seen.text =
                box->text() + QLatin1Char(' ') + box->informativeText() + QLatin1Char(' ') + box->detailedText();
            seen.shownAt = nowMs();
            {
                QMutexLocker lock(&m_shared.mutex);
                boxes.append(seen);
                ++m_shared.boxesShown;
                ++m_shared.boxesVisible;
            }
            std::fprintf(stderr, "  %.1f s: a box shows: %s\n", nowMs() / 1000.0,
                         qPrintable(seen.text.simplified().left(300)));
            if (onShown)
                onShown(box);
        } else if (event->type() == QEvent::Hide && at >= 0 && boxes.at(at).hiddenAt < 0) {
            Box &gone = boxes[at];
            gone.hiddenAt = nowMs();
            if (QAbstractButton *button = box->clickedButton())
                gone.answer = button->text();
            --m_shared.boxesVisible;
            std::fprintf(stderr, "  %.1f s: the box goes (%s)\n", nowMs() / 1000.0,
                         gone.answer.isEmpty() ? "no button" : qPrintable(gone.answer));
        }
        return false;
    }

private:
    qsizetype find(const QMessageBox *box) const
    {
        for (qsizetype i = boxes.size() - 1; i >= 0; --i) {
            if (boxes.at(i).box == box)
                return i;
        }
        return -1;
    }

    qint64 lastAnswerFor(int index)
    {
        QMutexLocker lock(&m_shared.mutex);
        qint64 last = -1;
        for (const auto &answer : std::as_const(m_shared.answers)) {
            if (answer.second == index)
                last = std::max(last, answer.first);
        }
        return last;
    }

    void tick()
    {
        if (!writer || !writer->isFinished()) {
            m_writerDoneAt = -1;
            return;
        }
        if (m_writerDoneAt < 0)
            m_writerDoneAt = nowMs();
        for (int i = 0; i < boxes.size(); ++i) {
            Box &shown = boxes[i];
            if (!shown.box || !shown.box->isVisible())
                continue;
            const qint64 since = std::max({shown.shownAt, m_writerDoneAt, lastAnswerFor(i), shown.clickedAt});
            if (nowMs() - since < kWriterTurnMs)
                continue;
            if (shown.clickedAt >= 0) { // the click did not close it either
                std::fprintf(stderr, "  the box stays after a click: closed by the benchmark\n");
                shown.box->reject();
                return;
            }
            QAbstractButton *button = wayOutOf(shown.box);
            if (!button || !m_inputOpen)
                continue;
            shown.clickedAt = nowMs();
            const QPoint at = centerOf(button);
            std::fprintf(stderr, "  the writer clicks the box's %s at %d,%d\n", qPrintable(button->text()), at.x(),
                         at.y());
            m_input.click(at.x(), at.y());
            return; // one box at a time
        }
    }

    XInput m_input;
    bool m_inputOpen = false;
    Shared &m_shared;
    QTimer m_timer;
    qint64 m_writerDoneAt = -1;
};

// The program's notice bars (strips named "noticeBar" inside a window) as
// they come and go: what each says (every text it showed), and what of the
// writer's input reached it. The writer never turns to a bar here: a key
// that reaches one, a button of one pressed, the keyboard focus in one, all
// came from typing meant for elsewhere.
class BarWatch : public QObject
{
public:
    struct Bar
    {
        QPointer<QWidget> bar;
        QString key;
        QString window;
        QStringList texts;     // each text it showed, in order
        QList<qint64> textsAt; // when it showed each
        qint64 shownAt = 0;
        qint64 hiddenAt = -1;
    };

    explicit BarWatch(Shared &shared)
        : m_shared(shared)
    {
        QCoreApplication::instance()->installEventFilter(this);
        m_timer.setInterval(50);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
        m_timer.start();
    }
    ~BarWatch() override { QCoreApplication::instance()->removeEventFilter(this); }

    QList<Bar> bars;
    int keysTaken = 0;      // writer's keys that reached a widget of a bar
    int buttonsPressed = 0; // buttons of a bar pressed
    int buttonsClicked = 0; // of those, pressed by a click on them
    bool hadKeyboard = false;

    QStringList texts() const
    {
        QStringList all;
        for (const Bar &bar : bars)
            all << bar.texts;
        return all;
    }
    qint64 lastChange() const
    {
        qint64 last = 0;
        for (const Bar &bar : bars)
            last = std::max({last, bar.shownAt, bar.hiddenAt});
        return last;
    }
    // The bars that show now.
    QList<QWidget *> shown() const
    {
        QList<QWidget *> visible;
        for (const Bar &bar : bars) {
            if (bar.bar && bar.bar->isVisible())
                visible << bar.bar;
        }
        return visible;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!watched->isWidgetType())
            return false;
        const QEvent::Type type = event->type();
        if (type == QEvent::Show && watched->objectName() == QLatin1String(kNoticeBar)) {
            noteShown(static_cast<QWidget *>(watched));
        } else if (type == QEvent::Hide && watched->objectName() == QLatin1String(kNoticeBar)) {
            for (Bar &bar : bars) {
                if (bar.bar == watched && bar.hiddenAt < 0) {
                    bar.hiddenAt = nowMs();
                    std::fprintf(stderr, "  %.1f s: the bar %s goes\n", nowMs() / 1000.0, qPrintable(bar.key));
                }
            }
        } else if (type == QEvent::KeyPress && event->spontaneous()) {
            auto *key = static_cast<QKeyEvent *>(event);
            if (key == m_lastKey && key->timestamp() == m_lastKeyTime)
                return false; // the same key on its way up to the window
            m_lastKey = key;
            m_lastKeyTime = key->timestamp();
            if (barOf(watched)) {
                ++keysTaken;
                std::fprintf(stderr, "  %.1f s: a key (%s) reached a bar\n", nowMs() / 1000.0,
                             qPrintable(key->text().isEmpty() ? QString::number(key->key()) : key->text()));
            }
        } else if (type == QEvent::MouseButtonPress && event->spontaneous()) {
            m_lastClicked = barOf(watched) ? watched : nullptr;
        }
        return false;
    }

private:
    void noteShown(QWidget *widget)
    {
        for (const Bar &bar : std::as_const(bars)) {
            if (bar.bar == widget && bar.hiddenAt < 0)
                return;
        }
        Bar seen;
        seen.bar = widget;
        seen.key = widget->property("noticeKey").toString();
        seen.window = QString::fromLatin1(widget->window()->metaObject()->className());
        seen.shownAt = nowMs();
        seen.texts << BenchWriter::barText(widget);
        seen.textsAt << seen.shownAt;
        bars.append(seen);
        ++m_shared.barsShown;
        ++m_shared.barNotices;
        std::fprintf(stderr, "  %.1f s: a bar (%s) shows in %s: %s\n", nowMs() / 1000.0, qPrintable(seen.key),
                     qPrintable(seen.window), qPrintable(seen.texts.last().simplified().left(300)));
        watchButtons(widget);
    }

    void watchButtons(QWidget *bar)
    {
        const QList<QAbstractButton *> buttons = bar->findChildren<QAbstractButton *>();
        for (QAbstractButton *button : buttons) {
            if (m_buttons.contains(button))
                continue;
            m_buttons.insert(button);
            QObject::connect(button, &QAbstractButton::clicked, this, [this, button] {
                ++buttonsPressed;
                const bool clicked = m_lastClicked == button;
                buttonsClicked += clicked ? 1 : 0;
                std::fprintf(stderr, "  %.1f s: the bar's %s was pressed%s\n", nowMs() / 1000.0,
                             qPrintable(button->objectName()), clicked ? " by a click" : "");
            });
            QObject::connect(button, &QObject::destroyed, this, [this, button] { m_buttons.remove(button); });
        }
    }

    void tick()
    {
        for (Bar &bar : bars) {
            if (!bar.bar || !bar.bar->isVisible())
                continue;
            const QString text = BenchWriter::barText(bar.bar);
            if (text != bar.texts.last()) {
                bar.texts << text;
                bar.textsAt << nowMs();
                ++m_shared.barNotices;
                std::fprintf(stderr, "  %.1f s: the bar %s now says: %s\n", nowMs() / 1000.0, qPrintable(bar.key),
                             qPrintable(text.simplified().left(300)));
            }
            watchButtons(bar.bar);
        }
        if (QWidget *focus = QApplication::focusWidget(); !hadKeyboard && barOf(focus)) {
            hadKeyboard = true;
            std::fprintf(stderr, "  %.1f s: a bar has the keyboard (its %s %s, in %s)\n", nowMs() / 1000.0,
                         focus->metaObject()->className(), qPrintable(focus->objectName()),
                         focus->window()->metaObject()->className());
        }
    }

    Shared &m_shared;
    QTimer m_timer;
    QSet<QAbstractButton *> m_buttons;
    QPointer<QObject> m_lastClicked;
    const QKeyEvent *m_lastKey = nullptr;
    quint64 m_lastKeyTime = 0;
};

// Which window each of the writer's keys reached: every key press the X
// server delivered (a letter or a blank), once, with the top-level window of
// the widget it reached first (for a popup, the window it belongs to).
class KeyWatch : public QObject
{
public:
    struct Seen
    {
        qint64 at = 0;
        const QWidget *window = nullptr; // as it was then: it may have gone since
        QString className;
        QString text;
    };

    KeyWatch() { QCoreApplication::instance()->installEventFilter(this); }
    ~KeyWatch() override { QCoreApplication::instance()->removeEventFilter(this); }

    QList<Seen> keys;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress || !event->spontaneous() || !watched->isWidgetType())
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        if (key == m_last && key->timestamp() == m_lastTime)
            return false;
        m_last = key;
        m_lastTime = key->timestamp();
        const QList<uint> characters = key->text().toUcs4();
        if (characters.isEmpty() || !QChar::isPrint(char32_t(characters.first())))
            return false;
        // A popup (a combo box's list) is part of the window it opened from.
        const QWidget *window = static_cast<QWidget *>(watched)->window();
        while (window->windowType() == Qt::Popup && window->parentWidget())
            window = window->parentWidget()->window();
        keys.append({nowMs(), window, QString::fromLatin1(window->metaObject()->className()), key->text()});
        return false;
    }

private:
    const QKeyEvent *m_last = nullptr;
    quint64 m_lastTime = 0;
};

// The page display's restarts: every renderer process that ended while a
// page showed it.
class RestartWatch : public QObject
{
public:
    RestartWatch()
    {
        m_timer.setInterval(50);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
        m_timer.start();
        tick();
    }
    QSet<qint64> ended;

private:
    void tick()
    {
        const QList<QWidget *> widgets = QApplication::allWidgets();
        for (QWidget *widget : widgets) {
            auto *view = qobject_cast<QWebEngineView *>(widget);
            QWebEnginePage *page = view ? view->page() : nullptr;
            if (!page)
                continue;
            if (!m_watched.contains(page)) {
                m_watched.insert(page);
                QObject::connect(page, &QWebEnginePage::renderProcessTerminated, this,
                                 [this, page](QWebEnginePage::RenderProcessTerminationStatus, int) {
                                     const qint64 pid = m_pids.value(page);
                                     std::fprintf(stderr, "  %.1f s: the renderer %lld ended\n", nowMs() / 1000.0,
                                                  static_cast<long long>(pid));
                                     if (pid > 0)
                                         ended.insert(pid);
                                 });
                QObject::connect(page, &QObject::destroyed, this, [this, page] {
                    m_pids.remove(page);
                    m_watched.remove(page);
                });
            }
            if (const qint64 pid = page->renderProcessPid(); pid > 0)
                m_pids[page] = pid;
        }
    }

    QTimer m_timer;
    QSet<const QWebEnginePage *> m_watched;
    QHash<QWebEnginePage *, qint64> m_pids;
};

// A word (or text) the writer types, and where it belongs: the field, after
// what ("^": at the field's start).
struct Token
{
    QString typed; // " xqaaz"
    QString word;  // "xqaaz"
    QString field;
    QString after;
};

// The text of a page as a writer reads it: block starts and line breaks as
// new lines (an empty paragraph as one), no markup, blanks as blanks.
QString plainPage(const QString &html)
{
    static const QRegularExpression emptyParagraph(QStringLiteral("<(p|div)[^>]*>\\s*<br[^>]*>\\s*</(p|div)>"),
                                                   QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression block(QStringLiteral("<(p|div|br|li|h[1-6])(\\s[^>]*)?/?>"),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    QString text = html;
    text.replace(emptyParagraph, QStringLiteral("\n"));
    text.replace(block, QStringLiteral("\n"));
    text.remove(tag);
    text.replace(QStringLiteral("&nbsp;"), QStringLiteral(" "));
    text.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    text.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    text.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    text.replace(QChar(0xA0), QLatin1Char(' '));
    return text;
}

// One case's figures.
struct Figures
{
    int keysTyped = 0;
    int inPlace = 0;
    int misplaced = 0;
    int lostUnsaid = 0;
    int named = 0;
    int commandsTyped = 0;
    int boxesShown = 0;
    int boxesForKeys = 0;
    int boxesAnsweredByKey = 0;
    int barsShown = 0;
    int barKeysTaken = 0;
    int barButtonsPressed = 0;
    bool barsHadKeyboard = false;
    int carriedOutLater = 0;
    int strayNewLines = 0;
    int restarts = 0;
    int restartsUncaused = 0;
    int notTakenMessages = 0;
    int falseNotTaken = 0;
    std::map<QString, double> own;   // the case's own figures
    std::map<QString, double> goals; // of those, the ones with a goal: their goal
    std::map<QString, double> most;  // and the ones with a goal of at most so much
    bool goalsMet() const
    {
        const auto meets = [this](const auto &goal, bool atMost) {
            const auto found = own.find(goal.first);
            return found != own.cend() && (atMost ? found->second <= goal.second : found->second == goal.second);
        };
        const bool ownMet =
            std::all_of(goals.cbegin(), goals.cend(), [&meets](const auto &goal) { return meets(goal, false); })
            && std::all_of(most.cbegin(), most.cend(), [&meets](const auto &goal) { return meets(goal, true); });
        return misplaced == 0 && lostUnsaid == 0 && strayNewLines == 0 && falseNotTaken == 0 && restartsUncaused == 0
               && boxesAnsweredByKey == boxesForKeys && barKeysTaken == 0 && barButtonsPressed == 0 && !barsHadKeyboard
               && carriedOutLater == 0 && ownMet;
    }
    // A figure of the case's own, with the value it should have.
    void setGoal(const QString &name, double value, double goal)
    {
        own[name] = value;
        goals[name] = goal;
    }
    // A figure of the case's own, with the most it should be.
    void setAtMost(const QString &name, double value, double goal)
    {
        own[name] = value;
        most[name] = goal;
    }
};

// The program's windows as they show: every top-level window or dialog
// (popups and tool tips left out), with its class and when.
class WindowWatch : public QObject
{
public:
    struct Shown
    {
        QPointer<QWidget> window;
        QString className;
        qint64 at = 0;
    };

    WindowWatch() { QCoreApplication::instance()->installEventFilter(this); }
    ~WindowWatch() override { QCoreApplication::instance()->removeEventFilter(this); }

    QList<Shown> shown;
    // Those of the class shown at or after `from`.
    int shownSince(const char *className, qint64 from) const
    {
        return int(std::count_if(shown.cbegin(), shown.cend(), [&](const Shown &s) {
            return s.at >= from && s.className == QLatin1String(className);
        }));
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Show || !watched->isWidgetType())
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        const Qt::WindowType type = widget->windowType();
        if (!widget->isWindow() || (type != Qt::Window && type != Qt::Dialog))
            return false;
        shown.append({widget, QString::fromLatin1(widget->metaObject()->className()), nowMs()});
        std::fprintf(stderr, "  %.1f s: the window %s shows (%s)\n", nowMs() / 1000.0,
                     widget->metaObject()->className(), qPrintable(widget->windowTitle().left(80)));
        return false;
    }
};

// What a case runs on, and what it finds.
class CaseRun
{
public:
    CaseRun(const QByteArray &onDisplay, WindowMgrJournals *journalManager)
        : display(onDisplay)
        , manager(journalManager)
        , boxes(onDisplay, shared)
        , bars(shared)
    {
    }

    const QByteArray display;
    WindowMgrJournals *manager; // the case that logs in itself sets it
    Shared shared;
    BoxWatch boxes;
    BarWatch bars;
    KeyWatch keysSeen;
    WindowWatch windows;
    RestartWatch restarts;
    QList<Token> tokens;
    QSet<qint64> causedRestarts; // renderer processes the case ended
    int wordCount = 0;

    // Words typed into `field` after `after`, each with a blank before it
    // but the first when `after` is "^".
    QStringList words(int count, const QString &field, const QString &after)
    {
        QStringList typed;
        QString previous = after;
        for (int i = 0; i < count; ++i) {
            const QString word = typedWord(wordCount++);
            const QString text = previous == QLatin1String("^") ? word : QLatin1Char(' ') + word;
            tokens.append({text, word, field, previous});
            typed << text;
            previous = word;
        }
        return typed;
    }

    // What the program told the writer: every box's text and every text a
    // bar showed, as the writer reads them (without the invisible isolates
    // that set names apart, U+2066…U+2069).
    QStringList messages() const
    {
        QStringList texts = boxes.texts() + bars.texts();
        static const QRegularExpression isolates(QStringLiteral("[\u2066-\u2069]"));
        for (QString &text : texts)
            text.remove(isolates);
        return texts;
    }

    // What the program named as typed (a text in quotes, “…”) in the boxes
    // shown and the bars' texts shown from `from` to `to`: of each bar the
    // last text it showed then, which holds the keys named before it.
    QStringList namedBetween(qint64 from, qint64 to) const
    {
        QStringList texts;
        for (const BoxWatch::Box &box : boxes.boxes) {
            if (box.shownAt >= from && box.shownAt <= to)
                texts << box.text;
        }
        for (const BarWatch::Bar &bar : bars.bars) {
            for (qsizetype i = bar.texts.size() - 1; i >= 0; --i) {
                if (bar.textsAt.at(i) >= from && bar.textsAt.at(i) <= to) {
                    texts << bar.texts.at(i);
                    break;
                }
            }
        }
        static const QRegularExpression isolates(QStringLiteral("[\\x{2066}-\\x{2069}]"));
        static const QRegularExpression quoted(QStringLiteral("\\x{201C}([^\\x{201D}]*)\\x{201D}"));
        QStringList named;
        for (QString &text : texts) {
            text.remove(isolates);
            for (auto it = quoted.globalMatch(text); it.hasNext();)
                named << it.next().captured(1);
        }
        return named;
    }

    // What the bars shown inside message boxes said from `from` to `to`,
    // every text each showed, in the order shown, as the writer reads them.
    QStringList boxBarsBetween(qint64 from, qint64 to) const
    {
        QList<QPair<qint64, QString>> shown;
        for (const BarWatch::Bar &bar : bars.bars) {
            if (bar.window != QLatin1String("QMessageBox"))
                continue;
            for (qsizetype i = 0; i < bar.texts.size(); ++i) {
                if (bar.textsAt.at(i) >= from && bar.textsAt.at(i) <= to)
                    shown.append({bar.textsAt.at(i), bar.texts.at(i)});
            }
        }
        std::stable_sort(shown.begin(), shown.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
        static const QRegularExpression isolates(QStringLiteral("[\\x{2066}-\\x{2069}]"));
        QStringList texts;
        for (const auto &[at, text] : std::as_const(shown))
            texts << QString(text).remove(isolates);
        return texts;
    }

    // Runs the writer's script and lets the program run until it is done,
    // every box has gone and nothing happened for kSettledQuietMs.
    bool write(const Writer::Script &script)
    {
        Writer writer(display, shared, script);
        if (!writer.open()) {
            std::fprintf(stderr, "the X display could not be opened for the writer\n");
            return false;
        }
        boxes.writer = &writer;
        writer.start();
        while (!writer.isFinished())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        settle(nowMs());
        boxes.writer = nullptr;
        return true;
    }

    // Lets the program run until every box has gone and nothing happened
    // for kSettledQuietMs after `done`.
    void settle(qint64 done)
    {
        while (nowMs() - done < kSettleLimitMs) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            const qint64 last = std::max({done, boxes.lastChange(), bars.lastChange()});
            if (!boxes.anyShown() && nowMs() - last >= kSettledQuietMs)
                break;
        }
    }

    // The figures, from the texts of the fields the writer typed into or
    // near (by name) and the line breaks counted in them.
    Figures figures(const QMap<QString, QString> &fields, int strayNewLines) const
    {
        Figures f;
        f.keysTyped = shared.keysTyped;
        f.commandsTyped = shared.commandsTyped;
        f.strayNewLines = strayNewLines;
        const QStringList messages = this->messages();
        const auto namedBy = [&messages](const QString &word) {
            return std::any_of(messages.cbegin(), messages.cend(),
                               [&word](const QString &message) { return message.contains(word); });
        };
        // A word cut by a page display that ended: some of its keys went
        // with it, named as typed last ("… (typed last: “xqae”)"), those
        // before them were in the page's copy, those after follow them. How
        // many keys were named (0: not so) and the text the next word follows.
        const auto namedPart = [&messages](const Token &token, const QString &field, const QString &after,
                                           QString *anchor) {
            const QChar closing(0x201D);
            const auto named = [&messages, closing](const QString &typedLast) {
                return std::any_of(messages.cbegin(), messages.cend(),
                                   [&](const QString &m) { return m.contains(typedLast + closing); });
            };
            int best = 0;
            const int size = int(token.typed.size());
            for (int from = 0; from < size; ++from) {
                for (int to = from + 2; to <= size; ++to) {
                    const QString kept = token.typed.left(from) + token.typed.mid(to);
                    if (kept.isEmpty() || !named(token.typed.mid(from, to - from)) || !field.contains(after + kept))
                        continue;
                    if (best == 0 || kept.size() > anchor->size() - after.size()) {
                        best = keyCount(token.typed.mid(from, to - from));
                        *anchor = after + kept;
                    }
                }
            }
            return best;
        };
        // A blank typed into a page display as it ended, named alone as
        // typed last (“ ”): each such message accounts for one blank lost.
        qsizetype namedBlanks = std::count_if(messages.cbegin(), messages.cend(), [](const QString &message) {
            return message.contains(QStringLiteral("\u201C \u201D"));
        });
        QSet<QString> inPlaceWords;
        QMap<QString, QString> previousFound; // by field: the last word found in place
        for (const Token &token : tokens) {
            const QString field = fields.value(token.field);
            const QString after = previousFound.contains(token.field) ? previousFound.value(token.field) : token.after;
            const int keys = keyCount(token.typed);
            const bool atStart = after == QLatin1String("^");
            if (atStart ? field.startsWith(token.typed) : field.contains(after + token.typed)) {
                f.inPlace += keys;
                inPlaceWords.insert(token.word);
                previousFound[token.field] = token.word;
                continue;
            }
            const bool anywhere = std::any_of(fields.cbegin(), fields.cend(),
                                              [&token](const QString &text) { return text.contains(token.word); });
            if (token.typed.startsWith(QLatin1Char(' ')) && !atStart && field.contains(after + token.word)) {
                f.inPlace += keys - 1; // the blank before it is gone
                const bool blankNamed = namedBlanks > 0;
                namedBlanks -= blankNamed ? 1 : 0;
                ++(blankNamed ? f.named : f.lostUnsaid);
                previousFound[token.field] = token.word;
                std::fprintf(stderr, "  %s: in place, the blank before it %s\n", qPrintable(token.word),
                             blankNamed ? "named as not kept" : "lost");
            } else if (anywhere) {
                f.misplaced += keys;
                std::fprintf(stderr, "  %s: misplaced\n", qPrintable(token.word));
            } else if (namedBy(token.word)) {
                // Its blank may have stayed in the page's copy, before the
                // blank of the word that follows.
                const QString blankKept = after + QStringLiteral("  ");
                const bool blankStayed = token.typed.startsWith(QLatin1Char(' ')) && field.contains(blankKept);
                f.named += blankStayed ? keys - 1 : keys;
                f.inPlace += blankStayed ? 1 : 0;
                // The next word follows what is in the field before it.
                previousFound[token.field] = blankStayed ? after + QLatin1Char(' ') : after;
                std::fprintf(stderr, "  %s: named as not taken%s\n", qPrintable(token.word),
                             blankStayed ? ", its blank in place" : "");
            } else if (QString anchor; const int lost = namedPart(token, field, after, &anchor)) {
                f.named += lost;
                f.inPlace += keys - lost;
                previousFound[token.field] = anchor;
                std::fprintf(stderr, "  %s: %d of its keys named as not kept, the rest in place\n",
                             qPrintable(token.word), lost);
            } else {
                f.lostUnsaid += keys;
                previousFound[token.field] = after;
                std::fprintf(stderr, "  %s: lost, unsaid\n", qPrintable(token.word));
            }
        }
        f.boxesShown = int(boxes.boxes.size());
        QList<QPair<qint64, int>> answers;
        {
            QMutexLocker lock(&shared.mutex);
            answers = shared.answers;
        }
        for (int i = 0; i < boxes.boxes.size(); ++i) {
            const BoxWatch::Box &box = boxes.boxes.at(i);
            qint64 firstAnswer = -1;
            for (const auto &answer : std::as_const(answers)) {
                if (answer.second == i && (firstAnswer < 0 || answer.first < firstAnswer))
                    firstAnswer = answer.first;
            }
            if (firstAnswer < 0)
                continue;
            ++f.boxesForKeys;
            const bool answered = box.hiddenAt >= 0 && box.hiddenAt - firstAnswer <= kAnsweredWithinMs
                                  && (box.clickedAt < 0 || box.hiddenAt < box.clickedAt);
            f.boxesAnsweredByKey += answered ? 1 : 0;
            if (!answered)
                std::fprintf(stderr, "  a box was not answered by the key meant for it: %s\n",
                             qPrintable(box.text.simplified().left(120)));
        }
        f.barsShown = int(bars.bars.size());
        f.barKeysTaken = bars.keysTaken;
        f.barButtonsPressed = bars.buttonsPressed;
        f.barsHadKeyboard = bars.hadKeyboard;
        // A bar's text that changed in place (a newer notice of its key)
        // is one message each time.
        QSet<QString> counted;
        for (const QString &message : messages) {
            if (!message.contains(QLatin1String("not taken")) || counted.contains(message))
                continue;
            counted.insert(message);
            ++f.notTakenMessages;
            // Keys may rightly be not taken (typed into another window
            // during a wait, or while it ended badly): a message is false
            // where it names words that are in place.
            const bool namesWordInPlace = std::any_of(inPlaceWords.cbegin(), inPlaceWords.cend(),
                                                      [&message](const QString &w) { return message.contains(w); });
            if (namesWordInPlace)
                ++f.falseNotTaken;
        }
        f.restarts = int(restarts.ended.size());
        for (const qint64 pid : restarts.ended)
            f.restartsUncaused += causedRestarts.contains(pid) ? 0 : 1;
        return f;
    }
};

// Line breaks in `text` after `anchor` ("^": all of it); -1 anchors none.
int newLinesAfter(const QString &text, const QString &anchor)
{
    if (anchor == QLatin1String("^"))
        return int(text.count(QLatin1Char('\n')));
    const qsizetype at = text.lastIndexOf(anchor);
    return at < 0 ? -1 : int(text.mid(at + anchor.size()).count(QLatin1Char('\n')));
}

void print(const QString &prefix, const Figures &f)
{
    const auto line = [&prefix](const char *name, double value) {
        out() << prefix << name << ": " << value << Qt::endl;
    };
    line("runs", 1);
    line("runs_meeting_goals", f.goalsMet() ? 1 : 0);
    line("keys_typed", f.keysTyped);
    line("in_place", f.inPlace);
    line("misplaced", f.misplaced);
    line("lost_unsaid", f.lostUnsaid);
    line("named", f.named);
    line("commands_typed", f.commandsTyped);
    line("boxes_shown", f.boxesShown);
    line("boxes_for_keys", f.boxesForKeys);
    line("boxes_answered_by_key", f.boxesAnsweredByKey);
    line("bars_shown", f.barsShown);
    line("bar_keys_taken", f.barKeysTaken);
    line("bar_buttons_pressed", f.barButtonsPressed);
    line("bars_had_keyboard", f.barsHadKeyboard ? 1 : 0);
    line("carried_out_later", f.carriedOutLater);
    line("stray_new_lines", f.strayNewLines);
    line("restarts", f.restarts);
    line("restarts_uncaused", f.restartsUncaused);
    line("not_taken_messages", f.notTakenMessages);
    line("false_not_taken", f.falseNotTaken);
    for (const auto &[name, value] : f.own)
        line(qPrintable(name), value);
}

// The program's windows ----------------------------------------------------

bool waitFor(const std::function<bool()> &done, int limitMs)
{
    QElapsedTimer limit;
    limit.start();
    while (!done()) {
        if (limit.elapsed() > limitMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Puts a window at `where` on the screen, active.
bool placeAt(QWidget *window, const QRect &where)
{
    window->move(where.topLeft());
    window->resize(where.size());
    window->raise();
    window->activateWindow();
    const bool active = QTest::qWaitForWindowActive(window, kShowLimitMs);
    const QRect frame = window->frameGeometry();
    std::fprintf(stderr, "  %s at %d,%d %dx%d (frame %d,%d), %s\n", window->metaObject()->className(), window->x(),
                 window->y(), window->width(), window->height(), frame.x(), frame.y(),
                 active ? "active" : "not active");
    return active;
}

// Puts a window on the right half of the screen (the journal manager keeps
// the left), active.
bool placeRight(QWidget *window)
{
    return placeAt(window, QRect(820, 20, 760, 900));
}

struct Editor
{
    QPointer<WindowJEdit> window;
    QPointer<HtmlEditor> page;
    QPointer<QWebEngineView> view;
    int id = 0;
};

// The entry `id` in an editor on the right, its page shown.
Editor openEntry(WindowMgrJournals *manager, int id)
{
    Editor editor;
    editor.id = id;
    editor.window = qobject_cast<WindowJEdit *>(WindowLinks::openEntryEditor(id, manager->entryList()));
    editor.page = editor.window ? editor.window->pageEditor(0) : nullptr;
    editor.view = editor.page ? editor.page->findChild<QWebEngineView *>() : nullptr;
    if (!editor.view || !placeRight(editor.window)) {
        std::fprintf(stderr, "the editor of entry %d did not open\n", id);
        return {};
    }
    bool read = false;
    const bool shown = waitFor(
        [&] {
            return editor.view->page()->renderProcessPid() > 0
                   && editor.page->getContent(&read).contains(QLatin1String(kLineEnd)) && read;
        },
        kShowLimitMs);
    if (!shown) {
        std::fprintf(stderr, "the page of entry %d did not show\n", id);
        return {};
    }
    BenchWriter::idle(800); // the writer looks at it
    return editor;
}

// A point at the end of a one-line page: a click there puts the caret
// after its text.
QPoint pageEnd(const Editor &editor)
{
    QWidget *view = editor.view;
    return view->mapToGlobal(QPoint(view->width() * 9 / 10, std::min(view->height() / 2, 120)));
}

// The renderer process of the editor's page now (the page display, once
// started again, has another).
qint64 rendererOf(const Editor &editor)
{
    return editor.view && editor.view->page() ? editor.view->page()->renderProcessPid() : 0;
}

// Ends the renderer of the editor's page as a crash would (SIGKILL), on the
// writer's thread; the case counts the restart as its own.
void killRenderer(Hands &h, CaseRun &run, const Editor &editor)
{
    qint64 pid = 0;
    h.look([&] {
        pid = rendererOf(editor);
        run.causedRestarts.insert(pid);
    });
    if (pid <= 0)
        return;
    ::kill(pid_t(pid), SIGKILL);
    std::fprintf(stderr, "  %.1f s: the renderer %lld is killed\n", nowMs() / 1000.0, static_cast<long long>(pid));
}

// A read-only connection of its own to the journal; `read` runs on it.
template<typename Read>
void readJournal(Read read)
{
    const QString file = QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false).databaseName();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench_reader"));
        db.setDatabaseName(file);
        if (db.open())
            read(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench_reader"));
}

// The entry's page at `order` (0: the first) as stored.
QString storedPage(int id, int order = 0)
{
    QString html;
    readJournal([&](QSqlDatabase &db) {
        QSqlQuery q(db);
        q.prepare(QStringLiteral("SELECT page_content FROM jnl2page WHERE jnl_id = ? ORDER BY page_order"));
        q.addBindValue(id);
        if (!q.exec())
            return;
        for (int i = 0; q.next(); ++i) {
            if (i == order)
                html = KvDbBuffer::dbdecode(q.value(0).toString());
        }
    });
    return html;
}

// The first column of the first row the query finds, as stored; empty when
// it finds none.
QString storedText(const QString &sql, const QVariantList &values = {})
{
    QString text;
    readJournal([&](QSqlDatabase &db) {
        QSqlQuery q(db);
        q.prepare(sql);
        for (const QVariant &value : values)
            q.addBindValue(value);
        if (q.exec() && q.next())
            text = q.value(0).toString();
    });
    return text;
}

int storedCount(const QString &sql, const QVariantList &values = {})
{
    bool read = false;
    const int count = storedText(sql, values).toInt(&read);
    return read ? count : -1;
}

bool entryStored(int id)
{
    return storedCount(QStringLiteral("SELECT COUNT(*) FROM jnls WHERE jnl_id = ?"), {id}) == 1;
}

// The page as the writer finds it: in the editor while it is open, else as
// stored.
QString pageNow(const Editor &editor, bool *open)
{
    *open = editor.window && editor.window->isVisible() && editor.window->pageEditor(0) == editor.page;
    if (*open) {
        bool read = false;
        const QString html = editor.page->getContent(&read);
        if (read)
            return html;
    }
    return storedPage(editor.id);
}

QString titleOf(const Editor &editor)
{
    auto *title = editor.window ? editor.window->findChild<QLineEdit *>(QStringLiteral("titleEdit")) : nullptr;
    return title && editor.window->isVisible() ? title->text() : QString();
}

// Closes a window without storing what it holds (every question answered
// Discard).
void closeDiscarding(QWidget *window)
{
    if (!window || !window->isVisible())
        return;
    Seams::setMessageBox([](const Seams::MessageRequest &) { return QMessageBox::Discard; });
    window->close();
    Seams::setMessageBox({});
    BenchWriter::idle(500);
}

void closeEditor(const Editor &editor)
{
    closeDiscarding(editor.window);
}

// Another program's hold on the journal (BEGIN IMMEDIATE), as a backup
// program may keep it: the program's writes wait the database's time and
// are refused, until the hold is let go (release(), or this object goes).
// The holder is this benchmark run again ("--hold-journal <file>").
class JournalHold
{
public:
    JournalHold()
    {
        const QString file =
            QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false).databaseName();
        m_letGoFile = m_folder.path() + QStringLiteral("/let-go");
        m_holder.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--hold-journal"), file, m_letGoFile});
        QByteArray said;
        QElapsedTimer limit;
        limit.start();
        while (!said.contains("held\n") && limit.elapsed() < 20000 && m_holder.state() != QProcess::NotRunning) {
            m_holder.waitForReadyRead(200);
            said += m_holder.readAllStandardOutput();
        }
        held = said.contains("held\n");
        if (!held)
            std::fprintf(stderr, "the journal could not be held\n");
    }
    ~JournalHold() { release(); }
    // The other program lets go (a moment later), told from any thread: the
    // writer's, while the program's thread waits for the journal.
    void letGoFromAnyThread() const
    {
        QFile letGo(m_letGoFile);
        letGo.open(QIODevice::WriteOnly);
    }
    void release()
    {
        if (m_holder.state() == QProcess::NotRunning)
            return;
        m_holder.closeWriteChannel(); // the holder lets go as its input ends
        if (!m_holder.waitForFinished(10000))
            m_holder.kill();
        m_holder.waitForFinished(2000);
        std::fprintf(stderr, "  %.1f s: the journal is free\n", nowMs() / 1000.0);
    }
    bool held = false;

private:
    QTemporaryDir m_folder;
    QString m_letGoFile;
    QProcess m_holder;
};

// The holder of JournalHold: holds the journal until its input ends, or
// until the file `letGo` shows.
int holdJournal(const QString &file, const QString &letGo)
{
    int held = 1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("holder"));
        db.setDatabaseName(file);
        QSqlQuery begin(db);
        if (db.open() && begin.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
            std::fputs("held\n", stdout);
            std::fflush(stdout);
            pollfd input{STDIN_FILENO, POLLIN, 0};
            while (letGo.isEmpty() || !QFile::exists(letGo)) {
                input.revents = 0;
                if (::poll(&input, 1, 10) > 0) {
                    char c = 0;
                    if (::read(STDIN_FILENO, &c, 1) <= 0)
                        break;
                }
            }
            QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
            held = 0;
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("holder"));
    return held;
}

// The figures of a case on a page: the page, the title and the journal
// manager's search field.
Figures pageFigures(CaseRun &run, const Editor &editor, const QMap<QString, QString> &more = {})
{
    bool open = false;
    const QString page = plainPage(pageNow(editor, &open));
    QMap<QString, QString> fields = more;
    fields[QStringLiteral("page")] = page;
    fields[QStringLiteral("title")] = titleOf(editor);
    if (auto *search = run.manager->findChild<QLineEdit *>(QStringLiteral("searchLine")))
        fields[QStringLiteral("search")] = search->text();
    const int stray = newLinesAfter(page, QLatin1String(kLineEnd));
    std::fprintf(stderr, "  the page (%s) reads: %s\n", open ? "in the editor" : "as stored",
                 qPrintable(page.right(400).replace(QLatin1Char('\n'), QStringLiteral("⏎"))));
    Figures f = run.figures(fields, std::max(0, stray));
    f.own["page_open"] = open ? 1 : 0;
    return f;
}
// The cases -----------------------------------------------------------------

using CaseFn = std::function<bool(CaseRun &, Figures *)>;

bool controlTyping(CaseRun &run, Figures *f)
{
    const Editor editor = openEntry(run.manager, kFirstLineEntry);
    // Lower, so that its side scrolls.
    if (!editor.window || !placeAt(editor.window, QRect(820, 20, 600, 420)))
        return false;
    const QPoint end = pageEnd(editor);
    const QStringList words = run.words(4, QStringLiteral("page"), QLatin1String(kLineEnd));
    run.write([&](Hands &h) {
        h.click(end);
        h.pause(800);
        h.typeWords(words);
    });
    *f = pageFigures(run, editor);
    closeEditor(editor);
    return true;
}

// Words in the page, a click on the journal manager's Search field, words
// there: no wait, the measure of the measuring for the click during a wait.
bool controlClickOtherWindow(CaseRun &run, Figures *f)
{
    const Editor editor = openEntry(run.manager, kFirstLineEntry + 15);
    auto *search = run.manager->findChild<QLineEdit *>(QStringLiteral("searchLine"));
    if (!editor.window || !search || !search->isVisible())
        return false;
    const QPoint end = pageEnd(editor);
    const QPoint searchAt = centerOf(search);
    const QStringList inPage = run.words(2, QStringLiteral("page"), QLatin1String(kLineEnd));
    const QStringList inSearch = run.words(2, QStringLiteral("search"), QStringLiteral("^"));
    run.write([&](Hands &h) {
        h.click(end);
        h.pause(1000);
        h.typeWords(inPage);
        h.click(searchAt);
        h.pause(300);
        h.typeWords(inSearch);
    });
    *f = pageFigures(run, editor);
    closeEditor(editor);
    return true;
}

// The program idle: a click on the journal manager's Search field and a
// word sent in the same instant, as a tool sends them; then a word at a
// writer's pace. Both go into the field.
bool clickAndKeysAtOnce(CaseRun &run, Figures *f)
{
    const Editor editor = openEntry(run.manager, kFirstLineEntry + 15);
    auto *search = run.manager->findChild<QLineEdit *>(QStringLiteral("searchLine"));
    if (!editor.window || !search || !search->isVisible())
        return false;
    const QPoint end = pageEnd(editor);
    const QPoint searchAt = centerOf(search);
    const QStringList inPage = run.words(1, QStringLiteral("page"), QLatin1String(kLineEnd));
    const QStringList inSearch = run.words(2, QStringLiteral("search"), QStringLiteral("^"));
    run.write([&](Hands &h) {
        h.click(end);
        h.pause(1000);
        h.typeWords(inPage);
        h.pause(800);
        h.clickWithText(searchAt, inSearch.at(0));
        h.pause(1500);
        h.typeWords(inSearch.mid(1));
    });
    *f = pageFigures(run, editor);
    closeEditor(editor);
    return true;
}

bool ctrlZNothingToUndo(CaseRun &run, Figures *f)
{
    const Editor editor = openEntry(run.manager, kFirstLineEntry + 1);
    if (!editor.window)
        return false;
    const QPoint end = pageEnd(editor);
    const QStringList words = run.words(3, QStringLiteral("page"), QLatin1String(kLineEnd));
    run.write([&](Hands &h) {
        h.click(end);
        h.pause(1000);
        for (int i = 0; i < 4; ++i) {
            h.command('z', false, true);
            h.pause(800);
        }
        h.pause(1500);
        h.typeWords(words);
    });
    *f = pageFigures(run, editor);
    closeEditor(editor);
    return true;
}

bool ctrlZPastFirstChange(CaseRun &run, Figures *f)
{
    const Editor editor = openEntry(run.manager, kFirstLineEntry + 2);
    if (!editor.window)
        return false;
    const QPoint end = pageEnd(editor);
    const QStringList words = run.words(3, QStringLiteral("page"), QLatin1String(kLineEnd));
    run.write([&](Hands &h) {
        h.click(end);
        h.pause(800);
        h.type(QStringLiteral(" abc"), false);
        h.pause(600);
        for (int i = 0; i < 6; ++i) {
            h.command('z', false, true);
            h.pause(500);
        }
        h.pause(1500);
        h.typeWords(words);
    });
    *f = pageFigures(run, editor);
    bool open = false;
    f->own["undone"] = plainPage(pageNow(editor, &open)).contains(QLatin1String("abc")) ? 0 : 1;
    closeEditor(editor);
    return true;
}

// Words, a pause, a close request (`close`, given the point `aim` finds on
// the editor, if any), and the question answered with `answer`; with
// `typeOn`, two more words once it has gone.
using CloseRequest = std::function<void(Hands &, QPoint)>;
bool closeQuestion(CaseRun &run, Figures *f, int id, const CloseRequest &close, unsigned long answer, bool typeOn,
                   const std::function<QPoint(const Editor &)> &aim = {})
{
    const Editor editor = openEntry(run.manager, id);
    if (!editor.window)
        return false;
    const QPoint end = pageEnd(editor);
    const QPoint closeAt = aim ? aim(editor) : QPoint();
    const QStringList words = run.words(3, QStringLiteral("page"), QLatin1String(kLineEnd));
    const QStringList more = typeOn ? run.words(2, QStringLiteral("page"), words.last().trimmed()) : QStringList();
    run.write([&](Hands &h) {
        h.click(end);
        h.pause(800);
        h.typeWords(words);
        h.pause(3000);
        close(h, closeAt);
        h.answerQuestion(answer);
        h.pause(1500);
        h.typeWords(more);
    });
    *f = pageFigures(run, editor);
    f->own["saved_and_closed"] = f->own["page_open"] == 0 ? 1 : 0;
    closeEditor(editor);
    return true;
}

// File > Close by its keys.
void menuClose(Hands &h, QPoint)
{
    h.command('f', true);
    h.pause(300);
    h.command('c');
}

bool closeByMenuKeysReturn(CaseRun &run, Figures *f)
{
    return closeQuestion(run, f, kFirstLineEntry + 3, menuClose, kReturn, false);
}

bool closeByMenuKeysEscape(CaseRun &run, Figures *f)
{
    return closeQuestion(run, f, kFirstLineEntry + 4, menuClose, kEscape, true);
}

bool closeByAltF4Return(CaseRun &run, Figures *f)
{
    return closeQuestion(
        run, f, kFirstLineEntry + 5, [](Hands &h, QPoint) { h.command(kF4, true); }, kReturn, false);
}

// The title bar's close button, at the right end of the bar the window
// manager draws above the window.
QPoint closeButton(const Editor &editor)
{
    const QRect frame = editor.window->frameGeometry();
    const int bar = editor.window->geometry().top() - frame.top();
    const QPoint at(frame.right() - bar / 2 - 2, frame.top() + bar / 2);
    std::fprintf(stderr, "  the window at %d,%d, its frame at %d,%d %dx%d: the close button at %d,%d\n",
                 editor.window->x(), editor.window->y(), frame.x(), frame.y(), frame.width(), frame.height(), at.x(),
                 at.y());
    return at;
}

bool closeButtonReturn(CaseRun &run, Figures *f)
{
    return closeQuestion(
        run, f, kFirstLineEntry + 6, [](Hands &h, QPoint at) { h.click(at); }, kReturn, false, closeButton);
}

bool saveRefusedReturn(CaseRun &run, Figures *f)
{
    const Editor editor = openEntry(run.manager, kFirstLineEntry + 7);
    if (!editor.window)
        return false;
    const QPoint end = pageEnd(editor);
    const QStringList words = run.words(3, QStringLiteral("page"), QLatin1String(kLineEnd));
    {
        const JournalHold hold;
        if (!hold.held) {
            std::fprintf(stderr, "the journal could not be held\n");
            return false;
        }
        run.write([&](Hands &h) {
            h.click(end);
            h.pause(800);
            h.typeWords(words);
            h.pause(2500);
            h.command('s', false, true);
            h.answerQuestion(kReturn, 30000);
        });
    }
    *f = pageFigures(run, editor);
    closeEditor(editor);
    return true;
}

// The row of the journal manager's list that shows the entry titled `title`.
QPoint entryRow(WindowMgrJournals *manager, const QString &title)
{
    ViewJournals *list = manager->entryList();
    const QAbstractItemModel *model = list->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        for (int column = 0; column < model->columnCount(); ++column) {
            const QModelIndex index = model->index(row, column);
            if (index.data().toString() == title) {
                list->scrollTo(index);
                QCoreApplication::processEvents();
                return list->viewport()->mapToGlobal(list->visualRect(index).center());
            }
        }
    }
    return {-1, -1};
}

bool managerDelete(CaseRun &run, Figures *f, int id, unsigned long answer)
{
    const QPoint row = entryRow(run.manager, QStringLiteral("Line entry %1").arg(id));
    if (row.x() < 0) {
        std::fprintf(stderr, "entry %d is not listed\n", id);
        return false;
    }
    run.write([&](Hands &h) {
        h.click(row);
        h.pause(2500);
        h.command(kDelete);
        h.answerQuestion(answer);
    });
    *f = run.figures({}, 0);
    f->own["entry_kept"] = entryStored(id) ? 1 : 0;
    return true;
}

bool managerDeleteEscape(CaseRun &run, Figures *f)
{
    return managerDelete(run, f, kFirstLineEntry + 8, kEscape);
}

bool managerDeleteReturn(CaseRun &run, Figures *f)
{
    return managerDelete(run, f, kFirstLineEntry + 9, kReturn);
}

// The point of an item of a tree of a window showing `text` in a column.
QPoint itemShowing(QTreeView *tree, const QString &text)
{
    const QAbstractItemModel *model = tree ? tree->model() : nullptr;
    for (int row = 0; model && row < model->rowCount(); ++row) {
        for (int column = 0; column < model->columnCount(); ++column) {
            const QModelIndex index = model->index(row, column);
            if (index.data().toString() == text) {
                tree->scrollTo(index);
                QCoreApplication::processEvents();
                return tree->viewport()->mapToGlobal(tree->visualRect(index).center());
            }
        }
    }
    return {-1, -1};
}

QTreeView *treeShowing(QWidget *window, const QString &text)
{
    const QList<QTreeView *> trees = window->findChildren<QTreeView *>();
    for (QTreeView *tree : trees) {
        if (tree->isVisible() && itemShowing(tree, text).x() >= 0)
            return tree;
    }
    return nullptr;
}

// A point at the end of a plain text field's text.
QPoint textEnd(QPlainTextEdit *edit)
{
    QTextCursor cursor = edit->textCursor();
    cursor.movePosition(QTextCursor::End);
    const QRect at = edit->cursorRect(cursor);
    return edit->viewport()->mapToGlobal(
        QPoint(std::min(at.right() + 40, edit->viewport()->width() - 4), at.center().y()));
}

bool contactsDeleteReturn(CaseRun &run, Figures *f)
{
    QWidget *window = WindowLinks::open(WindowLinks::Link::ContactManager, run.manager);
    if (!window || !placeRight(window))
        return false;
    BenchWriter::idle(1000);
    QTreeView *list = treeShowing(window, QStringLiteral("Ann"));
    auto *notes = window->findChild<QPlainTextEdit *>(QStringLiteral("notesEdit"));
    auto *toolBar = window->findChild<QToolBar *>(QStringLiteral("listToolBar"));
    QWidget *deleteButton = nullptr;
    for (QAction *action : toolBar ? toolBar->actions() : QList<QAction *>()) {
        if (action->text() == QLatin1String("Delete the selected contact"))
            deleteButton = toolBar->widgetForAction(action);
    }
    if (!list || !notes || !deleteButton) {
        std::fprintf(stderr, "the contact manager lacks its list, notes or Delete Contact\n");
        return false;
    }
    const QPoint ann = itemShowing(list, QStringLiteral("Ann"));
    const QPoint notesAt = centerOf(notes);
    const QPoint deleteAt = centerOf(deleteButton);
    const QStringList words = run.words(3, QStringLiteral("notes"), QStringLiteral("^"));
    QString notesAtQuestion;
    run.boxes.onShown = [&](QMessageBox *) {
        if (notesAtQuestion.isEmpty() && notes)
            notesAtQuestion = notes->toPlainText();
    };
    run.write([&](Hands &h) {
        h.click(ann);
        h.pause(1500);
        h.click(notesAt);
        h.pause(600);
        h.typeWords(words);
        h.pause(800);
        h.click(deleteAt);
        h.answerQuestion(kReturn);
        h.pause(1500);
    });
    run.boxes.onShown = {};
    const QString notesNow = notes ? notes->toPlainText() : QString();
    const int storedBreaks = storedCount(QStringLiteral("SELECT COUNT(*) FROM contacts WHERE contact_id = 101 AND "
                                                        "instr(notes, char(10)) > 0"));
    std::fprintf(stderr, "  notes at the question: '%s', now: '%s'\n", qPrintable(notesAtQuestion),
                 qPrintable(notesNow));
    *f = run.figures({{QStringLiteral("notes"), notesAtQuestion}, {QStringLiteral("notes now"), notesNow}},
                     int(notesNow.count(QLatin1Char('\n'))) + std::max(0, storedBreaks));
    f->own["contact_deleted"] =
        storedCount(QStringLiteral("SELECT COUNT(*) FROM contacts WHERE contact_id = 101")) == 0 ? 1 : 0;
    closeDiscarding(window);
    return true;
}

bool todoSaveRefusedReturn(CaseRun &run, Figures *f)
{
    QWidget *window = WindowLinks::open(WindowLinks::Link::TodoManager, run.manager);
    if (!window || !placeRight(window))
        return false;
    BenchWriter::idle(1000);
    QTreeView *list = treeShowing(window, QStringLiteral("Call Ann"));
    auto *notes = window->findChild<QPlainTextEdit *>(QStringLiteral("notesEdit"));
    if (!list || !notes) {
        std::fprintf(stderr, "the to-do manager lacks its list or notes\n");
        return false;
    }
    const QPoint todo = itemShowing(list, QStringLiteral("Call Ann"));
    const QStringList words = run.words(2, QStringLiteral("notes"), QStringLiteral("trip"));
    // The notes show once the to-do is chosen: their end is found then.
    std::atomic<int> notesX{-1};
    std::atomic<int> notesY{-1};
    QTimer follow;
    QObject::connect(&follow, &QTimer::timeout, [&] {
        if (notes->toPlainText().contains(QLatin1String("trip")) && notesX < 0) {
            const QPoint at = textEnd(notes);
            notesY = at.y();
            notesX = at.x();
        }
    });
    follow.start(50);
    {
        const JournalHold hold;
        if (!hold.held)
            return false;
        run.write([&](Hands &h) {
            h.click(todo);
            if (!h.waitUntil([&] { return notesX >= 0; }, 10000))
                return;
            h.pause(1500);
            h.click(QPoint(notesX, notesY));
            h.pause(600);
            h.typeWords(words);
            h.pause(2500);
            h.command('s', false, true);
            h.answerQuestion(kReturn, 30000);
            h.pause(1500);
        });
    }
    const QString notesNow = notes->toPlainText();
    std::fprintf(stderr, "  the notes read: '%s'\n", qPrintable(notesNow));
    *f = run.figures({{QStringLiteral("notes"), notesNow}}, int(notesNow.count(QLatin1Char('\n'))));
    closeDiscarding(window);
    return true;
}

// The preferences, opened by the journal manager's command; null when they
// did not show.
DialogPreferences *openPreferences(WindowMgrJournals *manager)
{
    QAction *open = nullptr;
    const QList<QAction *> actions = manager->findChildren<QAction *>();
    for (QAction *action : actions) {
        if (action->text().remove(QLatin1Char('&')) == QLatin1String("Preferences..."))
            open = action;
    }
    if (!open)
        return nullptr;
    open->trigger();
    DialogPreferences *dialog = nullptr;
    waitFor(
        [&] {
            const QList<QWidget *> windows = QApplication::topLevelWidgets();
            for (QWidget *window : windows) {
                if (auto *shown = qobject_cast<DialogPreferences *>(window); shown && shown->isVisible())
                    dialog = shown;
            }
            return dialog != nullptr;
        },
        kShowLimitMs);
    return dialog;
}

bool preferencesLettersReturn(CaseRun &run, Figures *f)
{
    DialogPreferences *dialog = openPreferences(run.manager);
    auto *letters = dialog ? dialog->findChild<QLineEdit *>(QStringLiteral("letterCount")) : nullptr;
    if (!letters)
        return false;
    dialog->move(820, 20);
    BenchWriter::idle(1000);
    const QPoint field = centerOf(letters);
    run.tokens.append({QStringLiteral("abc"), QStringLiteral("abc"), QStringLiteral("letters"), QStringLiteral("^")});
    run.write([&](Hands &h) {
        h.click(field);
        h.pause(500);
        h.command('a', false, true); // all of it
        h.pause(300);
        h.type(QStringLiteral("abc"));
        h.pause(400);
        h.command(kReturn);
        h.answerQuestion(kReturn);
        h.pause(2500); // a box that comes again
        h.answerQuestion(kReturn, 100);
    });
    const QString lettersNow = letters ? letters->text() : QString();
    *f = run.figures({{QStringLiteral("letters"), lettersNow}}, 0);
    f->own["same_box_again"] = std::max(0, f->boxesShown - 1);
    if (letters)
        letters->setText(QStringLiteral("100"));
    if (dialog)
        dialog->close();
    return true;
}

bool escapeEvery13s(CaseRun &run, Figures *f)
{
    const Editor editor = openEntry(run.manager, kFirstLineEntry + 10);
    if (!editor.window)
        return false;
    const QPoint end = pageEnd(editor);
    const QStringList words = run.words(3, QStringLiteral("page"), QLatin1String(kLineEnd));
    const QStringList more = run.words(2, QStringLiteral("page"), words.last().trimmed());
    int escapes = 0;
    run.write([&](Hands &h) {
        h.click(end);
        h.pause(800);
        h.typeWords(words);
        h.pause(3000);
        menuClose(h, {});
        for (int i = 0; i < 8; ++i) {
            h.pause(1300);
            if (run.shared.boxesShown > 0 && !h.boxShows())
                break;
            ++escapes;
            h.answer(kEscape);
        }
        h.pause(1500);
        h.typeWords(more);
    });
    *f = pageFigures(run, editor);
    f->own["escapes_pressed"] = escapes;
    closeEditor(editor);
    return true;
}

bool pasteTwiceThenType(CaseRun &run, Figures *f)
{
    const Editor editor = openEntry(run.manager, kFirstLineEntry + 11);
    if (!editor.window)
        return false;
    const QPoint end = pageEnd(editor);
    QGuiApplication::clipboard()->setText(QStringLiteral("pasted words ").repeated(1200 * 1024 / 13)
                                          + QLatin1String(kPasteEnd));
    const QStringList words = run.words(2, QStringLiteral("page"), QLatin1String(kPasteEnd));
    run.write([&](Hands &h) {
        h.click(end);
        h.pause(1000);
        h.command('v', false, true);
        h.pause(150);
        h.command('v', false, true);
        h.pause(300);
        h.type(words.at(0));
        h.pause(1000);
        h.type(words.at(1));
    });
    bool open = false;
    const QString page = plainPage(pageNow(editor, &open));
    QMap<QString, QString> fields{{QStringLiteral("page"), page}, {QStringLiteral("title"), titleOf(editor)}};
    std::fprintf(stderr, "  the page ends: %s\n", qPrintable(page.right(200)));
    *f = run.figures(fields, std::max(0, newLinesAfter(page, QLatin1String(kPasteEnd))));
    f->own["pastes_in_page"] = double(page.count(QLatin1String(kPasteEnd)));
    QGuiApplication::clipboard()->clear();
    closeEditor(editor);
    return true;
}

bool clickOtherWindowDuringWait(CaseRun &run, Figures *f)
{
    const Editor editor = openEntry(run.manager, kFirstLineEntry + 12);
    if (!editor.window)
        return false;
    auto *search = run.manager->findChild<QLineEdit *>(QStringLiteral("searchLine"));
    if (!search || !search->isVisible())
        return false;
    const QPoint end = pageEnd(editor);
    const QPoint searchAt = centerOf(search);
    const qint64 renderer = editor.view->page()->renderProcessPid();
    // A click during the wait does nothing: the words typed after it go on
    // to the page, or, where the window system moved the keyboard to the
    // window clicked, are named.
    const QStringList inPage = run.words(4, QStringLiteral("page"), QLatin1String(kLineEnd));
    run.write([&](Hands &h) {
        h.click(end);
        h.pause(1000);
        ::kill(pid_t(renderer), SIGSTOP);
        h.pause(300);
        h.command('s', false, true);
        h.pause(300);
        h.type(inPage.at(0));
        h.pause(200);
        h.type(inPage.at(1));
        h.pause(300);
        h.click(searchAt);
        h.pause(300);
        h.type(inPage.at(2));
        h.pause(200);
        h.type(inPage.at(3));
        h.pause(200);
        ::kill(pid_t(renderer), SIGCONT);
    });
    ::kill(pid_t(renderer), SIGCONT); // whatever became of the script
    *f = pageFigures(run, editor);
    f->setGoal(QStringLiteral("search_typed"), search->text().isEmpty() ? 0 : 1, 0);
    closeEditor(editor);
    return true;
}

bool rendererKilledWhileTyping(CaseRun &run, Figures *f)
{
    const Editor editor = openEntry(run.manager, kFirstLineEntry + 13);
    if (!editor.window)
        return false;
    const QPoint end = pageEnd(editor);
    const qint64 renderer = editor.view->page()->renderProcessPid();
    run.causedRestarts.insert(renderer);
    const QStringList words = run.words(12, QStringLiteral("page"), QLatin1String(kLineEnd));
    run.write([&](Hands &h) {
        h.click(end);
        h.pause(1000);
        const qint64 start = nowMs();
        for (int i = 0; i < words.size(); ++i) {
            h.pause(int(start + i * 1000 - nowMs()));
            if (i == 4) { // in the fifth word
                h.type(words.at(i).left(3));
                ::kill(pid_t(renderer), SIGKILL);
                std::fprintf(stderr, "  %.1f s: the renderer %lld is killed\n", nowMs() / 1000.0,
                             static_cast<long long>(renderer));
                h.type(words.at(i).mid(3));
            } else {
                h.type(words.at(i));
            }
        }
    });
    // The page is back once it answers.
    waitFor([&] { return editor.view && editor.view->page()->renderProcessPid() > 0; }, kShowLimitMs);
    *f = pageFigures(run, editor);
    closeEditor(editor);
    return true;
}

bool findDialogWordReturn(CaseRun &run, Figures *f)
{
    const Editor editor = openEntry(run.manager, kFirstLineEntry + 14);
    if (!editor.window)
        return false;
    const QPoint end = pageEnd(editor);
    QPointer<DialogFind> find;
    int searches = 0;
    QObject context;
    run.boxes.onDialog = [&](QWidget *dialog) {
        if (auto *shown = qobject_cast<DialogFind *>(dialog); shown && !find) {
            find = shown;
            QObject::connect(shown, &DialogFind::findRequested, &context, [&searches] { ++searches; });
        }
    };
    const QStringList words = run.words(1, QStringLiteral("find"), QStringLiteral("^"));
    QString findField;
    run.write([&](Hands &h) {
        h.click(end);
        h.pause(1000);
        h.command('f', false, true);
        h.pause(1000);
        h.type(words.at(0));
        h.pause(300);
        h.command(kReturn);
        h.pause(1500);
    });
    run.boxes.onDialog = {};
    if (find) {
        if (auto *line = find->findChild<QLineEdit *>())
            findField = line->text();
    }
    *f = pageFigures(run, editor, {{QStringLiteral("find"), findField}});
    f->own["find_dialog_shown"] = find ? 1 : 0;
    f->own["searches_run"] = searches;
    if (find)
        find->close();
    closeEditor(editor);
    return true;
}

// The cases of commands behind boxes, bars and windows opened by keys -------

// A visible tool button of the window by the text it shows (its line
// breaks read as blanks).
QToolButton *toolButtonShowing(QWidget *window, const QString &text)
{
    const QList<QToolButton *> buttons = window->findChildren<QToolButton *>();
    for (QToolButton *button : buttons) {
        if (button->isVisible() && button->text().simplified() == text)
            return button;
    }
    return nullptr;
}

// The boxes shown from `from` on whose text holds `words`.
int boxesSaying(const CaseRun &run, const QString &words, qint64 from)
{
    return int(std::count_if(run.boxes.boxes.cbegin(), run.boxes.boxes.cend(), [&](const BoxWatch::Box &box) {
        return box.shownAt >= from && box.text.contains(words);
    }));
}

// A box shows (the writer's thread looks at the count the program keeps).
bool waitForBox(Hands &h, int limitMs)
{
    return h.waitUntil([&h] { return h.boxShows(); }, limitMs);
}

// While a box the writer asked for shows, a click on a button of the journal
// manager behind it: the click does nothing, and nothing of it is carried
// out once the box has gone (no entry deleted, no entry made).
bool clickBehindBox(CaseRun &run, Figures *f)
{
    const int selected = kFirstLineEntry + 16; // what a delete carried out later would take
    const int asked = kFirstLineEntry + 18;    // the entry whose delete is asked, and not confirmed
    QToolButton *deleteButton = toolButtonShowing(run.manager, QStringLiteral("Delete Journal"));
    QToolButton *newButton = toolButtonShowing(run.manager, QStringLiteral("New Journal"));
    if (!deleteButton || !newButton) {
        std::fprintf(stderr, "the journal manager lacks its Delete Journal or New Journal\n");
        return false;
    }
    const QPoint deleteAt = centerOf(deleteButton);
    const QPoint newAt = centerOf(newButton);
    const Editor editor = openEntry(run.manager, kFirstLineEntry + 17);
    if (!editor.window)
        return false;
    const QPoint end = pageEnd(editor);
    const QStringList words = run.words(3, QStringLiteral("page"), QLatin1String(kLineEnd));
    const auto rowOf = [&run](int id) {
        return [&run, id] { return entryRow(run.manager, QStringLiteral("Line entry %1").arg(id)); };
    };
    std::atomic<qint64> secondFrom{-1}; // the second part starts
    std::atomic<qint64> escapedAt{-1};
    run.write([&](Hands &h) {
        // An entry selected, words in an editor, and the editor's close
        // question; a click on Delete Journal behind it.
        h.click(h.aim(rowOf(selected)));
        h.pause(1200);
        h.click(end);
        h.pause(800);
        h.typeWords(words);
        h.pause(1500);
        menuClose(h, {});
        if (!waitForBox(h, 15000))
            return;
        h.pause(800);
        h.click(deleteAt);
        h.pause(3000);
        h.answer(kReturn);
        h.pause(150);
        h.command(kReturn);
        h.pause(2500);
        // Another entry's delete asked for, a click on New Journal behind
        // the question, which is answered by Escape.
        secondFrom = nowMs();
        h.click(h.aim(rowOf(asked)));
        h.pause(1200);
        h.command(kDelete);
        if (!waitForBox(h, 15000))
            return;
        h.pause(800);
        h.click(newAt);
        h.pause(3000);
        escapedAt = nowMs();
        h.answer(kEscape);
        h.pause(3000);
    });
    const qint64 second = secondFrom >= 0 ? qint64(secondFrom) : nowMs();
    const int deleteAsked = boxesSaying(run, QStringLiteral("delete the journal entry"), 0)
                            - boxesSaying(run, QStringLiteral("delete the journal entry"), second);
    const int newEntries = escapedAt >= 0 ? run.windows.shownSince("WindowJEdit", escapedAt - 3000) : 0;
    *f = pageFigures(run, editor);
    f->carriedOutLater = deleteAsked + newEntries;
    f->own["delete_asked_after_box"] = deleteAsked;
    f->own["entry_made_after_box"] = newEntries;
    f->setGoal(QStringLiteral("entries_deleted"), (entryStored(selected) ? 0 : 1) + (entryStored(asked) ? 0 : 1), 0);
    f->own["saved_and_closed"] = f->own["page_open"] == 0 ? 1 : 0;
    const QList<QWidget *> windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (qobject_cast<WindowJEdit *>(window))
            closeDiscarding(window);
    }
    return true;
}

// What the writer does during the wait: a word, then the click, or the
// click, then a word.
enum class DuringWait { WordThenClick, ClickThenWord };

// The writer's part of a store that waits for the journal (another program
// holds it): Ctrl+S, then a word 300 ms later and a click at `clickAt` 1 s
// after Ctrl+S, or the click 1 s after Ctrl+S and the word 0.4 s after the
// click; once the refusal shows, the other program lets go, and Return
// 0.6 s later if a box shows then (a question the click brought).
void clickDuringWait(Hands &h, JournalHold &hold, const QString &word, QPoint clickAt,
                     DuringWait order = DuringWait::WordThenClick)
{
    const int notices = h.barNotices();
    h.command('s', false, true);
    if (order == DuringWait::WordThenClick) {
        h.pause(300);
        h.type(word);
        h.pause(400);
        h.click(clickAt);
    } else {
        h.pause(1000);
        h.click(clickAt);
        h.pause(400);
        h.type(word);
    }
    if (!h.waitUntil([&] { return h.boxShows() || h.barNotices() > notices; }, 30000))
        return;
    h.look([&hold] { hold.release(); });
    h.pause(600);
    if (h.boxShows())
        h.answer(kReturn);
    h.pause(2500);
}

// A click on a delete command during the database's wait does nothing, then
// or later: Return once the refusal shows deletes nothing. The journal
// manager's "Delete Journal" (an entry selected there, Ctrl+S in an editor),
// then the to-do manager's "Delete To-Do" (its to-do chosen, words in its
// notes, Ctrl+S there).
bool clickDuringDatabaseWait(CaseRun &run, Figures *f)
{
    const int selected = kFirstLineEntry + 29; // what a delete carried out later would take
    QToolButton *deleteJournal = toolButtonShowing(run.manager, QStringLiteral("Delete Journal"));
    if (!deleteJournal) {
        std::fprintf(stderr, "the journal manager lacks its Delete Journal\n");
        return false;
    }
    const QPoint deleteJournalAt = centerOf(deleteJournal);
    const Editor editor = openEntry(run.manager, kFirstLineEntry + 20);
    if (!editor.window)
        return false;
    const QPoint end = pageEnd(editor);
    const QStringList words = run.words(3, QStringLiteral("page"), QLatin1String(kLineEnd));
    const qint64 from = nowMs();
    {
        JournalHold hold;
        if (!hold.held)
            return false;
        run.write([&](Hands &h) {
            h.click(h.aim(
                [&run, selected] { return entryRow(run.manager, QStringLiteral("Line entry %1").arg(selected)); }));
            h.pause(1200);
            h.click(end);
            h.pause(800);
            h.typeWords(words.mid(0, 2));
            h.pause(1500);
            clickDuringWait(h, hold, words.at(2), deleteJournalAt);
        });
    }
    QWidget *todos = WindowLinks::open(WindowLinks::Link::TodoManager, run.manager);
    if (!todos || !placeRight(todos))
        return false;
    BenchWriter::idle(1000);
    QTreeView *list = treeShowing(todos, QStringLiteral("Call Ann"));
    auto *notes = todos->findChild<QPlainTextEdit *>(QStringLiteral("notesEdit"));
    QToolButton *deleteTodo = toolButtonShowing(todos, QStringLiteral("Delete To-Do"));
    if (!list || !notes || !deleteTodo) {
        std::fprintf(stderr, "the to-do manager lacks its list, notes or Delete To-Do\n");
        return false;
    }
    const QPoint todo = itemShowing(list, QStringLiteral("Call Ann"));
    const QPoint deleteTodoAt = centerOf(deleteTodo);
    const QStringList notesWords = run.words(3, QStringLiteral("notes"), QStringLiteral("trip"));
    {
        JournalHold hold;
        if (!hold.held)
            return false;
        run.write([&](Hands &h) {
            h.click(todo);
            if (!h.waitToSee([&] { return notes->toPlainText().contains(QLatin1String("trip")); }, 10000))
                return;
            h.pause(1500);
            h.click(h.aim([&] { return textEnd(notes); }));
            h.pause(600);
            h.typeWords(notesWords.mid(0, 2));
            h.pause(1500);
            clickDuringWait(h, hold, notesWords.at(2), deleteTodoAt);
        });
    }
    const int asked = boxesSaying(run, QStringLiteral("delete the journal entry"), from)
                      + boxesSaying(run, QStringLiteral("delete the To-Do"), from);
    *f = pageFigures(run, editor, {{QStringLiteral("notes"), notes->toPlainText()}});
    f->carriedOutLater = asked;
    f->own["delete_asked_after_wait"] = asked;
    f->setGoal(QStringLiteral("entries_deleted"), entryStored(selected) ? 0 : 1, 0);
    f->setGoal(QStringLiteral("todos_deleted"),
               storedCount(QStringLiteral("SELECT COUNT(*) FROM todos WHERE todo_id = 1")) == 0 ? 1 : 0, 0);
    closeDiscarding(todos);
    closeEditor(editor);
    return true;
}

// While a save waits for the journal another program holds, a click on
// another window (the journal manager's Search field, then its "Delete
// Journal") and a word typed 0.4 s after it: the click did nothing, so the
// word is named, never typed into the editor's page, where the keyboard
// stayed (keys_typed_into_window_left: goal 0), nor into the window clicked.
bool clickThenKeysDuringDatabaseWait(CaseRun &run, Figures *f)
{
    const int selected = kFirstLineEntry + 16; // what a delete carried out later would take
    QToolButton *deleteJournal = toolButtonShowing(run.manager, QStringLiteral("Delete Journal"));
    auto *search = run.manager->findChild<QLineEdit *>(QStringLiteral("searchLine"));
    if (!deleteJournal || !search || !search->isVisible()) {
        std::fprintf(stderr, "the journal manager lacks its Delete Journal or Search field\n");
        return false;
    }
    const QList<QPoint> clicks{centerOf(search), centerOf(deleteJournal)};
    const Editor editor = openEntry(run.manager, kFirstLineEntry + 24);
    if (!editor.window)
        return false;
    const QPoint end = pageEnd(editor);
    const qint64 from = nowMs();
    QStringList afterClicks;
    QString previous = QLatin1String(kLineEnd);
    for (const QPoint &clickAt : clicks) {
        const QStringList inPage = run.words(1, QStringLiteral("page"), previous);
        previous = inPage.constLast().trimmed();
        // Meant for the place clicked, which the click did not choose.
        const QStringList meant = run.words(1, QStringLiteral("clicked"), QStringLiteral("^"));
        afterClicks << meant;
        JournalHold hold;
        if (!hold.held)
            return false;
        run.write([&](Hands &h) {
            if (clickAt == clicks.constFirst()) {
                h.click(h.aim(
                    [&run, selected] { return entryRow(run.manager, QStringLiteral("Line entry %1").arg(selected)); }));
                h.pause(1200);
            }
            h.click(end);
            h.pause(800);
            h.typeWords(inPage);
            h.pause(600);
            clickDuringWait(h, hold, meant.constFirst().trimmed(), clickAt, DuringWait::ClickThenWord);
        });
    }
    const int asked = boxesSaying(run, QStringLiteral("delete the journal entry"), from);
    *f = pageFigures(run, editor);
    bool open = false;
    const QString page = plainPage(pageNow(editor, &open)) + titleOf(editor);
    int intoWindowLeft = 0;
    for (const QString &word : std::as_const(afterClicks))
        intoWindowLeft += page.contains(word.trimmed()) ? keyCount(word.trimmed()) : 0;
    f->carriedOutLater = asked;
    f->setGoal(QStringLiteral("keys_typed_into_window_left"), intoWindowLeft, 0);
    f->setGoal(QStringLiteral("search_typed"), search->text().isEmpty() ? 0 : 1, 0);
    f->setGoal(QStringLiteral("entries_deleted"), entryStored(selected) ? 0 : 1, 0);
    closeEditor(editor);
    return true;
}

// The figures every case of input around a wait gives: the keys of the
// words meant for a place clicked that went into the window left instead
// (the page or its title), the keys of words typed in place that were
// named rather than taken, and the keys neither in place nor named.
void setWaitGoals(CaseRun &run, const Editor &editor, const QStringList &inPlace, const QStringList &afterClicks,
                  Figures *f)
{
    bool open = false;
    const QString left = plainPage(pageNow(editor, &open)) + titleOf(editor);
    const QStringList messages = run.messages();
    const auto named = [&messages](const QString &word) {
        return std::any_of(messages.cbegin(), messages.cend(),
                           [&word](const QString &message) { return message.contains(word); });
    };
    int intoWindowLeft = 0;
    for (const QString &word : afterClicks)
        intoWindowLeft += left.contains(word.trimmed()) ? keyCount(word.trimmed()) : 0;
    int inPlaceNamed = 0;
    for (const QString &word : inPlace)
        inPlaceNamed += !left.contains(word.trimmed()) && named(word.trimmed()) ? keyCount(word.trimmed()) : 0;
    f->setGoal(QStringLiteral("keys_typed_into_window_left"), intoWindowLeft, 0);
    f->setGoal(QStringLiteral("keys_typed_in_place_named"), inPlaceNamed, 0);
    f->setGoal(QStringLiteral("keys_lost_unsaid"), f->lostUnsaid, 0);
}

// A hold that ends before the database's give-up (2 s, then 4 s after
// Ctrl+S): the save goes through, and waits for its page afterwards. A
// click on another window during the wait (the Search field, then "Delete
// Journal") did nothing, and the word typed 0.4 s after it is named, never
// typed into the page where the keyboard stayed.
bool clickThenKeysDuringShortDatabaseWait(CaseRun &run, Figures *f)
{
    const int selected = kFirstLineEntry + 12; // what a delete carried out later would take
    QToolButton *deleteJournal = toolButtonShowing(run.manager, QStringLiteral("Delete Journal"));
    auto *search = run.manager->findChild<QLineEdit *>(QStringLiteral("searchLine"));
    if (!deleteJournal || !search || !search->isVisible()) {
        std::fprintf(stderr, "the journal manager lacks its Delete Journal or Search field\n");
        return false;
    }
    const QList<QPair<QPoint, int>> rounds{{centerOf(search), 2000}, {centerOf(deleteJournal), 4000}};
    const Editor editor = openEntry(run.manager, kFirstLineEntry + 22);
    if (!editor.window)
        return false;
    const QPoint end = pageEnd(editor);
    const qint64 from = nowMs();
    QStringList inPage;
    QStringList afterClicks;
    QString previous = QLatin1String(kLineEnd);
    for (const auto &[clickAt, holdMs] : rounds) {
        const QStringList word = run.words(1, QStringLiteral("page"), previous);
        previous = word.constLast().trimmed();
        inPage << word;
        const QStringList meant = run.words(1, QStringLiteral("clicked"), QStringLiteral("^"));
        afterClicks << meant;
        JournalHold hold;
        if (!hold.held)
            return false;
        const bool first = clickAt == rounds.constFirst().first;
        run.write([&, holdMs = holdMs, clickAt = clickAt](Hands &h) {
            if (first) {
                h.click(h.aim(
                    [&run, selected] { return entryRow(run.manager, QStringLiteral("Line entry %1").arg(selected)); }));
                h.pause(1200);
            }
            h.click(end);
            h.pause(800);
            h.typeWords(word);
            h.command('s', false, true);
            const qint64 saved = nowMs();
            h.pause(700);
            h.click(clickAt);
            h.pause(400);
            h.type(meant.constFirst());
            h.pause(int(holdMs - (nowMs() - saved)));
            hold.letGoFromAnyThread();
            h.pause(2500);
        });
    }
    *f = pageFigures(run, editor);
    f->carriedOutLater = boxesSaying(run, QStringLiteral("delete the journal entry"), from);
    f->setGoal(QStringLiteral("entries_deleted"), entryStored(selected) ? 0 : 1, 0);
    setWaitGoals(run, editor, inPage, afterClicks, f);
    closeEditor(editor);
    return true;
}

// A hold of 3 s after Ctrl+S: a word typed on in the page during the wait,
// then a click on the Search field and a word: the word typed in place goes
// into the page (never named), the word after the click is named.
bool keysThenClickDuringDatabaseWait(CaseRun &run, Figures *f)
{
    auto *search = run.manager->findChild<QLineEdit *>(QStringLiteral("searchLine"));
    if (!search || !search->isVisible()) {
        std::fprintf(stderr, "the journal manager lacks its Search field\n");
        return false;
    }
    const QPoint searchAt = centerOf(search);
    const Editor editor = openEntry(run.manager, kFirstLineEntry + 23);
    if (!editor.window)
        return false;
    const QPoint end = pageEnd(editor);
    const QStringList before = run.words(1, QStringLiteral("page"), QLatin1String(kLineEnd));
    const QStringList inPlace = run.words(1, QStringLiteral("page"), before.constLast().trimmed());
    const QStringList meant = run.words(1, QStringLiteral("clicked"), QStringLiteral("^"));
    {
        JournalHold hold;
        if (!hold.held)
            return false;
        run.write([&](Hands &h) {
            h.click(end);
            h.pause(800);
            h.typeWords(before);
            h.command('s', false, true);
            const qint64 saved = nowMs();
            h.pause(500);
            h.type(inPlace.constFirst());
            h.pause(300);
            h.click(searchAt);
            h.pause(400);
            h.type(meant.constFirst());
            h.pause(int(3000 - (nowMs() - saved)));
            hold.letGoFromAnyThread();
            h.pause(2500);
        });
    }
    *f = pageFigures(run, editor);
    setWaitGoals(run, editor, inPlace, meant, f);
    closeEditor(editor);
    return true;
}

// A journals file of `entries` entries, for the import behind its progress
// box.
constexpr int kLongStoreEntries = 150000;

QString writeJournalsFile(const QString &path, int entries = kLongStoreEntries)
{
    return JournalsFile::write(path, entries);
}

// An import behind its progress box: the writer clicks the entry editor's
// page once the box shows, and types a word 0.4 s later. The click did
// nothing (the store runs); the word is named, never lost without a word.
bool clickThenKeysDuringLongStore(CaseRun &run, Figures *f)
{
    const Editor editor = openEntry(run.manager, kFirstLineEntry + 24);
    if (!editor.window)
        return false;
    const QPoint end = pageEnd(editor);
    QTemporaryDir folder;
    const QString file = writeJournalsFile(folder.path() + QStringLiteral("/journals.xml"));
    JournalXmlReader reader(*gpBuf);
    if (file.isEmpty() || !reader.read(file)) {
        std::fprintf(stderr, "the journals file could not be made or read\n");
        return false;
    }
    const QStringList meant = run.words(1, QStringLiteral("clicked"), QStringLiteral("^"));
    Writer writer(run.display, run.shared, [&](Hands &h) {
        if (!h.waitToSee(
                [] {
                    QWidget *box = QApplication::activeModalWidget();
                    return box && box->isVisible() && QGuiApplication::focusWindow() == box->windowHandle();
                },
                kShowLimitMs))
            return;
        h.pause(500);
        h.click(end);
        h.pause(400);
        h.type(meant.constFirst());
    });
    if (!writer.open())
        return false;
    run.boxes.writer = &writer;
    writer.start();
    int stored = 0;
    {
        WizardProgress progress(run.manager, QStringLiteral("Importing the journal entries..."));
        stored = gpBuf->importXMLJournalFile(reader.entries(), progress.intCallback(), nullptr);
    }
    while (!writer.isFinished())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    run.settle(nowMs());
    run.boxes.writer = nullptr;
    std::fprintf(stderr, "  %.1f s: the import stored %d entries\n", nowMs() / 1000.0, stored);
    *f = pageFigures(run, editor);
    f->own["import_stored"] = stored;
    setWaitGoals(run, editor, {}, meant, f);
    closeEditor(editor);
    return true;
}

// The editor's close button (with a window manager) and Alt+F4 during the
// database's wait for a save: no close question afterwards.
bool closeDuringDatabaseWait(CaseRun &run, Figures *f)
{
    const bool windowManager = !qgetenv("BENCH_WM").isEmpty();
    const Editor editor = openEntry(run.manager, kFirstLineEntry + 21);
    if (!editor.window)
        return false;
    const QPoint end = pageEnd(editor);
    const QPoint closeAt = windowManager ? closeButton(editor) : QPoint(-1, -1);
    const QStringList words = run.words(3, QStringLiteral("page"), QLatin1String(kLineEnd));
    std::atomic<qint64> savedAt{-1};
    {
        JournalHold hold;
        if (!hold.held)
            return false;
        run.write([&](Hands &h) {
            h.click(end);
            h.pause(800);
            h.typeWords(words.mid(0, 2));
            h.pause(1500);
            const int notices = h.barNotices();
            savedAt = nowMs();
            h.command('s', false, true);
            h.pause(300);
            h.type(words.at(2));
            h.pause(400);
            if (windowManager) {
                h.click(closeAt);
                h.pause(400);
            }
            h.command(kF4, true);
            if (!h.waitUntil([&] { return h.boxShows() || h.barNotices() > notices; }, 30000))
                return;
            h.look([&hold] { hold.release(); });
            h.pause(3000); // a close request carried out later asks by now
        });
    }
    const int questions =
        savedAt >= 0 ? boxesSaying(run, QStringLiteral("This journal entry has been modified"), savedAt) : 0;
    *f = pageFigures(run, editor);
    f->carriedOutLater = questions;
    f->setGoal(QStringLiteral("close_questions_later"), questions, 0);
    closeEditor(editor);
    return true;
}

// In one editor, three times: words, a command and what it brings (a box
// or a bar), words, Ctrl+S; whether the words typed after it were stored.
// The commands: Ctrl+S refused (the journal held, freed before the next
// Ctrl+S), File > Close answered by Escape, the page display ended.
bool ctrlSAfterBox(CaseRun &run, Figures *f)
{
    const Editor editor = openEntry(run.manager, kFirstLineEntry + 19);
    if (!editor.window)
        return false;
    const QPoint end = pageEnd(editor);
    auto hold = std::make_unique<JournalHold>();
    if (!hold->held)
        return false;
    struct Part
    {
        const char *name;
        std::function<void(Hands &)> command; // and the writer's answer
    };
    const QList<Part> parts{
        {"a refused save",
         [&hold](Hands &h) {
             h.command('s', false, true);
             h.answerQuestion(kReturn, 30000);
             h.look([&hold] { hold->release(); }); // the other program lets go
         }},
        {"a close question answered by Escape",
         [](Hands &h) {
             menuClose(h, {});
             h.answerQuestion(kEscape);
         }},
        {"the page display ended",
         [&](Hands &h) {
             killRenderer(h, run, editor);
             h.answerQuestion(kReturn, 30000, 1000);
         }},
    };
    QList<QStringList> before;
    QList<QStringList> after;
    QString last = QLatin1String(kLineEnd);
    for (int i = 0; i < parts.size(); ++i) {
        before << run.words(2, QStringLiteral("page"), last);
        after << run.words(2, QStringLiteral("page"), before.last().last().trimmed());
        last = after.last().last().trimmed();
    }
    int saved = 0;
    run.write([&](Hands &h) {
        h.click(end);
        h.pause(800);
        for (int i = 0; i < parts.size(); ++i) {
            h.typeWords(before.at(i));
            h.pause(1500);
            parts.at(i).command(h);
            h.pause(800);
            h.typeWords(after.at(i));
            h.pause(300);
            h.command('s', false, true);
            h.pause(2000);
            QString stored;
            h.look([&] { stored = plainPage(storedPage(editor.id)); });
            const bool storedAll =
                std::all_of(after.at(i).cbegin(), after.at(i).cend(),
                            [&stored](const QString &word) { return stored.contains(word.trimmed()); });
            saved += storedAll ? 1 : 0;
            std::fprintf(stderr, "  %.1f s: after %s, the words typed after it %s\n", nowMs() / 1000.0,
                         parts.at(i).name, storedAll ? "were stored" : "were NOT stored");
        }
    });
    hold.reset();
    *f = pageFigures(run, editor);
    f->own["saves_tried"] = double(parts.size());
    f->setGoal(QStringLiteral("saved_after_box"), saved, double(parts.size()));
    closeEditor(editor);
    return true;
}

// " rep", " zz", the renderer killed, a key held while the page display is
// shown again, " qword", Return: the keys at the caret.
bool keysDuringRestart(CaseRun &run, Figures *f)
{
    const Editor editor = openEntry(run.manager, kFirstLineEntry + 22);
    if (!editor.window)
        return false;
    const QPoint end = pageEnd(editor);
    run.write([&](Hands &h) {
        h.click(end);
        h.pause(1000);
        h.type(QStringLiteral(" rep"));
        h.pause(3000);
        h.type(QStringLiteral(" zz"));
        killRenderer(h, run, editor);
        h.hold('k', 1500);
        h.type(QStringLiteral(" qword"));
        h.command(kReturn);
        h.pause(1500);
    });
    waitFor([&] { return rendererOf(editor) > 0; }, kShowLimitMs);
    bool open = false;
    const QString page = plainPage(pageNow(editor, &open));
    // The held key typed itself as often as the key repeated: the longest
    // run of it in the page.
    static const QRegularExpression repeated(QStringLiteral("k+"));
    QString held = QStringLiteral("k");
    for (auto it = repeated.globalMatch(page); it.hasNext();) {
        const QString found = it.next().captured();
        if (found.size() > held.size())
            held = found;
    }
    run.shared.keysTyped += int(held.size());
    run.tokens = {{QStringLiteral(" rep"), QStringLiteral("rep"), QStringLiteral("page"), QLatin1String(kLineEnd)},
                  {QStringLiteral(" zz"), QStringLiteral("zz"), QStringLiteral("page"), QStringLiteral("rep")},
                  {held, held, QStringLiteral("page"), QStringLiteral("zz")},
                  {QStringLiteral(" qword"), QStringLiteral("qword"), QStringLiteral("page"), held}};
    std::fprintf(stderr, "  the page (%s) reads: %s\n", open ? "in the editor" : "as stored",
                 qPrintable(page.right(400).replace(QLatin1Char('\n'), QStringLiteral("⏎"))));
    // The Return typed last is the writer's own line break.
    QMap<QString, QString> fields{{QStringLiteral("page"), page}, {QStringLiteral("title"), titleOf(editor)}};
    *f = run.figures(fields, std::max(0, newLinesAfter(page, QLatin1String(kLineEnd)) - 1));
    f->own["held_key_repeats"] = double(held.size());
    closeEditor(editor);
    return true;
}

// The menu of a window's menu bar by its title ("&File"), and where its
// title shows on the screen.
QMenu *menuOf(QMainWindow *window, const QString &title, QPoint *at)
{
    QMenuBar *bar = window->menuBar();
    const QList<QAction *> actions = bar->actions();
    for (QAction *action : actions) {
        if (action->menu() && action->text() == title) {
            *at = bar->mapToGlobal(bar->actionGeometry(action).center());
            return action->menu();
        }
    }
    return nullptr;
}

// File > New Page... by keys, the page named and Return (OK) pressed, then
// "hello there" typed on at once, as the new page loads, and Ctrl+S: the
// words in the new page, and stored there.
bool newPageTyping(CaseRun &run, Figures *f)
{
    const Editor editor = openEntry(run.manager, kFirstLineEntry + 23);
    if (!editor.window)
        return false;
    QPoint fileAt;
    QMenu *file = menuOf(editor.window, QStringLiteral("&File"), &fileAt);
    QAction *newPage = nullptr;
    for (QAction *action : file ? file->actions() : QList<QAction *>()) {
        if (action->text().remove(QLatin1Char('&')) == QLatin1String("New Page..."))
            newPage = action;
    }
    if (!newPage) {
        std::fprintf(stderr, "the editor has no File > New Page...\n");
        return false;
    }
    const QPoint end = pageEnd(editor);
    const QStringList name = run.words(1, QStringLiteral("tab"), QStringLiteral("^"));
    run.tokens.append(
        {QStringLiteral("hello"), QStringLiteral("hello"), QStringLiteral("new page"), QStringLiteral("^")});
    run.tokens.append(
        {QStringLiteral(" there"), QStringLiteral("there"), QStringLiteral("new page"), QStringLiteral("hello")});
    const auto modal = [] { return QApplication::activeModalWidget(); };
    run.write([&](Hands &h) {
        h.click(end);
        h.pause(800);
        h.command('f', true);
        if (!h.waitToSee([&] { return file->isVisible(); }, 5000))
            return;
        h.pause(500);
        h.command(kReturn); // the menu's first entry, New Page...
        if (!h.waitToSee([&] { return modal() && modal()->isVisible(); }, 10000))
            return;
        // The writer types the name where the caret shows: into the dialog
        // once it has the keyboard, else into its field after a click.
        if (!h.waitToSee([&] { return modal() && modal()->isActiveWindow(); }, 3000))
            h.click(h.aim([&] { return modal() ? centerOf(modal()->findChild<QLineEdit *>()) : QPoint(-1, -1); }));
        h.pause(600);
        h.typeWords(name);
        h.pause(400);
        // OK by its key, and the words typed on a key's gap after it, while
        // the new page loads.
        static_assert(kKeyGapMs < 100, "the words follow OK within 100 ms");
        h.command(kReturn);
        h.type(QStringLiteral("hello there"));
        h.pause(600);
        h.command('s', false, true);
        h.pause(2500);
    });
    const auto pageText = [&](int index) {
        HtmlEditor *page = editor.window ? editor.window->pageEditor(index) : nullptr;
        bool read = false;
        const QString html = page ? page->getContent(&read) : QString();
        return read ? plainPage(html) : QString();
    };
    auto *tabs = editor.window ? editor.window->findChild<QTabWidget *>(QStringLiteral("tabPages")) : nullptr;
    const QString first = pageText(0);
    const QString added = pageText(1).trimmed();
    const QString storedAdded = plainPage(storedPage(editor.id, 1));
    std::fprintf(stderr, "  the new page reads: %s; stored: %s\n", qPrintable(added),
                 qPrintable(storedAdded.trimmed()));
    QMap<QString, QString> fields{{QStringLiteral("page"), first},
                                  {QStringLiteral("new page"), added},
                                  {QStringLiteral("tab"), tabs && tabs->count() > 1 ? tabs->tabText(1) : QString()},
                                  {QStringLiteral("title"), titleOf(editor)}};
    *f = run.figures(fields,
                     std::max(0, newLinesAfter(first, QLatin1String(kLineEnd))) + int(added.count(QLatin1Char('\n'))));
    f->own["pages"] = tabs ? tabs->count() : 0;
    f->setGoal(QStringLiteral("stored"), storedAdded.contains(QLatin1String("hello there")) ? 1 : 0, 1);
    closeEditor(editor);
    return true;
}

// The login of a data folder whose master database names no last writer
// (the journal manager stores the writer as it closes: a program killed at
// once leaves none, as this fresh folder has none): the writer types the
// password as soon as the login shows, and Return.
bool loginAfterCrash(CaseRun &run, Figures *f)
{
    struct Seen
    {
        bool shown = false;
        QString writerAtShow;
        QString writer;
        QString password;
    } seen;
    bool helped = false; // the benchmark had to log in itself
    qint64 quietSince = -1;
    const QString password = QLatin1String(BenchWriter::kPassword);
    const QStringList parts = password.split(QLatin1Char(' '));
    QString previous = QStringLiteral("^");
    for (int i = 0; i < parts.size(); ++i) {
        const QString typed = i == 0 ? parts.at(i) : QLatin1Char(' ') + parts.at(i);
        run.tokens.append({typed, parts.at(i), QStringLiteral("password"), previous});
        previous = parts.at(i);
    }
    Writer writer(run.display, run.shared, [&](Hands &h) {
        const auto login = [] { return qobject_cast<DialogLogin *>(QApplication::activeModalWidget()); };
        if (!h.waitToSee([&] { return login() && login()->isVisible(); }, kShowLimitMs))
            return;
        h.waitToSee([&] { return login() && login()->isActiveWindow(); }, 5000);
        h.pause(1000);
        h.type(password);
        h.pause(400);
        h.command(kReturn);
        h.pause(1000);
    });
    if (!writer.open())
        return false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto *login = qobject_cast<DialogLogin *>(QApplication::activeModalWidget());
        auto *writerBox = login ? login->findChild<QComboBox *>(QStringLiteral("writerBox")) : nullptr;
        auto *passwordField = login ? login->findChild<QLineEdit *>(QStringLiteral("passwordField")) : nullptr;
        if (!writerBox || !passwordField || !login->isVisible())
            return;
        if (!seen.shown) {
            seen.shown = true;
            seen.writerAtShow = writerBox->currentText();
            std::fprintf(stderr, "  %.1f s: the login shows the writer '%s', the keyboard in %s\n", nowMs() / 1000.0,
                         qPrintable(seen.writerAtShow),
                         QApplication::focusWidget() ? qPrintable(QApplication::focusWidget()->objectName()) : "none");
        }
        if (helped)
            return;
        seen.writer = writerBox->currentText();
        seen.password = passwordField->text();
        // The writer is done and the login still waits (no box over it):
        // the benchmark logs in itself, to end the run.
        if (!writer.isFinished() || run.boxes.anyShown()) {
            quietSince = -1;
            return;
        }
        if (quietSince < 0)
            quietSince = nowMs();
        if (nowMs() - quietSince < 5000)
            return;
        helped = true;
        std::fprintf(stderr, "  the login stays: the benchmark logs in\n");
        writerBox->setEditText(QLatin1String(BenchWriter::kWriter));
        passwordField->setText(password);
        login->findChild<QPushButton *>(QStringLiteral("okButton"))->click();
    });
    watch.start(20);
    run.boxes.writer = &writer;
    writer.start();
    StartupOptions options;
    options.prepareEditors = true;
    const int started = startMeridane(options);
    while (!writer.isFinished())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    run.settle(nowMs());
    watch.stop();
    run.boxes.writer = nullptr;
    const QList<QWidget *> windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (auto *manager = qobject_cast<WindowMgrJournals *>(window); manager && manager->isVisible())
            run.manager = manager;
    }
    *f = run.figures({{QStringLiteral("password"), seen.password}, {QStringLiteral("writer box"), seen.writer}}, 0);
    f->setGoal(QStringLiteral("login_shows_writer"), seen.writerAtShow.isEmpty() ? 0 : 1, 1);
    f->setGoal(QStringLiteral("writer_box_changed"), seen.writer == seen.writerAtShow ? 0 : 1, 0);
    f->setGoal(QStringLiteral("login_worked"), started == 0 && run.manager && !helped ? 1 : 0, 1);
    return started == 0 && run.manager;
}

// From the journal manager, a window opened by its keys, and two words
// typed as it shows: the keys go to the window opened, and nothing presses
// the journal manager's buttons.
bool windowOpenedByKeys(CaseRun &run, Figures *f)
{
    struct Trial
    {
        const char *name;
        std::function<void(Hands &)> keys;
    };
    const QList<Trial> trials{
        {"the prompt manager (Alt+M, Return)",
         [](Hands &h) {
             h.command('m', true);
             h.pause(500);
             h.command(kReturn);
         }},
        {"the to-do lists (Ctrl+P)", [](Hands &h) { h.command('p', false, true); }},
        {"the import wizard (Ctrl+I)", [](Hands &h) { h.command('i', false, true); }},
    };
    int buttonsPressed = 0;
    QObject context;
    const QList<QAbstractButton *> buttons = run.manager->findChildren<QAbstractButton *>();
    for (QAbstractButton *button : buttons) {
        QObject::connect(button, &QAbstractButton::clicked, &context, [&buttonsPressed, button] {
            ++buttonsPressed;
            std::fprintf(stderr, "  %.1f s: the journal manager's %s was pressed\n", nowMs() / 1000.0,
                         qPrintable(button->text().simplified()));
        });
    }
    struct Phase
    {
        QPointer<QWidget> window;
        const char *name = nullptr;
        const QWidget *opened = nullptr; // the window, as it was: closed, it may go
        bool hadKeyboard = false;
        qint64 from = 0;
        qint64 to = 0;
        int keys = 0;
    };
    QList<Phase> phases;
    const QString rowTitle = QStringLiteral("Line entry %1").arg(kFirstLineEntry + 24);
    run.write([&](Hands &h) {
        for (const Trial &trial : trials) {
            h.click(h.aim([&] { return entryRow(run.manager, rowTitle); }));
            h.pause(1200);
            QList<QPointer<QWidget>> before;
            h.look([&] {
                const QList<QWidget *> windows = QApplication::topLevelWidgets();
                for (QWidget *window : windows) {
                    if (window->isVisible())
                        before << window;
                }
            });
            trial.keys(h);
            Phase phase;
            phase.name = trial.name;
            h.waitToSee(
                [&] {
                    const QList<QWidget *> windows = QApplication::topLevelWidgets();
                    for (QWidget *window : windows) {
                        const Qt::WindowType type = window->windowType();
                        if (window->isVisible() && !before.contains(window)
                            && (type == Qt::Window || type == Qt::Dialog))
                            phase.window = window;
                    }
                    return !phase.window.isNull();
                },
                15000);
            h.pause(1000); // the writer sees it, and types into it
            h.look([&] {
                phase.opened = phase.window;
                phase.hadKeyboard = phase.window && phase.window->isActiveWindow();
                std::fprintf(stderr, "  %s: %s shows, %s\n", trial.name,
                             phase.window ? phase.window->metaObject()->className() : "nothing",
                             phase.hadKeyboard ? "with the keyboard" : "without the keyboard");
            });
            QStringList words;
            for (int i = 0; i < 2; ++i)
                words << QLatin1Char(' ') + typedWord(run.wordCount++);
            phase.from = nowMs();
            h.typeWords(words);
            for (const QString &word : std::as_const(words))
                phase.keys += keyCount(word);
            h.pause(1200);
            phase.to = nowMs();
            phases << phase;
            h.look([&] {
                if (phase.window) {
                    Seams::setMessageBox([](const Seams::MessageRequest &) { return QMessageBox::Discard; });
                    phase.window->close();
                    Seams::setMessageBox({});
                }
                run.manager->raise();
                run.manager->activateWindow();
            });
            h.pause(1500);
        }
    });
    *f = run.figures({}, 0);
    int opened = 0;
    int withKeyboard = 0;
    for (const Phase &phase : std::as_const(phases)) {
        opened += phase.opened ? 1 : 0;
        withKeyboard += phase.hadKeyboard ? 1 : 0;
        int there = 0;
        int elsewhere = 0;
        QStringList elsewhereIn;
        for (const KeyWatch::Seen &key : std::as_const(run.keysSeen.keys)) {
            if (key.at < phase.from || key.at > phase.to)
                continue;
            if (phase.opened && key.window == phase.opened) {
                ++there;
            } else {
                ++elsewhere;
                if (!elsewhereIn.contains(key.className))
                    elsewhereIn << key.className;
            }
        }
        std::fprintf(
            stderr, "  %s: %d keys typed, %d in it, %d elsewhere%s\n", phase.name, phase.keys, there, elsewhere,
            qPrintable(elsewhereIn.isEmpty() ? QString()
                                             : QStringLiteral(" (%1)").arg(elsewhereIn.join(QStringLiteral(", ")))));
        f->inPlace += there;
        f->misplaced += elsewhere;
        f->lostUnsaid += std::max(0, phase.keys - there - elsewhere);
    }
    f->setGoal(QStringLiteral("windows_opened"), opened, double(trials.size()));
    f->setGoal(QStringLiteral("opened_with_keyboard"), withKeyboard, double(trials.size()));
    f->setGoal(QStringLiteral("manager_buttons_pressed"), buttonsPressed, 0);
    return true;
}

// " ab😀cd" typed slowly and the renderer killed at once: the text, kept or
// named as typed; then " 😀😀😀" the same.
bool emojiNamed(CaseRun &run, Figures *f)
{
    const Editor editor = openEntry(run.manager, kFirstLineEntry + 25);
    if (!editor.window)
        return false;
    const QPoint end = pageEnd(editor);
    const QString emoji = QString::fromUcs4(U"\U0001F600");
    const QString first = QStringLiteral("ab") + emoji + QStringLiteral("cd");
    const QString second = emoji.repeated(3);
    run.tokens.append({QLatin1Char(' ') + first, first, QStringLiteral("page"), QLatin1String(kLineEnd)});
    run.tokens.append({QLatin1Char(' ') + second, second, QStringLiteral("page"), first});
    const auto pageShown = [&] {
        bool read = false;
        return rendererOf(editor) > 0 && editor.page->getContent(&read).contains(QLatin1String(kLineEnd)) && read;
    };
    run.write([&](Hands &h) {
        for (const QString &text : {first, second}) {
            h.click(end);
            h.pause(1000);
            h.type(QLatin1Char(' ') + text);
            h.pause(50);
            killRenderer(h, run, editor);
            h.answerQuestion(kReturn, 30000, 1500); // a box answered, a bar read
            h.waitToSee(pageShown, kShowLimitMs);
            h.pause(1000);
        }
    });
    *f = pageFigures(run, editor);
    bool open = false;
    const QString page = plainPage(pageNow(editor, &open));
    const QStringList messages = run.messages();
    int whole = 0;
    for (const QString &text : {first, second}) {
        const bool named = std::any_of(messages.cbegin(), messages.cend(),
                                       [&text](const QString &message) { return message.contains(text); });
        whole += page.contains(text) || named ? 1 : 0;
    }
    f->setGoal(QStringLiteral("texts_kept_or_named_whole"), whole, 2);
    closeEditor(editor);
    return true;
}

// A new record template's close question: Escape (and, with a window
// manager, Alt+F4) keeps the editor open, the keyboard back in the field;
// Return saves.
bool templateCloseEscape(CaseRun &run, Figures *f)
{
    const bool withWindowManager = !qgetenv("BENCH_WM").isEmpty();
    RcTemplateFolder *folder = nullptr;
    if (gpBuf && !gpBuf->getAllTemplateFolders().isEmpty())
        folder = gpBuf->getAllTemplateFolders().first();
    if (!folder) {
        std::fprintf(stderr, "the journal has no template folder\n");
        return false;
    }
    QPointer<WindowRcTemplate> editor = new WindowRcTemplate(nullptr, folder, -1);
    editor->setAttribute(Qt::WA_DeleteOnClose);
    editor->show();
    if (!placeRight(editor))
        return false;
    BenchWriter::idle(1000);
    // The template's own page (its name and description) shows once the
    // writer clicks the template at the top of its tree.
    auto *tree = editor->findChild<QTreeWidget *>(QStringLiteral("fieldTree"));
    // The template's description (its field pages have one each, hidden).
    QPointer<QTextEdit> description;
    const auto shownDescription = [&] {
        const QList<QTextEdit *> edits = editor->findChildren<QTextEdit *>(QStringLiteral("descriptionEdit"));
        for (QTextEdit *edit : edits) {
            if (edit->isVisible())
                description = edit;
        }
        return !description.isNull();
    };
    if (!tree || tree->topLevelItemCount() == 0) {
        std::fprintf(stderr, "the template editor shows no tree or no description\n");
        return false;
    }
    const QPoint templateAt = tree->viewport()->mapToGlobal(tree->visualItemRect(tree->topLevelItem(0)).center());
    const QStringList words = run.words(2, QStringLiteral("description"), QStringLiteral("^"));
    const QStringList more = run.words(1, QStringLiteral("description"), words.last());
    QString descriptionNow;
    QTimer sample;
    QObject::connect(&sample, &QTimer::timeout, [&] {
        if (description)
            descriptionNow = description->toPlainText();
    });
    sample.start(50);
    bool keptByEscape = false;
    bool keptByAltF4 = false;
    bool savedByReturn = false;             // the question came, to be answered by Return
    const auto closeByKeys = [](Hands &h) { // File > Close Template Editor Window
        h.command('f', true);
        h.pause(400);
        h.command(kReturn);
    };
    const auto editorStays = [&](Hands &h) {
        return h.sees([&] { return editor && editor->isVisible(); }) && !h.boxShows();
    };
    run.write([&](Hands &h) {
        h.click(templateAt);
        if (!h.waitToSee(shownDescription, 5000))
            return;
        h.pause(600);
        h.click(h.aim([&] { return centerOf(description); }));
        h.pause(600);
        h.typeWords(words);
        h.pause(1000);
        closeByKeys(h);
        h.answerQuestion(kEscape);
        h.pause(1200);
        keptByEscape = editorStays(h);
        if (!keptByEscape)
            return;
        if (withWindowManager) {
            closeByKeys(h);
            if (waitForBox(h, 15000)) {
                h.pause(600);
                h.answer(kF4, true);
                h.waitUntil([&h] { return !h.boxShows(); }, 5000);
            }
            h.pause(1200);
            keptByAltF4 = editorStays(h);
            if (!keptByAltF4)
                return;
        }
        h.typeWords(more);
        h.pause(600);
        closeByKeys(h);
        savedByReturn = waitForBox(h, 15000);
        h.answerQuestion(kReturn);
        h.pause(2000);
    });
    sample.stop();
    const bool open = editor && editor->isVisible();
    const int stored = storedCount(QStringLiteral("SELECT COUNT(*) FROM rctemplate WHERE mt_description LIKE ?"),
                                   {QStringLiteral("%%1%").arg(more.last().trimmed())});
    std::fprintf(stderr, "  the description reads: '%s'; the editor is %s\n", qPrintable(descriptionNow),
                 open ? "open" : "closed");
    *f = run.figures({{QStringLiteral("description"), descriptionNow}}, int(descriptionNow.count(QLatin1Char('\n'))));
    f->setGoal(QStringLiteral("kept_by_escape"), keptByEscape ? 1 : 0, 1);
    if (withWindowManager)
        f->setGoal(QStringLiteral("kept_by_alt_f4"), keptByAltF4 ? 1 : 0, 1);
    f->setGoal(QStringLiteral("saved_by_return"), savedByReturn && stored > 0 && !open ? 1 : 0, 1);
    closeDiscarding(editor);
    return true;
}

// The journal held: a contact's notes changed, another contact clicked (the
// window's own save of the notes is refused after the database's wait),
// and meanwhile a click into an entry's page and a word every 0.8 s, the
// renderer killed after the tenth: what the program tells by itself takes
// none of the typing.
bool noticeWhileTyping(CaseRun &run, Figures *f)
{
    const Editor editor = openEntry(run.manager, kFirstLineEntry + 26);
    if (!editor.window)
        return false;
    QWidget *contacts = WindowLinks::open(WindowLinks::Link::ContactManager, run.manager);
    if (!contacts || !placeAt(contacts, QRect(0, 0, 800, 950)))
        return false;
    BenchWriter::idle(1000);
    QTreeView *list = treeShowing(contacts, QStringLiteral("Ann"));
    auto *notes = contacts->findChild<QPlainTextEdit *>(QStringLiteral("notesEdit"));
    if (!list || !notes) {
        std::fprintf(stderr, "the contact manager lacks its list or notes\n");
        return false;
    }
    const QPoint ann = itemShowing(list, QStringLiteral("Ann"));
    const QPoint bob = itemShowing(list, QStringLiteral("Bob"));
    const QPoint notesAt = centerOf(notes);
    const QPoint end = pageEnd(editor);
    const QStringList inNotes = run.words(1, QStringLiteral("notes"), QStringLiteral("^"));
    const QStringList inPage = run.words(14, QStringLiteral("page"), QLatin1String(kLineEnd));
    QString notesNow;
    QTimer sample;
    QObject::connect(&sample, &QTimer::timeout, [&] {
        if (notes->isVisible())
            notesNow = notes->toPlainText();
    });
    sample.start(50);
    auto hold = std::make_unique<JournalHold>();
    if (!hold->held)
        return false;
    run.write([&](Hands &h) {
        h.click(ann);
        h.pause(1500);
        h.click(notesAt);
        h.pause(600);
        h.typeWords(inNotes);
        h.pause(800);
        h.click(bob); // the window stores Ann's notes by itself: refused after the database's wait
        h.pause(300);
        h.click(end);
        h.pause(300);
        const qint64 start = nowMs();
        for (int i = 0; i < inPage.size(); ++i) {
            h.pause(int(start + i * 800 - nowMs()));
            h.type(inPage.at(i));
            if (i == 9)
                killRenderer(h, run, editor);
        }
        h.pause(1500);
    });
    hold.reset();
    sample.stop();
    std::fprintf(stderr, "  the notes read: '%s'\n", qPrintable(notesNow));
    waitFor([&] { return rendererOf(editor) > 0; }, kShowLimitMs);
    *f = pageFigures(run, editor, {{QStringLiteral("notes"), notesNow}});
    const QStringList messages = run.messages();
    f->own["save_refusal_told"] =
        std::any_of(messages.cbegin(), messages.cend(),
                    [](const QString &m) { return m.contains(QLatin1String("could not be saved")); })
            ? 1
            : 0;
    closeDiscarding(contacts);
    closeEditor(editor);
    return true;
}
// Ten cycles of words, Ctrl+S, words and the renderer ended, with pauses of
// 0 to 4 s between them, then Ctrl+S: no word that a save stored, nor one
// typed 4 s or more before an end (longer than the interval of the page's
// copies), is missing from the page stored last.
bool restartCycles(CaseRun &run, Figures *f)
{
    constexpr int kCycles = 10;
    constexpr qint64 kCopiedWithinMs = 4000;
    const Editor editor = openEntry(run.manager, kFirstLineEntry + 27);
    if (!editor.window)
        return false;
    const QPoint end = pageEnd(editor);
    QList<QStringList> beforeSave;
    QList<QStringList> afterSave;
    QString last = QLatin1String(kLineEnd);
    for (int i = 0; i < kCycles; ++i) {
        beforeSave << run.words(2, QStringLiteral("page"), last);
        afterSave << run.words(2, QStringLiteral("page"), beforeSave.last().last().trimmed());
        last = afterSave.last().last().trimmed();
    }
    // Every word that the journal held at any time: what the saves stored.
    QSet<QString> stored;
    QTimer storedWatch;
    storedWatch.setInterval(200);
    QObject::connect(&storedWatch, &QTimer::timeout, [&] {
        const QString page = plainPage(storedPage(editor.id));
        for (const Token &token : std::as_const(run.tokens)) {
            if (page.contains(token.word))
                stored.insert(token.word);
        }
    });
    storedWatch.start();
    // Written by the writer's thread, read once it is done.
    QMap<QString, qint64> typedAt;
    QList<qint64> endsAt;
    run.write([&](Hands &h) {
        const auto typeWords = [&](const QStringList &words) {
            for (const QString &word : words) {
                h.type(word);
                typedAt[word.trimmed()] = nowMs();
                h.pause(kWordPauseMs);
            }
        };
        h.click(end);
        h.pause(800);
        for (int i = 0; i < kCycles; ++i) {
            // Pauses of 0 to 4 s, each length in each place.
            typeWords(beforeSave.at(i));
            h.pause(i % 5 * 1000);
            h.command('s', false, true);
            typeWords(afterSave.at(i));
            h.pause((i * 2 + 1) % 5 * 1000);
            killRenderer(h, run, editor);
            endsAt << nowMs();
            h.pause((i * 3 + 2) % 5 * 1000);
        }
        h.pause(1000);
        h.command('s', false, true);
        h.pause(3000);
    });
    waitFor([&] { return rendererOf(editor) > 0; }, kShowLimitMs);
    storedWatch.stop();
    const QString storedLast = plainPage(storedPage(editor.id));
    int savedLost = 0;
    for (const QString &word : std::as_const(stored)) {
        if (!storedLast.contains(word)) {
            ++savedLost;
            std::fprintf(stderr, "  %s: stored by a save, missing from the page stored last\n", qPrintable(word));
        }
    }
    int copiedLost = 0;
    for (auto it = typedAt.cbegin(); it != typedAt.cend(); ++it) {
        const auto nextEnd =
            std::find_if(endsAt.cbegin(), endsAt.cend(), [&it](qint64 endAt) { return endAt >= it.value(); });
        if (nextEnd == endsAt.cend() || *nextEnd - it.value() < kCopiedWithinMs || storedLast.contains(it.key()))
            continue;
        ++copiedLost;
        std::fprintf(stderr, "  %s: typed %.1f s before an end, missing from the page stored last\n",
                     qPrintable(it.key()), double(*nextEnd - it.value()) / 1000.0);
    }
    *f = pageFigures(run, editor);
    f->setGoal(QStringLiteral("saved_words_lost"), savedLost, 0);
    f->setGoal(QStringLiteral("words_lost_typed_4s_before"), copiedLost, 0);
    closeEditor(editor);
    return true;
}

// A window of another program that counts the keys it gets: this benchmark
// run again ("--key-counter x,y,width,height"), a window that takes the
// keyboard when clicked and says "key" for every key pressed in it.
class OtherProgram
{
public:
    explicit OtherProgram(const QRect &where)
        : m_where(where)
    {
        m_process.start(
            QCoreApplication::applicationFilePath(),
            {QStringLiteral("--key-counter"),
             QStringLiteral("%1,%2,%3,%4").arg(where.x()).arg(where.y()).arg(where.width()).arg(where.height())});
        QElapsedTimer limit;
        limit.start();
        while (!m_said.contains("ready\n") && limit.elapsed() < 30000 && m_process.state() != QProcess::NotRunning) {
            m_process.waitForReadyRead(200);
            m_said += m_process.readAllStandardOutput();
        }
        m_ready = m_said.contains("ready\n");
        if (!m_ready)
            std::fprintf(stderr, "the other program's window did not show\n");
    }
    ~OtherProgram()
    {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    bool isReady() const { return m_ready; }
    // Its window's center on the screen (where the writer clicks it).
    QPoint center() const { return m_where.center(); }
    // The keys it got so far. On the program's thread.
    int keys()
    {
        m_said += m_process.readAllStandardOutput();
        return int(m_said.count("key\n"));
    }

private:
    QRect m_where;
    QProcess m_process;
    QByteArray m_said;
    bool m_ready = false;
};

// The other program's side of OtherProgram.
int keyCounter(int argc, char **argv, const QString &where)
{
    class Counter : public QWidget
    {
    public:
        Counter()
        {
            setWindowTitle(QStringLiteral("Another program"));
            m_label = new QLabel(QStringLiteral("keys: 0"), this);
            m_label->move(10, 10);
            m_label->resize(200, 30);
        }

    protected:
        void keyPressEvent(QKeyEvent *event) override
        {
            std::fputs("key\n", stdout);
            std::fflush(stdout);
            m_label->setText(QStringLiteral("keys: %1").arg(++m_keys));
            event->accept();
        }
        // Without a window manager a program takes the keyboard itself when clicked.
        void mousePressEvent(QMouseEvent *event) override
        {
            activateWindow();
            event->accept();
        }

    private:
        QLabel *m_label = nullptr;
        int m_keys = 0;
    };
    QApplication app(argc, argv);
    const QStringList numbers = where.split(QLatin1Char(','));
    if (numbers.size() != 4)
        return 1;
    Counter counter;
    counter.setGeometry(numbers.at(0).toInt(), numbers.at(1).toInt(), numbers.at(2).toInt(), numbers.at(3).toInt());
    counter.show();
    if (!QTest::qWaitForWindowExposed(&counter, 20000))
        return 1;
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
    return app.exec();
}

// Another program's window has the keyboard as the page display ends: the
// writer moved to it 1 s before the end, and, later, right after an end.
// The restart takes the keyboard from it in neither case: it gets all of
// the 50 keys typed into it.
bool restartLeavesOtherProgramKeyboard(CaseRun &run, Figures *f)
{
    constexpr int kOtherKeys = 50;
    const Editor editor = openEntry(run.manager, kFirstLineEntry + 28);
    if (!editor.window)
        return false;
    // Over the journal manager, beside the editor.
    OtherProgram other(QRect(100, 300, 500, 300));
    if (!other.isReady())
        return false;
    const QPoint end = pageEnd(editor);
    const QPoint otherAt = other.center();
    const QStringList first = run.words(2, QStringLiteral("page"), QLatin1String(kLineEnd));
    const QStringList second = run.words(2, QStringLiteral("page"), first.last().trimmed());
    // Keys of letters that no word typed into the entry holds together.
    const QString otherKeys = QStringLiteral("jw").repeated(kOtherKeys / 2);
    int gotBefore = 0;
    int gotAfter = 0;
    run.write([&](Hands &h) {
        const auto keysGot = [&h, &other] {
            int keys = 0;
            h.look([&] { keys = other.keys(); });
            return keys;
        };
        h.click(end);
        h.pause(800);
        h.typeWords(first);
        h.pause(1500);
        h.click(otherAt);
        h.pause(1000);
        int before = keysGot();
        killRenderer(h, run, editor);
        h.type(otherKeys, false);
        h.pause(3000);
        gotBefore = keysGot() - before;
        std::fprintf(stderr, "  %.1f s: moved 1 s before the end, the other program got %d of %d keys\n",
                     nowMs() / 1000.0, gotBefore, kOtherKeys);

        h.click(end);
        h.pause(1000);
        h.typeWords(second);
        h.pause(1500);
        before = keysGot();
        killRenderer(h, run, editor);
        h.click(otherAt);
        h.type(otherKeys, false);
        h.pause(3000);
        gotAfter = keysGot() - before;
        std::fprintf(stderr, "  %.1f s: moved right after the end, the other program got %d of %d keys\n",
                     nowMs() / 1000.0, gotAfter, kOtherKeys);
    });
    waitFor([&] { return rendererOf(editor) > 0; }, kShowLimitMs);
    *f = pageFigures(run, editor);
    bool open = false;
    const QString page = plainPage(pageNow(editor, &open));
    static const QRegularExpression otherRun(QStringLiteral("(?:jw|wj)[jw]*"));
    int inEntry = 0;
    for (auto it = otherRun.globalMatch(page); it.hasNext();)
        inEntry += int(it.next().capturedLength());
    f->setGoal(QStringLiteral("other_program_keys_moved_before_end"), gotBefore, kOtherKeys);
    f->setGoal(QStringLiteral("other_program_keys_moved_after_end"), gotAfter, kOtherKeys);
    f->own["other_program_keys_in_entry"] = inEntry;
    closeEditor(editor);
    return true;
}

// The cases of keys and close requests around a box --------------------------

// How many keys of `typed` the pieces account for (texts the program named
// as typed, texts that went into fields): each piece that is a part of
// `typed` covers its keys once, the longest first.
int keysCovered(const QString &typed, QStringList pieces)
{
    std::sort(pieces.begin(), pieces.end(), [](const QString &a, const QString &b) { return a.size() > b.size(); });
    QList<bool> covered(typed.size(), false);
    for (const QString &piece : std::as_const(pieces)) {
        if (piece.isEmpty())
            continue;
        for (qsizetype at = typed.indexOf(piece); at >= 0; at = typed.indexOf(piece, at + 1)) {
            const auto from = covered.begin() + at;
            if (std::none_of(from, from + piece.size(), [](bool c) { return c; })) {
                std::fill(from, from + piece.size(), true);
                break;
            }
        }
    }
    return int(std::count(covered.cbegin(), covered.cend(), true));
}

// The texts of the fields that show (line edits and text edits outside the
// bars), by field, and the field that has the keyboard.
struct FieldTexts
{
    QHash<const QWidget *, QString> texts;
    const QWidget *focus = nullptr;
};
FieldTexts fieldTexts()
{
    FieldTexts fields;
    const QList<QWidget *> widgets = QApplication::allWidgets();
    for (QWidget *widget : widgets) {
        if (!widget->isVisible() || barOf(widget))
            continue;
        if (const auto *line = qobject_cast<const QLineEdit *>(widget))
            fields.texts.insert(widget, line->text());
        else if (const auto *plain = qobject_cast<const QPlainTextEdit *>(widget))
            fields.texts.insert(widget, plain->toPlainText());
        else if (const auto *rich = qobject_cast<const QTextEdit *>(widget))
            fields.texts.insert(widget, rich->toPlainText());
    }
    fields.focus = QApplication::focusWidget();
    return fields;
}

// What came into a text between two looks: what lies between the part that
// stayed at its start and the part that stayed at its end.
QString addedText(const QString &before, const QString &after)
{
    qsizetype start = 0;
    while (start < before.size() && start < after.size() && before.at(start) == after.at(start))
        ++start;
    qsizetype end = 0;
    while (end < before.size() - start && end < after.size() - start
           && before.at(before.size() - 1 - end) == after.at(after.size() - 1 - end))
        ++end;
    return after.mid(start, after.size() - start - end);
}

// What was typed between two looks into the fields that had the keyboard
// at either (the others change as the window shows another item).
QStringList addedTexts(const FieldTexts &before, const FieldTexts &after)
{
    QList<const QWidget *> typedInto{before.focus};
    if (after.focus != before.focus)
        typedInto << after.focus;
    QStringList added;
    for (const QWidget *field : std::as_const(typedInto)) {
        if (!field || !after.texts.contains(field))
            continue;
        const QString text = addedText(before.texts.value(field), after.texts.value(field));
        if (!text.isEmpty())
            added << text;
    }
    return added;
}

// The writer clicks away the box that shows (its Cancel, No or OK), as a
// writer does whose key did not close it.
void clickBoxAway(Hands &h)
{
    h.click(h.aim([] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QAbstractButton *button = box ? wayOutOf(box) : nullptr;
        return button ? centerOf(button) : QPoint(-1, -1);
    }));
}

// A question that still shows, read: answered by Escape, and clicked away
// if it stays.
void escapeQuestion(Hands &h)
{
    if (!h.boxShows())
        return;
    h.answer(kEscape);
    if (h.waitUntil([&h] { return !h.boxShows(); }, 3000))
        return;
    clickBoxAway(h);
    h.waitUntil([&h] { return !h.boxShows(); }, 3000);
}

// A point of the title bar a window manager draws above the window.
QPoint titleBar(const QWidget *window)
{
    const QRect frame = window->frameGeometry();
    const int bar = window->geometry().top() - frame.top();
    return {frame.left() + frame.width() / 3, frame.top() + bar / 2};
}

// The item of a tree widget showing `text` at any depth, on the screen.
QPoint treeItemShowing(QTreeWidget *tree, const QString &text)
{
    const QList<QTreeWidgetItem *> items =
        tree ? tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive) : QList<QTreeWidgetItem *>();
    if (items.isEmpty())
        return {-1, -1};
    tree->scrollToItem(items.first());
    QCoreApplication::processEvents();
    return tree->viewport()->mapToGlobal(tree->visualItemRect(items.first()).center());
}

// A window whose delete command asks a question, with items of its own to
// delete (made before the window opens): the journal manager ("Delete
// Journal" on a chosen entry), the to-do manager ("Delete To-Do") and the
// record manager ("Delete Folder" on a chosen template folder).
struct DeleteAsker
{
    struct Item
    {
        QString name;
        int id = 0;
    };
    QPointer<QWidget> window;
    const char *deleteText;
    const char *table;  // where its items are stored
    const char *column; // by their id
    std::function<QPoint(const QString &)> at;
    QList<Item> items; // one for each round

    bool stored(const Item &item) const
    {
        return storedCount(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?")
                               .arg(QLatin1String(table), QLatin1String(column)),
                           {item.id})
               == 1;
    }
};

// The three askers, `rounds` items each, their windows open (the managers
// of to-dos and records on the right, the journal manager on the left).
bool openDeleteAskers(CaseRun &run, int rounds, std::array<DeleteAsker, 3> *askers)
{
    DeleteAsker &journals = (*askers)[0];
    DeleteAsker &todos = (*askers)[1];
    DeleteAsker &folders = (*askers)[2];
    journals = {run.manager,
                "Delete Journal",
                "jnls",
                "jnl_id",
                [&run](const QString &name) { return entryRow(run.manager, name); },
                {}};
    todos = {nullptr, "Delete To-Do", "todos", "todo_id", {}, {}};
    folders = {nullptr, "Delete Folder", "collection_rctemplate", "coll_id", {}, {}};
    for (int i = 0; i < rounds; ++i) {
        const int entry = kFirstLineEntry + 1 + i;
        journals.items << DeleteAsker::Item{QStringLiteral("Line entry %1").arg(entry), entry};
        KvTodo *todo = gpBuf->createTodo();
        todo->setTitle(QStringLiteral("Box to-do %1").arg(i + 1));
        if (!gpBuf->saveTodo(todo))
            return false;
        todos.items << DeleteAsker::Item{todo->getTitle(), todo->getId()};
        const QString folder = QStringLiteral("Box folder %1").arg(i + 1);
        folders.items << DeleteAsker::Item{folder, gpBuf->createTemplateFolder(0, folder, QString(), QString())};
        if (folders.items.last().id <= 0)
            return false;
    }
    todos.window = WindowLinks::open(WindowLinks::Link::TodoManager, run.manager);
    auto *allTodos =
        todos.window ? todos.window->findChild<QAbstractButton *>(QStringLiteral("allTodosButton")) : nullptr;
    if (!allTodos || !placeRight(todos.window)) {
        std::fprintf(stderr, "the to-do manager did not open\n");
        return false;
    }
    allTodos->click(); // every to-do in the list
    folders.window = WindowLinks::open(WindowLinks::Link::RecordManager, run.manager);
    if (!folders.window || !placeRight(folders.window)) {
        std::fprintf(stderr, "the record manager did not open\n");
        return false;
    }
    QPointer<QWidget> todoWindow = todos.window;
    QPointer<QWidget> folderWindow = folders.window;
    todos.at = [todoWindow](const QString &name) { return itemShowing(treeShowing(todoWindow, name), name); };
    folders.at = [folderWindow](const QString &name) {
        return treeItemShowing(folderWindow->findChild<QTreeWidget *>(QStringLiteral("folderTree")), name);
    };
    return true;
}

// The asker's window in front (the journal manager where it is, on the
// left), the writer looking at it: the point of its delete button; none
// (-1, -1) when it does not show.
QPoint bringDeleteAsker(CaseRun &run, const DeleteAsker &asker)
{
    if (asker.window == run.manager) {
        run.manager->raise();
        run.manager->activateWindow();
    }
    const bool placed =
        asker.window == run.manager ? QTest::qWaitForWindowActive(run.manager, kShowLimitMs) : placeRight(asker.window);
    QToolButton *deleteButton = toolButtonShowing(asker.window, QLatin1String(asker.deleteText));
    if (!placed || !deleteButton) {
        std::fprintf(stderr, "%s does not show\n", asker.deleteText);
        return {-1, -1};
    }
    BenchWriter::idle(1000);
    return centerOf(deleteButton);
}

// The items a delete took that the writer never chose to delete.
int deletedUnseen(const std::array<DeleteAsker, 3> &askers, const std::function<bool(int round)> &answeredYes = {})
{
    int deleted = 0;
    for (const DeleteAsker &asker : askers) {
        for (int round = 0; round < asker.items.size(); ++round) {
            const DeleteAsker::Item &item = asker.items.at(round);
            if (asker.stored(item) || (answeredYes && answeredYes(round)))
                continue;
            ++deleted;
            std::fprintf(stderr, "  %s: DELETED unasked\n", qPrintable(item.name));
        }
    }
    return deleted;
}

void closeDeleteAskers(CaseRun &run, const std::array<DeleteAsker, 3> &askers)
{
    for (const DeleteAsker &asker : askers) {
        if (asker.window != run.manager)
            closeDiscarding(asker.window);
    }
}

// A delete command clicked and typing on at once, as a question opens: in
// the three askers (DeleteAsker), "quiet winter" typed at a writer's pace
// right after the click (a space after "quiet" pressed the question's
// default, Yes), then "yesterday" (its "y" is Yes's key), then a space sent
// with the click in one go. The writer reads what shows for 1.2 s and
// answers a question still showing with Escape: nothing is deleted
// (rows_deleted_unseen), and every key typed went into a field or was named
// in a bar or box (keys_lost_unsaid; with a window manager the space sent
// with the click reaches the window before the click, and is left out).
bool keysAsAQuestionOpens(CaseRun &run, Figures *f)
{
    const QStringList typings{QStringLiteral("quiet winter"), QStringLiteral("yesterday"), QStringLiteral(" ")};
    const int withClick = 2; // the typing sent with the click
    std::array<DeleteAsker, 3> askers;
    if (!openDeleteAskers(run, int(typings.size()), &askers))
        return false;

    struct Round
    {
        QString typed;
        bool sentWithClick = false;
        qint64 from = 0;
        qint64 to = 0;
        FieldTexts before;
        FieldTexts after;
    };
    QList<Round> rounds;
    for (const DeleteAsker &asker : askers) {
        const QPoint deleteAt = bringDeleteAsker(run, asker);
        if (deleteAt.x() < 0)
            return false;
        run.write([&](Hands &h) {
            for (int t = 0; t < typings.size(); ++t) {
                Round round;
                round.typed = typings.at(t);
                round.sentWithClick = t == withClick;
                round.from = nowMs();
                h.look([&round] { round.before = fieldTexts(); });
                const QString name = asker.items.at(t).name;
                h.click(h.aim([&asker, &name] { return asker.at(name); }));
                h.pause(1200);
                if (t == withClick) {
                    h.clickWithText(deleteAt, round.typed);
                } else {
                    h.click(deleteAt);
                    h.pause(kKeyGapMs);
                    h.type(round.typed);
                }
                h.pause(1200); // the writer reads what shows
                escapeQuestion(h);
                h.pause(1000);
                h.look([&round] { round.after = fieldTexts(); });
                round.to = nowMs();
                rounds << round;
            }
        });
    }
    *f = run.figures({}, 0);
    const int deleted = deletedUnseen(askers);
    // A window manager holds a click until it has moved the keyboard: keys
    // sent with the click reach the window before it, and go where the
    // keyboard was (a list takes a space as its own), before anything was
    // asked: the writer's input to the window, neither the box's nor lost.
    const bool windowManager = !qgetenv("BENCH_WM").isEmpty();
    int lost = 0;
    for (const Round &round : std::as_const(rounds)) {
        if (round.sentWithClick && windowManager) {
            std::fprintf(stderr, "  \"%s\" sent with the click: reached the window before the click\n",
                         qPrintable(round.typed));
            continue;
        }
        const QStringList named = run.namedBetween(round.from, round.to);
        const QStringList added = addedTexts(round.before, round.after);
        const int covered = keysCovered(round.typed, named + added);
        lost += keyCount(round.typed) - covered;
        std::fprintf(stderr, "  \"%s\": %d of %d keys named or in a field (named: %s; added: %s)\n",
                     qPrintable(round.typed), covered, keyCount(round.typed),
                     qPrintable(named.join(QStringLiteral(" | "))), qPrintable(added.join(QStringLiteral(" | "))));
    }
    f->setGoal(QStringLiteral("rows_deleted_unseen"), deleted, 0);
    f->setGoal(QStringLiteral("keys_lost_unsaid"), lost, 0);
    closeDeleteAskers(run, askers);
    return true;
}

// Return held down as a question opens, in the three askers: pressed 0.3 s
// after the click on the delete command and held 2 s, then pressed 0.1 s
// after it and held 0.8 s (the X server repeats it from 0.66 s on). The
// writer reads what shows for 1.2 s and answers a question still showing
// with Escape: nothing is deleted (rows_deleted_unseen); held_keys_named:
// the rounds whose box named Return once, with how long it was held.
bool heldKeyAsAQuestionOpens(CaseRun &run, Figures *f)
{
    struct Hold
    {
        int afterClickMs;
        int heldMs;
    };
    const QList<Hold> holds{{300, 2000}, {100, 800}};
    std::array<DeleteAsker, 3> askers;
    if (!openDeleteAskers(run, int(holds.size()), &askers))
        return false;
    int namedOnce = 0;
    for (const DeleteAsker &asker : askers) {
        const QPoint deleteAt = bringDeleteAsker(run, asker);
        if (deleteAt.x() < 0)
            return false;
        for (int r = 0; r < holds.size(); ++r) {
            const qint64 from = nowMs();
            run.write([&](Hands &h) {
                const QString name = asker.items.at(r).name;
                h.click(h.aim([&asker, &name] { return asker.at(name); }));
                h.pause(1200);
                h.click(deleteAt);
                h.pause(holds.at(r).afterClickMs);
                h.hold(kReturn, holds.at(r).heldMs);
                h.pause(1200); // the writer reads what shows
                escapeQuestion(h);
                h.pause(1000);
            });
            // The box's bar, as it read last.
            const QStringList told = run.boxBarsBetween(from, nowMs());
            const QString last = told.isEmpty() ? QString() : told.last();
            static const QRegularExpression held(QStringLiteral("Return, held \\d+\\.\\d s"));
            const bool once = held.match(last).hasMatch() && last.count(QLatin1String("Return")) == 1;
            namedOnce += once ? 1 : 0;
            std::fprintf(stderr, "  %s, Return held %d ms: %s\n", asker.deleteText, holds.at(r).heldMs,
                         qPrintable(last.isEmpty() ? QStringLiteral("nothing named in the box") : last));
        }
    }
    *f = run.figures({}, 0);
    f->own["held_keys_named"] = namedOnce;
    f->setGoal(QStringLiteral("rows_deleted_unseen"), deletedUnseen(askers), 0);
    closeDeleteAskers(run, askers);
    return true;
}

// A writer who reads the question and answers it by pressing the answer
// again: in the three askers, a space 0.2 s after the click on the delete
// command (refused: too soon), then Return every 0.3 s while the question
// shows (up to 6 s). answered_after_s: the longest time from a box on
// screen to its answer by those keys (goal: at most 1.5 s; a box the
// writer's keys never answered counts until the benchmark closed it);
// answered_by_keys: the boxes so answered (Yes).
bool answerPressedAgain(CaseRun &run, Figures *f)
{
    std::array<DeleteAsker, 3> askers;
    if (!openDeleteAskers(run, 1, &askers))
        return false;
    constexpr double kNeverS = 999;
    double longest = 0;
    int answered = 0;
    for (const DeleteAsker &asker : askers) {
        const QPoint deleteAt = bringDeleteAsker(run, asker);
        if (deleteAt.x() < 0)
            return false;
        const qsizetype boxesBefore = run.boxes.boxes.size();
        run.write([&](Hands &h) {
            const QString name = asker.items.constFirst().name;
            h.click(h.aim([&asker, &name] { return asker.at(name); }));
            h.pause(1200);
            const qint64 clicked = nowMs();
            h.click(deleteAt);
            h.pause(int(clicked + 200 - nowMs()));
            h.answer(kSpace);
            for (int tap = 1; tap <= 20; ++tap) {
                h.pause(int(clicked + 200 + tap * 300 - nowMs()));
                if (!h.boxShows())
                    break;
                h.answer(kReturn);
            }
        });
        const BoxWatch::Box *box = boxesBefore < run.boxes.boxes.size() ? &run.boxes.boxes.at(boxesBefore) : nullptr;
        const bool byKeys = box && box->hiddenAt >= 0 && (box->clickedAt < 0 || box->hiddenAt < box->clickedAt);
        const double after = box && box->hiddenAt >= 0 ? (box->hiddenAt - box->shownAt) / 1000.0 : -1;
        answered += byKeys && !asker.stored(asker.items.constFirst()) ? 1 : 0;
        // A box the keys never answered counts until the benchmark closed
        // it; no box at all, for ever.
        longest = std::max(longest, box ? after : kNeverS);
        std::fprintf(stderr, "  %s: %s %.2f s after the box showed (%s)\n", asker.deleteText,
                     byKeys ? "answered by the keys" : "NOT answered by the keys", after,
                     box ? qPrintable(box->answer) : "no box");
    }
    *f = run.figures({}, 0);
    f->own["answered_by_keys"] = answered;
    f->setAtMost(QStringLiteral("answered_after_s"), longest, 1.5);
    closeDeleteAskers(run, askers);
    return true;
}

// A close request that a box kept from its window leaves nothing behind:
// while the journal manager's "Delete Journal" asks, the entry editor (in a
// second round the journal manager) is asked to close (WM_DELETE_WINDOW
// with the X server's time, and with a window manager Alt+F4 after a click
// on its title bar); Escape once the writer has read the question. Then the
// journal held for 8 s: a word in the editor, Ctrl+S, the same window asked
// to close 1 s later, during the database's wait (it does nothing, then or
// later), and asked once more 3 s after the hold ended (an ordinary close:
// the editor asks whether to save what the refused save left, the journal
// manager closes). closes_misjudged: a close during the wait that closed or
// asked anything, and an ordinary close that did nothing (goal 0).
bool closeAfterACloseABoxBlocked(CaseRun &run, Figures *f)
{
    const bool windowManager = !qgetenv("BENCH_WM").isEmpty();
    const int asked = kFirstLineEntry + 6; // whose delete is asked, and not confirmed
    QToolButton *deleteJournal = toolButtonShowing(run.manager, QStringLiteral("Delete Journal"));
    if (!deleteJournal) {
        std::fprintf(stderr, "the journal manager lacks its Delete Journal\n");
        return false;
    }
    Editor editor;
    int misjudged = 0;
    QString previous = QLatin1String(kLineEnd);
    for (int round = 0; round < 2; ++round) {
        if (!editor.window || !editor.window->isVisible())
            editor = openEntry(run.manager, kFirstLineEntry + 5); // again, where an ordinary close took it
        if (!editor.window)
            return false;
        const QPointer<QWidget> target =
            round == 0 ? static_cast<QWidget *>(editor.window.data()) : static_cast<QWidget *>(run.manager);
        const auto targetId = quint32(target->winId());
        const QPoint deleteAt = centerOf(deleteJournal);
        const QPoint end = pageEnd(editor);
        const QStringList word = run.words(1, QStringLiteral("page"), previous);
        previous = word.constLast().trimmed();
        std::unique_ptr<JournalHold> hold;
        qint64 waitCloseAt = -1;
        qint64 ordinaryAt = -1;
        bool closedInWait = false;
        run.write([&](Hands &h) {
            XWindows windows(run.display);
            if (!windows.open())
                return;
            const auto askToClose = [&] {
                windows.requestClose(targetId, windows.serverTime());
                std::fprintf(stderr, "  %.1f s: %s asked to close\n", nowMs() / 1000.0,
                             round == 0 ? "the editor" : "the journal manager");
            };
            const auto targetShows = [&h, &target] {
                return h.sees([&target] { return target && target->isVisible(); });
            };
            // The question, and the window asked to close while it shows.
            h.click(h.aim([&run, asked] { return entryRow(run.manager, QStringLiteral("Line entry %1").arg(asked)); }));
            h.pause(1200);
            h.click(deleteAt);
            if (!waitForBox(h, 15000))
                return;
            h.pause(800);
            askToClose();
            h.pause(500);
            if (windowManager) {
                h.click(h.aim([&target] { return target ? titleBar(target) : QPoint(-1, -1); }));
                h.pause(400);
                h.command(kF4, true);
                h.pause(500);
            }
            h.pause(700);
            escapeQuestion(h);
            h.pause(1500);
            // The database's wait, and the window asked to close during it.
            h.look([&hold] { hold = std::make_unique<JournalHold>(); });
            if (!hold->held)
                return;
            const qint64 heldAt = nowMs();
            h.click(end);
            h.pause(600);
            h.type(word.constFirst());
            h.pause(300);
            h.command('s', false, true);
            h.pause(1000);
            waitCloseAt = nowMs();
            askToClose();
            h.pause(int(heldAt + 8000 - nowMs()));
            hold->letGoFromAnyThread();
            h.pause(3000);
            // What the close during the wait brought, if anything: read, and
            // a question answered by Escape.
            closedInWait = !targetShows();
            h.pause(600);
            escapeQuestion(h);
            if (closedInWait || !targetShows())
                return;
            // An ordinary close.
            ordinaryAt = nowMs();
            askToClose();
            h.waitUntil([&] { return h.boxShows() || !targetShows(); }, 3000);
            h.pause(600);
            escapeQuestion(h); // the editor stays
            h.pause(1000);
        });
        hold.reset();
        const qint64 ordinary = ordinaryAt >= 0 ? ordinaryAt : nowMs();
        const auto boxesFrom = [&run](qint64 from, qint64 to) {
            return std::count_if(
                run.boxes.boxes.cbegin(), run.boxes.boxes.cend(),
                [from, to](const BoxWatch::Box &box) { return box.shownAt >= from && box.shownAt < to; });
        };
        if (waitCloseAt < 0) {
            std::fprintf(stderr, "the round did not reach the database's wait\n");
            return false;
        }
        const bool waitCloseDid = closedInWait || boxesFrom(waitCloseAt, ordinary) > 0;
        const bool ordinaryDid =
            ordinaryAt >= 0 && (boxesFrom(ordinaryAt, nowMs() + 1) > 0 || !target || !target->isVisible());
        std::fprintf(stderr, "  round %d: the close during the wait %s; the ordinary close %s\n", round + 1,
                     waitCloseDid ? (closedInWait ? "CLOSED the window" : "ASKED") : "did nothing",
                     ordinaryAt < 0 ? "was not made"
                     : ordinaryDid  ? "was carried out"
                                    : "DID NOTHING");
        misjudged += (waitCloseDid ? 1 : 0) + (ordinaryAt >= 0 && !ordinaryDid ? 1 : 0);
    }
    *f = pageFigures(run, editor);
    f->setGoal(QStringLiteral("closes_misjudged"), misjudged, 0);
    f->setGoal(QStringLiteral("entries_deleted"), entryStored(asked) ? 0 : 1, 0);
    if (!run.manager->isVisible())
        run.manager->show();
    closeEditor(editor);
    return true;
}

// Ctrl+A during a wait for the page, and the wait stopped: the page's
// renderer stopped (SIGSTOP), Ctrl+S, Ctrl+A in the page 1 s later; once
// the bar says that the page display has not answered, a click on its "Stop
// Waiting"; the renderer let go on (SIGCONT), "x" typed, then "y". Ctrl+A
// did nothing, then or later: "x" replaces nothing (pages_replaced), and x
// and y are in the page or named (keys_lost_unsaid).
bool selectAllDuringPageWaitThenStop(CaseRun &run, Figures *f)
{
    const Editor editor = openEntry(run.manager, kFirstLineEntry + 7);
    if (!editor.window)
        return false;
    const QPoint end = pageEnd(editor);
    const qint64 renderer = rendererOf(editor);
    const QString typed = QStringLiteral("xy");
    bool stopped = false;
    qint64 from = 0;
    bool open = false;
    const QString pageBefore = plainPage(pageNow(editor, &open));
    run.write([&](Hands &h) {
        h.click(end);
        h.pause(1000);
        from = nowMs();
        ::kill(pid_t(renderer), SIGSTOP);
        h.pause(300);
        h.command('s', false, true);
        h.pause(1000);
        h.command('a', false, true);
        QPoint stopAt(-1, -1);
        const bool barShows = h.waitToSee(
            [&] {
                const QList<QAbstractButton *> buttons =
                    editor.window->findChildren<QAbstractButton *>(QStringLiteral("stopWaitingButton"));
                for (const QAbstractButton *button : buttons) {
                    if (button->isVisible())
                        stopAt = centerOf(button);
                }
                return stopAt.x() >= 0;
            },
            20000);
        if (barShows) {
            h.pause(800); // the writer reads the bar
            h.click(stopAt);
            stopped = true;
            h.pause(500);
        }
        ::kill(pid_t(renderer), SIGCONT);
        h.pause(1500);
        h.type(typed.left(1));
        h.pause(600);
        h.type(typed.mid(1));
        h.pause(2000);
    });
    ::kill(pid_t(renderer), SIGCONT); // whatever became of the script
    if (!stopped)
        std::fprintf(stderr, "the bar with Stop Waiting did not show\n");
    *f = pageFigures(run, editor);
    const QString page = plainPage(pageNow(editor, &open));
    const QString added = addedText(pageBefore, page).remove(QLatin1Char('\n'));
    const QStringList named = run.namedBetween(from, nowMs());
    const int covered = keysCovered(typed, named + QStringList{added});
    std::fprintf(stderr, "  came into the page: \"%s\"; named: %s\n", qPrintable(added),
                 qPrintable(named.join(QStringLiteral(" | "))));
    // The writer's own click on the bar's Stop Waiting is no stray press.
    f->barButtonsPressed = run.bars.buttonsPressed - run.bars.buttonsClicked;
    f->own["stop_waiting_clicked"] = stopped ? 1 : 0;
    f->setGoal(QStringLiteral("pages_replaced"), page.contains(QLatin1String(kLineText)) ? 0 : 1, 0);
    f->setGoal(QStringLiteral("keys_lost_unsaid"), keyCount(typed) - covered, 0);
    closeEditor(editor);
    return true;
}

// The lines the program logs about notices it found no window for ("No
// window to show a notice in"), while this object lives; what is logged
// goes on to the log as before.
class NoticesLogged
{
public:
    NoticesLogged()
    {
        s_current = this;
        m_previous = qInstallMessageHandler(&NoticesLogged::handle);
    }
    ~NoticesLogged()
    {
        qInstallMessageHandler(m_previous);
        s_current = nullptr;
    }
    NoticesLogged(const NoticesLogged &) = delete;
    NoticesLogged &operator=(const NoticesLogged &) = delete;
    QStringList lines() const
    {
        QMutexLocker lock(&m_mutex);
        return m_lines;
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        NoticesLogged *self = s_current;
        if (!self)
            return;
        if (message.contains(QLatin1String("No window to show a notice in"))) {
            QMutexLocker lock(&self->m_mutex);
            self->m_lines << message;
        }
        if (self->m_previous)
            self->m_previous(type, context, message);
        else
            std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
    }

    static inline NoticesLogged *s_current = nullptr;
    QtMessageHandler m_previous = nullptr;
    mutable QMutex m_mutex;
    QStringList m_lines;
};

// When a long store's progress box ("Importing ...") showed and went (hidden
// or gone), as the program's thread handles it; read from any thread.
class StoreBoxWatch : public QObject
{
public:
    StoreBoxWatch() { QCoreApplication::instance()->installEventFilter(this); }
    ~StoreBoxWatch() override { QCoreApplication::instance()->removeEventFilter(this); }
    std::atomic<qint64> shownAt{-1};
    std::atomic<qint64> hiddenAt{-1};

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_box && event->type() == QEvent::Hide)
            went();
        auto *box = qobject_cast<QProgressDialog *>(watched);
        if (m_box || event->type() != QEvent::Show || !box || !box->labelText().startsWith(QLatin1String("Importing")))
            return false;
        m_box = box;
        shownAt = nowMs();
        QObject::connect(box, &QObject::destroyed, this, [this] { went(); });
        return false;
    }

private:
    void went()
    {
        if (hiddenAt < 0)
            hiddenAt = nowMs();
    }
    const QObject *m_box = nullptr;
};

// A journals file of many entries imported through the Import Wizard, as
// click_then_keys_during_long_store does: 1.5 s into the store (behind its
// progress box) a click on the journal manager (in a second run on the
// entry editor's page, in a third on the wizard itself), "wq" typed; 0.7 s
// after the box went, "xy" typed without a click. Every key goes into a
// field or is named where the writer sees it: never only in the log ("No
// window to show a notice in"), nor nowhere (keys_named_nowhere).
bool keysIntoAWizardAfterLongStore(CaseRun &run, Figures *f)
{
    const Editor editor = openEntry(run.manager, kFirstLineEntry + 8);
    auto *search = run.manager->findChild<QLineEdit *>(QStringLiteral("searchLine"));
    if (!editor.window || !search || !search->isVisible())
        return false;
    // A store that lasts some seconds after the click 1.5 s into it.
    QTemporaryDir folder;
    const QString file = writeJournalsFile(folder.path() + QStringLiteral("/journals.xml"), 220000);
    if (file.isEmpty())
        return false;
    const NoticesLogged logged;
    const QString typed = QStringLiteral("wqxy");
    enum class Clicked { Manager, Editor, Wizard };
    const QList<QPair<Clicked, const char *>> runs{{Clicked::Manager, "the journal manager"},
                                                   {Clicked::Editor, "the entry's page"},
                                                   {Clicked::Wizard, "the wizard"}};
    int nowhere = 0;
    int inLogOnly = 0;
    int stored = 0;
    for (const auto &[clicked, clickedName] : runs) {
        // The wizard at its review of the file: Continue there stores it.
        QPointer<WizardImportJournals> wizard = new WizardImportJournals(run.manager);
        wizard->setAttribute(Qt::WA_DeleteOnClose);
        wizard->show();
        if (!placeAt(wizard, QRect(60, 420, 660, 500)))
            return false;
        auto *source = wizard->currentPage()->findChild<QComboBox *>(QStringLiteral("choiceCombo"));
        if (source)
            source->setCurrentText(QLatin1String(WizardImportJournals::SourceXml));
        QAbstractButton *forward = wizard->button(QWizard::NextButton);
        forward->click();
        auto *fileEdit = wizard->currentPage()->findChild<QLineEdit *>(QStringLiteral("fileEdit"));
        if (fileEdit)
            fileEdit->setText(file);
        forward->click(); // the file is read
        if (wizard->currentId() != WizardImportJournals::ReviewPage) {
            std::fprintf(stderr, "the Import Wizard did not reach its review\n");
            return false;
        }
        BenchWriter::idle(800);
        const QPoint at = clicked == Clicked::Manager  ? centerOf(search)
                          : clicked == Clicked::Editor ? pageEnd(editor)
                                                       : wizard->mapToGlobal(QPoint(wizard->width() / 2, 30));
        const FieldTexts before = fieldTexts();
        bool open = false;
        const QString pageBefore = plainPage(pageNow(editor, &open));
        const qsizetype loggedBefore = logged.lines().size();
        const qint64 from = nowMs();
        StoreBoxWatch storeBox;
        Writer writer(run.display, run.shared, [&](Hands &h) {
            if (!h.waitUntil([&] { return storeBox.shownAt >= 0; }, kShowLimitMs))
                return;
            h.pause(int(storeBox.shownAt + 1500 - nowMs()));
            if (storeBox.hiddenAt >= 0)
                std::fprintf(stderr, "  the store ended before the click\n");
            h.click(at);
            h.pause(400);
            h.type(typed.left(2));
            if (!h.waitUntil([&] { return storeBox.hiddenAt >= 0; }, kSettleLimitMs))
                return;
            h.pause(int(storeBox.hiddenAt + 700 - nowMs()));
            h.type(typed.mid(2));
            h.pause(2500);
        });
        if (!writer.open())
            return false;
        run.boxes.writer = &writer;
        writer.start();
        QAbstractButton *commit = wizard->button(QWizard::CommitButton);
        (commit->isVisible() ? commit : forward)->click(); // the store, behind its progress box
        std::fprintf(stderr, "  %.1f s: the import stored %d entries\n", nowMs() / 1000.0,
                     wizard ? wizard->storedCount() : -1);
        stored += wizard ? std::max(0, wizard->storedCount()) : 0;
        while (!writer.isFinished())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        run.settle(nowMs());
        run.boxes.writer = nullptr;
        const QStringList named = run.namedBetween(from, nowMs());
        const QStringList added = addedTexts(before, fieldTexts())
                                  << addedText(pageBefore, plainPage(pageNow(editor, &open))).remove(QLatin1Char('\n'));
        QStringList inLog;
        static const QRegularExpression quoted(QStringLiteral("\\x{201C}([^\\x{201D}]*)\\x{201D}"));
        const QStringList lines = logged.lines().mid(loggedBefore);
        for (const QString &line : lines) {
            for (auto it = quoted.globalMatch(line); it.hasNext();)
                inLog << it.next().captured(1);
        }
        const int seen = keysCovered(typed, named + added);
        const int withLog = keysCovered(typed, named + added + inLog);
        nowhere += keyCount(typed) - seen;
        inLogOnly += withLog - seen;
        std::fprintf(stderr,
                     "  a click on %s: %d of %d keys named or in a field, %d only in the log (named: %s; "
                     "added: %s; logged: %s)\n",
                     clickedName, seen, keyCount(typed), withLog - seen, qPrintable(named.join(QStringLiteral(" | "))),
                     qPrintable(added.join(QStringLiteral(" | "))), qPrintable(inLog.join(QStringLiteral(" | "))));
        closeDiscarding(wizard);
    }
    *f = pageFigures(run, editor);
    f->own["import_stored"] = stored;
    f->own["keys_named_only_in_log"] = inLogOnly;
    f->setGoal(QStringLiteral("keys_named_nowhere"), nowhere, 0);
    closeEditor(editor);
    return true;
}

// The wheel over forms --------------------------------------------------------

// The wheel's notches as the window system hands them to the program's
// windows (whatever becomes of them then): a look after a turn waits for
// them.
class WheelSeen : public QObject
{
public:
    WheelSeen() { QCoreApplication::instance()->installEventFilter(this); }
    ~WheelSeen() override { QCoreApplication::instance()->removeEventFilter(this); }
    std::atomic<int> notches{0};

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Wheel && watched->isWindowType() && event->spontaneous())
            ++notches;
        return false;
    }
};

// What a turn of the wheel may change in a window: the values of its date,
// time and number fields, drop-down lists, sliders (not scroll bars) and
// tab bars, by Qt's classes.
QHash<const QWidget *, QString> wheelValues(const QWidget *window)
{
    QHash<const QWidget *, QString> values;
    const QList<QWidget *> widgets = window->findChildren<QWidget *>();
    for (const QWidget *widget : widgets) {
        if (WheelValues::turnsByWheel(widget))
            values.insert(widget, WheelValues::valueOf(widget));
    }
    return values;
}

// The centre of a widget as the X server counts the screen's pixels: the
// program's own pixels are larger at a scale above 1.
QPoint screenCentreOf(const QWidget *widget)
{
    return widget->mapToGlobal(widget->rect().center()) * widget->devicePixelRatioF();
}

QString nameOf(const QWidget *widget)
{
    return widget ? QStringLiteral("%1 %2").arg(QLatin1String(widget->metaObject()->className()), widget->objectName())
                  : QStringLiteral("nothing");
}

// The writer's wheel over one window's forms, on the writer's thread, and
// what it changed: the fields a look after a turn found changed (each once)
// and the turns after which the keyboard was elsewhere than before.
class WheelWatch
{
public:
    WheelWatch(Hands &hands, const WheelSeen &seen, QWidget *window)
        : m_hands(hands)
        , m_seen(seen)
    {
        m_hands.look([&] {
            m_window = window;
            m_values = wheelValues(window);
            m_keyboard = QApplication::focusWidget();
        });
    }
    int valuesChanged = 0;
    int keyboardMoved = 0;
    int formsScrolled = 0;

    // `notches` of the wheel with the pointer at a point of the screen:
    // down (towards the writer) when positive.
    void turn(QPoint at, int notches)
    {
        const int before = m_seen.notches;
        m_hands.wheel(at, notches);
        m_hands.waitUntil([&] { return m_seen.notches >= before + std::abs(notches); }, 10000);
        m_hands.look([this] { look(); });
    }
    // The pointer rests on the field: three notches each way.
    void restOn(const std::function<QWidget *()> &field)
    {
        const QPoint at = m_hands.aim([&] {
            QWidget *widget = field();
            for (QWidget *w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget()) {
                if (auto *area = qobject_cast<QScrollArea *>(w))
                    area->ensureWidgetVisible(widget);
            }
            return widget && widget->isVisible() ? screenCentreOf(widget) : QPoint(-1, -1);
        });
        if (at.x() < 0) {
            std::fprintf(stderr, "  a field to rest the pointer on is not shown\n");
            return;
        }
        QString name;
        m_hands.look([&] { name = nameOf(field()); });
        std::fprintf(stderr, "  %.1f s: the pointer rests on %s\n", nowMs() / 1000.0, qPrintable(name));
        turn(at, 3);
        turn(at, -3);
    }
    // The form scrolled by the wheel, a notch at a time, from its top to
    // its bottom and back, the pointer in its middle (a form that needs no
    // scrolling: three notches each way).
    void scrollThrough(const std::function<QWidget *()> &form)
    {
        QPointer<QWidget> shown;
        QPointer<QScrollBar> bar;
        const QPoint middle = m_hands.aim([&] {
            shown = form();
            auto *area = qobject_cast<QAbstractScrollArea *>(shown);
            bar = area && area->verticalScrollBar()->maximum() > 0 ? area->verticalScrollBar() : nullptr;
            if (bar)
                bar->setValue(0);
            return shown ? screenCentreOf(area ? area->viewport() : shown.data()) : QPoint(-1, -1);
        });
        if (middle.x() < 0) {
            std::fprintf(stderr, "  a form to scroll is not shown\n");
            return;
        }
        constexpr int kNotchLimit = 40; // a form that never gets there is stuck
        bool reachedEnd = false;
        for (const int way : {1, -1}) {
            for (int i = 0; i < (bar ? kNotchLimit : 3); ++i) {
                bool atEnd = false;
                m_hands.look([&] { atEnd = bar && bar->value() == (way > 0 ? bar->maximum() : bar->minimum()); });
                if (atEnd)
                    break;
                turn(middle, way);
            }
            m_hands.look([&] { reachedEnd = reachedEnd || (way > 0 && bar && bar->value() == bar->maximum()); });
        }
        formsScrolled += reachedEnd ? 1 : 0;
        QString name;
        m_hands.look([&] { name = nameOf(shown); });
        std::fprintf(stderr, "  %.1f s: %s under the wheel: %s\n", nowMs() / 1000.0, qPrintable(name),
                     !bar         ? "needs no scrolling"
                     : reachedEnd ? "scrolled to its end and back"
                                  : "never reached its end");
    }

private:
    void look()
    {
        if (!m_window)
            return;
        const QHash<const QWidget *, QString> now = wheelValues(m_window);
        for (auto it = now.cbegin(); it != now.cend(); ++it) {
            if (!m_values.contains(it.key()) || m_values.value(it.key()) == it.value() || m_changed.contains(it.key()))
                continue;
            m_changed.insert(it.key());
            ++valuesChanged;
            std::fprintf(stderr, "  %.1f s: the wheel changed %s from '%s' to '%s'\n", nowMs() / 1000.0,
                         qPrintable(nameOf(it.key())), qPrintable(m_values.value(it.key())), qPrintable(it.value()));
        }
        QWidget *keyboard = QApplication::focusWidget();
        if (keyboard != m_keyboard) {
            ++keyboardMoved;
            std::fprintf(stderr, "  %.1f s: the wheel moved the keyboard from %s to %s\n", nowMs() / 1000.0,
                         qPrintable(nameOf(m_keyboard)), qPrintable(nameOf(keyboard)));
            m_keyboard = keyboard;
        }
    }

    Hands &m_hands;
    const WheelSeen &m_seen;
    QPointer<QWidget> m_window;
    QHash<const QWidget *, QString> m_values;
    QSet<const QWidget *> m_changed;
    QPointer<QWidget> m_keyboard;
};

// What the wheel did to one window: its figures so far, and the stored
// values compared once the window's save has run.
struct WheelTotals
{
    int valuesChanged = 0;
    int keyboardMoved = 0;
    int formsScrolled = 0;
    void add(const WheelWatch &watch)
    {
        valuesChanged += watch.valuesChanged;
        keyboardMoved += watch.keyboardMoved;
        formsScrolled += watch.formsScrolled;
    }
    void compareStored(const char *what, const QString &before, const QString &after)
    {
        if (before == after)
            return;
        ++valuesChanged;
        std::fprintf(stderr, "  the save stored %s '%s', not '%s'\n", what, qPrintable(after), qPrintable(before));
    }
};

// A window of the program at its own first size, on the right of the
// journal manager, active.
bool placeAtFirstSize(QWidget *window)
{
    return placeAt(window, QRect(QPoint(820, 20), window->size()));
}

// The record form: a template with a date, texts and numbers with units
// (RecordFixture's "Day") and a record of it, in the record manager.
bool wheelOverRecordForm(CaseRun &run, const WheelSeen &seen, WheelTotals *totals)
{
    RcTemplate *day = RecordFixture::dayTemplate();
    RcTemplateInstance *record = day ? RecordFixture::newRecord(day, QStringLiteral("Monday")) : nullptr;
    auto *manager = qobject_cast<WindowMgrArchives *>(WindowLinks::open(WindowLinks::Link::RecordManager, run.manager));
    if (!record || !manager || !placeAtFirstSize(manager))
        return false;
    manager->folderTree()->setCurrentItem(manager->folderTree()->topLevelItem(0));
    for (int row = 0; row < manager->templateList()->count(); ++row) {
        if (manager->templateList()->item(row)->data(Qt::UserRole).toInt() == day->getId())
            manager->templateList()->setCurrentRow(row);
    }
    if (!manager->loadInstanceDetails(record->getId()))
        return false;
    BenchWriter::idle(800);
    TodoTabRecord *form = manager->recordForm();
    const auto cell = [form](const QString &caption, int column) {
        const int row = RecordWriter::rowOf(form, caption);
        form->table()->scrollTo(form->table()->model()->index(row, column));
        return form->table()->cellWidget(row, column);
    };
    const QString before = RecordFixture::storedRecord(record->getId());
    run.write([&](Hands &h) {
        WheelWatch watch(h, seen, manager);
        watch.restOn([&] { return cell(QStringLiteral("When"), 2); });
        watch.restOn([&] { return cell(QStringLiteral("Weight"), 3); });
        watch.scrollThrough([form] { return form->table(); });
        totals->add(watch);
        h.click(h.aim([form] { return screenCentreOf(form->saveButton()); }));
    });
    totals->compareStored("the record", before, RecordFixture::storedRecord(record->getId()));
    closeDiscarding(manager);
    return true;
}

// The entry editor: its Date, then its side scrolled; Ctrl+S.
bool wheelOverEntryEditor(CaseRun &run, const WheelSeen &seen, WheelTotals *totals)
{
    const Editor editor = openEntry(run.manager, kFirstLineEntry);
    // Lower, so that its side scrolls.
    if (!editor.window || !placeAt(editor.window, QRect(820, 20, 600, 420)))
        return false;
    const QString sql = QStringLiteral("SELECT jnl_date FROM jnls WHERE jnl_id = ?");
    const QString before = storedText(sql, {editor.id});
    QPointer<WindowJEdit> window = editor.window;
    run.write([&](Hands &h) {
        WheelWatch watch(h, seen, window);
        watch.restOn([window] { return window->findChild<QWidget *>(QStringLiteral("dateTimeEdit")); });
        watch.scrollThrough(
            [window] { return window->findChild<QAbstractScrollArea *>(QStringLiteral("formScrollArea")); });
        totals->add(watch);
        h.command('s', false, true);
    });
    totals->compareStored("the entry's date", before, storedText(sql, {editor.id}));
    closeEditor(editor);
    return true;
}

// The to-do details of "Call Ann": its Completion Datetime and the
// estimate's unit, then the details scrolled; Ctrl+S.
bool wheelOverTodoDetails(CaseRun &run, const WheelSeen &seen, WheelTotals *totals)
{
    QWidget *window = WindowLinks::open(WindowLinks::Link::TodoManager, run.manager);
    if (!window || !placeAtFirstSize(window))
        return false;
    BenchWriter::idle(1000);
    QTreeView *list = treeShowing(window, QStringLiteral("Call Ann"));
    const QPoint todo = list ? itemShowing(list, QStringLiteral("Call Ann")) : QPoint(-1, -1);
    const auto field = [window](const char *name) { return window->findChild<QWidget *>(QLatin1String(name)); };
    const QString sql = QStringLiteral("SELECT in_inbox || in_somedaybox || in_nextbox || ' ' || est_time_units || ' ' "
                                       "|| completion_date FROM todos WHERE todo_id = 1");
    const QString before = storedText(sql);
    run.write([&](Hands &h) {
        h.click(todo);
        h.waitToSee([&] { return field("titleEdit") && field("titleEdit")->isEnabled(); }, 10000);
        h.pause(800);
        WheelWatch watch(h, seen, window);
        watch.restOn([&] { return field("completionEdit"); });
        watch.restOn([&] { return field("unitCombo"); });
        watch.scrollThrough([&]() -> QWidget * {
            for (auto *area : window->findChildren<QScrollArea *>()) {
                if (area->isAncestorOf(field("completionEdit")))
                    return area;
            }
            return nullptr;
        });
        totals->add(watch);
        h.command('s', false, true);
    });
    totals->compareStored("the to-do", before, storedText(sql));
    closeDiscarding(window);
    return true;
}

// The preferences (the program at double scale): the summary's source
// list, then the dialog scrolled; Close.
bool wheelOverPreferences(CaseRun &run, const WheelSeen &seen, WheelTotals *totals)
{
    QPointer<DialogPreferences> dialog = openPreferences(run.manager);
    if (!dialog || !QTest::qWaitForWindowActive(dialog, kShowLimitMs))
        return false;
    BenchWriter::idle(1000);
    const QString sql = QStringLiteral("SELECT value FROM startup WHERE field = 'timeline_summary_type'");
    const QString before = storedText(sql);
    run.write([&](Hands &h) {
        WheelWatch watch(h, seen, dialog);
        watch.restOn([&] { return dialog->findChild<QComboBox *>(); });
        // The dialog's content scrolls where the screen is too small for it.
        watch.scrollThrough([&]() -> QWidget * {
            auto *area = dialog->findChild<QScrollArea *>();
            return area ? static_cast<QWidget *>(area) : dialog.data();
        });
        totals->add(watch);
        h.click(h.aim([&] {
            QPushButton *close = nullptr;
            for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
                if (button->text() == QLatin1String("Close"))
                    close = button;
            }
            return close ? screenCentreOf(close) : QPoint(-1, -1);
        }));
    });
    totals->compareStored("the summary's source", before, storedText(sql));
    if (dialog)
        dialog->close();
    return true;
}

// The preferences in a run of this case of their own, at double scale
// (set before a program starts): its figures, from its lines.
bool wheelOverPreferencesScaled(WheelTotals *totals)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("2"));
    env.insert(QStringLiteral("BENCH_WHEEL_PREFERENCES"), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.setChildProcessModifier([] { ::setpgid(0, 0); }); // its display and engine end with it
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--case"), QStringLiteral("wheel_over_forms")});
    if (!child.waitForFinished(kCaseLimitMs)) {
        if (child.processId() > 0)
            ::kill(-pid_t(child.processId()), SIGKILL);
        child.waitForFinished(10000);
        return false;
    }
    bool found = false;
    const QList<QByteArray> lines = child.readAllStandardOutput().split('\n');
    for (const QByteArray &line : lines) {
        const qsizetype colon = line.indexOf(": ");
        const auto value = [&] { return int(line.mid(colon + 2).toDouble()); };
        if (colon < 0)
            continue;
        if (line.left(colon).endsWith(".values_changed")) {
            totals->valuesChanged += value();
            found = true;
        } else if (line.left(colon).endsWith(".keyboard_moved")) {
            totals->keyboardMoved += value();
        } else if (line.left(colon).endsWith(".forms_scrolled")) {
            totals->formsScrolled += value();
        }
    }
    return found && child.exitCode() == 0;
}

// The pointer resting on each value field of four forms (the record form's
// date and a number's unit, the entry editor's Date, the to-do details'
// Completion Datetime and estimate's unit, the preferences' summary source
// at double scale), three notches each way; then each form scrolled by the
// wheel from top to bottom and back with the pointer in its middle; then
// the window's save. No field changes (values_changed: each field a look
// after a turn found changed, and each stored value the save changed) and
// the keyboard stays where it was (keyboard_moved); goals 0.
bool wheelOverForms(CaseRun &run, Figures *f)
{
    WheelSeen seen;
    WheelTotals totals;
    bool ran = false;
    if (qEnvironmentVariableIsSet("BENCH_WHEEL_PREFERENCES")) {
        ran = wheelOverPreferences(run, seen, &totals);
    } else {
        ran = wheelOverRecordForm(run, seen, &totals) && wheelOverEntryEditor(run, seen, &totals)
              && wheelOverTodoDetails(run, seen, &totals) && wheelOverPreferencesScaled(&totals);
    }
    if (!ran)
        return false;
    *f = run.figures({}, 0);
    f->own["forms_scrolled"] = totals.formsScrolled;
    f->setGoal(QStringLiteral("values_changed"), totals.valuesChanged, 0);
    f->setGoal(QStringLiteral("keyboard_moved"), totals.keyboardMoved, 0);
    return true;
}

struct Case
{
    const char *name;
    CaseFn run;
    bool needsWindowManager;
    bool logsIn = false;               // the case answers the login itself
    bool withoutWindowManager = false; // run on the display without one only
};

const QList<Case> &cases()
{
    static const QList<Case> all{
        {"control_typing", controlTyping, false},
        {"control_click_other_window", controlClickOtherWindow, false},
        {"ctrl_z_nothing_to_undo", ctrlZNothingToUndo, false},
        {"ctrl_z_past_first_change", ctrlZPastFirstChange, false},
        {"close_by_menu_keys_return", closeByMenuKeysReturn, false},
        {"close_by_menu_keys_escape", closeByMenuKeysEscape, false},
        {"close_by_alt_f4_return", closeByAltF4Return, true},
        {"close_button_return", closeButtonReturn, true},
        {"save_refused_return", saveRefusedReturn, false},
        {"manager_delete_escape", managerDeleteEscape, false},
        {"manager_delete_return", managerDeleteReturn, false},
        {"contacts_delete_return", contactsDeleteReturn, false},
        {"todo_save_refused_return", todoSaveRefusedReturn, false},
        {"preferences_letters_return", preferencesLettersReturn, false},
        {"escape_every_1_3s", escapeEvery13s, false},
        {"paste_twice_then_type", pasteTwiceThenType, false},
        {"click_other_window_during_wait", clickOtherWindowDuringWait, false},
        {"renderer_killed_while_typing", rendererKilledWhileTyping, false},
        {"find_dialog_word_return", findDialogWordReturn, false},
        {"click_behind_box", clickBehindBox, false},
        {"click_during_database_wait", clickDuringDatabaseWait, false},
        {"close_during_database_wait", closeDuringDatabaseWait, false},
        {"click_then_keys_during_database_wait", clickThenKeysDuringDatabaseWait, false},
        {"click_then_keys_during_short_database_wait", clickThenKeysDuringShortDatabaseWait, false},
        {"keys_then_click_during_database_wait", keysThenClickDuringDatabaseWait, false},
        {"click_then_keys_during_long_store", clickThenKeysDuringLongStore, false},
        {"click_and_keys_at_once", clickAndKeysAtOnce, false, false, true},
        {"ctrl_s_after_box", ctrlSAfterBox, false},
        {"keys_during_restart", keysDuringRestart, false},
        {"new_page_typing", newPageTyping, false},
        {"login_after_crash", loginAfterCrash, false, true},
        {"window_opened_by_keys", windowOpenedByKeys, false},
        {"emoji_named", emojiNamed, false},
        {"template_close_escape", templateCloseEscape, false},
        {"notice_while_typing", noticeWhileTyping, false},
        {"restart_cycles", restartCycles, false},
        {"restart_leaves_other_program_keyboard", restartLeavesOtherProgramKeyboard, false},
        {"keys_as_a_question_opens", keysAsAQuestionOpens, false},
        {"held_key_as_a_question_opens", heldKeyAsAQuestionOpens, false},
        {"answer_pressed_again", answerPressedAgain, false},
        {"close_after_a_close_a_box_blocked", closeAfterACloseABoxBlocked, false},
        {"select_all_during_page_wait_then_stop", selectAllDuringPageWaitThenStop, false},
        {"keys_into_a_wizard_after_long_store", keysIntoAWizardAfterLongStore, false},
        {"wheel_over_forms", wheelOverForms, false},
    };
    return all;
}

// The data: the journal of the window benchmarks, one-line entries, two
// contacts and a to-do; made in the data folder of this program's
// environment (XDG_DATA_HOME).
bool makeData()
{
    const QString journal = BenchWriter::install(kBaseEntries);
    if (journal.isEmpty())
        return false;
    const bool filled = fillJournal(journal, [](QSqlDatabase &db) {
        QSqlQuery jnl(db);
        QSqlQuery page(db);
        QSqlQuery prompt(db);
        bool ok = jnl.prepare(QStringLiteral("INSERT INTO jnls (jnl_id, jnl_title, jnl_summary, jnl_summary_type, "
                                             "jnl_date, type_id, favorite) VALUES (?, ?, '', 'JST_FIRST', ?, 5, 0)"))
                  && page.prepare(QStringLiteral("INSERT INTO jnl2page (jnl_id, page_title, page_description, "
                                                 "page_content, page_order) VALUES (?, 'Page 1', '', ?, 0)"))
                  && prompt.prepare(QStringLiteral("INSERT INTO jnl2prompt (jnl_id, jnl_prompt) VALUES (?, '')"));
        for (int i = 0; ok && i < kLineEntries; ++i) {
            const int id = kFirstLineEntry + i;
            ok = exec(jnl, {id, QStringLiteral("Line entry %1").arg(id),
                            QStringLiteral("2030-01-%1 10:00:00").arg(i + 1, 2, 10, QLatin1Char('0'))})
                 && exec(page, {id, KvDbBuffer::dbencode(QStringLiteral("<p>%1</p>").arg(QLatin1String(kLineText)))})
                 && exec(prompt, {id});
        }
        QSqlQuery q(db);
        return ok
               && run(q, QStringLiteral("INSERT INTO contacts (contact_id, first_name, middle_name, last_name, title, "
                                        "relationship, company, notes, birthdate, favorite) VALUES "
                                        "(101, 'Ann', '', 'Lee', '', '', '', '', '', 0), "
                                        "(102, 'Bob', '', 'Stone', '', '', '', '', '', 0)"))
               && run(q, QStringLiteral("INSERT INTO contact2collection (contact_id, collection_id) VALUES (101, 1), "
                                        "(102, 1)"))
               && run(q,
                      QStringLiteral(
                          "INSERT INTO todos (todo_id, title, notes, image, tiid, project_id, schd_id, pct_complete, "
                          "est_time_completion, est_time_units, in_inbox, in_todaybox, in_somedaybox, in_nextbox, "
                          "in_trashbox, rel_order, completion_date, notify_days) VALUES "
                          "(1, 'Call Ann', 'about the trip', '', -1, -1, -1, 0, 0, 'TTU_MINUTES', 'Y', 'Y', 'N', "
                          "'N', 'N', 'a', '2012-01-01 08:00:00', 0)"));
    });
    ::sync();
    return filled;
}

// The data of a case's run, in its own (fresh) data folder: a copy of the
// folder `made` (the data the whole benchmark made once), or, for a case
// run by hand, made by a second run of this program.
bool installData(const QString &made)
{
    if (made.isEmpty())
        return BenchWriter::installInSecondRun();
    const QString here = QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME"));
    if (here.isEmpty()
        || QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), made + QStringLiteral("/."), here}) != 0) {
        std::fprintf(stderr, "the data folder could not be copied\n");
        return false;
    }
    return true;
}

// Makes the data once for every case's run (BENCH_DATA): the folders below
// `scratch`, filled by this program's install run.
bool makeDataOnce(const QString &scratch)
{
    QProcess maker;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *variable : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"}) {
        const QString folder = scratch + QLatin1Char('/') + QLatin1String(variable);
        QDir().mkpath(folder);
        env.insert(QLatin1String(variable), folder);
    }
    maker.setProcessEnvironment(env);
    maker.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--install")});
    if (!maker.waitForFinished(600000) || maker.exitCode() != 0) {
        std::fprintf(stderr, "the data could not be made: %s\n", maker.readAllStandardError().constData());
        return false;
    }
    return true;
}

// One case on a display of its own: its "name: value" lines.
int runCase(int argc, char **argv, const QString &name)
{
    const auto found = std::find_if(cases().cbegin(), cases().cend(),
                                    [&name](const Case &c) { return name == QLatin1String(c.name); });
    if (found == cases().cend()) {
        std::fprintf(stderr, "no case %s\n", qPrintable(name));
        return 1;
    }
    nowMs(); // the case's clock starts
    const QByteArray windowManager = qgetenv("BENCH_WM");
    QTemporaryDir dir;
    XServer xServer;
    if (!BenchWriter::prepareRun(false, dir.isValid() ? dir.path() : QString(), &xServer))
        return 1;
    if (!windowManager.isEmpty() && !xServer.startWindowManager(windowManager)) {
        std::fprintf(stderr, "the window manager %s could not be started\n", windowManager.constData());
        return 1;
    }
    registerAllWindows();
    MeridaneApplication app(argc, argv); // the program's own, which knows the writer's commands
    if (!installData(QString::fromLocal8Bit(qgetenv("BENCH_DATA"))))
        return 1;
    WindowMgrJournals *manager = nullptr;
    if (!found->logsIn) {
        manager = BenchWriter::logIn(kBaseEntries + kLineEntries, nullptr, 300);
        if (!manager) {
            std::fprintf(stderr, "the login did not reach the journal manager\n");
            return 1;
        }
        manager->move(0, 0);
        manager->resize(800, 950);
        BenchWriter::idle(500); // the writer looks at the list
        std::fprintf(stderr, "  %.1f s: the journal manager at %d,%d %dx%d\n", nowMs() / 1000.0, manager->x(),
                     manager->y(), manager->width(), manager->height());
    }
    const QString prefix = name + (windowManager.isEmpty() ? QStringLiteral(".nowm.") : QStringLiteral(".wm."));
    Figures figures;
    bool ran = false;
    {
        CaseRun run(xServer.display(), manager);
        ran = found->run(run, &figures);
        manager = run.manager;
    }
    std::fprintf(stderr, "  %.1f s: the case has run\n", nowMs() / 1000.0);
    if (ran)
        print(prefix, figures);
    std::fflush(stdout);
    WebEditView::dropSpareViews(); // the engine must not outlive a page
    WindowJEdit::dropKeptWindow();
    delete manager;
    return ran ? 0 : 1;
}

// Runs every case on every display, BENCH_RUNS times, each in a program of
// its own, printing each run's lines as soon as it has run; with more than
// one run, the sums follow (sum.<name>).
int runAll(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QElapsedTimer wall;
    wall.start();
    const int runs = qEnvironmentVariableIsSet("BENCH_RUNS") ? qEnvironmentVariableIntValue("BENCH_RUNS") : 1;
    const QStringList only = QString::fromLocal8Bit(qgetenv("BENCH_ONLY")).split(QLatin1Char(','), Qt::SkipEmptyParts);
    const QStringList displays = qEnvironmentVariableIsSet("BENCH_WMS")
                                     ? QString::fromLocal8Bit(qgetenv("BENCH_WMS")).split(QLatin1Char(','))
                                     : QStringList{QStringLiteral("nowm"), QStringLiteral("openbox")};
    QFile log(QString::fromLocal8Bit(qgetenv("BENCH_LOG")));
    if (!log.fileName().isEmpty())
        log.open(QIODevice::WriteOnly | QIODevice::Truncate);
    QTemporaryDir data;
    if (!data.isValid() || !makeDataOnce(data.path()))
        return 1;
    const QString made = data.path() + QStringLiteral("/XDG_DATA_HOME");
    QStringList order;
    QMap<QString, double> sums;
    const auto add = [&](const QString &name, double value) {
        if (!sums.contains(name))
            order << name;
        sums[name] += value;
    };
    for (int r = 0; r < runs; ++r) {
        for (const QString &display : displays) {
            const bool withManager = display != QLatin1String("nowm");
            for (const Case &c : cases()) {
                const QString name = QLatin1String(c.name);
                if ((!only.isEmpty() && !only.contains(name)) || (c.needsWindowManager && !withManager)
                    || (c.withoutWindowManager && withManager))
                    continue;
                const QString prefix = name + (withManager ? QStringLiteral(".wm.") : QStringLiteral(".nowm."));
                QProcess child;
                QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
                if (withManager)
                    env.insert(QStringLiteral("BENCH_WM"), display);
                else
                    env.remove(QStringLiteral("BENCH_WM"));
                env.insert(QStringLiteral("BENCH_DATA"), made);
                child.setProcessEnvironment(env);
                child.setChildProcessModifier([] { ::setpgid(0, 0); }); // its display and engine end with it
                std::fprintf(stderr, "run %d, %s\n", r + 1, qPrintable(prefix));
                QElapsedTimer took;
                took.start();
                child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--case"), name});
                const bool finished = child.waitForFinished(kCaseLimitMs);
                if (!finished && child.processId() > 0) {
                    ::kill(-pid_t(child.processId()), SIGKILL);
                    child.waitForFinished(10000);
                }
                const QByteArray said = child.readAllStandardError();
                if (log.isOpen()) {
                    log.write(QStringLiteral("==== run %1, %2\n").arg(r + 1).arg(prefix).toUtf8());
                    log.write(said);
                    log.flush();
                }
                bool counted = false;
                const QList<QByteArray> lines = child.readAllStandardOutput().split('\n');
                for (const QByteArray &line : lines) {
                    const qsizetype colon = line.indexOf(": ");
                    if (colon < 0 || !line.startsWith(prefix.toUtf8()))
                        continue;
                    const QString figure = QString::fromUtf8(line.left(colon));
                    const double value = line.mid(colon + 2).toDouble();
                    add(figure, value);
                    out() << figure << ": " << value << Qt::endl;
                    counted = true;
                }
                const int failed = finished && child.exitCode() == 0 && counted ? 0 : 1;
                add(prefix + QStringLiteral("runs_failed"), failed);
                out() << prefix << "runs_failed: " << failed << Qt::endl;
                std::fprintf(stderr, "  %s in %.1f s\n", counted ? "figures" : "no figures", took.elapsed() / 1000.0);
            }
        }
    }
    if (runs > 1) {
        for (const QString &name : std::as_const(order))
            out() << "sum." << name << ": " << sums.value(name) << Qt::endl;
    }
    out() << "bench_wall_s: " << double(wall.elapsed()) / 1000.0 << Qt::endl;
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (BenchWriter::isInstallRun(argc, argv)) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication app(argc, argv);
        return makeData() ? 0 : 1;
    }
    if (argc > 2 && qstrcmp(argv[1], "--hold-journal") == 0) {
        QCoreApplication app(argc, argv);
        return holdJournal(QString::fromLocal8Bit(argv[2]), argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString());
    }
    if (argc > 2 && qstrcmp(argv[1], "--key-counter") == 0)
        return keyCounter(argc, argv, QString::fromLocal8Bit(argv[2]));
    if (argc > 2 && qstrcmp(argv[1], "--case") == 0)
        return runCase(argc, argv, QString::fromLocal8Bit(argv[2]));
    return runAll(argc, argv);
}
