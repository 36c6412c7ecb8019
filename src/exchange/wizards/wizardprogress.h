#pragma once
#include "exchange/exchangestatus.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QString>

#include <functional>

class QProgressDialog;
class QWidget;

// The progress of one long read, store or write that a wizard page runs: a
// progress dialog with a Cancel button, shown when the work takes longer
// than a moment. The callback it hands to the exchange classes updates the
// dialog, lets the program handle its events now and then (the windows stay
// responsive) and answers false once the writer pressed Cancel, which makes
// the exchange class stop: an import then stores nothing, an export
// leaves no file.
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

    // Tests look at (and cancel) the dialog on each step: the observer is
    // called with it whenever the callback runs. An empty function removes it.
    using Observer = std::function<void(QProgressDialog *)>;
    static void setObserver(Observer observer);

private:
    bool step(qint64 done, qint64 total);

    QPointer<QProgressDialog> m_dialog;
    QElapsedTimer m_sinceEvents;
    bool m_cancelled = false;
};
