#include "widgets/askuntilstored.h"

#include "widgets/dialoggeneric.h"

namespace AskUntilStored {

namespace {
// The dialog once; false when cancelled, otherwise `texts` holds what was typed.
bool askOnce(QWidget *parent, const Form &form, Texts *texts)
{
    DialogGeneric dialog(parent);
    dialog.setTitle(form.title);
    dialog.setLabel1(form.nameLabel);
    dialog.setLabel3(form.descriptionLabel);
    dialog.setText1(texts->name);
    dialog.setText3(texts->description);
    dialog.setSelected(1);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    *texts = {dialog.getText1(), dialog.getText3()};
    return true;
}
} // namespace

bool nameAndDescription(QWidget *parent, const Form &form, const Texts &start,
                        const std::function<bool(const Texts &)> &applies,
                        const std::function<bool(const Texts &)> &store)
{
    Texts typed = start;
    while (askOnce(parent, form, &typed) && applies(typed)) {
        if (store(typed))
            return true;
    }
    return false;
}

} // namespace AskUntilStored
