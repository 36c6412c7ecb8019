#include "widgets/askuntilstored.h"

#include "base/notices.h"
#include "base/owndialogs.h"
#include "widgets/dialoggeneric.h"

namespace AskUntilStored {

namespace {
// The dialog once, showing the refusal of the last try; false when
// cancelled, otherwise `texts` holds what was typed.
bool askOnce(QWidget *parent, const Form &form, const Refusal &refusal, Texts *texts)
{
    DialogGeneric dialog(parent);
    dialog.setTitle(form.title);
    dialog.setLabel1(form.nameLabel);
    dialog.setLabel3(form.descriptionLabel);
    dialog.setText1(texts->name);
    dialog.setText3(texts->description);
    dialog.setSelected(1);
    refusal.showIn(&dialog);
    if (OwnDialogs::exec(dialog) != QDialog::Accepted)
        return false;
    *texts = {dialog.getText1(), dialog.getText3()};
    return true;
}
} // namespace

bool nameAndDescription(QWidget *parent, const Form &form, const Texts &start,
                        const std::function<bool(const Texts &)> &applies,
                        const std::function<bool(const Texts &, Refusal *refusal)> &store)
{
    Texts typed = start;
    Refusal refusal;
    while (askOnce(parent, form, refusal, &typed) && applies(typed)) {
        refusal = {};
        if (store(typed, &refusal)) {
            // The database took it: a refusal the window showed before is over.
            Notices::saved(parent);
            return true;
        }
    }
    return false;
}

} // namespace AskUntilStored
