#pragma once
#include <QListWidget>
#include <QPointer>

class DialogSelectTemplate;
class QAction;
class RcTemplate;
class RcTemplateFolder;
class WindowMgrArchives;

// The list of record templates: the templates of one folder in the record
// manager and the template chooser, or the templates a timeline adds one by
// one. Each item is a template's name with its id under Qt::UserRole. The
// context menu creates a template in the folder, opens the current one in
// the template editor, deletes it with all its records, and (in the record
// manager) moves it to another folder.
class ListRcTemplates : public QListWidget
{
    Q_OBJECT
public:
    explicit ListRcTemplates(WindowMgrArchives *owner);
    explicit ListRcTemplates(DialogSelectTemplate *owner);
    // A list of any other window (the timeline's): it never has a folder, so
    // new and edit refuse.
    explicit ListRcTemplates(QWidget *otherOwner);

    // The folder shown (loadRecordTemplates sets it); null before any, and
    // when that folder has been deleted since.
    RcTemplateFolder *currentFolder() const;
    void setCurrentFolder(RcTemplateFolder *folder);

    // The templates of the current folder again; nothing without one. The
    // template current before is current (and highlighted) again when the
    // folder still holds it.
    void refreshView();
    // Appends the template's item (no test for one listed already).
    void addTemplate(RcTemplate *tmpl);
    // The items of templates another window deleted leave; when the current
    // item is among them, no item is current afterwards.
    void dropDeleted();

public Q_SLOTS:
    void editTemplate();
    void moveTemplate();
    void newTemplate();
    // Asks first; a delete that fails is reported and the item stays.
    void deleteTemplate();
    void itemDoubleClicked(const QModelIndex &index);

private:
    void finishConstructor();
    void createContextMenu();
    // The folder a new or edited template is filed in; null after a message
    // when none was chosen (`refusal`) or it was deleted elsewhere (`done`:
    // what the command would have done with it).
    RcTemplateFolder *findFolder(const char *refusal, const char *done);
    // The item's template; null after saying that another window deleted it.
    RcTemplate *heldTemplate(const QListWidgetItem *item, const char *done);
    void showWhatRemains();

    QAction *m_editAction = nullptr;
    QAction *m_moveAction = nullptr;
    QAction *m_newAction = nullptr;
    QAction *m_deleteAction = nullptr;
    int m_currentFolderId = -1; // looked up anew: a deleted folder is no folder
    QString m_currentFolderName; // for the message when it was deleted elsewhere
    QPointer<DialogSelectTemplate> m_templateChooser;
    QPointer<WindowMgrArchives> m_recordManager;
    QPointer<QWidget> m_otherOwner;
};
