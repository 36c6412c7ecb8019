#include "exchange/wizards/wizardprogress.h"

#include "exchange/wizards/wizardframe.h"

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

// "Journal Import Wizard: Importing the journal entries".
QString storeName(QWidget *parent, const QString &label)
{
    QString what = label.trimmed();
    while (what.endsWith(QLatin1Char('.')))
        what.chop(1);
    const QString window = parent ? parent->window()->windowTitle() : QString();
    if (window.isEmpty())
        return what;
    return what.isEmpty() ? window : window + QStringLiteral(": ") + what;
}
} // namespace

void WizardProgress::setObserver(Observer fn)
{
    observer() = std::move(fn);
}

WizardProgress::WizardProgress(QWidget *parent, const QString &label)
    : m_run(storeName(parent, label))
{
    m_sinceEvents.start();
    if (!m_run.holds())
        return; // another work runs: this one does nothing
    m_dialog = new QProgressDialog(label, QProgressDialog::tr("Cancel"), 0, 0, parent);
    m_dialog->setObjectName(QStringLiteral("wizardProgress"));
    // Every window waits for the work: none may change what it stores or
    // reads, nor close the window it runs in.
    m_dialog->setWindowModality(Qt::ApplicationModal);
    m_dialog->setMinimumDuration(500);
    m_dialog->setAutoClose(false);
    m_dialog->setAutoReset(false);
    m_wizard = qobject_cast<WizardFrame *>(parent ? parent->window() : nullptr);
    if (m_wizard)
        m_wizard->setStoring(true);
}

WizardProgress::~WizardProgress()
{
    if (m_wizard)
        m_wizard->setStoring(false);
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
    if (m_cancelled || !m_dialog) {
        m_cancelled = true;
        return false;
    }
    // Shown at the first step, before any event is handled: no window takes
    // input while the work runs.
    if (!m_dialog->isVisible())
        m_dialog->show();
    if (m_sinceEvents.elapsed() >= EventInterval || observer()) {
        qint64 scale = 1;
        while (total / scale > MaxSteps)
            scale *= 2;
        {
            // A modal progress dialog handles events in setValue too.
            const LongStore::Yield yielding;
            if (observer())
                observer()(m_dialog);
            if (m_dialog && !m_dialog->wasCanceled()) {
                m_dialog->setMaximum(int(total / scale));
                m_dialog->setValue(int(qMin(done, total > 0 ? total : done) / scale));
            }
            QCoreApplication::processEvents();
        }
        m_sinceEvents.restart();
    }
    m_cancelled = !m_dialog || m_dialog->wasCanceled();
    return !m_cancelled;
}
