#pragma once

class QScrollArea;
class QWidget;

// A form shown whole where its window has room for it, and scrolled where
// the window is lower or narrower than the form (a large scale on a small
// screen): its labels and fields keep the size they need and are never cut,
// and the window can still be as small as the screen.
namespace ScrolledForm {

// A new scroll area holding the form, for the caller to place; the form
// scrolls up and down, and its width is the least the area takes.
QScrollArea *holding(QWidget *form);

// Puts the form into a scroll area, in the form's place: a splitter's pane
// (its stretch kept), a dock's widget or a layout's item. The form scrolls
// up and down; its width is the least the area takes, so that rows keep
// their fields side by side. Returns the scroll area; the form stays the
// parent of what it holds.
QScrollArea *inPlace(QWidget *form);

} // namespace ScrolledForm
