#pragma once
#include <QList>

class QWidget;

// A database switch closes every window but the journal managers, so that
// nothing of the database being left stays open. The writer did not ask for
// those closes: a window whose own close control drops what it holds (a
// dialog's Cancel) asks instead when the switch closes it, and may refuse,
// which stops the switch.
namespace DatabaseSwitch {

// Marks the switch's closing of the other windows for as long as it lives.
class ClosingWindows
{
public:
    ClosingWindows();
    ~ClosingWindows();
    ClosingWindows(const ClosingWindows &) = delete;
    ClosingWindows &operator=(const ClosingWindows &) = delete;
};

// Whether a close comes from a switch now.
bool isClosingWindows();

// Once the new database is open: deletes every main window and dialog of
// the program but `staying` (the journal managers that go on) and the login
// dialog (which shows nothing of a journal), shown or hidden. A closed window
// is hidden, not deleted, and would otherwise go on pointing to the objects
// of the database left, which the switch then frees. A dialog inside a
// window that goes goes with it; one of a window that stays goes on its own.
// Call it from no window's own code but a staying one's: a window deleted
// here must not be running. Returns how many windows were deleted, those
// inside them not counted.
int deleteWindowsLeft(const QList<QWidget *> &staying);

} // namespace DatabaseSwitch
