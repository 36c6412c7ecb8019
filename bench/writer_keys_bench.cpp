// What becomes of the writer's keys on everyday paths, as a writer meets
// them: the program on a real X display (an Xvfb server of its own, the xcb
// platform), with and without a window manager (openbox), logged in on a
// small journal in a data folder of its own. The writer's keys and clicks are
// real X input (XTest), sent from a thread of their own at a writer's pace
// (a key every kKeyGapMs), whatever the program does meanwhile; the program's
// boxes are its own (nothing answers them but the writer's keys and, once the
// writer has stopped, a real click on the box's Cancel, No or OK).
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
//   save_refused_return          the journal held by another connection
//                                (BEGIN IMMEDIATE): words, 2.5 s, Ctrl+S; the
//                                refusal comes after the database's wait:
//                                Return 0.6 s after it shows
//   manager_delete_escape        the journal manager: a click on an entry,
//   manager_delete_return        2.5 s, Delete: Escape (Return) 0.6 s after
//                                the question shows
//   contacts_delete_return       the contact manager: a contact clicked, words
//                                typed into Notes, a click on Delete Contact,
//                                Return 0.6 s after the question shows
//   todo_save_refused_return     the to-do manager, the journal held: words at
//                                the end of a to-do's Notes, 2.5 s, Ctrl+S,
//                                Return 0.6 s after the refusal shows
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
//                                renderer let go on (SIGCONT)
//   renderer_killed_while_typing a word a second for 12 s; the renderer
//                                killed (SIGKILL) in the fifth word
//   find_dialog_word_return      Ctrl+F, a word and Return
//
// Printed per case and display (<case>.<nowm|wm>.<figure>), summed over the
// runs (BENCH_RUNS, 3 unless told):
//   runs                   runs made; runs_failed: runs that did not finish
//   runs_meeting_goals     runs that met every goal below
//   keys_typed             the keys of the words typed (letters and blanks;
//                          each word is found nowhere else)
//   in_place               those in the field typed into, after what was
//                          typed before them
//   misplaced              elsewhere: another field, another place (goal 0)
//   lost_unsaid            nowhere, and named by no message (goal 0)
//   named                  named by a message
//   commands_typed         the other keys (Ctrl+Z, Alt+F, Return, ...)
//   boxes_shown            message boxes shown
//   boxes_for_keys         boxes the writer answered with a key
//   boxes_answered_by_key  of those, closed within 2 s of the first key the
//                          writer meant for them (goal: all)
//   stray_new_lines        line breaks in a page or field that nobody typed
//                          there (goal 0)
//   restarts               page display restarts (renderer processes ended)
//   restarts_uncaused      of those, any the benchmark did not cause (goal 0)
//   not_taken_messages     messages saying that keys were not taken
//   false_not_taken        of those, any shown where nothing made a wait end
//                          badly, or naming words that are in place (goal 0)
// and a few of a case's own (undone, saved_and_closed, entry_kept, ...).
//
// BENCH_RUNS=n runs each case n times; BENCH_ONLY=a,b runs those cases;
// BENCH_WMS=nowm,openbox the displays (any window manager by its program's
// name); BENCH_LOG=file keeps what each run says on standard error.
#include "benchdisplay.h"
#include "benchsupport.h"
#include "benchwriter.h"

#include "allwindows.h"
#include "base/meridaneapplication.h"
#include "base/seams.h"
#include "journals/dialogfind.h"
#include "journals/htmleditor.h"
#include "journals/viewjournals.h"
#include "journals/windowjedit.h"
#include "journals/windowlinks.h"
#include "journals/windowmgrjournals.h"
#include "storage/kvdbbuffer.h"
#include "widgets/dialogpreferences.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QMutex>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>
#include <QTreeWidget>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <unistd.h>

using namespace Bench;

namespace {

constexpr int kBaseEntries = 20; // the generated entries, ids 1 to 20
constexpr int kLineEntries = 20; // one-line entries, ids 21 to 40
constexpr int kFirstLineEntry = kBaseEntries + 1;
constexpr char kLineText[] = "The morning was quiet by the river.";
constexpr char kLineEnd[] = "river.";
constexpr int kKeyGapMs = 90;     // a writer's pace
constexpr int kWordPauseMs = 250; // between words
constexpr int kAnsweredWithinMs = 2000;
constexpr int kWriterTurnMs = 2500; // no key for this long: the writer turns to a box still shown
constexpr int kSettledQuietMs = 3000;
constexpr int kSettleLimitMs = 180000;
constexpr int kShowLimitMs = 60000;
constexpr int kCaseLimitMs = 420000; // a run of one case, start-up included
constexpr unsigned long kReturn = 0xff0d;
constexpr unsigned long kEscape = 0xff1b;
constexpr unsigned long kDelete = 0xffff;
constexpr unsigned long kF4 = 0xffc1;
constexpr char kPasteEnd[] = "endofthepaste";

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

// The center of a widget on the screen.
QPoint centerOf(const QWidget *widget)
{
    return widget ? widget->mapToGlobal(widget->rect().center()) : QPoint(-1, -1);
}

// What the writer's thread and the program's thread share: plain counts.
struct Shared
{
    std::atomic<int> boxesShown{0};
    std::atomic<int> boxesVisible{0};
    std::atomic<int> keysTyped{0};
    std::atomic<int> commandsTyped{0};
    mutable QMutex mutex;
    QList<QPair<qint64, int>> answers; // (when, the box's index): keys meant for a box
};

// The writer's hands, on the writer's thread: keys and clicks on the X
// server, pauses, and waits for what the writer sees.
class Hands
{
public:
    Hands(XInput &input, Shared &shared)
        : m_input(input)
        , m_shared(shared)
    {
    }

    void pause(int ms) { QThread::msleep(quint64(std::max(0, ms))); }
    // Text of lower-case letters and blanks, a key every kKeyGapMs; counted
    // as typed unless `counted` is false (text the writer undoes).
    void type(const QString &text, bool counted = true)
    {
        for (const QChar c : text) {
            m_input.key(c == QLatin1Char(' ') ? 0x20 : static_cast<unsigned long>(c.toLatin1()));
            if (counted)
                ++m_shared.keysTyped;
            pause(kKeyGapMs);
        }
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
    // A key meant for the box shown last (if one shows).
    void answer(unsigned long symbol)
    {
        {
            QMutexLocker lock(&m_shared.mutex);
            if (m_shared.boxesVisible > 0)
                m_shared.answers.append({nowMs(), m_shared.boxesShown - 1});
        }
        command(symbol);
    }
    void click(QPoint at) { m_input.click(at.x(), at.y()); }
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
    bool boxShows() const { return m_shared.boxesVisible > 0; }
    // The question a command brings: waits for it (up to limitMs), then for
    // the writer to read it, and answers with `symbol`; pressed once more
    // (Escape) when the box stays, as a writer does.
    void answerQuestion(unsigned long symbol, int limitMs = 15000, int readMs = 600)
    {
        if (!waitUntil([this] { return boxShows(); }, limitMs))
            return;
        pause(readMs);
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

    static QAbstractButton *wayOut(QMessageBox *box)
    {
        if (QAbstractButton *escape = box->escapeButton())
            return escape;
        for (const QMessageBox::StandardButton which : {QMessageBox::Cancel, QMessageBox::No, QMessageBox::Ok}) {
            if (QAbstractButton *button = box->button(which))
                return button;
        }
        return box->buttons().isEmpty() ? nullptr : box->buttons().first();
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
            QAbstractButton *button = wayOut(shown.box);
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
            if (!m_pids.contains(page)) {
                QObject::connect(page, &QWebEnginePage::renderProcessTerminated, this,
                                 [this, page](QWebEnginePage::RenderProcessTerminationStatus, int) {
                                     const qint64 pid = m_pids.value(page);
                                     std::fprintf(stderr, "  %.1f s: the renderer %lld ended\n", nowMs() / 1000.0,
                                                  static_cast<long long>(pid));
                                     if (pid > 0)
                                         ended.insert(pid);
                                 });
                QObject::connect(page, &QObject::destroyed, this, [this, page] { m_pids.remove(page); });
            }
            if (const qint64 pid = page->renderProcessPid(); pid > 0)
                m_pids[page] = pid;
        }
    }

    QTimer m_timer;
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
    int strayNewLines = 0;
    int restarts = 0;
    int restartsUncaused = 0;
    int notTakenMessages = 0;
    int falseNotTaken = 0;
    std::map<QString, double> own; // the case's own figures
    bool goalsMet() const
    {
        return misplaced == 0 && lostUnsaid == 0 && strayNewLines == 0 && falseNotTaken == 0 && restartsUncaused == 0
               && boxesAnsweredByKey == boxesForKeys;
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
    {
    }

    const QByteArray display;
    WindowMgrJournals *manager;
    Shared shared;
    BoxWatch boxes;
    RestartWatch restarts;
    QList<Token> tokens;
    QSet<qint64> causedRestarts; // renderer processes the case ended
    bool waitEndsBadly = false;  // the case makes a wait end badly (keys may be not taken)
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
        const qint64 done = nowMs();
        while (nowMs() - done < kSettleLimitMs) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            if (!boxes.anyShown() && nowMs() - std::max(done, boxes.lastChange()) >= kSettledQuietMs)
                break;
        }
        boxes.writer = nullptr;
        return true;
    }

    // The figures, from the texts of the fields the writer typed into or
    // near (by name) and the line breaks counted in them.
    Figures figures(const QMap<QString, QString> &fields, int strayNewLines) const
    {
        Figures f;
        f.keysTyped = shared.keysTyped;
        f.commandsTyped = shared.commandsTyped;
        f.strayNewLines = strayNewLines;
        const QStringList messages = boxes.texts();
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
                        best = to - from;
                        *anchor = after + kept;
                    }
                }
            }
            return best;
        };
        QSet<QString> inPlaceWords;
        QMap<QString, QString> previousFound; // by field: the last word found in place
        for (const Token &token : tokens) {
            const QString field = fields.value(token.field);
            const QString after = previousFound.contains(token.field) ? previousFound.value(token.field) : token.after;
            const int keys = int(token.typed.size());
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
                ++f.lostUnsaid;
                previousFound[token.field] = token.word;
                std::fprintf(stderr, "  %s: in place, the blank before it lost\n", qPrintable(token.word));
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
                if (blankStayed)
                    previousFound[token.field] = after + QLatin1Char(' ');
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
        for (const QString &message : messages) {
            if (!message.contains(QLatin1String("not taken")))
                continue;
            ++f.notTakenMessages;
            const bool namesWordInPlace = std::any_of(inPlaceWords.cbegin(), inPlaceWords.cend(),
                                                      [&message](const QString &w) { return message.contains(w); });
            if (!waitEndsBadly || namesWordInPlace)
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

// Puts a window on the right half of the screen (the journal manager keeps
// the left), active.
bool placeRight(QWidget *window)
{
    window->move(820, 20);
    window->resize(760, 900);
    window->raise();
    window->activateWindow();
    const bool active = QTest::qWaitForWindowActive(window, kShowLimitMs);
    const QRect frame = window->frameGeometry();
    std::fprintf(stderr, "  %s at %d,%d %dx%d (frame %d,%d), %s\n", window->metaObject()->className(), window->x(),
                 window->y(), window->width(), window->height(), frame.x(), frame.y(),
                 active ? "active" : "not active");
    return active;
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
    BenchWriter::idle(1500); // the writer looks at it
    return editor;
}

// A point at the end of a one-line page: a click there puts the caret
// after its text.
QPoint pageEnd(const Editor &editor)
{
    QWidget *view = editor.view;
    return view->mapToGlobal(QPoint(view->width() * 9 / 10, std::min(view->height() / 2, 120)));
}

// The entry's first page as stored.
QString storedPage(int id)
{
    const QString file = QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false).databaseName();
    QString html;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench_reader"));
        db.setDatabaseName(file);
        if (db.open()) {
            QSqlQuery q(db);
            q.prepare(QStringLiteral("SELECT page_content FROM jnl2page WHERE jnl_id = ? ORDER BY page_order"));
            q.addBindValue(id);
            if (q.exec() && q.next())
                html = KvDbBuffer::dbdecode(q.value(0).toString());
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench_reader"));
    return html;
}

bool entryStored(int id)
{
    const QString file = QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false).databaseName();
    bool stored = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench_reader"));
        db.setDatabaseName(file);
        if (db.open()) {
            QSqlQuery q(db);
            q.prepare(QStringLiteral("SELECT COUNT(*) FROM jnls WHERE jnl_id = ?"));
            q.addBindValue(id);
            stored = q.exec() && q.next() && q.value(0).toInt() == 1;
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench_reader"));
    return stored;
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

void closeEditor(const Editor &editor)
{
    if (!editor.window || !editor.window->isVisible())
        return;
    Seams::setMessageBox([](const Seams::MessageRequest &) { return QMessageBox::Discard; });
    editor.window->close();
    Seams::setMessageBox({});
    BenchWriter::idle(500);
}

// Another program's hold on the journal (BEGIN IMMEDIATE), as a backup
// program may keep it: the program's writes wait the database's time and
// are refused.
class JournalHold
{
public:
    JournalHold()
    {
        const QString file =
            QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false).databaseName();
        QSqlDatabase holder = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench_holder"));
        holder.setDatabaseName(file);
        QSqlQuery begin(holder);
        held = holder.open() && begin.exec(QStringLiteral("BEGIN IMMEDIATE"));
    }
    ~JournalHold()
    {
        {
            QSqlDatabase holder = QSqlDatabase::database(QStringLiteral("bench_holder"));
            QSqlQuery(holder).exec(QStringLiteral("ROLLBACK"));
            holder.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("bench_holder"));
    }
    bool held = false;
};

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
    if (!editor.window)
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

int storedCount(const QString &sql)
{
    const QString file = QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false).databaseName();
    int count = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench_reader"));
        db.setDatabaseName(file);
        QSqlQuery q(db);
        if (db.open() && q.exec(sql) && q.next())
            count = q.value(0).toInt();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench_reader"));
    return count;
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
    Seams::setMessageBox([](const Seams::MessageRequest &) { return QMessageBox::Discard; });
    window->close();
    Seams::setMessageBox({});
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
    Seams::setMessageBox([](const Seams::MessageRequest &) { return QMessageBox::Discard; });
    window->close();
    Seams::setMessageBox({});
    return true;
}

bool preferencesLettersReturn(CaseRun &run, Figures *f)
{
    QAction *open = nullptr;
    const QList<QAction *> actions = run.manager->findChildren<QAction *>();
    for (QAction *action : actions) {
        if (action->text() == QLatin1String("Preferences..."))
            open = action;
    }
    if (!open)
        return false;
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
    const QStringList inPage = run.words(2, QStringLiteral("page"), QLatin1String(kLineEnd));
    const QStringList inSearch = run.words(2, QStringLiteral("search"), QStringLiteral("^"));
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
        h.type(inSearch.at(0));
        h.pause(200);
        h.type(inSearch.at(1));
        h.pause(200);
        ::kill(pid_t(renderer), SIGCONT);
    });
    ::kill(pid_t(renderer), SIGCONT); // whatever became of the script
    *f = pageFigures(run, editor);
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
    run.waitEndsBadly = true;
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

struct Case
{
    const char *name;
    CaseFn run;
    bool needsWindowManager;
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
    };
    return all;
}

// The data: the journal of the window benchmarks, one-line entries, two
// contacts and a to-do.
bool installData()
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
    if (!BenchWriter::installInSecondRun())
        return 1;
    WindowMgrJournals *manager = BenchWriter::logIn(kBaseEntries + kLineEntries);
    if (!manager) {
        std::fprintf(stderr, "the login did not reach the journal manager\n");
        return 1;
    }
    manager->move(0, 0);
    manager->resize(800, 950);
    BenchWriter::idle(2000); // the writer looks at the list
    std::fprintf(stderr, "  the journal manager at %d,%d %dx%d\n", manager->x(), manager->y(), manager->width(),
                 manager->height());
    const QString prefix = name + (windowManager.isEmpty() ? QStringLiteral(".nowm.") : QStringLiteral(".wm."));
    Figures figures;
    bool ran = false;
    {
        CaseRun run(xServer.display(), manager);
        ran = found->run(run, &figures);
    }
    if (ran)
        print(prefix, figures);
    std::fflush(stdout);
    WebEditView::dropSpareViews(); // the engine must not outlive a page
    WindowJEdit::dropKeptWindow();
    delete manager;
    return ran ? 0 : 1;
}

// Runs every case on every display, BENCH_RUNS times, each in a program of
// its own, and prints the sums.
int runAll(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int runs = qEnvironmentVariableIsSet("BENCH_RUNS") ? qEnvironmentVariableIntValue("BENCH_RUNS") : 3;
    const QStringList only = QString::fromLocal8Bit(qgetenv("BENCH_ONLY")).split(QLatin1Char(','), Qt::SkipEmptyParts);
    const QStringList displays = qEnvironmentVariableIsSet("BENCH_WMS")
                                     ? QString::fromLocal8Bit(qgetenv("BENCH_WMS")).split(QLatin1Char(','))
                                     : QStringList{QStringLiteral("nowm"), QStringLiteral("openbox")};
    QFile log(QString::fromLocal8Bit(qgetenv("BENCH_LOG")));
    if (!log.fileName().isEmpty())
        log.open(QIODevice::WriteOnly | QIODevice::Truncate);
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
                if ((!only.isEmpty() && !only.contains(name)) || (c.needsWindowManager && !withManager))
                    continue;
                const QString prefix = name + (withManager ? QStringLiteral(".wm.") : QStringLiteral(".nowm."));
                QProcess child;
                QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
                if (withManager)
                    env.insert(QStringLiteral("BENCH_WM"), display);
                else
                    env.remove(QStringLiteral("BENCH_WM"));
                child.setProcessEnvironment(env);
                child.setChildProcessModifier([] { ::setpgid(0, 0); }); // its display and engine end with it
                std::fprintf(stderr, "run %d, %s\n", r + 1, qPrintable(prefix));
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
                    add(QString::fromUtf8(line.left(colon)), line.mid(colon + 2).toDouble());
                    counted = true;
                }
                add(prefix + QStringLiteral("runs_failed"), finished && child.exitCode() == 0 && counted ? 0 : 1);
                if (!counted)
                    std::fprintf(stderr, "  the run gave no figures\n");
            }
        }
    }
    for (const QString &name : std::as_const(order))
        out() << name << ": " << sums.value(name) << Qt::endl;
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (BenchWriter::isInstallRun(argc, argv)) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication app(argc, argv);
        return installData() ? 0 : 1;
    }
    if (argc > 2 && qstrcmp(argv[1], "--case") == 0)
        return runCase(argc, argv, QString::fromLocal8Bit(argv[2]));
    return runAll(argc, argv);
}
