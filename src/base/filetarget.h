#pragma once
#include <QString>

#include <sys/types.h>

// The other rule for every file the writer names (a backup, an export, a
// page saved as, a print to a file), beside DataFolderTarget: a new file
// takes the name's place, so the name must hold a regular file or nothing.
// A folder, a named pipe, a device or a socket would be replaced by a file
// (a device node by a regular file, as root) or, when opened, be written
// through or block until someone reads; such a target is refused. A file
// read from elsewhere (an import) must likewise be a regular file.
namespace FileTarget {

// Why `path` cannot take a new file: what is there, as the system finds it
// (through symbolic links, byte for byte), is not a regular file. Words for
// the writer that name the path and what it is; empty when the name holds a
// regular file or nothing (also a link that leads nowhere yet).
QString refusal(const QString &path);

// Why `path` cannot be read as a file from elsewhere: what is there, through
// symbolic links, is not a regular file (a folder, a named pipe, a device,
// a socket), which would be read without end or wait until someone writes.
// Words for the writer that name the path and what it is; empty when it is
// a regular file or nothing is there (opening it then says why).
QString sourceRefusal(const QString &path);
// The same for what was opened under `path`, by its mode as fstat() gives
// it: what the name held when it was opened, whatever it holds now.
QString sourceRefusal(const QString &path, mode_t opened);

// Why `path` cannot take new files as a folder: something is there that is
// not a folder. Empty when it is a folder or nothing is there.
QString folderRefusal(const QString &path);

// Why the files of `path` cannot be read as a folder's (an import of every
// file of a folder): something is there, through symbolic links, that is
// not a folder. Empty when it is a folder or nothing is there.
QString folderSourceRefusal(const QString &path);

} // namespace FileTarget
