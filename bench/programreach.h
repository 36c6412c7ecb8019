#pragma once
#include <QByteArray>
#include <QList>
#include <QString>

#include <sys/types.h>

// Whether another user (the one the walk drops to when it runs as root)
// can start a program: the program file itself and every library the
// system's loader looks up for it, in folders that user may enter. A build
// in a folder closed to that user (root's home) cannot be started by it;
// a copy in a folder it reaches can.
namespace ProgramReach {

struct Library
{
    QString name; // as the program names it (libfoo.so)
    QString path; // where the loader found it; empty when it found none
};

struct Probe
{
    bool started = false; // the loader ran and found every library
    QString why;          // when not: the cause, in a sentence
    QList<Library> found; // every library the loader looked up
};

// Asks the system's loader to list the libraries `binary` loads (as `ldd`
// does: LD_TRACE_LOADED_OBJECTS, which runs none of the program's code),
// as `uid`:`gid` (no other groups) when they are not this process's own,
// with `libraryPath` as LD_LIBRARY_PATH when it is not empty.
Probe probe(const QString &binary, uid_t uid, gid_t gid, const QString &libraryPath);

// The first folder on the way to `path` that `uid`:`gid` (no other groups)
// may not enter, else `path` itself when that user may not read it, else an
// empty string: by the modes of the files.
QString firstClosed(const QString &path, uid_t uid, gid_t gid);

// Places `binary` in `folder` and the libraries of `libraries` that have a
// path in `folder`/lib (a hard link where it can, else a copy), readable
// and runnable by everyone; the copy's path, or an empty string with `why`
// said.
QString placeCopy(const QString &binary, const QList<Library> &libraries, const QString &folder, QString *why);

} // namespace ProgramReach
