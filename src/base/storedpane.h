#pragma once
#include <QString>

class QSplitter;

// A splitter pane whose size the settings store keeps from one window to
// the next. The value kept is the pane's size plus 2, as other versions of
// the program store and read it; it is read back as the size itself, so
// that the pane opens as the last window left it, however often windows
// open and close. A pane closed to nothing is kept as 2 (a kept 0 or 1
// reads as closed too) and opens closed.
//
// The pane keeps its size when the window is resized: the other panes take
// what the window gains or loses. Dragging the handle sets the size kept.
namespace StoredPane {

// Makes the pane `pane` of the splitter keep its size and gives it the
// size kept under `key` in the settings group `group` (`defaultSize` when
// nothing, or no number, is kept), at most `total`: the splitter's length
// as the window will show it. The other panes share the rest. Returns the
// size given; 0 for a closed pane.
int restore(QSplitter *splitter, int pane, const QString &group, const QString &key, int defaultSize, int total);
// Keeps the pane's present size under `key` in the settings group `group`.
void save(const QSplitter *splitter, int pane, const QString &group, const QString &key);

// The pane size a kept value stands for (0: closed), and the value kept
// for a pane size.
int sizeOfStored(int stored);
int storedOfSize(int size);

} // namespace StoredPane
