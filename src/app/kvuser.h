#pragma once
#include <QString>

// One writer: a row of the master database's `user` table.
class KvUser
{
public:
    KvUser() = default;
    KvUser(int uid, const QString &login_name, const QString &description, const QString &image,
           const QString &password, const QString &password_hint, const QString &dir_path, int default_dbid);

    int getDefaultDbId() const { return m_defaultDbId; }
    void setDefaultDbId(int id) { m_defaultDbId = id; }
    int getId() const { return m_id; }
    void setId(int id) { m_id = id; }
    QString getLoginName() const { return m_loginName; }
    void setLoginName(const QString &v) { m_loginName = v; }
    QString getDirPath() const { return m_dirPath; }
    void setDirPath(const QString &v) { m_dirPath = v; }
    QString getDescription() const { return m_description; }
    void setDescription(const QString &v) { m_description = v; }
    QString getImage() const { return m_image; }
    void setImage(const QString &v) { m_image = v; }
    // The stored password: an Argon2id hash string (or, in an old master
    // database, plain text that is replaced by its hash at the next login).
    QString getPassword() const { return m_password; }
    void setPassword(const QString &v) { m_password = v; }
    QString getPasswordHint() const { return m_passwordHint; }
    void setPasswordHint(const QString &v) { m_passwordHint = v; }

private:
    int m_defaultDbId = -1;
    int m_id = -1;
    QString m_loginName;
    QString m_dirPath;
    QString m_description;
    QString m_image;
    QString m_password;
    QString m_passwordHint;
};
