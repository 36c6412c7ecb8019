#pragma once
#include "widgets/refusal.h"

#include <QList>
#include <QString>

#include <functional>

class QHBoxLayout;
class QObject;
class QToolBar;
class QToolButton;
class QWidget;

// Pieces the record windows share: the small tool bars under their lists
// and trees, and the "Not available yet" answer of windows the program does
// not have yet.
namespace RecordParts {

// Makes the record windows' pictures available (once; every record window calls it).
void initImages();

struct Command
{
    QString text;
    std::function<void()> run;
};

// A tool bar of 10 x 10 pictures titled `title`.
QToolBar *smallToolBar(QWidget *parent, const QString &title);
// An action showing the picture (":/images" + icon) with its text as tool tip.
void addIconAction(QToolBar *bar, const char *icon, const Command &command, QObject *context);
// A gear button ("Click on Arrow to Get More Commands") whose arrow opens a
// menu of the commands; the button's face runs nothing.
QToolButton *addGearButton(QToolBar *bar, const QList<Command> &menu, QObject *context);
// A row with a stretch and then the tool bar, so the bar sits at the right.
// Add it with addLayout() or insertLayout(): they take the bar into the
// widget of the layout; a bare addItem() leaves it a child of the list it
// serves, drawn out of sight.
QHBoxLayout *rightAligned(QToolBar *bar);

// The hint above a template list naming the folder whose templates it
// lists: "<font size='small'><b>" + the folder's label (its parent folder's
// name, ":" and its own name; its own alone at the top level) +
// "</b> Templates</font>", the label shortened as a name in a title is, so
// that long names keep the window within the screen. Empty when the cache
// has no such folder.
QString templatesOfFolderHint(int folderId);

// The informative text of a failure message: that the journal database did
// not accept the change (`severalChanges`: the changes of a form), with its
// reason for the last failure (KvDbBuffer::lastError) after a colon where
// it gave one, then `note`.
QString withCause(const QString &note, bool severalChanges = false);
// A store the journal database refused: `what` was not done, withCause()
// says why. tellRefused() shows it as a bar in the window of `where`.
Refusal refusal(const QString &what, const QString &note, bool severalChanges = false);
void tellRefused(QWidget *where, const QString &what, const QString &note, bool severalChanges = false);

// Tells the writer that a window is not part of the program yet.
void notAvailableYet(const QString &what);

} // namespace RecordParts
