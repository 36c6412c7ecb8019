/*
 * Shows the journal types and their subtypes in a tree and adds, renames or deletes them through
 * the cache. The tree is a snapshot: refill() rebuilds it after each attempted change, which
 * deletes the old items, so ids and names are copied before anything that may refill. Another
 * window may change the types meanwhile; chosenType() and liveType() therefore look an item up
 * again by its id before it is used, and give null after telling the writer that it is gone.
 * Deleting passes further checks in whyKept() before the writer is asked.
 */
#include "journals/dialogjournaltypes.h"
#include "widgets/dialogmenubar.h"
#include "base/notices.h"
#include "base/quotedtext.h"
#include "journals/toolparts.h"
#include "model/kvtypejournal.h"
#include "storage/kvdbbuffer.h"
#include "widgets/chosenrow.h"
#include "widgets/deletedelsewhere.h"
#include "base/seams.h"
#include "base/windowgeometry.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include <utility>

namespace {
// Saving and restoring the window's place use this same group; a changed text would make earlier
// saved places unfindable.
const char DJT_GROUP[] = "DialogJournalTypes";

// The item carries more than the one visible column: column 0 is the name, column 1 the id, and
// column 2 is 0 for a top-level type, in line with the parent 0 that addRootType() passes.
bool isType(const QTreeWidgetItem *item)
{
    return item->text(2).toInt() == 0;
}
} // namespace

// The order matters: the menu bar is placed into the layout that buildWindow() makes, and refill()
// rebuilds the menus, which needs both the actions and the menu bar. The stored geometry comes
// last so that it wins over the default size.
DialogJournalTypes::DialogJournalTypes(QWidget *parent)
    : QDialog(parent)
{
    createActions();
    buildWindow();
    m_menuBar = new QMenuBar(this);
    DialogMenuBar::place(this, layout(), m_menuBar);
    refill();
    WindowGeometry::restore(this, QLatin1String(DJT_GROUP), QSize(300, 400), QPoint(20, 20));
}

// The dialog owns the actions, and the menu bar and the context menu share them, so a handler is
// connected in one place.
void DialogJournalTypes::createActions()
{
    m_addChildAct = new QAction(tr("Add new Journal Subtype..."), this);
    connect(m_addChildAct, &QAction::triggered, this, &DialogJournalTypes::addChildType);
    m_deleteAct = new QAction(tr("Delete Journal Type or Subtype"), this);
    connect(m_deleteAct, &QAction::triggered, this, &DialogJournalTypes::deleteType);
    m_renameAct = new QAction(tr("Rename Type or Subtype..."), this);
    m_renameAct->setStatusTip(tr("Rename the selected type or subtype"));
    connect(m_renameAct, &QAction::triggered, this, &DialogJournalTypes::renameType);
    m_addRootAct = new QAction(tr("Add Journal Type..."), this);
    m_addRootAct->setStatusTip(tr("Add a new Journal Type"));
    connect(m_addRootAct, &QAction::triggered, this, &DialogJournalTypes::addRootType);
}

void DialogJournalTypes::buildWindow()
{
    m_infoLabel = new QLabel(
        tr("<font size=small>Here is where you can add, modify or delete Journal Types and Subtypes</font>"), this);
    m_infoLabel->setTextFormat(Qt::RichText);
    m_infoLabel->setWordWrap(true);

    m_tree = new QTreeWidget(this);
    m_tree->setRootIsDecorated(true);
    m_tree->setItemsExpandable(true);
    m_tree->setAlternatingRowColors(false);
    // One column is shown; the id and the parent mark stay in the items as hidden data.
    m_tree->setColumnCount(1);
    m_tree->setHeaderLabels({tr("Journal Types & Subtypes")});

    QHBoxLayout *toolRow =
        ToolParts::treeToolRow(this, tr("Types ToolBar"), {tr("Add a subtype"), [this] { addChildType(); }},
                               {tr("Remove the selected item"), [this] { deleteType(); }},
                               {{tr("Add new Journal Type"), [this] { addRootType(); }},
                                {tr("Rename selected item"), [this] { renameType(); }},
                                {tr("Expand all tree items"), [this] { m_tree->expandAll(); }},
                                {tr("Collapse all tree items"), [this] { m_tree->collapseAll(); }}});

    m_buttons = new QDialogButtonBox(QDialogButtonBox::Close, Qt::Horizontal, this);
    // The Close button has the reject role, so closing goes through reject() and stores the
    // geometry.
    connect(m_buttons, &QDialogButtonBox::rejected, this, &DialogJournalTypes::reject);

    auto *column = new QVBoxLayout(this);
    column->addWidget(m_infoLabel);
    column->addWidget(m_tree);
    column->addLayout(toolRow, 1);
    column->addWidget(m_buttons);
    setWindowTitle(tr("Manage the Journal Types & Subtypes"));
    resize(300, 400);
}

void DialogJournalTypes::buildMenuBar()
{
    // Emptied first because each refill() calls this again; without it the menus would pile up.
    // The actions belong to the dialog and survive the clearing.
    m_menuBar->clear();
    QMenu *types = m_menuBar->addMenu(tr("Types"));
    types->addAction(m_addChildAct);
    types->addAction(m_deleteAct);
    types->addAction(m_renameAct);
    types->addSeparator();
    types->addAction(m_addRootAct);
    m_menuBar->addMenu(tr("&Help"));
}

// Deletes each item of the tree, so no QTreeWidgetItem pointer taken before the call may be used
// after it. The selection is lost as well.
void DialogJournalTypes::refill()
{
    m_tree->clear();
    m_shownTypes.clear();
    if (gpBuf) {
        gpBuf->loadJournalTypes(m_tree);
        // Remembers the types this tree shows, so that liveType() can later tell one that was
        // deleted since.
        for (QTreeWidgetItemIterator it(m_tree); *it; ++it)
            m_shownTypes.hold(gpBuf->getJournalType((*it)->text(1).toInt()));
    }
    // Collapsing first gives a fixed starting point; depth 0 then opens the top-level items.
    m_tree->collapseAll();
    m_tree->expandToDepth(0); // types and their subtypes
    m_tree->sortItems(0, Qt::AscendingOrder);
    buildMenuBar();
}

// The first function tries to store a name and reports whether it worked, the second words the
// refusal for a name that was not stored.
void DialogJournalTypes::addRootType()
{
    ToolParts::askNameUntilStored(
        this, tr("Create a new Journal Type"), tr("What would you like to use for the new Journal Type name ?"),
        QString(),
        [this](const QString &name) {
            // The cache is tested here because nothing earlier on this path does so; the other
            // changes have passed liveType(), which gives null without a cache. Parent 0 makes it
            // a top-level type.
            const bool created = gpBuf && gpBuf->createJournalType(name, QString(), QString(), 0);
            refill();
            return created;
        },
        [](const QString &name) { return ToolParts::refusal(tr("Journal Type"), name, tr("created")); });
}

void DialogJournalTypes::addChildType()
{
    const QTreeWidgetItem *item = m_tree->currentItem();
    if (!item)
        return;
    // The tree has two levels: a subtype as parent is refused here, before any name is asked for.
    if (!isType(item)) {
        Seams::information(nullptr, QString(), tr("You cannot create a Sybtype of a Subtype. \n"),
                           tr("You can only create a Subtype of a Journal Type, not of another Subtype. "));
        return;
    }
    // A subtype never goes under a type that another window deleted.
    const KvTypeJournal *type = liveType(item, tr("given a subtype"));
    if (!type)
        return;
    // The id is captured, not the type or the item: the function below refills the tree, and the
    // item is gone after that.
    const int parentId = type->getId();
    ToolParts::askNameUntilStored(
        this,
        tr("Create a Journal Subtype of the Journal Type entitled '") + QuotedText::elided(shownName(type)) + '\'',
        tr("What would you like to use for the Journal Subtype name ?"), QString(),
        [this, parentId](const QString &name) {
            const bool created = gpBuf->createJournalType(name, QString(), QString(), parentId);
            refill();
            return created;
        },
        [](const QString &name) { return ToolParts::refusal(tr("Journal Subtype"), name, tr("created")); });
}

// Null when no row is chosen, when there is no cache, or when the type is gone; callers just
// return then, as the writer has already been told of a deletion.
const KvTypeJournal *DialogJournalTypes::chosenType(const QString &done)
{
    const QTreeWidgetItem *item = ChosenRow::item(m_tree);
    return item ? liveType(item, done) : nullptr;
}

// Looks the item's type up in the cache again. When it was deleted since the tree was filled, this
// tells the writer, refills the tree and returns null, so after a null result the item passed in
// may no longer exist.
const KvTypeJournal *DialogJournalTypes::liveType(const QTreeWidgetItem *item, const QString &done)
{
    if (!gpBuf)
        return nullptr;
    const int id = item->text(1).toInt();
    const KvTypeJournal *now = gpBuf->getJournalType(id);
    if (!m_shownTypes.went(id, now))
        return now;
    const QString name = item->text(0); // the item goes with the refill
    // Comes before the refill, because isType() still reads the item.
    DeletedElsewhere::tellGone(this, windowTitle(), isType(item) ? tr("journal type") : tr("journal subtype"), name,
                               done);
    refill();
    return nullptr;
}

// A system default named "Diary" shows as "Diary*". The star is for display and must not get into
// a name that is stored.
QString DialogJournalTypes::shownName(const KvTypeJournal *type)
{
    return type->getSystemUse() ? type->getName() + QLatin1Char('*') : type->getName();
}

void DialogJournalTypes::renameType()
{
    const KvTypeJournal *type = chosenType(tr("renamed"));
    if (!type)
        return;
    // Still valid: chosenType() refills the tree just when it returns null.
    const QTreeWidgetItem *item = ChosenRow::item(m_tree);
    const bool topLevel = isType(item);
    QString label;
    // For a system default the note is put before the question; otherwise the label starts empty.
    if (type->getSystemUse())
        label = topLevel ? tr("<em>Note: This Type is used as a system default. <br>It can be renamed but it cannot "
                              "be deleted.</em><br><br>")
                         : tr("<em>Note: This Subtype is used as a system default. <br>It can be renamed but it "
                              "cannot be deleted.</em><br><br>");
    label += topLevel ? tr("What would you like for the new name for <br>this Journal Type ?")
                      : tr("What would you like for the new name for <br>this Journal Subtype ?");
    // Named as stored now: another window may have renamed it.
    const QString title = (topLevel ? tr("Rename the Type of '") : tr("Rename the Subtype of '"))
                          + QuotedText::elided(shownName(type)) + '\'';
    // Copied out, like the name below, because the rename and the refill happen while the name is
    // being asked for, and the type should not be read after that.
    const int id = type->getId();
    // The stored name, not the item's text: the "*" that marks a system
    // default is no part of the name, and confirming the name untouched
    // keeps it as it is.
    const QString before = type->getName();
    const QString kind = topLevel ? tr("Journal Type") : tr("Journal Subtype");
    ToolParts::askNameUntilStored(
        this, title, label, before,
        [this, id](const QString &name) {
            const bool renamed = gpBuf->renameJournalType(id, name);
            refill();
            return renamed;
        },
        [kind, before](const QString &) { return ToolParts::refusal(kind, before, tr("renamed")); });
}

// The checks run from cheap to final: still there, not a system default, nothing that keeps it,
// then the writer's consent. The deletion comes after these.
void DialogJournalTypes::deleteType()
{
    const KvTypeJournal *type = chosenType(tr("deleted"));
    if (!type)
        return;
    const QTreeWidgetItem *item = ChosenRow::item(m_tree);
    const bool topLevel = isType(item);
    // A default is refused outright, since entries of other deleted subtypes are moved to the
    // default subtype.
    if (type->getSystemUse()) {
        Seams::information(nullptr, QString(),
                           topLevel ? tr("This Journal Type cannot be deleted. \n")
                                    : tr("This Journal Subtype cannot be deleted. \n"),
                           tr("This is used as a default by the system "));
        return;
    }
    // The cache would refuse it before it asks the database: say why.
    if (const Refusal kept = whyKept(type, topLevel); !kept.isEmpty()) {
        kept.showIn(this);
        return;
    }
    const QString text = (topLevel ? tr("Are you sure that you want to delete the Journal Type of : \n\n'")
                                   : tr("Are you sure that you want to delete the Journal Subtype of : \n\n'"))
                         + Seams::elided(shownName(type)) + QStringLiteral("' \n");
    const QString informative =
        topLevel ? tr("Note that this will PERMANENTLY DELETE THIS JOURNAL TYPE from the database and ALL OF ITS "
                      "SUBTYPES. Any journal entries currently associated with any of the Journal Subtypes of this "
                      "Journal Type will be re-associated with the default Journal Subtype instead. ")
                 : tr("Note that this will PERMANENTLY DELETE THIS JOURNAL SUBTYPE from the database. Any journal "
                      "entries currently associated with this Journal Subtype will be re-associated with the default "
                      "Journal Subtype instead. ");
    // Any answer but Yes, closing the question included, leaves the type alone.
    if (Seams::question(nullptr, QString(), text, QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton,
                        informative)
        != QMessageBox::Yes)
        return;
    // Copied before the deletion, since the refusal below still needs the name after the cache and
    // the tree have changed.
    const QString name = type->getName();
    const bool deleted = gpBuf->deleteJournalType(type->getId());
    // Done on failure too, so the tree shows what the cache holds now.
    refill();
    if (!deleted) {
        ToolParts::tellRefused(this, topLevel ? tr("Journal Type") : tr("Journal Subtype"), name, tr("deleted"));
        return;
    }
    Notices::saved(this);
}

// An empty Refusal means that nothing found here keeps the type. Example: a type with the subtypes
// "Calls" and "Notes", where "Notes" is a system default, is kept because of "Notes", although the
// type itself is no default. The caller has already ruled out that the type itself is one.
Refusal DialogJournalTypes::whyKept(const KvTypeJournal *type, bool topLevel)
{
    // Gathered before the checks because both use it: one looks for a default among the subtypes,
    // the other asks whether there are any. A type without subtypes needs no default subtype to
    // take over entries, so a missing default does not keep it.
    QList<const KvTypeJournal *> subtypes;
    for (const KvTypeJournal *each : gpBuf->getAllJournalTypes()) {
        if (each && each->getParentId() == type->getId())
            subtypes.append(each);
    }
    const QString kept = (topLevel ? tr("The Journal Type \"%1\" cannot be deleted.")
                                   : tr("The Journal Subtype \"%1\" cannot be deleted."))
                             .arg(Seams::elided(type->getName()));
    // Its subtypes go with a type: one the system uses keeps it.
    for (const KvTypeJournal *subtype : std::as_const(subtypes)) {
        if (subtype->getSystemUse())
            return {kept, tr("Its Journal Subtype \"%1\" is used as a default by the system.")
                              .arg(Seams::elided(subtype->getName()))};
    }
    // The entries of a deleted subtype go to the default subtype.
    if (gpBuf->getDefaultJournalSubtypeId() < 0 && (!topLevel || !subtypes.isEmpty()))
        return {kept, tr("No Journal Subtype is used as a default by the system to take its entries.")};
    return {};
}

// Acts on the tree's current item, the one the menu's actions work on too; with no current item no
// menu opens.
void DialogJournalTypes::contextMenuEvent(QContextMenuEvent *event)
{
    const QTreeWidgetItem *item = m_tree->currentItem();
    if (!item)
        return;
    ToolParts::execItemMenu(this, tr("Type Menu"), item->text(0),
                            {m_addChildAct, m_deleteAct, m_renameAct, nullptr, m_addRootAct}, event->globalPos());
}

void DialogJournalTypes::storeGeometry() const
{
    WindowGeometry::save(this, QLatin1String(DJT_GROUP));
}

// Stores the window's place before closing, as reject() does, so it is kept whichever way the
// dialog ends.
void DialogJournalTypes::accept()
{
    storeGeometry();
    QDialog::accept();
}

// Reached by the Close button, by Escape and by closing the window, since QDialog turns the last
// two into a reject.
void DialogJournalTypes::reject()
{
    storeGeometry();
    QDialog::reject();
}
