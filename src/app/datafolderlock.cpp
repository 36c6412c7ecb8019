#include "app/datafolderlock.h"
#include "base/datalocation.h"
#include "base/tracelog.h"

#include <QLockFile>

#include <memory>

namespace DataFolderLock {
namespace {
std::unique_ptr<QLockFile> &held()
{
    static std::unique_ptr<QLockFile> lock;
    return lock;
}
}

QString lockFile() { return DataLocation::root() + QStringLiteral("/meridane.lock"); }

Result acquire()
{
    std::unique_ptr<QLockFile> &lock = held();
    if (lock && lock->fileName() == lockFile())
        return Result::Acquired;
    release();
    auto candidate = std::make_unique<QLockFile>(lockFile());
    // Never stale by age: a program may run for weeks. A lock whose program
    // is gone is stale whatever its age, and tryLock takes it over.
    candidate->setStaleLockTime(0);
    if (!candidate->tryLock(0)) {
        const QLockFile::LockError error = candidate->error();
        qCWarning(lcApp) << "Cannot lock the data folder" << lockFile() << error;
        return error == QLockFile::LockFailedError ? Result::HeldElsewhere : Result::Failed;
    }
    lock = std::move(candidate);
    return Result::Acquired;
}

void release()
{
    if (std::unique_ptr<QLockFile> &lock = held()) {
        lock->unlock();
        lock.reset();
    }
}

} // namespace DataFolderLock
