#pragma once
// The library manager frame: the window shared by the bookmark, contact and
// place managers. One library is open at a time. Left: the folder tree of the
// open library (a top item standing for the whole library, beside the root
// folders) above a category filter tree with its all-categories box. Right:
// the item list of the chosen folder (its group title is the list title
// line; a favourites-only box, which narrows the list at once, and a small
// tool bar below it) above the details area of the chosen item. A main tool
// bar and three menus of the window's own sit above; in select mode a
// selection row sits below.
//
// Everything that differs between the three windows is in the window's
// LibraryFrameKind (libraryframekind.h). The details area is the window's
// own: a window derives from the frame, implements the hooks below and calls
// finishConstructor() at the end of its constructor.
//
// The frame keeps no data but its open library and the ids it shows; items
// are found again by id. Pending changes of the shown item are saved before
// another item, folder, filter category or library is shown, before the
// favourites-only box changes the list, before a new item and when the
// window closes. When the database refuses that save, the
// writer is told why and the window stays where it was: the list's row, the
// current folder, the filter and the library go back to what they were, and
// the details keep the writer's changes for the next save. An item is
// chosen when its row is current and selected (see ChosenRow). Commands with nothing
// chosen do nothing; deletes say what goes with them and change the window
// only when the cache reports success. A library deleted in another window is
// noticed (when this window is activated and before every command) and the
// window then shows no library. Folders deleted in another window leave the
// tree when the window is activated, and a folder chosen after another
// window deleted it lists nothing: it leaves too, and a bar names it (as it
// names the folder the list showed). An item deleted in another window while its
// details are shown is never saved again (the window's details say so, see
// tellDeletedElsewhere, and show what remains).
//
// The library, the folders and the categories are held by their cache
// objects as well as their ids (HeldItem): one that another window deleted
// stays deleted for this window even when a newer one takes its id. A
// command on a folder (or the library) that went says so, changes nothing
// and shows what remains; a category filter whose category went is dropped,
// and the list shows every item again.
#include "app/windowmain.h"
#include "libraries/libraryframekind.h"
#include "widgets/helditem.h"
#include "widgets/refusal.h"

#include <QMap>
#include <QIcon>
#include <QSize>

#include <memory>

class KvCategory;
class KvCollection;
class KvLibrary;
class QAction;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class QToolBar;

namespace Ui {
class LibraryManagerFrame;
}

// What became of the shown item's changes at a save the window made by itself.
enum class PendingSave {
    None,    // nothing to store
    Done,    // stored, or dropped as the item went elsewhere: the list is shown again
    Refused, // the database refused: the details keep the changes, the writer was told why
};

class LibraryManagerFrame : public WindowMain
{
    Q_OBJECT
public:
    ~LibraryManagerFrame() override;

    const LibraryFrameKind &kind() const { return m_kind; }
    bool isSelectMode() const { return m_selectMode; }
    // The open library, null when none (or when it was deleted meanwhile).
    KvLibrary *openLibrary();
    int currentFolderId() const { return m_currentFolderId; }
    int currentCategoryId() const { return m_currentCategoryId; }
    QAction *commandAction(LibraryCommand command) const { return m_actions.value(command); }

    // The content step: title, folder tree, category filter and item list of
    // the open library; with none, empty trees and list and cleared details.
    void initializeContent();
    // Rebuilds the item list; an item id of 0 or more makes that item's row
    // current (found by id), which shows it in the details.
    void redisplayItemList(int itemId);
    // Refills the folder tree and makes its top item current.
    void redisplayFolders();

    // The context menus, built as they show (null when the widget has no
    // selected current item); the caller owns them.
    std::unique_ptr<QMenu> makeItemListMenu();
    std::unique_ptr<QMenu> makeFolderMenu();

public Q_SLOTS:
    // Libraries and folders.
    void newLibrary();
    void openLibraryCommand();
    void closeLibrary();
    void deleteLibrary();
    void newRootFolder();
    void newChildFolder();
    void folderProperties();
    void deleteFolder();

protected:
    LibraryManagerFrame(const LibraryFrameKind &kind, bool selectMode);

    // Builds the window; derived windows call it last in their constructor.
    void finishConstructor();

    // ---- The details area, the window's own ----
    virtual QWidget *createDetailsArea() = 0;
    // Saves the shown item when its details were changed.
    virtual PendingSave saveExistingChanges() = 0;
    // The id of the item the details show; -1 when none.
    virtual int shownItemId() const = 0;
    virtual void clearDetails() = 0;
    virtual void disableDetails(bool disabled) = 0;
    // Shows the item (its pending changes were settled before); false when
    // the cache no longer holds it (another window deleted it).
    virtual bool loadDetails(int itemId) = 0;
    virtual void newItem() = 0;
    virtual void deleteItem() = 0;
    virtual void importItems() {}
    virtual void exportItems() {}
    // Select mode: the insert button hands the shown item to the asker.
    virtual void insertItem() {}
    // After construction: the details count as unchanged.
    virtual void markDetailsUnmodified() {}
    // Before the window closes: what becomes of changed details. By default
    // they are saved when the kind says so; false keeps the window open.
    virtual bool settleChangesOnClose();

    // Saves the shown item's changes before the window moves on (another
    // item, folder, filter or library, a new item, the close); false when
    // the database refused them: the writer was told why, the details keep
    // them, and the window must stay where it is.
    bool mayMoveOn();
    // Before a New command makes an item in the chosen folder: the shown
    // item is left first (mayMoveOn), and the folder must still be there
    // (chosenFolderWentElsewhere). False when either stops it: the writer
    // was told why, and no item may be made.
    bool mayMakeNewItem();
    // The texts of the window's kind, translated.
    QString text(const char *source) const;
    // A cache write that the database refused, naming what could not be
    // done, with its reason; reportFailure() tells it as a bar in the window,
    // reportStored() takes that bar away once a store worked.
    Refusal failure(const QString &what) const;
    void reportFailure(const QString &what);
    void reportStored();
    // Says that the shown item `name` could not be saved: another window
    // deleted it (or its folder or library), so nothing was stored.
    void tellDeletedElsewhere(const QString &name);
    // After another window deleted the shown item, its folder or its library:
    // the library, the folder tree and the item list show what remains.
    void showWhatRemains();
    // Before a new item is stored in the chosen folder: true (after saying
    // so and showing what remains) when another window deleted that folder
    // or its library meanwhile, so the item must not be made. Said in a box
    // as the answer to a New command; in a bar when `storing` (the store may
    // be one the window made as the writer moved on), and the details then
    // let go of the new item, which nothing can hold.
    bool chosenFolderWentElsewhere(bool storing = false);
    // A command that could not be `done` ("deleted") to the `kind` `name`
    // that another window deleted meanwhile says so; the window then shows
    // what remains.
    void tellGoneElsewhere(const QString &kind, const QString &name, const QString &done);
    bool askYesNo(const QString &text, const QString &informativeText);

    QTreeWidget *folderTree() const;
    QTreeWidget *categoryTree() const;
    QTreeWidget *itemList() const;
    QGroupBox *itemListGroup() const;
    QCheckBox *allCategoriesBox() const;
    QCheckBox *favoritesOnlyBox() const;
    QPushButton *insertButton() const;
    QLineEdit *selectedNameLine() const;
    QSize smallIconSize() const { return QSize(10, 10); }
    QIcon gearIcon() const { return m_gearIcon; }
    // The library's current folder of the folder tree; null when none is
    // chosen or when it went meanwhile (a newer folder may have its id).
    KvCollection *currentFolder() const;

    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private Q_SLOTS:
    void changedFolderTreeSelection(QTreeWidgetItem *current, QTreeWidgetItem *previous);
    void changedCategoryTreeSelection(QTreeWidgetItem *current, QTreeWidgetItem *previous);
    void clickedAllCategories(bool checked);
    void clickedFavoritesOnly(bool checked);
    void changedItemSelection();
    void itemDoubleClicked(const QModelIndex &index);
    void folderContextMenu(const QPoint &at);
    void itemListContextMenu(const QPoint &at);

private:
    void createActions();
    void createMenus();
    void setupToolBar();
    void initializeLayout();
    void initializeFolderGroup();
    void initializeItemListGroup();
    void initializeConnections();
    void runCommand(LibraryCommand command);
    void trace(const char *operation) const;
    // Drops a library that was deleted meanwhile; returns the open library.
    KvLibrary *checkOpenLibrary();
    // The same for a command that needs the library: one that went is
    // named in a message (the command is not done).
    KvLibrary *libraryForCommand();
    // Whether the folder `id`, shown as `shownName` in the folder tree, went
    // meanwhile; if so, says that it could not be `done` and shows what remains.
    bool folderWentElsewhere(int id, const QString &shownName, const QString &done);
    // Whether the folder tree's folder `id` was deleted in another window
    // (a newer folder may have its id); the top item (0) never goes.
    bool folderWent(int id) const;
    // As the writer comes back to the window or chooses a folder another
    // window deleted (`clickedName`): the folders that went leave the tree,
    // the list shows what remains, and a bar names the folder the list
    // showed or the writer chose. Nothing when no folder of the tree went.
    void followDeletedFolders(const QString &clickedName = QString());
    // The folder tree and the category tree as they are now, with their
    // objects held; the category tree's handler does not run.
    QTreeWidgetItem *loadFolderTree();
    QTreeWidgetItem *loadCategoryTree();
    // A filter by a category that went is dropped: every item shows.
    void dropCategoryFilterThatWent();
    // The item list's row of the item, the folder tree's item of the folder
    // (0: the top item); null when not shown.
    QTreeWidgetItem *listRow(int itemId) const;
    QTreeWidgetItem *folderTreeItem(int folderId) const;
    // After a refused save: the row of the item the details show is the
    // chosen one again (none when it is not listed); its handler does not run.
    void chooseShownItemRow();
    void showFolderTreeFrom(QTreeWidgetItem *top);
    QString contentsNote(const LibraryContents &contents) const;
    QString countPhrase(int count, const char *singular, const char *plural) const;

    std::unique_ptr<Ui::LibraryManagerFrame> ui;
    const LibraryFrameKind &m_kind;
    bool m_selectMode;
    KvLibrary *m_library = nullptr;
    int m_libraryId = -1;
    int m_currentFolderId = 0;
    int m_currentCategoryId = 0;
    HeldObjects<KvCollection> m_shownFolders;  // the folder tree's, as it was filled
    int m_folderTreeFills = 0;                 // how often the folder tree was filled
    HeldObjects<KvCategory> m_shownCategories; // the category tree's
    QString m_currentCategoryName;
    bool m_loadingContent = false; // the content step redisplays the list once, at its end
    bool m_closed = false;
    QMap<LibraryCommand, QAction *> m_actions;
    QIcon m_plusIcon;
    QIcon m_minusIcon;
    QIcon m_gearIcon;
};
