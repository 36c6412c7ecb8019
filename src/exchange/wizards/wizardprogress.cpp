#include "exchange/wizards/wizardprogress.h"

#include <QCoreApplication>
#include <QProgressDialog>

namespace {
WizardProgress::Observer &observer()
{
    static WizardProgress::Observer fn;
    return fn;
}
// Events are handled at most this often (milliseconds): often enough for
// the window to answer, rarely enough not to slow the work down.
constexpr qint64 EventInterval = 50;
// Counts above this are scaled to fit the dialog's int range.
constexpr qint64 MaxSteps = 1 << 30;
} // namespace

void WizardProgress::setObserver(Observer fn)
{
    observer() = std::move(fn);
}

WizardProgress::WizardProgress(QWidget *parent, const QString &label)
{
    m_dialog = new QProgressDialog(label, QProgressDialog::tr("Cancel"), 0, 0, parent);
    m_dialog->setObjectName(QStringLiteral("wizardProgress"));
    m_dialog->setWindowModality(Qt::WindowModal);
    m_dialog->setMinimumDuration(500);
    m_dialog->setAutoClose(false);
    m_dialog->setAutoReset(false);
    m_sinceEvents.start();
}

WizardProgress::~WizardProgress()
{
    delete m_dialog.data();
}

ExchangeProgress WizardProgress::callback()
{
    return [this](qint64 done, qint64 total) { return step(done, total); };
}

std::function<bool(int, int)> WizardProgress::intCallback()
{
    return [this](int done, int total) { return step(done, total); };
}

bool WizardProgress::step(qint64 done, qint64 total)
{
    if (m_cancelled || !m_dialog)
        return false;
    if (observer())
        observer()(m_dialog);
    if (m_sinceEvents.elapsed() >= EventInterval || observer()) {
        qint64 scale = 1;
        while (total / scale > MaxSteps)
            scale *= 2;
        m_dialog->setMaximum(int(total / scale));
        m_dialog->setValue(int(qMin(done, total > 0 ? total : done) / scale));
        QCoreApplication::processEvents();
        m_sinceEvents.restart();
    }
    m_cancelled = m_dialog->wasCanceled();
    return !m_cancelled;
}
