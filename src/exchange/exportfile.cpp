#include "exchange/exportfile.h"
#include "base/datafoldertarget.h"
#include "base/filetarget.h"
#include "base/quotedtext.h"
#include "base/systempath.h"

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
    if (const QString refused = FileTarget::refusal(path); !refused.isEmpty()) {
        *status = ExchangeStatus::failure(ExchangeStatus::CannotOpen, refused);
        return false;
    }
    // QSaveFile follows a link to the file it replaces by the link's target
    // read as text, which names another file when those bytes are not
    // UTF-8: it is given the path with every link already followed.
    const QString target = SystemPath::resolvedText(path);
    if (target.isNull()) {
        *status = ExchangeStatus::failure(ExchangeStatus::CannotOpen,
                                          QStringLiteral("\"%1\" leads through a symbolic link to a name that is "
                                                         "not UTF-8 text, so it cannot be written. Choose another "
                                                         "name.")
                                              .arg(QuotedText::isolatedPath(path)));
        return false;
    }
    m_path = path;
    m_file.setFileName(target);
    // Never written in place: a failure must not leave half a file.
    m_file.setDirectWriteFallback(false);
    // Unbuffered: the callers buffer themselves, and a write that fails must
    // say so at once rather than in a flush whose error the commit drops.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        *status = ExchangeStatus::failure(ExchangeStatus::CannotOpen,
                                          QStringLiteral("Cannot write the file \"%1\": %2")
                                              .arg(QuotedText::isolatedPath(path), m_file.errorString()));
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
    // A pipe or a device put under the name while the export ran would be
    // replaced by the file: it is looked at again just before.
    if (const QString refused = FileTarget::refusal(m_path); !refused.isEmpty()) {
        cancel();
        m_file.commit(); // removes the temporary file, leaves the target alone
        *status = ExchangeStatus::failure(ExchangeStatus::WriteFailed, refused);
        return false;
    }
    if (!m_file.commit()) {
        *status = ExchangeStatus::failure(ExchangeStatus::WriteFailed,
                                          QStringLiteral("The file \"%1\" could not be saved: %2")
                                              .arg(QuotedText::isolatedPath(m_path), m_file.errorString()));
        return false;
    }
    return true;
}

bool ExportFile::fail(const QString &cause, ExchangeStatus *status)
{
    m_file.cancelWriting();
    m_file.commit(); // removes the temporary file, leaves the target alone
    *status = ExchangeStatus::failure(
        ExchangeStatus::WriteFailed,
        QStringLiteral("Writing the file \"%1\" failed: %2").arg(QuotedText::isolatedPath(m_path), cause));
    return false;
}
