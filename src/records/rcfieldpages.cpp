#include "records/rcfieldpages.h"
#include "base/formtextbox.h"
#include "base/owndialogs.h"
#include "ui_rcfieldpage.h"

#include "base/tracelog.h"
#include "model/rcunit.h"
#include "records/dialognumberunits.h"
#include "records/windowrctemplate.h"
#include "storage/kvdbbuffer.h"

namespace {
// The reference kinds in the order the kind box lists them.
struct ReferenceKind
{
    int kind;
    const char *label;
};
const ReferenceKind CSRPR_KINDS[] = {
    {RCR_JOURNAL, QT_TRANSLATE_NOOP("RcPageReference", "Journal Entry")},
    {RCR_RECORD, QT_TRANSLATE_NOOP("RcPageReference", "Template Record")},
    {RCR_BOOKMARK, QT_TRANSLATE_NOOP("RcPageReference", "Bookmark")},
};
} // namespace

// ---- Shared part ----

RcFieldPage::RcFieldPage(WindowRcTemplate *window, const Shape &shape)
    : RcPage(window)
    , ui(std::make_unique<Ui::RcFieldPage>())
    , m_window(window)
{
    ui->setupUi(this);
    FormTextBox::tabMovesOn(ui->descriptionEdit); // Tab goes on to the field's other values
    QString header = QStringLiteral("<h3>") + tr(shape.title) + QStringLiteral("</h3><font size='x-small'>");
    for (const char *sentence : shape.sentences)
        header += tr(sentence);
    ui->headerLabel->setText(header + QStringLiteral("</font>"));
    ui->timelineCheck->setVisible(shape.timeline);
    m_showsTimeline = shape.timeline;
    ui->referenceKindLabel->setVisible(shape.referenceKind);
    ui->referenceKindCombo->setVisible(shape.referenceKind);
    for (QWidget *w : {static_cast<QWidget *>(ui->unitsHeading), static_cast<QWidget *>(ui->unitSetLabel),
                       static_cast<QWidget *>(ui->selectUnitsButton), static_cast<QWidget *>(ui->unitSetEdit),
                       static_cast<QWidget *>(ui->defaultUnitLabel), static_cast<QWidget *>(ui->defaultUnitEdit)})
        w->setVisible(shape.units);
    connect(ui->nameEdit, &QLineEdit::editingFinished, this, &RcFieldPage::changeName);
}

RcFieldPage::~RcFieldPage() = default;

void RcFieldPage::changeName()
{
    if (m_window)
        m_window->saveCurrentPageValues();
}

void RcFieldPage::highlightTitleText()
{
    ui->nameEdit->selectAll();
    ui->nameEdit->setFocus(Qt::OtherFocusReason);
}

void RcFieldPage::showValues(const TemplateValues &values)
{
    m_shown = values;
    m_name.show(ui->nameEdit, values.name);
    m_description.show(ui->descriptionEdit, values.description);
    ui->timelineCheck->setChecked(values.timeline);
    showOwnParts(values);
}

TemplateValues RcFieldPage::values() const
{
    TemplateValues values = m_shown;
    values.name = m_name.text(ui->nameEdit);
    values.description = m_description.text(ui->descriptionEdit);
    if (m_showsTimeline)
        values.timeline = ui->timelineCheck->isChecked();
    readOwnParts(&values);
    return values;
}

void RcFieldPage::renewValues(const TemplateValues &stored)
{
    m_shown = stored;
    m_name.renew(ui->nameEdit, stored.name);
    m_description.renew(ui->descriptionEdit, stored.description);
    ui->timelineCheck->setChecked(stored.timeline);
    showOwnParts(stored);
}

void RcFieldPage::showOwnParts(const TemplateValues &) {}

void RcFieldPage::readOwnParts(TemplateValues *) const {}

// ---- Text fields ----

RcPageString::RcPageString(WindowRcTemplate *window)
    : RcFieldPage(window, {QT_TR_NOOP("Text Component"),
                           {QT_TR_NOOP("You have designated that this component of the record template will contain "
                                       "a text value. "),
                            QT_TR_NOOP("Below are the metadata specifications for the text component value. ")},
                           true, false, false})
{
}

// ---- Date and time fields ----

RcPageDate::RcPageDate(WindowRcTemplate *window)
    : RcFieldPage(window, {QT_TR_NOOP("Date and Time Component"),
                           {QT_TR_NOOP("You have designated that this component of the record template will contain "
                                       "a date and time value. "),
                            QT_TR_NOOP("Below are the metadata specifications for the date and time component "
                                       "values. ")},
                           false, false, false})
{
}

// ---- Reference fields ----

RcPageReference::RcPageReference(WindowRcTemplate *window)
    : RcFieldPage(window, {QT_TR_NOOP("Reference Component"),
                           {QT_TR_NOOP("You have designated that this component is composed of a reference to "
                                       "another entity. "),
                            QT_TR_NOOP("This reference entity can be a journal entry, a bookmark or another record. "),
                            QT_TR_NOOP("Below are the specifications for the reference component. ")},
                           false, true, false})
{
    for (const ReferenceKind &k : CSRPR_KINDS)
        ui->referenceKindCombo->addItem(tr(k.label));
    connect(ui->referenceKindCombo, &QComboBox::currentIndexChanged, this,
            [this](int index) { changedReferenceType(ui->referenceKindCombo->itemText(index)); });
    initializeContent();
    // The records' values refer to items of the kind they were made for.
    ui->referenceKindCombo->setEnabled(!(window && window->isLocked()));
}

void RcPageReference::initializeContent()
{
    ui->referenceKindCombo->setCurrentIndex(ui->referenceKindCombo->findText(tr(CSRPR_KINDS[0].label)));
}

void RcPageReference::changedReferenceType(const QString &newChoice)
{
    qCDebug(lcRecords) << "In RcPageReference::changedReferenceType, newChoice=" << newChoice;
}

void RcPageReference::showOwnParts(const TemplateValues &values)
{
    for (const ReferenceKind &k : CSRPR_KINDS) {
        if (k.kind != values.referenceKind)
            continue;
        const int index = ui->referenceKindCombo->findText(tr(k.label), Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (index >= 0)
            ui->referenceKindCombo->setCurrentIndex(index);
    }
    m_shownChoice = ui->referenceKindCombo->currentIndex();
}

void RcPageReference::readOwnParts(TemplateValues *values) const
{
    // A locked template's reference kind stays as it is, and so does one
    // the writer did not choose.
    if ((m_window && m_window->isLocked()) || ui->referenceKindCombo->currentIndex() == m_shownChoice)
        return;
    const QString choice = ui->referenceKindCombo->currentText();
    for (const ReferenceKind &k : CSRPR_KINDS) {
        if (choice == tr(k.label))
            values->referenceKind = k.kind;
    }
}

// ---- Number fields ----

RcPageNumber::RcPageNumber(WindowRcTemplate *window)
    : RcFieldPage(window, {QT_TR_NOOP("Number Component"),
                           {QT_TR_NOOP("You have designated that this component of the record template will contain "
                                       "a number value. "),
                            QT_TR_NOOP("Below are the metadata specifications for the number component value, "),
                            QT_TR_NOOP("including the optional units of measurement.")},
                           true, false, true})
{
    connect(ui->selectUnitsButton, &QToolButton::clicked, this, &RcPageNumber::selectUnits);
    // A locked template offers no choice of units.
    ui->selectUnitsButton->setVisible(!(window && window->isLocked()));
}

void RcPageNumber::showUnits()
{
    const RcMetaUnitGroup *group = gpBuf ? gpBuf->getMetaUnitGroup(m_unitSetId) : nullptr;
    const RcMetaUnit *unit = gpBuf ? gpBuf->getMetaUnit(m_defaultUnitId) : nullptr;
    ui->unitSetEdit->setText(group ? group->getName() : tr("None"));
    ui->defaultUnitEdit->setText(unit ? unit->getName() : tr("None"));
}

void RcPageNumber::showOwnParts(const TemplateValues &values)
{
    m_unitSetId = values.unitSet;
    m_defaultUnitId = values.defaultUnit;
    showUnits();
}

void RcPageNumber::readOwnParts(TemplateValues *values) const
{
    values->unitSet = m_unitSetId;
    values->defaultUnit = m_defaultUnitId;
}

void RcPageNumber::selectUnits()
{
    if (m_window && m_window->isLocked())
        return;
    DialogNumberUnits dialog(this, true);
    dialog.setAsChooseDialog(true);
    if (OwnDialogs::exec(dialog) != QDialog::Accepted)
        return;
    if (const RcMetaUnitGroup *group = dialog.getChosenUnitSet()) {
        m_unitSetId = group->getId();
        const RcMetaUnit *unit = dialog.getChosenUnit();
        m_defaultUnitId = unit ? unit->getId() : -1;
    } else if (const RcMetaUnit *unit = dialog.getChosenUnit()) {
        m_defaultUnitId = unit->getId();
    }
    showUnits();
}
