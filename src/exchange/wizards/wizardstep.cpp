#include "exchange/wizards/wizardstep.h"

#include "base/longstore.h"
#include "base/seams.h"
#include "base/tracelog.h"
#include "exchange/wizards/wizardframe.h"
#include "widgets/storingpage.h"

#include <QLabel>
#include <QResizeEvent>
#include <QVBoxLayout>

WizardStep::WizardStep(const QString &title, QWidget *form)
{
    setTitle(title);
    auto *layout = new QVBoxLayout(this);
    m_subTitle = new QLabel(this);
    m_subTitle->setObjectName(QStringLiteral("subTitleLabel"));
    m_subTitle->setWordWrap(true);
    m_subTitle->setTextFormat(Qt::RichText);
    m_subTitle->hide();
    layout->addWidget(m_subTitle);
    if (form)
        layout->addWidget(form, 1);
}

void WizardStep::setSubTitle(const QString &text)
{
    m_subTitle->setText(text);
    m_subTitle->setVisible(!text.isEmpty());
}

QString WizardStep::subTitle() const
{
    return m_subTitle->text();
}

void WizardStep::enterOnce(bool *done, std::function<void()> work)
{
    enter = StoringPage::once(done, std::move(work));
}

void WizardStep::offerRetry(bool *done)
{
    StoringPage::offerRetry(this, done);
}

void WizardStep::initializePage()
{
    qCDebug(lcExchange) << "In WizardStep::initializePage..." << title();
    if (enter)
        enter();
}

int WizardStep::nextId() const
{
    return next ? next() : QWizardPage::nextId();
}

bool WizardStep::isComplete() const
{
    return complete ? complete() : true;
}

QSize WizardStep::minimumSizeHint() const
{
    QSize least = QWizardPage::minimumSizeHint();
    // Before its first layout the page's width means nothing.
    if (layout() && layout()->hasHeightForWidth() && testAttribute(Qt::WA_Resized))
        least.setHeight(qMax(least.height(), layout()->minimumHeightForWidth(width())));
    return least;
}

void WizardStep::resizeEvent(QResizeEvent *event)
{
    QWizardPage::resizeEvent(event);
    // Its texts take more or fewer lines at the new width.
    if (event->size().width() != event->oldSize().width() && layout() && layout()->hasHeightForWidth())
        updateGeometry();
}

bool WizardStep::validatePage()
{
    qCDebug(lcExchange) << "In WizardStep::validatePage..." << title();
    // The next page may read, store or write: none of it while another
    // wizard's work runs (base/longstore.h). The last page leads nowhere.
    if (LongStore::isRunning() && nextId() != -1) {
        QWidget *window = wizard() ? static_cast<QWidget *>(wizard()) : this;
        Seams::information(window, window->windowTitle(),
                           tr("This wizard cannot go on while \"%1\" runs.").arg(LongStore::running()),
                           tr("Press Continue again once it has ended."));
        return false;
    }
    // A commit page whose way back a failed store opened commits again.
    StoringPage::commitAgain(this);
    if (leave && !leave())
        return false;
    // Continue here stores or writes: not into, nor out of, what another
    // window deleted since the writer chose it.
    auto *frame = qobject_cast<WizardFrame *>(wizard());
    return !(isCommitPage() && frame && frame->refuseGoneChoice());
}
