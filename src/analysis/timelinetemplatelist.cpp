#include "analysis/timelinetemplatelist.h"
#include "model/rctemplate.h"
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
}

QList<int> TimelineTemplateList::templateIds() const
{
    QList<int> ids;
    for (int i = 0; i < count(); ++i)
        ids << item(i)->data(Qt::UserRole).toInt();
    return ids;
}

void TimelineTemplateList::removeTemplate()
{
    if (QListWidgetItem *chosen = ChosenRow::item(this))
        delete takeItem(row(chosen));
}
