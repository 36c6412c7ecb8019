#pragma once
#include "journals/windowlinks.h"

class QWidget;

// The prompt and bookmark import and export wizards live in a layer above the
// library windows: they are reached through WindowLinks. While no wizard is
// registered for `link`, the writer is told so in an information box titled
// `title`, and nothing else happens. Returns the wizard, or null.
namespace LibraryWizards {

QWidget *open(WindowLinks::Link link, QWidget *asker, const QString &title);

} // namespace LibraryWizards
