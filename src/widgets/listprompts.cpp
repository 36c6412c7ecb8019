#include "widgets/listprompts.h"
#include "model/kvprompt.h"
#include "base/tracelog.h"
#include "widgets/chosenrow.h"
#include "widgets/contextaction.h"
#include "base/ownercallback.h"
#include "base/seams.h"

ListPrompts::ListPrompts(QWidget *owner)
    : QListWidget(owner)
    , m_owner(owner)
{
    setAlternatingRowColors(true);
    m_createAct =
        addContextAction(this, tr("Create New Prompt"), tr("Create a new prompt"), &ListPrompts::createNewPrompt);
    m_deleteAct =
        addContextAction(this, tr("Delete Prompt"), tr("Delete the selected prompt"), &ListPrompts::removePrompt);
    connect(this, &QListWidget::doubleClicked, this, &ListPrompts::itemDoubleClicked);
}

void ListPrompts::createNewPrompt()
{
    OwnerCallback::call(m_owner, OwnerCallback::className(m_owner), {{"WindowPrompts", "createNewPrompt"}});
}

void ListPrompts::addPrompt(KvPrompt *prompt)
{
    qCDebug(lcWidgets) << "In ListPrompts::addPrompt...";
    if (!prompt)
        return;
    auto *item = new QListWidgetItem(prompt->getPrompt(), this);
    item->setData(Qt::UserRole, prompt->getId());
    promptList.append(prompt);
    sortItems(Qt::AscendingOrder);
    setCurrentItem(item);
}

void ListPrompts::removePrompt()
{
    qCDebug(lcWidgets) << "In ListPrompts::removePrompt...";
    // In the prompt manager a row taken off the list would look deleted while
    // the prompt stays stored: the manager's own delete runs instead.
    if (OwnerCallback::call(m_owner, OwnerCallback::className(m_owner), {{"WindowPrompts", "deletePrompt"}}))
        return;
    const QListWidgetItem *chosen = ChosenRow::item(this);
    if (!chosen)
        return;
    const int row = this->row(chosen);
    const QString text = chosen->text();
    const int id = chosen->data(Qt::UserRole).toInt();
    const auto answer =
        Seams::messageBox({this, QMessageBox::NoIcon, QString(),
                           tr("Are you sure that you want to remove the '") + Seams::elided(text) + tr("' prompt ?"),
                           QString(), QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton});
    if (answer != QMessageBox::Yes)
        return;
    for (qsizetype i = 0; i < promptList.size(); ++i) {
        if (promptList.at(i)->getId() == id) {
            promptList.removeAt(i);
            break;
        }
    }
    delete takeItem(row);
    setCurrentRow(0);
}

void ListPrompts::itemDoubleClicked(const QModelIndex &) {}

void ListPrompts::clearAll()
{
    promptList.clear();
    clear();
}
