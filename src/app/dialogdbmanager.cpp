#include "app/dialogdbmanager.h"
#include "base/formtextbox.h"
#include "base/owndialogs.h"
#include "widgets/deletedelsewhere.h"
#include "widgets/dialoggeneric.h"
#include "app/appmessages.h"
#include "app/databaseswitch.h"
#include "app/dialogdbexternal.h"
#include "app/dialogrows.h"
#include "app/journalfile.h"
#include "app/kvdbinfo.h"
#include "app/kvdbmaster.h"
#include "app/kvuser.h"
#include "base/clock.h"
#include "base/datafoldertarget.h"
#include "base/notices.h"
#include "base/quotedtext.h"
#include "base/savemerge.h"
#include "base/seams.h"
#include "base/unsavedchanges.h"
#include "base/windowgeometry.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const QString kImagePath = QStringLiteral(":/images");

QString currentWriterFolder()
{
    KvUser *writer = gpMaster->getCurrentUser();
    return writer ? writer->getDirPath() : QString();
}

void nameCopySource(DialogGeneric *dialog, const QString &sourceName)
{
    dialog->setLabel0(QStringLiteral("<em>You will be making a copy of the following database: </em> <br><b>")
                      + Seams::elided(sourceName).toHtmlEscaped() + QStringLiteral("</b>"));
}

// The generic name-and-description dialog for a copy of `source`. The copy
// is a new database: nothing stored is shown but the source's name, which
// follows a rename stored while the dialog is open.
void prepareCopyDialog(DialogGeneric *dialog, const KvDbInfo *source)
{
    nameCopySource(dialog, source->getName());
    QObject::connect(gpMaster, &KvDbMaster::databaseStored, dialog, [dialog, source](const KvDbInfo *stored) {
        if (stored == source)
            nameCopySource(dialog, source->getName());
    });
    dialog->setLabel1(QObject::tr("Name for New Database: "));
    dialog->setLabel3(QObject::tr("Description for New Database: "));
}

// Whether `file` is the file of a catalogued database: a backup must never
// be written over one.
bool isCataloguedFile(const QString &file)
{
    for (KvDbInfo *info : gpMaster->dbInfoMap()) {
        if (info && JournalFile::sameFile(file, gpMaster->filePathFor(info)))
            return true;
    }
    return false;
}
} // namespace

DialogDbManager::DialogDbManager(QWidget *parent, int excludedDbid)
    : QDialog(parent)
    , m_excludedDbid(excludedDbid)
    , m_minusIcon(kImagePath + QStringLiteral("/minus-8.png"))
    , m_plusIcon(kImagePath + QStringLiteral("/plus-8.png"))
    , m_gearIcon(kImagePath + QStringLiteral("/gear-10.png"))
{
    initializeLayout();
    reloadList();
    setWindowTitle(tr("Database Manager"));
    resize(600, 640);
    WindowGeometry::fitToScreen(this);
}

void DialogDbManager::initializeLayout()
{
    m_infoLabel = new QLabel(tr("<font size='small'>You can choose a database from the list below. You can then "
                                "change the name or description of that chosen database in the fields at the bottom "
                                "of this box, unless it is a system database (system databases cannot be changed). "
                                "</font>"));
    m_infoLabel->setWordWrap(true);
    m_list = new QListWidget;
    auto *listLabel = new QLabel(tr("Databases:"));
    listLabel->setBuddy(m_list);

    auto *toolbar = new QToolBar(tr("Database ToolBar"));
    toolbar->setIconSize(m_toolbarIconSize);
    QAction *copyAct = toolbar->addAction(m_plusIcon, tr("Make a copy of the selected database"));
    toolbar->addSeparator();
    QAction *deleteAct = toolbar->addAction(m_minusIcon, tr("Delete the selected database"));
    toolbar->addSeparator();
    auto *moreMenu = new QMenu(this);
    QAction *backupAct = moreMenu->addAction(tr("Backup database file to another location"));
    QAction *addAct = moreMenu->addAction(tr("Add database from an external file"));
    auto *moreButton = new QToolButton;
    moreButton->setIcon(m_gearIcon);
    moreButton->setToolTip(tr("Click on Arrow to Get More Commands"));
    moreButton->setPopupMode(QToolButton::MenuButtonPopup);
    moreButton->setMenu(moreMenu);
    toolbar->addWidget(moreButton);
    auto *toolRow = new QHBoxLayout;
    toolRow->addStretch();
    toolRow->addWidget(toolbar);

    m_nameField = new QLineEdit;
    m_descriptionField = new QTextEdit;
    m_descriptionField->setAcceptRichText(false);
    FormTextBox::tabMovesOn(m_descriptionField); // Tab goes on to the next field
    m_fileField = new QLineEdit;
    m_backupField = new QLineEdit;
    m_backupLocationField = new QLineEdit;
    for (QLineEdit *readOnly : {m_fileField, m_backupField, m_backupLocationField})
        DialogRows::showReadOnly(readOnly, true);
    m_list->setObjectName(QStringLiteral("databaseList"));
    m_nameField->setObjectName(QStringLiteral("nameField"));
    m_descriptionField->setObjectName(QStringLiteral("descriptionField"));
    m_fileField->setObjectName(QStringLiteral("fileField"));
    m_backupField->setObjectName(QStringLiteral("backupField"));
    m_backupLocationField->setObjectName(QStringLiteral("backupLocationField"));
    auto *grid = new QGridLayout;
    int row = DialogRows::addField(grid, 0, tr("Database Name: "), m_nameField);
    row = DialogRows::addField(grid, row, tr("Database Description: "), m_descriptionField, 2);
    row = DialogRows::addField(grid, row, tr("Database Filename: "), m_fileField);
    row = DialogRows::addField(grid, row, tr("Last Backup Datetime: "), m_backupField);
    DialogRows::addField(grid, row, tr("Last Backup Location: "), m_backupLocationField);
    auto *parameters = new QGroupBox(tr("Database Parameters"));
    parameters->setLayout(grid);

    m_closeButton = new QPushButton(tr("Close"));
    auto *closeRow = new QHBoxLayout;
    closeRow->addStretch(100);
    closeRow->addWidget(m_closeButton);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_infoLabel);
    layout->addWidget(listLabel);
    layout->addWidget(m_list);
    layout->addLayout(toolRow);
    layout->addWidget(parameters);
    layout->addLayout(closeRow);

    connect(m_closeButton, &QPushButton::clicked, this, &DialogDbManager::closeDialog);
    connect(m_list, &QListWidget::itemSelectionChanged, this, &DialogDbManager::databaseSelectionChanged);
    connect(copyAct, &QAction::triggered, this, &DialogDbManager::copyDatabase);
    connect(backupAct, &QAction::triggered, this, &DialogDbManager::backupDatabase);
    connect(deleteAct, &QAction::triggered, this, &DialogDbManager::deleteDatabase);
    connect(addAct, &QAction::triggered, this, &DialogDbManager::addDbFromFile);
}

void DialogDbManager::reloadList(const KvDbInfo *keep)
{
    gpMaster->loadDbInfo(m_list, m_excludedDbid);
    m_listed.clear();
    int chosen = 0;
    for (int i = 0; i < m_list->count(); ++i) {
        const int id = m_list->item(i)->data(Qt::UserRole).toInt();
        m_listed.insert(id, gpMaster->getDbInfo(id));
        if (keep && m_listed.value(id) == keep)
            chosen = i;
    }
    m_list->setCurrentRow(chosen);
}

void DialogDbManager::refillSoon()
{
    // Once the change of selection or close that found it is over.
    QMetaObject::invokeMethod(
        this, [this] { reloadList(m_shown); }, Qt::QueuedConnection);
}

bool DialogDbManager::closeDialog()
{
    // Refused edits stay in the fields, and so does the manager.
    if (!saveDbInfoChanges())
        return false;
    return close();
}

void DialogDbManager::closeEvent(QCloseEvent *event)
{
    if (DatabaseSwitch::isClosingWindows() && isVisible() && !mayCloseUnasked()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// A switch, or the close of the window that owns the manager, closes it
// without the writer asking: typed edits are not dropped unasked. Cancel, or
// a save that was refused, stops what was closing it.
bool DialogDbManager::mayCloseUnasked()
{
    if (!hasPendingEdits())
        return true;
    if (!gpMaster->liveDbInfo(m_shown)) {
        tellShownWent();
        return true;
    }
    return UnsavedChanges::maySave(this, windowTitle(),
                                   tr("The name or description of the database \"%1\" has been modified.\nDo you "
                                      "want to save your changes?")
                                       .arg(Seams::elided(m_name.stored())),
                                   true, [this] { return saveDbInfoChanges(); });
}

KvDbInfo *DialogDbManager::chosenRow() const
{
    const int id = DialogRows::chosenId(m_list);
    return id < 0 ? nullptr : m_listed.value(id);
}

KvDbInfo *DialogDbManager::getChosenDatabase() const
{
    return gpMaster->liveDbInfo(chosenRow());
}

KvDbInfo *DialogDbManager::chosenForCommand(const QString &done)
{
    KvDbInfo *row = chosenRow();
    if (!row)
        return nullptr;
    if (KvDbInfo *live = gpMaster->liveDbInfo(row))
        return live;
    DeletedElsewhere::tellGone(this, windowTitle(), tr("database"), row->getName(), done);
    if (!gpMaster->liveDbInfo(m_shown))
        m_shown = nullptr; // its edits went with it
    reloadList();
    return nullptr;
}

void DialogDbManager::tellShownWent()
{
    DeletedElsewhere::tellNotSaved(this, tr("database"), m_name.stored());
    m_shown = nullptr;
    refillSoon();
}

void DialogDbManager::showBackup(const KvDbInfo *info)
{
    m_backupField->setText(info->getLastBackupDateTimeDisplay());
    m_backupLocationField->setText(info->getLastBackupLocation());
}

void DialogDbManager::chooseShownRowAgain()
{
    const QSignalBlocker quiet(m_list);
    for (int i = 0; i < m_list->count(); ++i) {
        const int id = m_list->item(i)->data(Qt::UserRole).toInt();
        if (m_shown && m_listed.value(id) == m_shown) {
            m_list->setCurrentRow(i);
            return;
        }
    }
}

void DialogDbManager::databaseSelectionChanged()
{
    if (!saveDbInfoChanges()) {
        // Refused (the reason was shown): the manager stays on the database
        // whose edits its fields hold, for the next save to store them.
        chooseShownRowAgain();
        return;
    }
    KvDbInfo *row = chosenRow();
    m_shown = gpMaster->liveDbInfo(row);
    if (!row)
        return;
    if (!m_shown) {
        // Another manager deleted it: no newer database is shown in its place.
        for (QLineEdit *field : {m_nameField, m_fileField, m_backupField, m_backupLocationField})
            field->clear();
        m_descriptionField->clear();
        // Found as the writer chose a row: a bar, which takes no key.
        DeletedElsewhere::tellGoneInBar(this, tr("database"), row->getName(), tr("shown"));
        refillSoon();
        return;
    }
    m_name.show(m_nameField, m_shown->getName());
    m_description.show(m_descriptionField, m_shown->getDescription());
    m_fileField->setText(m_shown->getPath());
    // A system database cannot be changed, and its fields say so.
    const bool system = m_shown->isSystemUse();
    DialogRows::showReadOnly(m_nameField, system);
    DialogRows::showReadOnly(m_descriptionField, system);
    const QString unchangeable = system ? tr("System databases cannot be changed.") : QString();
    m_nameField->setToolTip(unchangeable);
    m_descriptionField->setToolTip(unchangeable);
    showBackup(m_shown);
}

bool DialogDbManager::hasPendingEdits() const
{
    return m_shown && (m_name.edited(m_nameField) || m_description.edited(m_descriptionField));
}

bool DialogDbManager::saveDbInfoChanges()
{
    if (!hasPendingEdits())
        return true;
    KvDbInfo *record = gpMaster->liveDbInfo(m_shown);
    if (!record) {
        // Its number and file may be a newer database's now: nothing is written.
        tellShownWent();
        return true;
    }
    m_shown = record;
    // A refusal is told in a bar (the save may be the one a change of row
    // made), and what the writer typed stays in the fields for the next save.
    const QString kept = tr(" Your changes are still in the fields. ");
    if (m_name.edited(m_nameField) && !KvDbMaster::isUsableName(m_name.text(m_nameField))) {
        Notices::saveRefused(this, tr("A database needs a name \n"),
                             tr("The name of a database cannot be empty or only blanks.") + kept);
        return false;
    }
    // Only what the writer changed: a rename or description stored by
    // another manager meanwhile stays, unless the writer says to replace it.
    // The database is named as this manager shows it.
    const QString shownName = m_name.stored();
    SaveMerge merge(this, windowTitle(), tr("database"), shownName);
    const QString name = m_name.merged(m_nameField, record->getName(), merge, tr("Database Name"));
    const QString description =
        m_description.merged(m_descriptionField, record->getDescription(), merge, tr("Database Description"));
    if (name != record->getName() || description != record->getDescription()) {
        if (KvDbInfo *holder = gpMaster->databaseNamed(name, record->getOwnerId()); holder && holder != record) {
            Notices::saveRefused(this, tr("There is already a database by this name \n"),
                                 tr("Databases must have different names. Names are case-insensitive (for example, "
                                    "you cannot have 2 databases with names of 'NewDataBase' and 'newdatabase').")
                                     + kept);
            return false;
        }
        record->setName(name);
        record->setDescription(description);
        if (!gpMaster->saveDbInfo(record)) {
            // The record is as stored again; the writer's edits stay in the
            // fields for another try.
            Notices::saveRefused(
                this, tr("The changes to the database \"%1\" could not be stored").arg(Seams::elided(shownName)),
                AppMessages::masterRefused(gpMaster->lastError()) + kept);
            return false;
        }
        Notices::saved(this);
    }
    m_name.renew(m_nameField, record->getName());
    m_description.renew(m_descriptionField, record->getDescription());
    for (int i = 0; i < m_list->count(); ++i) {
        QListWidgetItem *entry = m_list->item(i);
        const int id = entry->data(Qt::UserRole).toInt();
        if (id == record->getId() && gpMaster->liveDbInfo(m_listed.value(id)) == record) {
            entry->setText(record->getName());
            break;
        }
    }
    return true;
}

bool DialogDbManager::copyDatabase()
{
    KvDbInfo *chosen = chosenForCommand(tr("copied"));
    if (!chosen)
        return false;
    // A rename typed here is stored first, so that the copy dialog names the
    // database as the writer sees it; refused, it says why and nothing is copied.
    if (!saveDbInfoChanges())
        return false;
    DialogGeneric dialog(this);
    prepareCopyDialog(&dialog, chosen);
    // A copy that is refused asks again with what the writer typed.
    while (OwnDialogs::exec(dialog) == QDialog::Accepted) {
        const QString name = dialog.getText1();
        // An empty name or a name in use is refused with a message of its own.
        const bool nameRefused = !KvDbMaster::isUsableName(name) || gpMaster->databaseNamed(name, -1);
        if (gpMaster->createDatabase(name, dialog.getText3(), currentWriterFolder(), chosen->getId(), -1)) {
            Notices::saved(this);
            reloadList();
            return true;
        }
        // The dialog comes back with what the writer typed, and says why.
        if (!nameRefused)
            Notices::saveRefused(&dialog, tr("The database could not be copied"), gpMaster->lastError());
    }
    return true;
}

bool DialogDbManager::backupDatabase()
{
    KvDbInfo *info = chosenForCommand(tr("backed up"));
    if (!info)
        return false;
    const QDateTime now = Clock::now();
    const QString proposed = info->getPath().chopped(qMin(4, info->getPath().size()))
                             + now.toString(QStringLiteral("_yyyy_MM_dd")) + QStringLiteral(".jdb");
    const QString target = Seams::getSaveFileName(this, tr("Designate the location for your backup file"), proposed,
                                                  tr("Journal Database Files (*.jdb)"));
    if (target.isEmpty())
        return false;
    const QString source = gpMaster->filePathFor(info);
    if (isCataloguedFile(target)) {
        AppMessages::inform(tr("A backup cannot replace a journal database \n"),
                            tr("The chosen file is one of your journal databases. Choose another file for the "
                               "backup. "));
        return false;
    }
    // The master database, the lock file and the writers' folders are never
    // replaced by a backup.
    if (const QString refused = DataFolderTarget::refusal(target); !refused.isEmpty()) {
        AppMessages::inform(tr("A backup cannot go into the data folder \n"), refused);
        return false;
    }
    // The database's own file is backed up, never another writer's that a
    // link or a hard link put at its name.
    QString why;
    if (!JournalFile::copy(source, target, JournalFile::Overwrite::Replace, nullptr, &why, gpMaster->ownFileCheck())) {
        AppMessages::inform(tr("The backup could not be written \n"), why);
        return false;
    }
    const QString written = QFileInfo(target).absoluteFilePath();
    info->setLastBackupLocation(written);
    info->setLastBackupDateTime(now.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    const bool recorded = gpMaster->saveDbInfo(info);
    if (info == m_shown)
        showBackup(info);
    if (!recorded) {
        // The file is there, but the catalogue still names the backup before.
        Notices::saveRefused(this, tr("The backup was written but not recorded"),
                             tr("The backup of the database is the file \"%1\", but the list of databases could not "
                                "record it. %2 ")
                                 .arg(QuotedText::isolatedPath(written), gpMaster->lastError()));
        return false;
    }
    Notices::saved(this);
    AppMessages::informRich(
        tr("The backup was written \n"),
        tr("The backup of the database is the file \"%1\". ").arg(QuotedText::isolatedPath(written).toHtmlEscaped()),
        QMessageBox::Ok);
    return true;
}

bool DialogDbManager::deleteDatabase()
{
    KvDbInfo *chosen = chosenForCommand(tr("deleted"));
    if (!chosen)
        return false;
    if (chosen->isSystemUse()) {
        AppMessages::inform(tr("This is a system database \n"), tr("System databases cannot be deleted "));
        return false;
    }
    KvDbInfo *current = gpMaster->getCurrentDbInfo();
    if (current && current->getId() == chosen->getId()) {
        AppMessages::inform(tr("This database is currently in use \n"),
                            tr("You cannot delete a database while it is in use "));
        return false;
    }
    const QMessageBox::StandardButton answer = Seams::questionWithNote(
        nullptr, _APP_NAME_,
        tr("Are you sure that you want to delete the database of : \n\n'") + Seams::elided(chosen->getName())
            + tr("' ? \n"),
        tr("Note that this will PERMANENTLY DELETE THIS DATABASE and ALL OF ITS CONTENTS. <br><br> "));
    if (answer != QMessageBox::Yes)
        return false;
    m_shown = nullptr; // its pending edits go with it
    const bool deleted = gpMaster->deleteDatabase(chosen->getId());
    if (!deleted)
        Notices::saveRefused(this, tr("The database could not be deleted"), gpMaster->lastError());
    else
        Notices::saved(this);
    reloadList();
    return deleted;
}

bool DialogDbManager::addDbFromFile()
{
    // The added database joins the list, which then leaves the database
    // shown: its edits are stored first, and refused, they stay in the
    // fields (the bar says why) and nothing is added.
    if (!saveDbInfoChanges())
        return false;
    DialogDbExternal dialog(this);
    KvDbInfo *added = nullptr;
    // A refused addition keeps the dialog open with the writer's choices.
    dialog.setTaker([this, &dialog, &added] {
        const QString name = dialog.getName();
        // An empty name or a name in use is refused with a message of its own.
        const bool nameRefused = !KvDbMaster::isUsableName(name) || gpMaster->databaseNamed(name, -1);
        added = gpMaster->createDatabase(name, dialog.getDescription(), currentWriterFolder(), dialog.getFilePath());
        // Refused, the dialog stays with the writer's choices and says why.
        if (!added && !nameRefused)
            Notices::saveRefused(&dialog, tr("The database could not be added"), gpMaster->lastError());
        return added != nullptr;
    });
    if (OwnDialogs::exec(dialog) != QDialog::Accepted)
        return false;
    Notices::saved(this);
    reloadList();
    return added != nullptr;
}
