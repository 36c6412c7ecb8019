#include "exchange/exportfile.h"
#include "base/datafoldertarget.h"

#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <unistd.h>

bool ExportFile::open(const QString &path, ExchangeStatus *status)
{
    if (path.isEmpty()) {
        *status = ExchangeStatus::failure(ExchangeStatus::CannotOpen, QStringLiteral("No file name was given."));
        return false;
    }
    if (const QString refused = DataFolderTarget::refusal(path); !refused.isEmpty()) {
        *status = ExchangeStatus::failure(ExchangeStatus::CannotOpen, refused);
        return false;
    }
    if (QFileInfo(path).isDir()) {
        *status = ExchangeStatus::failure(ExchangeStatus::CannotOpen,
                                          QStringLiteral("\"%1\" is a folder, not a file.").arg(path));
        return false;
    }
    m_file.setFileName(path);
    // Never written in place: a failure must not leave half a file.
    m_file.setDirectWriteFallback(false);
    // Unbuffered: the callers buffer themselves, and a write that fails must
    // say so at once rather than in a flush whose error the commit drops.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        *status = ExchangeStatus::failure(ExchangeStatus::CannotOpen,
                                          QStringLiteral("Cannot write the file \"%1\": %2")
                                              .arg(path, m_file.errorString()));
        return false;
    }
    return true;
}

bool ExportFile::commit(bool writeFailed, ExchangeStatus *status)
{
    if (writeFailed || m_file.error() != QFileDevice::NoError)
        return fail(m_file.errorString(), status);
    if (!m_file.flush() || m_file.error() != QFileDevice::NoError)
        return fail(m_file.errorString(), status);
    // The bytes must be on the disk before the file replaces the old one: a
    // full or failing disk may only tell on the sync.
    int synced;
    do {
        synced = ::fsync(m_file.handle());
    } while (synced != 0 && errno == EINTR);
    if (synced != 0)
        return fail(QString::fromLocal8Bit(std::strerror(errno)), status);
    if (!m_file.commit()) {
        *status = ExchangeStatus::failure(ExchangeStatus::WriteFailed,
                                          QStringLiteral("The file \"%1\" could not be saved: %2")
                                              .arg(m_file.fileName(), m_file.errorString()));
        return false;
    }
    return true;
}

bool ExportFile::fail(const QString &cause, ExchangeStatus *status)
{
    m_file.cancelWriting();
    m_file.commit(); // removes the temporary file, leaves the target alone
    *status = ExchangeStatus::failure(ExchangeStatus::WriteFailed,
                                      QStringLiteral("Writing the file \"%1\" failed: %2")
                                          .arg(m_file.fileName(), cause));
    return false;
}
