/*
 * Binds each wizard link to a function that makes a wizard, shows it and hands back its window.
 * Registering builds no window: a wizard is constructed only when its opener is called. The
 * openers differ in what they pass on: the asker alone, the asker with the link's argument, or
 * both with the kind of export.
 */
#include "exchange/wizards/wizardwindows.h"

#include "exchange/wizards/bookmarkimportwizard.h"
#include "exchange/wizards/exportwizard.h"
#include "exchange/wizards/journalexportwizard.h"
#include "exchange/wizards/journalimportwizard.h"
#include "exchange/wizards/promptimportwizard.h"
#include "exchange/wizards/recordimportwizard.h"
#include "journals/windowlinks.h"

namespace {
// For the wizards built from the asker alone; whatever argument comes with the link is dropped.
template<class Wizard>
WindowLinks::Opener opener()
{
    return [](QWidget *asker, const QVariant &) -> QWidget * {
        auto *wizard = new Wizard(asker);
        // show() returns at once, so the asker gets the pointer while the wizard is still open and
        // its choices are still to be made.
        wizard->show();
        return wizard;
    };
}

// For the wizards that take the link's argument.
template<class Wizard>
WindowLinks::Opener openerWithArgument()
{
    return [](QWidget *asker, const QVariant &argument) -> QWidget * {
        auto *wizard = new Wizard(asker, argument);
        wizard->show();
        return wizard;
    };
}

WindowLinks::Opener exportOpener(WizardExport::Kind kind)
{
    // The kind is captured by value because the opener runs after exportOpener has returned; a
    // reference to the parameter would dangle by then.
    return [kind](QWidget *asker, const QVariant &argument) -> QWidget * {
        auto *wizard = new WizardExport(kind, asker, argument);
        wizard->show();
        return wizard;
    };
}
} // namespace

void registerWizardWindows()
{
    using WindowLinks::Link;
    WindowLinks::setOpener(Link::JournalImportWizard, opener<WizardImportJournals>());
    WindowLinks::setOpener(Link::JournalExportWizard, opener<WizardExportJournals>());
    WindowLinks::setOpener(Link::PromptImportWizard, openerWithArgument<WizardImportPrompts>());
    WindowLinks::setOpener(Link::BookmarkImportWizard, opener<WizardImportBookmarks>());
    WindowLinks::setOpener(Link::RecordImportWizard, openerWithArgument<WizardImportRecords>());
    // The four export links below share one wizard class; the kind bound here is all that tells
    // their openers apart.
    WindowLinks::setOpener(Link::PromptExportWizard, exportOpener(WizardExport::Kind::Prompts));
    WindowLinks::setOpener(Link::BookmarkExportWizard, exportOpener(WizardExport::Kind::Bookmarks));
    WindowLinks::setOpener(Link::RecordExportWizard, exportOpener(WizardExport::Kind::Records));
    WindowLinks::setOpener(Link::TodoExportWizard, exportOpener(WizardExport::Kind::Todos));
}
