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
// Between steps the program idles a moment, as it does while the writer reads.
#include "benchjournal.h"
#include "benchsupport.h"
#include "benchwriter.h"

#include "app/dialoglogin.h"
#include "app/enginesetup.h"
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
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScreen>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>

using namespace Bench;

namespace {

// BENCH_ENTRIES=n measures a journal of n entries instead.
const int kEntries =
    qEnvironmentVariableIsSet("BENCH_ENTRIES") ? qEnvironmentVariableIntValue("BENCH_ENTRIES") : 100000;
const int kOpens = 8; // the first and seven more
const int kShowLimitMs = 20000; // an editor that takes longer counts as failed

// ---- The X server ----

// An Xvfb server on a display number it chooses itself (-displayfd), ended
// with the benchmark.
class XServer
{
public:
    bool start()
    {
        int fds[2];
        if (::pipe(fds) != 0)
            return false;
        m_pid = ::fork();
        if (m_pid < 0)
            return false;
        if (m_pid == 0) {
            ::close(fds[0]);
            const QByteArray fd = QByteArray::number(fds[1]);
            // -br: a black root, so nothing on it passes for a painted page.
            ::execlp("Xvfb", "Xvfb", "-displayfd", fd.constData(), "-screen", "0", "1600x1000x24", "-nolisten", "tcp",
                     "-br", static_cast<char *>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        QByteArray number;
        char c = 0;
        while (::read(fds[0], &c, 1) == 1 && c != '\n')
            number.append(c);
        ::close(fds[0]);
        if (number.isEmpty())
            return false;
        m_display = ":" + number;
        return true;
    }
    ~XServer()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    pid_t pid() const { return m_pid; }
    QByteArray display() const { return m_display; }

private:
    pid_t m_pid = -1;
    QByteArray m_display;
};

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

// Opens the entry as a double click does; the time until its first page is
// on the screen and shows a typed key. -1 when it never does.
double openOnDisplay(WindowMgrJournals *manager, int id, pid_t xServer, TreeMemory *peak)
{
    QElapsedTimer timer;
    timer.start();
    auto *editor = qobject_cast<WindowJEdit *>(WindowLinks::openEntryEditor(id, manager->entryList()));
    HtmlEditor *first = editor ? editor->pageEditor(0) : nullptr;
    auto *view = first ? first->findChild<QWebEngineView *>() : nullptr;
    if (!view) {
        std::fprintf(stderr, "the editor of entry %d has no page view\n", id);
        return -1;
    }
    // The new window gets the keyboard, as a window manager gives it (the
    // X server has none).
    editor->activateWindow();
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

} // namespace

int main(int argc, char **argv)
{
    // The data is made by a second run of this program ("--install"), so
    // that this one starts as the program does, with none of the memory the
    // making used.
    const bool installing = argc > 1 && qstrcmp(argv[1], "--install") == 0;
    QTemporaryDir dir;
    XServer xServer;
    if (!installing) {
        if (!dir.isValid())
            return 1;
        BenchWriter::useFolders(dir.path());
        if (!xServer.start()) {
            std::fprintf(stderr, "Xvfb could not be started\n");
            return 1;
        }
        qputenv("DISPLAY", xServer.display());
        qputenv("QT_QPA_PLATFORM", "xcb");
        if (geteuid() == 0) // the engine's sandbox refuses to run as root
            qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        if (!qEnvironmentVariableIsSet("BENCH_NO_ENGINE_SETUP")) // for comparisons
            EngineSetup::prepare();                              // as the program does
    } else {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    if (installing) {
        if (BenchWriter::install(kEntries).isEmpty())
            return 1;
        ::sync(); // the journal is on the disk, as a journal written long ago is
        return 0;
    }
    QProcess maker;
    maker.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--install")});
    if (!maker.waitForFinished(600000) || maker.exitCode() != 0) {
        std::fprintf(stderr, "the data folder could not be made\n");
        return 1;
    }
    WindowMgrJournals *manager = BenchWriter::logIn(kEntries);
    if (!manager) {
        std::fprintf(stderr, "the login did not reach the journal manager\n");
        return 1;
    }
    BenchWriter::idle(2000); // the writer looks at the list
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
    WebEditView::dropSpareViews(); // the engine must not outlive a page
    WindowJEdit::dropKeptWindow();
    delete manager;
    return 0;
}
