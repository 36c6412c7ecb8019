// What opening a page larger than a page may hold costs, on the offscreen
// platform: a page of 12.1 MB of short lines (a text file of 2,000,000 bytes
// of "a" and empty lines, as an import stored it before imports spread their
// pages) and one of 30 MB of paragraphs (as an older database may hold one).
// Each page is opened twice, in a page editor shown on its own:
//   large_page_held_<n>mb_ms       a page of the entry editor, which holds it
//                                  read-only and shows its beginning: from the
//                                  load until the page answers a script
//   large_page_held_<n>mb_renderer_mb  the page display's peak memory meanwhile
//   large_page_whole_<n>mb_ms      the whole page given to an editable page, as
//                                  the entry editor gave it before: the same
//   large_page_whole_<n>mb_renderer_mb the same
//   large_page_whole_<n>mb_shown   1 when the page was shown in the end (0: the
//                                  load was given up, or the page display ended)
// and the time the spread of the page over pages within the limit takes:
//   large_page_spread_<n>mb_ms
// BENCH_PAGE_MB=n opens a page of n MB of paragraphs only.
//
// Then, on a real display (an Xvfb server of its own, the xcb platform, in a
// second run of this program), what a writer waits for a page of a spread
// that had to be cut between characters: a paragraph of one run without a
// blank ("\u0416\U0001F600" over and over), which changes between a
// Cyrillic letter and an emoji at every character. The page display lays
// such a paragraph out far more slowly than plain text (it changes font at
// every character), so the spread cuts it short (PageSpread::
// kMaxScriptChanges). Each page is loaded into a page editor shown on the
// screen, until its text is painted there and it takes a typed key:
//   large_page_paragraphs_2mb_open_ms the largest page of paragraphs a
//                                     spread makes: the goal
//   large_page_unbroken_cut_bytes     the size, as stored, of the first page
//                                     a spread of 3 MiB of such a run makes
//   large_page_unbroken_cut_open_ms   the time until that page is shown and
//                                     takes a key
// BENCH_UNBROKEN_KB=a,b,... opens pages of a, b, ... KiB of such a run too
// (large_page_unbroken_<a>kb_open_ms; -1 when one was not shown within
// kUnbrokenLimitMs once loaded), BENCH_UNBROKEN_TEXT=t makes the runs of
// the text t repeated, BENCH_SHOTS=folder keeps what the screen showed of
// each page, BENCH_NO_DISPLAY=1 leaves the display out.
#include "benchdisplay.h"
#include "benchsupport.h"

#include "app/enginesetup.h"
#include "journals/htmleditor.h"
#include "journals/htmleditorowner.h"
#include "journals/webeditview.h"
#include "storage/pagespread.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <cstdio>

#include <unistd.h>
#include <memory>

using namespace Bench;

namespace {

// A window whose pages are held when too large, as the entry editor's are.
class HoldingOwner : public QWidget, public HtmlEditorOwner
{
public:
    HoldingOwner()
    {
        auto *layout = new QVBoxLayout(this);
        page = new HtmlEditor(this);
        layout->addWidget(page);
        resize(900, 700);
    }
    void setEditorModified(bool) override {}
    bool spreadsLargePages() const override { return true; }

    HtmlEditor *page = nullptr;
};

// The peak resident memory of a process in MB since it was last reset; -1 when unknown.
double peakMb(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    }
    return -1;
}

void resetPeak(qint64 pid)
{
    QFile clear(QStringLiteral("/proc/%1/clear_refs").arg(pid));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

struct Opened
{
    double ms = -1;
    double rendererMb = -1;
    bool shown = false;
};

// Loads the page into the editor and waits until the page answers a script.
Opened open(HtmlEditor *editor, const QString &html)
{
    WebEditView *view = editor->findChild<WebEditView *>();
    const qint64 pid = view->page()->renderProcessPid();
    resetPeak(pid);
    Opened opened;
    QElapsedTimer timer;
    timer.start();
    const bool loaded = editor->loadHtml(html);
    bool ok = false;
    view->runScript(QStringLiteral("document.body ? document.body.childElementCount : 0"), &ok,
                    10 * WebEditView::kScriptTimeout);
    opened.ms = double(timer.elapsed());
    opened.shown = loaded && ok && view->trouble() == WebEditView::Trouble::None;
    opened.rendererMb = peakMb(view->page() ? view->page()->renderProcessPid() : pid);
    return opened;
}

bool measure(const QString &name, const QString &html)
{
    // A page no editor showed yet: the renderer starts with an empty one.
    HoldingOwner owner;
    owner.show();
    if (!QTest::qWaitForWindowExposed(&owner) || !owner.page->loadHtml(QString())) {
        std::fprintf(stderr, "%s: the page display did not start\n", qPrintable(name));
        return false;
    }
    const Opened held = open(owner.page, html);
    if (!owner.page->isHeld() || owner.page->getContent() != html) {
        std::fprintf(stderr, "%s: the page was not held whole\n", qPrintable(name));
        return false;
    }
    report(QStringLiteral("large_page_held_%1_ms").arg(name), held.ms);
    report(QStringLiteral("large_page_held_%1_renderer_mb").arg(name), held.rendererMb);

    QElapsedTimer timer;
    timer.start();
    const PageSpread::Pieces pieces = PageSpread::split(html);
    report(QStringLiteral("large_page_spread_%1_ms").arg(name), double(timer.elapsed()));
    if (!pieces.withinLimit)
        return false;

    HtmlEditor whole;
    whole.show();
    if (!QTest::qWaitForWindowExposed(&whole) || !whole.loadHtml(QString()))
        return false;
    const Opened given = open(&whole, html);
    report(QStringLiteral("large_page_whole_%1_ms").arg(name), given.ms);
    report(QStringLiteral("large_page_whole_%1_renderer_mb").arg(name), given.rendererMb);
    report(QStringLiteral("large_page_whole_%1_shown").arg(name), given.shown ? 1 : 0);
    return true;
}

// ---- On a real display ----

constexpr int kUnbrokenLimitMs = 180000; // a page not shown by then counts as not shown
constexpr char kOnDisplay[] = "--on-display";

// A paragraph of one run of letters without a blank or a line break, of
// at least `bytes` as stored.
QString unbrokenRun(qint64 bytes)
{
    const QString letters = qEnvironmentVariableIsSet("BENCH_UNBROKEN_TEXT")
                                ? qEnvironmentVariable("BENCH_UNBROKEN_TEXT")
                                : QStringLiteral("\u0416\U0001F600");
    const qint64 each = qMax<qint64>(1, PageSpread::storedBytes(letters));
    return QStringLiteral("<p>") + letters.repeated(int(bytes / each) + 1) + QStringLiteral("</p>");
}

// What the X server shows where the widget is.
QImage onScreen(QWidget *surface)
{
    const QPoint origin = surface->mapToGlobal(QPoint(0, 0));
    return surface->screen()
        ->grabWindow(0, origin.x(), origin.y(), surface->width(), surface->height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// Whether the X server shows a page with text where the page view is: its
// light background painted (the root, and a page not painted yet, are
// black), and letters on it (dark ones, or pictures of letters in colour).
bool pageOnScreen(QWidget *surface)
{
    if (!surface->isVisible() || surface->width() < 50 || surface->height() < 50)
        return false;
    const QImage image = onScreen(surface);
    qint64 light = 0;
    qint64 marked = 0;
    for (int y = 0; y < image.height(); y += 2) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int grey = qGray(line[x]);
            light += grey > 200;
            marked += grey > 20 && grey < 200;
        }
    }
    const qint64 all = qint64(image.width()) * ((image.height() + 1) / 2);
    return light > all / 4 && marked > all / 400;
}

// Whether the page's text holds the letter typed; false when the page does
// not answer within the time left.
bool pageHasTyped(QWebEngineView *view, qint64 leftMs)
{
    bool found = false;
    bool answered = false;
    QEventLoop loop;
    view->page()->runJavaScript(QStringLiteral("document.body.textContent.indexOf('Q') >= 0"),
                                QWebEngineScript::UserWorld + 5, [&](const QVariant &value) {
                                    answered = true;
                                    found = value.toBool();
                                    loop.quit();
                                });
    QTimer::singleShot(int(qBound(qint64(1), leftMs, qint64(kUnbrokenLimitMs))), &loop, &QEventLoop::quit);
    if (!answered)
        loop.exec();
    return answered && found;
}

// Loads the page into a page editor shown on the screen: the time until
// its text is painted and it takes a typed key; -1 when not within
// kUnbrokenLimitMs.
double openOnDisplay(const QString &name, const QString &html)
{
    // A page editor of its own on the screen, as page_copy_bench shows one.
    HtmlEditor editor;
    editor.resize(900, 700);
    editor.show();
    editor.activateWindow();
    if (!QTest::qWaitForWindowExposed(&editor) || !editor.loadHtml(QString())) {
        std::fprintf(stderr, "%s: the page display did not start\n", qPrintable(name));
        return -1;
    }
    QElapsedTimer timer;
    timer.start();
    if (!editor.loadHtml(html) || editor.isHeld()) {
        std::fprintf(stderr, "%s: the page was not loaded (%.0f ms)\n", qPrintable(name), double(timer.elapsed()));
        return -1;
    }
    const double loadedMs = double(timer.elapsed());
    QWebEngineView *view = editor.findChild<WebEditView *>()->view();
    while (!(view->focusProxy() && pageOnScreen(view->focusProxy()))) {
        if (timer.elapsed() > kUnbrokenLimitMs) {
            std::fprintf(stderr, "%s: never shown on the screen\n", qPrintable(name));
            if (qEnvironmentVariableIsSet("BENCH_SHOTS") && view->focusProxy())
                onScreen(view->focusProxy())
                    .save(qEnvironmentVariable("BENCH_SHOTS") + QLatin1Char('/') + name + QStringLiteral(".png"));
            return -1;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    const double paintedMs = double(timer.elapsed());
    if (qEnvironmentVariableIsSet("BENCH_SHOTS"))
        onScreen(view->focusProxy())
            .save(qEnvironmentVariable("BENCH_SHOTS") + QLatin1Char('/') + name + QStringLiteral(".png"));
    view->focusProxy()->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(view->focusProxy(), 'Q');
    while (!pageHasTyped(view, kUnbrokenLimitMs - timer.elapsed())) {
        if (timer.elapsed() > kUnbrokenLimitMs) {
            std::fprintf(stderr, "%s: the typed key never reached the page\n", qPrintable(name));
            return -1;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    const double ms = double(timer.elapsed());
    std::fprintf(stderr, "%s: %lld bytes, loaded %.0f ms, painted %.0f ms, took a key %.0f ms\n", qPrintable(name),
                 static_cast<long long>(PageSpread::storedBytes(html)), loadedMs, paintedMs, ms);
    return ms;
}

// The figures taken on the display (this program run again on it).
int measureOnDisplay()
{
    int failed = 0;
    const QString paragraph = QStringLiteral("<p>The morning was quiet by the river, and the garden smelled of rain "
                                             "after the long dry week.</p>\n");
    const QString paragraphs =
        PageSpread::split(paragraph.repeated(3 * 1024 * 1024 / int(paragraph.size()))).pages.value(0);
    const double paragraphsMs = openOnDisplay(QStringLiteral("paragraphs"), paragraphs);
    report("large_page_paragraphs_2mb_open_ms", paragraphsMs);
    failed += paragraphsMs < 0 ? 1 : 0;

    for (const QString &kb : qEnvironmentVariable("BENCH_UNBROKEN_KB").split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString name = QStringLiteral("large_page_unbroken_%1kb_open_ms").arg(kb.trimmed());
        report(name, openOnDisplay(name, unbrokenRun(kb.trimmed().toLongLong() * 1024)));
    }

    const PageSpread::Pieces spread = PageSpread::split(unbrokenRun(3 * 1024 * 1024));
    const QString cut = spread.pages.value(0);
    report("large_page_unbroken_cut_bytes", double(PageSpread::storedBytes(cut)));
    const double cutMs = openOnDisplay(QStringLiteral("unbroken cut"), cut);
    report("large_page_unbroken_cut_open_ms", cutMs);
    failed += cutMs < 0 ? 1 : 0;
    WebEditView::dropSpareViews();
    return failed;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && qstrcmp(argv[1], kOnDisplay) == 0) {
        if (::geteuid() == 0) // the engine's sandbox refuses to run as root
            qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        EngineSetup::prepare();
        QApplication app(argc, argv);
        return measureOnDisplay();
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (::geteuid() == 0) // the engine's sandbox refuses to run as root
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    EngineSetup::prepare();
    QApplication app(argc, argv);
    int failed = 0;
    if (!qEnvironmentVariableIsSet("BENCH_PAGE_MB")) {
        const QString lines = QStringLiteral("<p>a</p><p><br></p>").repeated(666667);
        failed += measure(QStringLiteral("12mb"), lines) ? 0 : 1;
    }
    const int mb = qEnvironmentVariableIsSet("BENCH_PAGE_MB") ? qEnvironmentVariableIntValue("BENCH_PAGE_MB") : 30;
    const QString paragraph = QStringLiteral("<p>The morning was quiet by the river, and the garden smelled of rain "
                                             "after the long dry week.</p>\n");
    failed +=
        measure(QStringLiteral("%1mb").arg(mb), paragraph.repeated(int(qint64(mb) * 1024 * 1024 / paragraph.size())))
            ? 0
            : 1;
    WebEditView::dropSpareViews();
    if (!qEnvironmentVariableIsSet("BENCH_NO_DISPLAY") && !runOnOwnDisplay(argv[0], kOnDisplay))
        ++failed;
    return failed;
}
