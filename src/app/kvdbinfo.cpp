#include "app/kvdbinfo.h"
#include "base/clock.h"

#include <QLocale>

namespace {
const QString kStoredFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");

QDateTime parseStored(const QString &text)
{
    return QDateTime::fromString(text, kStoredFormat);
}

QString display(const QString &storedText, const QDateTime &moment, const QString &format)
{
    if (storedText.isEmpty())
        return QStringLiteral("None");
    if (!moment.isValid())
        return storedText; // what cannot be read is shown as it is stored
    return QLocale::c().toString(moment, format);
}
}

KvDbInfo::KvDbInfo()
    : m_creation(Clock::now())
{
}

KvDbInfo::KvDbInfo(int dbid, int uid, const QString &name, const QString &description, const QString &path,
                   const QString &creation_date, const QString &last_backup_date,
                   const QString &last_backup_location, bool system_use)
    : m_systemUse(system_use)
    , m_creationGiven(false)
    , m_id(dbid)
    , m_ownerId(uid)
    , m_lastBackup(parseStored(last_backup_date))
    , m_creation(parseStored(creation_date))
    , m_creationText(creation_date)
    , m_lastBackupText(last_backup_date)
    , m_description(description)
    , m_path(path)
    , m_lastBackupLocation(last_backup_location)
    , m_name(name)
{
}

QString KvDbInfo::getCreationDateTimeString() const
{
    // A stored date is written back as it was: one the program could not
    // read must never become an empty text or today.
    if (m_creationGiven && m_creation.isValid())
        return m_creation.toString(kStoredFormat);
    return m_creationText;
}

QString KvDbInfo::getCreationDateString() const
{
    return m_creation.isValid() ? m_creation.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

void KvDbInfo::setCreationDateTime(const QString &text)
{
    m_creation = parseStored(text);
    m_creationGiven = true;
}

void KvDbInfo::setLastBackupDateTime(const QString &text)
{
    m_lastBackup = parseStored(text);
    m_lastBackupText = m_lastBackup.isValid() ? m_lastBackup.toString(kStoredFormat) : QString();
}

QString KvDbInfo::getLastBackupDateTimeDisplay() const
{
    return display(m_lastBackupText, m_lastBackup, QStringLiteral("ddd, MMM dd, yyyy hh:mm:ss"));
}

QString KvDbInfo::getLastBackupDateDisplay() const
{
    return display(m_lastBackupText, m_lastBackup, QStringLiteral("ddd, MMM dd, yyyy"));
}
