#include "records/rcpage.h"
#include "base/formtextbox.h"
#include "ui_rcpagegeneral.h"

#include "records/windowrctemplate.h"

RcPage::RcPage(QWidget *parent)
    : QWidget(parent)
{
    createContextMenu();
}

void RcPage::createContextMenu()
{
    // Nothing is connected: the page has no menu of its own; its boxes keep theirs.
    setContextMenuPolicy(Qt::CustomContextMenu);
}

RcPageGeneral::RcPageGeneral(WindowRcTemplate *window)
    : RcPage(window)
    , ui(std::make_unique<Ui::RcPageGeneral>())
    , m_window(window)
{
    initializeLayout();
}

RcPageGeneral::~RcPageGeneral() = default;

void RcPageGeneral::initializeLayout()
{
    ui->setupUi(this);
    FormTextBox::tabMovesOn(ui->descriptionEdit); // Tab goes on to the template's other values
    ui->headerLabel->setText(QStringLiteral("<h3>Record Template Values</h3><font size='x-small'>")
                             + tr("Below are the metadata specifications for this record template. ")
                             + QStringLiteral("</font>"));
    const QString notice =
        m_window && m_window->isLocked()
            ? tr("This template is locked because records have already been created using this template. ")
                  + tr("This means that you can no longer add or delete any of the fields from this template; ")
                  + tr("however, you can change the metadata (names, descriptions) and your changes will be applied. ")
            : tr("This template is not locked because no records have been created using this template. ")
                  + tr("This means that you can add or delete fields from this template as well as ")
                  + tr("edit the metadata (names, descriptions) and the template will be updated accordingly. ");
    ui->lockNotice->setText(QStringLiteral("<font size='x-small'>") + notice + QStringLiteral("</font>"));
    ui->pageGrid->setRowStretch(7, 10);
}

void RcPageGeneral::showValues(const TemplateValues &values)
{
    m_shown = values;
    m_name.show(ui->nameEdit, values.name);
    m_description.show(ui->descriptionEdit, values.description);
}

TemplateValues RcPageGeneral::values() const
{
    TemplateValues values = m_shown;
    values.name = m_name.text(ui->nameEdit);
    values.description = m_description.text(ui->descriptionEdit);
    return values;
}

void RcPageGeneral::renewValues(const TemplateValues &stored)
{
    m_shown = stored;
    m_name.renew(ui->nameEdit, stored.name);
    m_description.renew(ui->descriptionEdit, stored.description);
}
