#pragma once
#include <QPointer>
#include <QTreeWidget>

class DialogSelectTemplate;
class DialogSelectTemplateFolder;
class QAction;
class RcTemplateFolder;
class WindowMgrArchives;

// The tree of record template folders of the record manager and of the two
// choosers. Column 0 shows a folder's name ("*" after a system folder's);
// the hidden columns 1 and 2 hold its id and its parent's id. The writer adds
// root folders, and child folders to the chosen folder (current and selected),
// and renames and deletes the chosen folder (system folders refuse); after
// each change the tree refills and the root folder with the lowest id becomes
// current. Choosing a folder tells the record manager or the template chooser
// which folder's templates to list.
//
// An item may outlive its folder when another window deleted it: a command
// on it says so (DeletedElsewhere) and changes nothing, and the tree (in the
// record manager, the whole window) then shows what remains.
class TreeFoldersTemplates : public QTreeWidget
{
    Q_OBJECT
public:
    explicit TreeFoldersTemplates(WindowMgrArchives *owner);
    explicit TreeFoldersTemplates(DialogSelectTemplate *owner);
    explicit TreeFoldersTemplates(DialogSelectTemplateFolder *owner);

    // The id of an item's folder (column 1).
    static int folderIdOf(const QTreeWidgetItem *item);
    // The tree anew from the cache; the lowest-id root folder becomes current.
    void refill();
    // The items of folders another window deleted leave; when the current
    // item is among them, the tree is refilled.
    void dropDeleted();

public Q_SLOTS:
    void addRootFolder();
    void addChildFolder();
    void contextMenu(const QPoint &pos);
    // Asks, naming what goes with the folder (its child folders, their
    // templates and records); a delete that fails is reported and the tree
    // stays as it was.
    void deleteFolder();
    void folderSelectionChanged();
    void renameFolder();

private:
    void finishConstructor();
    // Asks for a new folder's name until a folder of that name is stored
    // under `parentId` (0: at the root) or the writer cancels; a refused
    // creation says why and asks again with the name typed.
    void createFolderAskingAgain(int parentId, const QString &title, const QString &label);
    void createActions();
    // The item's folder when it may be changed; null otherwise, after the
    // refusal for a system folder, or after saying that another window
    // deleted it (`done`: what the command would have done, "deleted").
    RcTemplateFolder *changeableFolder(const QTreeWidgetItem *item, const char *refusal, const char *reason,
                                       const char *done);
    // After a command met a folder deleted elsewhere: the window shows what remains.
    void showWhatRemains();

    QAction *m_addChildAction = nullptr;
    QAction *m_addRootAction = nullptr;
    QAction *m_deleteAction = nullptr;
    QAction *m_renameAction = nullptr;
    QPointer<DialogSelectTemplate> m_templateChooser;
    QPointer<DialogSelectTemplateFolder> m_folderChooser;
    QPointer<WindowMgrArchives> m_recordManager;
};
