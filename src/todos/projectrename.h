#pragma once
// Stores a project's name and description as a writer edited them in a
// name-and-description dialog: the fields the writer changed, the rest as
// stored now (another window may have changed them meanwhile, SaveMerge
// asks where both did). A refused store gives its refusal; the caller's
// dialog then comes back with the typing and shows why.
#include "widgets/askuntilstored.h"

class QString;
class QWidget;

namespace ProjectRename {

// `shown` holds the texts the dialog opened with; `title` names the command
// in a question about changes made elsewhere, `refusedVerb` ("renamed",
// "changed") the refusal set into `refusal`. True when stored.
bool store(QWidget *parent, const QString &title, const QString &refusedVerb, int id,
           const AskUntilStored::Texts &shown, const AskUntilStored::Texts &typed, Refusal *refusal);

} // namespace ProjectRename
