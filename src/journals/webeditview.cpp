#include "journals/webeditview.h"

#include "journals/editinput.h"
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
#include <QEventLoop>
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
// selection through the web channel and counts the input markers.
const char kEditScript[] = R"JS(
(function () {
  'use strict';
  const edit = window.__meridaneEdit = { markers: 0 };
  let bridge = null;
  let contents = false;
  let selection = false;
  function report() {
    if (!bridge)
      return;
    if (contents) {
      contents = false;
      bridge.contentsChanged();
    }
    if (selection) {
      selection = false;
      bridge.selectionChanged();
    }
  }
  new MutationObserver(function () { contents = true; report(); })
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

// The page's copy: its HTML, and the ms the renderer took to make it (the
// time it spent on the copy, without the time the request waited behind
// the writer's typing).
QString copyScript()
{
    return QLatin1String("(function () { const start = performance.now(); const html = ") + QLatin1String(kToHtmlScript)
           + QLatin1String("; return [html, performance.now() - start]; })()");
}

// Collapses the selection at the document's start or end through the
// engine's own caret movement, so the caret lands where typing can go.
const char kMoveCaretFunction[] = R"JS(
(function (toEnd) {
  const root = document.body || document.documentElement;
  if (!root)
    return false;
  // Without a focused element an empty body takes no typing.
  root.focus({ preventScroll: true });
  const selection = getSelection();
  selection.collapse(root, toEnd ? root.childNodes.length : 0);
  selection.modify('move', toEnd ? 'forward' : 'backward', 'documentboundary');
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
    script.setSourceCode(channelLibrary() + QLatin1String(kEditScript));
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
    void contentsChanged()
    {
        if (m_view)
            m_view->notePageChange(true);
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

    // The context menu's Paste comes here too: the view pastes.
    void triggerAction(WebAction action, bool checked = false) override
    {
        if ((action == Paste || action == PasteAndMatchStyle) && m_view) {
            m_view->paste(action == PasteAndMatchStyle);
            return;
        }
        SafeWebPage::triggerAction(action, checked);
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
    // answers look at this view, which must still be whole then.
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
                noteChange();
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
                noteChange();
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
    noteChange();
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

bool WebEditView::loadFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return false;
    m_copyValid = false; // copied once the page is there
    return loadThroughScratchFile(bytes, QByteArrayLiteral("text/html"));
}

bool WebEditView::loadThroughScratchFile(const QByteArray &bytes, const QByteArray &mimeType)
{
    // Whatever happens below, the page no longer stands for what it showed.
    ++m_documentSerial;
    m_copyTimer->stop();
    m_uncopiedSince.invalidate();
    m_copyAwaited = 0;
    if (std::exchange(m_rendererLost, false) && !m_restoring) // another page in place of the one lost
        RendererWatch::instance()->pageRestored(this, window(), true, m_lostChanges);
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
// renderer that makes no progress (it is then ended, see RendererWatch), is
// tried once more with a fresh renderer. A renderer that works on the load
// is given its time.
bool WebEditView::loadAndWait(const std::function<void()> &startLoad)
{
    if (m_loading)
        return false; // asked from inside another load's wait
    view();
    const QPointer<WebEditView> self(this);
    bool succeeded = false;
    m_loading = true;
    for (int attempt = 0; attempt < 2 && !succeeded; ++attempt) {
        QEventLoop loop;
        bool finished = false;
        bool ended = false;
        connect(m_page, &QWebEnginePage::loadFinished, &loop, [&](bool ok) {
            finished = true;
            succeeded = ok;
            loop.quit();
        });
        connect(m_page, &QWebEnginePage::renderProcessTerminated, &loop, [&] {
            ended = true;
            loop.quit();
        });
        startLoad();
        bool stuck = false;
        if (!finished && !ended && !waitOnRenderer(loop, kLoadTimeout, &stuck))
            return false;
        if (ended) {
            succeeded = false;
            continue;
        }
        if (finished || !stuck)
            break;
        qCWarning(lcJournals) << "A page did not load within" << kLoadTimeout
                              << "ms, and its renderer makes no progress";
        // A renderer that answers is only slow with this page: it stays.
        RendererWatch *watch = RendererWatch::instance();
        if (watch->knownRendererAnswers(kStuckGrace) || !self || !watch->endRenderer(m_page) || !self)
            break;
    }
    if (!self)
        return false;
    m_loading = false;
    if (!succeeded)
        return false;
    m_hasDocument = true;
    m_loadFailed = false;
    afterLoad();
    return true;
}

void WebEditView::afterLoad()
{
    watchFocusProxy();
    m_markersSent = 0; // the new document counts from 0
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
        bool ok = false;
        const QVariant html = evaluate(QStringLiteral("document.designMode = 'on';")
                                           + PageScript::call(QLatin1String(kMoveCaretFunction), {false})
                                           + QLatin1Char(';') + QLatin1String(kToHtmlScript),
                                       &ok, kScriptTimeout, false); // a page just loaded may still be laid out
        if (ok && html.typeId() == QMetaType::QString && !m_inputPending && !m_contentsChangePending) {
            m_htmlAtLoad = html.toString();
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

bool WebEditView::wait(QEventLoop &loop)
{
    const QPointer<WebEditView> self(this);
    ++m_waitDepth;
    // A view deleted meanwhile (its page deleted from inside another wait)
    // has nothing left to wait for.
    connect(this, &QObject::destroyed, &loop, &QEventLoop::quit);
    {
        const PageWait underWay;
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    if (!self)
        return false;
    if (--m_waitDepth == 0 && (m_contentsChangePending || m_selectionChangePending))
        m_changeTimer->start();
    return true;
}

bool WebEditView::waitOnRenderer(QEventLoop &loop, int limitMs, bool *stuck)
{
    *stuck = false;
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
            loop.quit();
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
            *stuck = true;
            loop.quit();
        }
    });
    judge.start(limitMs);
    return wait(loop);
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
        QEventLoop *loop = nullptr;
        QVariant value;
        bool arrived = false;
    };
    if (m_rendererLost) {
        if (ok)
            *ok = false;
        return QVariant(); // no answer comes
    }
    const auto answer = std::make_shared<Answer>();
    QEventLoop loop;
    answer->loop = &loop;
    m_page->runJavaScript(script, QWebEngineScript::ApplicationWorld, [answer](const QVariant &value) {
        if (!answer->loop)
            return;
        answer->value = value;
        answer->arrived = true;
        answer->loop->quit();
    });
    const bool judged = mayEndRenderer && timeoutMs >= kScriptTimeout;
    bool alive = true;
    bool timedOut = false;
    bool stuck = false;
    if (!answer->arrived) {
        // No answer comes from a renderer that ended.
        connect(m_page, &QWebEnginePage::renderProcessTerminated, &loop, &QEventLoop::quit);
        const QPointer<WebEditView> self(this);
        QTimer::singleShot(timeoutMs, &loop, [&] {
            timedOut = true;
            if (!judged || !self || answer->arrived) {
                loop.quit();
                return;
            }
            qCWarning(lcJournals) << "A page script got no answer within" << timeoutMs << "ms; waiting on";
            // A renderer that answers this one lost the first answer, but lives.
            m_page->runJavaScript(QStringLiteral("0"), QWebEngineScript::ApplicationWorld, [answer](const QVariant &) {
                if (answer->loop)
                    answer->loop->quit();
            });
        });
        alive = judged ? waitOnRenderer(loop, timeoutMs + kStuckGrace, &stuck) : wait(loop);
    }
    answer->loop = nullptr;
    if (ok)
        *ok = alive && answer->arrived;
    if (alive && timedOut && !answer->arrived && !judged)
        qCWarning(lcJournals) << "A page script got no answer within" << timeoutMs << "ms";
    if (alive && stuck && !answer->arrived && !m_rendererLost) {
        qCWarning(lcJournals) << "A page script got no answer, and its renderer makes no progress";
        RendererWatch::instance()->endRenderer(m_page);
    }
    return alive ? answer->value : QVariant();
}

bool WebEditView::settleInput()
{
    if (!m_inputPending)
        return true;
    m_inputPending = false;
    QWidget *target = qobject_cast<QWidget *>(m_focusProxy.data());
    if (!target)
        return true;

    const int expected = ++m_markersSent;
    m_sendingMarker = true;
    QKeyEvent press(QEvent::KeyPress, kMarkerKey, Qt::NoModifier);
    QKeyEvent release(QEvent::KeyRelease, kMarkerKey, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &press);
    QCoreApplication::sendEvent(target, &release);
    m_sendingMarker = false;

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
        m_markersSent = qMax(seen, 0); // count on from what the page has seen
    }
    return true;
}

QVariant WebEditView::runScript(const QString &script, bool *ok, int timeoutMs)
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
    // Twice at most: a renderer ended meanwhile is read again once its page is back.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (m_rendererLost && !restorePage()) {
            // Not shown again (yet): the copy is what the page held.
            if (ok)
                *ok = m_copyValid;
            return m_copyValid ? m_copyHtml : QString();
        }
        if (!m_hasDocument) {
            if (ok)
                *ok = !m_loadFailed;
            return m_loadFailed ? QString() : QLatin1String("");
        }
        if (m_htmlAtLoadValid && !m_inputPending && !m_contentsChangePending) {
            if (ok)
                *ok = true;
            return m_htmlAtLoad;
        }
        bool answered = false;
        const QVariant html = runScript(QLatin1String(kToHtmlScript), &answered);
        if (answered || !m_rendererLost) {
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
    return runScript(QStringLiteral("getSelection().toString()"), ok).toString();
}

bool WebEditView::execCommand(const QString &command, const QVariant &value)
{
    return runScript(PageScript::call(QStringLiteral("document.execCommand"), {command, false, value}))
        .toBool();
}

bool WebEditView::queryCommandState(const QString &command)
{
    return runScript(PageScript::call(QStringLiteral("document.queryCommandState"), {command})).toBool();
}

bool WebEditView::queryCommandEnabled(const QString &command)
{
    return runScript(PageScript::call(QStringLiteral("document.queryCommandEnabled"), {command}))
        .toBool();
}

QString WebEditView::queryCommandValue(const QString &command)
{
    return runScript(PageScript::call(QStringLiteral("document.queryCommandValue"), {command}))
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
        m_page->triggerAction(action == Cut ? QWebEnginePage::Cut : QWebEnginePage::Copy);
        m_inputPending = true;
        m_htmlAtLoadValid = false;
        if (action == Cut)
            noteChange();
        break;
    default:
        execCommand(commandName(action));
        break;
    }
}

QHash<WebEditView::EditAction, WebEditView::ActionState> WebEditView::actionStates()
{
    QHash<EditAction, ActionState> states;
    for (const ActionCommand &c : kActionCommands)
        states.insert(c.action, ActionState());
    if (!pageReady())
        return states;

    QStringList commands;
    for (const ActionCommand &c : kActionCommands)
        commands << QLatin1String(c.command);
    bool ok = false;
    const QVariantMap answer
        = runScript(PageScript::call(QLatin1String(kActionStatesFunction), {commands}), &ok).toMap();
    if (!ok)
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
    return runScript(PageScript::call(QStringLiteral("window.find"),
                                      {text, flags.testFlag(FindCaseSensitively),
                                       flags.testFlag(FindBackward),
                                       flags.testFlag(FindWrapsAroundDocument), false, false, false}))
        .toBool();
}

void WebEditView::setEditable(bool editable)
{
    m_editable = editable;
    runScript(PageScript::call(QStringLiteral("(function (on) { document.designMode = on ? 'on' : 'off'; })"),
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
    runScript(PageScript::call(QLatin1String(kMoveCaretFunction), {false}));
}

void WebEditView::moveToEnd()
{
    runScript(PageScript::call(QLatin1String(kMoveCaretFunction), {true}));
}

void WebEditView::reportLink(const QUrl &url)
{
    // Queued: the receiver may ask the user, which must not happen inside
    // the engine's navigation call.
    QMetaObject::invokeMethod(
        this, [this, url] { emit linkClicked(url); }, Qt::QueuedConnection);
}

void WebEditView::notePageChange(bool contents)
{
    if (contents) {
        m_htmlAtLoadValid = false;
        noteChange();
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

void WebEditView::noteChange()
{
    ++m_changeSerial;
    if (!m_hasDocument || m_rendererLost)
        return;
    scheduleCopy();
}

// A moment after the last change, but no later than a copy's interval after
// the first change not copied: typing that never pauses is copied as well.
void WebEditView::scheduleCopy()
{
    if (!m_uncopiedSince.isValid())
        m_uncopiedSince.start();
    // A large page is copied less often: each copy costs the renderer a
    // moment for every megabyte.
    const qint64 quiet = kCopyDelay + qMin<qsizetype>(m_copyHtml.size(), 64 * 1024 * 1024) / 2048;
    const qint64 interval = qMax<qint64>(kCopyMaxDelay, kCopyCostShare * m_lastCopyMs);
    const qint64 left = qMax<qint64>(0, interval - m_uncopiedSince.elapsed());
    m_copyTimer->start(int(qMin(quiet, left)));
}

void WebEditView::keepCopy(const QString &html)
{
    m_copyHtml = html;
    m_copyValid = true;
    m_copySerial = m_changeSerial;
}

// Asynchronous: the writer goes on typing while the engine answers. One
// copy at a time: changes made meanwhile are copied after its answer (an
// answer overdue beyond the time a working renderer is given is not waited
// for).
void WebEditView::copyPage()
{
    if (!m_hasDocument || m_rendererLost || !m_page
        || (m_copyAwaited != 0 && m_copyAskedAt.elapsed() < RendererProgress::kBusyLimit))
        return;
    m_copyTimer->stop();
    m_uncopiedSince.invalidate();
    const QPointer<WebEditView> self(this);
    const quint64 serial = m_changeSerial;
    const int document = m_documentSerial;
    const quint64 request = m_copyAwaited = ++m_copiesAsked;
    m_copyAskedAt.start();
    static const QString script = copyScript();
    m_page->runJavaScript(script, QWebEngineScript::ApplicationWorld,
                          [self, serial, document, request](const QVariant &answer) {
                              if (!self || self->m_copyAwaited != request)
                                  return; // asked of a document replaced or lost since
                              self->m_copyAwaited = 0;
                              const QVariantList copy = answer.toList();
                              const QVariant html = copy.value(0);
                              self->m_lastCopyMs = qRound64(copy.value(1).toDouble());
                              if (self->m_documentSerial != document || self->m_rendererLost)
                                  return;
                              if (html.typeId() == QMetaType::QString) {
                                  self->m_copyHtml = html.toString();
                                  self->m_copyValid = true;
                                  self->m_copySerial = serial;
                              }
                              if (self->m_uncopiedSince.isValid() && !self->m_copyTimer->isActive())
                                  self->scheduleCopy();
                          });
}

void WebEditView::rendererEnded()
{
    // A load under way tries again by itself; a view without a page has nothing to show again.
    if (m_loading || !m_hasDocument || m_rendererLost)
        return;
    qCWarning(lcJournals) << "The page process ended; the page is shown again from its copy";
    m_rendererLost = true;
    m_lostChanges = !isCopyCurrent();
    m_hasDocument = false;
    m_htmlAtLoadValid = false;
    m_inputPending = false;
    m_copyTimer->stop();
    m_uncopiedSince.invalidate();
    m_copyAwaited = 0;
    RendererWatch::instance()->pageLost(this);
    QTimer::singleShot(0, this, &WebEditView::restorePage);
}

bool WebEditView::restorePage()
{
    if (!m_rendererLost)
        return true;
    if (m_loading || m_restoring)
        return false; // asked from inside the restoring load: not yet
    m_restoring = true;
    const bool lostChanges = m_lostChanges;
    const QPointer<WebEditView> self(this);
    const bool shown = m_copyValid && loadHtml(m_copyHtml);
    if (!self)
        return false;
    m_restoring = false;
    if (!shown) {
        // Tried again when the page is next used; its copy stands in meanwhile.
        m_rendererLost = true;
        m_hasDocument = false;
    } else {
        m_lostChanges = false;
    }
    RendererWatch::instance()->pageRestored(this, window(), shown, lostChanges);
    if (shown)
        emit pageRestored(lostChanges);
    return shown;
}

#include "webeditview.moc"
