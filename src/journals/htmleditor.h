#pragma once
// One page of rich text: an editable web page with two tool bars and a zoom
// control, and a read-only "HTML Source" tab that shows the page's markup in
// colours. The entry editor places one per page in its tabs; other windows
// keep a hidden one only to open bookmarks (openBookmark), which starts no
// web engine.
//
// The modified mark is the widget's window-modified flag. An editor whose
// parent implements HtmlEditorOwner is a page of that window (see
// htmleditorowner.h).
//
// A page of a window that spreads pages (the entry editor, see
// HtmlEditorOwner) given larger, as stored, than a page may hold
// (PageSpread; an older version or another program stored it so) is held:
// the web engine cannot take typing into a page of many megabytes without
// losing it, nor show one without taking long and much memory. The page
// shows its beginning (its first 256 KiB, cut as a spread cuts, a part too
// large for them named in its place: PageSpread::beginning()), read-only,
// under a note that says why (PageSizeNote), names what was typed into it
// and not taken, and offers to spread it over pages within the limit.
// getContent() gives the held page whole, as given; no command changes it.
// Any other editor shows such a page whole and editable, with the note that
// typing into it lags.
#include "journals/findflags.h"

#include "journals/webeditview.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>

#include <optional>

class DialogFind;
class HtmlEditorOwner;
class PageSizeNote;
class Highlighter;
class QColor;
class QDialog;
class QFrame;
class QLabel;
class QPushButton;
class QSlider;
class QUrl;

namespace HtmlEditorUi {
class Ui_MainWindow;
class Ui_Dialog;
} // namespace HtmlEditorUi

class HtmlEditor : public QMainWindow
{
    Q_OBJECT
public:
    explicit HtmlEditor(QWidget *parent = nullptr);
    ~HtmlEditor() override;

    // Shows the file's bytes as the page, editable; the file becomes the
    // current file and the page is not modified. A missing or unreadable
    // file returns false and changes nothing.
    bool load(const QString &fileName);
    // Shows the text as the page through the page view's scratch file
    // "jtmp.html" in the program's private scratch folder (UTF-8), which
    // becomes the current file; the page is not modified.
    // False when the page could not be shown: a bar above it says so (with
    // Reload), and getContent() gives the text as given.
    bool loadHtml(const QString &html);
    // Keeps the text as the page and loads it only when the editor is first
    // shown or its page is acted on, so a page tab never looked at costs no
    // load. Until then getContent() gives the text as given; after the load
    // it gives that text again for as long as the page is unchanged, so a
    // page that was only looked at reads back as it was given.
    void loadHtmlWhenShown(const QString &html);
    bool hasPendingPage() const { return m_pendingHtml.has_value(); }
    // Loads the kept text now (nothing to do without one); false when the
    // page could not be shown (as for loadHtml()).
    bool loadPendingPage();
    // Like load(), but the file's content is a change of the page: the page
    // is marked modified (and the owner told), so it is not lost unsaved.
    bool replaceWithFile(const QString &fileName);
    // Whether the page is held read-only, as larger than a page may hold (see above).
    bool isHeld() const { return m_heldHtml.has_value(); }
    // Why the last load() or replaceWithFile() did not take its file (a file
    // larger than a page may hold, or that makes a page larger than that, no
    // regular file, unreadable, undecodable); empty when it took it, or when
    // the file was missing.
    QString loadRefusal() const { return m_loadRefusal; }

    // The page's HTML as the web engine serialises it, typed input included
    // (for a page kept until shown, see loadHtmlWhenShown()).
    // A page that is not shown gives its copy (see WebEditView::toHtml()).
    // Null (with *ok false) when the page cannot be read (the writer stopped
    // waiting for it): never store that in place of the page.
    QString getContent(bool *ok = nullptr);

    // Back to the view of a new editor: the page tab shown, at 100% zoom.
    void resetView();
    void moveToTop();
    void moveToBottom();
    void setModified(bool modified);
    bool isModified() const { return isWindowModified(); }
    QString currentFileName() const { return m_fileName; }
    int zoomPercent() const;

    // Asks whether to open the link, then hands it to the desktop.
    void openBookmark(const QUrl &url);

    // Whether the keyboard of its window is in the page, given the window's
    // focus widget (see WebEditView::holdsFocus()).
    bool pageHoldsFocus(const QWidget *focus) const;
    // Whether the page takes the command (Undo, Redo, Cut, Copy, Paste or
    // SelectAll) now, as its tool bar shows it: its states as last asked of
    // the page (editStatesChanged() says when they change).
    bool takesCommand(WebEditView::EditAction action) const;

    // A new modeless find dialog over this page, shown.
    DialogFind *openFindDialog();

    // Turns a typed link text into the URL to link to (invalid: none).
    static QUrl urlFromLinkText(const QString &entered);
    // The font sizes offered, smallest first; a size's position is the
    // value of the "fontSize" command.
    static QStringList fontSizeNames();

Q_SIGNALS:
    // The page's states of its commands changed (takesCommand()).
    void editStatesChanged();

public Q_SLOTS:
    // Selects the next (or previous) occurrence; false when there is none.
    bool findText(const QString &text, PageFind::Flags flags);

    void editUndo();
    void editRedo();
    void editSelectAll();
    void editCut();
    void editCopy();
    void editPaste();

    void toggleBold();
    void toggleItalic();
    void toggleUnderline();
    void formatStrikeThrough();
    void formatAlignLeft();
    void formatAlignCenter();
    void formatAlignRight();
    void formatAlignJustify();
    void formatIncreaseIndent();
    void formatDecreaseIndent();
    void formatNumberedList();
    void formatBulletedList();
    void styleParagraph();
    void styleHeading1();
    void styleHeading2();
    void styleHeading3();
    void styleHeading4();
    void styleHeading5();
    void styleHeading6();
    void stylePreformatted();
    void styleAddress();

    void formatFontName();
    void formatFontSize();
    void formatTextColor();
    void formatBackgroundColor();
    void insertImage();
    void createLink();
    void insertHtml();

    void zoomIn();
    void zoomOut();
    void changeZoom(int percent);
    void changeTab(int index);
    void adjustActions();
    void adjustSource();
    // Shows the page again from its copy when it is not shown (the bar above
    // the page says why); false when it still cannot be.
    bool reloadPage();

    void fileNew();
    void fileOpen();
    bool fileSave();
    bool fileSaveAs();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // The page view, with a page kept until shown loaded first.
    WebEditView *pageView();
    // The actions follow the page's states, asked without waiting.
    void followPageStates();
    void applyActionStates(const QHash<WebEditView::EditAction, WebEditView::ActionState> &states);
    void showPageTrouble();
    void makeTroubleBar();
    void forgetGivenText();
    // Whether a page given larger than a page may hold is held (see above).
    bool holdsLargePages() const;
    // Holds the page given (see above); false when its beginning could not be shown.
    bool holdPage(const QString &html);
    void releaseHeldPage();
    PageSizeNote *sizeNote();
    // False, doing nothing else, while the page is held: no command changes it.
    bool takesEdits() const { return !m_heldHtml; }
    void setUpZoomControl();
    void connectActions();
    void setUpShortcuts();
    void setCurrentFileName(const QString &fileName);
    bool showLoaded(bool loaded, const QString &fileName);
    bool showLoadedFromScratchFile(bool loaded);
    bool saveTo(const QString &fileName);
    bool writeFile(const QString &fileName);
    void execCommand(const QString &command);
    void execCommand(const QString &command, const QString &value);
    void runMarked(const QString &command, const QString &value = QString());
    void applyChosenColour(const QString &command, const QColor &initial);
    void reportPasteRefused(qint64 limitBytes);
    void reportToOwner(bool modified);
    bool maybeSave();

    HtmlEditorUi::Ui_MainWindow *m_form = nullptr;
    HtmlEditorUi::Ui_Dialog *m_insertForm = nullptr;
    QDialog *m_insertDialog = nullptr;
    QString m_fileName;
    QString m_loadRefusal;
    std::optional<QString> m_pendingHtml; // the page kept until shown
    QString m_givenHtml;                   // the text a kept page was given...
    QString m_givenAsSerialized;           // ...and the engine's HTML of it just after its load
    bool m_sourceStale = true;
    QLabel *m_zoomLabel = nullptr;
    PageSizeNote *m_sizeNote = nullptr;
    std::optional<QString> m_heldHtml; // the page held read-only, as given
    // Above the page while it is not shown: why, and a button that shows it again.
    QFrame *m_troubleBar = nullptr;
    QLabel *m_troubleLabel = nullptr;
    QPushButton *m_reloadButton = nullptr;
    QSlider *m_zoomSlider = nullptr;
    Highlighter *m_sourceHighlighter = nullptr;
    QPointer<QWidget> m_owner;                // the parent given at construction
    HtmlEditorOwner *m_ownerWindow = nullptr; // the owner, when it is a window of pages
};
