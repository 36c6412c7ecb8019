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
#include "benchsupport.h"

#include "app/enginesetup.h"
#include "journals/htmleditor.h"
#include "journals/htmleditorowner.h"
#include "journals/webeditview.h"
#include "storage/pagespread.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <QVBoxLayout>
#include <QWebEnginePage>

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

} // namespace

int main(int argc, char **argv)
{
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
    return failed;
}
