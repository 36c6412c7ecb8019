#pragma once
#include "base/leftoverfiles.h"

#include <QByteArray>
#include <QString>

#include <sys/types.h>

// One file written into a folder beside the files already there: the bytes
// go to a hidden temporary file of the folder, are synced to the disk, and
// the file then takes its name whole, so that nobody ever finds half of it.
// place() takes a name only if it is free: a name held by anything (a file,
// a folder, a symbolic link, even one that points nowhere) counts as taken,
// so nothing is ever replaced. replace() takes the name in place of the file
// or symbolic link that holds it: the name itself is replaced, never the
// file a link leads to. Either way no link is ever written through. Unix
// only (the program runs on Linux). The temporary file is listed with
// LeftoverFiles while it exists, so that a SIGTERM or SIGINT removes it too.
class NewFile
{
public:
    enum Placing { Placed, Taken, Failed };

    NewFile() = default;
    ~NewFile() { discard(); }
    NewFile(const NewFile &) = delete;
    NewFile &operator=(const NewFile &) = delete;

    // Writes and syncs `bytes` to a new temporary file in `folder`, made
    // with the permissions `mode` (less the process's umask); false, with
    // errorString(), when any write, the sync or the close fails (then no
    // temporary file is left).
    bool write(const QString &folder, const QByteArray &bytes, mode_t mode = 0666);
    // Gives the written file the path `path` (in the same folder). Taken
    // leaves the temporary file for another try under another name.
    Placing place(const QString &path);
    // Gives the written file the path `path` (in the same folder) in one
    // step, in place of a file or symbolic link of that name (a folder stays
    // and fails). Placed or Failed, with errorString().
    Placing replace(const QString &path);
    // Removes the temporary file when it has not taken a name.
    void discard();
    QString errorString() const { return m_error; }

    // Identifies the file on its file system, so that what an export wrote
    // can later be told from a file someone else put under the same name.
    struct Identity
    {
        quint64 device = 0;
        quint64 inode = 0;
    };
    Identity identity() const { return m_identity; }
    // Removes `path` only when it is still the file `identity` names.
    static bool removeIfSame(const QString &path, Identity identity);

private:
    Placing fail(const char *what, int error);
    void placed();

    QByteArray m_temporary;        // the temporary file's path, empty when none
    LeftoverFiles::Entry m_listed; // the temporary file, for a signal's end
    Identity m_identity;
    QString m_error;
};
