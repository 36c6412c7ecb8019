#include "journals/pageactionstates.h"

#include "journals/pagescript.h"
#include "journals/webeditpage.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineScript>

#include <utility>

namespace {

const char kActionStatesFunction[] = R"JS(
(function (commands) {
  const selection = getSelection();
  return {
    enabled: commands.map(function (c) { return document.queryCommandEnabled(c); }),
    checked: commands.map(function (c) { return document.queryCommandState(c); }),
    hasRange: selection.rangeCount > 0 && !selection.isCollapsed,
    hasCaret: selection.rangeCount > 0
  };
})
)JS";

struct ActionCommand
{
    WebEditView::EditAction action;
    const char *command; // document.execCommand's name
    bool hasState;       // queryCommandState means something
};

const ActionCommand kActionCommands[] = {
    {WebEditView::Undo, "undo", false},
    {WebEditView::Redo, "redo", false},
    {WebEditView::Cut, "cut", false},
    {WebEditView::Copy, "copy", false},
    {WebEditView::Paste, "paste", false},
    {WebEditView::SelectAll, "selectAll", false},
    {WebEditView::Bold, "bold", true},
    {WebEditView::Italic, "italic", true},
    {WebEditView::Underline, "underline", true},
    {WebEditView::StrikeThrough, "strikeThrough", true},
    {WebEditView::AlignLeft, "justifyLeft", true},
    {WebEditView::AlignCenter, "justifyCenter", true},
    {WebEditView::AlignRight, "justifyRight", true},
    {WebEditView::AlignJustify, "justifyFull", true},
    {WebEditView::Indent, "indent", false},
    {WebEditView::Outdent, "outdent", false},
    {WebEditView::OrderedList, "insertOrderedList", true},
    {WebEditView::UnorderedList, "insertUnorderedList", true},
    {WebEditView::RemoveFormat, "removeFormat", false},
    {WebEditView::InsertHorizontalRule, "insertHorizontalRule", false},
    {WebEditView::Unlink, "unlink", false},
};
static_assert(std::size(kActionCommands) == WebEditView::Unlink + 1, "one command per EditAction");

bool clipboardHasData()
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    return data && (data->hasText() || data->hasHtml() || data->hasImage() || data->hasUrls());
}

} // namespace

PageActionStates::PageActionStates(WebEditView *view)
    : m_view(view)
    , m_pauseTimer(new QTimer(view))
{
    m_pauseTimer->setSingleShot(true);
    QObject::connect(m_pauseTimer, &QTimer::timeout, view, [this] {
        if (m_done)
            ask();
    });
}

QString PageActionStates::commandName(WebEditView::EditAction action)
{
    return QLatin1String(kActionCommands[action].command);
}

QString PageActionStates::script()
{
    static const QString script = [] {
        QStringList commands;
        for (const ActionCommand &c : kActionCommands)
            commands << QLatin1String(c.command);
        return PageScript::call(QLatin1String(kActionStatesFunction), {commands});
    }();
    return script;
}

PageActionStates::States PageActionStates::now()
{
    if (!m_view->pageReady())
        return from(QVariantMap(), false);
    bool ok = false;
    const QVariantMap answer = m_view->readPage(script(), &ok).toMap();
    return from(answer, ok);
}

void PageActionStates::later(const Done &done)
{
    m_done = done;
    if (m_awaited) {
        m_again = true; // the page may have changed since it was asked
        return;
    }
    askAfterPause();
}

void PageActionStates::noteChange()
{
    m_sinceChange.start();
    if (m_pauseTimer->isActive())
        m_pauseTimer->start(WebEditView::kStatesPause);
}

void PageActionStates::askAfterPause()
{
    const qint64 quiet = m_sinceChange.isValid() ? m_sinceChange.elapsed() : WebEditView::kStatesPause;
    if (quiet < WebEditView::kStatesPause) {
        if (!m_pauseTimer->isActive())
            m_pauseTimer->start(int(WebEditView::kStatesPause - quiet));
        return;
    }
    m_pauseTimer->stop();
    ask();
}

void PageActionStates::forgetAnswers()
{
    m_awaited = m_again = false;
}

void PageActionStates::forget()
{
    m_awaited = false;
    m_done = nullptr;
    m_pauseTimer->stop();
}

void PageActionStates::ask()
{
    if (!m_view->m_hasDocument || m_view->isPageLost() || !m_view->m_page)
        return; // the states follow once a page is there
    m_awaited = true;
    const QPointer<WebEditView> view(m_view);
    const int document = m_view->m_documentSerial;
    m_view->m_page->runJavaScript(script(), QWebEngineScript::ApplicationWorld,
                                  [this, view, document](const QVariant &answer) {
                                      if (!view || !m_awaited)
                                          return;
                                      m_awaited = false;
                                      if (std::exchange(m_again, false)) {
                                          askAfterPause();
                                          return;
                                      }
                                      if (document != view->m_documentSerial || !m_done)
                                          return;
                                      // Called last: the receiver may ask again.
                                      const auto done = m_done;
                                      done(from(answer.toMap(), true));
                                  });
}

PageActionStates::States PageActionStates::from(const QVariantMap &answer, bool answered) const
{
    States states;
    for (const ActionCommand &c : kActionCommands)
        states.insert(c.action, WebEditView::ActionState());
    if (!answered)
        return states;
    const QVariantList enabled = answer.value(QStringLiteral("enabled")).toList();
    const QVariantList checked = answer.value(QStringLiteral("checked")).toList();
    const bool hasRange = answer.value(QStringLiteral("hasRange")).toBool();
    const bool hasCaret = answer.value(QStringLiteral("hasCaret")).toBool();
    const bool editable = m_view->isEditable();
    for (const ActionCommand &c : kActionCommands) {
        WebEditView::ActionState &state = states[c.action];
        switch (c.action) {
        case WebEditView::Cut:
            state.enabled = editable && hasRange;
            break;
        case WebEditView::Copy:
            state.enabled = hasRange;
            break;
        case WebEditView::Paste:
            state.enabled = editable && hasCaret && clipboardHasData();
            break;
        default:
            state.enabled = enabled.value(c.action).toBool();
            state.checked = c.hasState && checked.value(c.action).toBool();
            break;
        }
    }
    return states;
}
