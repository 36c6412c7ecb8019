#include "widgets/storingpage.h"

#include <QList>
#include <QVariant>
#include <QWizard>
#include <QWizardPage>

namespace StoringPage {

void commitOn(QWizard *wizard, QWizardPage *page)
{
    if (wizard)
        wizard->setButtonText(QWizard::CommitButton, wizard->buttonText(QWizard::NextButton));
    if (page)
        page->setCommitPage(true);
}

namespace {
// Marks a commit page whose way back was opened after a failed store.
const char kReopened[] = "meridaneReopenedCommit";
} // namespace

void offerRetry(QWizardPage *storing, bool *done)
{
    *done = false;
    // The page's wizard (QWizardPage::wizard() is for the page alone).
    QWizard *wizard = nullptr;
    for (QWidget *up = storing->parentWidget(); up && !wizard; up = up->parentWidget())
        wizard = qobject_cast<QWizard *>(up);
    if (!wizard)
        return;
    // The page the writer came from: the storing page joins the history
    // only after it was entered.
    const QList<int> visited = wizard->visitedIds();
    QWizardPage *before = nullptr;
    for (qsizetype i = visited.size() - 1; i >= 0 && !before; --i) {
        if (QWizardPage *page = wizard->page(visited.at(i)); page != storing)
            before = page;
    }
    if (!before || !before->isCommitPage())
        return;
    before->setCommitPage(false);
    before->setProperty(kReopened, true);
    Q_EMIT storing->completeChanged(); // the wizard offers the way back now
}

void commitAgain(QWizardPage *commit)
{
    if (!commit->property(kReopened).toBool())
        return;
    commit->setProperty(kReopened, false);
    commit->setCommitPage(true);
}

std::function<void()> once(bool *done, std::function<void()> work)
{
    return [done, work = std::move(work)] {
        if (*done)
            return;
        *done = true;
        work();
    };
}

} // namespace StoringPage
