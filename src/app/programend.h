#pragma once
// The program ends when the writer closes its last window, whatever window
// was last and however it was closed.
//
// Qt ends the event loop through a quit event that it posts as the last
// window closes, and it drops that event again whenever an event loop
// starts: work done after a close that waits for a page (in a nested event
// loop) would keep the program running with no window, still holding the
// data folder's lock. Here the end does not depend on such waits.
namespace ProgramEnd {

// From now on, once the last window has closed and no other has been shown
// by the time the events of that close are handled, the event loop ends
// with status 0. Later calls change nothing.
void endWithLastWindow();

// Whether a window of the program is shown: a top-level window of its own,
// not a dialog or menu that belongs to another window.
bool anyWindowShown();

} // namespace ProgramEnd
