#pragma once
// What a page view (WebEditView) does when its renderer ends (a crash, out
// of memory, or ended by the program as stuck, see RendererWatch) or its
// page is not shown: it shows the page again from the copy it keeps
// (PageCopyKeeper), tells RendererWatch of the loss and the return (for the
// writer's message), and says why a page is not shown (trouble()).
//
// - The renderer ends: the page is shown again from its copy as soon as the
//   event loop runs (or when it is next used, see restore()); changes that
//   the copy lacked (input sent after it included) are named as lost. The
//   copy is the newest the view has of the page: the last one the page
//   made, or what a save read, whichever holds more (PageCopyKeeper). A
//   page that had the keyboard has it again, from before it loads (keys
//   typed meanwhile are held for it, see InputJudge) inside its window, whose
//   activation nothing asks for. It is shown in a new page of the engine
//   (WebEditView::renewPage()): in the page ended, the engine may not run
//   the page's scripts (its copies would stop coming), and it activates the
//   page's window, taking the keyboard from whichever window or program
//   has it.
//   Its caret is put where it last rested as far as the view learnt it
//   (with the last copy, or after it moved since: caretToRestore()), else
//   at the page's end.
// - A large page (of WebEditView::kLargePageChars or more) that its renderer
//   ends again by itself within kRepeatedEndMs after it was shown again from
//   its copy, while the writer changed it, may be more than the renderer can
//   hold: it is not shown again by itself (RecoveryStopped), only when asked
//   (reloadFromCopy()).
// - A page that could not be shown again (NotRestored) is tried again when
//   next used; its copy stands in meanwhile.
//
// Owned by its view, which it asks for the page and its state.
#include "journals/pagecopykeeper.h"
#include "journals/webeditview.h"

#include <QElapsedTimer>
#include <QVariant>

class PageRecovery
{
public:
    explicit PageRecovery(WebEditView *view);

    // The renderer ended and the page is not shown again yet.
    bool isLost() const { return m_lost; }
    WebEditView::Trouble trouble() const { return m_trouble; }
    void setTrouble(WebEditView::Trouble trouble);
    // Ends of the renderer this view learnt of.
    quint64 rendererEnds() const { return m_rendererEnds; }
    // Shown again only when asked (reloadFromCopy()).
    bool isStopped() const { return m_stopped; }
    // The page is being shown again from its copy.
    bool isRestoring() const { return m_restoring; }
    // While it is: where its caret goes (see PageCopyKeeper::caret()); null
    // when not known.
    QVariant caretToRestore() const { return m_restoring ? m_caretAtEnd : QVariant(); }
    // The page is shown by itself (again from its copy, or by a load that
    // finished after it was given up on), not at the writer's command.
    bool isShownByItself() const { return m_restoring || m_lateLoad; }
    // While it is: whether its document takes the keyboard's focus inside
    // its window (which activates no window): only where the page had the
    // keyboard in its window (a page shown again: as its renderer ended).
    bool takesKeyboard() const;

    // The page's renderer ended (QWebEnginePage::renderProcessTerminated).
    void rendererEnded();
    // Shows the page again from its copy, if its renderer ended; false
    // while it cannot be shown again (or is shown again only when asked).
    bool restore();
    // Shows a page that is not shown again from its copy; true when it is shown.
    bool reloadFromCopy();

    // Another document is loaded in place of the page: a page lost is no
    // longer waited for.
    void newDocument();
    // The page is shown (from its copy when restoring).
    void noteShown();
    // A load given up on finished after all: the page is shown (again, if
    // its renderer ended meanwhile).
    void takeLateLoad();

private:
    WebEditView *m_view;
    bool m_lost = false;
    bool m_lostChanges = false; // at the renderer's end, changes were not copied yet
    bool m_restoring = false;
    bool m_lateLoad = false; // a load given up on is taken
    quint64 m_rendererEnds = 0;
    quint64 m_inputAtEnd = 0; // input counted at the last end
    QVariant m_caretAtEnd;    // where the caret was as the last copy was made
    // The page had the keyboard focus in its window (active or not) when
    // its renderer ended (the engine's widget that takes input goes with the
    // renderer, and the keyboard moves on): it has it there again, and takes
    // the keyboard only while its window has it (takesKeyboard()).
    bool m_hadKeyboard = false;
    // When and with what counts the page was last shown, and whether from
    // its copy after its renderer ended.
    QElapsedTimer m_shownAt;
    PageCopyKeeper::Changes m_shownWith;
    bool m_shownByRestore = false;
    qint64 m_shownRenderer = 0;
    bool m_stopped = false; // shown again only when asked (reloadFromCopy())
    WebEditView::Trouble m_trouble = WebEditView::Trouble::None;
};
