// The cache's loaders of the record windows' lists, trees and records
// table. They are KvDbBuffer members but fill widgets of the record windows:
// this file is compiled with those windows, not with the data layer.
#include "base/tracelog.h"
#include "model/rcmeta.h"
#include "model/rctemplate.h"
#include "model/rctemplatefolder.h"
#include "model/rctemplateinstance.h"
#include "model/rcunit.h"
#include "records/controllerinstances.h"
#include "records/listrctemplates.h"
#include "records/listunits.h"
#include "records/treefolderstemplates.h"
#include "records/treerctemplate.h"
#include "records/viewinstances.h"
#include "storage/kvdbbuffer.h"
#include "storage/rcstores.h"

#include <QSet>

#include <algorithm>

// ---- Unit sets and units ----

void KvDbBuffer::loadUnitGroups(ListUnitSets *list)
{
    if (!list)
        return;
    list->clear();
    // One item per set, in the names' character order; sets named alike
    // each keep an item (and their own id), in the order they were made.
    m_rc->unitGroups.ensureLoaded();
    QList<const RcMetaUnitGroup *> groups;
    for (const RcMetaUnitGroup *group : m_rc->unitGroups.map()) {
        if (group)
            groups << group;
    }
    std::stable_sort(groups.begin(), groups.end(),
                     [](const RcMetaUnitGroup *a, const RcMetaUnitGroup *b) { return a->getName() < b->getName(); });
    for (const RcMetaUnitGroup *group : std::as_const(groups)) {
        auto *item = new QListWidgetItem(group->getName() + (group->getSystemUse() ? QStringLiteral("*") : QString()));
        item->setData(Qt::UserRole, group->getId());
        list->addItem(item);
    }
}

void KvDbBuffer::loadUnits(int groupId, ListUnits *list)
{
    RcMetaUnitGroup *group = getMetaUnitGroup(groupId);
    if (!group || !list)
        return;
    group->refreshUnits(); // the stored order, whatever the list held
    list->clear();
    for (const RcMetaUnit *unit : *group->getUnits()) {
        if (!unit)
            continue;
        auto *item = new QListWidgetItem(unit->getName());
        item->setData(Qt::UserRole, unit->getId());
        list->addItem(item);
    }
    list->setCurrentUnitSet(group);
}

// ---- Template editor ----

namespace {
template<class M>
int addFields(TreeRcTemplate *tree, const QList<M *> *fields, RceComponentType kind)
{
    int added = 0;
    for (M *field : *fields) {
        if (!field)
            continue;
        tree->addTemplateField(field->getId(), field->getLabel(), field->getDescription(), field->getTemplateId(),
                               QString(), kind, field);
        ++added;
    }
    return added;
}
} // namespace

int KvDbBuffer::loadTreeForRcTemplateEditor(RcTemplate *tmpl, TreeRcTemplate *tree)
{
    qCDebug(lcStorage) << "In KvDbBuffer::loadTreeForRcTemplateEditor...";
    if (!tmpl || !tree)
        return 0;
    // Numbers, dates, texts, references: the order of the editor's tree.
    return addFields(tree, tmpl->getNumberComponentList(), RCE_NUMBER)
           + addFields(tree, tmpl->getDateComponentList(), RCE_DATETIME)
           + addFields(tree, tmpl->getStringComponentList(), RCE_STRING)
           + addFields(tree, tmpl->getReferenceComponentList(), RCE_REFERENCE);
}

// ---- Template folders and templates ----

QTreeWidgetItem *KvDbBuffer::loadRcTemplateFolders(TreeFoldersTemplates *tree)
{
    qCDebug(lcStorage) << "In KvDbBuffer::loadRcTemplateFolders...";
    if (!tree)
        return nullptr;
    const QMap<int, RcTemplateFolder *> &folders = getAllTemplateFolders();
    tree->clear();
    tree->setColumnCount(1);
    QList<QTreeWidgetItem *> items;
    items.reserve(folders.size());
    for (const RcTemplateFolder *folder : folders) {
        if (!folder)
            continue;
        auto *item = new QTreeWidgetItem(
            QStringList{folder->getName() + (folder->getSystemUse() ? QStringLiteral("*") : QString()),
                        QString::number(folder->getId()), QString::number(folder->getParentId())});
        item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        items.append(item);
    }
    QTreeWidgetItem *first = loadTreeFromWidgetItems(tree, &items);
    // A folder whose parent is gone belongs to no tree.
    QSet<QTreeWidgetItem *> unplaced;
    for (QTreeWidgetItem *item : std::as_const(items)) {
        QTreeWidgetItem *root = item;
        while (root->parent())
            root = root->parent();
        if (tree->indexOfTopLevelItem(root) < 0)
            unplaced.insert(root);
    }
    qDeleteAll(unplaced);
    tree->sortItems(0, Qt::AscendingOrder);
    return first;
}

int KvDbBuffer::loadRecordTemplates(ListRcTemplates *list, int folderId, bool onlyTimeplotGraphable,
                                    bool onlyTimelineable)
{
    qCDebug(lcStorage) << "In KvDbBuffer::loadRecordTemplates...";
    RcTemplateFolder *folder = list ? getRecordTemplateFolder(folderId) : nullptr;
    if (!folder)
        return 0;
    list->clear();
    list->setCurrentFolder(folder);
    for (RcTemplate *tmpl : *folder->getTemplates()) {
        if (!tmpl || (onlyTimeplotGraphable && !tmpl->isTimeplotGraphable())
            || (onlyTimelineable && !tmpl->isTimelineable()))
            continue;
        auto *item = new QListWidgetItem(tmpl->getName());
        item->setData(Qt::UserRole, tmpl->getId());
        list->addItem(item);
    }
    return 0;
}

// ---- Records ----

int KvDbBuffer::loadTemplateInstances(RecordListModel *model, ControllerInstances *controller, int templateId, int)
{
    qCDebug(lcStorage) << "In KvDbBuffer::loadTemplateInstances...";
    if (!model || !controller)
        return 0;
    // The values are read when the table first shows a record, or all in
    // one pass when it sorts by a value (RecordListModel).
    QList<RcTemplateInstance *> records;
    for (RcTemplateInstance *record : getAllTemplateInstances()) {
        if (record && record->getTemplateId() == templateId)
            records.append(record);
    }
    controller->addRows(model, records);
    return int(records.size());
}

int KvDbBuffer::loadRecordValues(int templateId, ViewInstances *)
{
    qCDebug(lcStorage) << "In KvDbBuffer::loadRecordValues...";
    if (RcTemplate *tmpl = getRecordTemplate(templateId))
        tmpl->getDateComponentList();
    int count = 0; // the records cached now, none loaded for it
    for (const RcTemplateInstance *record : m_rc->records.map()) {
        if (record)
            ++count;
    }
    return count;
}
