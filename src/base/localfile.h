#pragma once
// Local files that a page or a preview may show: regular files (after
// following links) of bounded size, outside the data folder. A device such
// as /dev/zero, a FIFO, a folder or a huge sparse file is refused, so a
// picture named in a page can neither block the program nor fill its
// memory; so is every file of the data folder, by whatever name
// (DataFolderFiles), so a page never makes the program read a journal
// database, the master database or the lock.
#include <QByteArray>
#include <QString>

namespace LocalFile {

constexpr qint64 kMaxBytes = 64 * 1024 * 1024;

// Whether path names a regular file of at most maxBytes outside the data
// folder. A check before a load by someone else (the web engine); read()
// checks again as it opens.
bool isLoadable(const QString &path, qint64 maxBytes = kMaxBytes);

// Reads a loadable file whole into *bytes. Only a path that names a regular
// file is opened, without waiting (a FIFO put in its place meanwhile never
// blocks the caller), and the open file is checked again, so a file swapped
// for a device after the check is refused as well; so is a file that grows
// past maxBytes while it is read. False, with *bytes emptied, when the file
// is refused or cannot be read.
bool read(const QString &path, QByteArray *bytes, qint64 maxBytes = kMaxBytes);

} // namespace LocalFile
