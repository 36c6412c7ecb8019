#include "records/listunits.h"
#include "base/notices.h"
#include "base/quotedtext.h"

#include "base/seams.h"
#include "base/tracelog.h"
#include "journals/toolparts.h"
#include "model/rcunit.h"
#include "records/recordparts.h"
#include "storage/kvdbbuffer.h"

ListUnitSets::ListUnitSets(QWidget *owner, bool chooser)
    : QListWidget(owner)
    , m_chooser(chooser)
{
    setAlternatingRowColors(true);
    connect(this, &QAbstractItemView::doubleClicked, this, &ListUnitSets::itemDoubleClicked);
}

void ListUnitSets::itemDoubleClicked(const QModelIndex &)
{
    renameUnitSet();
}

void ListUnitSets::renameUnitSet()
{
    qCDebug(lcRecords) << "In ListUnitSets::renameUnitSet...";
    QListWidgetItem *item = currentItem();
    RcMetaUnitGroup *group = item && gpBuf ? gpBuf->getMetaUnitGroup(item->data(Qt::UserRole).toInt()) : nullptr;
    if (!group)
        return;
    if (group->getSystemUse()) {
        Seams::information(nullptr, QString(), tr("Cannot Rename"),
                           tr("This Unit Set is used by the system and cannot be renamed."));
        return;
    }
    // A refused rename says why and asks again with the name typed.
    const QString title = tr("Rename the Unit Set of '") + QuotedText::elided(item->text()) + QLatin1Char('\'');
    QString offered = item->text();
    QString name;
    bool tried = false;
    Refusal refusal;
    while (RefusalInNextDialog::getText(this, refusal, title, tr("What should be the name for the new Unit Set ?"),
                                        offered, &name)
           && !name.isEmpty()) {
        const RcMetaUnitGroup *other = gpBuf->getUnitGroupsByName().value(name);
        if (other && other != group) {
            Seams::information(nullptr, QString(), tr("Cannot Rename"),
                               tr("There is a Unit Set of that name already: each Unit Set needs a name of its own."));
            break;
        }
        tried = true;
        if (gpBuf->renameMetaUnitGroup(group->getId(), name)) {
            Notices::saved(this);
            break;
        }
        refusal = RecordParts::refusal(tr("The Unit Set could not be renamed"),
                                       tr("It keeps its name; the name you typed is offered again. "));
        offered = name;
    }
    if (!tried)
        return;
    clear();
    gpBuf->loadUnitGroups(this);
}

ListUnits::ListUnits(QWidget *owner, bool chooser)
    : QListWidget(owner)
    , m_chooser(chooser)
{
    setAlternatingRowColors(true);
    connect(this, &QAbstractItemView::doubleClicked, this, &ListUnits::itemDoubleClicked);
}

void ListUnits::itemDoubleClicked(const QModelIndex &)
{
    renameUnit();
}

void ListUnits::renameUnit()
{
    qCDebug(lcRecords) << "In ListUnits::renameUnit...";
    QListWidgetItem *item = currentItem();
    RcMetaUnit *unit = item && gpBuf ? gpBuf->getMetaUnit(item->data(Qt::UserRole).toInt()) : nullptr;
    RcMetaUnitGroup *group = unit ? gpBuf->getMetaUnitGroup(unit->getGroupId()) : nullptr;
    if (!group)
        return;
    if (group->getSystemUse()) {
        Seams::information(nullptr, QString(), tr("Cannot Rename"),
                           tr("This Unit is used by the system and cannot be renamed."));
        return;
    }
    // A refused rename says why and asks again with the name typed.
    const QString title = tr("Rename the Unit of '") + QuotedText::elided(item->text()) + QLatin1Char('\'');
    bool tried = false;
    ToolParts::askNameUntilStored(
        this, title, tr("What would you like to use for the new unit name ?"), item->text(),
        [&tried, unit](const QString &name) {
            tried = true;
            return gpBuf->renameMetaUnit(unit->getId(), name);
        },
        [](const QString &) {
            return RecordParts::refusal(tr("The Unit could not be renamed"),
                                        tr("It keeps its name; the name you typed is offered again. "));
        });
    if (!tried)
        return;
    group->refreshUnits();
    gpBuf->loadUnits(group->getId(), this);
}
