#include "journals/dialogtreecategories.h"
#include "base/owndialogs.h"
#include "widgets/dialogmenubar.h"
#include "base/notices.h"
#include "exchange/categoryxmlwriter.h"
#include "journals/dialogexportimport.h"
#include "journals/toolparts.h"
#include "model/kvcategory.h"
#include "storage/kvdbbuffer.h"
#include "widgets/chosenrow.h"
#include "widgets/deletedelsewhere.h"
#include "base/exporttarget.h"
#include "base/quotedtext.h"
#include "base/seams.h"
#include "base/windowgeometry.h"

#include <QAction>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include <utility>

namespace {
const char DTC_GROUP[] = "DialogTreeCategories";
// Ids of the ticked items under `item`, depth first, each before its own children.
void collectTicked(const QTreeWidgetItem *item, QList<int> &ids)
{
    for (int i = 0; i < item->childCount(); ++i) {
        const QTreeWidgetItem *child = item->child(i);
        if (child->checkState(0) == Qt::Checked)
            ids.append(child->text(1).toInt());
        collectTicked(child, ids);
    }
}
} // namespace

DialogTreeCategories::DialogTreeCategories(QWidget *parent, bool selectorMode)
    : QDialog(parent)
    , m_selectorMode(selectorMode)
{
    createActions();
    buildWindow();
    m_modified = false;
    m_menuBar = new QMenuBar(this);
    DialogMenuBar::place(this, layout(), m_menuBar);
    buildMenuBar();
    m_tree->collapseAll();
    WindowGeometry::restore(this, QLatin1String(DTC_GROUP), QSize(300, 600), QPoint(20, 20));
}

void DialogTreeCategories::createActions()
{
    m_exportAct = new QAction(tr("Export categories..."), this);
    connect(m_exportAct, &QAction::triggered, this, &DialogTreeCategories::exportCategories);
    m_closeAct = new QAction(tr("Close Dialog"), this);
    m_closeAct->setStatusTip(tr("Close this dialog window"));
    connect(m_closeAct, &QAction::triggered, this, &QDialog::close);
    m_addChildAct = new QAction(tr("Add new child category..."), this);
    connect(m_addChildAct, &QAction::triggered, this, &DialogTreeCategories::addChildCategory);
    m_deleteAct = new QAction(tr("Delete category"), this);
    connect(m_deleteAct, &QAction::triggered, this, &DialogTreeCategories::deleteCategory);
    m_renameAct = new QAction(tr("Rename category..."), this);
    m_renameAct->setStatusTip(tr("Rename the selected category"));
    connect(m_renameAct, &QAction::triggered, this, &DialogTreeCategories::renameCategory);
    m_addRootAct = new QAction(tr("Add root category..."), this);
    m_addRootAct->setStatusTip(tr("Add a category to the root level (one that has no parent category)"));
    connect(m_addRootAct, &QAction::triggered, this, &DialogTreeCategories::addRootCategory);
}

void DialogTreeCategories::buildWindow()
{
    m_infoLabel = new QLabel(this);
    m_infoLabel->setTextFormat(Qt::RichText);
    m_infoLabel->setWordWrap(true);
    if (m_selectorMode) {
        setWindowTitle(tr("Selected Categories"));
        m_infoLabel->setText(
            tr("<font size=small>Click to put a checkmark in the checkboxes for those categories that you want to "
               "associate with the current item. Note that these categories are used throughout the program, so any "
               "additions, deletions or renaming of categories will affect how they are used for journal entries, "
               "records, To-Dos, bookmarks and prompts as well.</font>"));
    } else {
        setWindowTitle(tr("Manage the Categories"));
        m_infoLabel->setText(tr("<font size=small>These are the categories used throughout the program - for journal "
                                "entries, records, To-Dos, bookmarks and prompts.</font>"));
    }

    m_tree = new QTreeWidget(this);
    m_tree->setColumnCount(1);
    m_tree->setHeaderLabels({tr("Category")});
    m_tree->setRootIsDecorated(true);
    m_tree->setItemsExpandable(true);
    m_tree->setAlternatingRowColors(false);

    QHBoxLayout *toolRow =
        ToolParts::treeToolRow(this, tr("Categories ToolBar"), {tr("Add a category"), [this] { addChildCategory(); }},
                               {tr("Remove the selected category"), [this] { deleteCategory(); }},
                               {{tr("Add root category"), [this] { addRootCategory(); }},
                                {tr("Rename selected category"), [this] { renameCategory(); }},
                                {tr("Expand all tree items"), [this] { m_tree->expandAll(); }},
                                {tr("Collapse all tree items"), [this] { m_tree->collapseAll(); }}});

    if (m_selectorMode) {
        m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
        connect(m_buttons, &QDialogButtonBox::accepted, this, &DialogTreeCategories::accept);
        connect(m_buttons, &QDialogButtonBox::rejected, this, &DialogTreeCategories::reject);
    } else {
        m_buttons = new QDialogButtonBox(QDialogButtonBox::Close, Qt::Horizontal, this);
        connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::close);
        connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    }

    auto *column = new QVBoxLayout(this);
    column->addWidget(m_infoLabel);
    column->addWidget(m_tree);
    column->addLayout(toolRow, 3);
    column->addWidget(m_buttons);
    resize(300, 600);
}

void DialogTreeCategories::buildMenuBar()
{
    m_menuBar->clear();
    QMenu *file = m_menuBar->addMenu(tr("File"));
    file->addAction(m_exportAct);
    file->addSeparator();
    file->addAction(m_closeAct);
    QMenu *categories = m_menuBar->addMenu(tr("Categories"));
    categories->addAction(m_addChildAct);
    categories->addAction(m_deleteAct);
    categories->addAction(m_renameAct);
    categories->addSeparator();
    categories->addAction(m_addRootAct);
    m_menuBar->addMenu(tr("&Help"));
}

void DialogTreeCategories::redisplayTree()
{
    // The writer's ticks, not those the tree was filled with, come back.
    if (m_selectorMode && m_tree->topLevelItemCount() > 0)
        getSelectedCategoryIds();
    m_tree->clear();
    if (gpBuf) {
        if (m_selectorMode)
            gpBuf->loadCategoryCheckboxTree(m_tree, &m_selectedIds);
        else
            gpBuf->loadCategoryTree(m_tree);
    }
    holdShownCategories();
    m_tree->collapseAll();
    m_tree->sortItems(0, Qt::AscendingOrder);
    buildMenuBar();
}

void DialogTreeCategories::fillCategoryTree(const QList<KvCategory *> *categories)
{
    if (gpBuf)
        gpBuf->loadCategoryCheckboxTree(m_tree, categories);
    m_givenCategories.clear();
    m_selectedIds.clear();
    if (categories) {
        for (KvCategory *category : *categories) {
            if (category) {
                m_selectedIds.append(category->getId());
                m_givenCategories.hold(category);
            }
        }
    }
    m_givenIds = m_selectedIds;
    holdShownCategories();
    m_tree->sortItems(0, Qt::AscendingOrder);
}

void DialogTreeCategories::holdShownCategories()
{
    m_shownCategories.clear();
    if (!gpBuf)
        return;
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
        const int id = (*it)->text(1).toInt();
        if (id >= 1)
            m_shownCategories.hold(gpBuf->getCategory(id));
    }
}

QList<int> DialogTreeCategories::getSelectedCategoryIds()
{
    QList<int> ticked;
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *top = m_tree->topLevelItem(i);
        collectTicked(top, ticked);
        if (top->checkState(0) == Qt::Checked)
            ticked.append(top->text(1).toInt());
    }
    // A category that another window deleted since the tree showed it (a
    // newer one may have its id) is no category of the item.
    const auto live = [](const HeldObjects<KvCategory> &held, int id) {
        return gpBuf && !held.went(id, gpBuf->getCategory(id));
    };
    m_selectedIds.clear();
    for (const int id : std::as_const(ticked)) {
        if (live(m_shownCategories, id))
            m_selectedIds.append(id);
    }
    // A category of the item that the tree cannot show (its parent row is
    // missing, in a damaged or older journal) could not be unticked: it stays.
    QSet<int> shown;
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it)
        shown.insert((*it)->text(1).toInt());
    for (const int id : std::as_const(m_givenIds)) {
        if (!shown.contains(id) && !m_selectedIds.contains(id) && live(m_givenCategories, id))
            m_selectedIds.append(id);
    }
    return m_selectedIds;
}

const QTreeWidgetItem *DialogTreeCategories::chosenCategory(const QString &done)
{
    const QTreeWidgetItem *item = ChosenRow::item(m_tree);
    // "All Categories" (id 0) is no category.
    if (!item || item->text(1).toInt() < 1)
        return nullptr;
    return liveCategory(item, done) ? item : nullptr;
}

bool DialogTreeCategories::liveCategory(const QTreeWidgetItem *item, const QString &done)
{
    if (!gpBuf)
        return false;
    const int id = item->text(1).toInt();
    if (id < 1 || !m_shownCategories.went(id, gpBuf->getCategory(id)))
        return true;
    const QString name = item->text(0); // the item goes with the redisplay
    DeletedElsewhere::tellGone(this, windowTitle(), tr("category"), name, done);
    redisplayTree();
    return false;
}

void DialogTreeCategories::createCategoryUnder(int parentId, const QString &title, const QString &label)
{
    ToolParts::askNameUntilStored(
        this, title, label, QString(),
        [this, parentId](const QString &name) {
            const bool created = gpBuf && gpBuf->createCategory(parentId, name, QString(), QString()) > 0;
            redisplayTree();
            noteChange();
            return created;
        },
        [](const QString &name) { return ToolParts::refusal(tr("category"), name, tr("created")); });
}

void DialogTreeCategories::addRootCategory()
{
    createCategoryUnder(0, tr("Create a Root Level Category"),
                        tr("What would you like to use for the root category name ?"));
}

void DialogTreeCategories::addChildCategory()
{
    const QTreeWidgetItem *item = m_tree->currentItem();
    // Under "All Categories" (id 0) the new category is a root one; never
    // under one that another window deleted.
    if (!item || !liveCategory(item, tr("given a child category")))
        return;
    createCategoryUnder(item->text(1).toInt(),
                        tr("Create a Child Category of the Category of '") + QuotedText::elided(item->text(0))
                            + QLatin1Char('\''),
                        tr("What would you like to use for the child category name ?"));
}

void DialogTreeCategories::renameCategory()
{
    const QTreeWidgetItem *item = chosenCategory(tr("renamed"));
    if (!item)
        return;
    const int id = item->text(1).toInt();
    // Named as stored now: another window may have renamed it.
    const QString before = gpBuf->getCategory(id)->getName();
    ToolParts::askNameUntilStored(
        this, tr("Rename the Category of '") + QuotedText::elided(before) + QLatin1Char('\''),
        tr("What would you like to use for the new category name ?"), QString(),
        [this, id](const QString &name) {
            const bool renamed = gpBuf->renameCategory(id, name);
            redisplayTree();
            noteChange();
            return renamed;
        },
        [before](const QString &) { return ToolParts::refusal(tr("category"), before, tr("renamed")); });
}

void DialogTreeCategories::deleteCategory()
{
    const QTreeWidgetItem *item = chosenCategory(tr("deleted"));
    if (!item)
        return;
    const int id = item->text(1).toInt();
    const QString name = gpBuf->getCategory(id)->getName();
    const auto answer = Seams::messageBox(
        {nullptr, QMessageBox::Question, QString(),
         tr("Are you sure that you want to delete the category of : \n\n'") + Seams::elided(name)
             + QStringLiteral("' \n"),
         tr("Note that this will PERMANENTLY DELETE THIS CATEGORY from the database and ALL OF ITS CHILD CATEGORIES. "
            "This will also remove ALL OF THE ASSOCIATIONS of this category or the child categories to journals, "
            "bookmarks, prompts, To-Dos and records."),
         QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton});
    if (answer != QMessageBox::Yes)
        return;
    const bool deleted = gpBuf->deleteCategory(id);
    redisplayTree();
    noteChange();
    if (!deleted)
        ToolParts::tellRefused(this, tr("category"), name, tr("deleted"));
    else
        Notices::saved(this);
}

void DialogTreeCategories::exportCategories()
{
    if (!m_tree->currentItem())
        return;
    DialogExportImport chooser(this);
    if (OwnDialogs::exec(chooser) != QDialog::Accepted)
        return;
    const QString path =
        QDir::cleanPath(chooser.getDirectoryPath().trimmed() + QLatin1Char('/') + chooser.getFilename().trimmed());
    // A file of that name is replaced only when the writer says so; what is
    // not a regular file is refused by the export itself, naming it.
    if (!ExportTarget::replaceAccepted(this, tr("Export categories"), path))
        return;
    exportCategoryFile(path, chooser.getDescription());
}

void DialogTreeCategories::exportCategoryFile(const QString &path, const QString &description)
{
    // Every top-level category with its descendants (id -1), whatever item is current.
    if (!gpBuf)
        return;
    CategoryXmlWriter writer(*gpBuf);
    if (writer.write(path, -1, description) < 0) {
        Seams::warning(this, tr("Export categories"), tr("The categories could not be exported."), QMessageBox::Ok,
                       QMessageBox::NoButton, writer.status().text());
        return;
    }
    Seams::information(this, tr("Export categories"), tr("The categories were exported."),
                       tr("The file is \"%1\".").arg(QuotedText::isolatedPath(path)));
    emit categoriesExported(path, description);
}

void DialogTreeCategories::storeGeometry() const
{
    WindowGeometry::save(this, QLatin1String(DTC_GROUP));
}

void DialogTreeCategories::noteChange()
{
    m_modified = true;
}

void DialogTreeCategories::accept()
{
    storeGeometry();
    QDialog::accept();
}

void DialogTreeCategories::reject()
{
    storeGeometry();
    QDialog::reject();
}

void DialogTreeCategories::closeEvent(QCloseEvent *event)
{
    storeGeometry();
    QDialog::closeEvent(event);
}

void DialogTreeCategories::contextMenuEvent(QContextMenuEvent *event)
{
    const QTreeWidgetItem *item = m_tree->currentItem();
    if (!item)
        return;
    ToolParts::execItemMenu(this, tr("Category Menu"), item->text(0),
                            {m_addChildAct, m_deleteAct, m_renameAct, nullptr, m_addRootAct}, event->globalPos());
}
