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
}

void ScdPageOnce::setSchedule(KvSchedule *schedule)
{
    m_schedule = schedule;
    if (!schedule)
        return;
    if (schedule->getDueDate().isValid())
        m_due.show(ui->dueDateEdit, schedule->getDueDate());
    m_dueShown = ui->dueDateEdit->date();
    m_storedLead = schedule->getNotifyDays();
    ui->leadDaysSpin->setValue(m_storedLead); // brought into 0 to 99
    m_leadShown = ui->leadDaysSpin->value();
}

KvSchedule *ScdPageOnce::getSelectedSchedule()
{
    if (!m_schedule)
        m_schedule = new KvSchedule; // the caller's
    const QDate due = m_due.date(ui->dueDateEdit);
    bool ok = false;
    int lead = ui->leadDaysSpin->text().toInt(&ok);
    if (!ok)
        lead = 0;
    if (lead == m_leadShown)
        lead = m_storedLead;
    m_schedule->setIntervalType(SCD_DATE);
    m_schedule->setStatus(SCDSTAT_OK);
    m_schedule->setNotifyDays(lead);
    if (!m_schedule->isDueDateUnread() || ui->dueDateEdit->date() != m_dueShown) {
        m_schedule->setDueDate(due);
        m_schedule->setNotifyDate(due.addDays(-lead));
    }
    return m_schedule;
}
