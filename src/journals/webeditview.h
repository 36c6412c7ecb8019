#pragma once
// An editable web page for the HTML editor, with synchronous answers.
//
// The web engine answers every question about its page asynchronously, and
// keys, mouse clicks and clipboard commands reach the page by another road
// than scripts do. WebEditView waits for those answers in a local event loop
// (user input held back, keys typed meanwhile kept for the page, with a
// time limit, the wait cursor shown once a wait lasts: PageWait, InputJudge)
// and, before any script runs, makes sure that the input already sent has
// been handled, so a read that follows a keystroke sees that keystroke.
//
// The engine view is made only when a page is loaded (or view() is called):
// an editor that is kept hidden just to open links costs no renderer.
//
// The page's content is data, never code (SafeWebPage): no script of the
// page runs and it reaches no file or address but its local pictures. The
// view's own scripts run in the application's script world. A paste is made
// here, not by the engine: the clipboard's content, and what another program
// drops into the page, reach the page only as PastedHtml makes them (the
// engine's own paste does nothing), and only as far as the page, as the
// paste would leave it, may hold (maxPageBytes()).
//
// All page views share one renderer process. When it ends, or stops
// answering (a load gets no answer within its time limit, a script neither
// within its full time limit nor kStuckGrace after it, or, while nobody
// waits on the pages, RendererWatch's check of the renderer goes unanswered,
// and the renderer makes no progress: one that works is waited for, see
// RendererProgress, and past kOfferDelay the writer may stop waiting or,
// where that throws no typing away, restart it, see PageWaiter; one that does
// not is ended, see RendererWatch), every view shows its page again from a
// copy of the page's HTML that it keeps on the program's side, taken a
// moment (kCopyDelay) after each change and, while changes keep coming,
// every kCopyMaxDelay or so (made then by the page as it takes an input
// marker that asks for it among the keys, see PageCopyKeeper), or, when
// newer, the page as toHtml() last read it (a save's read is a copy too):
// what is lost is at most the last moments' changes, and pageRestored()
// tells whether any were. It is shown in a new page of the engine, never in
// the page whose renderer ended (see renewPage()). A change is what the
// page reports, any input that may edit the page (EditInput: typed text,
// Backspace, Delete, Enter, Tab, cut, paste, undo, drops...; not
// navigation, modifier keys or the window's shortcuts), and any script or
// engine command that may edit it; a copy holds it when the page made the
// copy after it (the page counts its changes and the input markers sent
// after input, and each copy says how far it got). Until the page is back,
// toHtml() gives that copy.
//
// What typing costs the page's renderer beyond the engine's own work is
// kept to counts: no script of the program's runs for a key. The page
// reports its first change at once and later ones at most every
// kReportSpacing; an input marker follows input only where a read waits for
// it or a copy is due; the editing actions' states are asked once the
// typing pauses (actionStatesLater()).
//
// A key that the page took without acting on it (undo with nothing to undo,
// an arrow at the page's edge, a key it has no use for) is handed back by
// the engine, from inside its own handling of the input, where the page can
// answer nothing until that handling returns. The view takes such a key
// there: no shortcut of the window gets it (a page's own key would run its
// command a second time, and a command that waits for the page would wait
// for an answer that cannot come), and the widgets around the view get it
// from the event loop, as they would any key that the page did not use.
//
// A page that is not shown (its load did not finish, or it could not be
// shown again) says so (trouble()), is read from its copy, and can be shown
// again from it (reloadFromCopy()). A large page whose renderer ends by
// itself (not ended by the program) again soon after the page was shown
// again, while the writer worked on it, may be what ends it (a page the
// renderer cannot hold): it is not shown again by itself.
//
// The view's parts, each a class of its own: WebEditPage (the engine's page
// and the bridge its script reports through), SpareEditView (the view kept
// ready while the program idles), PageWaiter (the synchronous waits and the
// judgement of the renderer), PageCopyKeeper (the copy and the changes it
// holds), PageActionStates (the states of the editing actions), PagePaste
// (pastes, drops and inserted HTML) and PageRecovery (a renderer that ends, a page not
// shown). The view itself loads pages, reads them, runs commands and
// scripts, and sees the input that reaches the page.
#include "journals/findflags.h"

#include <QClipboard>
#include <QFlags>
#include <QHash>
#include <QPointer>
#include <QUrl>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <memory>

class PageActionStates;
class PageCopyKeeper;
class PagePaste;
class PageRecovery;
class PageWaiter;
class QKeyEvent;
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
    static constexpr int kCaretRestMs = 400;    // ms after the caret last moved until its place is learnt
    static constexpr int kReportSpacing = 250;  // ms from a change report until the page reports again
    // While changes keep coming, the page is still copied kCopyMaxDelay
    // after the first change that no copy holds; a page whose copy takes
    // the renderer longer (a large one), kCopyCostShare times as long as
    // its last copy took after it, so that copies take little from the
    // typing.
    static constexpr int kCopyMaxDelay = 2000; // ms
    static constexpr int kCopyCostShare = 10;
    // The copy's time is what it costs the renderer's processor, so that a
    // busy machine does not space copies out; and a page is copied at least
    // every kCopyMaxDelay plus kCopyCeilingPerMiB for each megabyte it holds.
    static constexpr int kCopyCeilingPerMiB = 1000; // ms
    // A large page (of kLargePageChars or more) that its renderer ends
    // again by itself within kRepeatedEndMs after the page was shown again
    // from its copy, and that the writer changed meanwhile, is not shown
    // again by itself: it may be more than the renderer can hold.
    static constexpr int kRepeatedEndMs = 5 * 60 * 1000;
    static constexpr qsizetype kLargePageChars = 1024 * 1024;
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
    // failed load the view shows no page (trouble()); toHtml() gives the text
    // as given (never an empty page), and a load that finishes after all is
    // taken then.
    bool loadHtml(const QString &html);
    // Loads a file as the page, as HTML whatever the file's suffix. Its
    // bytes are read in the encoding it declares (a byte order mark, an HTML
    // charset), else as UTF-8 when they are, else in what a detector finds
    // (TextDecoder). A file that fileRefusal() refuses, that cannot be read
    // or decoded, or that would make a page larger than maxPageBytes() (as
    // the page's renderer parses it, apart from the page shown: a page
    // grows as its text is decoded and its markup completed) returns false
    // (with the reason in *refusal) and changes nothing.
    bool loadFile(const QString &fileName, QString *refusal = nullptr);
    // Why the file cannot be loaded as a page (empty when it can): it is no
    // regular file (a pipe, a device...: never opened in a way that waits),
    // cannot be read, or is larger than maxPageBytes().
    static QString fileRefusal(const QString &fileName);
    bool hasDocument() const { return m_hasDocument; } // a load succeeded
    QUrl url() const; // of the page shown

    // The page's HTML as the engine serialises it (with its doctype), input
    // already sent included. A page never loaded gives an empty text; one
    // that is not shown (trouble()) gives its copy: the text it was given,
    // or as last copied. A read during which the renderer ended reads the
    // page shown again. When the engine does not answer (the writer stopped
    // waiting), or a file's load failed, *ok is false and the text is null:
    // callers must not take that for an empty page.
    QString toHtml(bool *ok = nullptr);
    QString selectedText(bool *ok = nullptr);

    // Runs a script of the program's own in the page (in a script world of
    // its own, apart from the page's scripts) and returns its result; *ok is
    // false when there is no page or no answer came within timeoutMs. With a
    // time limit of kScriptTimeout or more, a renderer that works on the
    // script past it (RendererProgress) is waited for. A result arriving
    // later is dropped. Build values into the script with
    // PageScript::literal() or PageScript::call(). The script counts as a
    // change of the page: a copy of the page follows it.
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
    // action and the page's context menu all come here. A paste key is the
    // view's alone (the engine never sees it), and what is typed after it
    // comes after what it pastes (InputJudge::holdForCommand()). A paste that
    // would make the page larger than maxPageBytes() is refused:
    // pasteRefused(). A middle click pastes the selection
    // (QClipboard::Selection), where the platform has one, at the point
    // clicked.
    PasteResult paste(bool plainTextOnly = false, QClipboard::Mode mode = QClipboard::Clipboard);
    // The largest page a paste may make, in bytes of UTF-8: that of the
    // largest text or HTML file the program takes in as a page
    // (ExchangeLimits::kMaxPageBytes). A page stored larger still opens.
    // A paste, a drop, inserted HTML or a file loaded is measured as the page
    // would be after it (see PagePaste, loadFile()).
    static qint64 maxPageBytes();
    // Inserts the markup at the selection as document.execCommand's
    // insertHTML does, unless the page would then be larger than
    // maxPageBytes(): TooLarge, and nothing changes (nothing is signalled).
    PasteResult insertHtml(const QString &markup);
    // The page's size in bytes of UTF-8, as loaded or last copied.
    qint64 pageBytes() const;
    ActionState actionState(EditAction action);
    // Every action's state in one round trip (for updating a tool bar).
    QHash<EditAction, ActionState> actionStates();
    // The same, without waiting: `done` gets them when the page answers
    // (never after this view went). The page is asked once the typing
    // pauses: kStatesPause after the last input that may edit it or change
    // it reported, at once when there was none for as long. Asked again
    // before its answer, the page is asked once more after it (and after a
    // pause), and the last `done` gets that.
    void actionStatesLater(const std::function<void(const QHash<EditAction, ActionState> &)> &done);
    static constexpr int kStatesPause = 500; // ms

    // Selects the next (or previous) occurrence after the selection; returns
    // whether one was found. When none is, the selection stays.
    bool findText(const QString &text, FindFlags flags = {});

    // Design mode: on by default. Applied at once and to every later load.
    bool isEditable() const { return m_editable; }
    void setEditable(bool editable);

    // The page's HTML as last copied to the program's side, and whether that
    // copy holds every change counted (input that cannot edit the page,
    // such as a shortcut of the window, leaves it current).
    QString pageCopy() const;
    bool hasPageCopy() const;
    bool isCopyCurrent() const;
    // Where the page's caret rests, as last learnt (with a copy, or after
    // it moved since): what a page shown again has; null when not known.
    QVariant restingCaret() const;
    // The renderer ended and the page is not shown again yet.
    bool isPageLost() const;
    // The writer types into the page: its window is active, and the
    // keyboard is in the view (hasFocusInWindow()).
    bool hasKeyboard() const;
    // The view has the keyboard focus in its window, active or not: its
    // window's focus is in the view (or nowhere, as the engine's widget
    // that took it went with its renderer).
    bool hasFocusInWindow() const;
    // The same for the focus widget given (null: the window has none), as
    // a menu bar that took the keyboard for a moment had it.
    bool holdsFocus(const QWidget *focus) const;
    // Whether a page view shown holds input that its copy lacks: what a
    // restart of the page display now would throw away.
    static bool holdsUncopiedTyping();
    // Whether a page view's page is still opening: loading, or loaded and
    // not yet answering (its renderer lays it out; a page of megabytes takes
    // long). A restart of the page display would start that over.
    static bool anyPageOpening();

    // Why the page is not shown, while it is not.
    enum class Trouble {
        None,
        NotLoaded,       // its last load did not finish
        NotRestored,     // its renderer ended, and it could not be shown again
        RecoveryStopped, // its renderer ended again soon after it was shown again
    };
    Trouble trouble() const;
    // Shows the page again from its copy (a page not shown, see trouble());
    // true when it is shown.
    bool reloadFromCopy();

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
    // pageBytes() changed.
    void pageBytesChanged(qint64 bytes);
    // The page is shown again after its renderer ended (from its copy);
    // lostChanges: changes seen after the copy was taken (input that may
    // have edited the page included, even if the stopped renderer never
    // showed it) may be gone; false when the copy held every change.
    void pageRestored(bool lostChanges);
    // trouble() changed.
    void troubleChanged();
    // Text typed into the page while it is not editable, which it did not
    // take (a line break as "\n"; keys that type nothing are left out).
    void inputNotTaken(const QString &typed);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The parts of the view, each with one job (see their headers).
    friend class PageActionStates;
    friend class PageCopyKeeper;
    friend class PagePaste;
    friend class PageRecovery;
    friend class PageWaiter;
    friend class WebEditBridge;
    friend class WebEditPage;

    void createView();
    // Reports the end of the page's renderer, and has RendererWatch check it.
    void watchRenderer();
    // A new page of the engine, with its channel and scripts, in place of
    // the one whose renderer ended (see PageRecovery::restore()).
    void renewPage();
    void watchFocusProxy();
    // A key that the engine handed back (see above): taken here, and given
    // to the widgets around the view from the event loop.
    void takeHandedBackKey(QKeyEvent *key);
    void passOnHandedBackKey(QKeyEvent *key);
    bool loadThroughScratchFile(const QByteArray &bytes, const QByteArray &mimeType);
    bool loadAndWait(const std::function<void()> &startLoad);
    // The size of the page that the HTML makes once loaded (PageBytes),
    // measured by the page's renderer; without a page to ask, or an answer,
    // the text's own size.
    qint64 loadedPageBytes(const QString &html);
    void afterLoad();
    // A load given up on may still finish: its page is taken then.
    void watchLateLoad();
    void takeLateLoad(int document);
    // runScript() for a script that changes nothing in the document (it
    // reads, or moves the selection): not counted as a change.
    QVariant readPage(const QString &script, bool *ok = nullptr, int timeoutMs = kScriptTimeout);
    // Waits until the page has handled the input sent to it; false when this
    // view was destroyed meanwhile.
    bool settleInput();
    void reportLink(const QUrl &url); // a link the page followed: linkClicked(), queued
    // A report of the page's (its contents, its selection, or both changed);
    // changes: the page's count of its changes, in the document stamped
    // `document` (see afterLoad()).
    void notePageChanges(bool contents, bool selection, int changes, int document);
    // The page reports its next change at once, and any that came since its
    // last report now.
    void askForReports();
    void emitPageChanges();
    // Learns where the caret rests, when no copy to come will say it.
    void learnCaret();
    // The outermost synchronous wait ended: change reports held back meanwhile go out.
    void waitsEnded();
    // True when a page is there to act on, shown again first if its
    // renderer ended.
    bool pageReady();
    // Whether input that reached the page's input widget may change the page.
    bool mayEdit(const QEvent *input) const;
    // Text typed into a page that is not editable: inputNotTaken().
    void reportInputNotTaken(const QEvent *input);
    // The page may change: by input sent to it (acknowledged by an input
    // marker sent when needed), or by a script or engine command.
    void noteInput(const QString &typed = QString());
    void noteCommand();
    // Sends an input marker after the input sent so far (one that asks the
    // page for a copy as it sees it, with askCopy); its number, or -1
    // without an input widget.
    int sendMarker(bool askCopy = false);

    QWebEngineView *m_view = nullptr;
    WebEditPage *m_page = nullptr;
    QString m_scratchFolder; // this view's own, below ScratchFolder::path()
    bool m_countedAsPageView = false;
    QPointer<QObject> m_focusProxy; // where input to the page arrives
    QTimer *m_changeTimer = nullptr;
    QTimer *m_caretTimer = nullptr;
    QTimer *m_reportTimer = nullptr; // until the page is asked for reports again
    int m_zoomPercent = 100;
    bool m_editable = true;
    bool m_hasDocument = false;
    bool m_loadFailed = false;
    bool m_loading = false;
    bool m_opening = false;      // from a load's start until the page answers a script after it
    bool m_inputPending = false; // input was sent that the page may not have handled yet
    bool m_sendingMarker = false;
    // The key event passing through the engine's view on its way to this
    // one, if any: a key event that comes here by another way was handed back.
    const QEvent *m_keyThroughView = nullptr;
    // A handed-back key goes to the widgets around the view now.
    bool m_passingOnKey = false;
    int m_markersSent = 0;    // input markers sent to the current document
    int m_markersMissing = 0; // of those, not seen by the page when last waited for
    bool m_contentsChangePending = false;
    // The HTML read right after the last load, good until anything may have
    // changed the page (input, a script, a reported change).
    QString m_htmlAtLoad;
    bool m_htmlAtLoadValid = false;
    bool m_selectionChangePending = false;
    int m_documentSerial = 0; // counts loads: a copy of a replaced document is dropped
    // Declared in the order they are made: each may use those before it.
    PageCopyKeeper *m_copies = nullptr; // a child of the view
    std::unique_ptr<PageWaiter> m_waiter;
    std::unique_ptr<PageActionStates> m_actionStates;
    std::unique_ptr<PagePaste> m_paste;
    std::unique_ptr<PageRecovery> m_recovery;
};
