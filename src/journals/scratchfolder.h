#pragma once
// The folder of this program run's scratch files: the files through which
// the page editors hand their pages to the web engine. Made on first use in
// the temporary folder, readable by this account only (0700), and removed
// with all it holds when the application object is destroyed (or, without
// one, when the program exits), and by a SIGTERM or SIGINT (LeftoverFiles).
// Two programs, or two writers, never share it.
#include <QString>

namespace ScratchFolder {

// The folder; empty when it cannot be made.
QString path();

// A new folder inside it (0700), never handed out before in this run; empty
// when it cannot be made. The caller may remove it when done.
QString newFolder();

// Removes the folder and all it holds now; the next path() makes a new one.
// The application's end calls it.
void remove();

} // namespace ScratchFolder
