#pragma once
#include "widgets/keptdate.h"

#include <QWidget>

#include <memory>

class KvSchedule;

namespace Ui {
class ScdPageOnce;
}

// The schedule dialog's page for a one-time schedule: a due date and the
// number of days before it at which the to-do enters the Today box (0 to 99).
// It works on the schedule it is given and touches no database.
class ScdPageOnce : public QWidget
{
    Q_OBJECT
public:
    explicit ScdPageOnce(QWidget *dialog);
    ~ScdPageOnce() override;

    // Shows the schedule's due date (an invalid one leaves the editor at its
    // date, today on a new page) and lead days, whatever its interval type.
    void setSchedule(KvSchedule *schedule);
    // Writes the page into the schedule as a one-time schedule: interval
    // "once", due date (as stored unless the writer picked one), status OK,
    // lead days (as stored, also beyond the field's 0 to 99, unless the
    // writer picked some: then what they picked, also the number the field
    // showed at first) and the Today-box date (the due date less the lead days);
    // its other fields stay. A stored due date that gives no date (another
    // shape) stays as stored, with its Today-box date, until the writer
    // picks a date. Without a schedule given, a new one is made and handed
    // to the caller.
    KvSchedule *getSelectedSchedule();
    // The page's fields in the order Tab takes them: top to bottom.
    QList<QWidget *> tabFields() const;

private:
    void initializeLayout();

    KvSchedule *m_schedule = nullptr; // not owned
    KeptDate m_due;                   // the stored due date until the writer picks one
    bool m_duePicked = false;         // the writer picked a due date since setSchedule
    int m_storedLead = 0;             // the schedule's lead days...
    bool m_leadPicked = false;        // ...until the writer picks lead days
    std::unique_ptr<Ui::ScdPageOnce> ui;
};
