#include "app/kvuser.h"

KvUser::KvUser(int uid, const QString &login_name, const QString &description, const QString &image,
               const QString &password, const QString &password_hint, const QString &dir_path,
               int default_dbid)
    : m_defaultDbId(default_dbid)
    , m_id(uid)
    , m_loginName(login_name)
    , m_dirPath(dir_path)
    , m_description(description)
    , m_image(image)
    , m_password(password)
    , m_passwordHint(password_hint)
{
}
