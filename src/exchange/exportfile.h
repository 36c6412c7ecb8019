#pragma once
#include "exchange/exchangestatus.h"

#include <QSaveFile>

// The target file of an export. It is written under a temporary name beside
// the target and takes the target's name only in commit(), so an export that
// fails or is cancelled leaves an existing file as it was and makes no file.
class ExportFile
{
public:
    ExportFile() = default;
    ExportFile(const ExportFile &) = delete;
    ExportFile &operator=(const ExportFile &) = delete;

    // False, with the cause in *status, when the file cannot be made.
    bool open(const QString &path, ExchangeStatus *status);
    QIODevice *device() { return &m_file; }
    // Puts the written file in place; false, with the cause, when writing
    // failed (`writeFailed`) or the file cannot take its name.
    bool commit(bool writeFailed, ExchangeStatus *status);
    // Drops what was written (also done when the object goes uncommitted).
    void cancel() { m_file.cancelWriting(); }

private:
    QSaveFile m_file;
};
