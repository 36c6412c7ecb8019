#pragma once
// The synchronous waits of one page view (WebEditView) for its page: for a
// script's answer, a load, input to be handled. Each runs a PageWaitLoop
// (keys held for the page, other input refused, the wait cursor once it lasts) and tells how it
// ended.
//
// A wait on the renderer (waitOnRenderer()) has a time limit past which it
// goes on only while the renderer works (RendererProgress, judged every
// kJudgedOverMs, from the renderer the page has then): one that makes no
// progress ends the wait as Stuck. Past kOfferDelay the writer may end it
// (PageWaitLoop's bar). The bar offers to restart the page display only
// where a restart throws no typing away and may help: not while a page
// view holds typing that its copy lacks (WebEditView::holdsUncopiedTyping()),
// nor while keys typed meanwhile are held for a page (PageWaitLoop), nor
// while the renderer makes progress on a load or on a page that is still
// opening after its load (WebEditView::anyPageOpening()): a restart would
// only start that over; the bar says that the page is loading. Whether the
// renderer makes progress is judged from the wait's start for that. A wait
// that finds its renderer stuck ends badly (PageWaitLoop::fail()): keys
// typed meanwhile are not taken.
//
// A script of the program's own (evaluate()) that gets no answer within its
// full time limit (kScriptTimeout or more), nor it or a script after it
// within kStuckGrace, from a renderer that makes no progress, finds the
// renderer stuck: it is ended (RendererWatch), and the pages come back. A
// renderer that works on the script is waited for. An answer that comes
// after the wait is dropped.
//
// Change reports that come during a wait are handed on once the outermost
// wait of the view ends. A view deleted during a wait ends it at once
// (Gone): the caller must then return without touching the view.
#include <QString>
#include <QVariant>

class PageWaitLoop;
class WebEditView;

class PageWaiter
{
public:
    // How a wait ended: finished (by the loop's own ends), its renderer
    // stuck, the writer's choice (see PageWaitLoop), or its view destroyed
    // meanwhile.
    enum class End { Finished, Stuck, WriterStopped, WriterRestarts, Gone };

    explicit PageWaiter(WebEditView *view);

    // Runs the loop with user input held back; with offerWayOut the writer
    // may end it (PageWaitLoop).
    End wait(PageWaitLoop &loop, bool offerWayOut = false);
    // As wait(), but once limitMs pass, the loop goes on only while the
    // page's renderer works, and the writer may end it. A Load is a wait for
    // the page's document to load.
    enum class For { Script, Load };
    End waitOnRenderer(PageWaitLoop &loop, int limitMs, For waitedFor = For::Script);
    // Runs the script in the program's script world and waits for its
    // answer; *ok false when none came. mayEndRenderer: a late answer may
    // mean a stuck renderer (see above); the first read of a page just
    // loaded, which may still be laid out, says false.
    QVariant evaluate(const QString &script, bool *ok, int timeoutMs, bool mayEndRenderer = true);

    // Synchronous waits of the view under way.
    int depth() const { return m_depth; }

private:
    WebEditView *m_view;
    int m_depth = 0;
};
