#pragma once
#include <functional>

class QWizard;
class QWizardPage;

// The rule of every wizard page that stores or writes, so that no way
// through a wizard stores twice:
// - the page before it is a commit page: its Continue leads on to the
//   storing page, and the way back ends there (Back is gone after it);
// - the storing page does its work on its first entry only. QWizard runs a
//   page's initializePage() on every forward entry, and its back() slot
//   does not stop at a commit page, so the guard is needed as well.
// The flag that records the work lives in the wizard window (or its page),
// so each window stores once for itself.
namespace StoringPage {

// Makes `page` the commit page before the storing one. Its button keeps the
// text the wizard gives its Next button.
void commitOn(QWizard *wizard, QWizardPage *page);

// The entry action of the storing page: `work` runs on the first call only;
// *done is set before it runs and tells that it did.
std::function<void()> once(bool *done, std::function<void()> work);

// On the storing page, once its work stored or wrote nothing (refused,
// failed or cancelled): the work may run again (*done is cleared), and the
// way back past the commit page opens, so that the writer can go back with
// every choice kept, change what needs changing and press Continue again.
void offerRetry(QWizardPage *storing, bool *done);
// From the commit page's validatePage(): a commit page whose way back
// offerRetry() opened is the commit page again once its Continue is pressed.
void commitAgain(QWizardPage *commit);

} // namespace StoringPage
