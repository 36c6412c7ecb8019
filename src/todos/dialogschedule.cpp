#include "todos/dialogschedule.h"
#include "widgets/dialogmenubar.h"
#include "storage/kvdbbuffer.h"
#include "todos/scdpageonce.h"
#include "ui_dialogschedule.h"

#include <QMenuBar>

namespace {
const char DSCH_ONE_TIME[] = "One time only";
}

DialogSchedule::DialogSchedule(KvSchedule *schedule)
    : QDialog(nullptr)
    , m_schedule(*schedule)
    , ui(std::make_unique<Ui::DialogSchedule>())
{
    initializeLayout();
    initializeConnections();
    initializeContent();
    m_menuBar = new QMenuBar(this);
    DialogMenuBar::place(this, ui->layout, m_menuBar);
    initializeMenu();
}

DialogSchedule::~DialogSchedule() = default;

void DialogSchedule::initializeLayout()
{
    ui->setupUi(this);
    ui->typeCombo->addItem(QLatin1String(DSCH_ONE_TIME));
    m_pageOnce = new ScdPageOnce(this);
    m_pageOnce->setObjectName(QStringLiteral("pageOnce"));
    ui->pageStack->addWidget(m_pageOnce);
    ui->pageStack->setCurrentWidget(m_pageOnce);
    connect(ui->buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(ui->buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(ui->noScheduleCheck, &QCheckBox::stateChanged, this, &DialogSchedule::setNoSchedule);
    setTabOrderOfForm();
}

void DialogSchedule::setTabOrderOfForm()
{
    // The page is made after the buttons, which Tab would reach first.
    QList<QWidget *> order{ui->typeCombo, ui->noScheduleCheck};
    order << m_pageOnce->tabFields();
    order << ui->buttonBox;
    for (qsizetype i = 0; i + 1 < order.size(); ++i)
        setTabOrder(order.at(i), order.at(i + 1));
}

void DialogSchedule::initializeConnections()
{
    connect(ui->typeCombo, &QComboBox::currentIndexChanged, this, &DialogSchedule::changeSchedulePage);
}

void DialogSchedule::initializeContent()
{
    m_pageOnce->setSchedule(&m_schedule);
    switch (m_schedule.getIntervalType()) {
    case SCD_NONE:
        ui->noScheduleCheck->setChecked(true);
        break;
    case SCD_DATE:
        ui->typeCombo->setCurrentIndex(ui->typeCombo->findText(QLatin1String(DSCH_ONE_TIME)));
        break;
    default:
        // A repeating schedule has no page here.
        ui->typeCombo->setCurrentIndex(-1);
        break;
    }
}

void DialogSchedule::initializeMenu()
{
    m_menuBar->clear();
    m_menuBar->addMenu(tr("&Help"));
}

QWidget *DialogSchedule::currentTypePage() const
{
    return ui->typeCombo->currentText() == QLatin1String(DSCH_ONE_TIME) ? m_pageOnce : nullptr;
}

void DialogSchedule::changeSchedulePage(int index)
{
    if (index >= 0 && index < ui->pageStack->count())
        ui->pageStack->setCurrentIndex(index);
}

void DialogSchedule::setNoSchedule(int state)
{
    const bool none = state == Qt::Checked;
    ui->typeCombo->setEnabled(!none);
    if (QWidget *page = currentTypePage())
        page->setEnabled(!none);
}

void DialogSchedule::accept()
{
    if (m_store && !m_store())
        return; // refused (the store said why): the writer's choice stays to try again
    QDialog::accept();
}

KvSchedule *DialogSchedule::getSelectedSchedule()
{
    KvSchedule *result = nullptr;
    if (ui->noScheduleCheck->isChecked()) {
        m_schedule.setIntervalType(SCD_NONE);
        result = &m_schedule;
    } else if (ui->typeCombo->currentText() == QLatin1String(DSCH_ONE_TIME)) {
        result = m_pageOnce->getSelectedSchedule();
    }
    m_refused = result && gpBuf && gpBuf->saveSchedule(result) < 1;
    return m_refused ? nullptr : result;
}
