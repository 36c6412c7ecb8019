#include "app/dialogrows.h"
#include "app/kvdbmaster.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>

namespace DialogRows {

int addField(QGridLayout *grid, int row, const QString &label, QWidget *field, int fieldRows)
{
    auto *caption = new QLabel(label);
    caption->setBuddy(field);
    grid->addWidget(caption, row, 0, 1, 2);
    grid->addWidget(field, row + 1, 0, fieldRows, 2);
    return row + 1 + fieldRows;
}

int chosenId(const QListWidget *list)
{
    const QList<QListWidgetItem *> selected = list->selectedItems();
    return selected.isEmpty() ? -1 : selected.first()->data(Qt::UserRole).toInt();
}

KvDbInfo *chosenDatabase(const QListWidget *list)
{
    const int id = chosenId(list);
    return id < 0 || !gpMaster ? nullptr : gpMaster->getDbInfo(id);
}

KvUser *chosenWriter(const QListWidget *list)
{
    // A writer id is 0 or more; -1 means nothing is selected.
    const int id = chosenId(list);
    return id < 0 || !gpMaster ? nullptr : gpMaster->getUser(id);
}

} // namespace DialogRows
