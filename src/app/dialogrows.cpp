#include "app/dialogrows.h"
#include "app/kvdbmaster.h"
#include "base/partshown.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPalette>
#include <QTextEdit>

namespace DialogRows {

namespace {
void lookReadOnly(QWidget *field, bool readOnly)
{
    // An empty palette inherits the dialog's again.
    field->setPalette(QPalette());
    if (!readOnly)
        return;
    QPalette palette = field->palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::Base, palette.color(group, QPalette::Window));
    field->setPalette(palette);
}
} // namespace

void showReadOnly(QLineEdit *field, bool readOnly)
{
    PartShown::setReadOnly(field, readOnly);
    lookReadOnly(field, readOnly);
}

void showReadOnly(QTextEdit *field, bool readOnly)
{
    PartShown::setReadOnly(field, readOnly);
    lookReadOnly(field, readOnly);
}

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
