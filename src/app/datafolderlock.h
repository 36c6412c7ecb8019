#pragma once
#include <QString>

// One program per data folder: a lock file in the data folder, held from
// the start to the end of the program. Two programs on the same data would
// each keep their own cache of it and save over each other's changes. A lock
// left by a program that ended without releasing it (a crash, a kill) is
// taken over.
namespace DataFolderLock {

enum class Result {
    Acquired,     // this program holds the lock now (or held it already)
    HeldElsewhere, // another running program holds it
    Failed        // the lock file cannot be written
};

// The lock file: <data location>/Meridane/meridane.lock.
QString lockFile();

// Takes the lock for this program; it stays taken until release() or the
// end of the program.
Result acquire();
void release();

} // namespace DataFolderLock
