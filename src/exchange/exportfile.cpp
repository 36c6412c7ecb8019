#include "exchange/exportfile.h"

#include <QFileInfo>

bool ExportFile::open(const QString &path, ExchangeStatus *status)
{
    if (path.isEmpty()) {
        *status = ExchangeStatus::failure(ExchangeStatus::CannotOpen, QStringLiteral("No file name was given."));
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
    if (!m_file.open(QIODevice::WriteOnly)) {
        *status = ExchangeStatus::failure(ExchangeStatus::CannotOpen,
                                          QStringLiteral("Cannot write the file \"%1\": %2")
                                              .arg(path, m_file.errorString()));
        return false;
    }
    return true;
}

bool ExportFile::commit(bool writeFailed, ExchangeStatus *status)
{
    if (writeFailed) {
        const QString cause = m_file.errorString();
        m_file.cancelWriting();
        m_file.commit();
        *status = ExchangeStatus::failure(ExchangeStatus::WriteFailed,
                                          QStringLiteral("Writing the file \"%1\" failed: %2")
                                              .arg(m_file.fileName(), cause));
        return false;
    }
    if (!m_file.commit()) {
        *status = ExchangeStatus::failure(ExchangeStatus::WriteFailed,
                                          QStringLiteral("The file \"%1\" could not be saved: %2")
                                              .arg(m_file.fileName(), m_file.errorString()));
        return false;
    }
    return true;
}
