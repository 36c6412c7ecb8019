/*
 * Lets the user pick a record template, or only a template folder, from trees and lists that gpBuf
 * fills. Both dialogs build their widgets in initializeLayout(), load the folders in
 * initializeContent() and connect the buttons last. In the template chooser displayTemplates()
 * fills the list for a folder. After the dialog closes the caller reads the chosen id, which is -1
 * when nothing was picked.
 */
#include "records/dialogselecttemplate.h"
#include "records/dialogselecttemplatefolder.h"
#include "ui_templatechooser.h"

#include "records/listrctemplates.h"
#include "records/recordparts.h"
#include "records/treefolderstemplates.h"
#include "storage/kvdbbuffer.h"

#include <QDialogButtonBox>
#include <QPushButton>

// The two choosers share one form; the folder chooser has no template group.

namespace {
// Buttons with ActionRole make the box emit neither accepted nor rejected, so each constructor has
// to connect their clicks itself.
void addButtons(QDialogButtonBox *box, QPushButton **ok, QPushButton **cancel)
{
    *ok = box->addButton(QCoreApplication::translate("TemplateChooser", "OK"), QDialogButtonBox::ActionRole);
    *cancel = box->addButton(QCoreApplication::translate("TemplateChooser", "Cancel"), QDialogButtonBox::ActionRole);
}
} // namespace

// ---- Template chooser ----

DialogSelectTemplate::DialogSelectTemplate(QWidget *owner)
    : QDialog(owner)
    , ui(std::make_unique<Ui::TemplateChooser>())
{
    // Creates the tree, the list and both buttons, so it must run before the folders are loaded
    // and the clicks are connected.
    initializeLayout();
    initializeContent();
    connect(m_okButton, &QPushButton::clicked, this, &DialogSelectTemplate::accept);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    onlyTimeplotGraphable = false;
    onlyTimelineable = false;
    setWindowTitle(tr("Select a Record Template"));
}

DialogSelectTemplate::~DialogSelectTemplate() = default;

void DialogSelectTemplate::initializeLayout()
{
    ui->setupUi(this);
    ui->noteLabel->setText(QStringLiteral("<font size='x-small'>")
                           + tr("Choose a template folder and then a template. ")
                           + tr("The values will then be plotted for the records of your selected template. ")
                           + tr("Note that a template is only shown for choosing if it has a datetime component ")
                           + tr("and one or more number components. ") + QStringLiteral("</font>"));
    // The tree and the list are made in code and put into slots of the form, whose layouts must
    // exist. Their Qt parents delete them, so the destructor does not.
    m_folderTree = new TreeFoldersTemplates(this);
    m_folderTree->setObjectName(QStringLiteral("folderTree"));
    m_folderTree->setHeaderLabels({tr("Template Folders")});
    ui->folderTreeSlot->layout()->addWidget(m_folderTree);
    m_templateList = new ListRcTemplates(this);
    m_templateList->setObjectName(QStringLiteral("templateList"));
    ui->templateListSlot->layout()->addWidget(m_templateList);
    addButtons(ui->buttonBox, &m_okButton, &m_cancelButton);
    resize(400, 480);
}

void DialogSelectTemplate::initializeContent()
{
    if (gpBuf)
        gpBuf->loadRcTemplateFolders(m_folderTree);
}

void DialogSelectTemplate::displayTemplates(int folderId)
{
    if (!gpBuf)
        return;
    // Both filter flags are read at each call, so a changed flag takes effect the next time a
    // folder is shown.
    gpBuf->loadRecordTemplates(m_templateList, folderId, onlyTimeplotGraphable, onlyTimelineable);
    // No template is current until the writer picks one.
    m_templateList->setCurrentItem(nullptr);
    // A folder the cache does not know leaves the list, and its hint, as they were.
    const QString hint = RecordParts::templatesOfFolderHint(folderId);
    if (!hint.isEmpty())
        ui->folderLabel->setText(hint);
}

// Goes by the current item, which displayTemplates() resets. After a change of folder the answer
// is therefore -1 until a template is picked again.
int DialogSelectTemplate::getChosenTemplateId() const
{
    const QListWidgetItem *item = m_templateList->currentItem();
    return item ? item->data(Qt::UserRole).toInt() : -1;
}

// Accepts with or without a current template, so a caller must be ready for -1 even after the
// dialog was accepted.
void DialogSelectTemplate::accept()
{
    QDialog::accept();
}

// ---- Folder chooser ----

DialogSelectTemplateFolder::DialogSelectTemplateFolder(QWidget *owner, Purpose purpose)
    : QDialog(owner)
    , ui(std::make_unique<Ui::TemplateChooser>())
    , m_purpose(purpose)
{
    initializeLayout();
    initializeContent();
    connect(m_okButton, &QPushButton::clicked, this, &DialogSelectTemplateFolder::accept);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    setWindowTitle(tr("Select a Template Folder"));
}

DialogSelectTemplateFolder::~DialogSelectTemplateFolder() = default;

void DialogSelectTemplateFolder::initializeLayout()
{
    ui->setupUi(this);
    // The purpose changes only this note; any purpose other than ImportRecords gets the text about
    // moving a template.
    ui->noteLabel->setText(
        QStringLiteral("<font size='x-small'>")
        + (m_purpose == Purpose::ImportRecords
               ? tr("Please select the template folder where you would like to import the templates and records of "
                    "the file and then click the OK button ")
               : tr("Please select the template folder where you would like to move the template and then click the "
                    "OK button "))
        + QStringLiteral("</font>"));
    m_folderTree = new TreeFoldersTemplates(this);
    m_folderTree->setObjectName(QStringLiteral("folderTree"));
    m_folderTree->setHeaderLabels({tr("Template Folders")});
    ui->folderTreeSlot->layout()->addWidget(m_folderTree);
    // The shared form brings the template group along. It is hidden here and no template list is
    // created, so only folders can be chosen.
    ui->templatesGroup->hide();
    addButtons(ui->buttonBox, &m_okButton, &m_cancelButton);
    resize(400, 480);
}

void DialogSelectTemplateFolder::initializeContent()
{
    if (gpBuf)
        gpBuf->loadRcTemplateFolders(m_folderTree);
}

int DialogSelectTemplateFolder::getChosenFolderId() const
{
    // Goes by the selection and not by the current item, since a tree can have a current item
    // while none is selected.
    const QList<QTreeWidgetItem *> selected = m_folderTree->selectedItems();
    return selected.isEmpty() ? -1 : TreeFoldersTemplates::folderIdOf(selected.first());
}

// As in the template chooser, the choice is not checked here, and getChosenFolderId() may still
// give -1.
void DialogSelectTemplateFolder::accept()
{
    QDialog::accept();
}
