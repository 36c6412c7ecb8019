#pragma once
// The window in which one journal entry is written: its pages, each an HTML
// editor in a tab, and its title, date, prompt, timeline summary, type and
// subtype, favourite flag, categories, tags and bookmarks.
//
// The window edits the cached entry object itself. Page commands and the
// summary mode write into it at once; everything else is copied into it by
// saveJournal(), and a save the database refuses puts it back as it was.
// Whatever the writer changed counts for the close question, and "Discard"
// reads the entry back from the database, so the cache never keeps changes
// that were not stored. An entry has one editor (openEditor), which alone
// stores it: no other window holds older values of it to store over a save.
// What other windows delete meanwhile (a journal type or subtype, a
// category or bookmark) leaves the window whenever it becomes active and
// before each save; a tag the tag clean-up deleted stays, stored again with
// the entry. A save of an entry deleted meanwhile stores nothing and says so.
// A stored summary mode the program cannot read leaves the stored summary as
// it is until the writer picks a mode.
//
// The page editors carry no shortcuts: the window's menus hold one action
// per key. Edit's Undo, Redo, Cut, Copy, Paste and Select All act on the
// field that has the keyboard (FocusEditActions): the page shown only while
// it has it. The other commands act on the page shown.
#include "app/windowmain.h"
#include "journals/htmleditorowner.h"
#include "model/kvjournal.h"
#include "widgets/choicerequest.h"
#include "widgets/helditem.h"
#include "widgets/kepttext.h"

#include <QIcon>
#include <QKeySequence>
#include <QPointer>
#include <QSize>

#include <array>
#include <memory>

class FocusEditActions;
class HtmlEditor;
class KvBookmark;
class KvTypeJournal;
class LineEditTag;
class ListBookmarks;
class ListCategories;
class ListTags;
class PromptEditEdi;
class QAction;
class QCheckBox;
class QComboBox;
class QDateTime;
class QDateTimeEdit;
class QGroupBox;
class QMenu;
class QPushButton;
class QSplitter;
class QTabWidget;
class QTextEdit;
class QToolButton;
class TitleEditEdi;

class WindowJEdit : public WindowMain, public HtmlEditorOwner, public ChoiceAsker
{
    Q_OBJECT
    Q_INTERFACES(ChoiceAsker)
    // The entry as the writer knows it in messages about the window: the
    // title typed, which an unsaved entry's window title does not show yet;
    // empty while none is (the window's title then names it).
    Q_PROPERTY(QString nameForWriter READ nameForWriter)
public:
    static constexpr int kMaxPages = KvJournal::kMaxPages;

    // One editor per entry: shows the open editor of the entry in front, or
    // makes one, loads the entry and shows it. 0 opens a new, unsaved entry,
    // which joins the open editors at its first save. An entry that could not
    // be read opens no window (null), after a word to the writer.
    static WindowJEdit *openEditor(int journalId, QWidget *opener);
    // The open editor of a stored entry, or null.
    static WindowJEdit *editorOf(int journalId);
    QString nameForWriter() const;
    // Deletes the closed window kept for the next entry (the program does so
    // when its event loop ends): for a program that ends without its event
    // loop, as the web engine must not outlive a page.
    static void dropKeptWindow();

    // A top-level window. The opener is only told when the window is asked
    // to close. Closing hides the window; one closed window is kept, emptied,
    // and shows the next entry opened (its page view is then ready at once),
    // unless it was handed to another window (the prompt manager, the
    // bookmark picker, however it was opened) that may still call it. Other
    // closed windows are deleted.
    explicit WindowJEdit(QWidget *opener);
    ~WindowJEdit() override;

    // Loads the cached entry; an id the cache does not know shows an empty,
    // new entry and gives false. An entry that could not be read is named to
    // the writer and leaves the window as it was (false).
    bool loadJournal(int id);
    // Shows the entry in the window. An entry that is not stored yet belongs
    // to the window until its first save.
    bool loadJournal(KvJournal *entry);
    // Shows the HTML in the page slot's editor, not modified.
    bool loadHtmlFromString(int slot, const QString &html);

    // Whether the window may close: nothing changed, the changes were stored,
    // or the writer discarded them.
    bool maybeSave();
    // Whether anything shown differs from the stored entry.
    bool isEntryModified();
    void setEditorModified(bool modified) override;
    // A page held as larger than a page may hold is spread over pages
    // within the limit (KvDbBuffer::spreadLargePages), after what the
    // window holds is stored; the entry is shown again as stored, and the
    // writer told where its text went.
    bool spreadsLargePages() const override { return true; }
    void spreadLargePages() override;

    // The entry shown, for a choice handed back to this window (a bookmark,
    // a prompt); a window that was asked for one is not reused once closed.
    Target choiceTarget() const override;
    void choiceRequested() override;

    KvJournal *journalEntry() const { return m_journal; }
    int journalIdLoaded() const { return m_journalId; }
    int pageCount() const;
    int currentPageIndex() const { return m_currentPage; }
    HtmlEditor *pageEditor(int index) const;
    QString pageTitle(int index) const;
    QString pageDescription(int index) const;

    // The printed form of the entry: the body (title, date, prompt and every
    // page) and the footer, as printEntry() hands them to the printer.
    QString printBody();
    // The entry's date as it stands: the stored one until the writer changes
    // the date field, which shows none before its floor (nor seconds).
    QDateTime entryDateTime() const;
    QString printFooter() const;

    // Setters used by loading.
    void setTitle(const QString &title);
    void setDate(const QString &dateTime); // "yyyy-MM-dd hh:mm:ss"
    void setSummary(const QString &summary);
    void setSummaryType(JournalSummaryType type);
    void setJournalType(int subtypeId);

public Q_SLOTS:
    // Also called by the prompt manager when it inserts a prompt.
    void setPrompt(const QString &prompt);
    // Copies the window into the entry and stores it (the date only once the
    // writer changed it); a failure is reported and leaves everything marked
    // as changed.
    bool saveJournal();
    void editorTabChanged(int index);
    void comboTypeChanged(int index);
    void comboSubtypeChanged(int index);
    void datetimeWasChanged(const QDateTime &dateTime);

    // Pages
    void newPage();
    void propertiesPage();
    void reorderPages();
    void deletePage();

    // Summary, prompt, type and associations
    void clickedUsePrompt(bool checked);
    void clickedUseFirstWords(bool checked);
    void clickedUseTextBelow(bool checked);
    void insertPrompt();
    void addTagToList();
    void addBookmarkAssociation(KvBookmark *bookmark);
    void toggleTopArea();
    void toggleSideArea();

    // Commands on the field that has the keyboard (see above)
    void editUndo();
    void editRedo();
    void editCut();
    void editCopy();
    void editPaste();
    void selectAll();
    // Commands on the page shown
    void textBold();
    void textItalic();
    void textUnderline();
    void textStrikethrough();
    void fontName();
    void fontSize();
    void textColor();
    void textBackground();
    void textStyle(QAction *action);
    void textAlign(QAction *action);
    void increaseIndent();
    void decreaseIndent();
    void bulletedList();
    void numberedList();
    void createLink();
    void insertHtml();
    void insertImage();
    void searchText();
    void moveToPageTop();
    void moveToPageBottom();
    void printEntry();
    void loadHtmlFile();
    bool saveJournalAs();

protected:
    void closeEvent(QCloseEvent *event) override;
    // Becoming active, the window follows what other windows deleted.
    void changeEvent(QEvent *event) override;

private:
    enum class FontLook { Plain, Bold, Italic, Underline, StrikeOut };
    struct MenuEntry
    {
        const char *text; // null: a separator
        const char *icon; // a picture below ":/images", or null
        QKeySequence::StandardKey standardKey;
        const char *keys; // a fixed key, or null
        void (WindowJEdit::*slot)();
        FontLook look;
    };
    struct PageCommand
    {
        const char *text;
        const char *icon;
        const char *keys;
        void (HtmlEditor::*command)();
    };

    // Construction
    void createActions();
    void createMenus();
    // The actions made are appended to `made`, when given.
    QMenu *addMenu(const QString &title, std::initializer_list<MenuEntry> entries, QList<QAction *> *made = nullptr);
    void addMenuEntries(QMenu *menu, std::initializer_list<MenuEntry> entries, QList<QAction *> *made = nullptr);
    void createFileActions();
    void createEditActions();
    void createViewActions();
    void createInsertActions();
    void createFontActions();
    void createTextActions();
    void initializeLayout();
    void setupTitleBar();
    QWidget *createTopArea();
    // Appends the side area's widgets that take Tab, in their order, to `tabOrder`.
    QWidget *createSideArea(QList<QWidget *> *tabOrder);
    void initializeContent();
    void initializeEditor();
    // A page editor of the window, whose states the Edit menu follows.
    HtmlEditor *newPageEditor();
    void followPageInEditMenu();
    void initializeConnections();
    void restoreGeometry();
    void storeGeometry();

    // Reuse of a closed window
    static WindowJEdit *takeKeptWindow(QWidget *opener);
    void keepOrDelete();
    void emptyForNextEntry();

    // Entry
    // Names the stored title in the window title ("untitled" when empty) and
    // returns the name shown.
    QString showTitleInWindow(const QString &title);
    void showPages(KvJournal *entry);
    void tellOfHeldPages(bool inBar);
    bool catchUpUnreadValues();
    void mergeStoredLists();
    void resetPages();
    HtmlEditor *addPageEditor(int slot, const QString &title);
    void setPageTab(int slot, const QString &title);
    void clearMarks();
    void keepPageBaseline(int slot);
    bool pageChanged(int slot) const;
    void discardChanges();
    void adoptEntry(KvJournal *entry);
    void registerEditor();
    void unregisterEditor();
    void refreshOpener();

    // What other windows deleted (windowjedit_follow.cpp)
    // False, after telling the writer, when a subtype chosen in this window
    // was deleted meanwhile: the type boxes show the entry's subtype again.
    // Told in a bar (it is found as the window is activated, or at a save
    // that may be the one a close asked for), which takes no key.
    bool followDeletions();
    bool followJournalTypes();
    // The cache's types behind the items of the type boxes, as filled.
    void holdShownTypes();
    void followAssociations();

    // The title, the prompt and the summary as stored while their fields
    // show them unchanged: a text box makes its own line breaks and blanks,
    // and a long text shows in part (PartShown).
    QString titleText() const;
    QString promptText() const;
    QString summaryText() const;
    void showSummary(const QString &summary);

    // Summary
    void showStoredSummaryMode();
    void keepCustomText();
    void useTextBelow();
    void applySummary(JournalSummaryType type, const QString &summary);
    QString firstWordsSummary();
    static QString firstWordsOf(const QString &html);
    void followSavedEntryInSummary(const QStringList &pageContents, const QString &prompt);

    // Pages and commands
    HtmlEditor *currentEditor() const;
    void onCurrentPage(void (HtmlEditor::*command)());
    bool editPageProperties(const QString &title, QString *name, QString *description);
    void setTopButton(bool topShown);
    void setSideButton(bool sideShown);

    KvJournal *m_journal = nullptr;
    std::unique_ptr<KvJournal> m_unsavedEntry; // a new entry, until the cache takes it
    std::array<HtmlEditor *, kMaxPages> m_editors{};
    std::array<QString, kMaxPages> m_pageTitles;
    std::array<QString, kMaxPages> m_pageDescriptions;
    std::array<QString, kMaxPages> m_pageBaselines; // each page's HTML as loaded or stored
    // While an entry loads: the first page's HTML, read once for its summary
    // and its baseline (nothing can change the page in between).
    QString m_firstPageLoaded;
    int m_journalId = -1;
    int m_currentPage = 0;
    // Parts of the entry that could not be read when it was loaded: what the
    // window shows of them is not what is stored.
    QStringList m_unreadAtLoad;

    // Marks of what the writer changed since the entry was loaded or saved.
    bool m_typeMark = false;
    bool m_dateMark = false;
    bool m_pasteMark = false;
    bool m_pagesMark = false; // a page added, deleted or renamed
    // A JournalSummaryType; -1 for none: before the first load, and while
    // the entry's stored mode is one the program cannot read.
    int m_summaryMode = -1;
    int m_firstWordsPage = 0; // the page whose first words are the summary
    QString m_keptCustomText;
    KeptText m_keptTitle;
    KeptText m_keptPrompt;
    KeptText m_keptSummary;
    int m_storedSummaryMode = -1;
    QString m_storedSummary;

    ListBookmarks *m_listBookmarks = nullptr;
    ListCategories *m_listCategories = nullptr;
    ListTags *m_listTags = nullptr;
    LineEditTag *m_lineEditTag = nullptr;
    PromptEditEdi *m_promptEdit = nullptr;
    TitleEditEdi *m_titleEdit = nullptr;
    QDateTimeEdit *m_dateTimeEdit = nullptr;
    QCheckBox *m_favoriteCheck = nullptr;
    QComboBox *m_comboType = nullptr;
    QComboBox *m_comboSubtype = nullptr;
    // What the type boxes list: once another window deleted one, a newer
    // type may be found under its id.
    HeldObjects<KvTypeJournal> m_shownTypes;
    QGroupBox *m_groupPrompt = nullptr;
    QGroupBox *m_groupSummary = nullptr;
    QPushButton *m_buttonGetPrompt = nullptr;
    QTextEdit *m_summaryText = nullptr;
    QToolButton *m_buttonUsePrompt = nullptr;
    QToolButton *m_buttonUseFirstWords = nullptr;
    QToolButton *m_buttonUseTextBelow = nullptr;
    QToolButton *m_buttonToggleTop = nullptr;
    QToolButton *m_buttonToggleSide = nullptr;
    QTabWidget *m_tabPages = nullptr;
    QSplitter *m_splitterTop = nullptr;
    QSplitter *m_splitterMain = nullptr;
    QIcon m_iconMinus;
    QIcon m_iconPlus;
    QIcon m_iconGear;
    QSize m_smallIconSize{10, 10};
    int m_sideWidth = 150;

    FocusEditActions *m_editActions = nullptr;
    std::array<QAction *, 7> m_styleActions{};
    std::array<QAction *, 4> m_alignActions{};
    std::array<void (HtmlEditor::*)(), 7> m_styleCommands{};
    std::array<void (HtmlEditor::*)(), 4> m_alignCommands{};

    QPointer<QWidget> m_opener;
    // Another window was handed this one and may call it later: once
    // closed, it must not show another entry.
    bool m_handedOut = false;
};
