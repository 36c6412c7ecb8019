#pragma once
#include "model/kvschedule.h"

#include <QDialog>

#include <functional>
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
// getSelectedSchedule() stores the copy and hands it back, and the caller
// copies it into the to-do's schedule: after OK, or at OK (storeOnOk), so
// that a refused store keeps the dialog open with the writer's choice.
// Cancel stores nothing.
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
    // What OK runs: `store` stores the writer's choice (through
    // getSelectedSchedule()) with what the schedule belongs to, and says
    // why where that is refused. The dialog closes when it returns true and
    // stays open with the choice otherwise. Without one, OK only closes it.
    void storeOnOk(std::function<bool()> store) { m_store = std::move(store); }

public Q_SLOTS:
    void accept() override;

private Q_SLOTS:
    void changeSchedulePage(int index);
    void setNoSchedule(int state);

private:
    void initializeLayout();
    void initializeConnections();
    void initializeContent();
    void initializeMenu();
    // Tab goes through the form top to bottom, left to right, then to the
    // buttons.
    void setTabOrderOfForm();
    // The page of the type list's current text, or null.
    QWidget *currentTypePage() const;

    KvSchedule m_schedule; // the working copy
    std::unique_ptr<Ui::DialogSchedule> ui;
    ScdPageOnce *m_pageOnce = nullptr;
    QMenuBar *m_menuBar = nullptr;
    bool m_refused = false;
    std::function<bool()> m_store;
};
