#pragma once
// The states of a page view's editing actions (WebEditView::EditAction):
// which are enabled and which checked (bold at the caret, inside a list...),
// asked of the page in one round trip, with or without waiting for the
// answer. The engine keeps clipboard commands from scripts, so it calls them
// disabled: Cut, Copy and Paste are enabled as a menu would show them (a
// selection to cut or copy, a caret and something on the clipboard to paste).
//
// Asked without waiting, the page is asked once the typing pauses
// (WebEditView::kStatesPause): each answer costs the renderer a layout of the
// page, which typing into a large page cannot spare for every key.
//
// Owned by its view, which it asks for the page and its state.
#include "journals/webeditview.h"

#include <QElapsedTimer>
#include <QHash>
#include <QVariantMap>

#include <functional>

class QTimer;

class PageActionStates
{
public:
    using States = QHash<WebEditView::EditAction, WebEditView::ActionState>;
    using Done = std::function<void(const States &)>;

    explicit PageActionStates(WebEditView *view);

    // The name of document.execCommand's command for the action.
    static QString commandName(WebEditView::EditAction action);

    // Every action's state, waiting for the page's answer; all disabled
    // without a page or an answer.
    States now();
    // The same, without waiting: `done` gets them when the page answers,
    // asked once the typing pauses. Asked again before that, the page is
    // asked once more after its answer, and the last `done` gets that.
    void later(const Done &done);
    // Input that may edit the page was sent, or the page reported a change:
    // the typing goes on.
    void noteChange();
    // Answers still to come are dropped (the document was replaced, or its
    // renderer ended); a `done` given stays, for the next page's states.
    void forgetAnswers();
    // Nothing asked gets its answer any more (the view goes).
    void forget();

private:
    static QString script();
    // Asks now, or once the typing pauses.
    void askAfterPause();
    void ask();
    States from(const QVariantMap &answer, bool answered) const;

    WebEditView *m_view;
    Done m_done;
    bool m_awaited = false;
    bool m_again = false;
    QElapsedTimer m_sinceChange; // the last change noted
    QTimer *m_pauseTimer;        // a child of the view
};
