#pragma once
#include "model/kvschedule.h"

#include <QDialog>

#include <memory>

class QMenuBar;
class QWidget;
class ScdPageOnce;

namespace Ui {
class DialogSchedule;
}

// The modal dialog that gives the to-do shown in the to-do manager a
// one-time schedule ("One time only": a due date and lead days) or takes its
// schedule away ("No Schedule"). It edits a copy of the schedule it is given;
// after OK, getSelectedSchedule() stores the copy and hands it back, and the
// caller copies it into the to-do's schedule. Cancel stores nothing.
class DialogSchedule : public QDialog
{
    Q_OBJECT
public:
    explicit DialogSchedule(KvSchedule *schedule);
    ~DialogSchedule() override;

    // After OK: the copy brought up to date and stored (a new schedule row,
    // or its own row updated), owned by the dialog; null, with nothing
    // stored, for a repeating schedule that no page of the dialog shows
    // while "No Schedule" is not ticked, and null when the journal database
    // refuses the schedule (wasRefused()).
    KvSchedule *getSelectedSchedule();
    // Whether getSelectedSchedule() found the schedule refused by the
    // journal database (its reason: KvDbBuffer::lastError()).
    bool wasRefused() const { return m_refused; }

private Q_SLOTS:
    void changeSchedulePage(int index);
    void setNoSchedule(int state);

private:
    void initializeLayout();
    void initializeConnections();
    void initializeContent();
    void initializeMenu();
    // The page of the type list's current text, or null.
    QWidget *currentTypePage() const;

    KvSchedule m_schedule; // the working copy
    std::unique_ptr<Ui::DialogSchedule> ui;
    ScdPageOnce *m_pageOnce = nullptr;
    QMenuBar *m_menuBar = nullptr;
    bool m_refused = false;
};
