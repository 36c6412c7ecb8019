#pragma once
#include "base/leftoverfiles.h"

#include <QByteArray>
#include <QString>

// One file written into a folder beside the files already there, never over
// them: the bytes go to a hidden temporary file of the folder, are synced to
// the disk, and the file then takes a name only if that name is free. A name
// held by anything (a file, a folder, a symbolic link, even one that points
// nowhere) counts as taken, so no link is ever written through and nothing
// is ever replaced. Unix only (the exports run on Linux). The temporary
// file is listed with LeftoverFiles while it exists, so that a SIGTERM or
// SIGINT removes it too.
class NewFile
{
public:
    enum Placing { Placed, Taken, Failed };

    NewFile() = default;
    ~NewFile() { discard(); }
    NewFile(const NewFile &) = delete;
    NewFile &operator=(const NewFile &) = delete;

    // Writes and syncs `bytes` to a new temporary file in `folder`; false,
    // with errorString(), when any write, the sync or the close fails (then
    // no temporary file is left).
    bool write(const QString &folder, const QByteArray &bytes);
    // Gives the written file the path `path` (in the same folder). Taken
    // leaves the temporary file for another try under another name.
    Placing place(const QString &path);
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
