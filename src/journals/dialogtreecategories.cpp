#include "journals/dialogtreecategories.h"
#include "exchange/categoryxmlwriter.h"
#include "journals/dialogexportimport.h"
#include "journals/toolparts.h"
#include "model/kvcategory.h"
#include "storage/kvdbbuffer.h"
#include "widgets/chosenrow.h"
#include "base/ownercallback.h"
#include "base/seams.h"
#include "base/windowgeometry.h"

#include <QAction>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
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
    , m_opener(parent)
{
    createActions();
    buildWindow();
    m_modified = false;
    m_menuBar = new QMenuBar(this);
    layout()->setMenuBar(m_menuBar);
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
        m_infoLabel->setText(tr("<font size=small>These are the categories used throught the program - for journal "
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
    m_tree->clear();
    if (gpBuf) {
        if (m_selectorMode)
            gpBuf->loadCategoryCheckboxTree(m_tree, &m_selectedIds);
        else
            gpBuf->loadCategoryTree(m_tree);
    }
    m_tree->collapseAll();
    m_tree->sortItems(0, Qt::AscendingOrder);
    buildMenuBar();
}

void DialogTreeCategories::fillCategoryTree(const QList<KvCategory *> *categories)
{
    if (gpBuf)
        gpBuf->loadCategoryCheckboxTree(m_tree, categories);
    m_selectedIds.clear();
    if (categories) {
        for (const KvCategory *category : *categories) {
            if (category)
                m_selectedIds.append(category->getId());
        }
    }
    m_givenIds = m_selectedIds;
    m_tree->sortItems(0, Qt::AscendingOrder);
}

QList<int> DialogTreeCategories::getSelectedCategoryIds()
{
    m_selectedIds.clear();
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *top = m_tree->topLevelItem(i);
        collectTicked(top, m_selectedIds);
        if (top->checkState(0) == Qt::Checked)
            m_selectedIds.append(top->text(1).toInt());
    }
    // A category of the item that the tree cannot show (its parent row is
    // missing, in a damaged or older journal) could not be unticked: it stays.
    QSet<int> shown;
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it)
        shown.insert((*it)->text(1).toInt());
    for (const int id : std::as_const(m_givenIds)) {
        if (!shown.contains(id) && !m_selectedIds.contains(id) && gpBuf && gpBuf->getCategory(id))
            m_selectedIds.append(id);
    }
    return m_selectedIds;
}

const QTreeWidgetItem *DialogTreeCategories::chosenCategory() const
{
    const QTreeWidgetItem *item = ChosenRow::item(m_tree);
    // "All Categories" (id 0) is no category.
    return item && item->text(1).toInt() >= 1 ? item : nullptr;
}

void DialogTreeCategories::createCategoryUnder(int parentId, const QString &title, const QString &label)
{
    QString name;
    if (!Seams::getText(this, title, label, QString(), &name) || name.isEmpty())
        return;
    const bool created = gpBuf && gpBuf->createCategory(parentId, name, QString(), QString()) > 0;
    redisplayTree();
    m_modified = true;
    if (!created)
        ToolParts::tellRefused(this, tr("category"), name, tr("created"));
}

void DialogTreeCategories::addRootCategory()
{
    createCategoryUnder(0, tr("Create a Root Level Category"),
                        tr("What would you like to use for the root category name ?"));
}

void DialogTreeCategories::addChildCategory()
{
    const QTreeWidgetItem *item = m_tree->currentItem();
    if (!item)
        return;
    // Under "All Categories" (id 0) the new category is a root one.
    createCategoryUnder(item->text(1).toInt(),
                        tr("Create a Child Category of the Category of '") + Seams::elided(item->text(0))
                            + QLatin1Char('\''),
                        tr("What would you like to use for the child category name ?"));
}

void DialogTreeCategories::renameCategory()
{
    const QTreeWidgetItem *item = chosenCategory();
    if (!item)
        return;
    const int id = item->text(1).toInt();
    QString name;
    if (!Seams::getText(this, tr("Rename the Category of '") + Seams::elided(item->text(0)) + QLatin1Char('\''),
                        tr("What would you like to use for the new category name ?"), QString(), &name)
        || name.isEmpty())
        return;
    const QString before = item->text(0); // the item goes with the redisplay
    const bool renamed = gpBuf && gpBuf->renameCategory(id, name);
    redisplayTree();
    m_modified = true;
    if (!renamed)
        ToolParts::tellRefused(this, tr("category"), before, tr("renamed"));
}

void DialogTreeCategories::deleteCategory()
{
    const QTreeWidgetItem *item = chosenCategory();
    if (!item)
        return;
    const int id = item->text(1).toInt();
    const auto answer = Seams::messageBox(
        {nullptr, QMessageBox::Question, QString(),
         tr("Are you sure that you want to delete the category of : \n\n'") + Seams::elided(item->text(0))
             + QStringLiteral("' \n"),
         tr("Note that this will PERMANENTLY DELETE THIS CATEGORY from the database and ALL OF ITS CHILD CATEGORIES. "
            "This will also remove ALL OF THE ASSOCIATIONS of this category or the child categories to journals, "
            "bookmarks, prompts, To-Dos and records."),
         QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton});
    if (answer != QMessageBox::Yes)
        return;
    const QString name = item->text(0);
    const bool deleted = gpBuf && gpBuf->deleteCategory(id);
    redisplayTree();
    m_modified = true;
    if (!deleted)
        ToolParts::tellRefused(this, tr("category"), name, tr("deleted"));
}

void DialogTreeCategories::exportCategories()
{
    if (!m_tree->currentItem())
        return;
    DialogExportImport chooser(this);
    if (chooser.exec() != QDialog::Accepted)
        return;
    const QString path = chooser.getDirectoryPath() + QLatin1Char('/') + chooser.getFilename();
    // A file of that name is replaced only when the writer says so; what is
    // not a regular file is refused by the export itself, naming it.
    const QFileInfo target(path);
    if (target.exists() && target.isFile()
        && Seams::question(this, tr("Export categories"),
                           tr("The file \"%1\" already exists.\nDo you want to replace it?").arg(Seams::elided(path)),
                           QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
               != QMessageBox::Yes)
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
    emit categoriesExported(path, description);
}

void DialogTreeCategories::storeGeometry() const
{
    WindowGeometry::save(this, QLatin1String(DTC_GROUP));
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
    if (m_modified)
        OwnerCallback::call(m_opener, OwnerCallback::className(m_opener), {{"WindowMgrJournals", "refreshView"}}, true);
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
