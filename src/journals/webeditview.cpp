#include "journals/webeditview.h"

#include "base/bytesize.h"
#include "base/quotedtext.h"
#include "base/tracelog.h"
#include "exchange/exchangelimits.h"
#include "exchange/exchangestatus.h"
#include "exchange/textdecoder.h"
#include "exchange/xmlreading.h"
#include "input/editinput.h"
#include "input/inputjudge.h"
#include "journals/pageactionstates.h"
#include "journals/pagebytes.h"
#include "journals/pagecopykeeper.h"
#include "journals/pagepaste.h"
#include "journals/pagerecovery.h"
#include "journals/pagescript.h"
#include "journals/pagewait.h"
#include "journals/pagewaiter.h"
#include "journals/rendererwatch.h"
#include "journals/scratchfolder.h"
#include "journals/spareeditview.h"
#include "journals/webeditpage.h"

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <algorithm>
#include <memory>
#include <utility>

namespace {

// A key no keyboard in use has. Sent after input whose effect a script is
// about to read: the page counts it (and hides it from everything else), and
// once the count is up, everything sent before it has been handled. With
// Shift held it asks the page for a copy too (PageCopyKeeper).
constexpr Qt::Key kMarkerKey = Qt::Key_F24;
constexpr int kMarkerTimeout = 1000; // ms

// The engine refuses in-memory pages whose percent-encoded form exceeds this.
constexpr int kMaxInMemoryPage = 2 * 1024 * 1024 - 30;

// The page's HTML, and what it holds as a copy does (PageCopyKeeper): the
// page's count of its changes and of the input markers it has seen, the
// document's serial and the caret's place (-1 and null without the edit
// script).
const char kToHtmlScript[] = R"JS(
(function () {
  const doctype = document.doctype;
  const root = document.documentElement;
  const edit = window.__meridaneEdit;
  return [(doctype ? new XMLSerializer().serializeToString(doctype) + '\n' : '') + (root ? root.outerHTML : ''),
          edit ? edit.changes : -1, edit ? edit.markers : -1, edit ? edit.serial : -1,
          edit && edit.caretPlace ? edit.caretPlace() : null];
})()
)JS";

// Collapses the selection at the document's start or end, so the caret
// lands where typing can go: in the first (last) text the page shows when
// that comes before (after) anything else it shows, else through the
// engine's own caret movement, which lays out the whole page to find the
// boundary (seconds for a large table). With takeFocus false the page's
// document is not focused: a page shown by itself that did not have the
// keyboard in its window does not take it there.
const char kMoveCaretFunction[] = R"JS(
(function (toEnd, takeFocus) {
  const root = document.body || document.documentElement;
  if (!root)
    return false;
  // Without a focused element an empty body takes no typing.
  if (takeFocus !== false)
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

// Puts the caret where the page's edit script found it as it made a copy
// (a path of child indices from the body, and an offset: see WebEditPage),
// on a page shown again from that copy; false when the page has no such place.
const char kPlaceCaretFunction[] = R"JS(
(function (place, takeFocus) {
  const body = document.body;
  if (!place || !body || !Array.isArray(place.path))
    return false;
  let node = body;
  for (const index of place.path) {
    node = node.childNodes[index];
    if (!node)
      return false;
  }
  const length = node.nodeType === Node.TEXT_NODE ? node.length : node.childNodes.length;
  if (takeFocus)
    body.focus({ preventScroll: true });
  getSelection().collapse(node, Math.min(Math.max(0, place.offset | 0), length));
  const element = node.nodeType === Node.TEXT_NODE ? node.parentNode : node;
  if (element && element.scrollIntoView)
    element.scrollIntoView({ block: 'nearest' });
  return true;
})
)JS";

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

QString tooLargeForAPage(const QString &fileName)
{
    return WebEditView::tr("The file \"%1\" is larger than %2, the most a page may hold.")
        .arg(QuotedText::isolatedPath(fileName), ByteSize::text(WebEditView::maxPageBytes()));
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

// The page views that exist.
QList<WebEditView *> &liveEditViews()
{
    static QList<WebEditView *> views;
    return views;
}

bool isKeyEvent(QEvent::Type type)
{
    return type == QEvent::ShortcutOverride || type == QEvent::KeyPress || type == QEvent::KeyRelease;
}

} // namespace

void WebEditView::startEngine()
{
    const SafeWebPage page; // the engine starts with the first page and stays
}

void WebEditView::prepareSpareViews(QWidget *keeper)
{
    SpareEditView::prepare(keeper);
}

bool WebEditView::hasReadySpare()
{
    return SpareEditView::hasReady();
}

void WebEditView::dropSpareViews()
{
    SpareEditView::drop();
}

qint64 WebEditView::maxPageBytes()
{
    return ExchangeLimits::kMaxPageBytes;
}

WebEditView::WebEditView(QWidget *parent)
    : QWidget(parent)
    , m_copies(new PageCopyKeeper(this))
    , m_waiter(std::make_unique<PageWaiter>(this))
    , m_actionStates(std::make_unique<PageActionStates>(this))
    , m_paste(std::make_unique<PagePaste>(this))
    , m_recovery(std::make_unique<PageRecovery>(this))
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
    m_caretTimer = new QTimer(this);
    m_caretTimer->setSingleShot(true);
    m_caretTimer->setInterval(kCaretRestMs);
    connect(m_caretTimer, &QTimer::timeout, this, &WebEditView::learnCaret);
    m_reportTimer = new QTimer(this);
    m_reportTimer->setSingleShot(true);
    m_reportTimer->setInterval(kReportSpacing);
    connect(m_reportTimer, &QTimer::timeout, this, &WebEditView::askForReports);
    connect(m_copies, &PageCopyKeeper::pageBytesChanged, this, &WebEditView::pageBytesChanged);
}

WebEditView::~WebEditView()
{
    // The page answers the scripts still under way as it goes; their
    // answers look at this view, which must still be whole then. The
    // receiver of the states asked may be going already.
    m_actionStates->forget();
    delete std::exchange(m_view, nullptr);
    m_page = nullptr;
    if (m_countedAsPageView) {
        SpareEditView::pageViewGone();
        liveEditViews().removeOne(this);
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
    if (const SpareEditView::Taken spare = SpareEditView::take(); spare.view) {
        // The spare becomes this view's: its page, channel and scripts are
        // those every editor makes. A scratch folder this view already gave
        // out stays its own (its path may be held as the editor's current
        // file); else the spare's becomes it.
        m_view = spare.view;
        m_page = spare.page;
        m_page->setView(this);
        spare.bridge->setView(this);
        // What the spare's page reported went to nobody: it reports again.
        m_reportTimer->start();
        if (m_scratchFolder.isEmpty())
            m_scratchFolder = spare.folder;
        else
            QDir(spare.folder).removeRecursively();
        m_view->setParent(this);
        m_view->show();
    } else {
        m_view = new QWebEngineView(this);
        WebEditBridge *bridge = nullptr;
        m_page = WebEditPage::make(this, m_view, &bridge);
    }
    watchRenderer();
    m_countedAsPageView = true;
    SpareEditView::pageViewMade();
    liveEditViews().append(this);
    m_view->setZoomFactor(m_zoomPercent / 100.0);
    // The engine makes the widget that receives input later, as a child.
    m_view->installEventFilter(this);
    layout()->addWidget(m_view);
    setFocusProxy(m_view);
}

void WebEditView::watchRenderer()
{
    connect(m_page, &QWebEnginePage::renderProcessTerminated, this, [this] { m_recovery->rendererEnded(); });
    RendererWatch::instance()->watchPage(m_page);
}

// A page whose renderer ended is not loaded again: in a document that the
// engine shows in such a page it does not always run the page's scripts
// (without the edit script the page confirms no input marker and sends no
// copy, from then on), and it gives that page the keyboard, activating its
// window, whichever window or program has the keyboard then. A new page
// runs its scripts in every document, and takes the keyboard only as the
// view gives it. The page ended reports to nobody, and goes once the event
// loop has left whatever still waits on it.
void WebEditView::renewPage()
{
    WebEditPage *ended = m_page;
    disconnect(ended, nullptr, this, nullptr);
    ended->setView(nullptr);
    if (auto *bridge = ended->findChild<WebEditBridge *>())
        bridge->setView(nullptr);
    WebEditBridge *bridge = nullptr;
    m_page = WebEditPage::make(this, m_view, &bridge);
    watchRenderer();
    ended->deleteLater();
}

bool WebEditView::eventFilter(QObject *watched, QEvent *event)
{
    if (isKeyEvent(event->type())) {
        // A handed-back key reaches no shortcut of the window: it is the page's.
        if (m_passingOnKey && watched == parentWidget() && event->type() == QEvent::ShortcutOverride) {
            event->accept();
            return true;
        }
        if (watched == m_view)
            m_keyThroughView = event; // on its way here
    }
    if (watched == m_view) {
        if (event->type() == QEvent::ChildAdded)
            QTimer::singleShot(0, this, &WebEditView::watchFocusProxy);
        // The view takes the drops for the page.
        return event->type() == QEvent::Drop && m_paste->takeDrop(m_view, static_cast<QDropEvent *>(event));
    }
    if (watched == m_focusProxy && !m_sendingMarker) {
        if ((event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) && m_editable) {
            const auto *key = static_cast<QKeyEvent *>(event);
            const bool plainText =
                key->key() == Qt::Key_V && key->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier);
            if (key->matches(QKeySequence::Paste) || plainText) {
                // The paste key is the view's: the engine gets neither the
                // key nor, before it, the question whether it takes it as a
                // shortcut. Asked that, the engine keeps its own paste
                // command for the key, and gives it to the next key it gets
                // instead, which then types nothing.
                event->accept();
                if (event->type() == QEvent::ShortcutOverride)
                    return true;
                noteCommand(); // the paste's script, not the key, reaches the page
                // Not inside the input's delivery: a paste waits for the page.
                // What is typed after the key comes after the pasted text.
                QMetaObject::invokeMethod(
                    this, [this, plainText, held = InputJudge::instance()->holdForCommand()] { paste(plainText); },
                    Qt::QueuedConnection);
                return true;
            }
        }
        if ((event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease)
            && static_cast<QMouseEvent *>(event)->button() == Qt::MiddleButton && m_editable
            && QGuiApplication::clipboard()->supportsSelection()) {
            if (event->type() == QEvent::MouseButtonPress) {
                const QPointF position = static_cast<QMouseEvent *>(event)->position();
                QMetaObject::invokeMethod(
                    this,
                    [this, position, held = InputJudge::instance()->holdForCommand()] {
                        m_paste->pasteSelectionAt(position);
                    },
                    Qt::QueuedConnection);
            }
            return true;
        }
        if (event->type() == QEvent::Drop
            && m_paste->takeDrop(static_cast<QWidget *>(watched), static_cast<QDropEvent *>(event)))
            return true;
        if (!m_editable)
            reportInputNotTaken(event);
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::InputMethod:
        case QEvent::Drop:
            if (mayEdit(event))
                noteInput(EditInput::typedText(*event));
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

bool WebEditView::event(QEvent *event)
{
    if (isKeyEvent(event->type()) && m_view) {
        // Every key for the page passes the engine's view first; the engine
        // sends one it hands back straight here.
        if (std::exchange(m_keyThroughView, nullptr) != event) {
            takeHandedBackKey(static_cast<QKeyEvent *>(event));
            return true;
        }
    }
    return QWidget::event(event);
}

void WebEditView::takeHandedBackKey(QKeyEvent *key)
{
    key->accept();
    if (key->type() == QEvent::ShortcutOverride)
        return; // the page took it as its own: no shortcut runs it again
    // Out of the engine's handling of the input, in the order handed back.
    const std::shared_ptr<QKeyEvent> copy(key->clone());
    QMetaObject::invokeMethod(
        this, [this, copy] { passOnHandedBackKey(copy.get()); }, Qt::QueuedConnection);
}

void WebEditView::passOnHandedBackKey(QKeyEvent *key)
{
    const QPointer<QWidget> parent = parentWidget();
    if (!parent)
        return;
    const QPointer<WebEditView> self(this);
    m_passingOnKey = true;
    parent->installEventFilter(this);
    QCoreApplication::sendEvent(parent, key);
    if (!self)
        return;
    m_passingOnKey = false;
    if (parent)
        parent->removeEventFilter(this);
}

void WebEditView::reportInputNotTaken(const QEvent *input)
{
    const QString typed = EditInput::typedText(*input);
    if (!typed.isEmpty())
        emit inputNotTaken(typed);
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
    m_copies->keep(html); // until the page can be read
    const QByteArray bytes = QByteArray("\xEF\xBB\xBF") + withCharsetDeclaration(html).toUtf8();
    return loadThroughScratchFile(bytes, QByteArrayLiteral("text/html;charset=UTF-8"));
}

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
            why = tr("Cannot read the file \"%1\": %2").arg(QuotedText::isolatedPath(fileName), file.errorString());
        else if (bytes.size() > maxPageBytes())
            why = tooLargeForAPage(fileName);
    }
    // The page holds the file's text, which may take more bytes than the
    // file (Latin-1 letters take two in UTF-8), and more again once its
    // markup is completed: measured as the page would be, before it changes.
    QString html;
    qint64 pageBytes = 0;
    if (why.isEmpty()) {
        TextDecoder decoder(TextDecoder::MarkOrHtmlCharset);
        if (!decoder.decode(bytes, fileName)) {
            why = decoder.status().message();
        } else {
            html = withCharsetDeclaration(decoder.text());
            pageBytes = loadedPageBytes(html);
            if (pageBytes > maxPageBytes())
                why = tr("The file \"%1\" makes a page of %2, larger than %3, the most a page may hold.")
                          .arg(QuotedText::isolatedPath(fileName), ByteSize::textBeside(pageBytes, maxPageBytes()),
                               ByteSize::textBeside(maxPageBytes(), pageBytes));
        }
    }
    if (!why.isEmpty()) {
        if (refusal)
            *refusal = why;
        return false;
    }
    m_copies->invalidate(); // copied once the page is there
    if (!loadThroughScratchFile(QByteArray("\xEF\xBB\xBF") + html.toUtf8(),
                                QByteArrayLiteral("text/html;charset=UTF-8")))
        return false;
    if (!m_copies->isValid()) // until its copy comes
        m_copies->notePageBytes(pageBytes);
    return true;
}

qint64 WebEditView::loadedPageBytes(const QString &html)
{
    if (m_hasDocument && !m_recovery->isLost()) {
        static const QString measure = QLatin1String("(function (html) {") + PageBytes::script()
                                       + QLatin1String("return pageBytes.document(html); })");
        bool ok = false;
        const QVariant bytes =
            readPage(PageScript::call(measure, {html}), &ok,
                     kScriptTimeout + int(PageBytes::ofText(html) * kPasteTimePerMiB / (1024 * 1024)));
        if (ok && bytes.canConvert<qint64>())
            return bytes.toLongLong();
    }
    return PageBytes::ofText(html);
}

bool WebEditView::loadThroughScratchFile(const QByteArray &bytes, const QByteArray &mimeType)
{
    // Whatever happens below, the page no longer stands for what it showed.
    ++m_documentSerial;
    m_copies->newDocument();
    m_actionStates->forgetAnswers(); // no answer of the old document's counts
    m_recovery->newDocument();
    m_hasDocument = false;
    m_htmlAtLoadValid = false;
    m_loadFailed = true;
    m_opening = true;
    view();
    // Relative pictures are looked for in the working folder, as they were
    // when the page was handed over there.
    const QString workDir = QDir::currentPath();
    const QString path = scratchFilePath();
    m_page->redirectFolder(m_scratchFolder, workDir);
    if (!path.isEmpty()) {
        const QUrl url = QUrl::fromLocalFile(path);
        // A hand-over file, read at once and never kept: not synced to the
        // disk, and the writer's alone (0600). A write that fails loads the
        // page from memory below.
        if (ScratchFolder::writePrivateFile(path, bytes))
            return loadAndWait([this, url] { m_page->load(url); });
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
            const PageWaiter::End end = m_waiter->waitOnRenderer(loop, kLoadTimeout, PageWaiter::For::Load);
            if (end == PageWaiter::End::Gone)
                return false;
            waiting = nullptr;
            if (finished || ended)
                break;
            if (end == PageWaiter::End::WriterStopped) {
                qCWarning(lcJournals) << "The writer stopped waiting for a page to load";
                givenUp = true;
                break;
            }
            RendererWatch *watch = RendererWatch::instance();
            if (end == PageWaiter::End::Stuck) {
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
        m_recovery->setTrouble(Trouble::NotLoaded);
        return false;
    }
    m_hasDocument = true;
    m_loadFailed = false;
    afterLoad();
    m_recovery->setTrouble(Trouble::None);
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
    if (document != m_documentSerial || m_hasDocument || m_loading || m_recovery->isStopped())
        return;
    qCWarning(lcJournals) << "A page given up on has loaded after all";
    m_recovery->takeLateLoad();
}

void WebEditView::afterLoad()
{
    watchFocusProxy();
    m_markersSent = 0; // the new document counts from 0
    m_markersMissing = 0;
    m_copies->documentShown();
    m_recovery->noteShown();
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
        // It comes as the first copy's pieces, which later copies build on
        // (see PageCopyKeeper).
        // A page shown again from its copy has its caret where it was then;
        // of the pages shown by themselves, only the one the writer typed
        // into takes the keyboard in its window (its document's focus, which
        // activates no window).
        const bool takeFocus = !m_recovery->isShownByItself() || m_recovery->takesKeyboard();
        // A page shown again where its caret is not known has it at its end,
        // where writers type on; a page loaded anew, at its start.
        const bool toEnd = m_recovery->isRestoring();
        QString caret = PageScript::call(QLatin1String(kMoveCaretFunction), {toEnd, takeFocus});
        if (const QVariant place = m_recovery->caretToRestore(); place.isValid())
            caret = QLatin1Char('(') + PageScript::call(QLatin1String(kPlaceCaretFunction), {place, takeFocus})
                    + QLatin1String(" || ") + caret + QLatin1Char(')');
        bool ok = false;
        const QVariant html =
            m_waiter->evaluate(QStringLiteral("if (window.__meridaneEdit) window.__meridaneEdit.serial = %1;"
                                              "document.designMode = 'on';")
                                       .arg(m_documentSerial)
                                   + caret + QLatin1Char(';') + m_copies->pieces().request(),
                               &ok, kScriptTimeout, false); // a page just loaded may still be laid out
        if (ok && m_copies->pieces().apply(html) && !m_inputPending && !m_contentsChangePending) {
            m_htmlAtLoad = m_copies->pieces().html();
            m_htmlAtLoadValid = true;
            m_copies->keep(m_htmlAtLoad);
        }
    }
    if (!m_copies->isValid())
        m_copies->copyNow();
}

QUrl WebEditView::url() const
{
    return m_page ? m_page->url() : QUrl();
}

void WebEditView::waitsEnded()
{
    if (m_contentsChangePending || m_selectionChangePending)
        m_changeTimer->start();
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
        seen = m_waiter
                   ->evaluate(QStringLiteral("window.__meridaneEdit ? window.__meridaneEdit.markers : -1"), &ok,
                              kMarkerTimeout)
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

int WebEditView::sendMarker(bool askCopy)
{
    QWidget *target = qobject_cast<QWidget *>(m_focusProxy.data());
    if (!target)
        return -1;
    const int number = ++m_markersSent;
    m_copies->noteMarker(number);
    m_sendingMarker = true;
    const Qt::KeyboardModifiers modifiers = askCopy ? Qt::ShiftModifier : Qt::NoModifier;
    QKeyEvent press(QEvent::KeyPress, kMarkerKey, modifiers);
    QKeyEvent release(QEvent::KeyRelease, kMarkerKey, modifiers);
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
    return m_waiter->evaluate(script, ok, timeoutMs);
}

QString WebEditView::toHtml(bool *ok)
{
    // Twice at most: a renderer that ended meanwhile (also one that the wait
    // ended, and whose page is back already) is read again once its page is back.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (m_recovery->isLost() && !m_recovery->restore()) {
            // Not shown again (yet): the copy is what the page held.
            if (ok)
                *ok = m_copies->isValid();
            return m_copies->isValid() ? m_copies->html() : QString();
        }
        if (!m_hasDocument) {
            // A page whose load did not finish holds what it was given: its
            // copy. One never loaded is empty.
            if (ok)
                *ok = !m_loadFailed || m_copies->isValid();
            return !m_loadFailed ? QLatin1String("") : m_copies->isValid() ? m_copies->html() : QString();
        }
        if (m_htmlAtLoadValid && !m_inputPending && !m_contentsChangePending) {
            if (ok)
                *ok = true;
            return m_htmlAtLoad;
        }
        const quint64 endsBefore = m_recovery->rendererEnds();
        const quint64 commands = m_copies->sent().commands; // the read runs after them
        bool answered = false;
        const QVariantList read = readPage(QLatin1String(kToHtmlScript), &answered).toList();
        answered = answered && read.value(0).typeId() == QMetaType::QString;
        if (answered || m_recovery->rendererEnds() == endsBefore) {
            if (ok)
                *ok = answered;
            if (!answered)
                return QString();
            const QString html = read.value(0).toString();
            // What a save reads is a copy as good as any: a page shown again
            // is never older than what was stored.
            if (read.value(3).toInt() == m_documentSerial)
                m_copies->takeRead(html, commands, read.value(1).toInt(), read.value(2).toInt(), read.value(4));
            return html;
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
        execCommand(PageActionStates::commandName(action));
        break;
    }
}

QHash<WebEditView::EditAction, WebEditView::ActionState> WebEditView::actionStates()
{
    return m_actionStates->now();
}

void WebEditView::actionStatesLater(const std::function<void(const QHash<EditAction, ActionState> &)> &done)
{
    m_actionStates->later(done);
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

void WebEditView::notePageChanges(bool contents, bool selection, int changes, int document)
{
    if (contents) {
        m_htmlAtLoadValid = false;
        if (document == m_documentSerial)
            m_copies->notePageChanges(changes);
        m_actionStates->noteChange();
        m_contentsChangePending = true;
    }
    if (selection)
        m_selectionChangePending = true;
    if (m_waiter->depth() == 0)
        m_changeTimer->start();
    // The caret moved alone: once it rests, its place is learnt (a copy made
    // after a change carries it anyway), so that a page shown again has it
    // where the writer left it.
    if (selection && !contents)
        m_caretTimer->start();
    // The page reports again once asked: what comes meanwhile, in one report.
    if (!m_reportTimer->isActive())
        m_reportTimer->start();
}

void WebEditView::learnCaret()
{
    if (!m_hasDocument || m_recovery->isLost() || !m_copies->isCurrent())
        return; // a copy is due, and carries it
    const QPointer<WebEditView> self(this);
    const int document = m_documentSerial;
    m_page->runJavaScript(QStringLiteral("window.__meridaneEdit && window.__meridaneEdit.caretPlace"
                                         " ? window.__meridaneEdit.caretPlace() : null"),
                          QWebEngineScript::ApplicationWorld, [self, document](const QVariant &place) {
                              if (self && document == self->m_documentSerial && place.isValid() && !place.isNull())
                                  self->m_copies->noteCaret(place);
                          });
}

// Also while a document loads: the one that reported may be the one loading.
// A renderer started again runs the page's script afresh, reporting at once.
void WebEditView::askForReports()
{
    if (m_page && !m_recovery->isLost())
        m_page->runJavaScript(QStringLiteral("window.__meridaneEdit && window.__meridaneEdit.reportAgain();"),
                              QWebEngineScript::ApplicationWorld);
}

void WebEditView::emitPageChanges()
{
    if (m_waiter->depth() > 0)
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
    return (!m_recovery->isLost() || m_recovery->restore()) && m_hasDocument;
}

// Input costs the page nothing further: a marker follows it only where a
// read waits for it (settleInput()) or a copy is to hold it (PageCopyKeeper).
void WebEditView::noteInput(const QString &typed)
{
    m_actionStates->noteChange();
    m_copies->noteInput(typed);
}

void WebEditView::noteCommand()
{
    m_copies->noteCommand();
}

bool WebEditView::isCopyCurrent() const
{
    return m_copies->isCurrent();
}

QString WebEditView::pageCopy() const
{
    return m_copies->html();
}

bool WebEditView::hasPageCopy() const
{
    return m_copies->isValid();
}

qint64 WebEditView::pageBytes() const
{
    return m_copies->pageBytes();
}

WebEditView::PasteResult WebEditView::paste(bool plainTextOnly, QClipboard::Mode mode)
{
    return m_paste->paste(plainTextOnly, mode);
}

WebEditView::PasteResult WebEditView::insertHtml(const QString &markup)
{
    return m_paste->insertHtml(markup);
}

QVariant WebEditView::restingCaret() const
{
    return m_copies->caret();
}

bool WebEditView::isPageLost() const
{
    return m_recovery->isLost();
}

bool WebEditView::hasKeyboard() const
{
    return window()->isActiveWindow() && hasFocusInWindow();
}

bool WebEditView::hasFocusInWindow() const
{
    // As its renderer ends, the engine's widget that takes the input goes,
    // and the keyboard with it.
    return holdsFocus(window()->focusWidget());
}

bool WebEditView::holdsFocus(const QWidget *focus) const
{
    return isVisible() && (!focus || focus == this || isAncestorOf(focus));
}

bool WebEditView::holdsUncopiedTyping()
{
    const QList<WebEditView *> &views = liveEditViews();
    return std::any_of(views.cbegin(), views.cend(),
                       [](const WebEditView *view) { return view->m_hasDocument && !view->m_copies->holdsAllInput(); });
}

bool WebEditView::anyPageOpening()
{
    const QList<WebEditView *> &views = liveEditViews();
    return std::any_of(views.cbegin(), views.cend(), [](const WebEditView *view) { return view->m_opening; });
}

WebEditView::Trouble WebEditView::trouble() const
{
    return m_recovery->trouble();
}

bool WebEditView::reloadFromCopy()
{
    return m_recovery->reloadFromCopy();
}
