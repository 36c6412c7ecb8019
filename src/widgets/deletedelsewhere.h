#pragma once
// What a window says when the item it shows was deleted in another window
// (a second manager of the same kind, the journal manager, a types dialog)
// and the writer tries to save it. The same data can be open in several
// windows; a save never brings back what another deleted, and never drops
// the writer's edit without a word.
#include <QString>

class QWidget;

namespace DeletedElsewhere {

// A save refused (Notices::saveRefused(), a bar in the window of `where`:
// the save may be one the window made by itself): "The <kind> "<name>" could
// not be saved." with the reason that it was deleted in another window, so
// nothing was stored. `kind` is the item's kind in lower case ("to-do",
// "contact"); `name` is writer text and is shown elided, as written; an
// empty name is left out.
void tellNotSaved(QWidget *where, const QString &kind, const QString &name);

// A warning box over `parent` titled `title`, the answer to a command on an
// item another window deleted meanwhile (a
// folder to rename or delete, a project to file into): "The <kind> "<name>"
// could not be <done>." with the reason that it was deleted in another window,
// so nothing was changed. `done` is the command's past participle ("renamed",
// "deleted", "used").
void tellGone(QWidget *parent, const QString &title, const QString &kind, const QString &name,
              const QString &done);

// The same words in a bar of the window of `where` (Notices::saveRefused),
// where the window met the gone item by itself, not as the answer to a
// command: as the writer moved to another item, left or closed it, or came
// back to it. A bar takes no key, so the writer's typing goes on. `details`
// says what became of the writer's changes; empty, that nothing was changed.
// A later store of the window that works takes the bar away.
void tellGoneInBar(QWidget *where, const QString &kind, const QString &name, const QString &done,
                   const QString &details = QString());

// The reason alone, for a message that names the item otherwise.
QString reason();
// The reason for a command (tellGone).
QString commandReason();

} // namespace DeletedElsewhere
