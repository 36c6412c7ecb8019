#include "journals/pagepaste.h"

#include "base/tracelog.h"
#include "journals/pagebytes.h"
#include "journals/pagescript.h"
#include "journals/pastedhtml.h"

#include <QDropEvent>
#include <QGuiApplication>
#include <QMimeData>

#include <memory>

namespace {

// Puts the markup at the selection (at the end of the page when it has
// none). The lines of plain text become paragraphs like the one they go
// into, as the engine's own paste makes them: the first joins the text
// before the caret, the last the text after it. A paste that can be undone
// goes through the engine's editing. A large paste goes straight into the
// document, away from the live selection (which the engine would update at
// every node). The page is laid out before the answer, so that the time it
// takes counts against the paste's own time limit.
// Nothing is put in when the page would then hold more than `limit` bytes:
// what it holds now (typing and pastes not copied yet included), less the
// text selected, plus the markup as the page holds it (the lines of plain
// text made paragraphs). The answer: whether it was put in, whether it was
// too large, and the page's size as measured.
const char kPasteFunction[] = R"JS(
  const root = document.body || document.documentElement;
  if (!root)
    return { pasted: false };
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
  const bytes = pageBytes.page() - pageBytes.text(selection.toString()) + pageBytes.markup(markup);
  if (bytes > limit)
    return { pasted: false, tooLarge: true, bytes: bytes };
  if (undoable) {
    document.execCommand('insertHTML', false, markup);
    return { pasted: root.offsetHeight >= 0, bytes: bytes };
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
  return { pasted: true, bytes: bytes };
)JS";

// Inserts the markup at the selection as the engine's insertHTML command
// does, unless the page would then hold more than `limit` bytes (measured as
// a paste measures it).
const char kInsertFunction[] = R"JS(
  const bytes = pageBytes.page() - pageBytes.text(getSelection().toString()) + pageBytes.markup(markup);
  if (bytes > limit)
    return { pasted: false, tooLarge: true, bytes: bytes };
  return { pasted: document.execCommand('insertHTML', false, markup), bytes: bytes };
)JS";

// A function of the parameters with the body, which may measure the page (PageBytes).
QString measuringFunction(const char *parameters, const char *body)
{
    return QLatin1String("(function (") + QLatin1String(parameters) + QLatin1String(") {") + PageBytes::script()
           + QLatin1String(body) + QLatin1String("})");
}

// The time a script that puts `bytes` into the page may take.
int timeLimitFor(qint64 bytes)
{
    return WebEditView::kScriptTimeout + int(bytes * WebEditView::kPasteTimePerMiB / (1024 * 1024));
}

} // namespace

PagePaste::PagePaste(WebEditView *view)
    : m_view(view)
{
}

WebEditView::PasteResult PagePaste::paste(bool plainTextOnly, QClipboard::Mode mode)
{
    return pasteData(QGuiApplication::clipboard()->mimeData(mode), plainTextOnly);
}

WebEditView::PasteResult PagePaste::pasteData(const QMimeData *mime, bool plainTextOnly)
{
    using PasteResult = WebEditView::PasteResult;
    if (!m_view->isEditable() || !m_view->pageReady())
        return PasteResult::Nothing;
    // The page as it is now: its last copy may not hold what was typed or
    // pasted a moment ago.
    bool ok = false;
    const qint64 pageBytes = currentPageBytes(&ok);
    if (!ok)
        return PasteResult::Failed;
    // The clipboard may hold anything: making its markup stops as soon as it
    // would not fit, rather than making all of it first.
    const qint64 maxPageBytes = WebEditView::maxPageBytes();
    const PastedHtml::PageInsert insert = PastedHtml::forPage(mime, plainTextOnly, maxPageBytes - pageBytes);
    if (insert.tooLarge) {
        qCWarning(lcJournals) << "A paste was refused: with it, the page of" << pageBytes << "bytes would exceed"
                              << maxPageBytes << "bytes";
        return refuse();
    }
    if (insert.markup.isEmpty())
        return PasteResult::Nothing;
    const qint64 bytes = insert.bytes;
    static const QString paste = measuringFunction("markup, plainText, undoable, limit", kPasteFunction);
    const QVariantMap answer =
        m_view
            ->runScript(PageScript::call(paste, {insert.markup, insert.fromText,
                                                 bytes <= WebEditView::kUndoablePasteBytes, maxPageBytes}),
                        &ok, timeLimitFor(bytes))
            .toMap();
    if (ok && answer.value(QStringLiteral("tooLarge")).toBool()) {
        qCWarning(lcJournals) << "A paste was refused: with it, the page would hold"
                              << answer.value(QStringLiteral("bytes")).toLongLong() << "bytes, more than"
                              << maxPageBytes;
        return refuse();
    }
    return ok && answer.value(QStringLiteral("pasted")).toBool() ? PasteResult::Pasted : PasteResult::Failed;
}

WebEditView::PasteResult PagePaste::insertHtml(const QString &markup)
{
    using PasteResult = WebEditView::PasteResult;
    if (!m_view->pageReady())
        return PasteResult::Nothing;
    static const QString insert = measuringFunction("markup, limit", kInsertFunction);
    bool ok = false;
    const QVariantMap answer = m_view
                                   ->runScript(PageScript::call(insert, {markup, WebEditView::maxPageBytes()}), &ok,
                                               timeLimitFor(PageBytes::ofText(markup)))
                                   .toMap();
    if (!ok)
        return PasteResult::Failed;
    if (answer.value(QStringLiteral("tooLarge")).toBool()) {
        qCWarning(lcJournals) << "Inserted HTML was refused: with it, the page would hold"
                              << answer.value(QStringLiteral("bytes")).toLongLong() << "bytes";
        return PasteResult::TooLarge;
    }
    return answer.value(QStringLiteral("pasted")).toBool() ? PasteResult::Pasted : PasteResult::Nothing;
}

qint64 PagePaste::currentPageBytes(bool *ok)
{
    static const QString measure =
        QLatin1String("(function () {") + PageBytes::script() + QLatin1String("return pageBytes.page(); })()");
    return m_view->readPage(measure, ok).toLongLong();
}

WebEditView::PasteResult PagePaste::refuse()
{
    emit m_view->pasteRefused(WebEditView::maxPageBytes());
    return WebEditView::PasteResult::TooLarge;
}

bool PagePaste::placeCaretAt(const QPointF &position)
{
    if (!m_view->pageReady())
        return false;
    const double zoom = m_view->zoomPercent() / 100.0;
    bool ok = false;
    m_view->readPage(
        PageScript::call(QStringLiteral("(function (x, y) { const range = document.caretRangeFromPoint(x, y);"
                                        " if (range) { getSelection().removeAllRanges();"
                                        " getSelection().addRange(range); } })"),
                         {position.x() / zoom, position.y() / zoom}),
        &ok);
    return ok;
}

void PagePaste::pasteSelectionAt(const QPointF &position)
{
    if (placeCaretAt(position))
        paste(false, QClipboard::Selection);
}

void PagePaste::dropAt(const QPointF &position, const QMimeData *mime)
{
    if (m_view->isEditable() && placeCaretAt(position))
        pasteData(mime, false);
}

QMimeData *PagePaste::copyOfDrop(const QMimeData *mime)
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

bool PagePaste::takeDrop(QWidget *target, QDropEvent *drop)
{
    if (!m_view->isEditable() || drop->source())
        return false;
    std::shared_ptr<QMimeData> dropped(copyOfDrop(drop->mimeData()));
    const auto *input = qobject_cast<QWidget *>(m_view->m_focusProxy.data());
    const QPointF position = input ? input->mapFrom(target, drop->position()) : drop->position();
    drop->acceptProposedAction();
    // The engine followed the drag so far: it is told that the drag left.
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(target, &leave);
    // The view's paste, not the engine's drop: queued, as the paste waits for the page.
    QMetaObject::invokeMethod(
        m_view, [this, position, dropped] { dropAt(position, dropped.get()); }, Qt::QueuedConnection);
    m_view->noteCommand(); // put in by a paste's script
    return true;
}
