#pragma once

class QScrollArea;
class QWidget;

// A form shown whole where its window has room for it, and scrolled where
// the window is lower or narrower than the form (a large scale on a small
// screen): its labels and fields keep the size they need and are never cut,
// and the window can still be as small as the screen. Wherever a field of
// the form gets the keyboard (Tab, a click, the program), the form scrolls
// so that the field and its label (FieldLabel) show, the label first where
// both do not fit.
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

// Puts what the window shows into a scroll area that scrolls both ways, for
// a window whose content needs more room than its screen has: a main
// window's central content below its notice area and the widgets of its
// docks, each page of a wizard, and a dialog's layout but for its menu bar
// place (a menu bar, its notice area) and the row of buttons at its foot,
// which stay in view. The window may then be smaller than its content
// (the caller sets its least size); lists and fields inside keep the size
// they need and scroll with the form. Keeps the keyboard where it was.
// False when the window holds nothing to put there (or did so already).
bool aroundWindowContent(QWidget *window);

// Whether the window's content scrolls so (aroundWindowContent).
bool scrollsWindowContent(const QWidget *window);

} // namespace ScrolledForm
