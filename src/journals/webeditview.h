#pragma once
// An editable web page for the HTML editor, with synchronous answers.
//
// The web engine answers every question about its page asynchronously, and
// keys, mouse clicks and clipboard commands reach the page by another road
// than scripts do. WebEditView waits for those answers in a local event loop
// (user input held back, with a time limit, the wait cursor shown once a
// wait lasts: PageWait) and, before any script runs, makes sure that the
// input already sent has been handled, so a read that follows a keystroke
// sees that keystroke.
//
// The engine view is made only when a page is loaded (or view() is called):
// an editor that is kept hidden just to open links costs no renderer.
//
// The page's content is data, never code (SafeWebPage): no script of the
// page runs and it reaches no file or address but its local pictures. The
// view's own scripts run in the application's script world. A paste is made
// here, not by the engine: the clipboard's content, and what another program
// drops into the page, reach the page only as PastedHtml makes them.
//
// All page views share one renderer process. When it ends, or stops
// answering (a load gets no answer within its time limit, a script neither
// within its full time limit nor kStuckGrace after it, or, while nobody
// waits on the pages, RendererWatch's check of the renderer goes unanswered,
// and the renderer makes no progress: one that works is waited for, see
// RendererProgress; one that does not is ended, see RendererWatch), every
// view shows its page again from a copy of the page's HTML that it keeps on
// the program's side, taken a moment (kCopyDelay) after each change and,
// while changes keep coming, every kCopyMaxDelay or so: what is lost is at
// most the last moments' changes, and pageRestored() tells whether any
// were. A change
// is what the page reports, and any input that may edit the page
// (EditInput: typed text, Backspace, Delete, Enter, Tab, cut, paste, undo,
// drops...; not navigation, modifier keys or the window's shortcuts), until
// the copy that follows it. Until the page is back, toHtml() gives that copy.
#include "journals/findflags.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QFlags>
#include <QHash>
#include <QPointer>
#include <QUrl>
#include <QVariant>
#include <QWidget>

#include <functional>

class QDropEvent;
class QEventLoop;
class QMimeData;
class QTimer;
class QWebEnginePage;
class QWebEngineView;
class WebEditPage;

class WebEditView : public QWidget
{
    Q_OBJECT
public:
    // Flags of findText(): the same options the find dialog hands out.
    using FindFlag = PageFind::Flag;
    using FindFlags = PageFind::Flags;
    static constexpr FindFlag FindBackward = PageFind::FindBackward;
    static constexpr FindFlag FindCaseSensitively = PageFind::FindCaseSensitively;
    static constexpr FindFlag FindWrapsAroundDocument = PageFind::FindWrapsAroundDocument;

    // Editing commands that take no value. Commands with a value (formatBlock,
    // fontName, fontSize, foreColor, hiliteColor, createLink, insertImage,
    // insertHTML) go through execCommand(command, value).
    enum EditAction {
        Undo,
        Redo,
        Cut,
        Copy,
        Paste,
        SelectAll,
        Bold,
        Italic,
        Underline,
        StrikeThrough,
        AlignLeft,
        AlignCenter,
        AlignRight,
        AlignJustify,
        Indent,
        Outdent,
        OrderedList,
        UnorderedList,
        RemoveFormat,
        InsertHorizontalRule,
        Unlink,
    };
    Q_ENUM(EditAction)

    struct ActionState
    {
        bool enabled = false;
        bool checked = false; // bold at the caret, inside a list, ...
    };

    static constexpr int kMinimumZoom = 25;  // percent
    static constexpr int kMaximumZoom = 400; // percent
    static constexpr int kScriptTimeout = 5000; // ms, for one script answer
    static constexpr int kLoadTimeout = 15000;  // ms, for one page load
    static constexpr int kCopyDelay = 500;      // ms after a change until the page is copied
    // While changes keep coming, the page is still copied kCopyMaxDelay
    // after the first change that no copy holds; a page whose copy takes
    // the renderer longer (a large one), kCopyCostShare times as long as
    // its last copy took after it, so that copies take little from the
    // typing.
    static constexpr int kCopyMaxDelay = 2000; // ms
    static constexpr int kCopyCostShare = 10;
    // ms that a page whose script ran past its time limit has to answer
    // it or another, before its renderer counts as stuck if it makes no
    // progress (RendererProgress)
    static constexpr int kStuckGrace = 10000;
    // A paste of up to this many bytes can be undone; a larger one is put
    // into the page directly, which is many times faster for megabytes.
    static constexpr qint64 kUndoablePasteBytes = 256 * 1024;
    static constexpr int kPasteTimePerMiB = 5000; // ms a paste may take per MiB, beyond kScriptTimeout

    enum class PasteResult { Pasted, Nothing, TooLarge, Failed };

    explicit WebEditView(QWidget *parent = nullptr);
    ~WebEditView() override;

    // Starts the web engine now. Its processes are made from this one, which
    // costs least while the program is small: before a large journal is read.
    static void startEngine();
    // From now on, while no page view exists, a view with an empty page is
    // kept ready (made a moment after this call, and again once the last
    // page view is gone), so that the page of the next editor opened loads
    // without waiting for the web engine to start. While page views exist
    // none is kept: a closed editor window is kept for the next entry
    // instead, and each page costs the renderer its memory. The spare lives,
    // hidden, inside `keeper` (a widget that lives as long as the program)
    // and goes with it, at the end of the event loop or with
    // dropSpareViews(). Calls after the first change nothing while the
    // keeper lives.
    static void prepareSpareViews(QWidget *keeper);
    static bool hasReadySpare(); // a spare waits, its empty page loaded
    // No spare is kept from now on (one waiting is deleted): for a program
    // that ends without its event loop, as the engine must not outlive a page.
    static void dropSpareViews();
    static constexpr int kSpareDelay = 300; // ms after which the program counts as idle

    // The file through which loadHtml() and loadFile() hand the page to the
    // engine: "jtmp.html" in a folder of this view's own inside the
    // program's private scratch folder (ScratchFolder), made on the first
    // call and removed with the view; the path, once given, stays the same
    // for the view's life. Empty when no private folder can be made: pages
    // then load from memory. Loading from a file URL lets the
    // page show pictures given by file URLs; relative pictures are looked
    // for in the working folder.
    QString scratchFilePath();

    bool hasView() const { return m_view != nullptr; }
    QWebEngineView *view(); // made on first call
    QWebEnginePage *page(); // likewise

    // Loads text as the page: written to the scratch file as UTF-8 (with a
    // byte order mark, which outranks any other charset the text declares,
    // and <meta charset="utf-8"> added when it declares none) and loaded from
    // there. Returns when the page is there; false when it could not be loaded.
    // When the scratch file cannot be written the page is loaded from memory
    // instead, so an old scratch file is never shown in its place. After a
    // failed load the view holds no page: toHtml() fails (rather than give an
    // empty page to be saved) until a load succeeds.
    bool loadHtml(const QString &html);
    // Loads a file's bytes as the page, as HTML whatever the file's suffix;
    // a missing or unreadable file returns false and changes nothing.
    // Without a declared charset the bytes are read as UTF-8.
    bool loadFile(const QString &fileName);
    bool hasDocument() const { return m_hasDocument; } // a load succeeded
    QUrl url() const; // of the page shown

    // The page's HTML as the engine serialises it (with its doctype), input
    // already sent included. A page never loaded gives an empty text. When the
    // last load failed, or the engine does not answer in time, *ok is false
    // and the text is null: callers must not take that for an empty page.
    QString toHtml(bool *ok = nullptr);
    QString selectedText(bool *ok = nullptr);

    // Runs a script of the program's own in the page (in a script world of
    // its own, apart from the page's scripts) and returns its result; *ok is
    // false when there is no page or no answer came within timeoutMs. With a
    // time limit of kScriptTimeout or more, a renderer that works on the
    // script past it (RendererProgress) is waited for. A result arriving
    // later is dropped. Build values into the script with
    // PageScript::literal() or PageScript::call().
    QVariant runScript(const QString &script, bool *ok = nullptr, int timeoutMs = kScriptTimeout);

    // document.execCommand; the value is passed as given (null when
    // omitted). Returns the engine's answer: false when it did nothing.
    bool execCommand(const QString &command, const QVariant &value = QVariant());
    bool queryCommandState(const QString &command);
    bool queryCommandEnabled(const QString &command);
    QString queryCommandValue(const QString &command);

    // Paste goes to paste().
    void triggerAction(EditAction action);
    // Pastes the clipboard at the selection: its HTML or its text (only its
    // text with plainTextOnly) as PastedHtml makes it. Paste keys, the Paste
    // action and the page's context menu all come here. A paste that would
    // make the page larger than maxPageBytes() is refused: pasteRefused().
    // A middle click pastes the selection (QClipboard::Selection), where the
    // platform has one, at the point clicked.
    PasteResult paste(bool plainTextOnly = false, QClipboard::Mode mode = QClipboard::Clipboard);
    // The largest page a paste may make, in bytes of UTF-8: that of the
    // largest text or HTML file the program takes in as a page.
    static qint64 maxPageBytes();
    ActionState actionState(EditAction action);
    // Every action's state in one round trip (for updating a tool bar).
    QHash<EditAction, ActionState> actionStates();

    // Selects the next (or previous) occurrence after the selection; returns
    // whether one was found. When none is, the selection stays.
    bool findText(const QString &text, FindFlags flags = {});

    // Design mode: on by default. Applied at once and to every later load.
    bool isEditable() const { return m_editable; }
    void setEditable(bool editable);

    // The page's HTML as last copied to the program's side, and whether that
    // copy holds every change seen since (input that cannot edit the page,
    // such as a shortcut of the window, leaves it current).
    QString pageCopy() const { return m_copyHtml; }
    bool isCopyCurrent() const { return m_copyValid && m_copySerial == m_changeSerial; }
    // The renderer ended and the page is not shown again yet.
    bool isPageLost() const { return m_rendererLost; }

    // Percent, kept within kMinimumZoom..kMaximumZoom; 100 at start.
    int zoomPercent() const { return m_zoomPercent; }
    void setZoomPercent(int percent);

public Q_SLOTS:
    void moveToStart(); // caret to the start of the document, scrolled there
    void moveToEnd();   // caret to the end of the document, scrolled there

Q_SIGNALS:
    // Something in the document changed: typing, a command, undo, a paste.
    // Emitted from the event loop, never from inside a synchronous call.
    void contentsChanged();
    // The selection or the caret moved.
    void selectionChanged();
    // A link was followed (only a page that is not editable follows links).
    // The page stays where it is; the receiver decides whether to open it.
    void linkClicked(const QUrl &url);
    // A paste was refused: the page would grow beyond limitBytes.
    void pasteRefused(qint64 limitBytes);
    // The page is shown again after its renderer ended (from its copy);
    // lostChanges: changes seen after the copy was taken (input that may
    // have edited the page included, even if the stopped renderer never
    // showed it) may be gone; false when the copy held every change.
    void pageRestored(bool lostChanges);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class WebEditBridge;
    friend class WebEditPage;

    void createView();
    void watchFocusProxy();
    bool loadThroughScratchFile(const QByteArray &bytes, const QByteArray &mimeType);
    bool loadAndWait(const std::function<void()> &startLoad);
    void afterLoad();
    // Runs the loop with user input held back; false when this view was
    // destroyed meanwhile (the caller must then return at once).
    bool wait(QEventLoop &loop);
    // As wait(), but once limitMs pass, the loop goes on only while the
    // page's renderer works (RendererProgress): *stuck is set when it was
    // quit for a renderer that made no progress.
    bool waitOnRenderer(QEventLoop &loop, int limitMs, bool *stuck);
    // mayEndRenderer: a late answer may mean a stuck renderer (see evaluate()).
    QVariant evaluate(const QString &script, bool *ok, int timeoutMs, bool mayEndRenderer = true);
    // Waits until the page has handled the input sent to it; false when this
    // view was destroyed meanwhile.
    bool settleInput();
    void reportLink(const QUrl &url); // a link the page followed: linkClicked(), queued
    void notePageChange(bool contents);
    void emitPageChanges();
    // True when a page is there to act on, shown again first if its
    // renderer ended.
    bool pageReady();
    PasteResult pasteData(const QMimeData *mime, bool plainTextOnly);
    bool placeCaretAt(const QPointF &position); // false without a page
    void pasteSelectionAt(const QPointF &position);
    // A drop from another program is put in as a paste is, at the point of
    // the drop; its data is copied first, as it lives only while the drop is
    // delivered.
    void dropAt(const QPointF &position, const QMimeData *mime);
    static QMimeData *copyOfDrop(const QMimeData *mime);
    // Takes a drop from another program that reached `target` (the view or
    // its input widget): true when it is put in as dropAt() puts it.
    bool takeDrop(QWidget *target, QDropEvent *drop);
    // Whether input that reached the page's input widget may change the page.
    bool mayEdit(const QEvent *input) const;
    void noteChange(); // the page may have changed: copied a moment later
    void scheduleCopy();
    void copyPage();
    void keepCopy(const QString &html);
    void rendererEnded();
    bool restorePage(); // false while the page cannot be shown again

    QWebEngineView *m_view = nullptr;
    WebEditPage *m_page = nullptr;
    QString m_scratchFolder; // this view's own, below ScratchFolder::path()
    bool m_countedAsPageView = false;
    QPointer<QObject> m_focusProxy; // where input to the page arrives
    QTimer *m_changeTimer = nullptr;
    int m_zoomPercent = 100;
    bool m_editable = true;
    bool m_hasDocument = false;
    bool m_loadFailed = false;
    bool m_loading = false;
    bool m_inputPending = false;  // input was sent that the page may not have handled yet
    bool m_sendingMarker = false;
    int m_markersSent = 0;        // input markers sent to the current document
    int m_waitDepth = 0;          // synchronous waits under way
    bool m_contentsChangePending = false;
    // The HTML read right after the last load, good until anything may have
    // changed the page (input, a script, a reported change).
    QString m_htmlAtLoad;
    bool m_htmlAtLoadValid = false;
    bool m_selectionChangePending = false;
    // The copy of the page kept on the program's side. The serials count
    // the changes seen: the copy holds all changes up to m_copySerial.
    QTimer *m_copyTimer = nullptr;
    QString m_copyHtml;
    bool m_copyValid = false;
    quint64 m_changeSerial = 0;
    quint64 m_copySerial = 0;
    QElapsedTimer m_uncopiedSince; // the first change after the last copy asked for
    quint64 m_copiesAsked = 0;
    quint64 m_copyAwaited = 0; // the copy asked whose answer is awaited (0: none)
    QElapsedTimer m_copyAskedAt;
    qint64 m_lastCopyMs = 0;  // the renderer's time for the last copy
    int m_documentSerial = 0; // counts loads: a copy of a replaced document is dropped
    bool m_rendererLost = false;
    bool m_lostChanges = false; // at the renderer's end, changes were not copied yet
    bool m_restoring = false;
};

