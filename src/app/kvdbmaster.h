#pragma once
#include <QMap>
#include <QObject>
#include <QString>

class KvDbInfo;
class KvUser;

// The master database: writers (`user`), the catalogue of journal databases
// (`metadb`) and application-wide values (`startup`). The only object that
// runs statements on the "MasterDB" connection. Records are never freed while
// the program runs: windows keep pointers to them.
class KvDbMaster : public QObject
{
    Q_OBJECT
public:
    explicit KvDbMaster(QObject *parent = nullptr);

    int initializeMetaDB();
    int initializeUsers();

    KvDbInfo *getDbInfo(const QString &name) const;
    KvDbInfo *getDbInfo(int dbid) const;
    KvUser *getUser(const QString &loginName);
    KvUser *getUser(int uid);
    KvUser *getCurrentUser();
    bool setCurrentUser(int uid);
    void setCurrentDb(int dbid);
    KvDbInfo *getCurrentDbInfo() const { return m_currentDbInfo; }

    QString getVersionNumber() const;
    QString getLastUserName() const;
    QString getAppType() const;
    QString getAppName() const;
    QString getPasswordHint(const QString &loginName) const;
    bool saveStartupValue(const QString &key, const QString &value);
    bool saveUserDefaultDbId(int uid, int dbid);

    const QMap<int, KvDbInfo *> &dbInfoMap() const { return m_dbInfoMap; }
    const QMap<int, KvUser *> &userMap() const { return m_userMap; }

    // The folder that holds a catalogued database's file: the current
    // writer's folder when the writer owns it, else the owner's folder
    // (databases that belong to no writer live in the system folder).
    QString folderFor(const KvDbInfo *info);

private:
    QString readStartupValue(const QString &key, const QString &fallback) const;

    KvDbInfo *m_currentDbInfo = nullptr;
    KvUser *m_currentUser = nullptr;
    bool m_metaDbInitialized = false;
    bool m_usersInitialized = false;
    QMap<int, KvDbInfo *> m_dbInfoMap;
    QMap<int, KvUser *> m_userMap;
};

// Connection name of the master database.
inline constexpr const char kMasterConnectionName[] = "MasterDB";

// Opens the "MasterDB" connection on <data location>/Meridane/db/master.jdb.
bool createMasterConnection();
// Makes info's file the default connection and opens it.
bool createConnection(KvDbInfo *info);
bool closeDefaultConnection();

extern KvDbMaster *gpMaster;
extern QString _APP_NAME_;
extern bool KV_APP_VL;
extern bool KV_APP_MN;
