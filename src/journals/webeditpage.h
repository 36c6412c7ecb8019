#pragma once
// The engine's side of a page view (WebEditView): its page, and the object
// through which the program's script in the page reports to the view.
//
// WebEditPage treats its content as data (SafeWebPage) and lets no
// navigation replace its document but the view's own loads: a link the page
// follows is handed to the view (linkClicked()). The Paste of its context
// menu is the view's paste; the engine's own editing commands count as input
// to the page (they travel with it).
//
// Every document of the page runs the program's edit script (in the
// program's own script world, see editScript()): it counts the page's
// changes and the input markers it has seen, reports changes of the
// document and of the selection through the web channel to the page's
// WebEditBridge (the first at once, the rest once the view asks for them
// again: see WebEditView::kReportSpacing), sends the copies that the view
// asks for (by a script, or by an input marker), and defines the page's
// side of the copies (PageCopy). Only the program's own script world
// reaches the bridge. Each document also shows every paragraph in the
// direction of its own text (Hebrew, Arabic: right to left, aligned right)
// by a style sheet that is not part of the page's HTML (see
// directionScript()).
//
// A page made while no view exists (the spare, see SpareEditView) reports to
// nobody until a view takes it (setView()).
#include "journals/safewebpage.h"

#include <QPointer>
#include <QVariantMap>

class QWebEngineView;
class WebEditView;

// Receives the reports of the page's edit script, for its view.
class WebEditBridge : public QObject
{
    Q_OBJECT
public:
    WebEditBridge(WebEditView *view, QObject *parent);
    void setView(WebEditView *view) { m_view = view; }

public Q_SLOTS:
    // The document's contents, its selection, or both changed since the
    // last report; changes: the page's count of its changes so far, in the
    // document that the view stamped `document`.
    void pageChanged(bool contents, bool selection, int changes, int document);
    // A copy of the page (see PageCopyKeeper::takeSent()); false when the
    // view could not take it (the page's next copy is then whole).
    bool pageCopied(const QVariantMap &message);

private:
    QPointer<WebEditView> m_view; // none while the page is a spare
};

class WebEditPage : public SafeWebPage
{
public:
    WebEditPage(WebEditView *view, QObject *parent);
    void setView(WebEditView *view) { m_view = view; }

    // A page, its web channel and its edit script, as every page view has
    // them, set on `view` (which owns them); *bridge is the channel's
    // object. Program files are UTF-8: a document that declares no charset
    // is read so.
    static WebEditPage *make(WebEditView *owner, QWebEngineView *view, WebEditBridge **bridge);

    void triggerAction(WebAction action, bool checked = false) override;

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;

private:
    static bool mayEdit(WebAction action);

    QPointer<WebEditView> m_view; // none while the page is a spare
};
