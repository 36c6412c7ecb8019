#pragma once
#include "app/windowmain.h"
#include "widgets/helditem.h"
#include "todos/tododetailvalues.h"
#include "widgets/kepttext.h"
#include "widgets/keptvalue.h"

#include <QDateTime>
#include <QIcon>
#include <QStringList>

#include <functional>
#include <memory>

class BrowserTags;
class ControllerTodos;
class KvTodo;
class KvTodoProject;
class LineEditTag;
class ListCategories;
class ListTags;
class ModelTodos;
class QAbstractItemModel;
class QModelIndex;
class QToolButton;
class TodoListModel;
class TodoRecordTab;
class ViewTodos;

namespace Ui {
class WindowMgrTodos;
}

// The to-do manager: the seven box buttons and the project tree in the
// "Display Controller" dock; the list of the current box's to-dos for the
// current project (or all projects) above the tabs "To-Do" (the details of
// the to-do picked in the list), "Record" (its record) and "Advanced and Tag
// Filter". Every request opens a new window with its own models and state;
// closing stores the shown to-do if it changed, writes the window's settings
// ("WindowMgrTodos": size, pos, listSize) and hides the window.
//
// Leaving a to-do whose details or record the writer changed (another
// to-do, box or project, a new to-do, closing) stores it without asking; a
// store the journal database refuses keeps the window on the to-do with the
// changes (and open), in its box and project, and says why.
//
// The same to-do may be shown in another to-do manager. A save writes only
// the fields that the writer changed in this window since it showed the
// to-do or last stored it, each as this window holds it, and every other
// field as the cached to-do holds it then: a newer value that another window
// stored stays (a field changed in both is asked about, see SaveMerge; the
// estimate and its unit are one field, and the question names the to-do by
// the title this window shows and reads each value by name). The
// project and the categories the writer chooses are held by the window until
// that save; the cached to-do changes only when it is stored, and a refused
// store puts it back as stored.
//
// What another window deleted meanwhile is never acted on, linked to or
// written over, not even a newer item found under its id: the shown to-do
// (see loadTodoDetails), the project its details file it in (the details
// show the to-do's project as it is now; a project the writer chose here
// stops the store, with a word), the projects of the tree (a command on one
// says so and does nothing), its tags (chosen by their text, see
// ListTags::renewDeleted), a tag of the cloud and a category of the filter.
// The tree and the filter follow when the window becomes active.
class WindowMgrTodos : public WindowMain
{
    Q_OBJECT
public:
    explicit WindowMgrTodos(QWidget *opener = nullptr);
    ~WindowMgrTodos() override;

    // ---- State (read by the list view and the tests) ----
    int currentBox() const { return m_currentBox; }
    int currentProjectId() const { return m_currentProjectId; }
    int currentTodoId() const { return m_currentTodoId; }
    ModelTodos *proxy() const { return m_proxy; }
    ViewTodos *todoList() const { return m_view; }
    ControllerTodos *controller() const { return m_controller.get(); }

    void setAllBoxButtonsOff();
    void setSourceModel(QAbstractItemModel *model);

    // ---- Details ----
    // Stores the shown to-do first when its details changed (and its record
    // when the record form changed), then shows the given to-do as the cache
    // holds it, or empties and disables the details (null, or an id the
    // cache does not hold). A shown to-do deleted in another window is not
    // stored: the writer is told when the details held changes. A store the
    // journal database refuses (said why) keeps the shown to-do and the
    // writer's changes in the details. Returns whether the list must be
    // rebuilt: the details were stored or refused, or the shown to-do is gone.
    bool loadTodoDetails(KvTodo *todo);
    bool loadTodoDetails(int id);
    // Stores what the writer changed in the shown to-do (its details, then
    // its record) before the window leaves it: for another to-do, box or
    // project, a new to-do, a command on another to-do, or closing. False
    // when the window has to stay on it: a store was refused or stored
    // nothing (the writer was told why, and the form keeps the changes).
    // `rebuild` (optional) learns whether the list must be rebuilt.
    bool leaveShownTodo(bool *rebuild = nullptr);
    // After the list deleted the to-do: the details let go of it without
    // storing (its changes went with it) where they showed it, empty, and
    // the list is rebuilt.
    void todoDeleted(int id);
    // Whether a to-do is shown and the writer changed its details since it
    // was shown or last stored.
    bool detailsWereModified() const;
    // Stores the details into the cached to-do `id` (see the class comment
    // for what a save writes), `finish` making its last changes (completing
    // it), then the record form into its record. Afterwards the details stand
    // for what was stored, and show it where another window's value stayed
    // or the field gives another value (a percent typed as 150 shows 100).
    // The Inbox is for a to-do in no project and on no schedule: chosen for
    // another, it is not taken, the writer is told why, and the rest is stored.
    // Null, storing nothing, for an id the cache does not hold, a project
    // chosen here that went meanwhile (told), or a store the journal
    // database refuses: the cached to-do is then as stored, the details keep
    // the writer's changes, and the writer is told why.
    KvTodo *saveTodoDetails(int id, const std::function<void(KvTodo *)> &finish = {});
    void displayProjSchedCat();
    QString getScheduleString(KvTodo *todo) const;
    void disableTodoAttributeWidgets(bool disable);

    // ---- Record tab ----
    void loadRecordDetails(KvTodo *todo);
    // With `store`, stores the record form's changes to the record of the
    // cached to-do `id` (without it the form holds them). A record that another window deleted (with its
    // template, perhaps) is stored nowhere: the writer is told when the form
    // held changes, and the form empties. False when a change was refused
    // or could not be stored: the form keeps the changes (the writer was told why).
    bool saveRecordDetails(int id, bool store);
    // Gives the shown to-do a new record of the template, stored at once
    // together with the to-do's link to it; false when there is no such
    // template, no to-do shown, or the record cannot be stored.
    bool attachNewRecord(int templateId);

    // ---- Filters ----
    void setDisplayFilterLabel();

    // ---- What other windows deleted ----
    // The project tree, the category filter and the tag cloud show what the
    // cache holds now (called when the window becomes active).
    void followDeletions();

public Q_SLOTS:
    void refreshView();
    void saveDetails();
    KvTodo *createNewTodo();
    void addTagToTodo();
    void removeTagFromTodo();
    void addRootProject();
    void addChildProject();
    // Change or delete the chosen project (current and selected); nothing without one.
    void projectProperties();
    void deleteProject();
    void addChosenTag(int id);
    void refreshFromTags();
    void setCatsInModel();
    void textFilterChanged();
    void printTodos();
    void newJournalEntry();

private Q_SLOTS:
    void setToInboxBox();
    void setToTodayBox();
    void setToNextBox();
    void setToScheduledBox();
    void setToSomedayBox();
    void setToAllTodosBox();
    void setToTrashBox();
    void deleteTodo();
    void saveCompletedTodo();
    void selectCategories();
    void showTodoProjectDialog();
    void showScheduleDialog();
    void changedProjectSelection();
    void projectDoubleClicked(const QModelIndex &index);
    void setAndOrCats(const QString &selected);
    void setAndOrTags(const QString &selected);
    void selectRecordTemplate();
    void exportTodos();

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    // Construction steps, in this order.
    void createActions();
    void createMenus();
    void initializeLayout();
    void setupToolBar();
    void createDockWindows();
    void initializeTagFilterGroup();
    void initializeTodoDetailsGroup();
    void initializeRecordDetailsGroup();
    void initializeContent();
    void initializeConnections();
    void createStatusBar();
    void restoreSettings();

    // The shown to-do, deleted in another window (a second to-do manager),
    // is let go of: when the writer asked to store it (`asked`) or changed
    // the details, a message says that nothing was stored. Returns whether
    // it was deleted; the caller then empties the details and rebuilds the list.
    bool forgetDeletedTodo(bool asked);
    // The same for a command on the shown to-do, which then has nothing to do.
    bool dropDeletedTodo();
    // Whether the writer changed a field of the details since the to-do was
    // shown or last stored (the cached to-do is not asked: it may be gone).
    bool detailsEdited() const;
    // Makes the fields of the details stand for the to-do as the cache holds it:
    // shown afresh, or (after a store) renewed.
    void showDetailsOf(KvTodo *todo);
    void renewDetailsFrom(KvTodo *todo);
    // The project the details file the shown to-do in (none: null, id -1).
    void setDetailsProject(KvTodoProject *project);
    // The details' project, deleted in another window, gives way to the
    // project the to-do has now (it lost the deleted one with the delete).
    // False, after telling the writer, when the writer chose that project in
    // this window: the store it came before then stores nothing. Told in a
    // box as the answer to a command on the shown to-do; in a bar when the
    // window is `leaving` the to-do by itself (the writer moved on or closed
    // it), so that the keys typed next are not taken by a box.
    bool followDetailsProject(bool leaving = false);
    // The categories the details hold for the shown to-do, without those
    // deleted in another window meanwhile.
    QList<KvCategory *> detailsCategories() const;
    // The project the tree shows under the id as the cache has it now (null
    // for 0, "*All Projects*"). When the project shown there was deleted in
    // another window, perhaps with a newer project under its id, *gone is
    // set, the tree shows the projects as they are now and the writer is
    // told that the command (`done`: "deleted", "renamed", "used") did nothing.
    KvTodoProject *liveProject(int id, const QString &done, bool *gone);
    // Asks for a new project's name and description until a project is
    // stored under `parentId` (0: at the top) or the writer cancels; a
    // refused creation says why and the dialog comes back with what was
    // typed. Whether one was stored.
    bool createProjectAskingAgain(const QString &title, const QString &nameLabel, int parentId);
    // The cache's objects behind the tree's items, as the tree was filled.
    void holdShownProjects();
    // Fills the tree again without leaving the shown to-do: the current
    // project stays current while it is there ("*All Projects*" otherwise),
    // and the list shows the current project's to-dos.
    void showProjectsAsTheyAre();
    // Whether a project of the tree went, or the cache names it otherwise.
    bool projectTreeIsStale() const;
    // The record form's record, deleted in another window, is let go of (see
    // saveRecordDetails); returns whether it was deleted.
    bool dropDeletedRecord();
    void switchToBox(int box);
    void refilter();
    void rebuildProjectTree();
    // Tells, in a bar of the window, that the shown to-do could not be
    // stored (false then), or takes that bar away once a store worked.
    bool reportStored(bool stored);
    // The same for the record of the Record tab (a bar of its own, beside
    // the to-do's).
    void reportRecordStored(bool stored);
    // The informative text of a refused store: the journal database's own
    // reason (locked, full, read-only) when it gave one, then `advice`.
    static QString refusalText(const QString &advice = QString());
    // Says in a bar that the Inbox the writer chose for the to-do was not taken, and why.
    void tellNotInInbox(const KvTodo *todo);
    QToolButton *boxButton(int box) const;
    int currentProjectItemId() const;

    std::unique_ptr<Ui::WindowMgrTodos> ui;
    std::unique_ptr<ControllerTodos> m_controller;
    std::unique_ptr<TodoRecordTab> m_recordTab;
    ModelTodos *m_proxy = nullptr;
    TodoListModel *m_currentModel = nullptr;
    ViewTodos *m_view = nullptr;
    ListTags *m_tagList = nullptr; // the shown to-do's tags
    LineEditTag *m_tagEntry = nullptr;
    BrowserTags *m_tagCloud = nullptr;
    ListTags *m_chosenTags = nullptr; // the tag filter
    ListCategories *m_categoryFilter = nullptr;
    QList<QWidget *> m_attributeWidgets; // enabled only while a to-do is shown

    int m_currentBox = 1; // Today
    int m_currentProjectId = 0;
    int m_currentTodoId = -1;
    int m_detailsProjectId = -1;
    KvTodoProject *m_detailsProject = nullptr;  // the cache's object behind m_detailsProjectId
    QList<KvCategory *> m_detailsCategories;    // the categories the details hold
    HeldObjects<KvTodoProject> m_shownProjects; // the project tree's, as it was filled
    quint64 m_cloudVersion = 0;                 // the cache's journalTagsVersion() the cloud shows
    // The shown to-do's values as shown or last stored, written back as they
    // are stored now unless the writer changes what the fields show for
    // them: the fields cannot show every stored text or number (a line field
    // ends at 32,767 characters, the notes field makes its own line breaks
    // and blanks, a number field shows six digits, a percent is limited only
    // when typed, the unit selector has five units, the focus selector shows
    // one of the focus boxes a row may hold, the completion field none
    // before its floor). Project and categories: the choices the window holds.
    KeptText m_keptTitle;
    KeptText m_keptNotes;
    KeptText m_keptOrder;
    KeptValue<double, QString> m_keptPercent;
    KeptValue<double, QString> m_keptEstimate;
    KeptValue<QString, QString> m_keptUnit; // the stored unit text
    KeptValue<int, QString> m_keptFocus;    // TodoFocus flags
    KeptValue<bool, bool> m_keptToday;
    KeptValue<TodoCompletion, QDateTime> m_keptCompletion;
    KeptValue<int, int> m_keptProject;                                // held: m_detailsProjectId
    KeptValue<TodoCategorySet, QList<KvCategory *>> m_keptCategories; // held: m_detailsCategories
    KeptValue<TodoTagSet, QList<KvTag *>> m_keptTags;
    // The cache's to-do the details show: once another window deleted it, a
    // newer to-do may be found under m_currentTodoId.
    KvTodo *m_shownTodo = nullptr;

    QIcon m_minusIcon;
    QIcon m_plusIcon;
    QIcon m_gearIcon;
};
