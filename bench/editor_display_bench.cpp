// Opening an entry as the writer meets it: the program on a real X display
// (an Xvfb server this benchmark starts and ends, the xcb platform), logged
// in on a journal of 100,000 entries (see benchjournal.h) in a data folder
// of its own; entries are opened from the journal manager's list as a double
// click opens them, one after the other, each closed before the next:
//   editor_open_display_first_ms   the first entry of the run: from the open
//                                  request until the editor's first page is on
//                                  the screen (its text read back from the X
//                                  server) and takes a typed key (read back
//                                  from the page)
//   editor_open_display_ms         the same, median of the second and later entries
//   editor_open_display_slowest_ms the slowest of the second and later entries
//   window_peak_rss_tree_100000_mb the memory of the whole process tree (this
//                                  process and the web engine's processes: the
//                                  sum of their resident sizes), the highest of the
//                                  samples taken while an editor is open
//   window_peak_pss_tree_100000_mb the same as the sum of their proportional
//                                  sizes, which count a page the processes
//                                  share (their libraries) once
// Then typing into a large page: an entry of one page of 1 MB (1.8 MB, near
// the most a page holds: a page stored larger is shown read-only until it is
// spread over pages) of paragraphs is opened, the caret put at the end of the paragraph in the
// middle of the page, and a key typed every kKeyIntervalMs for
// kTypingSeconds as the X server delivers keys (XTest, from a thread of its
// own, so that the keys keep their times whatever the program does); each
// key's delay is the time from its sending until the page's document holds
// it (its input event, as a listener of the benchmark's own, in a script
// world apart from the program's, sees it):
//   typing_key_p95_1mb_ms          the 95th percentile of the delays, 1 MB
//   typing_key_p95_1_8mb_ms        the same, 1.8 MB
//   typing_key_p95_1_8mb_bare_ms   the control: the same page in a bare web
//   typing_key_p95_1mb_bare_ms     view in design mode, without any script
//                                  or handler of the program's, loaded the same
//                                  way and typed into the same way
// Last, what the typing costs the renderer: an entry of one page of 300 KB
// (1.5 MB) is opened, and beside it the same page in a bare view (as above,
// but with a web engine profile of its own, so that it has a renderer of its
// own that nothing of the program's shares); each is typed into by turns, in
// three bursts, each burst once both renderers are quiet: Ctrl+End pressed
// as the writer does, then 15 keys a second, kTypingSeconds in all for each.
// The renderer's processor time (user and system, all its threads) is
// counted from before a burst's first key until the page holds its last one
// and the renderer has gone quiet (its processor time grows by no more than
// kQuietSlackMs over kQuietMs):
//   typing_renderer_cpu_ratio_300kb     the program's processor time divided
//   typing_renderer_cpu_ratio_1_5mb     by the bare view's
//   typing_renderer_cpu_300kb_program_s, typing_renderer_cpu_300kb_bare_s,
//   typing_renderer_cpu_1_5mb_program_s, typing_renderer_cpu_1_5mb_bare_s
//                                       the processor times themselves
// BENCH_TYPING_SECONDS=n types for n seconds instead, BENCH_TYPING_MB=n
// types into the pages of n whole MB only, BENCH_TYPING_ONLY=1 skips the opening
// figures, BENCH_CPU_ONLY=1 measures the renderer's processor time only,
// BENCH_NO_CPU=1 leaves it out, BENCH_WM=openbox runs a window manager on the
// display.
// Between steps the program idles a moment, as it does while the writer reads.
#include "benchdisplay.h"
#include "benchjournal.h"
#include "benchsupport.h"
#include "benchwriter.h"

#include "app/dialoglogin.h"
#include "app/kvdbmaster.h"
#include "app/kvuser.h"
#include "app/startup.h"
#include "base/datalocation.h"
#include "base/seams.h"
#include "journals/htmleditor.h"
#include "journals/viewjournals.h"
#include "journals/webeditview.h"
#include "journals/windowjedit.h"
#include "journals/windowlinks.h"
#include "journals/windowmgrjournals.h"
#include "widgets/filtermodels.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScreen>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <unistd.h>

using namespace Bench;

namespace {

// BENCH_ENTRIES=n measures a journal of n entries instead.
const int kEntries =
    qEnvironmentVariableIsSet("BENCH_ENTRIES") ? qEnvironmentVariableIntValue("BENCH_ENTRIES") : 100000;
const int kOpens = 8;                 // the first and seven more
const int kShowLimitMs = 20000;       // an editor that takes longer counts as failed
const int kLargeShowLimitMs = 120000; // the same for a page of megabytes
const int kKeyIntervalMs = 150;
const int kTypingSeconds =
    qEnvironmentVariableIsSet("BENCH_TYPING_SECONDS") ? qEnvironmentVariableIntValue("BENCH_TYPING_SECONDS") : 30;
const int kCatchUpLimitMs = 90000;                         // after the last key, for the page to hold every key
const int kMeasureWorld = QWebEngineScript::UserWorld + 5; // the benchmark's own script world
const QList<int> kLargeEntryBytes{1024 * 1024, 1843 * 1024};
// Typed into for the renderer's processor time; stored after those above.
const QList<int> kCpuEntryBytes{300 * 1024, 1536 * 1024};
constexpr double kCpuKeyIntervalMs = 1000.0 / 15; // 15 keys a second
constexpr unsigned long kEndSymbol = 0xff57;      // the End key
// The renderer is quiet once its processor time grows by no more than
// kQuietSlackMs over kQuietMs (a blinking caret costs it a little).
constexpr int kQuietMs = 2000;
constexpr int kQuietSlackMs = 40;
constexpr int kQuietLimitMs = 120000;

// ---- Memory of the process tree ----

// The memory of a process tree, in MB: the sum of the resident sizes (each
// process counts the pages of the libraries it shares with the others) and
// the sum of the proportional sizes (a shared page counts once, split among
// the processes that share it).
struct TreeMemory
{
    double rssMb = 0;
    double pssMb = 0;
};

// The kB value of a "Name:   123 kB" line of a /proc file.
double procKb(const QByteArray &text, const QByteArray &name)
{
    for (const QByteArray &line : text.split('\n')) {
        if (line.startsWith(name))
            return line.mid(name.size()).trimmed().split(' ').value(0).toDouble();
    }
    return 0;
}

QByteArray procFile(qint64 pid, const char *name)
{
    QFile file(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(name)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// This process and all its descendants, but the one given (the X server,
// which the writer's program does not own). With BENCH_MEMORY_DETAIL set,
// each process is printed on stderr.
TreeMemory treeMemory(pid_t except)
{
    QHash<qint64, QList<qint64>> children;
    for (const QString &name : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool isPid = false;
        const qint64 pid = name.toLongLong(&isPid);
        if (!isPid)
            continue;
        const QByteArray line = procFile(pid, "stat");
        // pid (comm) state ppid ...: comm may hold blanks, the last ')' ends it.
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1)
            children[fields.at(1).toLongLong()].append(pid);
    }
    TreeMemory memory;
    QList<qint64> todo{::getpid()};
    while (!todo.isEmpty()) {
        const qint64 pid = todo.takeLast();
        if (pid == except)
            continue;
        todo += children.value(pid);
        const double rssKb = procKb(procFile(pid, "status"), "VmRSS:");
        const QByteArray rollup = procFile(pid, "smaps_rollup");
        const double pssKb = procKb(rollup, "Pss:");
        memory.rssMb += rssKb / 1024;
        memory.pssMb += pssKb / 1024;
        if (qEnvironmentVariableIsSet("BENCH_MEMORY_DETAIL")) {
            const QByteArray command = procFile(pid, "cmdline").replace('\0', ' ');
            const int type = command.indexOf("--type=");
            std::fprintf(
                stderr, "  %lld rss %.0f MB pss %.0f MB (anon %.0f MB) %s\n", pid, rssKb / 1024, pssKb / 1024,
                procKb(rollup, "Pss_Anon:") / 1024,
                (type >= 0 ? command.mid(type, command.indexOf(' ', type) - type) : command.left(60)).constData());
        }
    }
    return memory;
}

// The processor time the process has used so far (user and system, all its
// threads), in ms; -1 when it cannot be read.
double processorMs(qint64 pid)
{
    if (pid <= 0)
        return -1;
    const QByteArray line = procFile(pid, "stat");
    const qsizetype end = line.lastIndexOf(')');
    if (end < 0)
        return -1;
    // After "pid (comm) ": state ppid ... with utime and stime the 12th and 13th.
    const QList<QByteArray> fields = line.mid(end + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    static const double msPerTick = 1000.0 / double(::sysconf(_SC_CLK_TCK));
    return double(fields.at(11).toLongLong() + fields.at(12).toLongLong()) * msPerTick;
}

// ---- The data folder ----

// ---- The program ----

// Whether the X server shows the page's text where the page view is: mostly
// the page's light background with dark letters on it. Before the page is
// painted the place shows the black root or a plain background.
bool pageOnScreen(QWidget *surface)
{
    if (!surface->isVisible() || surface->width() < 50 || surface->height() < 50)
        return false;
    const QPoint origin = surface->mapToGlobal(QPoint(0, 0));
    const QImage image = surface->screen()
                             ->grabWindow(0, origin.x(), origin.y(), surface->width(), surface->height())
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
    qint64 light = 0;
    qint64 dark = 0;
    for (int y = 0; y < image.height(); y += 2) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int grey = qGray(line[x]);
            light += grey > 200;
            dark += grey < 100;
        }
    }
    const qint64 all = qint64(image.width()) * ((image.height() + 1) / 2);
    return light > all / 2 && dark > all / 200;
}

// The text of the page's body holds the letter typed.
bool pageHasTyped(QWebEngineView *view)
{
    bool ok = false;
    bool found = false;
    QEventLoop loop;
    view->page()->runJavaScript(QStringLiteral("document.body.innerText.indexOf('Q') >= 0"),
                                QWebEngineScript::ApplicationWorld, [&](const QVariant &value) {
                                    ok = true;
                                    found = value.toBool();
                                    loop.quit();
                                });
    QTimer::singleShot(1000, &loop, &QEventLoop::quit);
    if (!ok)
        loop.exec();
    return ok && found;
}

// Opens the entry as a double click does and gives its editor and the
// editor's first page view, with the keyboard given to the editor as a
// window manager gives it (the X server has none); the view is null, said
// on stderr, when the editor has none.
struct OpenedEntry
{
    WindowJEdit *editor = nullptr;
    QWebEngineView *view = nullptr;
};
OpenedEntry openEntry(WindowMgrJournals *manager, int id)
{
    auto *editor = qobject_cast<WindowJEdit *>(WindowLinks::openEntryEditor(id, manager->entryList()));
    HtmlEditor *first = editor ? editor->pageEditor(0) : nullptr;
    auto *view = first ? first->findChild<QWebEngineView *>() : nullptr;
    if (!view) {
        std::fprintf(stderr, "the editor of entry %d has no page view\n", id);
        return {editor, nullptr};
    }
    editor->activateWindow();
    return {editor, view};
}

// Opens the entry as a double click does; the time until its first page is
// on the screen and shows a typed key. -1 when it never does.
double openOnDisplay(WindowMgrJournals *manager, int id, pid_t xServer, TreeMemory *peak)
{
    QElapsedTimer timer;
    timer.start();
    const auto [editor, view] = openEntry(manager, id);
    if (!view)
        return -1;
    // Painted on the screen ...
    while (!(view->focusProxy() && pageOnScreen(view->focusProxy()))) {
        if (timer.elapsed() > kShowLimitMs) {
            std::fprintf(stderr, "the first page of entry %d never showed on the screen\n", id);
            return -1;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    // ... and takes a key.
    QTest::keyClick(view->focusProxy(), 'Q');
    while (!pageHasTyped(view)) {
        if (timer.elapsed() > kShowLimitMs) {
            QWidget *focus = QApplication::focusWidget();
            std::fprintf(stderr, "the first page of entry %d did not take the typed key (the focus in %s)\n", id,
                         focus ? focus->metaObject()->className() : "nothing");
            return -1;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
    }
    const double ms = timer.nsecsElapsed() / 1e6;
    BenchWriter::idle(300); // the writer starts reading
    const TreeMemory now = treeMemory(xServer);
    peak->rssMb = std::max(peak->rssMb, now.rssMb);
    peak->pssMb = std::max(peak->pssMb, now.pssMb);
    // The typed key is not kept.
    Seams::setMessageBox([](const Seams::MessageRequest &) { return QMessageBox::Discard; });
    editor->close();
    Seams::setMessageBox({});
    return ms;
}

// ---- Typing ----

// The letters typed, in order.
char typedLetter(int i)
{
    static const char kText[] = "the quick brown fox jumps over the lazy dog and ";
    return kText[i % (sizeof(kText) - 1)];
}

double percentile(QList<double> values, double share)
{
    if (values.isEmpty())
        return -1;
    std::sort(values.begin(), values.end());
    const qsizetype rank = qsizetype(std::ceil(share * double(values.size()))) - 1;
    return values.at(qBound<qsizetype>(0, rank, values.size() - 1));
}

void describeDelays(const char *what, const QList<double> &delays)
{
    std::fprintf(stderr, "  %s: %lld keys, median %.0f ms, p95 %.0f ms, worst %.0f ms\n", what,
                 static_cast<long long>(delays.size()), percentile(delays, 0.5), percentile(delays, 0.95),
                 percentile(delays, 1.0));
}

// Runs a script in the benchmark's own script world and waits for its answer.
QVariant measureScript(QWebEnginePage *page, const QString &source, bool *ok = nullptr, int limitMs = 60000)
{
    struct Answer
    {
        bool arrived = false;
        QVariant value;
        QEventLoop *loop = nullptr;
    };
    const auto answer = std::make_shared<Answer>();
    QEventLoop loop;
    answer->loop = &loop;
    page->runJavaScript(source, kMeasureWorld, [answer](const QVariant &value) {
        answer->arrived = true;
        answer->value = value;
        if (answer->loop)
            answer->loop->quit();
    });
    QTimer::singleShot(limitMs, &loop, &QEventLoop::quit);
    if (!answer->arrived)
        loop.exec();
    answer->loop = nullptr;
    if (ok)
        *ok = answer->arrived;
    return answer->value;
}

// Puts the caret at the end of the paragraph in the middle of the page,
// shown, and starts noting the times (Date.now()) at which the document
// gets a key event and at which it takes a typed key (its input event,
// which the engine sends right after it changed the document). True when
// the page has paragraphs.
const char kPrepareTyping[] = R"JS(
(function () {
  const body = document.body;
  if (!body || body.children.length === 0)
    return false;
  const target = body.children[Math.floor(body.children.length / 2)];
  body.focus({ preventScroll: true });
  const range = document.createRange();
  range.selectNodeContents(target);
  range.collapse(false);
  getSelection().removeAllRanges();
  getSelection().addRange(range);
  target.scrollIntoView({ block: 'center' });
  const held = window.__benchHeld = [];
  const pressed = window.__benchPressed = [];
  document.addEventListener('input', function () { held.push(Date.now()); }, true);
  document.addEventListener('keydown', function () { pressed.push(Date.now()); }, true);
  return true;
})()
)JS";

// A page typed into: its window, its view, and what its keys took.
struct TypingTarget
{
    const char *name = "";
    QWidget *window = nullptr;
    QWebEngineView *view = nullptr;
    QList<double> delays; // from the key's sending until the document held it
    QList<double> toPage; // until the page's key event
    QList<double> inPage; // from there until the document held it
};

bool prepareTyping(TypingTarget &target)
{
    bool ok = false;
    if (!measureScript(target.view->page(), QLatin1String(kPrepareTyping), &ok, kLargeShowLimitMs).toBool() || !ok) {
        std::fprintf(stderr, "the page of the %s has no paragraphs\n", target.name);
        return false;
    }
    return true;
}

QList<double> pageTimes(TypingTarget &target, const char *list, qsizetype from)
{
    const QVariantList times =
        measureScript(target.view->page(), QStringLiteral("window.%1.slice(%2)").arg(QLatin1String(list)).arg(from))
            .toList();
    QList<double> values;
    for (const QVariant &time : times)
        values.append(time.toDouble());
    return values;
}

// Types `keys` keys into the target and waits until its page holds them
// all (or the benchmark gives up on them, counting them until then).
bool typeBurst(TypingTarget &target, int keys, const QByteArray &display)
{
    target.window->raise();
    target.window->activateWindow();
    if (!QTest::qWaitForWindowActive(target.window, 5000)) {
        std::fprintf(stderr, "the window of the %s did not become active\n", target.name);
        return false;
    }
    target.view->focusProxy()->setFocus(Qt::OtherFocusReason);
    BenchWriter::idle(1000); // the writer looks before typing
    const qsizetype heldBefore = pageTimes(target, "__benchHeld", 0).size();
    const qsizetype pressedBefore = pageTimes(target, "__benchPressed", 0).size();
    QList<KeyTyper::Key> typed;
    for (int i = 0; i < keys; ++i)
        typed.append({qint64(i) * kKeyIntervalMs, typedLetter(i)});
    KeyTyper typer(display, typed);
    if (!typer.load()) {
        std::fprintf(stderr, "the X libraries (libX11, libXtst) could not be loaded\n");
        return false;
    }
    typer.start();
    while (!typer.isFinished())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    const QList<double> sent = typer.sentAt();
    if (sent.size() != keys) {
        std::fprintf(stderr, "the keys could not be sent to the X server\n");
        return false;
    }
    QElapsedTimer catchUp;
    catchUp.start();
    while (catchUp.elapsed() < kCatchUpLimitMs
           && measureScript(target.view->page(), QStringLiteral("window.__benchHeld.length")).toInt()
                  < heldBefore + keys)
        BenchWriter::idle(500);
    const double stopped = wallMs();
    const QList<double> held = pageTimes(target, "__benchHeld", heldBefore);
    const QList<double> pressed = pageTimes(target, "__benchPressed", pressedBefore);
    for (int i = 0; i < keys; ++i) {
        const double heldAt = i < held.size() ? held.at(i) : stopped;
        target.delays.append(std::max(0.0, heldAt - sent.at(i)));
        if (held.size() == keys && pressed.size() == keys) {
            target.toPage.append(pressed.at(i) - sent.at(i));
            target.inPage.append(heldAt - pressed.at(i));
        }
    }
    return true;
}

// The bare view: the same page in a QWebEngineView of the given size with
// designMode on, without any script, handler or copy of the program's,
// loaded from a file as the program loads its pages; with a profile given,
// its page is that profile's. Null on failure.
std::unique_ptr<QWebEngineView> openBareView(const QString &html, const QString &path, QSize size,
                                             QWebEngineProfile *profile = nullptr)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)
        || file.write(QByteArray("\xEF\xBB\xBF<meta charset=\"utf-8\">") + html.toUtf8()) < 0 || !file.flush())
        return nullptr;
    file.close();
    auto view = std::make_unique<QWebEngineView>();
    if (profile)
        view->setPage(new QWebEnginePage(profile, view.get()));
    view->resize(size);
    view->move(400, 200); // beside the editor's place, as another window would be
    view->show();
    QEventLoop loop;
    bool loaded = false;
    QObject::connect(view->page(), &QWebEnginePage::loadFinished, &loop, [&](bool ok) {
        loaded = ok;
        loop.quit();
    });
    QTimer::singleShot(kLargeShowLimitMs, &loop, &QEventLoop::quit);
    view->load(QUrl::fromLocalFile(path));
    loop.exec();
    if (!loaded) {
        std::fprintf(stderr, "the bare view did not load the page\n");
        return nullptr;
    }
    measureScript(view->page(), QStringLiteral("document.designMode = 'on'"));
    QElapsedTimer timer;
    timer.start();
    while (!(view->focusProxy() && pageOnScreen(view->focusProxy()))) {
        if (timer.elapsed() > kLargeShowLimitMs)
            return nullptr;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return view;
}

struct TypingFigures
{
    double program = -1; // the 95th percentile of the keys' delays, ms
    double bare = -1;
};

// The entry's first page opened in the entry editor, and the same page in
// the bare view, both open side by side; typed into by turns, in bursts of
// kTypingSeconds / kBursts each, so that a busy moment of a shared machine
// falls on both alike.
TypingFigures compareTyping(WindowMgrJournals *manager, int id, const QString &html, const QString &folder,
                            const QByteArray &display)
{
    constexpr int kBursts = 6;
    QElapsedTimer timer;
    timer.start();
    const auto [editor, view] = openEntry(manager, id);
    if (!view)
        return {};
    while (!(view->focusProxy() && pageOnScreen(view->focusProxy()))) {
        if (timer.elapsed() > kLargeShowLimitMs) {
            std::fprintf(stderr, "the first page of entry %d never showed on the screen\n", id);
            return {};
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    std::fprintf(stderr, "  entry %d (%lld characters) on the screen after %lld ms\n", id,
                 static_cast<long long>(html.size()), static_cast<long long>(timer.elapsed()));
    const QString path = folder + QStringLiteral("/bare.html");
    std::unique_ptr<QWebEngineView> bare = openBareView(html, path, view->size());
    TypingTarget program;
    program.name = "program's page";
    program.window = editor;
    program.view = view;
    TypingTarget control;
    control.name = "bare view";
    control.window = bare.get();
    control.view = bare.get();
    bool typed = bare && prepareTyping(program) && prepareTyping(control);
    const int keys = kTypingSeconds * 1000 / kKeyIntervalMs / kBursts;
    for (int burst = 0; typed && burst < kBursts; ++burst) {
        // Each goes first in turn.
        TypingTarget &one = burst % 2 == 0 ? program : control;
        TypingTarget &other = burst % 2 == 0 ? control : program;
        typed = typeBurst(one, keys, display) && typeBurst(other, keys, display);
    }
    TypingFigures figures;
    if (typed) {
        for (const TypingTarget *target : {&program, &control}) {
            describeDelays(target->name, target->delays);
            describeDelays("  until the page's key event", target->toPage);
            describeDelays("  from there until the document holds the key", target->inPage);
        }
        figures.program = percentile(program.delays, 0.95);
        figures.bare = percentile(control.delays, 0.95);
    }
    bare.reset();
    QFile::remove(path);
    Seams::setMessageBox([](const Seams::MessageRequest &) { return QMessageBox::Discard; });
    editor->close();
    Seams::setMessageBox({});
    BenchWriter::idle(1000);
    return figures;
}

// ---- What typing costs the renderer ----

// Waits until the process has gone quiet (see kQuietMs), letting the program
// run meanwhile; its processor time then, or -1 when it does not go quiet
// within kQuietLimitMs or cannot be read.
double waitForQuiet(qint64 pid)
{
    QElapsedTimer clock;
    clock.start();
    QList<QPair<qint64, double>> samples; // (ms since the start, processor ms)
    while (clock.elapsed() < kQuietLimitMs) {
        const double used = processorMs(pid);
        if (used < 0)
            return -1;
        samples.append({clock.elapsed(), used});
        while (samples.size() > 1 && samples.at(1).first <= samples.last().first - kQuietMs)
            samples.removeFirst();
        if (samples.last().first - samples.first().first >= kQuietMs && used - samples.first().second <= kQuietSlackMs)
            return used;
        BenchWriter::idle(250);
    }
    return -1;
}

// Counts the page's input events (each key typed makes one) and notes when
// the last one came, in the benchmark's own script world.
const char kCountInput[] = R"JS(
(function () {
  if (window.__benchInputs === undefined) {
    window.__benchInputs = 0;
    document.addEventListener('input', function () { window.__benchInputs++; window.__benchLastInput = Date.now(); },
                              true);
  }
  return window.__benchInputs;
})()
)JS";

struct RendererCost
{
    double cpuMs = 0;     // from before the first key until quiet after the last
    double typingMs = 0;  // of that, until the last key was sent
    double catchUpMs = 0; // from the last key's sending until the page held it (the longest)
    bool failed = false;
};

// Presses Ctrl+End in the target's page as the writer does, then types
// `keys` keys, 15 a second, and adds its renderer's processor time to `cost`.
void typeAndCount(TypingTarget &target, int keys, const QByteArray &display, RendererCost *cost)
{
    const auto fail = [&](const char *why) {
        std::fprintf(stderr, "the %s: %s\n", target.name, why);
        cost->failed = true;
    };
    target.window->raise();
    target.window->activateWindow();
    if (!QTest::qWaitForWindowActive(target.window, 5000))
        return fail("its window did not become active");
    target.view->focusProxy()->setFocus(Qt::OtherFocusReason);
    BenchWriter::idle(1000); // the writer looks before typing
    KeyTyper end(display, {{0, 'a', true, false, kEndSymbol}});
    if (!end.load())
        return fail("the X libraries (libX11, libXtst) could not be loaded");
    end.start();
    while (!end.isFinished())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    const qint64 pid = target.view->page()->renderProcessPid();
    const double before = waitForQuiet(pid);
    if (before < 0)
        return fail("its renderer did not go quiet before the typing");
    const int inputsBefore = measureScript(target.view->page(), QLatin1String(kCountInput)).toInt();
    QList<KeyTyper::Key> typed;
    for (int i = 0; i < keys; ++i)
        typed.append({qRound64(i * kCpuKeyIntervalMs), typedLetter(i)});
    KeyTyper typer(display, typed);
    typer.load();
    typer.start();
    while (!typer.isFinished())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    const double typing = processorMs(pid) - before;
    QElapsedTimer catchUp;
    catchUp.start();
    while (catchUp.elapsed() < kCatchUpLimitMs
           && measureScript(target.view->page(), QLatin1String(kCountInput)).toInt() < inputsBefore + keys)
        BenchWriter::idle(100);
    const int held = measureScript(target.view->page(), QLatin1String(kCountInput)).toInt() - inputsBefore;
    const QList<double> sent = typer.sentAt();
    if (held != keys || sent.size() != keys)
        return fail(qPrintable(QStringLiteral("its page held %1 of %2 keys").arg(held).arg(keys)));
    const double heldLast =
        measureScript(target.view->page(), QStringLiteral("window.__benchLastInput")).toDouble() - sent.last();
    const double after = waitForQuiet(pid);
    if (after < 0 || target.view->page()->renderProcessPid() != pid)
        return fail("its renderer did not go quiet after the typing");
    std::fprintf(stderr,
                 "  %s: %d keys, its renderer (process %lld) %.2f s of processor time (%.2f s while the keys came), "
                 "the last key held %.0f ms after its sending\n",
                 target.name, keys, static_cast<long long>(pid), (after - before) / 1000, typing / 1000, heldLast);
    cost->cpuMs += after - before;
    cost->typingMs += typing;
    cost->catchUpMs = std::max(cost->catchUpMs, heldLast);
}

struct CpuFigures
{
    double program = -1; // the renderer's processor time, ms
    double bare = -1;
};

// The entry's first page in the entry editor, and the same page in a bare
// view with a renderer of its own, both open side by side; typed into by
// turns, in kCpuBursts bursts each, each burst once the other's renderer has
// gone quiet, so that a busy moment of a shared machine falls on both alike
// and neither renderer works while the other is counted.
CpuFigures compareRendererCpu(WindowMgrJournals *manager, int id, const QString &html, const QString &folder,
                              const QByteArray &display)
{
    constexpr int kCpuBursts = 3;
    QElapsedTimer timer;
    timer.start();
    const auto [editor, view] = openEntry(manager, id);
    if (!view)
        return {};
    while (!(view->focusProxy() && pageOnScreen(view->focusProxy()))) {
        if (timer.elapsed() > kLargeShowLimitMs) {
            std::fprintf(stderr, "the first page of entry %d never showed on the screen\n", id);
            return {};
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    std::fprintf(stderr, "  entry %d (%lld characters) on the screen after %lld ms\n", id,
                 static_cast<long long>(html.size()), static_cast<long long>(timer.elapsed()));
    const QString path = folder + QStringLiteral("/bare.html");
    CpuFigures figures;
    {
        QWebEngineProfile profile; // off the record, with a renderer of its own
        std::unique_ptr<QWebEngineView> bare = openBareView(html, path, view->size(), &profile);
        TypingTarget program;
        program.name = "program's page";
        program.window = editor;
        program.view = view;
        TypingTarget control;
        control.name = "bare view";
        control.window = bare.get();
        control.view = bare.get();
        bool ok = false;
        if (bare) {
            ok = measureScript(program.view->page(), QLatin1String(kCountInput)).isValid()
                 && measureScript(control.view->page(), QLatin1String(kCountInput)).isValid();
        }
        if (bare && program.view->page()->renderProcessPid() == control.view->page()->renderProcessPid()) {
            std::fprintf(stderr, "the bare view shares the program's renderer\n");
            ok = false;
        }
        RendererCost programCost;
        RendererCost bareCost;
        const int keys = int(kTypingSeconds * 1000 / kCpuKeyIntervalMs / kCpuBursts);
        for (int burst = 0; ok && burst < kCpuBursts; ++burst) {
            // Each goes first in turn.
            const bool programFirst = burst % 2 == 0;
            typeAndCount(programFirst ? program : control, keys, display, programFirst ? &programCost : &bareCost);
            typeAndCount(programFirst ? control : program, keys, display, programFirst ? &bareCost : &programCost);
            ok = !programCost.failed && !bareCost.failed;
        }
        if (ok) {
            const auto describe = [](const char *name, const RendererCost &cost) {
                std::fprintf(stderr,
                             "  %s in all: %.2f s of processor time (%.2f s while the keys came), the longest "
                             "catch-up %.0f ms\n",
                             name, cost.cpuMs / 1000, cost.typingMs / 1000, cost.catchUpMs);
            };
            describe(program.name, programCost);
            describe(control.name, bareCost);
            figures.program = programCost.cpuMs;
            figures.bare = bareCost.cpuMs;
        }
    }
    QFile::remove(path);
    Seams::setMessageBox([](const Seams::MessageRequest &) { return QMessageBox::Discard; });
    editor->close();
    Seams::setMessageBox({});
    BenchWriter::idle(1000);
    return figures;
}

// "1", "1_8", "300kb": a size in megabytes to a tenth, or below one in KB.
QString sizeName(int bytes)
{
    if (bytes < 1024 * 1024)
        return QStringLiteral("%1kb").arg(bytes / 1024);
    const int mb = bytes / (1024 * 1024);
    return (bytes % (1024 * 1024) == 0
                ? QString::number(mb)
                : QString::number(bytes / (1024.0 * 1024), 'f', 1).replace(QLatin1Char('.'), u'_'))
           + QStringLiteral("mb");
}

} // namespace

int main(int argc, char **argv)
{
    const bool installing = BenchWriter::isInstallRun(argc, argv);
    QTemporaryDir dir;
    XServer xServer;
    // BENCH_NO_ENGINE_SETUP: for comparisons.
    if (!BenchWriter::prepareRun(installing, dir.isValid() ? dir.path() : QString(), &xServer,
                                 !qEnvironmentVariableIsSet("BENCH_NO_ENGINE_SETUP")))
        return 1;
    const QByteArray windowManager = qgetenv("BENCH_WM");
    if (!installing && !windowManager.isEmpty() && !xServer.startWindowManager(windowManager)) {
        std::fprintf(stderr, "the window manager %s could not be started\n", windowManager.constData());
        return 1;
    }
    QApplication app(argc, argv);
    // The large entries follow the others: ids kEntries + 1, + 2, ...
    if (installing)
        return BenchWriter::installWithLargeEntries(kEntries, kLargeEntryBytes + kCpuEntryBytes) ? 0 : 1;
    if (!BenchWriter::installInSecondRun())
        return 1;
    WindowMgrJournals *manager = BenchWriter::logIn(kEntries);
    if (!manager) {
        std::fprintf(stderr, "the login did not reach the journal manager\n");
        return 1;
    }
    BenchWriter::idle(2000); // the writer looks at the list
    if (!qEnvironmentVariableIsSet("BENCH_TYPING_ONLY")) {
        QRandomGenerator random(11);
        QList<double> times;
        TreeMemory peak;
        for (int i = 0; i < kOpens; ++i) {
            const double ms = openOnDisplay(manager, 1 + random.bounded(kEntries), xServer.pid(), &peak);
            if (ms < 0)
                return 1;
            times.append(ms);
            BenchWriter::idle(500);
        }
        const double first = times.takeFirst();
        report("editor_open_display_first_ms", first);
        report("editor_open_display_ms", median(times));
        report("editor_open_display_slowest_ms", *std::max_element(times.cbegin(), times.cend()));
        report(QStringLiteral("window_peak_rss_tree_%1_mb").arg(kEntries), peak.rssMb);
        report(QStringLiteral("window_peak_pss_tree_%1_mb").arg(kEntries), peak.pssMb);
    }
    const bool cpuOnly = qEnvironmentVariableIsSet("BENCH_CPU_ONLY");
    for (int large = 0; !cpuOnly && large < int(kLargeEntryBytes.size()); ++large) {
        const int bytes = kLargeEntryBytes[large];
        const int mb = bytes / (1024 * 1024);
        if (qEnvironmentVariableIsSet("BENCH_TYPING_MB") && qEnvironmentVariableIntValue("BENCH_TYPING_MB") != mb)
            continue;
        QRandomGenerator pageRandom(BenchJournal::largeEntrySeed(1, bytes));
        const TypingFigures figures =
            compareTyping(manager, kEntries + 1 + large, BenchJournal::makeLargePage(pageRandom, bytes), dir.path(),
                          xServer.display());
        if (figures.program < 0 || figures.bare < 0)
            return 1;
        const QString size = sizeName(bytes);
        report(QStringLiteral("typing_key_p95_%1_ms").arg(size), figures.program);
        report(QStringLiteral("typing_key_p95_%1_bare_ms").arg(size), figures.bare);
    }
    for (int i = 0; !qEnvironmentVariableIsSet("BENCH_NO_CPU") && i < int(kCpuEntryBytes.size()); ++i) {
        const int bytes = kCpuEntryBytes[i];
        const int id = kEntries + 1 + int(kLargeEntryBytes.size()) + i;
        if (qEnvironmentVariableIsSet("BENCH_TYPING_MB")
            && qEnvironmentVariableIntValue("BENCH_TYPING_MB") != bytes / (1024 * 1024))
            continue;
        QRandomGenerator pageRandom(BenchJournal::largeEntrySeed(1, bytes));
        const CpuFigures figures = compareRendererCpu(manager, id, BenchJournal::makeLargePage(pageRandom, bytes),
                                                      dir.path(), xServer.display());
        if (figures.program < 0 || figures.bare <= 0)
            return 1;
        const QString size = sizeName(bytes);
        report(QStringLiteral("typing_renderer_cpu_ratio_%1").arg(size), figures.program / figures.bare);
        report(QStringLiteral("typing_renderer_cpu_%1_program_s").arg(size), figures.program / 1000);
        report(QStringLiteral("typing_renderer_cpu_%1_bare_s").arg(size), figures.bare / 1000);
    }
    WebEditView::dropSpareViews(); // the engine must not outlive a page
    WindowJEdit::dropKeptWindow();
    delete manager;
    return 0;
}
