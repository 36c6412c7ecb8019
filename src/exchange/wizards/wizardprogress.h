#pragma once
#include "base/longstore.h"
#include "exchange/exchangestatus.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QString>

#include <functional>

class QProgressDialog;
class QWidget;
class WizardFrame;

// The progress of one long read, store or write that a wizard page runs: a
// progress dialog with a Cancel button. The callback it hands to the
// exchange classes updates the dialog, lets the program handle its events
// now and then (the dialog answers, the windows repaint) and answers false
// once the writer pressed Cancel, which makes the exchange class stop: an
// import then stores nothing, an export leaves no file.
//
// The work is the program's one long store (base/longstore.h) while this
// object lives, named by the wizard's title and the dialog's label. From the
// first step the dialog is shown modal to the whole program, so no other
// window takes input until the work ends; what runs while the work hands
// out events (a timer, a queued call) can write nothing to the journal
// database. A second work begun meanwhile (the wizards' Continue refuses
// to begin one) does nothing: its callback answers false at once.
class WizardProgress
{
public:
    WizardProgress(QWidget *parent, const QString &label);
    ~WizardProgress();
    WizardProgress(const WizardProgress &) = delete;
    WizardProgress &operator=(const WizardProgress &) = delete;

    ExchangeProgress callback();
    // The same, for the cache's operations that count in int.
    std::function<bool(int, int)> intCallback();
    bool wasCancelled() const { return m_cancelled; }

    // Tests look at (and cancel) the dialog on each step, and act as another
    // window would while the work hands out events: the observer is called
    // with the dialog whenever the callback runs, as part of those events.
    // An empty function removes it.
    using Observer = std::function<void(QProgressDialog *)>;
    static void setObserver(Observer observer);

private:
    bool step(qint64 done, qint64 total);

    LongStore::Run m_run;
    QPointer<QProgressDialog> m_dialog;
    QPointer<WizardFrame> m_wizard; // kept from closing while the work runs
    QElapsedTimer m_sinceEvents;
    bool m_cancelled = false;
};
