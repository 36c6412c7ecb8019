#include "journals/spareeditview.h"

#include "journals/scratchfolder.h"
#include "journals/webeditpage.h"
#include "journals/webeditview.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>
#include <QTimer>
#include <QWebEngineView>

namespace {

struct SpareView
{
    QPointer<QWebEngineView> view;
    WebEditPage *page = nullptr;
    WebEditBridge *bridge = nullptr;
    QString folder;
    bool ready = false; // its empty document has loaded
};

SpareView &spare()
{
    static SpareView instance;
    return instance;
}

QPointer<QWidget> &spareKeeper()
{
    static QPointer<QWidget> keeper;
    return keeper;
}

void dropSpare()
{
    delete spare().view.data();
    if (!spare().folder.isEmpty())
        QDir(spare().folder).removeRecursively();
    spare() = SpareView();
}

// The page views of editors that exist (shown, hidden or kept for reuse).
int &pageViews()
{
    static int count = 0;
    return count;
}

void makeSpare()
{
    QWidget *keeper = spareKeeper();
    if (!keeper || spare().view || pageViews() > 0)
        return;
    const QString folder = ScratchFolder::newFolder();
    if (folder.isEmpty())
        return;
    const QString path = folder + QStringLiteral("/jtmp.html");
    if (!ScratchFolder::writePrivateFile(path, QByteArrayLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\">"
                                                                 "</head><body></body></html>"))) {
        QDir(folder).removeRecursively();
        return;
    }
    // A hidden child of the keeper, so it goes with the keeper.
    auto *view = new QWebEngineView(keeper);
    view->hide();
    spare().view = view;
    spare().folder = folder;
    spare().page = WebEditPage::make(nullptr, view, &spare().bridge);
    QObject::connect(spare().page, &QWebEnginePage::loadFinished, view, [view](bool ok) {
        if (spare().view == view)
            spare().ready = ok;
    });
    spare().page->load(QUrl::fromLocalFile(path));
}

} // namespace

namespace SpareEditView {

void prepare(QWidget *keeper)
{
    if (!keeper || spareKeeper())
        return;
    spareKeeper() = keeper;
    // The engine's page must be gone before the engine: dropped at the end of
    // the event loop and with its keeper, whichever comes first.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, keeper, &SpareEditView::drop);
    QObject::connect(keeper, &QObject::destroyed, [] { // the spare view went with it
        if (!spare().folder.isEmpty())
            QDir(spare().folder).removeRecursively();
        spare() = SpareView();
    });
    QTimer::singleShot(WebEditView::kSpareDelay, keeper, &makeSpare);
}

bool hasReady()
{
    return spare().ready && spare().view;
}

void drop()
{
    dropSpare();
    spareKeeper() = nullptr;
}

Taken take()
{
    if (!hasReady())
        return {};
    const Taken taken{spare().view, spare().page, spare().bridge, spare().folder};
    spare() = SpareView();
    return taken;
}

void pageViewMade()
{
    ++pageViews();
}

void pageViewGone()
{
    if (--pageViews() == 0) {
        if (QWidget *keeper = spareKeeper())
            QTimer::singleShot(WebEditView::kSpareDelay, keeper, &makeSpare);
    }
}

} // namespace SpareEditView
