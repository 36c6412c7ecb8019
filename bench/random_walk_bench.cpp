// A seeded random walk of every window of the program, as a writer who
// tries everything would make it: the program itself (the meridane binary,
// a child process) on an X display of its own (an Xvfb server), once without
// a window manager and once with openbox, on a journal of a few hundred
// entries with something of every kind (walkjournal.h), in a scratch folder
// that holds all it reaches (walkprogram.h). The walk logs in through the
// login window by real keys, then sends real X input (XTest) aimed at the
// program's windows only: clicks, double and right clicks, the wheel, drags;
// keys, shortcuts and typed text; pasting (Ctrl+V and Shift+Insert, with and
// without something copied); menus; windows moved, resized and closed; boxes
// answered, each read first (its text selected with the mouse and the
// selection read). It favours windows, cells of windows and menu items it
// has met least, so that it keeps reaching new windows. Now and then it
// moves the pointer and turns the wheel alone over a window (a pointer
// phase: no click, no key), then stores the window by its keys, and
// compares every stored value before and after. When the program ends, the
// walk notes how (a crash: a signal or a sanitizer's report; an end it did
// not ask for), starts it again, logs in and goes on.
//
// It prints, for each display ("random_walk.nowm." and "random_walk.openbox."
// before the name) and in sum ("random_walk."):
//   seed                 the seed (also printed as the walk starts)
//   minutes              the minutes walked
//   steps                the walk's steps
//   windows_reached      the kinds of windows shown (titles without names
//                        and numbers)
//   crashes              the program's ends by a signal or a sanitizer's
//                        report, and the sanitizer's reports of a program
//                        that went on; and as the walk ends it (SIGTERM, to
//                        which the program answers by ending by it), an end
//                        by another signal (SIGSEGV, SIGABRT) or an exit
//                        with a code other than 0 (goal 0); each follows as
//                        "# crash" lines with the seed, the step, the
//                        report's first lines and the last 20 steps
//   renderer_crashes     page renderers (the web engine's processes two
//                        levels below the program) that ended by a signal
//                        other than SIGTERM and SIGKILL, the engine's own
//                        end of a renderer whose page went (goal 0), as
//                        the kernel's process connector tells them (root
//                        only: -1 when it does not); each follows as a
//                        "# renderer crash" line
//   exits                the program's other ends of its own (its last
//                        window closed, or one of ends_unasked)
//   ends_unasked         those ends the walk did not ask for (goal 0): an
//                        exit with a code other than 0 (the close of its
//                        last window ends it with 0); any end during the
//                        login; an end while a window showed (not a menu)
//                        that the program had not closed: the Quit command
//                        and the close of the last window close every
//                        window first, each announced to the X server as a
//                        program withdraws a window (ICCCM), while a window
//                        still open at the end goes with the program. Each
//                        follows as a "# end unasked" line with the step and
//                        how it ended
//   ends_hung            ends the walk asked for (SIGTERM) that did not come
//                        within 5 s, so that the walk killed the program
//                        (goal 0); each follows as a "# end hung" line
//   hangs_over_2s        pings (_NET_WM_PING, as a window manager sends
//                        them, one each half second, from the login on)
//                        that the program's window answered after more than
//                        2 s or never (goal 0)
//   integrity_failures   databases (the master and every journal) whose
//                        PRAGMA integrity_check, every 2 minutes and at the
//                        end, said other than "ok" or could not run ("file
//                        is not a database", "malformed"), and databases
//                        whose rows the walk could not read, once until it
//                        reads them again (goal 0); each follows as a
//                        "# integrity" line naming the file and the reason.
//                        Only a file a writer's transaction held for the
//                        whole wait is left for the next check; one with a
//                        journal left by an ended program is read as its
//                        next start rolls it back
//   rows_lost_unasked    rows a writer keeps (entries, pages, items,
//                        folders, to-dos, records, writers, databases) gone
//                        without a delete question that named them (goal 0;
//                        a file that could not be read keeps its rows as
//                        last read for the next comparison, not as read):
//                        a question answered by what may be its Yes (a
//                        click, Return, a space, a letter; not Escape, Alt+N
//                        or a close request) excuses the item it names, or
//                        what a delete of it takes with it (walkdeletes.h),
//                        once, whenever it goes; a key a message box takes
//                        none of in its first half second, nor before it
//                        showed, answers nothing
//   deletes_confirmed    rows the questions answered took
//   tags_cleaned_up      tags no entry or to-do carried, gone (a journal
//                        manager's clean-up removes them)
//   values_changed_unasked
//                        stored values (every column of every table, links
//                        included) changed by a pointer phase and its save
//                        (goal 0); each follows as a "# value changed" line
//                        naming the database, table, row and column. A
//                        phase walks only a window the walk has put no
//                        keyboard in (no click, drag or key since it
//                        showed), as the wheel changes the value that has
//                        the keyboard, where the writer put it
//   pointer_phases       the pointer phases walked
//   box_keys_too_early   keys the walk typed into a message box's first half
//                        second, or typed on from such keys without a pause,
//                        which answer nothing
//   links_opened         links the program handed to the desktop (a stub)
//   login_failures       (shown when not 0) walks that ended logged out:
//                        three logins failed in a row, or the last one took
//                        the rest of the time (goal 0)
// and last, random_walk.goals_met: 1 when every goal was met.
//
// BENCH_WALK_MINUTES: the length (10 unless told), split between the
// displays; BENCH_WALK_SEED: the seed (else one from the clock);
// BENCH_WALK_WM: "nowm" or "openbox" for one display only; BENCH_WALK_PASTE=0
// leaves pasting out; BENCH_MERIDANE: the program (else the one built with
// this benchmark); BENCH_WALK_KEEP=1 keeps the scratch folder (it is kept
// anyway when a goal was missed). The scratch folder's steps.log names every
// step, to follow a crash with the same seed.
//
// Run as root, the walk starts the program as user nobody; a program that
// user cannot reach (a build in root's home) runs as a copy of it and of
// its own libraries in the scratch folder. A program that cannot be started
// at all (not even that copy) ends the benchmark with the cause and exit
// status 1.
#include "benchjournal.h"
#include "benchsupport.h"
#include "benchwriter.h"
#include "processends.h"
#include "walkdata.h"
#include "walkdeletes.h"
#include "walkjournal.h"
#include "walkprogram.h"
#include "walkvalues.h"
#include "xdisplay.h"
#include "xwindows.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTextStream>
#include <QVariant>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <thread>
#include <unistd.h>
#include <utility>

using Bench::out;
using XDisplay::XInput;
using XDisplay::XServer;
using XDisplay::XWindows;

namespace {

constexpr int kEntries = 300;
constexpr qint64 kHangMs = 2000;
constexpr int kPingEveryMs = 500;
constexpr int kHungLimitMs = 90000; // no answer for this long: ended, as a writer ends it
constexpr qint64 kIntegrityEveryMs = 120000;
constexpr qint64 kLoginLimitMs = 240000; // a sanitizer build starts slowly
// A message box takes no key typed before it showed nor in its first half
// second. The walk knows when it last looked and saw no such box; a box
// shows a moment before it is on the screen, hence the margin.
constexpr qint64 kBoxReadingMs = 500;
constexpr qint64 kBoxShownEarlyMs = 100;
// Nor any key typed on from such a key without a pause of this long.
constexpr qint64 kBoxTypingOnMs = 400;
constexpr int kStepsKept = 20;
constexpr int kCell = 32; // the side of a window's cell, for the walk's memory
constexpr int kTooManyWindows = 7;
// How long the program may take to answer: after a save or a close by
// keys, before the walk reads what it stored; when asked what a box's text
// selected holds.
constexpr int kSettleMs = 30000;
const QRect kScreen(0, 0, 1600, 1000); // as XServer makes it

// X key symbols.
constexpr unsigned long kReturn = 0xff0d;
constexpr unsigned long kKpEnter = 0xff8d;
constexpr unsigned long kEscape = 0xff1b;
constexpr unsigned long kTab = 0xff09;
constexpr unsigned long kBackSpace = 0xff08;
constexpr unsigned long kDelete = 0xffff;
constexpr unsigned long kInsert = 0xff63;
constexpr unsigned long kHome = 0xff50;
constexpr unsigned long kLeft = 0xff51;
constexpr unsigned long kUp = 0xff52;
constexpr unsigned long kRight = 0xff53;
constexpr unsigned long kDown = 0xff54;
constexpr unsigned long kPageUp = 0xff55;
constexpr unsigned long kPageDown = 0xff56;
constexpr unsigned long kEnd = 0xff57;
constexpr unsigned long kMenu = 0xff67;
constexpr unsigned long kF1 = 0xffbe;
constexpr unsigned long kF4 = 0xffc1;
constexpr unsigned long kF10 = 0xffc7;
constexpr unsigned long kShift = 0xffe1;
constexpr unsigned long kControl = 0xffe3;
constexpr unsigned long kAlt = 0xffe9;

// The kind of a window: its title without the names and numbers it shows
// (a quoted name, an entry's title before " - ").
// The words the walk types.
const QStringList &walkWords()
{
    static const QStringList words = QStringLiteral("river morning Lamp quiet garden tea Letter north 42 1999 walk, "
                                                    "rain; friend's (note) hello! what? done: x-ray a+b fine & well "
                                                    "\"quoted\" 7*6")
                                         .split(QLatin1Char(' '));
    return words;
}

QString kindOf(const XWindows::Window &window)
{
    // A title the walk typed (an entry's, a folder's) names no new kind.
    static const QRegularExpression notLetters(QStringLiteral("[^A-Za-z]"));
    for (const QString &word : walkWords()) {
        const QString letters = QString(word).remove(notLetters);
        if (letters.size() >= 3 && window.title.contains(letters, Qt::CaseInsensitive))
            return QStringLiteral("(a title the walk typed)");
    }
    QString title = window.title;
    static const QRegularExpression quoted(QStringLiteral("'[^']*'|\"[^\"]*\"|\u201c[^\u201d]*\u201d"));
    static const QRegularExpression digits(QStringLiteral("\\d+"));
    title.remove(quoted);
    title.replace(digits, QStringLiteral("#"));
    title.remove(QLatin1String("[*]"));
    // "<name> - <kind>": the kind; "<kind> - <name>" leaves the kind once the name went.
    QString kind;
    for (const QString &part : title.split(QStringLiteral(" - "))) {
        if (!part.trimmed().isEmpty() && part.trimmed() != QLatin1String("*"))
            kind = part.trimmed();
    }
    if (kind.isEmpty())
        kind = QStringLiteral("(untitled %1)").arg(QString::fromLatin1(window.type.toLower()));
    return kind;
}

// A message box (a question, a message): a small modal window. Other
// dialogs take keys as they come.
bool isMessageBox(const XWindows::Window &window)
{
    return window.modal && window.rect.width() < 640 && window.rect.height() < 320;
}

// A question the program asks: a box with no title of its own, which bears
// the program's name (every delete question is one).
bool isQuestionBox(const XWindows::Window &window)
{
    return window.modal && window.title == QLatin1String("Meridane") && window.rect.width() < 900
           && window.rect.height() < 700;
}

// Where a box's own text begins in its picture: below a bar that may show
// at its top (its colour differs from the box's, which shows below the
// buttons), the first line of dark pixels right of the box's icon, at its
// first letter. None when the picture holds no such text (a window the
// server keeps black).
std::optional<QPoint> textStart(const XWindows::Picture &picture)
{
    constexpr int kRightOfIcon = 48;
    if (picture.width <= kRightOfIcon + 10 || picture.height < 40)
        return std::nullopt;
    const quint32 background = picture.at(picture.width - 2, picture.height - 2);
    const auto dark = [](quint32 rgb) {
        return ((rgb >> 16 & 0xff) * 3 + (rgb >> 8 & 0xff) * 6 + (rgb & 0xff)) / 10 < 100;
    };
    // Below the last row of the upper half whose edge is not the box's own.
    int y = 0;
    for (int row = 0; row < picture.height / 2; ++row) {
        if (picture.at(6, row) != background)
            y = row + 1;
    }
    const auto firstDark = [&](int row) {
        for (int x = kRightOfIcon; x < picture.width - 10; ++x) {
            if (dark(picture.at(x, row)))
                return x;
        }
        return -1;
    };
    for (; y < picture.height * 2 / 3; ++y) {
        if (firstDark(y) < 0)
            continue;
        // The line's letters reach down a dozen rows: its leftmost one.
        int left = picture.width;
        for (int row = y; row < std::min(y + 12, picture.height); ++row) {
            const int x = firstDark(row);
            if (x >= 0)
                left = std::min(left, x);
        }
        return QPoint(left, y);
    }
    return std::nullopt;
}

bool isMenu(const XWindows::Window &window)
{
    return window.popup && window.type != "TOOLTIP" && window.type != "NOTIFICATION" && window.type != "DND";
}

QString rectText(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

struct Crash
{
    quint32 seed = 0;
    QString display;
    int step = 0;
    int signal = 0;
    int exitCode = 0;
    QString report;
    QString log;
    QStringList lastSteps;
    QString when; // "as the walk ended it", or empty
};

struct Hang
{
    QString display;
    int step = 0;
    qint64 ms = -1; // -1: never answered
    QString window;
};

struct Loss
{
    QString display;
    int step = 0;
    QStringList keys;
};

struct Figures
{
    double minutes = 0;
    int steps = 0;
    QSet<QString> windows;
    QList<Crash> crashes;
    int exits = 0;
    QStringList endsUnasked; // "<display> step <n>: <how it ended>"
    QStringList endsHung;    // the same, for ends that took the walk's SIGKILL
    QList<Hang> hangs;
    int integrityChecks = 0;
    QStringList integrityFailures;
    QList<Loss> losses;
    int rowsLost = 0;
    int deletesConfirmed = 0;
    int tagsCleanedUp = 0;
    int boxKeysTooEarly = 0;
    int pointerPhases = 0;
    QStringList valueChanges; // "<display> step <n>: <change>", one per value
    QStringList rendererCrashes;
    bool renderersWatched = true;
    int loginFailures = 0;

    void add(const Figures &other)
    {
        minutes += other.minutes;
        steps += other.steps;
        windows.unite(other.windows);
        crashes += other.crashes;
        exits += other.exits;
        endsUnasked += other.endsUnasked;
        endsHung += other.endsHung;
        hangs += other.hangs;
        integrityChecks += other.integrityChecks;
        integrityFailures += other.integrityFailures;
        losses += other.losses;
        rowsLost += other.rowsLost;
        deletesConfirmed += other.deletesConfirmed;
        tagsCleanedUp += other.tagsCleanedUp;
        boxKeysTooEarly += other.boxKeysTooEarly;
        pointerPhases += other.pointerPhases;
        valueChanges += other.valueChanges;
        rendererCrashes += other.rendererCrashes;
        renderersWatched = renderersWatched && other.renderersWatched;
        loginFailures += other.loginFailures;
    }
    bool goalsMet() const
    {
        return crashes.isEmpty() && endsUnasked.isEmpty() && endsHung.isEmpty() && hangs.isEmpty()
               && integrityFailures.isEmpty() && rowsLost == 0 && valueChanges.isEmpty() && rendererCrashes.isEmpty()
               && loginFailures == 0;
    }
};

// How a window stores what it shows, by keys, for the pointer phases: Ctrl+S
// (an entry editor, the to-do manager), Escape (Preferences, which stores
// as it closes) or its close (the managers that store the item shown as
// they close, asking first where they ask). Other windows store nothing
// by keys.
enum class Save { None, ControlS, Escape, Close };

// `entryTitles` are the titles of the stored entries, which an entry
// editor's window bears (with "*" once changed).
Save saveOf(const XWindows::Window &window, const QSet<QString> &entryTitles)
{
    QString title = window.title;
    if (title.endsWith(QLatin1Char('*')))
        title.chop(1);
    if (window.type == "NORMAL"
        && (entryTitles.contains(title) || title == QLatin1String("New Journal") || title == QLatin1String("untitled")
            || title.startsWith(QLatin1String("To-Do Lists"))))
        return Save::ControlS;
    if (title.startsWith(QLatin1String("Preferences for")))
        return Save::Escape;
    static const char *const closing[] = {"Record and To-Do Archives Manager",
                                          "Record Template Editor",
                                          "Prompt Manager",
                                          "Bookmark Manager",
                                          "Contact Manager",
                                          "Contacts Manager",
                                          "Manage Information about Places",
                                          "Place Manager"};
    for (const char *start : closing) {
        if (title.startsWith(QLatin1String(start)))
            return Save::Close;
    }
    return Save::None;
}

const char *saveName(Save save)
{
    switch (save) {
    case Save::ControlS:
        return "Ctrl+S";
    case Save::Escape:
        return "Escape";
    case Save::Close:
        return "its close";
    case Save::None:
        break;
    }
    return "none";
}

// Pings the program's window from a thread of its own, as a window manager
// does, and notes each answer that came after more than kHangMs or never.
class Pinger
{
public:
    explicit Pinger(const QByteArray &display)
        : m_display(display)
    {
        m_thread = std::thread([this] { run(); });
    }
    ~Pinger()
    {
        m_stop = true;
        m_thread.join();
    }
    // The window to ping (0: none, while the program starts or ends) and
    // the step the walk is at.
    void aim(quint32 window, const QString &kind)
    {
        QMutexLocker lock(&m_mutex);
        m_kind = kind;
        m_target = window;
    }
    void atStep(int step) { m_step = step; }
    // The hangs noted since the last call.
    QList<Hang> takeHangs()
    {
        QMutexLocker lock(&m_mutex);
        return std::exchange(m_hangs, {});
    }
    // Whether the program answered nothing for kHungLimitMs.
    bool hung() const { return m_hung; }
    void clearHung() { m_hung = false; }

private:
    void run()
    {
        XWindows windows(m_display);
        if (!windows.open()) {
            std::fprintf(stderr, "the pinger could not reach the display\n");
            return;
        }
        while (!m_stop) {
            quint32 target = 0;
            QString kind;
            {
                QMutexLocker lock(&m_mutex);
                target = m_target;
                kind = m_kind;
            }
            if (!target) {
                ::usleep(100 * 1000);
                continue;
            }
            const int step = m_step;
            const qint64 answered = windows.ping(target, kHungLimitMs);
            bool stillAimed = false;
            {
                QMutexLocker lock(&m_mutex);
                stillAimed = m_target == target;
            }
            // Without an answer, only a window that is still there hangs (a
            // program ended or a window closed answers nothing either).
            const bool never = answered < 0 && stillAimed && windows.exists(target);
            if (answered > kHangMs || never) {
                QMutexLocker lock(&m_mutex);
                m_hangs.append({QString(), step, never ? -1 : answered, kind});
                if (never)
                    m_hung = true;
            }
            ::usleep(kPingEveryMs * 1000);
        }
    }

    QByteArray m_display;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_hung{false};
    std::atomic<int> m_step{0};
    QMutex m_mutex;
    quint32 m_target = 0;
    QString m_kind;
    QList<Hang> m_hangs;
};

// One walk on one display.
class Walk
{
public:
    // `ends` follows the program's page renderers; null when the kernel
    // does not tell this process their ends.
    Walk(quint32 seed, QRandomGenerator &random, WalkProgram &program, ProcessEnds *ends, const QString &scratch,
         bool windowManager, bool paste, QFile &stepLog)
        : m_seed(seed)
        , m_random(random)
        , m_program(program)
        , m_ends(ends)
        , m_scratch(scratch)
        , m_windowManager(windowManager)
        , m_paste(paste)
        , m_stepLog(stepLog)
        , m_name(windowManager ? QStringLiteral("openbox") : QStringLiteral("nowm"))
    {
    }

    // Walks for `ms`; false when the display could not be made.
    bool run(qint64 ms, Figures &figures);

private:
    using Window = XWindows::Window;
    // What the walk's input into a box may answer: Escape, a close request
    // and Alt+N answer No; a click on its buttons, Return, a space or a
    // letter may answer Yes.
    enum class Answer { None, MaybeYes, No };
    struct BoxSeen
    {
        bool read = false;
        std::optional<WalkDeletes::Question> question; // a delete question, as read
        Answer answer = Answer::None;                  // the walk's last input into it
    };

    // The program's windows (menus included), lowest first.
    QList<Window> ownWindows();
    void keysMayMoveKeyboard();
    bool startAndLogIn();
    void programEnded(bool duringLogin = false);
    void stopProgram(bool duringLogin = false);
    QString endUnasked(const WalkProgram::End &end, bool duringLogin);
    void step();
    void menuStep(const Window &menu, const QList<Window> &shown);
    void clickMenuItem(const Window &menu, const QString &name);
    void windowStep(const Window &window, const QList<Window> &shown);
    void answerBox(const Window &box);
    void clickStep(const Window &window, unsigned int button, int count);
    void keyStep(const Window &window);
    void shortcutStep(const Window &window);
    void textStep(const Window &window);
    void pasteStep(const Window &window);
    void copyStep(const Window &window);
    void menuBarStep(const Window &window);
    void windowOpStep(const Window &window, int normalWindows);
    void pointerPhase(const Window &window);
    bool phaseSave(const Window &window, Save save, bool first);
    bool answered(const Window &window, int limitMs);
    QSet<QString> entryTitles() const;
    bool keyboardHere(const Window &window);
    bool keyboardGiven(const Window &window);
    void lookAtBoxes(const QList<Window> &own);
    std::optional<Window> topBox(const QList<Window> &own) const;
    void readBox(const Window &box);
    void readNewBox();
    void noteBox();
    void towardBox(const Window &box);
    void pointerActs();
    void typeText(const QString &text);
    void key(unsigned long symbol, bool alt = false, bool control = false, bool shift = false);
    QPoint pointIn(const Window &window, const QRect &area);
    void bringBack(const QList<Window> &shown);
    WalkData::Snapshot readRows();
    void checkRows();
    void checkIntegrity();
    void checkRenderers();
    void log(const QString &what);
    int pick(std::initializer_list<int> weights);
    int bounded(int low, int high) { return high <= low ? low : low + int(m_random.bounded(quint32(high - low))); }
    bool chance(double p) { return m_random.generateDouble() < p; }
    void pause(int ms) { ::usleep(useconds_t(ms) * 1000); }

    quint32 m_seed;
    QRandomGenerator &m_random;
    WalkProgram &m_program;
    ProcessEnds *m_ends;
    QString m_scratch;
    bool m_windowManager;
    bool m_paste;
    QFile &m_stepLog;
    QString m_name;

    XServer m_server;
    std::unique_ptr<XInput> m_input;
    std::unique_ptr<XWindows> m_windows;
    std::unique_ptr<Pinger> m_pinger;
    Figures *m_figures = nullptr;
    QElapsedTimer m_clock;
    int m_step = 0;
    QStringList m_lastSteps;
    QHash<QString, int> m_visits; // per kind of window, cell, menu item
    WalkData::Snapshot m_rows;
    QSet<QString> m_unreadable; // files counted as unreadable, until they read again
    // The program's windows when the walk last saw any (not only menus),
    // and those of them the program withdrew (closed, hid) since.
    QList<Window> m_lastShown;
    QSet<quint32> m_withdrawn;
    QHash<quint32, int> m_firstSeen; // each window of the program: the step at whose end it first showed
    // The windows in which the walk may have put the keyboard (a click, a
    // drag, a key): the wheel changes a value where the keyboard is, as
    // the writer chose, so a pointer phase walks only the others.
    QSet<quint32> m_keyboardPlaced;
    QString m_cannotStart; // why the program could not be started at all
    // The modal windows shown, by window: when the walk last looked and saw
    // none of them, before it saw it.
    QHash<quint32, qint64> m_modalNotBefore;
    QHash<quint32, qint64> m_boxKeyRefusedAt; // by the box: when the walk last typed a key it refused
    QHash<quint32, BoxSeen> m_boxes;          // the modal windows shown, as the walk read and answered them
    Answer m_answer = Answer::MaybeYes;       // what the step's input into a box may answer
    // The delete questions answered by what may be their Yes, until the
    // rows they name go.
    WalkDeletes::Excuses m_excuses;
    qint64 m_lastLook = 0;
    bool m_modalAtStep = false; // a modal window showed as the step began
    qint64 m_lastIntegrity = 0;
    quint32 m_aimedAt = 0;
};

void Walk::log(const QString &what)
{
    const QString line = QStringLiteral("%1 %2 step %3 %4 %5")
                             .arg(m_name)
                             .arg(double(m_clock.elapsed()) / 1000.0, 0, 'f', 1)
                             .arg(m_step)
                             .arg(QDateTime::currentDateTime().toString(QStringLiteral("hh:mm:ss")), what);
    m_lastSteps.append(line);
    while (m_lastSteps.size() > kStepsKept)
        m_lastSteps.removeFirst();
    m_stepLog.write(line.toUtf8() + '\n');
    m_stepLog.flush();
}

int Walk::pick(std::initializer_list<int> weights)
{
    int total = 0;
    for (int w : weights)
        total += std::max(0, w);
    int at = bounded(0, std::max(1, total));
    int index = 0;
    for (int w : weights) {
        if (at < std::max(0, w))
            return index;
        at -= std::max(0, w);
        ++index;
    }
    return 0;
}

void Walk::keysMayMoveKeyboard()
{
    for (const Window &window : ownWindows())
        m_keyboardPlaced.insert(window.id);
}

QList<XWindows::Window> Walk::ownWindows()
{
    QList<Window> own;
    const pid_t pid = m_program.pid();
    if (pid <= 0)
        return own;
    for (const quint32 id : m_windows->takeWithdrawn())
        m_withdrawn.insert(id);
    for (const Window &window : m_windows->windows()) {
        if (window.pid == pid && window.rect.width() > 1 && window.rect.height() > 1) {
            own.append(window);
            m_withdrawn.remove(window.id); // shown (again)
            if (!m_firstSeen.contains(window.id))
                m_firstSeen.insert(window.id, m_step);
        }
    }
    // What showed last tells, once the program ended, whether it ended
    // with windows open.
    if (std::any_of(own.cbegin(), own.cend(), [](const Window &window) { return !window.popup; }))
        m_lastShown = own;
    return own;
}

bool Walk::run(qint64 ms, Figures &figures)
{
    m_figures = &figures;
    if (!m_server.start()) {
        std::fprintf(stderr, "Xvfb could not be started\n");
        return false;
    }
    if (m_windowManager) {
        // Only what a writer does with windows: no menus of the window
        // manager's own, no keys that start programs.
        const QString config = m_scratch + QStringLiteral("/openbox-rc.xml");
        QFile rc(config);
        if (!rc.open(QIODevice::WriteOnly | QIODevice::Truncate) || rc.write(R"(<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <focus><focusNew>yes</focusNew><followMouse>no</followMouse></focus>
  <placement><policy>Smart</policy></placement>
  <theme><titleLayout>NLMC</titleLayout></theme>
  <desktops><number>1</number></desktops>
  <keyboard><keybind key="A-F4"><action name="Close"/></keybind></keyboard>
  <mouse>
    <dragThreshold>3</dragThreshold>
    <doubleClickTime>400</doubleClickTime>
    <context name="Client">
      <mousebind button="Left" action="Press"><action name="Focus"/><action name="Raise"/></mousebind>
      <mousebind button="Middle" action="Press"><action name="Focus"/><action name="Raise"/></mousebind>
      <mousebind button="Right" action="Press"><action name="Focus"/><action name="Raise"/></mousebind>
    </context>
    <context name="Titlebar">
      <mousebind button="Left" action="Press"><action name="Focus"/><action name="Raise"/></mousebind>
      <mousebind button="Left" action="Drag"><action name="Move"/></mousebind>
      <mousebind button="Left" action="DoubleClick"><action name="ToggleMaximize"/></mousebind>
    </context>
    <context name="Top"><mousebind button="Left" action="Drag"><action name="Resize"><edge>top</edge></action></mousebind></context>
    <context name="Left"><mousebind button="Left" action="Drag"><action name="Resize"><edge>left</edge></action></mousebind></context>
    <context name="Right"><mousebind button="Left" action="Drag"><action name="Resize"><edge>right</edge></action></mousebind></context>
    <context name="Bottom"><mousebind button="Left" action="Drag"><action name="Resize"><edge>bottom</edge></action></mousebind></context>
    <context name="TRCorner BRCorner TLCorner BLCorner">
      <mousebind button="Left" action="Press"><action name="Focus"/><action name="Raise"/></mousebind>
      <mousebind button="Left" action="Drag"><action name="Resize"/></mousebind>
    </context>
    <context name="Maximize"><mousebind button="Left" action="Click"><action name="ToggleMaximize"/></mousebind></context>
    <context name="Close"><mousebind button="Left" action="Click"><action name="Close"/></mousebind></context>
  </mouse>
</openbox_config>
)") < 0) {
            std::fprintf(stderr, "the window manager's settings could not be written\n");
            return false;
        }
        rc.close();
        if (!m_server.startWindowManager("openbox", {"--sm-disable", "--config-file", QFile::encodeName(config)})) {
            std::fprintf(stderr, "openbox could not be started\n");
            return false;
        }
    }
    m_input = std::make_unique<XInput>(m_server.display());
    m_windows = std::make_unique<XWindows>(m_server.display());
    if (!m_input->open() || !m_windows->open()) {
        std::fprintf(stderr, "the display could not be reached through the X libraries\n");
        return false;
    }
    m_windows->watchWithdrawals();
    m_pinger = std::make_unique<Pinger>(m_server.display());
    m_clock.start();
    m_lastIntegrity = 0;
    m_rows = readRows();
    if (!m_ends)
        log(QStringLiteral("the page renderers' ends are not watched"));
    log(QStringLiteral("walk on %1 (display %2), seed %3")
            .arg(m_name, QString::fromLatin1(m_server.display()))
            .arg(m_seed));
    int failedLogins = 0; // in a row
    const auto logIn = [this, &failedLogins] {
        const bool in = startAndLogIn();
        failedLogins = in ? 0 : failedLogins + 1;
        return in;
    };
    bool loggedIn = logIn();
    while (m_clock.elapsed() < ms && m_cannotStart.isEmpty() && failedLogins < 3) {
        if (!loggedIn) {
            loggedIn = logIn();
            continue;
        }
        if (!m_program.running()) {
            programEnded();
            loggedIn = logIn();
            continue;
        }
        if (m_pinger->hung()) {
            log(QStringLiteral("the program answers nothing: ended as a writer ends it"));
            m_pinger->aim(0, QString());
            stopProgram();
            m_pinger->clearHung();
            loggedIn = logIn();
            continue;
        }
        ++m_step;
        m_pinger->atStep(m_step);
        step();
        for (Hang hang : m_pinger->takeHangs()) {
            hang.display = m_name;
            figures.hangs.append(hang);
            log(QStringLiteral("HANG: the window %1 answered a ping %2")
                    .arg(hang.window,
                         hang.ms < 0 ? QStringLiteral("never") : QStringLiteral("after %1 ms").arg(hang.ms)));
        }
        checkRows();
        checkRenderers();
        if (m_clock.elapsed() - m_lastIntegrity >= kIntegrityEveryMs)
            checkIntegrity();
    }
    if (!m_cannotStart.isEmpty()) {
        std::fprintf(stderr, "the program cannot be started: %s\n", qPrintable(m_cannotStart));
        return false;
    }
    // The walk ends logged out: three logins failed in a row, or the last
    // one took the rest of its time.
    if (failedLogins > 0) {
        std::fprintf(stderr, "the login failed %d time(s) in a row (steps.log says how): the walk on %s ends early\n",
                     failedLogins, qPrintable(m_name));
        ++figures.loginFailures;
    }
    figures.steps += m_step;
    figures.minutes += double(m_clock.elapsed()) / 60000.0;
    m_pinger->aim(0, QString());
    if (m_program.pid() > 0 && !m_program.running())
        programEnded(); // it ended by itself after the last step
    stopProgram();
    for (Hang hang : m_pinger->takeHangs()) {
        hang.display = m_name;
        figures.hangs.append(hang);
    }
    m_pinger.reset();
    checkRows();
    checkRenderers();
    checkIntegrity();
    log(QStringLiteral("walk on %1 ends after %2 steps").arg(m_name).arg(m_step));
    return true;
}

bool Walk::startAndLogIn()
{
    m_pinger->aim(0, QString());
    m_aimedAt = 0;
    if (!m_program.start(m_server.display())) {
        m_cannotStart = m_program.startError();
        log(QStringLiteral("the program could not be started: %1").arg(m_cannotStart));
        return false;
    }
    if (m_ends)
        m_ends->follow(m_program.pid());
    m_lastShown.clear();
    m_withdrawn.clear();
    m_firstSeen.clear();
    m_keyboardPlaced.clear();
    m_boxes.clear();
    log(QStringLiteral("program started (pid %1)").arg(m_program.pid()));
    QElapsedTimer waited;
    waited.start();
    // The login window, then the keyboard in it.
    Window login;
    while (waited.elapsed() < kLoginLimitMs && !login.id) {
        if (!m_program.running()) {
            if (!m_program.end().cannotStart.isEmpty()) {
                m_cannotStart = m_program.end().cannotStart;
                log(QStringLiteral("the program could not be started: %1").arg(m_cannotStart));
                return false;
            }
            programEnded(true);
            return false;
        }
        for (const Window &window : ownWindows()) {
            if (window.title.startsWith(QLatin1String("Login to")))
                login = window;
        }
        pause(200);
    }
    if (!login.id) {
        log(QStringLiteral("no login window"));
        stopProgram(true);
        return false;
    }
    // The login opens the journal: a wait the writer sees as one too.
    m_pinger->aim(login.id, kindOf(login));
    pause(500);
    for (int tries = 0; tries < 20 && m_windows->keyboardOwner() != m_program.pid(); ++tries)
        pause(250);
    if (m_windows->keyboardOwner() != m_program.pid()) {
        // The writer clicks the window's title first.
        const int titleY = (login.frameRect.top() + login.rect.top()) / 2;
        if (login.rect.top() - login.frameRect.top() > 6)
            m_input->click(login.rect.center().x(), titleY);
        pause(500);
    }
    if (m_windows->keyboardOwner() != m_program.pid()) {
        log(QStringLiteral("the login window has no keyboard"));
        stopProgram(true);
        return false;
    }
    for (const char c : QByteArray(BenchWriter::kPassword)) {
        m_input->key(static_cast<unsigned char>(c));
        pause(60);
    }
    m_input->key(kReturn);
    log(QStringLiteral("password typed, Return"));
    while (waited.elapsed() < kLoginLimitMs) {
        if (!m_program.running()) {
            programEnded(true);
            return false;
        }
        bool loginShown = false;
        Window other;
        for (const Window &window : ownWindows()) {
            if (window.title.startsWith(QLatin1String("Login to")))
                loginShown = true;
            else if (!window.popup && !window.title.isEmpty())
                other = window;
        }
        if (!loginShown && other.id) {
            log(QStringLiteral("logged in: %1").arg(other.title));
            pause(1500);
            // What went while the program was away or starting counts as
            // anything else that goes; what it was asked went with it.
            checkRows();
            m_excuses.clear();
            return true;
        }
        if (loginShown && other.id && other.modal) {
            log(QStringLiteral("the login was refused: %1").arg(other.title));
            stopProgram(true);
            return false;
        }
        pause(250);
    }
    log(QStringLiteral("the login did not end"));
    stopProgram(true);
    return false;
}

void Walk::programEnded(bool duringLogin)
{
    m_pinger->aim(0, QString());
    const WalkProgram::End end = m_program.end();
    if (end.crashed) {
        Crash crash{m_seed, m_name, m_step, end.signal, end.exitCode, end.report, end.log, m_lastSteps, QString()};
        m_figures->crashes.append(crash);
        log(QStringLiteral("CRASH: %1, log %2").arg(end.how(), end.log));
        return;
    }
    ++m_figures->exits;
    const QString unasked = endUnasked(end, duringLogin);
    if (unasked.isEmpty()) {
        log(QStringLiteral("the program ended (%1)").arg(end.how()));
        return;
    }
    m_figures->endsUnasked << QStringLiteral("%1 step %2: %3").arg(m_name).arg(m_step).arg(unasked);
    log(QStringLiteral("END UNASKED: %1, log %2").arg(unasked, end.log));
}

QString Walk::endUnasked(const WalkProgram::End &end, bool duringLogin)
{
    if (duringLogin)
        return QStringLiteral("%1 during the login").arg(end.how());
    // The program ends by itself only once its last window closed, and
    // then with 0.
    if (end.exitCode != 0)
        return QStringLiteral("%1, where the close of its last window ends it with 0").arg(end.how());
    // A window the program closed was withdrawn first; one still open went
    // with the program.
    for (const quint32 id : m_windows->takeWithdrawn())
        m_withdrawn.insert(id);
    QStringList open;
    for (const Window &window : std::as_const(m_lastShown)) {
        if (!window.popup && !m_withdrawn.contains(window.id))
            open << QStringLiteral("\"%1\"").arg(kindOf(window));
    }
    if (open.isEmpty())
        return QString();
    return QStringLiteral("%1 while %2 showed: the program ended without closing %3")
        .arg(end.how(), open.join(QStringLiteral(", ")),
             open.size() == 1 ? QStringLiteral("it") : QStringLiteral("them"));
}

void Walk::stopProgram(bool duringLogin)
{
    m_pinger->aim(0, QString());
    // It ended by itself just before: that end, as it was.
    if (m_program.pid() > 0 && !m_program.running()) {
        programEnded(duringLogin);
        return;
    }
    // What the program's processes do from now on is the walk's doing.
    if (m_ends)
        m_ends->letGo();
    if (!m_program.stop())
        return;
    const WalkProgram::End end = m_program.end();
    if (end.killed) {
        m_figures->endsHung << QStringLiteral("%1 step %2: no end within 5 s of the walk's SIGTERM, so SIGKILL, log %3")
                                   .arg(m_name)
                                   .arg(m_step)
                                   .arg(end.log);
        log(QStringLiteral("END HUNG: the program did not end within 5 s of the walk's SIGTERM: SIGKILL"));
    }
    if (!end.crashed)
        return;
    // A sanitizer's report that let the program go on, or an end of the
    // program's own making as the walk ended it (a signal other than the
    // walk's, an exit with a code): a fault all the same.
    const QString when = end.report.isEmpty() ? QStringLiteral("as the walk ended it (SIGTERM)")
                                              : QStringLiteral("a sanitizer's report found as the walk ended it");
    m_figures->crashes.append(
        {m_seed, m_name, m_step, end.signal, end.exitCode, end.report, end.log, m_lastSteps, when});
    log(QStringLiteral("CRASH %1: %2, log %3").arg(when, end.how(), end.log));
}

QString shortName(const QString &path)
{
    const QString below = QStringLiteral("/Meridane/db/");
    const qsizetype at = path.indexOf(below);
    return at < 0 ? path : path.mid(at + below.size());
}

WalkData::Snapshot Walk::readRows()
{
    WalkData::Snapshot now = WalkData::snapshot(m_program.dataHome(), m_rows);
    // A file that cannot be read is a fault, counted once until it reads
    // again. Its rows as last read stay the walk's measure, not taken as
    // read now: rows gone from it by the time it reads again count then.
    for (auto file = now.unreadable.cbegin(); file != now.unreadable.cend(); ++file) {
        WalkData::carry(m_rows.rows, file.key(), now.rows);
        if (m_unreadable.contains(file.key()))
            continue;
        m_unreadable.insert(file.key());
        const QString failure =
            QStringLiteral("%1: its rows could not be read: %2").arg(shortName(file.key()), file.value().left(2000));
        m_figures->integrityFailures << QStringLiteral("%1 step %2: %3").arg(m_name).arg(m_step).arg(failure);
        log(QStringLiteral("INTEGRITY: %1").arg(failure));
    }
    for (auto file = m_unreadable.begin(); file != m_unreadable.end();)
        file = now.unreadable.contains(*file) ? std::next(file) : m_unreadable.erase(file);
    return now;
}

void Walk::checkRows()
{
    QElapsedTimer reading;
    reading.start();
    const WalkData::Snapshot now = readRows();
    if (m_step % 100 == 0)
        log(QStringLiteral("rows read in %1 ms").arg(reading.elapsed()));
    const QStringList gone = WalkData::gone(m_rows.rows, now.rows);
    const WalkData::Snapshot before = std::exchange(m_rows, now);
    if (gone.isEmpty())
        return;
    // A box the program hid before it deleted may still show a moment: a
    // delete question the walk answered by what may be its Yes counts as
    // answered from now on.
    lookAtBoxes(ownWindows());
    for (BoxSeen &box : m_boxes) {
        if (box.question && box.answer == Answer::MaybeYes)
            m_excuses.answered(*std::exchange(box.question, std::nullopt));
    }
    const WalkDeletes::Excuses::Judged judged = m_excuses.judge(gone, before);
    const auto shown = [](const QStringList &keys, int most) {
        QStringList names;
        for (const QString &key : keys.mid(0, most))
            names << shortName(key);
        return names.join(QLatin1Char(' '));
    };
    for (const QString &said : judged.said)
        log(QStringLiteral("rows gone as a question answered asked: %1").arg(said));
    m_figures->deletesConfirmed += int(judged.excused.size());
    if (!judged.cleanedUp.isEmpty()) {
        m_figures->tagsCleanedUp += int(judged.cleanedUp.size());
        log(QStringLiteral("tags no entry or to-do carried, cleaned up: %1").arg(shown(judged.cleanedUp, 12)));
    }
    if (judged.lost.isEmpty())
        return;
    QStringList lost;
    for (const QString &key : judged.lost)
        lost << shortName(key);
    m_figures->rowsLost += int(judged.lost.size());
    m_figures->losses.append({m_name, m_step, lost});
    log(QStringLiteral("ROWS LOST UNASKED: %1").arg(shown(judged.lost, 30)));
}

void Walk::checkRenderers()
{
    if (!m_ends)
        return;
    if (m_ends->takeLost())
        log(QStringLiteral("the kernel dropped process events: a renderer's end may have gone unseen"));
    for (const ProcessEnds::End &end : m_ends->takeSignalled()) {
        const QString how = QStringLiteral("renderer pid %1 (%2 levels below the program) ended by signal %3 (%4)%5")
                                .arg(end.pid)
                                .arg(end.depth)
                                .arg(end.signal)
                                .arg(QString::fromLocal8Bit(::strsignal(end.signal)),
                                     end.coreDumped ? QStringLiteral(", core dumped") : QString());
        // The web engine ends a renderer it no longer needs (its page's
        // window closed) by SIGTERM, and by SIGKILL where that takes long.
        if (end.signal == SIGTERM || end.signal == SIGKILL) {
            log(QStringLiteral("%1: the web engine's own end of a renderer").arg(how));
            continue;
        }
        m_figures->rendererCrashes << QStringLiteral("%1 step %2: %3").arg(m_name).arg(m_step).arg(how);
        log(QStringLiteral("RENDERER CRASH: %1").arg(how));
    }
}

void Walk::checkIntegrity()
{
    m_lastIntegrity = m_clock.elapsed();
    const WalkData::Integrity integrity = WalkData::checkIntegrity(m_program.dataHome());
    m_figures->integrityChecks += integrity.checked;
    for (const QString &failure : integrity.failures) {
        m_figures->integrityFailures << QStringLiteral("%1 step %2: %3").arg(m_name).arg(m_step).arg(failure);
        log(QStringLiteral("INTEGRITY: %1").arg(failure));
    }
    log(QStringLiteral("integrity checked: %1 databases, %2 failed, %3 held")
            .arg(integrity.checked)
            .arg(integrity.failures.size())
            .arg(integrity.held.size()));
}

void Walk::bringBack(const QList<Window> &shown)
{
    for (const Window &window : shown) {
        // Most of it on the screen, as a writer keeps a window.
        const QRect seen = window.frameRect.intersected(kScreen);
        if (window.popup
            || double(seen.width()) * seen.height() >= 0.6 * window.frameRect.width() * window.frameRect.height())
            continue;
        const QRect back(bounded(0, 600), bounded(0, 400), std::min(window.rect.width(), 1200),
                         std::min(window.rect.height(), 900));
        m_windows->requestGeometry(window.id, back);
        log(QStringLiteral("[%1] brought back on the screen: %2").arg(kindOf(window), rectText(back)));
    }
}

void Walk::step()
{
    QList<Window> shown = ownWindows();
    if (shown.isEmpty()) {
        log(QStringLiteral("no window shows"));
        pause(300);
        return;
    }
    int normal = 0;
    const Window *menu = nullptr;
    const Window *modal = nullptr;
    QList<const Window *> candidates;
    for (const Window &window : shown) {
        if (isMenu(window)) {
            menu = &window; // the last is the top one
        } else if (!window.popup) {
            const QString kind = kindOf(window);
            if (!m_figures->windows.contains(kind)) {
                m_figures->windows.insert(kind);
                log(QStringLiteral("new window: %1 (\"%2\", %3)").arg(kind, window.title, rectText(window.rect)));
            }
            ++normal;
            candidates.append(&window);
            if (window.modal)
                modal = &window;
        }
    }
    // The pinger aims at the window the writer started from, else any.
    const Window *aim = candidates.isEmpty() ? nullptr : candidates.first();
    for (const Window *window : std::as_const(candidates)) {
        if (window->title == QLatin1String("Journal Manager"))
            aim = window;
    }
    if (aim && aim->id != m_aimedAt) {
        m_aimedAt = aim->id;
        m_pinger->aim(aim->id, kindOf(*aim));
    }
    bringBack(shown);

    // While a box shows, a click or close request of the step, or a key the
    // box may take, may answer it (pointerActs(), noteBox()); a writer reads
    // it first (readNewBox()).
    lookAtBoxes(shown);
    m_modalAtStep = modal != nullptr;
    m_answer = Answer::MaybeYes;
    // A window that stores as it closes, just opened: now and then the
    // pointer alone over it before anything else reaches it, then its close.
    const QSet<QString> titles = entryTitles();
    for (const Window *window : std::as_const(candidates)) {
        const Save save = saveOf(*window, titles);
        const bool fresh = m_firstSeen.value(window->id, -1) == m_step - 1;
        if (!menu && fresh && save != Save::None && (!modal || modal == window) && chance(0.5)) {
            pointerPhase(*window);
            lookAtBoxes(ownWindows());
            return;
        }
    }
    if (menu && chance(0.75)) {
        menuStep(*menu, shown);
    } else if (modal && chance(0.8)) {
        windowStep(*modal, shown);
    } else if (!candidates.isEmpty()) {
        // Windows met least come first.
        double total = 0;
        QList<double> weights;
        for (const Window *window : std::as_const(candidates)) {
            weights << 1.0 / (1.0 + m_visits.value(kindOf(*window)));
            total += weights.last();
        }
        double at = m_random.generateDouble() * total;
        int chosen = 0;
        while (chosen + 1 < candidates.size() && at >= weights.at(chosen))
            at -= weights.at(chosen++);
        windowStep(*candidates.at(chosen), shown);
    } else if (menu) {
        menuStep(*menu, shown);
    } else {
        log(QStringLiteral("only a tool tip shows"));
    }
    lookAtBoxes(ownWindows()); // a box this step opened shows after now
    // A writer's pace, now and then a pause to read.
    pause(chance(0.08) ? bounded(1000, 3000) : bounded(80, 500));
}

QPoint Walk::pointIn(const Window &window, const QRect &area)
{
    // Of a few points, the one whose cell was met least.
    const QString kind = kindOf(window);
    QPoint best;
    int bestVisits = INT_MAX;
    for (int i = 0; i < 4; ++i) {
        const QPoint p(bounded(area.left() + 2, area.right() - 1), bounded(area.top() + 2, area.bottom() - 1));
        const QString cell = QStringLiteral("%1|%2,%3")
                                 .arg(kind)
                                 .arg((p.x() - window.rect.left()) / kCell)
                                 .arg((p.y() - window.rect.top()) / kCell);
        const int visits = m_visits.value(cell);
        if (visits < bestVisits) {
            best = p;
            bestVisits = visits;
        }
    }
    ++m_visits[QStringLiteral("%1|%2,%3")
                   .arg(kind)
                   .arg((best.x() - window.rect.left()) / kCell)
                   .arg((best.y() - window.rect.top()) / kCell)];
    return best;
}

bool Walk::keyboardHere(const Window &window)
{
    const pid_t pid = m_program.pid();
    noteBox();
    if (m_windows->keyboardOwner() == pid)
        return true;
    // The writer clicks into the window first: its title, or the window's
    // edge, which answers no box.
    const Answer answer = std::exchange(m_answer, Answer::None);
    pointerActs();
    m_answer = answer;
    if (m_windowManager && window.rect.top() - window.frameRect.top() > 6)
        m_input->click(window.rect.center().x(), (window.frameRect.top() + window.rect.top()) / 2);
    else
        m_input->click(window.rect.center().x(), window.rect.top() + std::min(8, window.rect.height() / 2));
    log(QStringLiteral("[%1] clicked for the keyboard").arg(kindOf(window)));
    pause(200);
    if (m_windows->keyboardOwner() == pid)
        return true;
    log(QStringLiteral("keys withheld: the keyboard is not the program's"));
    return false;
}

bool Walk::keyboardGiven(const Window &window)
{
    // As a window manager gives it, without a click into the window.
    if (m_windows->keyboardWindow() != window.id)
        m_windows->giveKeyboard(window.id);
    for (int tries = 0; tries < 20 && m_windows->keyboardWindow() != window.id; ++tries)
        pause(100);
    return m_windows->keyboardWindow() == window.id;
}

void Walk::key(unsigned long symbol, bool alt, bool control, bool shift)
{
    QList<unsigned long> held;
    if (control)
        held << kControl;
    if (alt)
        held << kAlt;
    if (shift)
        held << kShift;
    m_input->chord(held, symbol);
}

void Walk::lookAtBoxes(const QList<Window> &own)
{
    QHash<quint32, qint64> shown;
    for (const Window &window : own) {
        if (window.modal)
            shown.insert(window.id, m_modalNotBefore.value(window.id, m_lastLook));
    }
    m_modalNotBefore = shown;
    for (auto refused = m_boxKeyRefusedAt.begin(); refused != m_boxKeyRefusedAt.end();)
        refused = shown.contains(refused.key()) ? std::next(refused) : m_boxKeyRefusedAt.erase(refused);
    m_lastLook = m_clock.elapsed();
    // A delete question gone since the walk's last input into it was
    // answered by that input: its delete is excused once it is stored.
    for (auto box = m_boxes.begin(); box != m_boxes.end();) {
        if (shown.contains(box.key())) {
            ++box;
            continue;
        }
        if (box->question && box->answer == Answer::MaybeYes) {
            m_excuses.answered(*box->question);
            log(QStringLiteral("a delete question answered by what may be its Yes: \"%1\"")
                    .arg(box->question->text.left(200)));
        } else if (box->question) {
            log(QStringLiteral("a delete question closed %1: \"%2\"")
                    .arg(box->answer == Answer::No ? QStringLiteral("by a No") : QStringLiteral("unanswered"),
                         box->question->text.left(200)));
        }
        box = m_boxes.erase(box);
    }
}

std::optional<XWindows::Window> Walk::topBox(const QList<Window> &own) const
{
    const auto top = std::find_if(own.crbegin(), own.crend(), [](const Window &w) { return w.modal; });
    if (top == own.crend())
        return std::nullopt;
    return *top;
}

void Walk::readNewBox()
{
    const QList<Window> own = ownWindows();
    lookAtBoxes(own);
    const std::optional<Window> top = topBox(own);
    if (top && !m_boxes.value(top->id).read)
        readBox(*top);
}

void Walk::readBox(const Window &box)
{
    BoxSeen &seen = m_boxes[box.id];
    seen.read = true;
    if (!isQuestionBox(box))
        return;
    // A writer reads a box before answering it. The walk selects its text
    // with the mouse from its first line on (a box's text can be selected,
    // as a writer copies it) and reads what the selection holds, once the
    // box could be read. The press is on the text, right of the box's icon,
    // never on a button.
    const qint64 readable = m_modalNotBefore.value(box.id, m_lastLook) + kBoxReadingMs + 200;
    if (m_clock.elapsed() < readable)
        pause(int(readable - m_clock.elapsed()));
    const QString kind = kindOf(box);
    const std::optional<QPoint> text = textStart(m_windows->picture(box.id));
    for (int attempt = 0; attempt < 3; ++attempt) {
        // The first letter's middle (glyphs begin below their line's top),
        // else where the first line is in a box without a bar.
        const QPoint at = text ? *text + QPoint(1 + attempt * 3, 5 + attempt * 2) : QPoint(64 + attempt * 8, 16);
        const quint32 before = m_windows->serverTime();
        const QPoint from = box.rect.topLeft() + at;
        const QPoint to(box.rect.right() - 6, box.rect.bottom() - 6);
        m_input->drag(from.x(), from.y(), to.x(), to.y());
        answered(box, kSettleMs);
        const XWindows::Selected selected = m_windows->primarySelection(kSettleMs);
        if (!selected.owned || selected.text.trimmed().isEmpty() || qint32(selected.time - before) < 0)
            continue;
        seen.question = WalkDeletes::deleteQuestion(selected.text);
        log(QStringLiteral("[%1] box read: \"%2\"%3")
                .arg(kind, QString(selected.text).replace(QLatin1Char('\n'), QLatin1String("\\n")).left(300),
                     seen.question ? QStringLiteral(" (a delete question naming \"%1\")").arg(seen.question->name)
                                   : QString()));
        return;
    }
    log(QStringLiteral("[%1] the box's text could not be selected: nothing it asks is known").arg(kind));
}

void Walk::towardBox(const Window &box)
{
    if (m_answer != Answer::None)
        m_boxes[box.id].answer = m_answer;
}

void Walk::noteBox()
{
    // A key that follows goes to the box that shows (the top one), wherever
    // it was aimed: it may answer it, unless it is a message box that came
    // less than half a second ago (it showed after the walk last saw none).
    const QList<Window> own = ownWindows();
    lookAtBoxes(own);
    const std::optional<Window> top = topBox(own);
    if (!top)
        return;
    const bool early = m_lastLook < m_modalNotBefore.value(top->id) + kBoxReadingMs - kBoxShownEarlyMs;
    const auto refused = m_boxKeyRefusedAt.constFind(top->id);
    const bool typingOn = refused != m_boxKeyRefusedAt.cend() && m_lastLook < *refused + kBoxTypingOnMs;
    if (!isMessageBox(*top) || (!early && !typingOn)) {
        if (!m_boxes.value(top->id).read)
            readBox(*top);
        towardBox(*top);
        return;
    }
    m_boxKeyRefusedAt.insert(top->id, m_lastLook);
    ++m_figures->boxKeysTooEarly;
    log(QStringLiteral("a key in a box's first half second: no answer"));
}

void Walk::pointerActs()
{
    // A box takes a click (on its buttons) and a close request at once.
    readNewBox();
    if (const std::optional<Window> top = topBox(ownWindows()))
        towardBox(*top);
}

void Walk::typeText(const QString &text)
{
    static const QHash<QChar, char> shifted{{u'!', '1'}, {u'@', '2'},  {u'#', '3'}, {u'%', '5'}, {u'&', '7'},
                                            {u'*', '8'}, {u'(', '9'},  {u')', '0'}, {u'_', '-'}, {u'+', '='},
                                            {u':', ';'}, {u'"', '\''}, {u'?', '/'}, {u'<', ','}, {u'>', '.'}};
    for (const char32_t c : text.toUcs4()) {
        noteBox(); // one may open as the writer types
        if (c == U'\n') {
            m_input->key(kReturn);
        } else if ((c >= U'a' && c <= U'z') || (c >= U'0' && c <= U'9') || c == U' ' || c == U'-' || c == U','
                   || c == U';' || c == U'\'' || c == U'=') {
            m_input->key(c);
        } else if (c >= U'A' && c <= U'Z') {
            m_input->chord({kShift}, c - U'A' + U'a');
        } else if (shifted.contains(QChar(char16_t(c)))) {
            m_input->chord({kShift}, static_cast<unsigned char>(shifted.value(QChar(char16_t(c)))));
        } else {
            m_input->character(c); // a key of its own, told to the server first
        }
        pause(bounded(25, 90));
    }
}

void Walk::menuStep(const Window &menu, const QList<Window> &shown)
{
    keysMayMoveKeyboard(); // a command of the menu may put it anywhere
    // A menu is known by the window it belongs to and its size.
    QString owner = QStringLiteral("?");
    for (const Window &window : shown) {
        if (!window.popup)
            owner = kindOf(window);
    }
    const QString name = QStringLiteral("menu %1 %2x%3").arg(owner).arg(menu.rect.width()).arg(menu.rect.height());
    // A menu holds the keyboard while it shows; once it went, keys go where
    // the keyboard is, and only the program's windows may take them.
    const bool keys = m_windows->keyboardOwner() == m_program.pid();
    switch (pick({65, keys ? 18 : 0, keys ? 5 : 0, keys ? 6 : 0, keys ? 6 : 0})) {
    case 0:
        clickMenuItem(menu, name);
        break;
    case 1: {
        const int downs = bounded(0, 8);
        for (int i = 0; i < downs; ++i) {
            m_input->key(kDown);
            pause(40);
        }
        m_input->key(kReturn);
        log(QStringLiteral("[%1] Down x%2, Return").arg(name).arg(downs));
        break;
    }
    case 2: {
        const bool right = chance(0.6);
        m_input->key(right ? kRight : kLeft);
        log(QStringLiteral("[%1] %2").arg(name, right ? QStringLiteral("Right") : QStringLiteral("Left")));
        break;
    }
    case 3:
        m_input->key(kEscape);
        log(QStringLiteral("[%1] Escape").arg(name));
        break;
    default: {
        const char letter = char('a' + bounded(0, 26));
        m_input->key(static_cast<unsigned char>(letter));
        log(QStringLiteral("[%1] key %2").arg(name).arg(QLatin1Char(letter)));
        break;
    }
    }
}

void Walk::clickMenuItem(const Window &menu, const QString &name)
{
    // The item met least (items are about 20 to 30 pixels high).
    const int rows = std::max(1, menu.rect.height() / 22);
    int row = bounded(0, rows);
    for (int i = 0; i < 4; ++i) {
        const int other = bounded(0, rows);
        if (m_visits.value(name + QString::number(other)) < m_visits.value(name + QString::number(row)))
            row = other;
    }
    ++m_visits[name + QString::number(row)];
    const QPoint p(menu.rect.left() + bounded(menu.rect.width() / 5, menu.rect.width() * 3 / 5 + 1),
                   std::min(menu.rect.bottom() - 3, menu.rect.top() + row * 22 + 11));
    pointerActs();
    m_input->click(p.x(), p.y());
    log(QStringLiteral("[%1] click item %2 at %3,%4").arg(name).arg(row).arg(p.x()).arg(p.y()));
}

void Walk::windowStep(const Window &window, const QList<Window> &shown)
{
    const QString kind = kindOf(window);
    ++m_visits[kind];
    const bool dialog = window.modal || window.type == "DIALOG" || window.transientFor != 0;
    int normal = 0;
    for (const Window &w : shown)
        normal += w.popup ? 0 : 1;
    const bool crowded = normal > kTooManyWindows;
    // A window walked long is closed more often: the walk goes back to where
    // other windows open.
    const int worn = std::min(24, m_visits.value(kind) / 25);
    // A message box asks for an answer; little else in it does anything.
    const bool box = isMessageBox(window);
    const bool mainWindow = window.type == "NORMAL" && !dialog;
    // The pointer alone over a window whose values it may change: one that
    // stores them by Ctrl+S first (what was typed before is stored before
    // the phase), a window that stores nothing by keys now and then. Not
    // over a window a box holds: neither the pointer nor keys reach it.
    const Save save = saveOf(window, entryTitles());
    const bool free = !m_modalAtStep || window.modal;
    const int phase = !free || box || m_keyboardPlaced.contains(window.id) ? 0
                      : save == Save::ControlS                             ? 8
                      : save == Save::None                                 ? 1
                                                                           : 0;
    const int action =
        pick({24, 7, 6, 5, 4, 14, 9, 10, m_paste ? 4 : 0, 2, mainWindow ? 12 : 2, crowded ? 30 : 6 + worn,
              box      ? 70
              : dialog ? 22
                       : 0,
              mainWindow ? 10 : 0, phase});
    if (action == 4 || action == 13)
        pointerActs(); // a drag, a tool bar's click
    // A click or a drag may give this window's keyboard to what it reaches;
    // a key may move it in whichever window has it. The wheel never does.
    if (action <= 2 || action == 4 || action == 13)
        m_keyboardPlaced.insert(window.id);
    else if (action != 3 && action != 14)
        keysMayMoveKeyboard();
    switch (action) {
    case 0:
        clickStep(window, 1, 1);
        break;
    case 1:
        clickStep(window, 1, 2);
        break;
    case 2:
        clickStep(window, 3, 1);
        break;
    case 3: {
        const QPoint p = pointIn(window, window.rect);
        const int notches = bounded(1, 6) * (chance(0.5) ? 1 : -1);
        m_input->wheel(p.x(), p.y(), notches);
        log(QStringLiteral("[%1] wheel %2 at %3,%4").arg(kind).arg(notches).arg(p.x()).arg(p.y()));
        break;
    }
    case 4: {
        const QPoint from = pointIn(window, window.rect);
        const QPoint to(bounded(window.rect.left(), window.rect.right()),
                        bounded(window.rect.top(), window.rect.bottom()));
        m_input->drag(from.x(), from.y(), to.x(), to.y());
        log(QStringLiteral("[%1] drag %2,%3 to %4,%5").arg(kind).arg(from.x()).arg(from.y()).arg(to.x()).arg(to.y()));
        break;
    }
    case 5:
        keyStep(window);
        break;
    case 6:
        shortcutStep(window);
        break;
    case 7:
        textStep(window);
        break;
    case 8:
        pasteStep(window);
        break;
    case 9:
        copyStep(window);
        break;
    case 10:
        menuBarStep(window);
        break;
    case 11:
        windowOpStep(window, normal);
        break;
    case 12:
        answerBox(window);
        break;
    case 14:
        pointerPhase(window);
        break;
    default: {
        // The tool bars below the menu bar: where most windows open from.
        QString slotKey;
        int slot = 0;
        const int slotCount = std::max(1, window.rect.width() / kCell);
        for (int i = 0; i < 4; ++i) {
            const int other = bounded(0, slotCount);
            const QString otherKey = kind + QStringLiteral("|strip%1").arg(other);
            if (i == 0 || m_visits.value(otherKey) < m_visits.value(slotKey)) {
                slot = other;
                slotKey = otherKey;
            }
        }
        ++m_visits[slotKey];
        const QPoint p(window.rect.left() + slot * kCell + kCell / 2,
                       window.rect.top() + bounded(26, std::min(80, std::max(27, window.rect.height() / 3))));
        m_input->click(p.x(), p.y());
        log(QStringLiteral("[%1] tool bar click at %2,%3").arg(kind).arg(p.x()).arg(p.y()));
        break;
    }
    }
}

void Walk::clickStep(const Window &window, unsigned int button, int count)
{
    const QPoint p = pointIn(window, window.rect);
    pointerActs();
    m_input->clickButton(p.x(), p.y(), button, count);
    static const char *const names[] = {"", "click", "middle click", "right click"};
    log(QStringLiteral("[%1] %2%3 at %4,%5 (window %6)")
            .arg(kindOf(window), QLatin1String(names[button]),
                 count > 1 ? QStringLiteral(" x%1").arg(count) : QString())
            .arg(p.x())
            .arg(p.y())
            .arg(rectText(window.rect)));
}

void Walk::answerBox(const Window &box)
{
    const QString kind = kindOf(box);
    switch (pick({25, 20, 30, 10, 8, 7})) {
    case 0:
        if (keyboardHere(box)) {
            m_input->key(kReturn);
            log(QStringLiteral("[%1] box: Return").arg(kind));
        }
        break;
    case 1:
        m_answer = Answer::No;
        if (keyboardHere(box)) {
            m_input->key(kEscape);
            log(QStringLiteral("[%1] box: Escape").arg(kind));
        }
        break;
    case 2: {
        // The buttons lie along the bottom.
        const QRect bottom(box.rect.left(), box.rect.top() + box.rect.height() * 2 / 3, box.rect.width(),
                           box.rect.height() / 3);
        const QPoint p = pointIn(box, bottom);
        pointerActs();
        m_input->click(p.x(), p.y());
        log(QStringLiteral("[%1] box: click at %2,%3 (box %4)")
                .arg(kind)
                .arg(p.x())
                .arg(p.y())
                .arg(rectText(box.rect)));
        break;
    }
    case 3:
        if (keyboardHere(box)) {
            const int tabs = bounded(1, 5);
            for (int i = 0; i < tabs; ++i)
                m_input->key(kTab);
            m_input->key(' ');
            log(QStringLiteral("[%1] box: Tab x%2, Space").arg(kind).arg(tabs));
        }
        break;
    case 4: {
        const char letter = "ynodcs"[bounded(0, 6)];
        m_answer = letter == 'y' ? Answer::MaybeYes : letter == 'n' ? Answer::No : Answer::None;
        if (keyboardHere(box)) {
            key(static_cast<unsigned char>(letter), true);
            log(QStringLiteral("[%1] box: Alt+%2").arg(kind).arg(QLatin1Char(letter)));
        }
        break;
    }
    default:
        m_answer = Answer::No;
        pointerActs();
        m_windows->requestClose(box.id);
        log(QStringLiteral("[%1] box: closed by the window's close request").arg(kind));
        break;
    }
}

void Walk::keyStep(const Window &window)
{
    struct Named
    {
        unsigned long symbol;
        const char *name;
        int weight;
        bool shift;
    };
    static const Named keys[] = {{kTab, "Tab", 15, false},
                                 {kTab, "Shift+Tab", 6, true},
                                 {kReturn, "Return", 10, false},
                                 {kKpEnter, "Enter", 2, false},
                                 {kEscape, "Escape", 7, false},
                                 {' ', "Space", 8, false},
                                 {kBackSpace, "BackSpace", 5, false},
                                 {kDelete, "Delete", 6, false},
                                 {kUp, "Up", 5, false},
                                 {kDown, "Down", 6, false},
                                 {kLeft, "Left", 4, false},
                                 {kRight, "Right", 4, false},
                                 {kHome, "Home", 2, false},
                                 {kEnd, "End", 2, false},
                                 {kPageUp, "Page Up", 2, false},
                                 {kPageDown, "Page Down", 2, false},
                                 {kDown, "Shift+Down", 2, true},
                                 {kRight, "Shift+Right", 2, true},
                                 {kEnd, "Shift+End", 1, true},
                                 {kMenu, "Menu", 2, false},
                                 {kF10, "Shift+F10", 2, true},
                                 {kInsert, "Insert", 1, false},
                                 {kF1, "F1", 1, false},
                                 {kF1 + 1, "F2", 1, false},
                                 {kF1 + 2, "F3", 1, false},
                                 {kF1 + 4, "F5", 1, false},
                                 {kF1 + 5, "F6", 1, false},
                                 {kF1 + 8, "F9", 1, false},
                                 {kF1 + 10, "F11", 1, false},
                                 {kF1 + 11, "F12", 1, false}};
    int total = 0;
    for (const Named &k : keys)
        total += k.weight;
    int at = bounded(0, total);
    const Named *chosen = &keys[0];
    for (const Named &k : keys) {
        if (at < k.weight) {
            chosen = &k;
            break;
        }
        at -= k.weight;
    }
    const int times = chance(0.2) ? bounded(2, 6) : 1;
    if (chosen->symbol == kEscape)
        m_answer = Answer::No;
    if (!keyboardHere(window))
        return;
    for (int i = 0; i < times; ++i)
        key(chosen->symbol, false, false, chosen->shift);
    log(QStringLiteral("[%1] key %2%3")
            .arg(kindOf(window), QLatin1String(chosen->name),
                 times > 1 ? QStringLiteral(" x%1").arg(times) : QString()));
}

void Walk::shortcutStep(const Window &window)
{
    const QString kind = kindOf(window);
    switch (pick({55, 12, 25, 8})) {
    case 0: {
        char letter = char('a' + bounded(0, 26));
        if (letter == 'q' && chance(0.8)) // the program's end: now and then
            letter = 'w';
        if (letter == 'v' && !m_paste)
            letter = 'z';
        if (!keyboardHere(window))
            return;
        key(static_cast<unsigned char>(letter), false, true);
        log(QStringLiteral("[%1] Ctrl+%2").arg(kind).arg(QChar(QLatin1Char(letter)).toUpper()));
        break;
    }
    case 1: {
        char letter = char('a' + bounded(0, 26));
        if (letter == 'v' && !m_paste)
            letter = 'z';
        if (!keyboardHere(window))
            return;
        key(static_cast<unsigned char>(letter), false, true, true);
        log(QStringLiteral("[%1] Ctrl+Shift+%2").arg(kind).arg(QChar(QLatin1Char(letter)).toUpper()));
        break;
    }
    case 2: {
        // A box's buttons: Alt+Y its Yes, Alt+N its No.
        const char letter = char('a' + bounded(0, 26));
        m_answer = letter == 'n' ? Answer::No : letter == 'y' ? Answer::MaybeYes : Answer::None;
        if (!keyboardHere(window))
            return;
        key(static_cast<unsigned char>(letter), true);
        log(QStringLiteral("[%1] Alt+%2").arg(kind).arg(QChar(QLatin1Char(letter)).toUpper()));
        break;
    }
    default: {
        struct Named
        {
            unsigned long symbol;
            bool alt;
            bool control;
            bool shift;
            const char *name;
        };
        static const Named others[] = {
            {kTab, false, true, false, "Ctrl+Tab"},       {kTab, false, true, true, "Ctrl+Shift+Tab"},
            {kHome, false, true, false, "Ctrl+Home"},     {kEnd, false, true, false, "Ctrl+End"},
            {kReturn, false, true, false, "Ctrl+Return"}, {kF4, false, true, false, "Ctrl+F4"},
            {kF4, true, false, false, "Alt+F4"},          {kDown, true, false, false, "Alt+Down"},
            {kLeft, true, false, false, "Alt+Left"},      {kBackSpace, false, true, false, "Ctrl+BackSpace"},
            {kDelete, false, true, false, "Ctrl+Delete"}, {kPageDown, false, true, false, "Ctrl+Page Down"}};
        const Named &chosen = others[bounded(0, int(std::size(others)))];
        if (chosen.symbol == kF4 && chosen.alt)
            m_answer = Answer::No; // a close request, through the window manager
        if (!keyboardHere(window))
            return;
        key(chosen.symbol, chosen.alt, chosen.control, chosen.shift);
        log(QStringLiteral("[%1] %2").arg(kind, QLatin1String(chosen.name)));
        break;
    }
    }
}

void Walk::textStep(const Window &window)
{
    if (chance(0.4))
        clickStep(window, 1, 1); // into a field first, now and then
    if (!keyboardHere(window))
        return;
    const QStringList &words = walkWords();
    static const QStringList others{QStringLiteral("caf\u00e9"),    QStringLiteral("gr\u00fc\u00dfe"),
                                    QStringLiteral("se\u00f1or"),   QStringLiteral("\u05e9\u05dc\u05d5\u05dd"),
                                    QStringLiteral("\u4f60\u597d"), QStringLiteral("\U0001F600")};
    QString text;
    const int count = bounded(1, 6);
    for (int i = 0; i < count; ++i) {
        if (!text.isEmpty())
            text += chance(0.1) ? QStringLiteral("\n") : QStringLiteral(" ");
        text += chance(0.06) ? others.at(bounded(0, int(others.size()))) : words.at(bounded(0, int(words.size())));
    }
    typeText(text);
    log(QStringLiteral("[%1] typed \"%2\"")
            .arg(kindOf(window), QString(text).replace(QLatin1Char('\n'), QLatin1String("\\n"))));
}

void Walk::pasteStep(const Window &window)
{
    if (chance(0.5))
        clickStep(window, 1, 1);
    if (!keyboardHere(window))
        return;
    if (chance(0.5)) {
        key('v', false, true);
        log(QStringLiteral("[%1] Ctrl+V").arg(kindOf(window)));
    } else {
        m_input->chord({kShift}, kInsert);
        log(QStringLiteral("[%1] Shift+Insert").arg(kindOf(window)));
    }
}

void Walk::copyStep(const Window &window)
{
    if (!keyboardHere(window))
        return;
    QString said;
    if (chance(0.3)) {
        key('a', false, true);
        said = QStringLiteral("Ctrl+A, ");
    }
    switch (pick({50, 25, 25})) {
    case 0:
        key('c', false, true);
        said += QStringLiteral("Ctrl+C");
        break;
    case 1:
        key('x', false, true);
        said += QStringLiteral("Ctrl+X");
        break;
    default:
        key(kInsert, false, true);
        said += QStringLiteral("Ctrl+Insert");
        break;
    }
    log(QStringLiteral("[%1] %2").arg(kindOf(window), said));
}

void Walk::menuBarStep(const Window &window)
{
    const QString kind = kindOf(window);
    switch (pick({55, 30, 15})) {
    case 0: {
        // The menu bar runs along the top; its titles within the first 500 pixels.
        int slot = bounded(0, 8);
        for (int i = 0; i < 3; ++i) {
            const int other = bounded(0, 8);
            if (m_visits.value(kind + QStringLiteral("|bar%1").arg(other))
                < m_visits.value(kind + QStringLiteral("|bar%1").arg(slot)))
                slot = other;
        }
        ++m_visits[kind + QStringLiteral("|bar%1").arg(slot)];
        const int x = window.rect.left() + 12 + slot * 36;
        const int y = window.rect.top() + 11;
        if (x >= window.rect.right())
            break;
        pointerActs();
        m_input->click(x, y);
        log(QStringLiteral("[%1] menu bar click at %2,%3").arg(kind).arg(x).arg(y));
        // Then, most times, the menu's item met least once it shows.
        if (!chance(0.8))
            break;
        for (int waited = 0; waited < 12; ++waited) {
            pause(150);
            const QList<Window> shown = ownWindows();
            const auto menu = std::find_if(shown.crbegin(), shown.crend(), isMenu);
            if (menu != shown.crend()) {
                clickMenuItem(*menu, kind + QStringLiteral("|bar%1 menu").arg(slot));
                return;
            }
        }
        log(QStringLiteral("[%1] no menu showed").arg(kind));
        break;
    }
    case 1: {
        if (!keyboardHere(window))
            return;
        static const char letters[] = "fevithwjrospadng";
        const char letter = letters[bounded(0, int(sizeof letters) - 1)];
        key(static_cast<unsigned char>(letter), true);
        log(QStringLiteral("[%1] menu Alt+%2").arg(kind).arg(QChar(QLatin1Char(letter)).toUpper()));
        break;
    }
    default:
        if (!keyboardHere(window))
            return;
        m_input->key(kF10);
        m_input->key(kDown);
        log(QStringLiteral("[%1] menu F10, Down").arg(kind));
        break;
    }
}

void Walk::windowOpStep(const Window &window, int normalWindows)
{
    const QString kind = kindOf(window);
    const bool titled = m_windowManager && window.rect.top() - window.frameRect.top() > 6;
    const int titleY = (window.frameRect.top() + window.rect.top()) / 2;
    switch (pick({30, 30, normalWindows > kTooManyWindows ? 80 : 30, titled ? 8 : 0})) {
    case 0: {
        // Anywhere the whole window fits, where it fits.
        const QPoint to(bounded(0, std::max(1, kScreen.width() - window.frameRect.width())),
                        bounded(0, std::max(1, kScreen.height() - window.frameRect.height())));
        if (titled && chance(0.6)) {
            const int fromX = window.frameRect.left() + bounded(30, std::max(31, window.frameRect.width() - 90));
            m_input->drag(fromX, titleY, to.x() + (fromX - window.frameRect.left()), to.y() + 8);
            log(QStringLiteral("[%1] moved by its title to %2,%3").arg(kind).arg(to.x()).arg(to.y()));
        } else {
            m_windows->requestGeometry(window.id, QRect(to, window.rect.size()));
            log(QStringLiteral("[%1] moved to %2,%3").arg(kind).arg(to.x()).arg(to.y()));
        }
        break;
    }
    case 1: {
        const QSize size(std::max(120, int(window.rect.width() * (0.5 + m_random.generateDouble()))),
                         std::max(90, int(window.rect.height() * (0.5 + m_random.generateDouble()))));
        if (titled && chance(0.6)) {
            const QPoint corner = window.frameRect.bottomRight() - QPoint(2, 2);
            const QPoint to = corner + QPoint(size.width() - window.rect.width(), size.height() - window.rect.height());
            m_input->drag(corner.x(), corner.y(), std::clamp(to.x(), 50, kScreen.width() - 1),
                          std::clamp(to.y(), 50, kScreen.height() - 1));
            log(QStringLiteral("[%1] resized by its corner to about %2x%3")
                    .arg(kind)
                    .arg(size.width())
                    .arg(size.height()));
        } else {
            m_windows->requestGeometry(window.id, QRect(window.rect.topLeft(), size));
            log(QStringLiteral("[%1] resized to %2x%3").arg(kind).arg(size.width()).arg(size.height()));
        }
        break;
    }
    case 2: {
        // The last main window ends the program: seldom.
        if (window.title == QLatin1String("Journal Manager") && normalWindows == 1 && chance(0.85)) {
            log(QStringLiteral("[%1] close spared").arg(kind));
            break;
        }
        const int how = pick({45, titled ? 25 : 0, m_windowManager ? 15 : 0, 15});
        m_answer = Answer::No; // a close of a box, or Escape in it
        if (how < 3)
            pointerActs(); // a close request (Alt+F4 reaches the window manager)
        if (how == 0) {
            m_windows->requestClose(window.id);
            log(QStringLiteral("[%1] close requested").arg(kind));
        } else if (how == 1) {
            m_input->click(window.frameRect.right() - 12, titleY);
            log(QStringLiteral("[%1] title bar's close button").arg(kind));
        } else if (keyboardHere(window)) {
            if (how == 2) {
                key(kF4, true);
                log(QStringLiteral("[%1] Alt+F4").arg(kind));
            } else {
                m_input->key(kEscape);
                log(QStringLiteral("[%1] Escape to close").arg(kind));
            }
        }
        break;
    }
    default:
        m_input->clickButton(window.rect.center().x(), titleY, 1, 2);
        log(QStringLiteral("[%1] title bar double click").arg(kind));
        break;
    }
}

QSet<QString> Walk::entryTitles() const
{
    QSet<QString> titles;
    for (auto table = m_rows.rows.cbegin(); table != m_rows.rows.cend(); ++table) {
        if (table.key().endsWith(QLatin1String("|jnls"))) {
            for (const WalkData::Row &row : table.value())
                titles.insert(row.name);
        }
    }
    return titles;
}

bool Walk::answered(const Window &window, int limitMs)
{
    // A ping comes back once the program has handled what came before it.
    return m_windows->ping(window.id, limitMs) >= 0;
}

bool Walk::phaseSave(const Window &window, Save save, bool first)
{
    const QString kind = kindOf(window);
    if (save == Save::None)
        return true;
    if (save == Save::Close) {
        m_windows->requestClose(window.id);
    } else {
        if (!keyboardGiven(window)) {
            log(QStringLiteral("[%1] the window took no keyboard: not saved").arg(kind));
            return false;
        }
        if (save == Save::ControlS)
            key('s', false, true);
        else
            m_input->key(kEscape);
    }
    log(QStringLiteral("[%1] %2 by %3")
            .arg(kind, first ? QStringLiteral("stored first") : QStringLiteral("stored"),
                 QLatin1String(saveName(save))));
    // A window that marks its changes ("*" in its title, as an entry editor
    // does) has stored them once the mark went; a save may wait for a page
    // and answer pings meanwhile.
    QElapsedTimer waited;
    waited.start();
    QList<Window> own;
    while (answered(window, kSettleMs) && waited.elapsed() < kSettleMs) {
        own = ownWindows();
        const auto shown = std::find_if(own.cbegin(), own.cend(), [&](const Window &w) { return w.id == window.id; });
        if (shown == own.cend() || !shown->title.endsWith(QLatin1Char('*')) || topBox(own))
            break;
        pause(200);
    }
    pause(300);
    own = ownWindows();
    lookAtBoxes(own);
    const std::optional<Window> box = topBox(own);
    if (!box || box->id == window.id)
        return true;
    readBox(*box);
    // Before the phase, a save that asks anything leaves the box to the
    // walk; after it, a question as the window closes (whether to save
    // its changes) is answered Save, Alt+S: the pointer alone made them.
    if (first || save != Save::Close || !isMessageBox(*box)) {
        log(QStringLiteral("[%1] the save asked something: left to the walk").arg(kind));
        return false;
    }
    m_answer = Answer::None;
    if (keyboardGiven(*box)) {
        const qint64 readable = m_modalNotBefore.value(box->id, m_lastLook) + kBoxReadingMs + 200;
        if (m_clock.elapsed() < readable)
            pause(int(readable - m_clock.elapsed()));
        key('s', true);
        log(QStringLiteral("[%1] the window asked a question as it closed, after the pointer alone: Alt+S (Save)")
                .arg(kind));
        answered(window, kSettleMs);
    }
    return true;
}

void Walk::pointerPhase(const Window &window)
{
    const QString kind = kindOf(window);
    const Save save = saveOf(window, entryTitles());
    ++m_figures->pointerPhases;
    log(QStringLiteral("[%1] pointer phase: moves and turns of the wheel, no click, no key, then its save (%2)")
            .arg(kind, QLatin1String(saveName(save))));
    // What the walk typed before is stored first, so that the save that
    // ends the phase stores only what the pointer changed. A window that
    // stores as it closes comes to its phase as it opened.
    if (save == Save::ControlS && !phaseSave(window, save, true))
        return;
    // Read once they stand still: the same twice in a row, no file held.
    const auto readValues = [this] {
        WalkValues::Values values = WalkValues::read(m_program.dataHome());
        for (int tries = 0; tries < 10; ++tries) {
            pause(400);
            WalkValues::Values again = WalkValues::read(m_program.dataHome());
            const bool still = again.held.isEmpty() && WalkValues::changes(values, again).isEmpty();
            values = std::move(again);
            if (still)
                break;
        }
        for (const QString &file : std::as_const(values.held))
            log(QStringLiteral("%1 held by a writer: its values left out").arg(shortName(file)));
        return values;
    };
    const WalkValues::Values before = readValues();
    const QRect area = window.rect.adjusted(4, 4, -4, -4);
    const int moves = bounded(6, 16);
    bool boxShowed = false;
    for (int i = 0; i < moves && m_program.running(); ++i) {
        if (const std::optional<Window> box = topBox(ownWindows()); box && box->id != window.id) {
            log(QStringLiteral("[%1] a box showed during the pointer phase: %2").arg(kind, box->title));
            boxShowed = true;
            break;
        }
        switch (pick({30, 45, 25})) {
        case 0: {
            const QPoint p = pointIn(window, area);
            m_input->moveTo(p.x(), p.y());
            log(QStringLiteral("[%1] pointer to %2,%3").arg(kind).arg(p.x()).arg(p.y()));
            break;
        }
        case 1: {
            // Over a field, a list or a form: a notch or a few.
            const QPoint p = pointIn(window, area);
            const int notches = bounded(1, 4) * (chance(0.5) ? 1 : -1);
            m_input->wheel(p.x(), p.y(), notches);
            log(QStringLiteral("[%1] pointer wheel %2 at %3,%4").arg(kind).arg(notches).arg(p.x()).arg(p.y()));
            break;
        }
        default: {
            // A form scrolled from its middle, as a writer reads down it:
            // the fields pass under the resting pointer.
            const QPoint middle = area.center();
            const int notches = bounded(3, 9) * (chance(0.6) ? 1 : -1);
            m_input->wheel(middle.x(), middle.y(), notches);
            log(QStringLiteral("[%1] pointer wheel %2 at the middle, %3,%4")
                    .arg(kind)
                    .arg(notches)
                    .arg(middle.x())
                    .arg(middle.y()));
            break;
        }
        }
        pause(bounded(60, 250));
    }
    if (!m_program.running())
        return;
    if (!boxShowed)
        phaseSave(window, save, false);
    const QList<WalkValues::Change> changed = WalkValues::changes(before, readValues());
    for (const WalkValues::Change &change : changed) {
        m_figures->valueChanges
            << QStringLiteral("%1 step %2 [%3]: %4").arg(m_name).arg(m_step).arg(kind, change.text());
        log(QStringLiteral("VALUE CHANGED UNASKED: %1").arg(change.text()));
    }
    log(QStringLiteral("[%1] pointer phase ends: %2 value(s) changed").arg(kind).arg(changed.size()));
}

int linesIn(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? int(file.readAll().count('\n')) : 0;
}

void print(const QString &prefix, const Figures &f, int linksOpened)
{
    const auto line = [&prefix](const char *name, const QVariant &value) {
        out() << prefix << name << ": " << value.toString() << Qt::endl;
    };
    line("minutes", QString::number(f.minutes, 'f', 1));
    line("steps", f.steps);
    line("windows_reached", int(f.windows.size()));
    line("crashes", int(f.crashes.size()));
    for (int i = 0; i < f.crashes.size(); ++i) {
        const Crash &crash = f.crashes.at(i);
        out() << "# crash " << i + 1 << ": seed " << crash.seed << ", " << crash.display << ", step " << crash.step
              << ", signal " << crash.signal << ", exit code " << crash.exitCode
              << (crash.when.isEmpty() ? QString() : QStringLiteral(", ") + crash.when) << ", log " << crash.log
              << Qt::endl;
        const QStringList report = crash.report.split(QLatin1Char('\n')).mid(0, 40);
        for (const QString &reportLine : report) {
            if (!reportLine.trimmed().isEmpty())
                out() << "#   | " << reportLine << Qt::endl;
        }
        for (const QString &stepLine : crash.lastSteps)
            out() << "#   " << stepLine << Qt::endl;
    }
    // -1: the kernel did not tell the walk how the renderers ended.
    line("renderer_crashes", f.renderersWatched ? int(f.rendererCrashes.size()) : -1);
    for (const QString &crash : f.rendererCrashes)
        out() << "# renderer crash: " << crash << Qt::endl;
    line("exits", f.exits);
    line("ends_unasked", int(f.endsUnasked.size()));
    for (const QString &end : f.endsUnasked)
        out() << "# end unasked: " << end << Qt::endl;
    line("ends_hung", int(f.endsHung.size()));
    for (const QString &end : f.endsHung)
        out() << "# end hung: " << end << Qt::endl;
    line("hangs_over_2s", int(f.hangs.size()));
    for (const Hang &hang : f.hangs) {
        out() << "# hang: " << hang.display << ", step " << hang.step << ", " << hang.window << ", "
              << (hang.ms < 0 ? QStringLiteral("no answer") : QStringLiteral("%1 ms").arg(hang.ms)) << Qt::endl;
    }
    line("integrity_checks", f.integrityChecks);
    line("integrity_failures", int(f.integrityFailures.size()));
    for (const QString &failure : f.integrityFailures)
        out() << "# integrity: " << failure << Qt::endl;
    line("rows_lost_unasked", f.rowsLost);
    for (const Loss &loss : f.losses) {
        out() << "# lost: " << loss.display << ", step " << loss.step << ": "
              << loss.keys.mid(0, 20).join(QLatin1Char(' ')) << Qt::endl;
    }
    line("deletes_confirmed", f.deletesConfirmed);
    line("tags_cleaned_up", f.tagsCleanedUp);
    line("values_changed_unasked", int(f.valueChanges.size()));
    constexpr int kChangesShown = 40;
    for (const QString &change : f.valueChanges.mid(0, kChangesShown))
        out() << "# value changed: " << change << Qt::endl;
    if (f.valueChanges.size() > kChangesShown)
        out() << "# value changed: ... and " << f.valueChanges.size() - kChangesShown << " more (steps.log)"
              << Qt::endl;
    line("pointer_phases", f.pointerPhases);
    line("box_keys_too_early", f.boxKeysTooEarly);
    if (f.loginFailures)
        line("login_failures", f.loginFailures);
    if (linksOpened >= 0)
        line("links_opened", linksOpened);
}

int runWalk()
{
    QElapsedTimer wall;
    wall.start();
    const double minutes =
        qEnvironmentVariableIsSet("BENCH_WALK_MINUTES") ? qEnvironmentVariable("BENCH_WALK_MINUTES").toDouble() : 10.0;
    const quint32 seed = qEnvironmentVariableIsSet("BENCH_WALK_SEED")
                             ? quint32(qEnvironmentVariable("BENCH_WALK_SEED").toULong())
                             : QRandomGenerator::global()->bounded(1u, 1000000u);
    const bool paste = qEnvironmentVariable("BENCH_WALK_PASTE") != QLatin1String("0");
    const QString only = qEnvironmentVariable("BENCH_WALK_WM");
    QStringList displays{QStringLiteral("nowm"), QStringLiteral("openbox")};
    if (!only.isEmpty())
        displays = {only};
    if (!only.isEmpty() && only != QLatin1String("nowm") && only != QLatin1String("openbox")) {
        std::fprintf(stderr, "BENCH_WALK_WM names nowm or openbox\n");
        return 1;
    }
    out() << "random_walk.seed: " << seed << Qt::endl;

    QString program = qEnvironmentVariable("BENCH_MERIDANE");
    if (program.isEmpty())
        program = QStringLiteral(MERIDANE_PROGRAM);
    if (!QFile::exists(program)) {
        std::fprintf(stderr, "the program %s is missing\n", qPrintable(program));
        return 1;
    }
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/random-walk-XXXXXX"));
    if (!dir.isValid())
        return 1;
    const QString scratch = dir.path();
    std::fprintf(stderr, "random walk: seed %u, %.1f minutes, program %s, scratch %s\n", seed, minutes,
                 qPrintable(program), qPrintable(scratch));
    WalkProgram child(scratch, program);
    if (!child.prepare())
        return 1;
    // The data: the writer and the journal, made here (offscreen) before
    // the program runs.
    BenchWriter::useFolders(scratch);
    const QString journal = BenchWriter::install(kEntries);
    if (journal.isEmpty() || !WalkJournal::addEveryKind(journal, kEntries)) {
        std::fprintf(stderr, "the journal could not be made\n");
        return 1;
    }
    child.handOver();
    QFile stepLog(scratch + QStringLiteral("/steps.log"));
    if (!stepLog.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 1;
    stepLog.write(QStringLiteral("seed %1, %2 minutes, displays %3, pasting %4\n")
                      .arg(seed)
                      .arg(minutes)
                      .arg(displays.join(QLatin1Char(',')), paste ? QStringLiteral("on") : QStringLiteral("off"))
                      .toUtf8());

    // The page renderers' ends, as the kernel tells them (root only).
    ProcessEnds ends;
    QString unwatched;
    const bool watching = ends.start(&unwatched);
    if (!watching)
        std::fprintf(stderr, "the page renderers' ends are not watched: %s\n", qPrintable(unwatched));
    QRandomGenerator random(seed);
    Figures sum;
    QList<QPair<QString, Figures>> each;
    for (const QString &display : std::as_const(displays)) {
        Figures figures;
        figures.renderersWatched = watching;
        Walk walk(seed, random, child, watching ? &ends : nullptr, scratch, display == QLatin1String("openbox"), paste,
                  stepLog);
        if (!walk.run(qint64(minutes * 60000.0 / double(displays.size())), figures))
            return 1;
        each.append({display, figures});
        sum.add(figures);
    }
    const int links = linesIn(child.home() + QStringLiteral("/links-opened.txt"));
    if (displays.size() > 1) {
        for (const auto &[display, figures] : std::as_const(each))
            print(QStringLiteral("random_walk.%1.").arg(display), figures, -1);
    }
    print(QStringLiteral("random_walk."), sum, links);
    out() << "random_walk.goals_met: " << (sum.goalsMet() ? 1 : 0) << Qt::endl;
    out() << "bench_wall_s: " << double(wall.elapsed()) / 1000.0 << Qt::endl;
    if (!sum.goalsMet() || qEnvironmentVariable("BENCH_WALK_KEEP") == QLatin1String("1")) {
        dir.setAutoRemove(false);
        std::fprintf(stderr, "the scratch folder stays: %s (steps.log, logs/)\n", qPrintable(scratch));
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    // The benchmark itself shows nothing: only the program it starts does.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return runWalk();
}
