#include "records/listrctemplates.h"

#include "base/notices.h"
#include "base/seams.h"
#include "base/tracelog.h"
#include "model/rctemplate.h"
#include "model/rctemplatefolder.h"
#include "records/dialogselecttemplate.h"
#include "records/recordparts.h"
#include "records/windowmgrarchives.h"
#include "records/windowrctemplate.h"
#include "storage/kvdbbuffer.h"
#include "widgets/chosenrow.h"
#include "widgets/deletedelsewhere.h"

#include <QAction>

namespace {
const char *const LRT_NEW_REFUSAL =
    QT_TRANSLATE_NOOP("ListRcTemplates", "You will need to select a template folder before you create a "
                                         "record template. Your new template will then automatically be put "
                                         "into the selected folder when the template is created. ");
const char *const LRT_EDIT_REFUSAL =
    QT_TRANSLATE_NOOP("ListRcTemplates", "You will need to select a template folder before you edit a "
                                         "record template. The template is then put into the selected "
                                         "folder when it is saved. ");
} // namespace

ListRcTemplates::ListRcTemplates(WindowMgrArchives *owner)
    : QListWidget(owner)
    , m_recordManager(owner)
{
    finishConstructor();
}

ListRcTemplates::ListRcTemplates(DialogSelectTemplate *owner)
    : QListWidget(owner)
    , m_templateChooser(owner)
{
    finishConstructor();
}

ListRcTemplates::ListRcTemplates(QWidget *otherOwner)
    : QListWidget(otherOwner)
    , m_otherOwner(otherOwner)
{
    finishConstructor();
}

void ListRcTemplates::finishConstructor()
{
    m_currentFolderId = -1;
    setAlternatingRowColors(true);
    createContextMenu();
    connect(this, &QAbstractItemView::doubleClicked, this, &ListRcTemplates::itemDoubleClicked);
}

void ListRcTemplates::createContextMenu()
{
    struct Entry
    {
        QAction *ListRcTemplates::*member;
        const char *text;
        const char *statusTip;
        void (ListRcTemplates::*run)();
    };
    static const Entry entries[] = {
        {&ListRcTemplates::m_newAction, QT_TR_NOOP("&New Template"), QT_TR_NOOP("Create a new record template"),
         &ListRcTemplates::newTemplate},
        {&ListRcTemplates::m_editAction, QT_TR_NOOP("&Edit Template"), QT_TR_NOOP("Edit the selected template"),
         &ListRcTemplates::editTemplate},
        {&ListRcTemplates::m_deleteAction, QT_TR_NOOP("Delete Template"),
         QT_TR_NOOP("Delete the selected template nd all of its records"), &ListRcTemplates::deleteTemplate},
        {&ListRcTemplates::m_moveAction, QT_TR_NOOP("&Move to Different Folder"),
         QT_TR_NOOP("Move the selected template to a different folder"), &ListRcTemplates::moveTemplate},
    };
    for (const Entry &e : entries) {
        auto *action = new QAction(tr(e.text), this);
        action->setStatusTip(tr(e.statusTip));
        connect(action, &QAction::triggered, this, e.run);
        addAction(action);
        this->*e.member = action;
    }
    setContextMenuPolicy(Qt::ActionsContextMenu);
}

RcTemplateFolder *ListRcTemplates::currentFolder() const
{
    return gpBuf && m_currentFolderId > 0 ? gpBuf->getAllTemplateFolders().value(m_currentFolderId) : nullptr;
}

void ListRcTemplates::setCurrentFolder(RcTemplateFolder *folder)
{
    m_currentFolderId = folder ? folder->getId() : -1;
    m_currentFolderName = folder ? folder->getName() : QString();
}

void ListRcTemplates::refreshView()
{
    RcTemplateFolder *folder = currentFolder();
    if (!folder)
        return;
    // The template chosen stays chosen (highlighted) while the folder holds it.
    const int chosen = currentItem() ? currentItem()->data(Qt::UserRole).toInt() : -1;
    gpBuf->loadRecordTemplates(this, folder->getId(), false, false);
    for (int row = 0; chosen > 0 && row < count(); ++row) {
        if (item(row)->data(Qt::UserRole).toInt() == chosen) {
            setCurrentRow(row);
            break;
        }
    }
}

void ListRcTemplates::addTemplate(RcTemplate *tmpl)
{
    qCDebug(lcRecords) << "In ListRcTemplates::addTemplate...";
    if (!tmpl)
        return;
    auto *item = new QListWidgetItem(tmpl->getName(), this);
    item->setData(Qt::UserRole, tmpl->getId());
}

void ListRcTemplates::dropDeleted()
{
    if (!gpBuf)
        return;
    if (currentItem() && !gpBuf->getRecordTemplate(currentItem()->data(Qt::UserRole).toInt()))
        setCurrentItem(nullptr);
    for (int row = count() - 1; row >= 0; --row) {
        if (!gpBuf->getRecordTemplate(item(row)->data(Qt::UserRole).toInt()))
            delete takeItem(row);
    }
}

void ListRcTemplates::showWhatRemains()
{
    if (m_recordManager) {
        m_recordManager->showWhatRemains();
    } else if (currentFolder()) {
        refreshView();
    } else {
        clear();
        setCurrentFolder(nullptr);
    }
}

RcTemplate *ListRcTemplates::heldTemplate(const QListWidgetItem *item, const char *done)
{
    // Its id names no template any more: another window deleted it.
    RcTemplate *tmpl = item && gpBuf ? gpBuf->getRecordTemplate(item->data(Qt::UserRole).toInt()) : nullptr;
    if (item && !tmpl) {
        DeletedElsewhere::tellGone(nullptr, QString(), tr("template"), item->text(), tr(done));
        showWhatRemains();
    }
    return tmpl;
}

RcTemplateFolder *ListRcTemplates::findFolder(const char *refusal, const char *done)
{
    RcTemplateFolder *folder = currentFolder();
    // The folder the list stands for went in another window: none other takes its place.
    if (!folder && m_currentFolderId > 0) {
        DeletedElsewhere::tellGone(nullptr, QString(), tr("template folder"), m_currentFolderName, tr(done));
        showWhatRemains();
        return nullptr;
    }
    if (!folder && m_recordManager && gpBuf) {
        folder = gpBuf->getAllTemplateFolders().value(m_recordManager->currentFolderId());
        setCurrentFolder(folder);
    }
    if (!folder)
        Seams::information(nullptr, QString(), tr("No Template Folder has been selected \n\n"), tr(refusal));
    return folder;
}

void ListRcTemplates::newTemplate()
{
    RcTemplateFolder *folder = findFolder(LRT_NEW_REFUSAL, QT_TR_NOOP("used"));
    if (!folder)
        return;
    auto *editor = new WindowRcTemplate(this, folder, -1);
    editor->show();
}

void ListRcTemplates::editTemplate()
{
    QListWidgetItem *item = currentItem();
    if (!item)
        return;
    RcTemplate *tmpl = heldTemplate(item, QT_TR_NOOP("opened"));
    if (!tmpl)
        return;
    RcTemplateFolder *folder = findFolder(LRT_EDIT_REFUSAL, QT_TR_NOOP("used"));
    if (!folder)
        return;
    auto *editor = new WindowRcTemplate(this, folder, tmpl->getId());
    editor->show();
}

void ListRcTemplates::deleteTemplate()
{
    QListWidgetItem *item = ChosenRow::item(this);
    if (!item)
        return;
    const QString name = item->text();
    RcTemplate *tmpl = heldTemplate(item, QT_TR_NOOP("deleted"));
    if (!tmpl)
        return;
    const int id = tmpl->getId();
    const auto answer =
        Seams::question(nullptr, QString(),
                        tr("Are you sure that you want to remove the template of : \n\n'") + Seams::elided(name)
                            + QStringLiteral("' \n"),
                        QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton,
                        tr("Note that this will remove this template and all of the records for this template. "));
    if (answer != QMessageBox::Yes)
        return;
    if (!gpBuf || !gpBuf->deleteRcTemplate(id)) {
        RecordParts::tellRefused(this, tr("The template could not be deleted"),
                                 tr("The template and its records are still stored. "));
        return;
    }
    Notices::saved(this);
    delete takeItem(row(item));
}

void ListRcTemplates::moveTemplate()
{
    if (m_recordManager)
        m_recordManager->moveTemplate();
}

void ListRcTemplates::itemDoubleClicked(const QModelIndex &)
{
    editTemplate();
}
