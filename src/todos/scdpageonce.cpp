#include "todos/scdpageonce.h"
#include "model/kvschedule.h"
#include "base/clock.h"
#include "ui_scdpageonce.h"
#include "widgets/dateeditrange.h"

ScdPageOnce::ScdPageOnce(QWidget *dialog)
    : QWidget(dialog)
    , ui(std::make_unique<Ui::ScdPageOnce>())
{
    initializeLayout();
}

ScdPageOnce::~ScdPageOnce() = default;

void ScdPageOnce::initializeLayout()
{
    ui->setupUi(this);
    ui->dueDateEdit->setLocale(QLocale::c()); // day and month names in English
    DateEditRange::widen(ui->dueDateEdit);
    m_due.show(ui->dueDateEdit, Clock::now().date());
    // What the writer picks counts, also a value that the field showed for
    // the stored one before (a lead of 150 shows as 99: 98 then 99 is 99).
    connect(ui->dueDateEdit, &QDateEdit::dateChanged, this, [this] { m_duePicked = true; });
    connect(ui->leadDaysSpin, &QSpinBox::valueChanged, this, [this] { m_leadPicked = true; });
}

QList<QWidget *> ScdPageOnce::tabFields() const
{
    return {ui->dueDateEdit, ui->leadDaysSpin};
}

void ScdPageOnce::setSchedule(KvSchedule *schedule)
{
    m_schedule = schedule;
    if (!schedule)
        return;
    if (schedule->getDueDate().isValid())
        m_due.show(ui->dueDateEdit, schedule->getDueDate());
    m_storedLead = schedule->getNotifyDays();
    ui->leadDaysSpin->setValue(m_storedLead); // brought into 0 to 99
    m_duePicked = false;
    m_leadPicked = false;
}

KvSchedule *ScdPageOnce::getSelectedSchedule()
{
    if (!m_schedule)
        m_schedule = new KvSchedule; // the caller's
    const QDate due = m_duePicked ? ui->dueDateEdit->date() : m_due.date(ui->dueDateEdit);
    int lead = m_storedLead;
    if (m_leadPicked) {
        bool ok = false;
        lead = ui->leadDaysSpin->text().toInt(&ok);
        if (!ok)
            lead = ui->leadDaysSpin->value();
    }
    m_schedule->setIntervalType(SCD_DATE);
    m_schedule->setStatus(SCDSTAT_OK);
    m_schedule->setNotifyDays(lead);
    if (!m_schedule->isDueDateUnread() || m_duePicked) {
        m_schedule->setDueDate(due);
        m_schedule->setNotifyDate(due.addDays(-lead));
    }
    return m_schedule;
}
