/*
 * Sets up the look and buttons of a wizard, answers its Help button, and keeps it open while work
 * runs inside it. The choices registered with the frame are asked in the order they were added;
 * the query that returns a text and the one that shows a message share one search, so they name
 * the same item. The storing flag blocks done() and closeEvent() alike.
 */
#include "exchange/wizards/wizardframe.h"

#include "base/seams.h"
#include "base/tracelog.h"
#include "exchange/wizards/wizardchoice.h"
#include "widgets/deletedelsewhere.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QPixmap>

namespace {
// The help text each kind of wizard showed last, by window title.
QHash<QString, QString> &lastHelpTexts()
{
    // Kept outside the wizards, which are deleted on closing, so a wizard opened again under the
    // same title still knows the last text.
    static QHash<QString, QString> texts;
    return texts;
}
} // namespace

WizardFrame::WizardFrame(QWidget *parent, const QString &title, const QString &helpTitle)
    : QWizard(parent)
    , m_helpTitle(helpTitle)
{
    setWindowTitle(title);
    setWindowFlag(Qt::Window);
    setAttribute(Qt::WA_DeleteOnClose);
    setOption(QWizard::HaveHelpButton, true);
    setOption(QWizard::NoCancelButton, false);
    setOption(QWizard::CancelButtonOnLeft, true);
    setPixmap(QWizard::LogoPixmap, QPixmap(QStringLiteral(":/images/logo.png")));
    // The page texts speak of these words on every platform.
    setButtonText(QWizard::BackButton, tr("Go Back"));
    setButtonText(QWizard::NextButton, tr("Continue"));
    setButtonText(QWizard::CommitButton, tr("Continue"));
    setButtonText(QWizard::FinishButton, tr("Done"));
    setButtonText(QWizard::CancelButton, tr("Cancel"));
    setButtonText(QWizard::HelpButton, tr("Help"));
    connect(this, &QWizard::helpRequested, this, &WizardFrame::showHelp);
}

QString WizardFrame::helpText(int pageId) const
{
    return m_helpTexts.value(pageId, tr("This help is likely not to be of any help."));
}

QString WizardFrame::apology()
{
    return tr("Sorry, I already gave what help I could. Maybe you should try asking a human?");
}

void WizardFrame::showHelp()
{
    qCDebug(lcExchange) << "In WizardFrame::showHelp...";
    QString message = helpText(currentId());
    // A title not seen yet gets an empty entry here, which differs from a page's non-empty help
    // text, so that text is shown.
    QString &last = lastHelpTexts()[windowTitle()];
    if (message == last)
        message = apology();
    // The help texts are the program's own markup (no writer text in them).
    Seams::messageBox({this, QMessageBox::Information, m_helpTitle, message, QString(), QMessageBox::Ok,
                       QMessageBox::NoButton, Qt::RichText});
    // Stores what was shown, the apology included. Pressing Help three times on one page thus
    // gives its text, the apology, then the text again.
    last = message;
}

const HeldChoice *WizardFrame::firstGoneChoice() const
{
    for (const HeldChoice *choice : m_choices) {
        if (choice->went())
            return choice;
    }
    return nullptr;
}

QString WizardFrame::goneChoice() const
{
    const HeldChoice *gone = firstGoneChoice();
    return gone ? gone->goneText() : QString();
}

bool WizardFrame::refuseGoneChoice()
{
    const HeldChoice *gone = firstGoneChoice();
    if (gone)
        DeletedElsewhere::tellGone(this, windowTitle(), gone->kind(), gone->name(), tr("used"));
    return gone;
}

void WizardFrame::done(int result)
{
    // Accepting and rejecting a dialog both end in done(), so this one check covers the Done and
    // Cancel buttons and the Escape key.
    if (m_storing)
        return; // the work runs inside this window: it ends first
    QWizard::done(result);
}

void WizardFrame::closeEvent(QCloseEvent *event)
{
    if (m_storing) {
        event->ignore();
        return;
    }
    QWizard::closeEvent(event);
}
