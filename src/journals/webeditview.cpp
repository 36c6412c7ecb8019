#include "journals/webeditview.h"

#include "exchange/exchangestatus.h"
#include "exchange/xmlreading.h"
#include "journals/editinput.h"
#include "journals/pagecopy.h"
#include "journals/pagescript.h"
#include "journals/pagewait.h"
#include "journals/rendererwatch.h"
#include "journals/safewebpage.h"
#include "journals/scratchfolder.h"
#include "base/tracelog.h"

#include <QClipboard>
#include <QDir>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QMimeData>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <memory>
#include <utility>

namespace {

// A key no keyboard in use has. Sent after input whose effect a script is
// about to read: the page counts it (and hides it from everything else), and
// once the count is up, everything sent before it has been handled.
constexpr Qt::Key kMarkerKey = Qt::Key_F24;
constexpr int kMarkerTimeout = 1000; // ms

// The engine refuses in-memory pages whose percent-encoded form exceeds this.
constexpr int kMaxInMemoryPage = 2 * 1024 * 1024 - 30;

// Runs in every document of the page, in the program's own script world, once
// the document is parsed: reports changes of the document and of the
// selection through the web channel, counts the input markers, and counts
// the changes of the document (each report carries the count so far, as
// does each copy, so that the view knows which changes a copy holds). It
// sets up once per document: a window kept for the next document (the
// engine may keep the first one's) drops the previous one's marker count.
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
  const edit = window.__meridaneEdit = { markers: 0, changes: 0, serial: 0, root: document, marker: marker };
  let bridge = null;
  let contents = false;
  let selection = false;
  function report() {
    if (!bridge)
      return;
    if (contents) {
      contents = false;
      bridge.contentsChanged(edit.changes, edit.serial);
    }
    if (selection) {
      selection = false;
      bridge.selectionChanged();
    }
  }
  new MutationObserver(function () { edit.changes++; contents = true; report(); })
    .observe(document, { subtree: true, childList: true, attributes: true, characterData: true });
  document.addEventListener('selectionchange', function () { selection = true; report(); });
  function marker(event) {
    if (!event.isTrusted || event.key !== 'F24')
      return;
    if (event.type === 'keydown')
      edit.markers++;
    event.preventDefault();
    event.stopImmediatePropagation();
  }
  window.addEventListener('keydown', marker, true);
  window.addEventListener('keyup', marker, true);
  new QWebChannel(qt.webChannelTransport, function (channel) {
    bridge = channel.objects.webEditBridge;
    report();
  });
})();
)JS";

const char kToHtmlScript[] = R"JS(
(function () {
  const doctype = document.doctype;
  const root = document.documentElement;
  return (doctype ? new XMLSerializer().serializeToString(doctype) + '\n' : '')
       + (root ? root.outerHTML : '');
})()
)JS";

// The page's copy: its HTML, as the pieces that changed since the copy
// held (`copy`, see PageCopy); the ms the renderer took to make it (the time
// it spent on the copy, without the time the request waited behind the
// writer's typing); and what it holds: the page's count of its changes and
// of the input markers it has seen, both as the HTML was made (-1 without
// the edit script).
QString copyScript(const QString &copy)
{
    return QLatin1String("(function () { const edit = window.__meridaneEdit;"
                         " const start = performance.now(); const html = ")
           + copy
           + QLatin1String("; return [html, performance.now() - start, edit ? edit.changes : -1,"
                           " edit ? edit.markers : -1]; })()");
}

// Collapses the selection at the document's start or end, so the caret
// lands where typing can go: in the first (last) text the page shows when
// that comes before (after) anything else it shows, else through the
// engine's own caret movement, which lays out the whole page to find the
// boundary (seconds for a large table).
const char kMoveCaretFunction[] = R"JS(
(function (toEnd) {
  const root = document.body || document.documentElement;
  if (!root)
    return false;
  // Without a focused element an empty body takes no typing.
  root.focus({ preventScroll: true });
  const selection = getSelection();
  const walker = document.createTreeWalker(root, NodeFilter.SHOW_ELEMENT | NodeFilter.SHOW_TEXT, function (node) {
    if (node.nodeType === Node.TEXT_NODE)
      return /[^ \t\n\f\r]/.test(node.data) ? NodeFilter.FILTER_ACCEPT : NodeFilter.FILTER_SKIP;
    if (/^(head|script|style|template|title|noscript)$/.test(node.localName))
      return NodeFilter.FILTER_REJECT;
    return /^(img|br|hr|video|audio|iframe|object|embed|canvas|svg|math|input|textarea|select|button)$/
        .test(node.localName) ? NodeFilter.FILTER_ACCEPT : NodeFilter.FILTER_SKIP;
  });
  const text = toEnd ? walker.lastChild() : walker.firstChild();
  if (text && text.nodeType === Node.TEXT_NODE && getComputedStyle(text.parentNode).display !== 'none') {
    selection.collapse(text, toEnd ? text.length : 0);
  } else {
    selection.collapse(root, toEnd ? root.childNodes.length : 0);
    selection.modify('move', toEnd ? 'forward' : 'backward', 'documentboundary');
  }
  const scroller = document.scrollingElement || root;
  scroller.scrollTop = toEnd ? scroller.scrollHeight : 0;
  return true;
})
)JS";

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

QString commandName(WebEditView::EditAction action)
{
    return QLatin1String(kActionCommands[action].command);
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

// The text with <meta charset="utf-8"> in its head, unless it declares a
// charset already; placed after the doctype, so the page keeps its mode.
QString withCharsetDeclaration(QString html)
{
    static const QRegularExpression declared(QStringLiteral("<meta\\b[^>]*\\bcharset\\b"),
                                             QRegularExpression::CaseInsensitiveOption);
    if (html.contains(declared))
        return html;
    static const QRegularExpression head(QStringLiteral("<head\\b[^>]*>"),
                                         QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression root(QStringLiteral("<html\\b[^>]*>"),
                                         QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression doctype(QStringLiteral("^\\s*<!doctype\\b[^>]*>"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QString meta = QStringLiteral("<meta charset=\"utf-8\">");
    if (const auto match = head.match(html); match.hasMatch())
        return html.insert(match.capturedEnd(), meta);
    if (const auto match = root.match(html); match.hasMatch())
        return html.insert(match.capturedEnd(), QLatin1String("<head>") + meta + QLatin1String("</head>"));
    if (const auto match = doctype.match(html); match.hasMatch())
        return html.insert(match.capturedEnd(), meta);
    return meta + html;
}

bool clipboardHasData()
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    return data && (data->hasText() || data->hasHtml() || data->hasImage() || data->hasUrls());
}

} // namespace

// Receives the page script's reports through the web channel. Only the
// program's own script world can reach it.
class WebEditBridge : public QObject
{
    Q_OBJECT
public:
    WebEditBridge(WebEditView *view, QObject *parent) : QObject(parent), m_view(view) {}
    void setView(WebEditView *view) { m_view = view; }

public Q_SLOTS:
    // changes: the page's count of its changes so far, in the document
    // that the view stamped `document`
    void contentsChanged(int changes, int document)
    {
        if (m_view)
            m_view->notePageChange(true, changes, document);
    }
    void selectionChanged()
    {
        if (m_view)
            m_view->notePageChange(false);
    }

private:
    QPointer<WebEditView> m_view; // none while the page is a spare
};

// Lets no navigation replace the document but the view's own loads (and
// treats the page's content as data, see SafeWebPage); a link the page
// follows is handed to the view.
class WebEditPage : public SafeWebPage
{
public:
    WebEditPage(WebEditView *view, QObject *parent) : SafeWebPage(parent), m_view(view) {}
    void setView(WebEditView *view) { m_view = view; }

    // The context menu's Paste comes here too: the view pastes. The
    // engine's editing commands travel with the input, and count as it.
    void triggerAction(WebAction action, bool checked = false) override
    {
        if ((action == Paste || action == PasteAndMatchStyle) && m_view) {
            m_view->paste(action == PasteAndMatchStyle);
            return;
        }
        SafeWebPage::triggerAction(action, checked);
        if (m_view && m_view->isEditable() && mayEdit(action))
            m_view->noteInput();
    }

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override
    {
        if (SafeWebPage::acceptNavigationRequest(url, type, isMainFrame))
            return true;
        if (isMainFrame && type == NavigationTypeLinkClicked && m_view)
            m_view->reportLink(url);
        return false;
    }

private:
    static bool mayEdit(WebAction action)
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

    QPointer<WebEditView> m_view; // none while the page is a spare
};

// ---- The spare view ----

namespace {

// A view with its page, made and loaded with an empty document while the
// program idles, so that the next page editor finds the engine started and
// a renderer waiting: its first page then shows at once.
struct SpareView
{
    QPointer<QWebEngineView> view;
    WebEditPage *page = nullptr;
    WebEditBridge *bridge = nullptr;
    QString folder;
    bool ready = false; // its empty document has loaded
};

SpareView &spare()
{
    static SpareView instance;
    return instance;
}

QPointer<QWidget> &spareKeeper()
{
    static QPointer<QWidget> keeper;
    return keeper;
}

// The page, its web channel and its scripts, as every page editor has them.
WebEditPage *makeEditPage(WebEditView *owner, QWebEngineView *view, WebEditBridge **bridge)
{
    auto *page = new WebEditPage(owner, view);
    // Program files are UTF-8; a page that declares no charset is read so.
    page->settings()->setDefaultTextEncoding(QStringLiteral("utf-8"));
    auto *channel = new QWebChannel(page);
    *bridge = new WebEditBridge(owner, channel);
    channel->registerObject(QStringLiteral("webEditBridge"), *bridge);
    page->setWebChannel(channel, QWebEngineScript::ApplicationWorld);
    page->scripts().insert(editScript());
    view->setPage(page);
    return page;
}

void dropSpare()
{
    delete spare().view.data();
    if (!spare().folder.isEmpty())
        QDir(spare().folder).removeRecursively();
    spare() = SpareView();
}

// The page views of editors that exist (shown, hidden or kept for reuse).
int &pageViews()
{
    static int count = 0;
    return count;
}

void makeSpare()
{
    QWidget *keeper = spareKeeper();
    if (!keeper || spare().view || pageViews() > 0)
        return;
    const QString folder = ScratchFolder::newFolder();
    if (folder.isEmpty())
        return;
    const QString path = folder + QStringLiteral("/jtmp.html");
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write("<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head>"
                                                       "<body></body></html>") < 0
        || !file.commit()) {
        QDir(folder).removeRecursively();
        return;
    }
    // A hidden child of the keeper, so it goes with the keeper.
    auto *view = new QWebEngineView(keeper);
    view->hide();
    spare().view = view;
    spare().folder = folder;
    spare().page = makeEditPage(nullptr, view, &spare().bridge);
    QObject::connect(spare().page, &QWebEnginePage::loadFinished, view, [view](bool ok) {
        if (spare().view == view)
            spare().ready = ok;
    });
    spare().page->load(QUrl::fromLocalFile(path));
}

} // namespace

void WebEditView::startEngine()
{
    const SafeWebPage page; // the engine starts with the first page and stays
}

void WebEditView::dropSpareViews()
{
    dropSpare();
    spareKeeper() = nullptr;
}

bool WebEditView::hasReadySpare()
{
    return spare().ready && spare().view;
}

void WebEditView::prepareSpareViews(QWidget *keeper)
{
    if (!keeper || spareKeeper())
        return;
    spareKeeper() = keeper;
    // The engine's page must be gone before the engine: dropped at the end of
    // the event loop and with its keeper, whichever comes first.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, keeper, &WebEditView::dropSpareViews);
    QObject::connect(keeper, &QObject::destroyed, [] { // the spare view went with it
        if (!spare().folder.isEmpty())
            QDir(spare().folder).removeRecursively();
        spare() = SpareView();
    });
    QTimer::singleShot(kSpareDelay, keeper, &makeSpare);
}

WebEditView::WebEditView(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Until a page is loaded this widget stands in for the blank page.
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    setFocusPolicy(Qt::StrongFocus);

    m_changeTimer = new QTimer(this);
    m_changeTimer->setSingleShot(true);
    m_changeTimer->setInterval(0);
    connect(m_changeTimer, &QTimer::timeout, this, &WebEditView::emitPageChanges);

    m_copyTimer = new QTimer(this);
    m_copyTimer->setSingleShot(true);
    connect(m_copyTimer, &QTimer::timeout, this, &WebEditView::copyPage);
}

WebEditView::~WebEditView()
{
    // The page answers the scripts still under way as it goes; their
    // answers look at this view, which must still be whole then. The
    // receiver of the states asked may be going already.
    m_statesAwaited = false;
    m_statesDone = nullptr;
    delete std::exchange(m_view, nullptr);
    m_page = nullptr;
    if (m_countedAsPageView && --pageViews() == 0) {
        if (QWidget *keeper = spareKeeper())
            QTimer::singleShot(kSpareDelay, keeper, &makeSpare);
    }
    if (!m_scratchFolder.isEmpty())
        QDir(m_scratchFolder).removeRecursively();
}

QString WebEditView::scratchFilePath()
{
    if (m_scratchFolder.isEmpty())
        m_scratchFolder = ScratchFolder::newFolder();
    return m_scratchFolder.isEmpty() ? QString() : m_scratchFolder + QStringLiteral("/jtmp.html");
}

QWebEngineView *WebEditView::view()
{
    if (!m_view)
        createView();
    return m_view;
}

QWebEnginePage *WebEditView::page()
{
    view();
    return m_page;
}

void WebEditView::createView()
{
    if (spare().ready && spare().view) {
        // The spare becomes this view's: its page, channel and scripts are
        // those every editor makes. A scratch folder this view already gave
        // out stays its own (its path may be held as the editor's current
        // file); else the spare's becomes it.
        m_view = spare().view;
        m_page = spare().page;
        m_page->setView(this);
        spare().bridge->setView(this);
        if (m_scratchFolder.isEmpty())
            m_scratchFolder = spare().folder;
        else
            QDir(spare().folder).removeRecursively();
        spare() = SpareView();
        m_view->setParent(this);
        m_view->show();
    } else {
        m_view = new QWebEngineView(this);
        WebEditBridge *bridge = nullptr;
        m_page = makeEditPage(this, m_view, &bridge);
    }
    connect(m_page, &QWebEnginePage::renderProcessTerminated, this, &WebEditView::rendererEnded);
    RendererWatch::instance()->watchPage(m_page);
    m_countedAsPageView = true;
    ++pageViews();
    m_view->setZoomFactor(m_zoomPercent / 100.0);
    // The engine makes the widget that receives input later, as a child.
    m_view->installEventFilter(this);
    layout()->addWidget(m_view);
    setFocusProxy(m_view);
}

bool WebEditView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view) {
        if (event->type() == QEvent::ChildAdded)
            QTimer::singleShot(0, this, &WebEditView::watchFocusProxy);
        // The view takes the drops for the page.
        return event->type() == QEvent::Drop && takeDrop(m_view, static_cast<QDropEvent *>(event));
    }
    if (watched == m_focusProxy && !m_sendingMarker) {
        if (event->type() == QEvent::KeyPress && m_editable) {
            const auto *key = static_cast<QKeyEvent *>(event);
            const bool plainText =
                key->key() == Qt::Key_V && key->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier);
            if (key->matches(QKeySequence::Paste) || plainText) {
                noteCommand(); // the paste's script, not the key, reaches the page
                // Not inside the input's delivery: a paste waits for the page.
                QMetaObject::invokeMethod(
                    this, [this, plainText] { paste(plainText); }, Qt::QueuedConnection);
                return true;
            }
        }
        if ((event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease)
            && static_cast<QMouseEvent *>(event)->button() == Qt::MiddleButton && m_editable
            && QGuiApplication::clipboard()->supportsSelection()) {
            if (event->type() == QEvent::MouseButtonPress) {
                const QPointF position = static_cast<QMouseEvent *>(event)->position();
                QMetaObject::invokeMethod(
                    this, [this, position] { pasteSelectionAt(position); }, Qt::QueuedConnection);
            }
            return true;
        }
        if (event->type() == QEvent::Drop
            && takeDrop(static_cast<QWidget *>(watched), static_cast<QDropEvent *>(event)))
            return true;
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::InputMethod:
        case QEvent::Drop:
            if (mayEdit(event))
                noteInput();
            Q_FALLTHROUGH();
        case QEvent::KeyRelease:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            m_inputPending = true;
            m_htmlAtLoadValid = false;
            break;
        default:
            break;
        }
    }
    return false;
}

// A read-only page changes by no input; an editable one by what EditInput
// counts, whether or not the page still answers: keys typed into a page
// whose renderer stopped are lost with it.
bool WebEditView::mayEdit(const QEvent *input) const
{
    if (!m_editable)
        return false;
    switch (input->type()) {
    case QEvent::KeyPress:
        return EditInput::mayEdit(*static_cast<const QKeyEvent *>(input));
    case QEvent::InputMethod:
        return EditInput::mayEdit(*static_cast<const QInputMethodEvent *>(input));
    default:
        return true; // a drop moves or adds markup
    }
}

bool WebEditView::takeDrop(QWidget *target, QDropEvent *drop)
{
    // A drag within the page stays the engine's: it moves the page's own markup.
    if (!m_editable || drop->source())
        return false;
    std::shared_ptr<QMimeData> dropped(copyOfDrop(drop->mimeData()));
    const auto *input = qobject_cast<QWidget *>(m_focusProxy.data());
    const QPointF position = input ? input->mapFrom(target, drop->position()) : drop->position();
    drop->acceptProposedAction();
    // The engine followed the drag so far: it is told that the drag left.
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(target, &leave);
    QMetaObject::invokeMethod(
        this, [this, position, dropped] { dropAt(position, dropped.get()); }, Qt::QueuedConnection);
    noteCommand(); // put in by a paste's script
    return true;
}

void WebEditView::watchFocusProxy()
{
    QWidget *proxy = m_view ? m_view->focusProxy() : nullptr;
    if (!proxy || proxy == m_focusProxy)
        return;
    proxy->installEventFilter(this);
    m_focusProxy = proxy;
}

bool WebEditView::loadHtml(const QString &html)
{
    keepCopy(html); // until the page can be read
    const QByteArray bytes = QByteArray("\xEF\xBB\xBF") + withCharsetDeclaration(html).toUtf8();
    return loadThroughScratchFile(bytes, QByteArrayLiteral("text/html;charset=UTF-8"));
}

namespace {

QString tooLargeForAPage(const QString &fileName)
{
    return WebEditView::tr("The file \"%1\" is larger than %2 MB, the most a page may hold.")
        .arg(fileName, QString::number(WebEditView::maxPageBytes() / (1024 * 1024)));
}

// The file opened for reading as a page; its size checked before. The
// file opened keeps no name (it is opened from its handle): the refusal
// names the file as given.
bool openPageFile(QFile &file, QString *refusal)
{
    const QString fileName = file.fileName();
    ExchangeStatus status;
    if (!ExchangeOpen::forReading(file, &status)) {
        *refusal = status.message();
        return false;
    }
    if (file.size() > WebEditView::maxPageBytes()) {
        *refusal = tooLargeForAPage(fileName);
        return false;
    }
    return true;
}

// The number of bytes the text takes as UTF-8, without making them.
qint64 utf8Size(const QString &text)
{
    qint64 bytes = 0;
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        bytes += unit < 0x80 ? 1 : unit < 0x800 ? 2 : c.isSurrogate() ? 2 : 3; // a pair takes 4
    }
    return bytes;
}

} // namespace

QString WebEditView::fileRefusal(const QString &fileName)
{
    QFile file(fileName);
    QString refusal;
    openPageFile(file, &refusal);
    return refusal;
}

bool WebEditView::loadFile(const QString &fileName, QString *refusal)
{
    QString why;
    QFile file(fileName);
    QByteArray bytes;
    if (openPageFile(file, &why)) {
        // No more than a page may hold, however the file grew meanwhile.
        bytes = file.read(maxPageBytes() + 1);
        if (file.error() != QFileDevice::NoError)
            why = tr("Cannot read the file \"%1\": %2").arg(fileName, file.errorString());
        else if (bytes.size() > maxPageBytes())
            why = tooLargeForAPage(fileName);
    }
    if (!why.isEmpty()) {
        if (refusal)
            *refusal = why;
        return false;
    }
    m_copyValid = false; // copied once the page is there
    if (!loadThroughScratchFile(bytes, QByteArrayLiteral("text/html")))
        return false;
    if (!m_copyValid) // until its copy comes
        notePageBytes(bytes.size());
    return true;
}

bool WebEditView::loadThroughScratchFile(const QByteArray &bytes, const QByteArray &mimeType)
{
    // Whatever happens below, the page no longer stands for what it showed.
    ++m_documentSerial;
    m_pageCopy.clear();
    m_copyTimer->stop();
    m_uncopiedSince.invalidate();
    m_copyAwaited = 0;
    m_statesAwaited = m_statesAgain = false; // no answer of the old document's counts
    if (std::exchange(m_rendererLost, false) && !m_restoring) // another page in place of the one lost
        RendererWatch::instance()->pageRestored(this, window(), true, m_lostChanges);
    m_recoveryStopped = false;
    m_hasDocument = false;
    m_htmlAtLoadValid = false;
    m_loadFailed = true;
    view();
    // Relative pictures are looked for in the working folder, as they were
    // when the page was handed over there.
    const QString workDir = QDir::currentPath();
    const QString path = scratchFilePath();
    m_page->redirectFolder(m_scratchFolder, workDir);
    if (!path.isEmpty()) {
        const QUrl url = QUrl::fromLocalFile(path);
        // A hand-over file, read at once and never kept: not synced to the
        // disk. A write that fails loads the page from memory below.
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size()
            && file.flush()) {
            file.close();
            if (file.error() == QFileDevice::NoError)
                return loadAndWait([this, url] { m_page->load(url); });
        }
    }

    qCWarning(lcJournals).noquote() << "Could not write" << path << "- loading the page from memory";
    // Without the file the page's address is in the working folder, where
    // relative pictures resolve; no file is written there.
    const QUrl url
        = QUrl::fromLocalFile(path.isEmpty() ? QDir(workDir).absoluteFilePath(QStringLiteral("jtmp.html")) : path);
    if (bytes.toPercentEncoding().size() + mimeType.size() > kMaxInMemoryPage)
        return false;
    return loadAndWait([this, &bytes, &mimeType, url] { m_page->setContent(bytes, QString::fromLatin1(mimeType), url); });
}

// A load that the renderer ends, or that gets no answer in time from a
// renderer that makes no progress and answers nothing else either (it is
// then ended, see RendererWatch), or whose renderer the writer asks to
// restart, is tried once more with a fresh renderer. A renderer that works
// on the load is given its time; one that answers, after a while without
// progress (it was held up), is waited on again. A load the writer stops
// waiting for, or that never finishes, leaves the page not shown
// (Trouble::NotLoaded), and is taken if it finishes later.
bool WebEditView::loadAndWait(const std::function<void()> &startLoad)
{
    // Rounds of kLoadTimeout, each followed by a question to the renderer.
    constexpr int kLoadRounds = 4;
    if (m_loading)
        return false; // asked from inside another load's wait
    view();
    const QPointer<WebEditView> self(this);
    bool succeeded = false;
    bool givenUp = false;
    m_loading = true;
    for (int attempt = 0; attempt < 2 && !succeeded && !givenUp; ++attempt) {
        bool finished = false;
        bool ended = false;
        PageWaitLoop *waiting = nullptr;
        const QMetaObject::Connection onFinished = connect(m_page, &QWebEnginePage::loadFinished, this, [&](bool ok) {
            finished = true;
            succeeded = ok;
            if (waiting)
                waiting->finish();
        });
        const QMetaObject::Connection onEnded = connect(m_page, &QWebEnginePage::renderProcessTerminated, this, [&] {
            ended = true;
            if (waiting)
                waiting->finish();
        });
        startLoad();
        for (int round = 0; !finished && !ended; ++round) {
            PageWaitLoop loop;
            waiting = &loop;
            const WaitEnd end = waitOnRenderer(loop, kLoadTimeout);
            if (end == WaitEnd::Gone)
                return false;
            waiting = nullptr;
            if (finished || ended)
                break;
            if (end == WaitEnd::WriterStopped) {
                qCWarning(lcJournals) << "The writer stopped waiting for a page to load";
                givenUp = true;
                break;
            }
            RendererWatch *watch = RendererWatch::instance();
            if (end == WaitEnd::Stuck) {
                qCWarning(lcJournals) << "A page did not load within" << kLoadTimeout
                                      << "ms, and its renderer makes no progress";
                // A renderer that answers was held up, and goes on with the load.
                const bool answers = watch->knownRendererAnswers(kStuckGrace);
                if (!self)
                    return false;
                if (answers) {
                    if (round + 1 < kLoadRounds)
                        continue;
                    givenUp = true; // it answers, but does not load this page
                    break;
                }
            }
            // Stuck, or restarted as the writer asked: a fresh renderer tries again.
            const bool endedNow = watch->endRenderer(m_page);
            if (!self)
                return false;
            givenUp = !endedNow;
            break;
        }
        disconnect(onFinished);
        disconnect(onEnded);
        if (ended)
            succeeded = false;
    }
    m_loading = false;
    if (!succeeded) {
        watchLateLoad();
        setTrouble(Trouble::NotLoaded);
        return false;
    }
    m_hasDocument = true;
    m_loadFailed = false;
    afterLoad();
    setTrouble(Trouble::None);
    return true;
}

void WebEditView::watchLateLoad()
{
    const int document = m_documentSerial;
    connect(
        m_page, &QWebEnginePage::loadFinished, this,
        [this, document](bool ok) {
            // Not inside the engine's signal: taking the page waits on it.
            if (ok && document == m_documentSerial)
                QTimer::singleShot(0, this, [this, document] { takeLateLoad(document); });
        },
        Qt::SingleShotConnection);
}

void WebEditView::takeLateLoad(int document)
{
    if (document != m_documentSerial || m_hasDocument || m_loading || m_recoveryStopped)
        return;
    qCWarning(lcJournals) << "A page given up on has loaded after all";
    const bool restored = std::exchange(m_rendererLost, false);
    m_hasDocument = true;
    m_loadFailed = false;
    m_restoring = restored; // shown from its copy
    afterLoad();
    m_restoring = false;
    setTrouble(Trouble::None);
    if (restored)
        emit pageRestored(std::exchange(m_lostChanges, false));
}

void WebEditView::afterLoad()
{
    watchFocusProxy();
    m_markersSent = 0; // the new document counts from 0
    m_markersMissing = 0;
    m_markerInput.clear();
    m_inputHeldFloor = m_sent.input;
    m_sent.pageChanges = 0;
    m_copyHolds.pageChanges = 0;
    m_shownAt.start();
    m_shownWith = m_sent;
    m_shownByRestore = m_restoring;
    m_shownRenderer = m_page->renderProcessPid();
    m_inputPending = false;
    // Reports still held back belong to the document just replaced.
    m_contentsChangePending = false;
    m_selectionChangePending = false;
    m_changeTimer->stop();
    m_view->setZoomFactor(m_zoomPercent / 100.0);
    RendererWatch::instance()->noteRenderer(m_page);
    if (m_editable) {
        // A caret at the start, so typing into the focused page goes somewhere;
        // the page's HTML comes back in the same answer, as the first read of
        // a page just loaded is that of its HTML.
        // The document is stamped with its serial, which its reports carry:
        // those of a document replaced meanwhile do not count.
        // It comes as the first copy's pieces, which later copies build on.
        bool ok = false;
        const QVariant html = evaluate(QStringLiteral("if (window.__meridaneEdit) window.__meridaneEdit.serial = %1;"
                                                      "document.designMode = 'on';")
                                               .arg(m_documentSerial)
                                           + PageScript::call(QLatin1String(kMoveCaretFunction), {false})
                                           + QLatin1Char(';') + m_pageCopy.request(),
                                       &ok, kScriptTimeout, false); // a page just loaded may still be laid out
        if (ok && m_pageCopy.apply(html) && !m_inputPending && !m_contentsChangePending) {
            m_htmlAtLoad = m_pageCopy.html();
            m_htmlAtLoadValid = true;
            keepCopy(m_htmlAtLoad);
        }
    }
    if (!m_copyValid)
        copyPage();
}

QUrl WebEditView::url() const
{
    return m_page ? m_page->url() : QUrl();
}

WebEditView::WaitEnd WebEditView::wait(PageWaitLoop &loop, bool offerWayOut)
{
    const QPointer<WebEditView> self(this);
    ++m_waitDepth;
    // A view deleted meanwhile (its page deleted from inside another wait)
    // has nothing left to wait for.
    connect(this, &QObject::destroyed, &loop, &PageWaitLoop::finish);
    const PageWaitLoop::Outcome outcome = loop.run(offerWayOut);
    if (!self)
        return WaitEnd::Gone;
    if (--m_waitDepth == 0 && (m_contentsChangePending || m_selectionChangePending))
        m_changeTimer->start();
    switch (outcome) {
    case PageWaitLoop::Outcome::StoppedWaiting:
        return WaitEnd::WriterStopped;
    case PageWaitLoop::Outcome::RestartAsked:
        return WaitEnd::WriterRestarts;
    case PageWaitLoop::Outcome::Finished:
        break;
    }
    return WaitEnd::Finished;
}

WebEditView::WaitEnd WebEditView::waitOnRenderer(PageWaitLoop &loop, int limitMs)
{
    bool stuck = false;
    const QPointer<WebEditView> self(this);
    QElapsedTimer waited;
    waited.start();
    // The page may be given a renderer of its own meanwhile: judged from then.
    qint64 judgedFromMs = 0;
    RendererProgress progress(RendererWatch::instance()->rendererOf(m_page));
    QTimer judge;
    judge.setSingleShot(true);
    connect(&judge, &QTimer::timeout, &loop, [&] {
        if (!self) { // nothing left to wait for
            loop.finish();
            return;
        }
        const qint64 pid = RendererWatch::instance()->rendererOf(m_page);
        if (pid != progress.pid() && pid > 0) {
            progress = RendererProgress(pid);
            judgedFromMs = waited.elapsed();
            judge.start(RendererProgress::kJudgedOverMs);
        } else if (progress.stillWorking(waited.elapsed() - judgedFromMs)) {
            judge.start(RendererProgress::kJudgedOverMs);
        } else {
            stuck = true;
            loop.finish();
        }
    });
    judge.start(limitMs);
    const WaitEnd end = wait(loop, true);
    return end == WaitEnd::Finished && stuck ? WaitEnd::Stuck : end;
}

// A script that gets no answer within the full time limit (kScriptTimeout
// or more), nor it or a script after it within kStuckGrace, from a renderer
// that makes no progress, finds the renderer stuck: it is ended, and the
// pages come back. A renderer that works on the script is waited for.
QVariant WebEditView::evaluate(const QString &script, bool *ok, int timeoutMs, bool mayEndRenderer)
{
    // Shared with the callback, which may come after the time limit, when
    // the loop below is gone: it then finds no loop and drops the answer.
    struct Answer
    {
        PageWaitLoop *loop = nullptr;
        QVariant value;
        bool arrived = false;
    };
    if (m_rendererLost) {
        if (ok)
            *ok = false;
        return QVariant(); // no answer comes
    }
    const auto answer = std::make_shared<Answer>();
    PageWaitLoop loop;
    answer->loop = &loop;
    m_page->runJavaScript(script, QWebEngineScript::ApplicationWorld, [answer](const QVariant &value) {
        if (!answer->loop)
            return;
        answer->value = value;
        answer->arrived = true;
        answer->loop->finish();
    });
    const bool judged = mayEndRenderer && timeoutMs >= kScriptTimeout;
    WaitEnd end = WaitEnd::Finished;
    bool timedOut = false;
    if (!answer->arrived) {
        // No answer comes from a renderer that ended.
        connect(m_page, &QWebEnginePage::renderProcessTerminated, &loop, &PageWaitLoop::finish);
        const QPointer<WebEditView> self(this);
        QTimer::singleShot(timeoutMs, &loop, [&] {
            timedOut = true;
            if (!judged || !self || answer->arrived) {
                loop.finish();
                return;
            }
            qCWarning(lcJournals) << "A page script got no answer within" << timeoutMs << "ms; waiting on";
            // A renderer that answers this one lost the first answer, but lives.
            m_page->runJavaScript(QStringLiteral("0"), QWebEngineScript::ApplicationWorld, [answer](const QVariant &) {
                if (answer->loop)
                    answer->loop->finish();
            });
        });
        end = judged ? waitOnRenderer(loop, timeoutMs + kStuckGrace) : wait(loop);
    }
    answer->loop = nullptr;
    const bool alive = end != WaitEnd::Gone;
    if (ok)
        *ok = alive && answer->arrived;
    if (alive && timedOut && !answer->arrived && !judged)
        qCWarning(lcJournals) << "A page script got no answer within" << timeoutMs << "ms";
    if (alive && !answer->arrived && !m_rendererLost) {
        if (end == WaitEnd::Stuck) {
            qCWarning(lcJournals) << "A page script got no answer, and its renderer makes no progress";
            RendererWatch::instance()->endRenderer(m_page);
        } else if (end == WaitEnd::WriterRestarts) {
            qCWarning(lcJournals) << "The writer restarts the page display, which did not answer a script";
            RendererWatch::instance()->endRenderer(m_page);
        } else if (end == WaitEnd::WriterStopped) {
            qCWarning(lcJournals) << "The writer stopped waiting for a page script";
        }
    }
    return alive ? answer->value : QVariant();
}

bool WebEditView::settleInput()
{
    if (!m_inputPending)
        return true;
    m_inputPending = false;
    const int number = sendMarker();
    if (number < 0)
        return true;
    // Markers presumed lost are not waited for again.
    const int expected = number - m_markersMissing;

    const QPointer<WebEditView> self(this);
    QElapsedTimer clock;
    clock.start();
    int seen = -1;
    while (clock.elapsed() < kMarkerTimeout) {
        bool ok = false;
        seen = evaluate(QStringLiteral("window.__meridaneEdit ? window.__meridaneEdit.markers : -1"),
                        &ok, kMarkerTimeout)
                   .toInt();
        if (!self)
            return false;
        if (!ok || seen < 0 || seen >= expected)
            break;
    }
    if (seen < expected) {
        qCWarning(lcJournals) << "The page did not confirm the input sent to it";
        // Waits count on from what the page has seen; a copy's proof keeps
        // the markers' own numbers (one that comes late still counts).
        m_markersMissing = number - qMax(seen, 0);
    }
    return true;
}

int WebEditView::sendMarker()
{
    QWidget *target = qobject_cast<QWidget *>(m_focusProxy.data());
    if (!target)
        return -1;
    const int number = ++m_markersSent;
    m_markerInput.append({number, m_sent.input});
    m_sendingMarker = true;
    QKeyEvent press(QEvent::KeyPress, kMarkerKey, Qt::NoModifier);
    QKeyEvent release(QEvent::KeyRelease, kMarkerKey, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &press);
    QCoreApplication::sendEvent(target, &release);
    m_sendingMarker = false;
    return number;
}

QVariant WebEditView::runScript(const QString &script, bool *ok, int timeoutMs)
{
    if (!pageReady()) {
        if (ok)
            *ok = false;
        return QVariant();
    }
    noteCommand(); // it may change the page
    return readPage(script, ok, timeoutMs);
}

QVariant WebEditView::readPage(const QString &script, bool *ok, int timeoutMs)
{
    if (ok)
        *ok = false;
    m_htmlAtLoadValid = false; // a script may change the page
    // Again after the input is settled: the renderer may end meanwhile.
    if (!pageReady() || !settleInput() || !pageReady())
        return QVariant();
    return evaluate(script, ok, timeoutMs);
}

QString WebEditView::toHtml(bool *ok)
{
    // Twice at most: a renderer that ended meanwhile (also one that the wait
    // ended, and whose page is back already) is read again once its page is back.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (m_rendererLost && !restorePage()) {
            // Not shown again (yet): the copy is what the page held.
            if (ok)
                *ok = m_copyValid;
            return m_copyValid ? m_copyHtml : QString();
        }
        if (!m_hasDocument) {
            // A page whose load did not finish holds what it was given: its
            // copy. One never loaded is empty.
            if (ok)
                *ok = !m_loadFailed || m_copyValid;
            return !m_loadFailed ? QLatin1String("") : m_copyValid ? m_copyHtml : QString();
        }
        if (m_htmlAtLoadValid && !m_inputPending && !m_contentsChangePending) {
            if (ok)
                *ok = true;
            return m_htmlAtLoad;
        }
        const quint64 endsBefore = m_rendererEnds;
        bool answered = false;
        const QVariant html = readPage(QLatin1String(kToHtmlScript), &answered);
        if (answered || m_rendererEnds == endsBefore) {
            if (ok)
                *ok = answered;
            return answered ? html.toString() : QString();
        }
    }
    if (ok)
        *ok = false;
    return QString();
}

QString WebEditView::selectedText(bool *ok)
{
    return readPage(QStringLiteral("getSelection().toString()"), ok).toString();
}

bool WebEditView::execCommand(const QString &command, const QVariant &value)
{
    return runScript(PageScript::call(QStringLiteral("document.execCommand"), {command, false, value}))
        .toBool();
}

bool WebEditView::queryCommandState(const QString &command)
{
    return readPage(PageScript::call(QStringLiteral("document.queryCommandState"), {command})).toBool();
}

bool WebEditView::queryCommandEnabled(const QString &command)
{
    return readPage(PageScript::call(QStringLiteral("document.queryCommandEnabled"), {command}))
        .toBool();
}

QString WebEditView::queryCommandValue(const QString &command)
{
    return readPage(PageScript::call(QStringLiteral("document.queryCommandValue"), {command}))
        .toString();
}

void WebEditView::triggerAction(EditAction action)
{
    if (!pageReady())
        return;
    switch (action) {
    case Paste:
        paste();
        break;
    case Cut:
    case Copy:
        // Scripts may not touch the clipboard; the engine's own commands may.
        // They travel with the input, so the next script waits for them.
        // A cut counts as input (WebEditPage).
        m_page->triggerAction(action == Cut ? QWebEnginePage::Cut : QWebEnginePage::Copy);
        m_inputPending = true;
        m_htmlAtLoadValid = false;
        break;
    default:
        execCommand(commandName(action));
        break;
    }
}

QString WebEditView::actionStatesScript()
{
    static const QString script = [] {
        QStringList commands;
        for (const ActionCommand &c : kActionCommands)
            commands << QLatin1String(c.command);
        return PageScript::call(QLatin1String(kActionStatesFunction), {commands});
    }();
    return script;
}

QHash<WebEditView::EditAction, WebEditView::ActionState> WebEditView::actionStates()
{
    if (!pageReady())
        return statesFrom(QVariantMap(), false);
    bool ok = false;
    const QVariantMap answer = readPage(actionStatesScript(), &ok).toMap();
    return statesFrom(answer, ok);
}

void WebEditView::actionStatesLater(const std::function<void(const QHash<EditAction, ActionState> &)> &done)
{
    m_statesDone = done;
    if (m_statesAwaited) {
        m_statesAgain = true; // the page may have changed since it was asked
        return;
    }
    askActionStates();
}

void WebEditView::askActionStates()
{
    if (!m_hasDocument || m_rendererLost || !m_page)
        return; // the states follow once a page is there
    m_statesAwaited = true;
    const QPointer<WebEditView> self(this);
    const int document = m_documentSerial;
    m_page->runJavaScript(actionStatesScript(), QWebEngineScript::ApplicationWorld,
                          [self, document](const QVariant &answer) {
                              if (!self || !self->m_statesAwaited)
                                  return;
                              self->m_statesAwaited = false;
                              if (std::exchange(self->m_statesAgain, false)) {
                                  self->askActionStates();
                                  return;
                              }
                              if (document != self->m_documentSerial || !self->m_statesDone)
                                  return;
                              // Called last: the receiver may ask again.
                              const auto done = self->m_statesDone;
                              done(self->statesFrom(answer.toMap(), true));
                          });
}

QHash<WebEditView::EditAction, WebEditView::ActionState> WebEditView::statesFrom(const QVariantMap &answer,
                                                                                 bool answered) const
{
    QHash<EditAction, ActionState> states;
    for (const ActionCommand &c : kActionCommands)
        states.insert(c.action, ActionState());
    if (!answered)
        return states;
    const QVariantList enabled = answer.value(QStringLiteral("enabled")).toList();
    const QVariantList checked = answer.value(QStringLiteral("checked")).toList();
    const bool hasRange = answer.value(QStringLiteral("hasRange")).toBool();
    const bool hasCaret = answer.value(QStringLiteral("hasCaret")).toBool();
    for (const ActionCommand &c : kActionCommands) {
        ActionState &state = states[c.action];
        // The engine keeps clipboard commands from scripts, so it calls them
        // disabled; they are enabled as a menu would show them.
        switch (c.action) {
        case Cut:
            state.enabled = m_editable && hasRange;
            break;
        case Copy:
            state.enabled = hasRange;
            break;
        case Paste:
            state.enabled = m_editable && hasCaret && clipboardHasData();
            break;
        default:
            state.enabled = enabled.value(c.action).toBool();
            state.checked = c.hasState && checked.value(c.action).toBool();
            break;
        }
    }
    return states;
}

WebEditView::ActionState WebEditView::actionState(EditAction action)
{
    return actionStates().value(action);
}

bool WebEditView::findText(const QString &text, FindFlags flags)
{
    if (text.isEmpty())
        return false;
    // window.find(text, caseSensitive, backwards, wrapAround, wholeWord,
    // searchInFrames, showDialog) moves the real selection.
    return readPage(PageScript::call(QStringLiteral("window.find"),
                                      {text, flags.testFlag(FindCaseSensitively),
                                       flags.testFlag(FindBackward),
                                       flags.testFlag(FindWrapsAroundDocument), false, false, false}))
        .toBool();
}

void WebEditView::setEditable(bool editable)
{
    m_editable = editable;
    readPage(PageScript::call(QStringLiteral("(function (on) { document.designMode = on ? 'on' : 'off'; })"),
                               {editable}));
}

void WebEditView::setZoomPercent(int percent)
{
    m_zoomPercent = qBound(kMinimumZoom, percent, kMaximumZoom);
    if (m_view)
        m_view->setZoomFactor(m_zoomPercent / 100.0);
}

void WebEditView::moveToStart()
{
    readPage(PageScript::call(QLatin1String(kMoveCaretFunction), {false}));
}

void WebEditView::moveToEnd()
{
    readPage(PageScript::call(QLatin1String(kMoveCaretFunction), {true}));
}

void WebEditView::reportLink(const QUrl &url)
{
    // Queued: the receiver may ask the user, which must not happen inside
    // the engine's navigation call.
    QMetaObject::invokeMethod(
        this, [this, url] { emit linkClicked(url); }, Qt::QueuedConnection);
}

void WebEditView::notePageChange(bool contents, int changes, int document)
{
    if (contents) {
        m_htmlAtLoadValid = false;
        if (document == m_documentSerial && changes > m_sent.pageChanges) {
            m_sent.pageChanges = changes;
            m_copyRetries = 0;
            // A report that comes after a copy which holds its change asks for none.
            if (changes > m_copyHolds.pageChanges)
                scheduleCopy();
        }
    }
    (contents ? m_contentsChangePending : m_selectionChangePending) = true;
    if (m_waitDepth == 0)
        m_changeTimer->start();
}

void WebEditView::emitPageChanges()
{
    if (m_waitDepth > 0)
        return; // emitted when the wait ends
    const bool contents = std::exchange(m_contentsChangePending, false);
    const bool selection = std::exchange(m_selectionChangePending, false);
    const QPointer<WebEditView> self(this);
    if (contents)
        emit contentsChanged();
    if (self && selection)
        emit selectionChanged();
}

bool WebEditView::pageReady()
{
    return (!m_rendererLost || restorePage()) && m_hasDocument;
}

void WebEditView::noteInput()
{
    ++m_sent.input;
    m_copyRetries = 0;
    // One marker after each burst of input: a copy that the page makes
    // after it has seen the marker holds that input.
    if (!m_markerQueued && m_hasDocument && !m_rendererLost) {
        m_markerQueued = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_markerQueued = false;
                if (m_hasDocument && !m_rendererLost)
                    sendMarker();
            },
            Qt::QueuedConnection);
    }
    scheduleCopy();
}

void WebEditView::noteCommand()
{
    ++m_sent.commands;
    m_copyRetries = 0;
    scheduleCopy();
}

bool WebEditView::isCopyCurrent() const
{
    return m_copyValid && m_copyHolds.input >= m_sent.input && m_copyHolds.commands >= m_sent.commands
           && m_copyHolds.pageChanges >= m_sent.pageChanges;
}

// A moment after the last change, but no later than a copy's interval after
// the first change not copied: typing that never pauses is copied as well.
void WebEditView::scheduleCopy()
{
    if (!m_hasDocument || m_rendererLost)
        return;
    if (!m_uncopiedSince.isValid())
        m_uncopiedSince.start();
    // A large page is copied less often: each copy costs the renderer a
    // moment for every megabyte.
    const qint64 pageSize = qMin<qsizetype>(m_copyHtml.size(), 64 * 1024 * 1024);
    const qint64 quiet = kCopyDelay + pageSize / 2048;
    const qint64 ceiling = kCopyMaxDelay + pageSize * kCopyCeilingPerMiB / (1024 * 1024);
    const qint64 interval = qMax<qint64>(kCopyMaxDelay, qMin(kCopyCostShare * m_lastCopyMs, ceiling));
    const qint64 left = qMax<qint64>(0, interval - m_uncopiedSince.elapsed());
    m_copyTimer->start(int(qMin(quiet, left)));
}

void WebEditView::notePageBytes(qint64 bytes)
{
    if (bytes == m_pageBytes)
        return;
    m_pageBytes = bytes;
    emit pageBytesChanged(bytes);
}

void WebEditView::keepCopy(const QString &html)
{
    m_copyHtml = html;
    notePageBytes(utf8Size(html));
    m_copyValid = true;
    m_copyHolds = m_sent;
    m_inputHeldFloor = m_sent.input;
    m_markerInput.clear();
}

quint64 WebEditView::inputHeldAt(int markers)
{
    while (!m_markerInput.isEmpty() && m_markerInput.first().first <= markers)
        m_inputHeldFloor = qMax(m_inputHeldFloor, m_markerInput.takeFirst().second);
    return m_inputHeldFloor;
}

// What the copy cost the renderer: its time for the copy, or, when the
// machine is busy and the renderer waited for the processor meanwhile, the
// processor time the renderer used from the copy's request to its answer,
// whichever is less.
void WebEditView::noteCopyCost(qint64 rendererMs, qint64 renderer, qint64 processorAtAskMs)
{
    const qint64 processorNow = renderer > 0 ? RendererProgress::processorMs(renderer) : -1;
    const qint64 processorMs =
        processorAtAskMs >= 0 && processorNow >= processorAtAskMs ? processorNow - processorAtAskMs : rendererMs;
    m_lastCopyMs = qMax<qint64>(0, qMin(rendererMs, processorMs));
}

// Asynchronous: the writer goes on typing while the engine answers. One
// copy at a time: changes made meanwhile are copied after its answer (an
// answer overdue by minutes is not waited for).
void WebEditView::copyPage()
{
    constexpr qint64 kCopyOverdueMs = 120000;
    if (!m_hasDocument || m_rendererLost || !m_page
        || (m_copyAwaited != 0 && m_copyAskedAt.elapsed() < kCopyOverdueMs))
        return;
    m_copyTimer->stop();
    m_uncopiedSince.invalidate();
    const QPointer<WebEditView> self(this);
    const quint64 commands = m_sent.commands; // the copy's script runs after those sent before it
    const int document = m_documentSerial;
    const quint64 request = m_copyAwaited = ++m_copiesAsked;
    const qint64 renderer = m_page->renderProcessPid();
    const qint64 processorAtAsk = renderer > 0 ? RendererProgress::processorMs(renderer) : -1;
    m_copyAskedAt.start();
    m_page->runJavaScript(
        copyScript(m_pageCopy.request()), QWebEngineScript::ApplicationWorld,
        [self, commands, document, request, renderer, processorAtAsk](const QVariant &answer) {
            if (!self || self->m_copyAwaited != request)
                return; // asked of a document replaced or lost since
            self->m_copyAwaited = 0;
            const QVariantList copy = answer.toList();
            self->noteCopyCost(qRound64(copy.value(1).toDouble()), renderer, processorAtAsk);
            if (self->m_documentSerial != document || self->m_rendererLost)
                return;
            if (!self->m_pageCopy.apply(copy.value(0))) {
                self->scheduleCopy(); // whole, the next time
            } else {
                self->m_copyHtml = self->m_pageCopy.html();
                self->notePageBytes(utf8Size(self->m_copyHtml));
                self->m_copyValid = true;
                const int markers = copy.value(3).toInt();
                self->m_copyHolds = {markers >= 0 ? self->inputHeldAt(markers) : self->m_inputHeldFloor, commands,
                                     copy.value(2).toInt()};
            }
            if (self->isCopyCurrent()) {
                // Reports that came after the request are held by it.
                self->m_uncopiedSince.invalidate();
                self->m_copyTimer->stop();
            } else if (!self->m_copyTimer->isActive() && self->m_copyRetries++ < kCopyRetries) {
                // Changes counted that it does not hold are copied in their turn.
                self->scheduleCopy();
            }
        });
}

void WebEditView::rendererEnded()
{
    // A load under way tries again by itself; a view without a page has nothing to show again.
    if (m_loading || !m_hasDocument || m_rendererLost)
        return;
    m_rendererLost = true;
    m_lostChanges = !isCopyCurrent();
    m_inputAtEnd = m_sent.input;
    ++m_rendererEnds;
    // A large page, ended by itself again soon after the page was shown
    // again from its copy, while the writer worked on it: the page may be
    // what ends the renderer (one it cannot hold), and showing it again
    // would end it again.
    const bool changedSinceShown = m_sent.input != m_shownWith.input || m_sent.commands != m_shownWith.commands
                                   || m_sent.pageChanges > 0;
    m_recoveryStopped = m_copyHtml.size() >= kLargePageChars && m_shownByRestore && changedSinceShown
                        && m_shownAt.isValid()
                        && m_shownAt.elapsed() < kRepeatedEndMs
                        && !RendererWatch::instance()->endedRenderer(m_shownRenderer);
    qCWarning(lcJournals) << (m_recoveryStopped ? "The page process ended again soon after the page was shown again;"
                                                  " the page is kept from its copy"
                                                : "The page process ended; the page is shown again from its copy");
    m_hasDocument = false;
    m_htmlAtLoadValid = false;
    m_inputPending = false;
    m_copyTimer->stop();
    m_uncopiedSince.invalidate();
    m_copyAwaited = 0;
    m_statesAwaited = m_statesAgain = false; // no answer comes
    RendererWatch::instance()->pageLost(this);
    if (!m_recoveryStopped) {
        QTimer::singleShot(0, this, &WebEditView::restorePage);
        return;
    }
    QTimer::singleShot(0, this, [this] {
        if (!m_rendererLost || !m_recoveryStopped)
            return;
        setTrouble(Trouble::RecoveryStopped);
        RendererWatch::instance()->pageRestored(this, window(), false,
                                                m_lostChanges || m_sent.input != m_inputAtEnd);
    });
}

bool WebEditView::restorePage()
{
    if (!m_rendererLost)
        return true;
    if (m_loading || m_restoring || m_recoveryStopped)
        return false; // asked from inside the restoring load: not yet; or only when asked
    m_restoring = true;
    // Input sent to the page after its renderer ended went with it.
    const bool lostChanges = m_lostChanges || m_sent.input != m_inputAtEnd;
    const QPointer<WebEditView> self(this);
    const bool shown = m_copyValid && loadHtml(m_copyHtml);
    if (!self)
        return false;
    m_restoring = false;
    if (!shown) {
        // Tried again when the page is next used; its copy stands in meanwhile.
        m_rendererLost = true;
        m_hasDocument = false;
        m_lostChanges = lostChanges;
        setTrouble(Trouble::NotRestored);
    } else {
        m_lostChanges = false;
    }
    RendererWatch::instance()->pageRestored(this, window(), shown, lostChanges);
    if (shown)
        emit pageRestored(lostChanges);
    return shown;
}

bool WebEditView::reloadFromCopy()
{
    if (m_trouble == Trouble::None || m_loading || m_restoring || !m_copyValid)
        return m_trouble == Trouble::None;
    m_recoveryStopped = false;
    if (m_rendererLost)
        return restorePage();
    // A copy taken from the page as it was given or last copied.
    const QString html = m_copyHtml;
    return loadHtml(html);
}

void WebEditView::setTrouble(Trouble trouble)
{
    if (trouble == m_trouble)
        return;
    m_trouble = trouble;
    // A page that is not shown takes no input: it would go nowhere.
    if (m_view)
        m_view->setEnabled(trouble == Trouble::None);
    emit troubleChanged();
}

#include "webeditview.moc"
