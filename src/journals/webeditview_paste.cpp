// The entry editor's paste: the clipboard reaches the page only as
// PastedHtml makes it, put in by one script of the view's own.
#include "journals/webeditview.h"

#include "base/tracelog.h"
#include "exchange/exchangelimits.h"
#include "journals/pagescript.h"
#include "journals/pastedhtml.h"

#include <QGuiApplication>
#include <QMimeData>

namespace {

// Puts the markup at the selection (at the end of the page when it has
// none). The lines of plain text become paragraphs like the one they go
// into, as the engine's own paste makes them: the first joins the text
// before the caret, the last the text after it. A paste that can be undone
// goes through the engine's editing. A large paste goes straight into the
// document, away from the live selection (which the engine would update at
// every node). The page is laid out before the answer, so that the time it
// takes counts against the paste's own time limit.
const char kPasteFunction[] = R"JS(
(function (markup, plainText, undoable) {
  const root = document.body || document.documentElement;
  if (!root)
    return false;
  const selection = getSelection();
  if (!selection.rangeCount || !root.contains(selection.getRangeAt(0).startContainer))
    selection.collapse(root, root.childNodes.length);
  let block = null;
  for (let node = selection.getRangeAt(0).startContainer; node && node !== root; node = node.parentNode) {
    if (node.nodeType === Node.ELEMENT_NODE && getComputedStyle(node).display !== 'inline') {
      block = node;
      break;
    }
  }
  const tag = !block ? 'div' : /^(p|div|li|h[1-6]|address)$/.test(block.localName) ? block.localName : '';
  const asLines = plainText && tag && markup.indexOf('<br>') >= 0;
  if (asLines)
    markup = markup.split('<br>').map(function (line) {
      return '<' + tag + '>' + (line || '<br>') + '</' + tag + '>';
    }).join('');
  if (undoable) {
    document.execCommand('insertHTML', false, markup);
    return root.offsetHeight >= 0;
  }
  const range = selection.getRangeAt(0).cloneRange();
  selection.removeAllRanges();
  range.deleteContents();
  const fragment = range.createContextualFragment(markup);
  if (asLines && block) {
    const tail = document.createRange();
    tail.setStart(range.startContainer, range.startOffset);
    tail.setEnd(block, block.childNodes.length);
    const after = block.cloneNode(false);
    after.removeAttribute('id');
    after.appendChild(tail.extractContents());
    block.after(after);
    const first = fragment.firstChild;
    const last = fragment.lastChild;
    while (first.firstChild)
      block.appendChild(first.firstChild);
    first.remove();
    const joined = last.childNodes.length;
    while (last.lastChild)
      after.insertBefore(last.lastChild, after.firstChild);
    last.remove();
    block.after(fragment);
    range.setStart(after, joined);
  } else {
    const last = fragment.lastChild;
    range.insertNode(fragment);
    if (last)
      range.setStartAfter(last);
  }
  range.collapse(true);
  root.offsetHeight;
  selection.addRange(range);
  return true;
})
)JS";

} // namespace

qint64 WebEditView::maxPageBytes()
{
    return ExchangeLimits::kMaxPageBytes;
}

WebEditView::PasteResult WebEditView::paste(bool plainTextOnly, QClipboard::Mode mode)
{
    return pasteData(QGuiApplication::clipboard()->mimeData(mode), plainTextOnly);
}

WebEditView::PasteResult WebEditView::pasteData(const QMimeData *mime, bool plainTextOnly)
{
    if (!m_editable || !pageReady())
        return PasteResult::Nothing;
    // The clipboard may hold anything: making its markup stops as soon as it
    // would not fit, rather than making all of it first.
    const qint64 pageBytes = m_pageBytes;
    const PastedHtml::PageInsert insert = PastedHtml::forPage(mime, plainTextOnly, maxPageBytes() - pageBytes);
    if (insert.tooLarge) {
        qCWarning(lcJournals) << "A paste was refused: with it, the page of" << pageBytes << "bytes would exceed"
                              << maxPageBytes() << "bytes";
        emit pasteRefused(maxPageBytes());
        return PasteResult::TooLarge;
    }
    if (insert.markup.isEmpty())
        return PasteResult::Nothing;
    const qint64 bytes = insert.bytes;
    const int timeout = kScriptTimeout + int(bytes * kPasteTimePerMiB / (1024 * 1024));
    bool ok = false;
    runScript(
        PageScript::call(QLatin1String(kPasteFunction), {insert.markup, insert.fromText, bytes <= kUndoablePasteBytes}),
        &ok, timeout);
    return ok ? PasteResult::Pasted : PasteResult::Failed;
}

bool WebEditView::placeCaretAt(const QPointF &position)
{
    if (!pageReady())
        return false;
    const double zoom = m_zoomPercent / 100.0;
    bool ok = false;
    readPage(PageScript::call(QStringLiteral("(function (x, y) { const range = document.caretRangeFromPoint(x, y);"
                                             " if (range) { getSelection().removeAllRanges();"
                                             " getSelection().addRange(range); } })"),
                              {position.x() / zoom, position.y() / zoom}),
             &ok);
    return ok;
}

void WebEditView::pasteSelectionAt(const QPointF &position)
{
    if (placeCaretAt(position))
        paste(false, QClipboard::Selection);
}

void WebEditView::dropAt(const QPointF &position, const QMimeData *mime)
{
    if (m_editable && placeCaretAt(position))
        pasteData(mime, false);
}

QMimeData *WebEditView::copyOfDrop(const QMimeData *mime)
{
    auto *copy = new QMimeData;
    if (mime->hasHtml())
        copy->setHtml(mime->html());
    if (mime->hasText())
        copy->setText(mime->text());
    if (mime->hasUrls())
        copy->setUrls(mime->urls());
    if (mime->hasImage())
        copy->setImageData(mime->imageData());
    return copy;
}
