#pragma once
// A page view's engine view, made and loaded with an empty document while
// the program idles, so that the page of the next editor opened loads
// without waiting for the web engine to start (see
// WebEditView::prepareSpareViews()).
//
// A spare is kept only while no page view exists: a closed editor window is
// kept for the next entry instead, and each page costs the renderer its
// memory. Once prepare() was called, one is made kSpareDelay after the call,
// and again kSpareDelay after the last page view is gone. It lives, hidden,
// inside the keeper given to prepare() and goes with it, at the end of the
// event loop, or with drop().
#include <QString>

class QWebEngineView;
class QWidget;
class WebEditBridge;
class WebEditPage;

namespace SpareEditView {

// Keeps spares from now on, inside `keeper` (a widget that lives as long as
// the program). Calls after the first change nothing while the keeper lives.
void prepare(QWidget *keeper);
// A spare waits, its empty document loaded.
bool hasReady();
// No spare is kept from now on (one waiting is deleted).
void drop();

// The spare taken over by a page view: its view (null when no spare was
// ready), its page, the page's bridge (both reporting to nobody yet) and its
// scratch folder (which holds its empty document). The taker owns them.
struct Taken
{
    QWebEngineView *view = nullptr;
    WebEditPage *page = nullptr;
    WebEditBridge *bridge = nullptr;
    QString folder;
};
Taken take();

// A page view made its page, or one went: a spare is made only while none exists.
void pageViewMade();
void pageViewGone();

} // namespace SpareEditView
