#pragma once
#include "app/windowmain.h"
#include "widgets/choicerequest.h"

#include <QIcon>

#include <memory>

class BrowserTags;
class ControllerJournals;
class DialogLogin;
class JournalListModel;
class KvJournal;
class ListCategories;
class ListTags;
class ModelJournals;
class QAbstractItemModel;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QSplitter;
class QTabWidget;
class QTextBrowser;
class QTextEdit;
class TreeDatesExp;
class ViewJournals;

// The journal manager: the date tree, the tag, category, text and date
// filters, the entry list with its preview, the big-day box and the commands
// that open the other managers, wizards and database dialogs. Three forms
// share one construction: the start-up form reports its steps on the login
// dialog; the select form (a record manager asking for an entry) adds "Add to
// Record" and "Cancel"; the further form is opened from the File menu.
// Closing hides the window and stores its settings; a database switch
// deletes the closed ones with the other windows of the database left.
// The select form hands its entry only to the record manager that asked, on
// the record it showed then, in the same journal database (ChoiceRequest);
// a database switch closes the select forms with the windows that asked.
class WindowMgrJournals : public WindowMain
{
    Q_OBJECT
public:
    // The name the manager's callbacks and its widgets' settings go by.
    static constexpr const char *kClassName = "WindowMgrJournals";

    explicit WindowMgrJournals(DialogLogin *login);
    // With select true, `recordManager` is the record manager that asks for
    // an entry; otherwise a further journal manager (the widget is not used).
    WindowMgrJournals(QWidget *recordManager, bool select);
    ~WindowMgrJournals() override;

    void setSourceModel(QAbstractItemModel *model);
    // The reference field of the asking record manager (select form).
    void setReferenceId(int id) { m_referenceId = id; }
    bool isSelectForm() const { return m_select; }
    int chosenJournalId() const { return m_chosenJournalId; }

    ModelJournals *proxy() const { return m_proxy; }
    JournalListModel *listModel() const { return m_model; }
    ViewJournals *entryList() const { return m_view; }
    TreeDatesExp *dateTree() const { return m_dateTree; }

public Q_SLOTS:
    // ---- Filters and refresh ----
    void refreshView(bool reload);
    bool displayJournalsByDate(int journalYear, int journalMonth, int journalDay, bool yearSelected,
                               bool monthSelected, bool daySelected);
    void loadPreview(int id);
    void refreshFromTags();
    void setCatsInModel();
    void addChosenTag(int id);
    void textFilterChanged();
    void dateFilterChanged();
    void performSearch();
    void clearSearch();
    void setAndOrTags(const QString &selected);
    void setAndOrCats(const QString &selected);
    void clearAllTags();

    // ---- Commands ----
    void openJournalEntry();
    void createNewJournal();
    void deleteJournalEntry();
    void journalTypeManager();
    void importJournalEntries();
    void exportJournalEntries();
    void showBigdayDialog();
    void showPromptMgr();
    void showBookmarkMgr();
    void showCategoryManager();
    void showContactMgr();
    void showPlacesMgr();
    void showWriterMgr();
    void showAboutDialog();
    void showPatternAnalyst();
    // The developer's round trip of the exchange formats; no menu reaches it.
    void showTestingDialog();
    void showTodoList();
    void showArchiveMgr();
    void databaseManager();
    void showJournalMgr();
    void insertJournalInfo();

    // ---- Database switch ----
    // Refused, with a message, while a long store runs (base/longstore.h).
    // Once the chosen database is open, every window but the shown journal
    // managers (and this one) is deleted, those list the new database, and
    // the objects of the database left are freed.
    void openDatabase();
    // Closes every shown window that is not a journal manager, and every
    // select form but this window (it chose for a window being closed);
    // false when one refuses (the switch then stops).
    bool closeAllOtherWindows();

protected:
    // Active again, the window follows what other windows deleted meanwhile:
    // the category filter drops a deleted category (a newer one may take its
    // id) and the tag cloud shows the tags as they are now.
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    bool refusedWhileLongStoreRuns();
    // A category was made, renamed or deleted (in any window): the entries'
    // categories and the category filter show it.
    void followCategories();
    // The window the writer is left with as this one closes: the active
    // window, else another one shown; this one when none is left.
    QWidget *windowLeftWith();
    // After a switch: lists the new database, and lets go of every object
    // of the one left (the chosen entry, the tags and categories of the
    // filters), which the switch then frees.
    void followDatabaseSwitch();
    void finishConstructor();
    void reportProgress(int value, const QString &text);
    void createActions();
    void createMenus();
    void initializeLayout();
    QWidget *setupToolBar();
    void initializeBigDayBox();
    void renderBigDayBox(bool afterDialog);
    QWidget *initializeAdvancedFilterGroup();
    QWidget *initializeTagFilterGroup();
    void initializeContent();
    void initializeConnections();
    void createStatusBar();
    void restoreSettings();
    QString createDbStatusString() const;
    void setDisplayFilterLabel();
    // Redraws the tag cloud with fresh counts when the entries' tags may
    // have changed since it was drawn.
    void refreshTagCloud();

    // Date filter (-1: none).
    int m_year = -1;
    int m_month = -1;
    int m_day = -1;
    bool m_yearSelected = false;
    bool m_monthSelected = false;
    bool m_daySelected = false;

    bool m_select = false;
    ChoiceRequest m_recordManager; // select form: of the record manager that asked
    int m_referenceId = -1;
    int m_chosenJournalId = -1;
    KvJournal *m_chosenJournal = nullptr; // the cache's entry behind m_chosenJournalId
    quint64 m_cloudVersion = 0; // the cache's journalTagsVersion() the cloud shows
    DialogLogin *m_login = nullptr;

    std::unique_ptr<ControllerJournals> m_controller;
    JournalListModel *m_model = nullptr;
    ModelJournals *m_proxy = nullptr;
    ViewJournals *m_view = nullptr;
    TreeDatesExp *m_dateTree = nullptr;
    BrowserTags *m_tagCloud = nullptr;
    ListTags *m_chosenTags = nullptr;
    ListCategories *m_categoryFilter = nullptr;
    QLineEdit *m_patternLine = nullptr;
    QComboBox *m_syntaxCombo = nullptr;
    QCheckBox *m_caseBox = nullptr;
    QDateEdit *m_fromDate = nullptr;
    QDateEdit *m_toDate = nullptr;
    QComboBox *m_tagModeCombo = nullptr;
    QComboBox *m_tagMatchCombo = nullptr;
    QComboBox *m_catMatchCombo = nullptr;
    QLineEdit *m_searchLine = nullptr;
    QLineEdit *m_selectedLine = nullptr;
    QTextEdit *m_preview = nullptr;
    QLabel *m_filterLabel = nullptr;
    QLabel *m_statusLabel = nullptr;
    QTextBrowser *m_bigDayBox = nullptr;
    QSplitter *m_splitter = nullptr;
    QTabWidget *m_tabs = nullptr;
    QIcon m_minusIcon;
    QIcon m_plusIcon;
};
