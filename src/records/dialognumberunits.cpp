/*
 * Shows the unit sets from gpBuf and, for the selected one, its description and units. A selection
 * in the set list drives the rest: unitSetSelectionChanged() resolves the set, remembers it and
 * refills the unit list. List items carry their ids under Qt::UserRole, by which the getters look
 * the objects up again.
 */
#include "records/dialognumberunits.h"
#include "ui_dialognumberunits.h"

#include "model/rcunit.h"
#include "storage/kvdbbuffer.h"

DialogNumberUnits::DialogNumberUnits(QWidget *owner, bool chooser)
    : QDialog(owner)
    , ui(std::make_unique<Ui::DialogNumberUnits>())
    , m_chooser(chooser)
{
    // The layout must come first: it creates the lists and connects the selection signal, so the
    // first row selected while loading already fills the units.
    initializeLayout();
    initializeContent();
    setWindowTitle(tr("Measurement Units"));
}

DialogNumberUnits::~DialogNumberUnits() = default;

void DialogNumberUnits::initializeLayout()
{
    ui->setupUi(this);
    // Nothing typed here is kept: the description is only shown.
    ui->descriptionBox->setReadOnly(true);
    connect(ui->cancelButton, &QPushButton::clicked, this, &DialogNumberUnits::closeDialog);
    connect(ui->okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->unitSetList, &QListWidget::itemSelectionChanged, this, &DialogNumberUnits::unitSetSelectionChanged);
}

void DialogNumberUnits::initializeContent()
{
    if (!gpBuf)
        return;
    gpBuf->loadUnitGroups(ui->unitSetList);
    if (ui->unitSetList->count() > 0)
        ui->unitSetList->setCurrentRow(0);
}

ListUnitSets *DialogNumberUnits::unitSetList() const
{
    return ui->unitSetList;
}

ListUnits *DialogNumberUnits::unitList() const
{
    return ui->unitList;
}

// Not a plain getter: with no set selected it also empties the unit list, so units of a former set
// cannot be chosen.
RcMetaUnitGroup *DialogNumberUnits::getChosenUnitSet()
{
    const QList<QListWidgetItem *> selected = ui->unitSetList->selectedItems();
    if (selected.isEmpty() || !gpBuf) {
        ui->unitList->clear();
        return nullptr;
    }
    return gpBuf->getMetaUnitGroup(selected.first()->data(Qt::UserRole).toInt());
}

RcMetaUnit *DialogNumberUnits::getChosenUnit()
{
    const QList<QListWidgetItem *> selected = ui->unitList->selectedItems();
    if (selected.isEmpty() || !gpBuf)
        return nullptr;
    return gpBuf->getMetaUnit(selected.first()->data(Qt::UserRole).toInt());
}

bool DialogNumberUnits::closeDialog()
{
    return close();
}

void DialogNumberUnits::unitSetSelectionChanged()
{
    RcMetaUnitGroup *group = getChosenUnitSet();
    // A group is only returned when gpBuf exists, so gpBuf needs no check of its own below.
    if (!group)
        return;
    m_currentUnitSet = group;
    // The description is the writer's text: shown as such, in grey.
    ui->descriptionBox->setHtml(QStringLiteral("<font color=grey>") + group->getDescription().toHtmlEscaped()
                                + QStringLiteral("</font>"));
    gpBuf->loadUnits(group->getId(), ui->unitList);
    if (ui->unitList->count() > 0)
        ui->unitList->setCurrentRow(0);
}
