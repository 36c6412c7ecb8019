#pragma once
// A dialog's menu bar with the dialog's notice area (Notices) under it. The
// menu bar takes the menu-bar place of the dialog's layout, where the
// notices of a dialog would otherwise go: both share that place, so that a
// refusal shows inside the dialog where the writer works.
class QLayout;
class QMenuBar;
class QWidget;

namespace DialogMenuBar {

// Puts `menuBar` at the top of `layout` (the layout of `dialog`), with the
// dialog's notice area under it.
void place(QWidget *dialog, QLayout *layout, QMenuBar *menuBar);

} // namespace DialogMenuBar
