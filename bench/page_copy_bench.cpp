// How often an editor's page is copied to the program's side while the
// writer types without a pause: what a renderer that ends may take with it.
// The program runs on an X display of its own (an Xvfb server this benchmark
// starts and ends, the xcb platform); keys are typed on it as a keyboard
// types them (XTest, from a thread of their own, so that they keep their
// times whatever the program does) into a page view holding a page of
// paragraphs, at its end. The times from the start to the first copy that
// comes meanwhile, between copies, and from the last to the end (what a
// renderer that ended then would take with it) give
//   copy_interval_5mb_s              their median: a page of 5 MB, a letter
//                                    every kKeyIntervalMs for kTypingSeconds,
//                                    on a machine left alone
//   copy_interval_5mb_max_s          the longest of them
//   copy_interval_5mb_24loops_s      the same with 24 busy processes beside
//   copy_interval_5mb_24loops_max_s  the program (three per processor on
//                                    eight)
//   copy_interval_1mb_8loops_s       a page of 1 MB, a word of four keys every
//   copy_interval_1mb_8loops_max_s   second for kTypingSeconds, with eight busy
//                                    processes on the program's processors
// The busy processes are the program's children: they run where the program
// may run. The goals: near what the editor promises for such a page, loaded
// or not (WebEditView::kCopyMaxDelay plus kCopyCeilingPerMiB per megabyte:
// 7 s for 5 MB); at most 5 s for the page of 1 MB with eight busy processes.
// BENCH_TYPING_SECONDS=n types for n seconds instead (60), BENCH_LOOPS=n
// starts n busy processes instead of 24 beside the 5 MB page,
// BENCH_KEY_INTERVAL_MS=n types a letter into the 5 MB page every n ms
// instead of 500, BENCH_ONLY_1MB=1 measures the page of 1 MB only.
#include "benchdisplay.h"
#include "benchsupport.h"
#include "journals/htmleditor.h"
#include "journals/webeditview.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QWebEngineView>

#include <algorithm>
#include <cstdio>
#include <memory>

using namespace Bench;

namespace {

const int kTypingSeconds =
    qEnvironmentVariableIsSet("BENCH_TYPING_SECONDS") ? qEnvironmentVariableIntValue("BENCH_TYPING_SECONDS") : 60;
const int kLoops = qEnvironmentVariableIsSet("BENCH_LOOPS") ? qEnvironmentVariableIntValue("BENCH_LOOPS") : 24;
const int kKeyIntervalMs =
    qEnvironmentVariableIsSet("BENCH_KEY_INTERVAL_MS") ? qEnvironmentVariableIntValue("BENCH_KEY_INTERVAL_MS") : 500;
constexpr int kWordLoops = 8;
constexpr int kWordIntervalMs = 1000;
constexpr char kWord[] = "new"; // and a blank: four keys

QString largePage(int bytes)
{
    QString html = QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body>");
    for (int i = 0; html.size() < bytes; ++i)
        html += QStringLiteral("<p>Paragraph %1: the quick brown fox jumps over the lazy dog, and the writer goes "
                               "on about the day as it was.</p>")
                    .arg(i);
    return html + QStringLiteral("</body></html>");
}

// A page editor (its tool bars following the page, as in the entry
// editor) holding a page of `bytes`, shown with the keyboard and the caret at
// the page's end; null when it cannot be had.
std::unique_ptr<HtmlEditor> openPage(int bytes)
{
    auto editor = std::make_unique<HtmlEditor>();
    editor->resize(900, 700);
    editor->show();
    if (!editor->loadHtml(largePage(bytes))) {
        std::fprintf(stderr, "the page of %d bytes did not load\n", bytes);
        return nullptr;
    }
    editor->activateWindow();
    if (!QTest::qWaitForWindowActive(editor.get(), 5000)) {
        std::fprintf(stderr, "the page editor did not become active\n");
        return nullptr;
    }
    WebEditView *view = editor->findChild<WebEditView *>();
    view->view()->focusProxy()->setFocus(Qt::OtherFocusReason);
    editor->moveToBottom();
    return editor;
}

// Types the keys on the X server; the seconds between the copies that came
// meanwhile, and from the start to the first and from the last to the end.
// Empty when the keys could not be typed.
QList<double> copyIntervals(WebEditView &view, const QByteArray &display, const QList<KeyTyper::Key> &keys, int seconds)
{
    KeyTyper typer(display, keys);
    if (!typer.load()) {
        std::fprintf(stderr, "the X libraries (libX11, libXtst) could not be loaded\n");
        return {};
    }
    QList<double> copiedAt;
    // Each copy holds keys the one before did not: it is longer.
    qsizetype lastCopy = view.pageCopy().size();
    QElapsedTimer clock;
    clock.start();
    typer.start();
    while (clock.elapsed() < seconds * 1000LL) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (const qsizetype copied = view.pageCopy().size(); copied != lastCopy) {
            lastCopy = copied;
            copiedAt.append(clock.elapsed() / 1000.0);
        }
    }
    copiedAt.prepend(0);
    copiedAt.append(clock.elapsed() / 1000.0);
    typer.wait();
    if (typer.sentAt().size() != keys.size()) {
        std::fprintf(stderr, "the keys could not be sent to the X server\n");
        return {};
    }
    QList<double> intervals;
    for (int i = 1; i < copiedAt.size(); ++i)
        intervals.append(copiedAt.at(i) - copiedAt.at(i - 1));
    std::fprintf(stderr, "  %lld copies in %d s\n", static_cast<long long>(copiedAt.size() - 2), seconds);
    return intervals;
}

// A letter every kKeyIntervalMs.
QList<KeyTyper::Key> letters(int seconds)
{
    QList<KeyTyper::Key> keys;
    for (qint64 due = 0; due < seconds * 1000LL; due += kKeyIntervalMs)
        keys.append({due, char('a' + keys.size() % 26)});
    return keys;
}

// A word every kWordIntervalMs, its keys one after the other.
QList<KeyTyper::Key> words(int seconds)
{
    QList<KeyTyper::Key> keys;
    for (qint64 due = 0; due < seconds * 1000LL; due += kWordIntervalMs) {
        for (int i = 0; kWord[i]; ++i)
            keys.append({due + i * 60, kWord[i]});
        keys.append({due + 180, ' '});
    }
    return keys;
}

bool reportIntervals(const QString &name, const QList<double> &intervals)
{
    if (intervals.isEmpty())
        return false;
    report(name + QStringLiteral("_s"), median(intervals));
    report(name + QStringLiteral("_max_s"), *std::max_element(intervals.begin(), intervals.end()));
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    XServer xServer;
    if (!xServer.start()) {
        std::fprintf(stderr, "Xvfb could not be started\n");
        return 1;
    }
    xServer.useForThisProgram();
    QApplication app(argc, argv);
    int failed = 0;
    {
        const std::unique_ptr<HtmlEditor> editor = openPage(1024 * 1024);
        if (!editor)
            return 1;
        WebEditView *view = editor->findChild<WebEditView *>();
        const BusyProcesses loops(kWordLoops);
        if (loops.count() != kWordLoops) {
            std::fprintf(stderr, "only %d busy processes started\n", loops.count());
            ++failed;
        }
        if (!reportIntervals(QStringLiteral("copy_interval_1mb_%1loops").arg(kWordLoops),
                             copyIntervals(*view, xServer.display(), words(kTypingSeconds), kTypingSeconds)))
            ++failed;
    }
    if (!qEnvironmentVariableIsSet("BENCH_ONLY_1MB")) {
        const std::unique_ptr<HtmlEditor> editor = openPage(5 * 1024 * 1024);
        if (!editor)
            return 1;
        WebEditView *view = editor->findChild<WebEditView *>();
        if (!reportIntervals(QStringLiteral("copy_interval_5mb"),
                             copyIntervals(*view, xServer.display(), letters(kTypingSeconds), kTypingSeconds)))
            ++failed;
        const BusyProcesses loops(kLoops);
        if (loops.count() != kLoops) {
            std::fprintf(stderr, "only %d busy processes started\n", loops.count());
            ++failed;
        }
        if (!reportIntervals(QStringLiteral("copy_interval_5mb_%1loops").arg(kLoops),
                             copyIntervals(*view, xServer.display(), letters(kTypingSeconds), kTypingSeconds)))
            ++failed;
    }
    WebEditView::dropSpareViews();
    return failed;
}
