#pragma once
#include "app/windowmain.h"
#include "model/kvbookmark.h"
#include "model/kvjournal.h"
#include "model/rctemplateinstance.h"
#include "widgets/choicerequest.h"

#include <QIcon>
#include <QSize>

#include <memory>

class ControllerInstances;
class ListRcTemplates;
class QAbstractItemModel;
class QListWidgetItem;
class RcTemplate;
class RecordListProxy;
class TodoTabRecord;
class TreeFoldersTemplates;
class ViewInstances;
namespace Ui {
class WindowMgrArchives;
}

// The record manager: the template folders, the templates of the chosen
// folder, the records of the chosen template as a table and the chosen
// record as a form ("Record" tab). In select mode (made by a record form that
// asks for a record) it also shows the chosen record's notes and hands the
// record back to the asking manager with "Add this Reference".
//
// Choosers opened by the record form hand their choice back through the
// slots addJournalAssociation, addBookmarkAssociation and
// addRecordAssociation, with the value id they were given; the bookmark
// picker calls addBookmarkAssociation(KvBookmark*, int) on this window (its
// asker) by the owner call-back pattern. Each chooser hands its choice only
// to the record the form showed when it was opened (choiceTarget(),
// ChoiceRequest); "Add this Reference" likewise.
//
// Several record managers can show the same records. Whenever a record is
// shown or saved the records table is brought in line with the cache, so it
// lists what another window added and drops what it deleted. A record (or
// its template) deleted in another window is never written again: saving it
// says so (DeletedElsewhere), and the window lets go of it. So does every
// command on a folder, template or record this window still shows but
// another window deleted: it says so and changes nothing, and the window then
// shows what remains; a click on such an item shows what remains.
//
// Records other windows made or deleted meanwhile (a to-do's "Record" tab
// among them) are listed when the writer comes back to the window, and the
// template folders other windows deleted leave the tree then; a bar names
// the folder whose templates the window listed, as it names a folder the
// writer clicks after another window deleted it.
//
// A reload of the template list (after a template editor's save, a move)
// keeps the template chosen current and highlighted while the folder holds
// it, and with a folder chosen the hint names the folder.
//
// Its bars (Notices) come at its foot, below the form: the window grows by
// them or the form and the template list give up their lowest rows, so that
// nothing the writer aims at moves. When the window's height changes, the
// form and the template list follow; the records keep their height.
//
// Closing hides the window and stores its size and position (group
// "WindowArchives") and the records' height. Changes typed into the shown
// record and not saved yet are not dropped unasked: the writer saves them,
// discards them or keeps the window open.
class WindowMgrArchives : public WindowMain, public ChoiceAsker
{
    Q_OBJECT
    Q_INTERFACES(ChoiceAsker)
public:
    // Manage mode; the flags are not used.
    WindowMgrArchives(QWidget *parent, Qt::WindowFlags flags);
    // Select mode, for the record form of `askingManager`; set targetValueId
    // before showing the window.
    explicit WindowMgrArchives(WindowMgrArchives *askingManager);
    ~WindowMgrArchives() override;

    // The value id of the reference row that asked (select mode).
    int targetValueId = -1;

    bool isSelectMode() const { return m_selectMode; }
    int currentFolderId() const { return m_currentFolderId; }
    int currentTemplateId() const { return m_currentTemplateId; }
    int shownInstanceId() const { return m_currentInstanceId; }

    TreeFoldersTemplates *folderTree() const { return m_folderTree; }
    ListRcTemplates *templateList() const { return m_templateList; }
    ViewInstances *recordsView() const { return m_view; }
    RecordListProxy *recordsProxy() const { return m_proxy; }
    TodoTabRecord *recordForm() const { return m_form; }
    ControllerInstances *controller() const { return m_controller.get(); }

    void setSourceModel(QAbstractItemModel *model);
    // Every row of the records table in line with the cache (records other
    // windows made or deleted included), the shown record's row current.
    // When another window deleted the current template, the template list
    // lets it go (and the records table empties).
    void refreshView();
    // Empties the record form.
    void clearInstanceDisplay();
    // With `save`, stores the form's changes to the record `id`
    // (TodoTabRecord::storeChanges: what the writer changed here, nothing
    // older); without it the form keeps them. Null when the cache has no
    // such record, when the form's record was deleted in another window, or
    // when a change was refused or could not be stored (the form keeps the
    // changes then, and the record stays as stored).
    RcTemplateInstance *saveInstanceDetails(int id, bool save);
    // Whether the form holds changes not yet stored.
    bool instanceWasModified() const;
    // After the records view deleted the record: its row leaves, the form
    // empties and no row stays chosen.
    void instanceDeleted(int id);
    // After a command met a folder, template or record deleted in another
    // window: the folders, templates and records that went leave the
    // window (the tree is refilled when the current folder went).
    void showWhatRemains();
    // Says in a bar that the template folder `name`, which the window listed
    // or the writer chose, was deleted in another window.
    void tellFolderGone(const QString &name);
    // Whether the form shows a record that another window deleted since
    // (with its template, perhaps); its id may belong to a newer record by now.
    bool shownRecordWasDeleted() const;
    // The record the form shows, for the choosers its reference rows open.
    Target choiceTarget() const override;

public Q_SLOTS:
    void createNewTemplateFolder();
    void newTemplate();
    // Stores a new record of the current template and shows it, once the
    // record shown was left (leaveShownRecord): while that is refused,
    // nothing is made and the window stays on it with the changes.
    void createNewTemplateInstance();
    void deleteFolder();
    void deleteTemplate();
    void deleteInstance();
    // Lists the folder's templates (none current), after storing the
    // changes of the record shown; false, and nothing changes, when those
    // were refused or could not be stored (the form keeps them).
    bool displayTemplates(int id);
    void editRcTemplate();
    void editTemplateFolder();
    void exportRecords();
    void importRecords();
    // Shows the record in the form after storing the changes of the record
    // shown so far; false (nothing changes) when the cache has no such
    // record or those changes were refused. Changes to a record deleted in
    // another window meanwhile are not stored, and a message says so.
    bool loadInstanceDetails(int idInstance);
    bool loadInstanceDetails(RcTemplateInstance *instance);
    // Stores the changes the form holds to the record shown, before the
    // window leaves it (for another record, template or folder). False when
    // they were refused or could not be stored: the writer was told why,
    // and the form keeps them. One deleted elsewhere meanwhile is let go
    // (told when it held changes).
    bool leaveShownRecord();
    void moveTemplate();
    // Stores the shown record and refreshes the records table; a record (or
    // template) deleted in another window is not stored: a message says so
    // and the window lets go of it.
    void saveInstance();
    // The choosers' hand-back: the item goes to the reference row of
    // `valueId`; false when the form no longer edits that value.
    bool addRecordAssociation(RcTemplateInstance *instance, int valueId);
    bool addJournalAssociation(KvJournal *journal, int valueId);
    bool addBookmarkAssociation(KvBookmark *bookmark, int valueId);

private Q_SLOTS:
    void insertRecordInfo();
    void changeTemplateSelection(QListWidgetItem *current, QListWidgetItem *previous);

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void finishConstructor();
    // The stored size and place, and the height of the records.
    void restoreSizes();
    void createMenus();
    void initializeLayout();
    void setupToolBar();
    void initializeTemplatesFolderTree();
    void initializeTemplatesList();
    void initializeInstancesView();
    void initializeRecordDetailsGroup();
    void initializeContent();
    void initializeConnections();
    void createStatusBar();
    void keepRecordsInView(int shownId);
    // Says that the shown record's changes were not stored because it (or
    // its template) was deleted in another window.
    void tellShownRecordDeleted();
    // The form lets go of a record that was deleted elsewhere.
    void dropShownRecord();
    // The current template, when another window deleted it, leaves the
    // template list (the folder tree is refilled when its folder went too).
    bool dropDeletedTemplate();
    // Whether another window deleted the current template; if so, says that
    // the command (`done`: "used", "moved") could not act on it and shows
    // what remains.
    bool currentTemplateGone(const QString &done);
    // The name the template list shows for the template; empty when none.
    QString listedTemplateName(int templateId) const;
    // The hint above the template list: the folder chosen, or none chosen.
    QString templatesHintText() const;
    // The records table lists what other windows made or deleted since; what
    // another window deleted of the template or the record shown is left to
    // the next command, which says so.
    void followRecordsMadeElsewhere();
    // As the writer comes back to the window: the folders another window
    // deleted leave the tree; when the folder listed is among them, the
    // window shows what remains and, when `tell`, a bar names it.
    void followFoldersDeletedElsewhere(bool tell);

    std::unique_ptr<Ui::WindowMgrArchives> ui;
    bool m_selectMode = false;
    // Select mode: of the record manager that asked.
    ChoiceRequest m_askingManager{nullptr, QString(), QString()};
    int m_currentTemplateId = -1;
    RcTemplate *m_currentTemplate = nullptr; // the cache's object: one of the id made later is another template
    int m_currentFolderId = -1;
    QString m_currentFolderName; // for the message when it was deleted elsewhere
    int m_currentInstanceId = -1;
    // The window was left for a modal dialog of its own.
    bool m_awayInOwnDialog = false;
    RecordListProxy *m_proxy = nullptr;
    std::unique_ptr<ControllerInstances> m_controller;
    TreeFoldersTemplates *m_folderTree = nullptr;
    ListRcTemplates *m_templateList = nullptr;
    ViewInstances *m_view = nullptr;
    TodoTabRecord *m_form = nullptr;
    QIcon m_minusIcon;
    QIcon m_plusIcon;
    QIcon m_gearIcon;
    QSize m_smallIconSize;
};
