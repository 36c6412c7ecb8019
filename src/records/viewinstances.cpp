#include "records/viewinstances.h"

#include "base/notices.h"
#include "base/seams.h"
#include "base/tracelog.h"
#include "records/controllerinstances.h"
#include "records/recordparts.h"
#include "records/windowmgrarchives.h"
#include "storage/kvdbbuffer.h"
#include "widgets/chosenrow.h"
#include "widgets/deletedelsewhere.h"
#include "widgets/rowkeys.h"

#include <QAction>
#include <QKeyEvent>

ViewInstances::ViewInstances(WindowMgrArchives *owner)
    : QTreeView(nullptr)
    , m_owner(owner)
{
    connect(this, &QTreeView::clicked, this, &ViewInstances::instanceItemSingleClicked);
    connect(this, &QTreeView::doubleClicked, this, &ViewInstances::instanceItemDoubleClicked);
    createContextMenu();
}

void ViewInstances::createContextMenu()
{
    m_newAction = new QAction(tr("&New Record"), this);
    connect(m_newAction, &QAction::triggered, this, &ViewInstances::newInstanceSlot);
    addAction(m_newAction);
    m_deleteAction = new QAction(tr("&Delete Record"), this);
    connect(m_deleteAction, &QAction::triggered, this, &ViewInstances::deleteInstance);
    addAction(m_deleteAction);
    setContextMenuPolicy(Qt::ActionsContextMenu);
}

void ViewInstances::setProxyModel(RecordListProxy *proxy)
{
    m_proxy = proxy;
    setModel(proxy);
}

RcTemplateInstance *ViewInstances::createTemplateInstance(int templateId)
{
    return gpBuf ? gpBuf->createTemplateInstance(templateId) : nullptr;
}

int ViewInstances::recordIdAt(const QModelIndex &index) const
{
    if (!index.isValid() || !index.model())
        return -1;
    return index.sibling(index.row(), 0).data(ModelSortedList::ListIdRole).toInt();
}

void ViewInstances::newInstanceSlot()
{
    if (m_owner)
        m_owner->createNewTemplateInstance();
}

void ViewInstances::instanceItemSingleClicked(const QModelIndex &index)
{
    if (!index.model() || !m_owner)
        return;
    const int id = recordIdAt(index);
    // A record the cache no longer has, or a shown record whose changes were
    // refused, keeps the form as it is: the row of the record shown is current again.
    const bool loaded = m_owner->loadInstanceDetails(id);
    // Every row anew from the cache: records another window made or deleted
    // join or leave (a deleted one clicked here among them).
    m_owner->refreshView();
    const int shown = loaded ? id : m_owner->shownInstanceId();
    const QModelIndex row = m_proxy ? m_proxy->findIndexByInstanceId(shown) : QModelIndex();
    if (row.isValid() && row != currentIndex())
        setCurrentIndex(row);
}

void ViewInstances::instanceItemDoubleClicked(const QModelIndex &index)
{
    Q_UNUSED(index) // the clicks of the double click did the work
}

void ViewInstances::keyPressEvent(QKeyEvent *e)
{
    // The keys that choose a row load its record as a click would; no other key acts here.
    const QModelIndex next = RowKeys::chosenBy(this, e);
    if (!next.isValid())
        return;
    setCurrentIndex(next);
    emit clicked(next);
}

void ViewInstances::deleteInstance()
{
    if (!selectionModel())
        return;
    const QModelIndex current = ChosenRow::index(this);
    if (!current.isValid()) {
        Seams::messageBox({nullptr, QMessageBox::Information, QString(), tr("No record has been selected"),
                           tr("Please first select a record from the list"), QMessageBox::Close,
                           QMessageBox::NoButton});
        return;
    }
    const int id = recordIdAt(current);
    const QString notes = current.sibling(current.row(), 0).data().toString();
    // Its id names no record any more: another window deleted it.
    if (!gpBuf || !gpBuf->getRecordTemplateInstance(id)) {
        DeletedElsewhere::tellGone(nullptr, QString(), tr("record"), notes, tr("deleted"));
        if (m_owner)
            m_owner->refreshView();
        return;
    }
    const auto answer = Seams::question(nullptr, QString(),
                                        tr("Are you sure that you want to delete the record of : \n\n'")
                                            + Seams::elided(notes) + QStringLiteral("' \n\n"),
                                        QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton,
                                        tr("Note that this will permanently delete this record from the database. "));
    if (answer != QMessageBox::Yes)
        return;
    if (!gpBuf || !gpBuf->deleteRcTemplateInstance(id)) {
        RecordParts::tellRefused(this, tr("The record could not be deleted"),
                                 tr("The record and its values are still stored. "));
        return;
    }
    Notices::saved(this);
    if (m_owner)
        m_owner->instanceDeleted(id);
}
