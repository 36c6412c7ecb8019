#pragma once
// The name-and-description dialog of a command that creates or changes
// something, asked until what the writer typed is stored: a store that the
// database refuses says why inside the dialog, which comes back with the
// writer's texts, to try again (once the database is free, say) or to cancel.
#include "widgets/refusal.h"

#include <QString>

#include <functional>

class QWidget;

namespace AskUntilStored {

// The dialog's title and the labels of its name (field 1) and description
// (field 3).
struct Form
{
    QString title;
    QString nameLabel;
    QString descriptionLabel;
};

struct Texts
{
    QString name;
    QString description;
};

// Runs the generic dialog with the fields holding `start` (the name
// selected) until `store` takes what the writer typed (true) or the writer
// cancels. Before each store `applies` may end the command without storing
// (an empty name, an item gone in another window: it tells the writer what
// needs telling). A store that fails returns false and sets its refusal
// (what was not done, and why); the dialog then comes back with the texts
// typed and the refusal as a bar inside it. True when something was stored
// (the refusal bar of the window of `parent` then goes: Notices::saved).
bool nameAndDescription(QWidget *parent, const Form &form, const Texts &start,
                        const std::function<bool(const Texts &)> &applies,
                        const std::function<bool(const Texts &, Refusal *refusal)> &store);

} // namespace AskUntilStored
