#include "journals/pagerecovery.h"

#include "base/tracelog.h"
#include "journals/pageactionstates.h"
#include "journals/rendererwatch.h"
#include "journals/webeditpage.h"

#include <QPointer>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <utility>

PageRecovery::PageRecovery(WebEditView *view)
    : m_view(view)
{
}

void PageRecovery::setTrouble(WebEditView::Trouble trouble)
{
    if (trouble == m_trouble)
        return;
    m_trouble = trouble;
    // A page that is not shown takes no input: it would go nowhere.
    if (m_view->m_view)
        m_view->m_view->setEnabled(trouble == WebEditView::Trouble::None);
    emit m_view->troubleChanged();
}

void PageRecovery::rendererEnded()
{
    // A load under way tries again by itself; a view without a page has nothing to show again.
    if (m_view->m_loading || !m_view->m_hasDocument || m_lost)
        return;
    PageCopyKeeper &copies = *m_view->m_copies;
    const PageCopyKeeper::Changes &sent = copies.sent();
    m_lost = true;
    m_lostChanges = !copies.isCurrent();
    m_inputAtEnd = sent.input;
    m_caretAtEnd = copies.caret();
    m_hadKeyboard = m_view->hasFocusInWindow();
    ++m_rendererEnds;
    // A large page, ended by itself again soon after the page was shown
    // again from its copy, while the writer worked on it: the page may be
    // what ends the renderer (one it cannot hold), and showing it again
    // would end it again.
    const bool changedSinceShown =
        sent.input != m_shownWith.input || sent.commands != m_shownWith.commands || sent.pageChanges > 0;
    m_stopped = copies.html().size() >= WebEditView::kLargePageChars && m_shownByRestore && changedSinceShown
                && m_shownAt.isValid() && m_shownAt.elapsed() < WebEditView::kRepeatedEndMs
                && !RendererWatch::instance()->endedRenderer(m_shownRenderer);
    qCWarning(lcJournals) << (m_stopped ? "The page process ended again soon after the page was shown again;"
                                          " the page is kept from its copy"
                                        : "The page process ended; the page is shown again from its copy");
    m_view->m_hasDocument = false;
    m_view->m_htmlAtLoadValid = false;
    m_view->m_inputPending = false;
    copies.stop();
    m_view->m_actionStates->forgetAnswers(); // no answer comes
    RendererWatch::instance()->pageLost(m_view);
    if (!m_stopped) {
        QTimer::singleShot(0, m_view, [this] { restore(); });
        return;
    }
    QTimer::singleShot(0, m_view, [this] {
        if (!m_lost || !m_stopped)
            return;
        setTrouble(WebEditView::Trouble::RecoveryStopped);
        const bool lost = m_lostChanges || m_view->m_copies->sent().input != m_inputAtEnd;
        RendererWatch::instance()->pageRestored(m_view, m_view->window(), false, lost,
                                                lost ? m_view->m_copies->typedAfterCopy() : QString());
    });
}

bool PageRecovery::restore()
{
    if (!m_lost)
        return true;
    if (m_view->m_loading || m_restoring || m_stopped)
        return false; // asked from inside the restoring load: not yet; or only when asked
    m_restoring = true;
    // Input sent to the page after its renderer ended went with it.
    const bool lostChanges = m_lostChanges || m_view->m_copies->sent().input != m_inputAtEnd;
    // What was typed that the copy lacks, named (taken before the copy stands for the page again).
    const QString lostTyped = lostChanges ? m_view->m_copies->typedAfterCopy() : QString();
    WebEditView *view = m_view;
    const QPointer<WebEditView> alive(view);
    // Keys typed while it loads are held for the page, not for the widget
    // that the keyboard fell to as the engine's input widget went.
    if (m_hadKeyboard)
        view->setFocus(Qt::OtherFocusReason);
    // In a new page of the engine (see WebEditView::renewPage()): in the
    // page ended, the page's scripts may not run, and its window would be
    // activated whoever has the keyboard.
    view->renewPage();
    const bool shown = view->m_copies->isValid() && view->loadHtml(view->m_copies->html());
    if (!alive)
        return false;
    m_restoring = false;
    if (shown && std::exchange(m_hadKeyboard, false))
        view->setFocus(Qt::OtherFocusReason);
    if (!shown) {
        // Tried again when the page is next used; its copy stands in meanwhile.
        m_lost = true;
        view->m_hasDocument = false;
        m_lostChanges = lostChanges;
        setTrouble(WebEditView::Trouble::NotRestored);
    } else {
        m_lostChanges = false;
    }
    RendererWatch::instance()->pageRestored(view, view->window(), shown, lostChanges, lostTyped);
    if (shown)
        emit view->pageRestored(lostChanges);
    return shown;
}

bool PageRecovery::takesKeyboard() const
{
    return m_restoring ? m_hadKeyboard : m_view->hasFocusInWindow();
}

bool PageRecovery::reloadFromCopy()
{
    if (m_trouble == WebEditView::Trouble::None || m_view->m_loading || m_restoring || !m_view->m_copies->isValid())
        return m_trouble == WebEditView::Trouble::None;
    m_stopped = false;
    if (m_lost)
        return restore();
    // A copy taken from the page as it was given or last copied.
    const QString html = m_view->m_copies->html();
    return m_view->loadHtml(html);
}

void PageRecovery::newDocument()
{
    if (std::exchange(m_lost, false) && !m_restoring) // another page in place of the one lost
        RendererWatch::instance()->pageRestored(m_view, m_view->window(), true, m_lostChanges);
    m_stopped = false;
}

void PageRecovery::noteShown()
{
    m_shownAt.start();
    m_shownWith = m_view->m_copies->sent();
    m_shownByRestore = m_restoring;
    m_shownRenderer = m_view->m_page->renderProcessPid();
}

void PageRecovery::takeLateLoad()
{
    const bool restored = std::exchange(m_lost, false);
    m_view->m_hasDocument = true;
    m_view->m_loadFailed = false;
    m_restoring = restored; // shown from its copy
    m_lateLoad = true;
    m_view->afterLoad();
    m_lateLoad = false;
    m_restoring = false;
    setTrouble(WebEditView::Trouble::None);
    if (restored)
        emit m_view->pageRestored(std::exchange(m_lostChanges, false));
}
