#include "journals/htmleditor.h"

#include "base/owndialogs.h"
#include "journals/dialogfind.h"
#include "input/editinput.h"
#include "journals/highlighter.h"
#include "journals/htmleditorform.h"
#include "journals/htmleditorowner.h"
#include "journals/pagesizenote.h"
#include "journals/webeditview.h"
#include "base/tracelog.h"
#include "storage/pagespread.h"
#include "widgets/linkopener.h"
#include "base/bytesize.h"
#include "base/datafoldertarget.h"
#include "base/filetarget.h"
#include "base/systempath.h"
#include "base/notices.h"
#include "base/quotedtext.h"
#include "base/seams.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSlider>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

#include <utility>

using HtmlEditorUi::Ui_MainWindow;

namespace {

using FormAction = QAction *Ui_MainWindow::*;

// Tool bar buttons that run the page's own command directly; the change
// reaches the modified mark through the page's change report.
const struct
{
    FormAction action;
    WebEditView::EditAction pageAction;
} PageActionButtons[] = {
    {&Ui_MainWindow::actionEditUndo, WebEditView::Undo},
    {&Ui_MainWindow::actionEditRedo, WebEditView::Redo},
    {&Ui_MainWindow::actionEditCut, WebEditView::Cut},
    {&Ui_MainWindow::actionEditCopy, WebEditView::Copy},
    {&Ui_MainWindow::actionEditPaste, WebEditView::Paste},
    {&Ui_MainWindow::actionFormatBold, WebEditView::Bold},
    {&Ui_MainWindow::actionFormatItalic, WebEditView::Italic},
    {&Ui_MainWindow::actionFormatUnderline, WebEditView::Underline},
};

const struct
{
    FormAction action;
    void (HtmlEditor::*slot)();
} SlotButtons[] = {
    {&Ui_MainWindow::actionFileOpen, &HtmlEditor::fileOpen},
    {&Ui_MainWindow::actionInsertImage, &HtmlEditor::insertImage},
    {&Ui_MainWindow::actionCreateLink, &HtmlEditor::createLink},
    {&Ui_MainWindow::actionInsertHtml, &HtmlEditor::insertHtml},
    {&Ui_MainWindow::actionZoomOut, &HtmlEditor::zoomOut},
    {&Ui_MainWindow::actionZoomIn, &HtmlEditor::zoomIn},
    {&Ui_MainWindow::actionEditSelectAll, &HtmlEditor::editSelectAll},
    {&Ui_MainWindow::actionStyleParagraph, &HtmlEditor::styleParagraph},
    {&Ui_MainWindow::actionStyleHeading1, &HtmlEditor::styleHeading1},
    {&Ui_MainWindow::actionStyleHeading2, &HtmlEditor::styleHeading2},
    {&Ui_MainWindow::actionStyleHeading3, &HtmlEditor::styleHeading3},
    {&Ui_MainWindow::actionStyleHeading4, &HtmlEditor::styleHeading4},
    {&Ui_MainWindow::actionStyleHeading5, &HtmlEditor::styleHeading5},
    {&Ui_MainWindow::actionStyleHeading6, &HtmlEditor::styleHeading6},
    {&Ui_MainWindow::actionStylePreformatted, &HtmlEditor::stylePreformatted},
    {&Ui_MainWindow::actionStyleAddress, &HtmlEditor::styleAddress},
    {&Ui_MainWindow::actionFormatFontName, &HtmlEditor::formatFontName},
    {&Ui_MainWindow::actionFormatFontSize, &HtmlEditor::formatFontSize},
    {&Ui_MainWindow::actionFormatTextColor, &HtmlEditor::formatTextColor},
    {&Ui_MainWindow::actionFormatBackgroundColor, &HtmlEditor::formatBackgroundColor},
    {&Ui_MainWindow::actionFormatStrikethrough, &HtmlEditor::formatStrikeThrough},
    {&Ui_MainWindow::actionFormatAlignLeft, &HtmlEditor::formatAlignLeft},
    {&Ui_MainWindow::actionFormatAlignCenter, &HtmlEditor::formatAlignCenter},
    {&Ui_MainWindow::actionFormatAlignRight, &HtmlEditor::formatAlignRight},
    {&Ui_MainWindow::actionFormatAlignJustify, &HtmlEditor::formatAlignJustify},
    {&Ui_MainWindow::actionFormatDecreaseIndent, &HtmlEditor::formatDecreaseIndent},
    {&Ui_MainWindow::actionFormatIncreaseIndent, &HtmlEditor::formatIncreaseIndent},
    {&Ui_MainWindow::actionFormatNumberedList, &HtmlEditor::formatNumberedList},
    {&Ui_MainWindow::actionFormatBulletedList, &HtmlEditor::formatBulletedList},
};

// Actions that follow the page: enabled like the page's command, or checked
// while the selection has that format.
const struct
{
    FormAction action;
    WebEditView::EditAction pageAction;
    bool followsChecked;
} PageStates[] = {
    {&Ui_MainWindow::actionEditUndo, WebEditView::Undo, false},
    {&Ui_MainWindow::actionEditRedo, WebEditView::Redo, false},
    {&Ui_MainWindow::actionEditCut, WebEditView::Cut, false},
    {&Ui_MainWindow::actionEditCopy, WebEditView::Copy, false},
    {&Ui_MainWindow::actionEditPaste, WebEditView::Paste, false},
    {&Ui_MainWindow::actionFormatBold, WebEditView::Bold, true},
    {&Ui_MainWindow::actionFormatItalic, WebEditView::Italic, true},
    {&Ui_MainWindow::actionFormatUnderline, WebEditView::Underline, true},
    {&Ui_MainWindow::actionFormatStrikethrough, WebEditView::StrikeThrough, true},
    {&Ui_MainWindow::actionFormatNumberedList, WebEditView::OrderedList, true},
    {&Ui_MainWindow::actionFormatBulletedList, WebEditView::UnorderedList, true},
};

QString htmlFileFilter()
{
    return HtmlEditor::tr("HTML-Files (*.htm *.html);;All Files (*)");
}

} // namespace

HtmlEditor::HtmlEditor(QWidget *parent)
    : QMainWindow(parent)
    , m_form(new Ui_MainWindow)
    , m_owner(parent)
    , m_ownerWindow(dynamic_cast<HtmlEditorOwner *>(parent))
{
    m_form->setupUi(this);
    m_form->tabWidget->setTabText(0, tr("Normal View"));
    m_form->tabWidget->setTabText(1, tr("HTML Source"));
    connect(m_form->tabWidget, &QTabWidget::currentChanged, this, &HtmlEditor::changeTab);
    resize(800, 600);
    m_sourceHighlighter = new Highlighter(m_form->plainTextEdit->document());
    setUpZoomControl();
    connectActions();
    setUpShortcuts();

    WebEditView *page = m_form->webView;
    // Above the page while it is larger than a page may be; made the first
    // time it is.
    connect(page, &WebEditView::pageBytesChanged, this, [this](qint64 bytes) {
        if (bytes > WebEditView::maxPageBytes())
            sizeNote();
    });
    // A held page takes no typing: the note names what was typed, in
    // either view (the source view never takes typing).
    connect(page, &WebEditView::inputNotTaken, this, [this](const QString &typed) {
        if (m_heldHtml)
            sizeNote()->addNotTaken(typed);
    });
    m_form->plainTextEdit->installEventFilter(this);
    // The actions follow the page without waiting for it: typing never
    // holds the writer up while a large page is laid out.
    connect(page, &WebEditView::selectionChanged, this, &HtmlEditor::followPageStates);
    connect(page, &WebEditView::contentsChanged, this, &HtmlEditor::adjustSource);
    // Undo and redo change with the contents, Paste with the clipboard.
    connect(page, &WebEditView::contentsChanged, this, &HtmlEditor::followPageStates);
    connect(page, &WebEditView::pasteRefused, this, &HtmlEditor::reportPasteRefused);
    // A page shown again after the engine's renderer ended has no undo steps.
    connect(page, &WebEditView::pageRestored, this, [this] {
        m_sourceStale = true;
        followPageStates();
    });
    connect(page, &WebEditView::troubleChanged, this, &HtmlEditor::showPageTrouble);
    // Queued: the engine announces its own Copy and Cut from inside its
    // clipboard write.
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, &HtmlEditor::followPageStates,
            Qt::QueuedConnection);
    page->setFocus(Qt::OtherFocusReason);
    // Focus given to the editor is focus in its page: the writer types into
    // a page just opened without clicking it first.
    setFocusProxy(page);

    setCurrentFileName(QString());
    fileNew();
    adjustActions();
    adjustSource();
    setWindowModified(false);
    changeZoom(100);
}

HtmlEditor::~HtmlEditor()
{
    delete m_form;
    delete m_insertForm;
}

void HtmlEditor::setUpZoomControl()
{
    QToolBar *bar = m_form->standardToolBar;
    auto *spacer = new QWidget(this);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    bar->insertWidget(m_form->actionZoomOut, spacer);
    m_zoomLabel = new QLabel(this);
    m_zoomLabel->setObjectName(QStringLiteral("zoomLabel"));
    bar->insertWidget(m_form->actionZoomOut, m_zoomLabel);
    m_zoomSlider = new QSlider(Qt::Horizontal, this);
    m_zoomSlider->setMaximumWidth(150);
    m_zoomSlider->setRange(WebEditView::kMinimumZoom, WebEditView::kMaximumZoom);
    m_zoomSlider->setSingleStep(25);
    m_zoomSlider->setPageStep(100);
    connect(m_zoomSlider, &QSlider::valueChanged, this, &HtmlEditor::changeZoom);
    bar->insertWidget(m_form->actionZoomIn, m_zoomSlider);
}

void HtmlEditor::connectActions()
{
    for (const auto &button : SlotButtons)
        connect(m_form->*button.action, &QAction::triggered, this, button.slot);
    for (const auto &button : PageActionButtons) {
        const WebEditView::EditAction pageAction = button.pageAction;
        connect(m_form->*button.action, &QAction::triggered, this, [this, pageAction] {
            if (!takesEdits() && pageAction != WebEditView::Copy)
                return;
            pageView()->triggerAction(pageAction);
            adjustActions(); // a checkable button shows the page's state, not its own toggle
        });
    }
    connect(m_form->actionFileSave, &QAction::triggered, this, &HtmlEditor::fileSave);
    connect(m_form->actionFileSaveAs, &QAction::triggered, this, &HtmlEditor::fileSaveAs);
    connect(m_form->actionExit, &QAction::triggered, this, &QWidget::close);
}

// A window may hold several editors (the pages of an entry, or editors side
// by side), so a key must reach one action only. A page of an owner window
// leaves every shortcut to the owner's menus, which act on the page shown;
// any other editor answers its keys only while the focus is inside it.
void HtmlEditor::setUpShortcuts()
{
    const QList<QAction *> actions = findChildren<QAction *>(QString(), Qt::FindDirectChildrenOnly);
    for (QAction *action : actions) {
        if (m_ownerWindow)
            action->setShortcut(QKeySequence());
        else
            action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    }
    if (m_ownerWindow)
        return;
    // The focus is in the page, not in the tool bars: the editor itself must
    // carry the tool bar actions for their keys to count.
    for (const QToolBar *bar : {m_form->standardToolBar, m_form->formatToolBar}) {
        for (QAction *action : bar->actions()) {
            if (actions.contains(action))
                addAction(action);
        }
    }
}

bool HtmlEditor::load(const QString &fileName)
{
    m_loadRefusal.clear();
    if (!QFile::exists(fileName))
        return false;
    // Refused before anything changes: a file no page may hold, or no file.
    m_loadRefusal = WebEditView::fileRefusal(fileName);
    if (!m_loadRefusal.isEmpty())
        return false;
    const std::optional<QString> pending = m_pendingHtml;
    const QString given = m_givenHtml;
    const QString givenAsSerialized = m_givenAsSerialized;
    forgetGivenText();
    // A held page the file replaces is the file's, to edit.
    const bool held = m_heldHtml.has_value();
    if (held)
        m_form->webView->setEditable(true);
    const bool loaded = m_form->webView->loadFile(fileName, &m_loadRefusal);
    if (!loaded && !m_loadRefusal.isEmpty()) {
        // Refused before the page changed (its text cannot be read, or the
        // page it makes is larger than a page may be): the page stays as it was.
        m_pendingHtml = pending;
        m_givenHtml = given;
        m_givenAsSerialized = givenAsSerialized;
        if (held)
            m_form->webView->setEditable(false);
        return false;
    }
    releaseHeldPage();
    return showLoaded(loaded, fileName);
}

bool HtmlEditor::loadHtml(const QString &html)
{
    forgetGivenText();
    if (holdsLargePages() && PageSpread::isTooLarge(html))
        return holdPage(html);
    releaseHeldPage();
    if (showLoadedFromScratchFile(m_form->webView->loadHtml(html)))
        return true;
    m_givenHtml = html; // read back as given once the page is shown after all
    return false;
}

void HtmlEditor::loadHtmlWhenShown(const QString &html)
{
    forgetGivenText();
    releaseHeldPage();
    m_pendingHtml = html;
    setWindowModified(false);
    m_sourceStale = true;
    if (isVisible())
        QTimer::singleShot(0, this, &HtmlEditor::loadPendingPage);
}

bool HtmlEditor::loadPendingPage()
{
    if (!m_pendingHtml)
        return true;
    const QString given = *std::exchange(m_pendingHtml, std::nullopt);
    if (holdsLargePages() && PageSpread::isTooLarge(given))
        return holdPage(given);
    releaseHeldPage();
    const bool modified = isWindowModified();
    if (!showLoadedFromScratchFile(m_form->webView->loadHtml(given))) {
        m_givenHtml = given; // read back as given once the page is shown after all
        return false;
    }
    bool ok = false;
    const QString serialized = m_form->webView->toHtml(&ok);
    if (ok) {
        m_givenHtml = given;
        m_givenAsSerialized = serialized;
    }
    setWindowModified(modified);
    return true;
}

void HtmlEditor::forgetGivenText()
{
    m_pendingHtml.reset();
    m_givenHtml.clear();
    m_givenAsSerialized.clear();
}

bool HtmlEditor::holdsLargePages() const
{
    return m_ownerWindow && m_owner && m_ownerWindow->spreadsLargePages();
}

// Only the page's beginning goes to the web engine, which the writer reads
// read-only until the page is spread: a glimpse, small enough to show at once.
// A part too large for it (a picture of megabytes) is named in its place, so
// that the glimpse shows the text around it rather than an empty page.
bool HtmlEditor::holdPage(const QString &html)
{
    constexpr qint64 kShownBytes = 256 * 1024;
    m_heldHtml = html;
    const QString beginning =
        PageSpread::beginning(html, kShownBytes, [](QStringView page, const PageSpread::LargePart &part) {
            return tr("[%1 of %2, not shown here]")
                .arg(PageSpread::partName(page, part), ByteSize::text(part.bytes))
                .toHtmlEscaped();
        });
    WebEditView *view = m_form->webView;
    view->setEditable(false);
    const bool shown = showLoadedFromScratchFile(view->loadHtml(beginning));
    setWindowModified(false);
    sizeNote()->showHeld(PageSpread::storedBytes(html), PageSpread::storedBytes(beginning), true);
    return shown;
}

void HtmlEditor::releaseHeldPage()
{
    if (!m_heldHtml)
        return;
    m_heldHtml.reset();
    m_form->webView->setEditable(true);
    if (m_sizeNote)
        m_sizeNote->release();
}

PageSizeNote *HtmlEditor::sizeNote()
{
    if (!m_sizeNote) {
        m_sizeNote = new PageSizeNote(m_form->webView, m_form->tab);
        m_form->verticalLayout_2->insertWidget(0, m_sizeNote);
        connect(m_sizeNote, &PageSizeNote::spreadRequested, this, [this] {
            if (m_heldHtml && m_ownerWindow && m_owner)
                m_ownerWindow->spreadLargePages();
        });
    }
    return m_sizeNote;
}

WebEditView *HtmlEditor::pageView()
{
    loadPendingPage();
    return m_form->webView;
}

void HtmlEditor::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Loaded once the window is drawn, outside the show: a load waits for the engine.
    if (m_pendingHtml)
        QTimer::singleShot(0, this, &HtmlEditor::loadPendingPage);
}

bool HtmlEditor::replaceWithFile(const QString &fileName)
{
    if (!load(fileName))
        return false;
    setModified(true);
    return true;
}

// The scratch file's path is asked for only once the load is done: the
// load decides which folder the view keeps.
bool HtmlEditor::showLoadedFromScratchFile(bool loaded)
{
    return loaded && showLoaded(true, m_form->webView->scratchFilePath());
}

bool HtmlEditor::showLoaded(bool loaded, const QString &fileName)
{
    if (!loaded)
        return false;
    setCurrentFileName(fileName);
    setWindowModified(false);
    m_sourceStale = true;
    if (m_form->tabWidget->currentIndex() == 1)
        changeTab(1);
    adjustActions();
    return true;
}

QString HtmlEditor::getContent(bool *ok)
{
    if (m_pendingHtml || m_heldHtml) {
        if (ok)
            *ok = true;
        return m_pendingHtml ? *m_pendingHtml : *m_heldHtml;
    }
    bool read = false;
    const QString html = m_form->webView->toHtml(&read);
    if (ok)
        *ok = read;
    if (read && !m_givenAsSerialized.isNull() && html == m_givenAsSerialized)
        return m_givenHtml;
    return html;
}

bool HtmlEditor::findText(const QString &text, PageFind::Flags flags)
{
    return pageView()->findText(text, flags);
}

void HtmlEditor::moveToTop() { pageView()->moveToStart(); }
void HtmlEditor::moveToBottom() { pageView()->moveToEnd(); }

int HtmlEditor::zoomPercent() const { return m_form->webView->zoomPercent(); }

void HtmlEditor::setModified(bool modified)
{
    setWindowModified(modified);
    reportToOwner(modified);
}

void HtmlEditor::reportToOwner(bool modified)
{
    if (m_ownerWindow && m_owner)
        m_ownerWindow->setEditorModified(modified);
}

void HtmlEditor::openBookmark(const QUrl &url)
{
    LinkOpener::openBookmark(this, url);
}

DialogFind *HtmlEditor::openFindDialog()
{
    auto *dialog = new DialogFind(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &DialogFind::findRequested, this, &HtmlEditor::findText);
    dialog->show();
    return dialog;
}

QUrl HtmlEditor::urlFromLinkText(const QString &entered)
{
    const QString input = entered.trimmed();
    static const QRegularExpression withScheme(QRegularExpression::anchoredPattern(QStringLiteral("[a-zA-Z]+:.*")));
    const bool hasScheme = withScheme.match(input).hasMatch();
    if (hasScheme) {
        const QUrl url(input, QUrl::TolerantMode);
        if (url.isValid())
            return url;
    }
    if (!input.isEmpty() && QFile::exists(input))
        return QUrl::fromLocalFile(input);
    if (!hasScheme && input.contains(QLatin1Char('.'))) {
        const bool ftp = input.section(QLatin1Char('.'), 0, 0).toLower() == QLatin1String("ftp");
        const QUrl url((ftp ? QStringLiteral("ftp://") : QStringLiteral("http://")) + input, QUrl::TolerantMode);
        if (url.isValid())
            return url;
    }
    return QUrl(entered, QUrl::TolerantMode);
}

QStringList HtmlEditor::fontSizeNames()
{
    return {QStringLiteral("xx-small"), QStringLiteral("x-small"), QStringLiteral("small"),
            QStringLiteral("medium"),   QStringLiteral("large"),   QStringLiteral("x-large"),
            QStringLiteral("xx-large")};
}

void HtmlEditor::execCommand(const QString &command)
{
    pageView()->execCommand(command);
}

// The value reaches the page as a script literal, so quotes, line breaks and
// markup in it arrive unchanged.
void HtmlEditor::execCommand(const QString &command, const QString &value)
{
    pageView()->execCommand(command, value);
}

void HtmlEditor::runMarked(const QString &command, const QString &value)
{
    if (!takesEdits())
        return;
    if (value.isNull())
        execCommand(command);
    else
        execCommand(command, value);
    setModified(true);
}

void HtmlEditor::editUndo()
{
    if (takesEdits())
        pageView()->triggerAction(WebEditView::Undo);
}

void HtmlEditor::editRedo()
{
    if (takesEdits())
        pageView()->triggerAction(WebEditView::Redo);
}
void HtmlEditor::editSelectAll() { pageView()->triggerAction(WebEditView::SelectAll); }

void HtmlEditor::editCut()
{
    if (!takesEdits())
        return;
    pageView()->triggerAction(WebEditView::Cut);
    setModified(true);
}

void HtmlEditor::editCopy()
{
    qCDebug(lcJournals).noquote() << "in HtmlEditor::editCopy ";
    pageView()->triggerAction(WebEditView::Copy);
}

void HtmlEditor::editPaste()
{
    qCDebug(lcJournals).noquote() << "in HtmlEditor::editPaste ";
    if (!takesEdits())
        return;
    pageView()->triggerAction(WebEditView::Paste);
    reportToOwner(true);
    qCDebug(lcJournals).noquote() << "leaving HtmlEditor::editPaste ";
    setModified(true);
}

// Known once the page measured the paste (a wait the writer may type on
// through): a notice, which takes none of their keys.
void HtmlEditor::reportPasteRefused(qint64 limitBytes)
{
    Notices::Notice notice;
    notice.key = QStringLiteral("pasteRefused");
    notice.text = tr("The clipboard was not pasted.");
    notice.details =
        tr("Pasted, it would make the page larger than %1, the most a page may hold.").arg(ByteSize::text(limitBytes));
    Notices::show(this, notice);
}

void HtmlEditor::toggleBold() { runMarked(QStringLiteral("bold")); }
void HtmlEditor::toggleItalic() { runMarked(QStringLiteral("italic")); }
void HtmlEditor::toggleUnderline() { runMarked(QStringLiteral("underline")); }
void HtmlEditor::formatStrikeThrough() { runMarked(QStringLiteral("strikeThrough")); }
void HtmlEditor::formatAlignLeft() { runMarked(QStringLiteral("justifyLeft")); }
void HtmlEditor::formatAlignCenter() { runMarked(QStringLiteral("justifyCenter")); }
void HtmlEditor::formatAlignRight() { runMarked(QStringLiteral("justifyRight")); }
void HtmlEditor::formatAlignJustify() { runMarked(QStringLiteral("justifyFull")); }
void HtmlEditor::formatIncreaseIndent() { runMarked(QStringLiteral("indent")); }
void HtmlEditor::formatDecreaseIndent() { runMarked(QStringLiteral("outdent")); }
void HtmlEditor::formatNumberedList() { runMarked(QStringLiteral("insertOrderedList")); }
void HtmlEditor::formatBulletedList() { runMarked(QStringLiteral("insertUnorderedList")); }
void HtmlEditor::styleParagraph() { runMarked(QStringLiteral("formatBlock"), QStringLiteral("p")); }
void HtmlEditor::styleHeading1() { runMarked(QStringLiteral("formatBlock"), QStringLiteral("h1")); }
void HtmlEditor::styleHeading2() { runMarked(QStringLiteral("formatBlock"), QStringLiteral("h2")); }
void HtmlEditor::styleHeading3() { runMarked(QStringLiteral("formatBlock"), QStringLiteral("h3")); }
void HtmlEditor::styleHeading4() { runMarked(QStringLiteral("formatBlock"), QStringLiteral("h4")); }
void HtmlEditor::styleHeading5() { runMarked(QStringLiteral("formatBlock"), QStringLiteral("h5")); }
void HtmlEditor::styleHeading6() { runMarked(QStringLiteral("formatBlock"), QStringLiteral("h6")); }
void HtmlEditor::stylePreformatted() { runMarked(QStringLiteral("formatBlock"), QStringLiteral("pre")); }
void HtmlEditor::styleAddress() { runMarked(QStringLiteral("formatBlock"), QStringLiteral("address")); }

void HtmlEditor::formatFontName()
{
    if (!takesEdits())
        return;
    QString family;
    if (Seams::getItem(this, tr("Font"), tr("Select font:"), QFontDatabase::families(), 0, false, &family))
        execCommand(QStringLiteral("fontName"), family);
    setModified(true);
}

void HtmlEditor::formatFontSize()
{
    if (!takesEdits())
        return;
    const QStringList sizes = fontSizeNames();
    QString size;
    if (Seams::getItem(this, tr("Font Size"), tr("Select font size:"), sizes,
                       sizes.indexOf(QLatin1String("medium")), false, &size)) {
        const int index = sizes.indexOf(size);
        if (index >= 0)
            execCommand(QStringLiteral("fontSize"), QString::number(index));
    }
    setModified(true);
}

void HtmlEditor::formatTextColor() { applyChosenColour(QStringLiteral("foreColor"), Qt::black); }
void HtmlEditor::formatBackgroundColor() { applyChosenColour(QStringLiteral("hiliteColor"), Qt::white); }

void HtmlEditor::applyChosenColour(const QString &command, const QColor &initial)
{
    if (!takesEdits())
        return;
    const QColor colour = Seams::getColor(initial, this);
    if (colour.isValid())
        execCommand(command, colour.name()); // "#rrggbb"
    setModified(true);
}

void HtmlEditor::insertImage()
{
    if (!takesEdits())
        return;
    const QString filter = tr("Common Graphics (*.png *.jpg *.jpeg *.gif);;")
                           + tr("Portable Network Graphics (PNG) (*.png);;") + tr("JPEG (*.jpg *.jpeg);;")
                           + tr("Graphics Interchange Format (*.gif);;") + tr("All Files (*)");
    const QString fileName = Seams::getOpenFileName(this, tr("Open image..."), QString(), filter);
    if (fileName.isEmpty() || !QFile::exists(fileName))
        return;
    // The page refers to the image where it lies; nothing is copied.
    runMarked(QStringLiteral("insertImage"), QUrl::fromLocalFile(fileName).toString());
}

void HtmlEditor::createLink()
{
    if (!takesEdits())
        return;
    QString text;
    if (!Seams::getText(this, tr("Create link"), QStringLiteral("Enter URL"), QString(), &text) || text.isEmpty())
        return;
    const QUrl url = urlFromLinkText(text);
    if (url.isValid())
        execCommand(QStringLiteral("createLink"), url.toString());
    setModified(true);
}

void HtmlEditor::insertHtml()
{
    if (!takesEdits())
        return;
    if (!m_insertDialog) {
        m_insertDialog = new QDialog(this);
        m_insertForm = new HtmlEditorUi::Ui_Dialog;
        m_insertForm->setupUi(m_insertDialog);
        connect(m_insertForm->buttonBox, &QDialogButtonBox::accepted, m_insertDialog, &QDialog::accept);
        connect(m_insertForm->buttonBox, &QDialogButtonBox::rejected, m_insertDialog, &QDialog::reject);
    }
    QPlainTextEdit *field = m_insertForm->plainTextEdit;
    field->clear();
    field->setFocus(Qt::OtherFocusReason);
    auto *highlighter = new Highlighter(field->document());
    const QPointer<HtmlEditor> self(this);
    const bool accepted = OwnDialogs::exec(m_insertDialog) == QDialog::Accepted;
    if (!self)
        return; // the editor went while the dialog was open
    const QString markup = field->toPlainText();
    delete highlighter;
    if (!accepted)
        return;
    // Measured by the page as it is now, typing and pastes a moment ago included.
    if (pageView()->insertHtml(markup) == WebEditView::PasteResult::TooLarge) {
        Notices::Notice notice;
        notice.key = QStringLiteral("pasteRefused");
        notice.text = tr("The HTML was not inserted.");
        notice.details = tr("Inserted, it would make the page larger than %1, the most a page may hold.")
                             .arg(ByteSize::text(WebEditView::maxPageBytes()));
        Notices::show(this, notice);
    }
}

void HtmlEditor::zoomIn()
{
    const int current = zoomPercent();
    if (current > WebEditView::kMaximumZoom - 1)
        return;
    changeZoom((current + 25) / 25 * 25); // the next step of 25 above
}

void HtmlEditor::zoomOut()
{
    const int current = zoomPercent();
    if (current <= WebEditView::kMinimumZoom)
        return;
    changeZoom((current - 1) / 25 * 25); // the next step of 25 below
}

void HtmlEditor::changeZoom(int percent)
{
    percent = qBound(int(WebEditView::kMinimumZoom), percent, int(WebEditView::kMaximumZoom));
    m_form->actionZoomOut->setEnabled(percent > WebEditView::kMinimumZoom);
    m_form->actionZoomIn->setEnabled(percent < WebEditView::kMaximumZoom);
    m_form->webView->setZoomPercent(percent);
    m_zoomLabel->setText(tr(" Zoom: %1% ").arg(percent));
    m_zoomSlider->setValue(percent);
}

bool HtmlEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_form->plainTextEdit && m_heldHtml
        && (event->type() == QEvent::KeyPress || event->type() == QEvent::InputMethod)) {
        if (const QString typed = EditInput::typedText(*event); !typed.isEmpty())
            sizeNote()->addNotTaken(typed);
    }
    return QMainWindow::eventFilter(watched, event);
}

void HtmlEditor::resetView()
{
    m_form->tabWidget->setCurrentIndex(0);
    changeZoom(100);
}

void HtmlEditor::changeTab(int index)
{
    if (index != 1 || !m_sourceStale)
        return;
    bool ok = false;
    // A held page's source is shown as far as the page shows it: the whole
    // of megabytes would hold the window up for minutes.
    const QString html = m_heldHtml ? m_form->webView->toHtml(&ok) : getContent(&ok);
    if (!ok)
        return; // stays stale: shown again once the page can be read
    m_form->plainTextEdit->setPlainText(html);
    m_sourceStale = false;
}

void HtmlEditor::adjustActions()
{
    if (m_pendingHtml)
        return; // the page's commands follow once it is loaded
    applyActionStates(m_form->webView->actionStates());
}

void HtmlEditor::followPageStates()
{
    if (m_pendingHtml)
        return;
    const QPointer<HtmlEditor> self(this);
    m_form->webView->actionStatesLater([self](const QHash<WebEditView::EditAction, WebEditView::ActionState> &states) {
        if (self && !self->m_pendingHtml)
            self->applyActionStates(states);
    });
}

void HtmlEditor::applyActionStates(const QHash<WebEditView::EditAction, WebEditView::ActionState> &states)
{
    for (const auto &link : PageStates) {
        const WebEditView::ActionState state = states.value(link.pageAction);
        if (link.followsChecked)
            (m_form->*link.action)->setChecked(state.checked);
        else
            (m_form->*link.action)->setEnabled(state.enabled);
    }
    emit editStatesChanged();
}

bool HtmlEditor::pageHoldsFocus(const QWidget *focus) const
{
    return m_form->webView->holdsFocus(focus);
}

bool HtmlEditor::takesCommand(WebEditView::EditAction action) const
{
    switch (action) {
    case WebEditView::Copy:
        return m_form->actionEditCopy->isEnabled();
    case WebEditView::SelectAll:
        return true;
    case WebEditView::Undo:
        return takesEdits() && m_form->actionEditUndo->isEnabled();
    case WebEditView::Redo:
        return takesEdits() && m_form->actionEditRedo->isEnabled();
    case WebEditView::Cut:
        return takesEdits() && m_form->actionEditCut->isEnabled();
    case WebEditView::Paste:
        return takesEdits() && m_form->actionEditPaste->isEnabled();
    default:
        return false;
    }
}

void HtmlEditor::showPageTrouble()
{
    QString why;
    switch (m_form->webView->trouble()) {
    case WebEditView::Trouble::None:
        if (m_troubleBar)
            m_troubleBar->hide();
        if (!isWindowModified() && !m_givenHtml.isNull() && m_givenAsSerialized.isNull()) {
            // A page given as text shows after all: unchanged, it reads back as given.
            bool ok = false;
            const QString serialized = m_form->webView->toHtml(&ok);
            if (ok)
                m_givenAsSerialized = serialized;
        }
        return;
    case WebEditView::Trouble::NotLoaded:
        why = tr("The page could not be shown: the page display did not finish loading it. Its text is kept as it "
                 "was, and is stored when you save.");
        break;
    case WebEditView::Trouble::NotRestored:
        why = tr("The page could not be shown again after the page display stopped. Its text as last copied is "
                 "kept, and is stored when you save.");
        break;
    case WebEditView::Trouble::RecoveryStopped:
        why = tr("The page could not be shown again: the page display stopped twice while this page was being "
                 "changed, so the page may be more than it can hold. Its text as last copied is kept, and is stored "
                 "when you save.");
        break;
    }
    if (!m_troubleBar)
        makeTroubleBar();
    m_troubleLabel->setText(why);
    m_reloadButton->setEnabled(m_form->webView->hasPageCopy());
    m_troubleBar->show();
}

// Above the page, made the first time a page is not shown.
void HtmlEditor::makeTroubleBar()
{
    m_troubleBar = new QFrame(m_form->tab);
    m_troubleBar->setObjectName(QStringLiteral("pageTroubleBar"));
    m_troubleBar->setFrameShape(QFrame::StyledPanel);
    m_troubleBar->setAutoFillBackground(true);
    m_troubleBar->setBackgroundRole(QPalette::ToolTipBase);
    auto *row = new QHBoxLayout(m_troubleBar);
    m_troubleLabel = new QLabel(m_troubleBar);
    m_troubleLabel->setObjectName(QStringLiteral("pageTroubleLabel"));
    m_troubleLabel->setWordWrap(true);
    m_troubleLabel->setForegroundRole(QPalette::ToolTipText);
    row->addWidget(m_troubleLabel, 1);
    m_reloadButton = new QPushButton(tr("&Reload"), m_troubleBar);
    m_reloadButton->setObjectName(QStringLiteral("reloadPageButton"));
    row->addWidget(m_reloadButton);
    connect(m_reloadButton, &QPushButton::clicked, this, &HtmlEditor::reloadPage);
    m_form->verticalLayout_2->insertWidget(0, m_troubleBar);
}

// Shows the page again from its copy; the modified mark stays as it was.
bool HtmlEditor::reloadPage()
{
    const bool modified = isWindowModified();
    if (!m_form->webView->reloadFromCopy())
        return false; // the bar stays, with its reason
    setWindowModified(modified);
    m_sourceStale = true;
    adjustActions();
    return true;
}

void HtmlEditor::adjustSource()
{
    setWindowModified(true);
    m_sourceStale = true;
    if (m_form->tabWidget->currentIndex() == 1)
        changeTab(1);
}

void HtmlEditor::setCurrentFileName(const QString &fileName)
{
    m_fileName = fileName;
    const QString shownName = fileName.isEmpty() ? tr("untitled") : QFileInfo(fileName).fileName();
    setWindowTitle(tr("%1[*] - %2").arg(shownName, tr("HTML Editor")));
    m_form->actionFileSave->setEnabled(!fileName.isEmpty() && !fileName.startsWith(QLatin1String(":/")));
}

// The editor never empties its page by itself; its New action is hidden and
// disabled.
void HtmlEditor::fileNew() {}

void HtmlEditor::fileOpen()
{
    const QString fileName = Seams::getOpenFileName(this, tr("Open File..."), QString(), htmlFileFilter());
    if (fileName.isEmpty())
        return;
    // In a page of an entry, an opened file is a change the entry must save.
    const bool loaded = m_ownerWindow ? replaceWithFile(fileName) : load(fileName);
    if (!loaded && !m_loadRefusal.isEmpty())
        Seams::warning(this, tr("HTML Editor"), tr("The file was not opened."), QMessageBox::Ok, QMessageBox::NoButton,
                       m_loadRefusal);
}

bool HtmlEditor::fileSave()
{
    if (m_fileName.isEmpty() || m_fileName.startsWith(QLatin1String(":/")))
        return fileSaveAs();
    return saveTo(m_fileName);
}

bool HtmlEditor::fileSaveAs()
{
    QString fileName = Seams::getSaveFileName(this, tr("Save as..."), QString(), htmlFileFilter());
    if (fileName.isEmpty())
        return false;
    if (!fileName.endsWith(QLatin1String(".htm"), Qt::CaseInsensitive)
        && !fileName.endsWith(QLatin1String(".html"), Qt::CaseInsensitive))
        fileName += QLatin1String(".htm");
    return saveTo(fileName);
}

// Writes the page to the file, which becomes the current file. Only a
// standalone editor counts its page as saved then: a page of an entry is
// saved when the entry is.
bool HtmlEditor::saveTo(const QString &fileName)
{
    if (!writeFile(fileName))
        return false;
    setCurrentFileName(fileName);
    if (!m_ownerWindow)
        setWindowModified(false);
    return true;
}

bool HtmlEditor::writeFile(const QString &fileName)
{
    if (const QString refused = DataFolderTarget::refusal(fileName); !refused.isEmpty()) {
        Seams::warning(this, tr("HTML Editor"), tr("The page cannot be saved there."), QMessageBox::Ok,
                       QMessageBox::NoButton, refused);
        return false;
    }
    // The page takes the name's place: a pipe or a device there would be
    // replaced by it.
    if (const QString refused = FileTarget::refusal(fileName); !refused.isEmpty()) {
        Seams::warning(this, tr("HTML Editor"), tr("The page cannot be saved there."), QMessageBox::Ok,
                       QMessageBox::NoButton, refused);
        return false;
    }
    bool ok = false;
    const QString html = getContent(&ok);
    if (!ok) {
        Seams::warning(this, tr("HTML Editor"), tr("The page could not be read, so it was not saved."));
        return false;
    }
    // UTF-8 with a byte order mark: the mark outranks any other charset the
    // serialised page may still declare.
    const QByteArray bytes = QByteArray("\xEF\xBB\xBF") + html.toUtf8();
    // QSaveFile follows links by their targets read as text: it is given
    // the path with every link followed as the system follows it.
    const QString target = SystemPath::resolvedText(fileName);
    if (target.isNull()) {
        Seams::warning(this, tr("HTML Editor"), tr("The page cannot be saved there."), QMessageBox::Ok,
                       QMessageBox::NoButton,
                       tr("\"%1\" leads through a symbolic link to a name that is not UTF-8 text.")
                           .arg(QuotedText::isolatedPath(fileName)));
        return false;
    }
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        Seams::warning(this, tr("HTML Editor"),
                       tr("Cannot write file %1:\n%2.")
                           .arg(QuotedText::isolatedPath(QDir::toNativeSeparators(fileName)), file.errorString()));
        return false;
    }
    return true;
}

// The editor never closes: it lives as long as its owner.
bool HtmlEditor::maybeSave()
{
    return false;
}

void HtmlEditor::closeEvent(QCloseEvent *event)
{
    if (maybeSave())
        event->accept();
    else
        event->ignore();
}
