#pragma once
// The folder of this program run's scratch files: the files through which
// the page editors hand their pages to the web engine. Made on first use in
// the temporary folder, readable by this account only (0700), and removed
// with all it holds when the application object is destroyed (or, without
// one, when the program exits), and by a SIGTERM or SIGINT (LeftoverFiles).
// Two programs, or two writers, never share it.
//
// A program that is killed (or crashes) leaves its folder behind, with the
// copies of the pages it showed. The folder (named "meridane-" and six
// letters or digits) holds the file "running.lock", which its program keeps
// locked (flock: the kernel drops the lock when the program ends, however
// it ends), so the next start can tell the folders whose program has ended
// from those of programs that still run, and removes the former
// (removeEnded). A folder without that file was made by an earlier version,
// which may still run: it is removed only once nothing in it changed for a
// day.
#include <QByteArray>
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

// Writes `bytes` as the whole content of the file `path` (a scratch file: a
// page's copy), readable and writable by this account only (0600), also
// when a file of that name was there with another mode. Never written
// through a symbolic link. False when it cannot be written whole; *error
// (when given) then says why.
bool writePrivateFile(const QString &path, const QByteArray &bytes, QString *error = nullptr);

// Removes the scratch folders that programs of this account left in the
// temporary folder when they ended without removing them (killed, crashed),
// with all they hold. The folder of a program that still runs is never
// touched (this program's own, another writer's on other data, one being
// made right now, an earlier version's that changed within the last day),
// nor anything that is not such a folder. The start of the program calls
// it. The number of folders removed.
int removeEnded();

} // namespace ScratchFolder
