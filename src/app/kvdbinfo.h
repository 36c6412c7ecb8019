#pragma once
#include <QDateTime>
#include <QString>

// One journal database as the master database's catalogue (`metadb`) lists it.
class KvDbInfo
{
public:
    KvDbInfo();
    KvDbInfo(int dbid, int uid, const QString &name, const QString &description, const QString &path,
             const QString &creation_date, const QString &last_backup_date,
             const QString &last_backup_location, bool system_use);

    bool isSystemUse() const { return m_systemUse; }
    void setSystemUse(bool v) { m_systemUse = v; }
    int getId() const { return m_id; }
    void setId(int v) { m_id = v; }
    int getOwnerId() const { return m_ownerId; }
    void setOwnerId(int v) { m_ownerId = v; }
    QDateTime getLastBackupDateTime() const { return m_lastBackup; }
    QDateTime getCreationDateTime() const { return m_creation; }
    QString getCreationDate() const { return m_creationText; }
    void setCreationDate(const QString &v) { m_creationText = v; }
    QString getLastBackupDate() const { return m_lastBackupText; }
    void setLastBackupDate(const QString &v) { m_lastBackupText = v; }
    QString getDescription() const { return m_description; }
    void setDescription(const QString &v) { m_description = v; }
    QString getPath() const { return m_path; }
    void setPath(const QString &v) { m_path = v; }
    QString getLastBackupLocation() const { return m_lastBackupLocation; }
    void setLastBackupLocation(const QString &v) { m_lastBackupLocation = v; }
    QString getName() const { return m_name; }
    void setName(const QString &v) { m_name = v; }

    // The creation date-time to store: the stored text exactly as it was
    // read (also one the program cannot read, such as a date alone or a time
    // in the hour a clock change skips), until setCreationDateTime() gives
    // a new moment; then that moment as "yyyy-MM-dd hh:mm:ss". A record made
    // by KvDbInfo() stores the moment of its making.
    QString getCreationDateTimeString() const;
    QString getCreationDateString() const;
    void setCreationDateTime(const QString &text);
    void setLastBackupDateTime(const QString &text);
    // "None" when there was no backup; a stored date the program cannot read
    // is shown as it is stored.
    QString getLastBackupDateTimeDisplay() const;
    QString getLastBackupDateDisplay() const;

private:
    bool m_systemUse = false;
    // Whether the creation moment was given (made now, or set) rather than
    // read from the stored text.
    bool m_creationGiven = true;
    int m_id = -1;
    int m_ownerId = -1;
    QDateTime m_lastBackup;
    QDateTime m_creation;
    QString m_creationText;
    QString m_lastBackupText;
    QString m_description;
    QString m_path;
    QString m_lastBackupLocation;
    QString m_name;
};
