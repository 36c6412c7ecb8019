#include "todos/dialogtreeprojects.h"
#include "widgets/dialogmenubar.h"
#include "base/notices.h"
#include "todos/projectrename.h"
#include "journals/toolparts.h"
#include "model/kvtodoproject.h"
#include "storage/kvdbbuffer.h"
#include "ui_dialogtreeprojects.h"
#include "widgets/chosenrow.h"
#include "widgets/deletedelsewhere.h"
#include "widgets/askuntilstored.h"
#include "base/seams.h"
#include "base/longtext.h"

#include <QMenuBar>

namespace {
// The item of the project `id` in the tree, or null.
QTreeWidgetItem *itemOf(QTreeWidget *tree, int id)
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        if ((*it)->text(1).toInt() == id)
            return *it;
    }
    return nullptr;
}
} // namespace

DialogTreeProjects::DialogTreeProjects(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::DialogTreeProjects>())
{
    ui->setupUi(this);
    connect(ui->addRootProjectAct, &QAction::triggered, this, &DialogTreeProjects::addRootProject);
    connect(ui->renameProjectAct, &QAction::triggered, this, &DialogTreeProjects::renameProject);
    connect(ui->addChildProjectAct, &QAction::triggered, this, &DialogTreeProjects::addChildProject);
    connect(ui->deleteProjectAct, &QAction::triggered, this, &DialogTreeProjects::deleteProject);
    connect(ui->buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(ui->buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(ui->projectTree, &QTreeWidget::itemSelectionChanged, this, qOverload<>(&DialogTreeProjects::selectProject));
    connect(ui->noProjectCheck, &QCheckBox::toggled, this, &DialogTreeProjects::checkedNoProject);
    resize(300, 600);
    fillTree();
    m_modified = false;
    m_menuBar = new QMenuBar(this);
    DialogMenuBar::place(this, ui->layout, m_menuBar);
    buildMenus();
}

DialogTreeProjects::~DialogTreeProjects() = default;

void DialogTreeProjects::fillTree()
{
    QTreeWidgetItem *first = gpBuf ? gpBuf->loadTodoProjects(ui->projectTree, false) : nullptr;
    ui->projectTree->expandToDepth(1);
    ui->projectTree->setCurrentItem(first);
    m_selectedId = first ? first->text(1).toInt() : 0;
}

void DialogTreeProjects::selectProject(int id)
{
    QTreeWidgetItem *item = itemOf(ui->projectTree, id);
    ui->projectTree->setCurrentItem(item);
    if (!item) {
        // Nothing chosen yet: OK keeps the to-do without a project.
        ui->projectTree->clearSelection();
        ui->selectedLine->clear();
        ui->descriptionView->clear();
        m_selectedId = 0;
    }
}

int DialogTreeProjects::getSelectedProjectId() const
{
    return ui->noProjectCheck->isChecked() ? -1 : m_selectedId;
}

void DialogTreeProjects::selectProject()
{
    const QTreeWidgetItem *item = ui->projectTree->currentItem();
    const KvTodoProject *project = item && gpBuf ? gpBuf->getTodoProject(item->text(1).toInt()) : nullptr;
    if (!project)
        return;
    ui->selectedLine->setText(LongText::screenful(project->getName()));
    // In grey, as written: markup as text, line breaks and blanks kept.
    ui->descriptionView->setHtml(QStringLiteral("<font color=grey><span style=\"white-space:pre-wrap\">")
                                 + project->getDescription().toHtmlEscaped() + QStringLiteral("</span></font>"));
    m_selectedId = project->getId();
}

void DialogTreeProjects::checkedNoProject(bool)
{
    const bool none = ui->noProjectCheck->isChecked();
    ui->projectTree->setEnabled(!none);
    ui->selectedLine->setEnabled(!none);
    ui->descriptionView->setEnabled(!none);
}

void DialogTreeProjects::buildMenus()
{
    m_menuBar->clear();
    QMenu *projects = m_menuBar->addMenu(tr("Projects"));
    projects->addAction(ui->addChildProjectAct);
    projects->addAction(ui->deleteProjectAct);
    projects->addAction(ui->renameProjectAct);
    projects->addSeparator();
    projects->addAction(ui->addRootProjectAct);
    m_menuBar->addMenu(tr("&Help"));
}

void DialogTreeProjects::refresh()
{
    if (gpBuf)
        gpBuf->loadTodoProjects(ui->projectTree, false);
    ui->projectTree->expandToDepth(1);
    buildMenus();
    m_modified = true;
}

void DialogTreeProjects::addRootProject()
{
    if (gpBuf)
        createProjectAskingAgain(0, tr("Create a Root Level Project"),
                                 tr("What would you like to use for the root project name ?"));
}

void DialogTreeProjects::addChildProject()
{
    const QTreeWidgetItem *item = ui->projectTree->currentItem();
    if (!item || !gpBuf)
        return;
    createProjectAskingAgain(item->text(1).toInt(),
                             tr("Create a Child Project of the Project of '") + item->text(0) + QLatin1Char('\''),
                             tr("What would you like to use for the child project name ?"));
}

void DialogTreeProjects::createProjectAskingAgain(int parentId, const QString &title, const QString &label)
{
    // A refused creation says why and asks again with the name typed.
    if (ToolParts::askNameUntilStored(
            this, title, label, QString(),
            [parentId](const QString &name) {
                return gpBuf->createTodoProject(parentId, name, QString(), QString()) > 0;
            },
            [](const QString &name) { return ToolParts::refusal(tr("project"), name, tr("created")); }))
        refresh();
}

void DialogTreeProjects::renameProject()
{
    const QTreeWidgetItem *item = ChosenRow::item(ui->projectTree);
    KvTodoProject *project = item && gpBuf ? gpBuf->getTodoProject(item->text(1).toInt()) : nullptr;
    if (!project)
        return;
    const int id = project->getId();
    // The present name and description, to be edited rather than typed
    // again; OK writes what the writer edited, the rest as stored then. A
    // refused rename says why and the dialog comes back with what was typed.
    const QString shownName = project->getName();
    const QString shownDescription = project->getDescription();
    const bool renamed = AskUntilStored::nameAndDescription(
        this,
        {tr("Rename the Project of '") + item->text(0) + QLatin1Char('\''),
         tr("What would you like to use for the new project name ?"), tr("Description of this project: ")},
        {shownName, shownDescription},
        [this, id, shownName](const AskUntilStored::Texts &typed) {
            const KvTodoProject *now = gpBuf->getTodoProject(id);
            if (!now) {
                refresh();
                DeletedElsewhere::tellGone(this, tr("Rename the Project"), tr("project"), shownName, tr("renamed"));
                return false;
            }
            if (typed.name.trimmed().isEmpty()) {
                Seams::information(this, tr("Rename the Project"), tr("A project needs a name."),
                                   tr("The project keeps its name \"%1\".").arg(Seams::elided(now->getName())));
                return false;
            }
            return true;
        },
        [this, id, shownName, shownDescription](const AskUntilStored::Texts &typed, Refusal *refusal) {
            return ProjectRename::store(this, tr("Rename the Project"), tr("renamed"), id,
                                        {shownName, shownDescription}, typed, refusal);
        });
    if (renamed)
        refresh();
}

void DialogTreeProjects::deleteProject()
{
    const QTreeWidgetItem *item = ChosenRow::item(ui->projectTree);
    if (!item || !gpBuf)
        return;
    const int id = item->text(1).toInt();
    const QString text =
        tr("Are you sure that you want to delete the project of : \n\n'") + item->text(0) + QStringLiteral("' \n");
    const QString informative = tr("Note that this will PERMANENTLY DELETE THIS PROJECT from the database. ")
                                + tr("and ALL OF ITS CHILD PROJECTS and ALL OF THE ASSOCIATIONS to the record or "
                                     "record types ")
                                + tr("for this project or the child projects.");
    if (Seams::question(nullptr, QString(), text, QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton,
                        informative)
        != QMessageBox::Yes)
        return;
    if (!gpBuf->deleteTodoProject(id)) {
        ToolParts::tellRefused(this, tr("project"), item->text(0), tr("deleted"));
        return;
    }
    Notices::saved(this);
    refresh();
}
