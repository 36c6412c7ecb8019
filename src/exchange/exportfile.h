#pragma once
#include "exchange/exchangestatus.h"

#include <QSaveFile>

// The target file of an export. It is written under a temporary name beside
// the target and takes the target's name only in commit(), so an export that
// fails or is cancelled leaves an existing file as it was and makes no file.
// A target that is a symbolic link replaces the file the link leads to, as
// the system follows it (SystemPath); one that leads to a name that is not
// UTF-8 text is refused. So is a name that holds, itself or through links,
// anything but a regular file (a folder, a named pipe, a device, a socket:
// FileTarget), when the export starts and again before the file takes its
// place: it is never replaced nor written through.
//
// Nothing passes as written unless it is on the disk: the device is
// unbuffered (a failed write shows in the write's result, e.g. on a full
// disk), and commit() checks the flush, syncs the file to the disk and checks
// that too before the file takes its name.
class ExportFile
{
public:
    ExportFile() = default;
    ExportFile(const ExportFile &) = delete;
    ExportFile &operator=(const ExportFile &) = delete;

    // False, with the cause in *status, when the file cannot be made, lies
    // inside the data folder (DataFolderTarget) or its name holds something
    // other than a regular file (FileTarget); then nothing was written.
    bool open(const QString &path, ExchangeStatus *status);
    // Every write must be checked by the caller (a short write is a failure).
    QIODevice *device() { return &m_file; }
    // Puts the written file in place; false, with the cause, when writing
    // failed (`writeFailed`, or an error the device recorded), the flush or
    // the sync to the disk failed, or the file cannot take its name (also
    // when the name now holds something other than a regular file). On
    // false the target is as it was before the export.
    bool commit(bool writeFailed, ExchangeStatus *status);
    // Drops what was written (also done when the object goes uncommitted).
    void cancel() { m_file.cancelWriting(); }

private:
    bool fail(const QString &cause, ExchangeStatus *status);

    QString m_path; // as given, for the messages
    QSaveFile m_file;
};
