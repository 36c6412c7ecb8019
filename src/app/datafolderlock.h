#pragma once
#include <QString>

// One program per data folder: the data folder itself and a lock file in
// it, locked from the start to the end of the program. Two programs on the
// same data would each keep their own cache of it and save over each other's
// changes.
//
// The locks are the kernel's locks on open files (flock), not a file's
// presence or content: the kernel drops them when their holder ends, however
// it ends (a crash, a kill, a power cut), so a lock file left behind, empty,
// damaged or written on another host never refuses a start. The lock on the
// folder is the one that counts: the folder stays while the program runs,
// whereas a lock file removed (by a cleaner, by hand) would let a second
// program lock a new file of that name. The lock file is locked as well, for
// the older versions of the program, which lock only it; it stays in the
// folder, readable by its owner only, and names the holder's process and
// host for a person looking; the program never reads it.
namespace DataFolderLock {

enum class Result {
    Acquired,      // this program holds the lock now (or held it already)
    HeldElsewhere, // another running program holds it
    Failed         // the folder or the lock file cannot be opened or locked
};

// The lock file: <data location>/Meridane/meridane.lock.
QString lockFile();

// Takes the locks for this program; they stay taken until release() or the
// end of the program. Programs this one starts do not inherit them. A file
// system that cannot lock a folder leaves the lock file alone to count.
Result acquire();
void release();

} // namespace DataFolderLock
