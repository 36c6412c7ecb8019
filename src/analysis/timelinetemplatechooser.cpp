#include "analysis/timelinetemplatechooser.h"
#include "model/rctemplate.h"
#include "model/rctemplatefolder.h"
#include "storage/kvdbbuffer.h"

#include "ui_timelinetemplatechooser.h"

#include <QHash>

TimelineTemplateChooser::TimelineTemplateChooser(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TimelineTemplateChooser>())
{
    ui->setupUi(this);
    connect(ui->folderTree, &QTreeWidget::currentItemChanged, this, &TimelineTemplateChooser::showFolder);
    connect(ui->templateList, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    loadFolders();
    resize(480, 320);
}

TimelineTemplateChooser::~TimelineTemplateChooser() = default;

int TimelineTemplateChooser::getChosenTemplateId() const
{
    const QListWidgetItem *current = ui->templateList->currentItem();
    return current ? current->data(Qt::UserRole).toInt() : -1;
}

void TimelineTemplateChooser::loadFolders()
{
    ui->folderTree->clear();
    if (!gpBuf)
        return;
    const QMap<int, RcTemplateFolder *> &folders = gpBuf->getAllTemplateFolders();
    QHash<int, QTreeWidgetItem *> items;
    for (RcTemplateFolder *folder : folders) {
        if (!folder)
            continue;
        auto *item = new QTreeWidgetItem({folder->getName()});
        item->setData(0, Qt::UserRole, folder->getId());
        items.insert(folder->getId(), item);
    }
    // Under their parents; a folder whose parent is missing (or that would
    // end up under itself) stays at the top.
    for (RcTemplateFolder *folder : folders) {
        if (!folder)
            continue;
        QTreeWidgetItem *item = items.value(folder->getId());
        QTreeWidgetItem *parent = items.value(folder->getParentId());
        bool cycle = false;
        for (QTreeWidgetItem *up = parent; up; up = up->parent())
            cycle = cycle || up == item;
        if (parent && !cycle)
            parent->addChild(item);
        else
            ui->folderTree->addTopLevelItem(item);
    }
    ui->folderTree->expandAll();
    if (ui->folderTree->topLevelItemCount() > 0)
        ui->folderTree->setCurrentItem(ui->folderTree->topLevelItem(0));
}

void TimelineTemplateChooser::showFolder()
{
    ui->templateList->clear();
    const QTreeWidgetItem *current = ui->folderTree->currentItem();
    if (!current || !gpBuf)
        return;
    RcTemplateFolder *folder = gpBuf->getRecordTemplateFolder(current->data(0, Qt::UserRole).toInt());
    if (!folder)
        return;
    for (RcTemplate *tmpl : *folder->getTemplates()) {
        if (!tmpl || !tmpl->isTimelineable())
            continue;
        auto *row = new QListWidgetItem(tmpl->getName(), ui->templateList);
        row->setData(Qt::UserRole, tmpl->getId());
    }
}
