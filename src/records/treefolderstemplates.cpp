/*
 * Runs a tree of template folders that three kinds of owner share, with the commands to add,
 * rename and delete folders. Each constructor stores one owner pointer, and later code branches on
 * which one is set. A command on the chosen item looks up its folder in gpBuf through
 * changeableFolder, asks the writer, stores through gpBuf and refills the tree. A refill replaces
 * the items, so an item pointer must not be used after it. Selecting an item, by hand or by a
 * refill, passes its folder id on through folderSelectionChanged.
 */
#include "records/treefolderstemplates.h"

#include "base/savemerge.h"
#include "base/notices.h"
#include "base/quotedtext.h"
#include "base/seams.h"
#include "base/tracelog.h"
#include "journals/toolparts.h"
#include "model/rctemplate.h"
#include "model/rctemplatefolder.h"
#include "records/dialogselecttemplate.h"
#include "records/dialogselecttemplatefolder.h"
#include "records/recordparts.h"
#include "records/windowmgrarchives.h"
#include "storage/kvdbbuffer.h"
#include "widgets/chosenrow.h"
#include "widgets/deletedelsewhere.h"

#include <QAction>
#include <QSet>
#include <QSignalBlocker>

namespace {

// What deleting a folder takes with it.
struct FolderContents
{
    // Counts the folders below the deleted one, at any depth, and not the deleted one itself.
    int childFolders = 0;
    int templates = 0;
    int records = 0;
};

// Walks the folders breadth first from folderId, using waiting as the queue. If 5 has children 7
// and 8, and 7 has child 9, the queue goes 5, then 7 8, then 8 9, then 9, and childFolders ends at
// 3. gpBuf must not be null here; deleteFolder calls this only after changeableFolder has returned
// a folder, which needs gpBuf.
FolderContents contentsOf(int folderId)
{
    FolderContents contents;
    const QMap<int, RcTemplateFolder *> &folders = gpBuf->getAllTemplateFolders();
    // The start folder counts as seen from the outset, so a parent cycle leading back to it
    // neither queues it again nor adds it to childFolders.
    QSet<int> seen{folderId};
    QList<int> waiting{folderId};
    // A set of ids, so a template listed by two of the folders counts once, and its records are
    // added once too.
    QSet<int> templateIds;
    while (!waiting.isEmpty()) {
        const int id = waiting.takeFirst();
        if (RcTemplateFolder *folder = folders.value(id)) {
            for (RcTemplate *tmpl : *folder->getTemplates()) {
                if (tmpl)
                    templateIds.insert(tmpl->getId());
            }
        }
        // Children by parent id; a cycle of parents is walked once.
        for (RcTemplateFolder *child : folders) {
            if (child && child->getParentId() == id && !seen.contains(child->getId())) {
                seen.insert(child->getId());
                waiting.append(child->getId());
                ++contents.childFolders;
            }
        }
    }
    contents.templates = int(templateIds.size());
    for (int id : std::as_const(templateIds))
        contents.records += gpBuf->getCountTemplateInstancesForTemplate(id);
    return contents;
}

} // namespace

// The other two owner pointers stay null. The base class gets no parent here, so the owner passed
// in is not made the tree's parent by this constructor.
TreeFoldersTemplates::TreeFoldersTemplates(WindowMgrArchives *owner)
    : QTreeWidget(nullptr)
    , m_recordManager(owner)
{
    qCDebug(lcRecords) << " TreeFoldersTemplates created...";
    finishConstructor();
}

TreeFoldersTemplates::TreeFoldersTemplates(DialogSelectTemplate *owner)
    : QTreeWidget(nullptr)
    , m_templateChooser(owner)
{
    qCDebug(lcRecords) << " TreeFoldersTemplates created...";
    finishConstructor();
}

TreeFoldersTemplates::TreeFoldersTemplates(DialogSelectTemplateFolder *owner)
    : QTreeWidget(nullptr)
    , m_folderChooser(owner)
{
    qCDebug(lcRecords) << " TreeFoldersTemplates created...";
    finishConstructor();
}

// Shared by the three constructors. The actions are made before the signals are connected, because
// contextMenu hands the action members straight to the menu.
void TreeFoldersTemplates::finishConstructor()
{
    createActions();
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, &TreeFoldersTemplates::contextMenu);
    connect(this, &QTreeWidget::itemSelectionChanged, this, &TreeFoldersTemplates::folderSelectionChanged);
}

void TreeFoldersTemplates::createActions()
{
    qCDebug(lcRecords) << "In TreeFoldersTemplates::createActions...";
    // One row for each action: the member that will hold it, its two texts and the slot it runs. A
    // new action needs a row here and its own member.
    struct Entry
    {
        QAction *TreeFoldersTemplates::*member;
        const char *text;
        const char *statusTip;
        void (TreeFoldersTemplates::*run)();
    };
    // QT_TR_NOOP only marks the texts for translation. The table is static and built once, so the
    // translating is left to tr() in the loop, for each tree made.
    static const Entry entries[] = {
        {&TreeFoldersTemplates::m_addRootAction, QT_TR_NOOP("Add new root folder..."),
         QT_TR_NOOP("Add a folder to the root level (one that has no parent folder)"),
         &TreeFoldersTemplates::addRootFolder},
        {&TreeFoldersTemplates::m_renameAction, QT_TR_NOOP("Rename folder..."),
         QT_TR_NOOP("Rename the selected folder"), &TreeFoldersTemplates::renameFolder},
        {&TreeFoldersTemplates::m_addChildAction, QT_TR_NOOP("Add new child folder..."),
         QT_TR_NOOP("Add a child folder to the selected folder"), &TreeFoldersTemplates::addChildFolder},
        {&TreeFoldersTemplates::m_deleteAction, QT_TR_NOOP("Delete folder"),
         QT_TR_NOOP("Delete the selected folder and all of its child folders"), &TreeFoldersTemplates::deleteFolder},
    };
    for (const Entry &e : entries) {
        auto *action = new QAction(tr(e.text), this);
        action->setStatusTip(tr(e.statusTip));
        connect(action, &QAction::triggered, this, e.run);
        this->*e.member = action;
    }
}

int TreeFoldersTemplates::folderIdOf(const QTreeWidgetItem *item)
{
    // A null item gives -1, and text that is not a number gives 0, since toInt returns 0 when it
    // fails.
    return item ? item->text(1).toInt(nullptr, 10) : -1;
}

// Making the first item current selects it, which runs folderSelectionChanged, so a refill also
// changes which templates the owner lists. Without gpBuf the tree is left empty.
void TreeFoldersTemplates::refill()
{
    clear();
    QTreeWidgetItem *first = gpBuf ? gpBuf->loadRcTemplateFolders(this) : nullptr;
    if (first)
        setCurrentItem(first);
    // Depth counts from 0, so root folders and their children are opened and three levels can be
    // seen.
    expandToDepth(1);
    sortItems(0, Qt::AscendingOrder);
}

// Works in two passes: the walk only collects items, and the deleting comes after it, since
// deleting an item under the iterator would break the walk.
void TreeFoldersTemplates::dropDeleted()
{
    if (!gpBuf)
        return;
    QSet<const QTreeWidgetItem *> gone;
    QList<QTreeWidgetItem *> tops; // the items that go, without those whose parent item goes
    for (QTreeWidgetItemIterator it(this); *it; ++it) {
        if (gpBuf->getRecordTemplateFolder(folderIdOf(*it)))
            continue;
        gone.insert(*it);
        // Deleting an item deletes its child items too, so an item below a gone one must stay out
        // of tops or it would be deleted twice. If folder 4 and its child 6 are both gone, gone
        // holds both items and tops only that of 4. The whole chain of parents is checked, because
        // an item that remains may stand between two gone ones.
        bool underGone = false; // parents come first
        for (const QTreeWidgetItem *up = (*it)->parent(); up && !underGone; up = up->parent())
            underGone = gone.contains(up);
        if (!underGone)
            tops.append(*it);
    }
    if (gone.isEmpty())
        return;
    // With no current item this looks up null, which is never in the set, so the gone items are
    // simply removed.
    if (gone.contains(currentItem())) {
        refill();
        return;
    }
    qDeleteAll(tops);
}

// The manager pointer is a QPointer, so it reads as null once the window is destroyed, and the
// tree then refills itself.
void TreeFoldersTemplates::showWhatRemains()
{
    if (m_recordManager)
        m_recordManager->showWhatRemains();
    else
        refill();
}

// The gate for each command that works on an existing folder. The texts arrive untranslated,
// marked with QT_TR_NOOP by the callers, and are translated here. On null the caller just returns,
// and it must not touch the item again, because the tree may have been rebuilt.
RcTemplateFolder *TreeFoldersTemplates::changeableFolder(const QTreeWidgetItem *item, const char *refusal,
                                                         const char *reason, const char *done)
{
    if (!item || !gpBuf)
        return nullptr;
    // Its id names no folder any more: another window deleted it.
    RcTemplateFolder *folder = gpBuf->getRecordTemplateFolder(folderIdOf(item));
    if (!folder) {
        // The item's text is read before showWhatRemains, which may delete the item.
        DeletedElsewhere::tellGone(nullptr, QString(), tr("template folder"), item->text(0), tr(done));
        showWhatRemains();
        return nullptr;
    }
    if (folder->getSystemUse()) {
        Seams::information(nullptr, QString(), tr(refusal), tr(reason));
        return nullptr;
    }
    return folder;
}

void TreeFoldersTemplates::addRootFolder()
{
    if (gpBuf)
        createFolderAskingAgain(0, tr("Create a Root Level Folder"),
                                tr("What would you like to use for the root folder name ?"));
}

void TreeFoldersTemplates::addChildFolder()
{
    const QTreeWidgetItem *chosen = ChosenRow::item(this);
    if (!chosen)
        return;
    const QString parentName = chosen->text(0);
    RcTemplateFolder *folder =
        changeableFolder(chosen, QT_TR_NOOP("Folder Cannot Be Modified \n\n"),
                         QT_TR_NOOP("This folder is used by the system and cannot be modified."), QT_TR_NOOP("used"));
    if (!folder)
        return;
    createFolderAskingAgain(folder->getId(),
                            tr("Create a Child Folder for the Folder of '") + QuotedText::elided(parentName)
                                + QLatin1Char('\''),
                            tr("What would you like to use for the child folder name ?"));
}

// Hands the asking loop two functions: one tries to store a name, the other words the refusal. The
// first captures the parent's id rather than its folder object, so nothing here holds a folder
// pointer while the dialog is open.
void TreeFoldersTemplates::createFolderAskingAgain(int parentId, const QString &title, const QString &label)
{
    const bool created = ToolParts::askNameUntilStored(
        this, title, label, QString(),
        [parentId](const QString &name) {
            // Only a result above 0 counts as created; 0 or less leads to the refusal text and
            // another try.
            return gpBuf->createTemplateFolder(parentId, name, QString(), QString()) > 0;
        },
        [](const QString &name) {
            return RecordParts::refusal(tr("The folder '%1' could not be created.").arg(Seams::elided(name)),
                                        tr("The name you typed is offered again. "));
        });
    // After a cancel nothing was stored, so the tree and its selection stay as they are.
    if (created)
        refill();
}

void TreeFoldersTemplates::renameFolder()
{
    const QTreeWidgetItem *chosen = ChosenRow::item(this);
    if (!chosen)
        return;
    RcTemplateFolder *folder =
        changeableFolder(chosen, QT_TR_NOOP("Folder Cannot Be Renamed \n\n"),
                         QT_TR_NOOP("This folder is used by the system and cannot be renamed."), QT_TR_NOOP("renamed"));
    if (!folder)
        return;
    // The name as stored now (the item may still show an older one), offered whole.
    const int id = folder->getId();
    // This copy is the base the merge compares with, and it stays the same through every retry;
    // only offered changes.
    const QString shown = folder->getName();
    const QString title = tr("Rename the Folder of '") + QuotedText::elided(shown) + QLatin1Char('\'');
    const QString label = tr("What would you like to use for the new folder name ?");
    // A refused rename says why and asks again with the name typed.
    QString offered = shown;
    QString name;
    Refusal refusal;
    // Cancelling ends the loop, and so does accepting an empty name: both leave the folder as it
    // was.
    while (RefusalInNextDialog::getText(this, refusal, title, label, offered, &name) && !name.isEmpty()) {
        // Another window may have deleted or renamed it while the box was open.
        if (gpBuf->getRecordTemplateFolder(id) != folder) {
            DeletedElsewhere::tellGone(nullptr, QString(), tr("template folder"), shown, tr("renamed"));
            showWhatRemains();
            return;
        }
        // A name the writer left as offered stays as the folder holds it now.
        SaveMerge merge(nullptr, QString(), tr("template folder"), shown);
        // If the box offered "A", the writer left it, and another window has since stored "B", the
        // result is "B". That equals the folder's present name, so the test below skips the store
        // and still finishes as a success.
        const QString stored = merge.pick(tr("Name"), shown, name, folder->getName());
        if (stored == folder->getName() || gpBuf->renameTemplateFolder(id, stored)) {
            Notices::saved(this);
            refill();
            return;
        }
        refusal = RecordParts::refusal(tr("The folder could not be renamed"),
                                       tr("It keeps its name; the name you typed is offered again. "));
        // The next round offers the name just typed, while refusal carries the reason into that
        // dialog.
        offered = name;
    }
}

void TreeFoldersTemplates::deleteFolder()
{
    const QTreeWidgetItem *chosen = ChosenRow::item(this);
    if (!chosen)
        return;
    const QString name = chosen->text(0);
    RcTemplateFolder *folder =
        changeableFolder(chosen, QT_TR_NOOP("Folder Cannot Be Deleted \n\n"),
                         QT_TR_NOOP("This folder is used by the system and cannot be deleted."), QT_TR_NOOP("deleted"));
    if (!folder)
        return;
    // Counted before the question, because the numbers are part of its text.
    const FolderContents goes = contentsOf(folder->getId());
    const auto answer = Seams::question(
        nullptr, QString(),
        tr("Are you sure that you want to delete the folder of : \n\n'") + Seams::elided(name) + QStringLiteral("' \n"),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton,
        tr("Note that this will PERMANENTLY DELETE THIS FOLDER from the database, ")
            + tr("and ALL OF ITS CHILD FOLDERS (%1), ").arg(goes.childFolders)
            + tr("ALL OF THE TEMPLATES filed in these folders (%1) ").arg(goes.templates)
            + tr("and ALL OF THE RECORDS of these templates (%1).").arg(goes.records));
    // Any answer but Yes, closing the box included, deletes nothing.
    if (answer != QMessageBox::Yes)
        return;
    if (!gpBuf->deleteTemplateFolder(folder->getId())) {
        RecordParts::tellRefused(this, tr("The folder could not be deleted"),
                                 tr("The folder and everything in it are still stored. "));
        return;
    }
    Notices::saved(this);
    refill();
}

// The menu is for the chosen row, and pos only decides where it opens. With no row chosen there is
// no menu, so the root folder action is not offered here either.
void TreeFoldersTemplates::contextMenu(const QPoint &pos)
{
    const QTreeWidgetItem *chosen = ChosenRow::item(this);
    if (!chosen)
        return;
    ToolParts::execItemMenu(this, tr("Folders Menu"), chosen->text(0),
                            {m_addChildAction, m_deleteAction, m_renameAction, nullptr, m_addRootAction},
                            mapToGlobal(pos));
}

// A tree owned by the folder chooser does nothing here, as neither branch applies to it.
void TreeFoldersTemplates::folderSelectionChanged()
{
    qCDebug(lcRecords) << "In TreeFoldersTemplates::folderSelectionChanged...";
    const QList<QTreeWidgetItem *> selected = selectedItems();
    // Clearing the selection also raises the signal; the owner then keeps the list it shows.
    if (selected.isEmpty())
        return;
    const int id = folderIdOf(selected.first());
    if (m_recordManager) {
        // The name and the went flag are taken before displayTemplates, since that call can make
        // the tree drop this item. The notice is queued on the manager, so it runs only once
        // control is back in the event loop, and is dropped if the manager is destroyed first.
        const QString name = selected.first()->text(0);
        const bool went = gpBuf && !gpBuf->getRecordTemplateFolder(id);
        if (m_recordManager->displayTemplates(id)) {
            // Chosen after another window deleted it: nothing is listed for
            // it, the tree lets go of it, and then a bar says why.
            if (went)
                QMetaObject::invokeMethod(
                    m_recordManager, [manager = m_recordManager, name] { manager->tellFolderGone(name); },
                    Qt::QueuedConnection);
            return;
        }
        // The record shown kept changes that could not be stored (told):
        // its folder stays current.
        const QSignalBlocker quiet(this);
        // Signals are blocked because setCurrentItem would otherwise run this slot again and ask
        // the manager to switch folders a second time.
        for (QTreeWidgetItemIterator it(this); *it; ++it) {
            if (folderIdOf(*it) == m_recordManager->currentFolderId()) {
                setCurrentItem(*it);
                return;
            }
        }
        // The manager's current folder has no item in the tree, so none is left marked as current.
        setCurrentItem(nullptr);
    } else if (m_templateChooser)
        m_templateChooser->displayTemplates(id);
}
