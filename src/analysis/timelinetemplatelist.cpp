/*
 * Keeps the chosen templates as rows and finds those since deleted: addTemplate() stores the id in
 * the row and hands the object to m_listed, and dropDeleted() checks that id, with what the cache
 * now returns for it, against m_listed.
 */
#include "analysis/timelinetemplatelist.h"
#include "model/rctemplate.h"
#include "storage/kvdbbuffer.h"
#include "widgets/chosenrow.h"

TimelineTemplateList::TimelineTemplateList(QWidget *parent)
    : QListWidget(parent)
{
    setObjectName(QStringLiteral("templateList"));
    setAlternatingRowColors(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
}

void TimelineTemplateList::addTemplate(RcTemplate *tmpl)
{
    if (!tmpl)
        return;
    auto *row = new QListWidgetItem(tmpl->getName(), this);
    row->setData(Qt::UserRole, tmpl->getId());
    m_listed.hold(tmpl);
}

QList<int> TimelineTemplateList::templateIds() const
{
    QList<int> ids;
    for (int i = 0; i < count(); ++i)
        ids << item(i)->data(Qt::UserRole).toInt();
    return ids;
}

QStringList TimelineTemplateList::dropDeleted()
{
    QStringList names;
    if (!gpBuf)
        return names;
    // Runs from the last row up, so that taking out row i leaves the indexes still to be visited
    // unchanged; prepending the names brings them back into list order.
    for (int i = count() - 1; i >= 0; --i) {
        const int id = item(i)->data(Qt::UserRole).toInt();
        if (!m_listed.went(id, gpBuf->getRecordTemplate(id)))
            continue;
        if (!names.contains(item(i)->text()))
            names.prepend(item(i)->text());
        delete takeItem(i);
    }
    return names;
}

void TimelineTemplateList::removeTemplate()
{
    if (QListWidgetItem *chosen = ChosenRow::item(this))
        delete takeItem(row(chosen));
}
