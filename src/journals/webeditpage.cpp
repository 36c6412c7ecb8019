#include "journals/webeditpage.h"

#include "journals/pagecopy.h"
#include "journals/pagecopykeeper.h"
#include "journals/webeditview.h"

#include <QFile>
#include <QWebChannel>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace {

// Runs in every document of the page, in the program's own script world, once
// the document is parsed: counts the changes of the document (each report
// carries the count so far, as does each copy, so that the view knows which
// changes a copy holds) and the input markers, reports changes of the
// document and of the selection through the web channel, and keeps the
// engine from pasting by itself (see WebEditView::paste()). It sets up once
// per document: a window kept for the next document (the engine may keep the
// first one's) drops the previous one's marker count.
//
// A key typed costs the page no more than a count: the first change (or
// selection change) is reported at once, later ones only once the program
// asks for reports again (reportAgain(), a moment after it took one), when
// what came meanwhile goes out in one report.
//
// Copies of the page go through the web channel (sendCopy()): asked by the
// program's script, or by an input marker that asks for one (Shift held): a
// renderer busy with typing on a busy machine answers the program's scripts
// late, but takes the marker in its turn among the keys, and the copy made
// then holds every key sent before it. Each copy builds on the one before it
// (PageCopy), unless it is to be whole: asked so, or after the program could
// not take the one before.
const char kEditScript[] = R"JS(
(function () {
  'use strict';
  const previous = window.__meridaneEdit;
  if (previous && previous.root === document)
    return;
  if (previous) {
    window.removeEventListener('keydown', previous.marker, true);
    window.removeEventListener('keyup', previous.marker, true);
  }
  const edit = window.__meridaneEdit = { markers: 0, changes: 0, serial: 0, root: document, marker: marker,
    copy: { costMs: 0, whole: false }, sendCopy: sendCopy, reportAgain: reportAgain, caretPlace: caretPlace };
  let bridge = null;
  let armed = true; // the next change is reported at once
  let contents = false;
  let selection = false;
  let copyWaits = false; // a marker asked for a copy before the channel was there
  function report() {
    if (!bridge || !armed || !(contents || selection))
      return;
    const changed = contents;
    const moved = selection;
    armed = false;
    contents = false;
    selection = false;
    bridge.pageChanged(changed, moved, edit.changes, edit.serial);
  }
  function reportAgain() {
    armed = true;
    report();
  }
  // Sends a copy of the page (the program's request number, 0 when a
  // marker asked for it); false when it cannot.
  function sendCopy(request, whole) {
    const copier = window.__meridaneCopy;
    if (!bridge || !copier)
      return false;
    const copy = edit.copy;
    const start = performance.now();
    const html = copier.next(whole || copy.whole);
    copy.whole = false;
    copy.costMs = performance.now() - start;
    bridge.pageCopied({ copy: html, ms: copy.costMs, changes: edit.changes, markers: edit.markers,
                        document: edit.serial, request: request, caret: caretPlace() },
                      function (taken) { if (!taken) copy.whole = true; });
    return true;
  }
  // Where the caret is, as the copy holds the page: the child indices from
  // the body down to its node, and its offset there; null outside the body.
  function caretPlace() {
    const selection = getSelection();
    const body = document.body;
    if (!selection || !selection.focusNode || !body)
      return null;
    const path = [];
    let node = selection.focusNode;
    for (; node && node !== body; node = node.parentNode) {
      let index = 0;
      for (let sibling = node.previousSibling; sibling; sibling = sibling.previousSibling)
        ++index;
      path.unshift(index);
    }
    return node === body ? { path: path, offset: selection.focusOffset } : null;
  }
  new MutationObserver(function () { edit.changes++; contents = true; report(); })
    .observe(document, { subtree: true, childList: true, attributes: true, characterData: true });
  document.addEventListener('selectionchange', function () { selection = true; report(); });
  // The program pastes (the clipboard as PastedHtml makes it): a paste of
  // the engine's own, which would take the clipboard as it is, does nothing.
  document.addEventListener('paste', function (event) { event.preventDefault(); }, true);
  function marker(event) {
    if (!event.isTrusted || event.key !== 'F24')
      return;
    if (event.type === 'keydown') {
      edit.markers++;
      if (event.shiftKey && !sendCopy(0, false))
        copyWaits = true;
    }
    event.preventDefault();
    event.stopImmediatePropagation();
  }
  window.addEventListener('keydown', marker, true);
  window.addEventListener('keyup', marker, true);
  new QWebChannel(qt.webChannelTransport, function (channel) {
    bridge = channel.objects.webEditBridge;
    if (copyWaits) {
      copyWaits = false;
      sendCopy(0, false);
    }
    report();
  });
})();
)JS";

// Runs in every document of the page, in the program's own script world, as
// the document is made: shows each paragraph (each block of text) in the
// direction of its own text, as the printout and the previews lay it out
// (the first letter of a strong direction decides; a paragraph without one
// reads left to right), unless the writer's markup gives a direction
// (a dir attribute on the block or around it). Its rules weigh nothing
// against the page's own style (no specificity), and the style sheet is
// adopted by the document, not put into it: no element or attribute is
// added, so what the page is read back as (its HTML, its copies) stays what
// was loaded and typed.
//
// The style sheet is taken up only once the page holds a right-to-left
// letter (or the right-to-left mark), or a style of its own that sets a
// direction: before that the page shows the same with it or without. The
// engine keeps a paragraph read by its own text (unicode-bidi: plaintext) as
// text of two bytes a letter, and once one is, every key typed costs it
// more on a large page, as one letter beyond Latin-1 anywhere does (a
// third more of the renderer's time on a page of 1 MB): a page of Latin
// letters alone would pay that for nothing, one with Hebrew or Arabic
// letters pays it anyway.
const char kDirectionScript[] = R"JS(
(function () {
  'use strict';
  // The letters of the right-to-left scripts (Hebrew, Arabic, Syriac, Thaana,
  // N'Ko, ..., their presentation forms, those beyond the first plane) and
  // the right-to-left mark.
  const rightToLeft = /[\u0590-\u08FF\u200F\uFB1D-\uFDFF\uFE70-\uFEFF\u{10800}-\u{10FFF}\u{1E800}-\u{1EFFF}]/u;
  const direction = /direction/i;
  const styled = '[style*=direction i], style';
  const free = ':where(:not([dir=ltr i], [dir=rtl i], [dir=auto i], [dir=ltr i] *, [dir=rtl i] *))';
  const sheet = new CSSStyleSheet();
  sheet.replaceSync(':where(address, article, aside, blockquote, body, caption, center, dd, details, div, dl, dt, '
                    + 'fieldset, figcaption, figure, footer, form, h1, h2, h3, h4, h5, h6, header, legend, li, main, '
                    + 'nav, p, pre, section, summary, td, th)' + free + ' { unicode-bidi: plaintext; }'
                    // A list item aligns as its list does, unresolved: "start" is the side its own text begins on.
                    + ' :where(li)' + free + ' { text-align: inherit; }');
  function setsDirection(element) {
    return element.localName === 'style' ? direction.test(element.textContent)
                                         : direction.test(element.getAttribute('style') || '');
  }
  // Whether a node added or changed can read otherwise than left to right.
  function turns(node) {
    if (node.nodeType === Node.TEXT_NODE)
      return rightToLeft.test(node.data) || (node.parentNode !== null && node.parentNode.localName === 'style'
                                             && setsDirection(node.parentNode));
    if (node.nodeType !== Node.ELEMENT_NODE)
      return false;
    return rightToLeft.test(node.textContent) || (node.matches(styled) && setsDirection(node))
           || Array.prototype.some.call(node.querySelectorAll(styled), setsDirection);
  }
  const watch = new MutationObserver(function (records) {
    const found = records.some(function (record) {
      if (record.type === 'attributes')
        return setsDirection(record.target);
      if (record.type === 'characterData')
        return turns(record.target);
      return Array.prototype.some.call(record.addedNodes, turns);
    });
    if (!found)
      return;
    watch.disconnect();
    document.adoptedStyleSheets = document.adoptedStyleSheets.concat([sheet]);
  });
  watch.observe(document, { subtree: true, childList: true, characterData: true, attributeFilter: ['style'] });
})();
)JS";

QWebEngineScript directionScript()
{
    QWebEngineScript script;
    script.setName(QStringLiteral("meridane-direction"));
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::ApplicationWorld);
    script.setRunsOnSubFrames(false);
    script.setSourceCode(QLatin1String(kDirectionScript));
    return script;
}

QString channelLibrary()
{
    static const QString source = [] {
        QFile file(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }();
    return source;
}

QWebEngineScript editScript()
{
    QWebEngineScript script;
    script.setName(QStringLiteral("meridane-edit"));
    script.setInjectionPoint(QWebEngineScript::DocumentReady);
    script.setWorldId(QWebEngineScript::ApplicationWorld);
    script.setRunsOnSubFrames(false);
    script.setSourceCode(channelLibrary() + QLatin1String(kEditScript) + PageCopy::script());
    return script;
}

} // namespace

WebEditBridge::WebEditBridge(WebEditView *view, QObject *parent)
    : QObject(parent)
    , m_view(view)
{
}

void WebEditBridge::pageChanged(bool contents, bool selection, int changes, int document)
{
    if (m_view)
        m_view->notePageChanges(contents, selection, changes, document);
}

bool WebEditBridge::pageCopied(const QVariantMap &message)
{
    return m_view && m_view->m_copies->takeSent(message);
}

WebEditPage::WebEditPage(WebEditView *view, QObject *parent)
    : SafeWebPage(parent)
    , m_view(view)
{
}

WebEditPage *WebEditPage::make(WebEditView *owner, QWebEngineView *view, WebEditBridge **bridge)
{
    auto *page = new WebEditPage(owner, view);
    page->settings()->setDefaultTextEncoding(QStringLiteral("utf-8"));
    auto *channel = new QWebChannel(page);
    *bridge = new WebEditBridge(owner, channel);
    channel->registerObject(QStringLiteral("webEditBridge"), *bridge);
    page->setWebChannel(channel, QWebEngineScript::ApplicationWorld);
    page->scripts().insert(directionScript());
    page->scripts().insert(editScript());
    view->setPage(page);
    return page;
}

// The context menu's Paste comes here too: the view pastes. The engine's
// editing commands travel with the input, and count as it.
void WebEditPage::triggerAction(WebAction action, bool checked)
{
    if ((action == Paste || action == PasteAndMatchStyle) && m_view) {
        m_view->paste(action == PasteAndMatchStyle);
        return;
    }
    SafeWebPage::triggerAction(action, checked);
    if (m_view && m_view->isEditable() && mayEdit(action))
        m_view->noteInput();
}

bool WebEditPage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    if (SafeWebPage::acceptNavigationRequest(url, type, isMainFrame))
        return true;
    if (isMainFrame && type == NavigationTypeLinkClicked && m_view)
        m_view->reportLink(url);
    return false;
}

bool WebEditPage::mayEdit(WebAction action)
{
    switch (action) {
    case Cut:
    case Undo:
    case Redo:
    case ToggleBold:
    case ToggleItalic:
    case ToggleUnderline:
    case ToggleStrikethrough:
    case AlignLeft:
    case AlignCenter:
    case AlignRight:
    case AlignJustified:
    case Indent:
    case Outdent:
    case InsertOrderedList:
    case InsertUnorderedList:
        return true;
    default:
        return false;
    }
}
