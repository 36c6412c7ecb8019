// How often an editor's page is copied to the program's side while the
// writer types without a pause: what a renderer that ends may take with it.
// A page view holds a page of 5 MB of paragraphs; a letter is typed at its
// end every kKeyIntervalMs for kTypingSeconds (keys sent to the view's input
// widget; slowly enough for the renderer to take each key before the next
// on an idle machine, so that what the figures show is when copies are due,
// not keys that hold them up); the times from the start to the first copy
// that comes meanwhile, between copies, and from the last to the end (what
// a renderer that ended then would take with it) give
//   copy_interval_5mb_s              their median, on a machine left alone
//   copy_interval_5mb_max_s          the longest of them
//   copy_interval_5mb_24loops_s      the same with 24 busy processes beside
//   copy_interval_5mb_24loops_max_s  the program (three per processor on
//                                    eight)
// The goal: near what the editor promises for such a page, loaded or not
// (WebEditView::kCopyMaxDelay plus kCopyCeilingPerMiB per megabyte: 7 s),
// as long as the renderer takes the keys as they come.
// BENCH_TYPING_SECONDS=n types for n seconds instead (60), BENCH_LOOPS=n
// starts n busy processes instead of 24, BENCH_KEY_INTERVAL_MS=n types a
// key every n ms instead of 500.
#include "benchsupport.h"
#include "journals/webeditview.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTest>
#include <QWebEngineView>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

using namespace Bench;

namespace {

const int kTypingSeconds =
    qEnvironmentVariableIsSet("BENCH_TYPING_SECONDS") ? qEnvironmentVariableIntValue("BENCH_TYPING_SECONDS") : 60;
const int kLoops = qEnvironmentVariableIsSet("BENCH_LOOPS") ? qEnvironmentVariableIntValue("BENCH_LOOPS") : 24;
const int kKeyIntervalMs =
    qEnvironmentVariableIsSet("BENCH_KEY_INTERVAL_MS") ? qEnvironmentVariableIntValue("BENCH_KEY_INTERVAL_MS") : 500;
constexpr int kPageBytes = 5 * 1024 * 1024;

QString largePage()
{
    QString html = QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body>");
    for (int i = 0; html.size() < kPageBytes; ++i)
        html += QStringLiteral("<p>Paragraph %1: the quick brown fox jumps over the lazy dog, and the writer goes "
                               "on about the day as it was.</p>")
                    .arg(i);
    return html + QStringLiteral("</body></html>");
}

// Processes that keep the machine's processors busy while this lives.
class BusyProcesses
{
public:
    explicit BusyProcesses(int count)
    {
        for (int i = 0; i < count; ++i) {
            auto process = std::make_unique<QProcess>();
            process->start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("while :; do :; done")});
            if (process->waitForStarted())
                m_processes.push_back(std::move(process));
        }
    }
    ~BusyProcesses()
    {
        for (auto &process : m_processes) {
            process->kill();
            process->waitForFinished();
        }
    }
    int count() const { return int(m_processes.size()); }

private:
    std::vector<std::unique_ptr<QProcess>> m_processes;
};

// Types a letter every kKeyIntervalMs for kTypingSeconds; the seconds between
// the copies that came meanwhile.
QList<double> copyIntervals(WebEditView &view)
{
    QWidget *input = view.view()->focusProxy();
    QList<double> copiedAt;
    // Each copy holds letters the one before did not: it is longer.
    qsizetype lastCopy = view.pageCopy().size();
    QElapsedTimer clock;
    clock.start();
    qint64 nextKeyMs = 0;
    int key = 0;
    while (clock.elapsed() < kTypingSeconds * 1000LL) {
        if (clock.elapsed() >= nextKeyMs) {
            QTest::keyClicks(input, QString(QLatin1Char(char('a' + key++ % 26))));
            nextKeyMs += kKeyIntervalMs;
        }
        QTest::qWait(10);
        if (const qsizetype copied = view.pageCopy().size(); copied != lastCopy) {
            lastCopy = copied;
            copiedAt.append(clock.elapsed() / 1000.0);
        }
    }
    // From the start to the first copy, between copies, and from the last
    // copy to the end: what a renderer that ended then would have taken.
    copiedAt.prepend(0);
    copiedAt.append(clock.elapsed() / 1000.0);
    QList<double> intervals;
    for (int i = 1; i < copiedAt.size(); ++i)
        intervals.append(copiedAt.at(i) - copiedAt.at(i - 1));
    return intervals;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1"); // benchmarks run as root on CI machines
    QApplication app(argc, argv);
    int failed = 0;
    {
        WebEditView view;
        view.resize(800, 600);
        view.show();
        if (!view.loadHtml(largePage())) {
            std::fprintf(stderr, "the page did not load\n");
            return 1;
        }
        view.setFocus();
        view.moveToEnd();

        const QList<double> idle = copyIntervals(view);
        report("copy_interval_5mb_s", median(idle));
        report("copy_interval_5mb_max_s", *std::max_element(idle.begin(), idle.end()));

        const BusyProcesses loops(kLoops);
        if (loops.count() != kLoops) {
            std::fprintf(stderr, "only %d busy processes started\n", loops.count());
            ++failed;
        }
        const QList<double> loaded = copyIntervals(view);
        const QString name = QStringLiteral("copy_interval_5mb_%1loops").arg(kLoops);
        report(name + QStringLiteral("_s"), median(loaded));
        report(name + QStringLiteral("_max_s"), *std::max_element(loaded.begin(), loaded.end()));
    }
    WebEditView::dropSpareViews();
    return failed;
}
