#pragma once
#include "app/journalfile.h"

#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>

class KvDbInfo;
class KvUser;
class QListWidget;
class QSqlDatabase;
class QSqlQuery;

// The master database: writers (`user`), the catalogue of journal databases
// (`metadb`) and application-wide values (`startup`). The only object that
// runs statements on the "MasterDB" connection. Records are never freed while
// the program runs: windows keep pointers to them.
//
// Every write is one transaction on the master connection; a change that
// also places a database file rolls back when the file does not arrive, and
// the maps change only after the master database did.
class KvDbMaster : public QObject
{
    Q_OBJECT
public:
    explicit KvDbMaster(QObject *parent = nullptr);

    // ---- Loading and look-ups ----
    // Read the catalogue and the writers into the maps: the number of rows
    // read, or -1 when the table cannot be read (lastError() says why). A
    // list that could not be read is never taken for an empty one.
    int initializeMetaDB();
    int initializeUsers();

    KvDbInfo *getDbInfo(const QString &name) const;
    KvDbInfo *getDbInfo(int dbid) const;
    // The catalogue's record of the database that `held` stood for when a
    // window took it: null when that database was deleted since (in this
    // window or another), even when a newer database took its number and
    // file name. A window that shows a database keeps its record and asks
    // here before each use.
    KvDbInfo *liveDbInfo(const KvDbInfo *held) const;
    // Whether the record's database was deleted (deleteDatabase).
    bool wasDeleted(const KvDbInfo *info) const { return info && m_deleted.contains(info); }
    // The writer of that name by the rule of WriterNames (letter case never
    // counts); when several match, the one with the highest id.
    KvUser *getUser(const QString &loginName);
    KvUser *getUser(int uid);
    KvUser *getCurrentUser();
    bool setCurrentUser(int uid);
    void setCurrentDb(int dbid);
    KvDbInfo *getCurrentDbInfo() const { return m_currentDbInfo; }

    const QMap<int, KvDbInfo *> &dbInfoMap() const { return m_dbInfoMap; }
    const QMap<int, KvUser *> &userMap() const { return m_userMap; }

    // Why the last operation that failed did (the master database's error
    // text of its last failed statement, or what else went wrong); for the
    // informative text of a failure message.
    QString lastError() const;

    // ---- Application-wide values ----
    QString getVersionNumber() const;
    QString getLastUserName() const;
    QString getAppType() const;
    QString getAppName() const;
    bool saveStartupValue(const QString &key, const QString &value);

    // ---- Writers and their passwords ----
    // The hint of the writer getUser(loginName) finds; empty when none.
    QString getPasswordHint(const QString &loginName);
    bool saveUserDefaultDbId(int uid, int dbid);
    // Whether `password` is the password of the writer getUser(loginName)
    // finds. A password still stored as plain text is replaced by its hash
    // on success.
    bool checkPassword(const QString &loginName, const QString &password);
    // Creates the writer with a folder of its own and a first database copied
    // from `source`. Null when anything failed (a name that is empty or only
    // blanks is refused); then nothing was kept.
    KvUser *createUser(const QString &loginName, const QString &password, const QString &passwordHint,
                       KvDbInfo *source);
    bool utilChangePassword(KvUser *writer, const QString &password, const QString &passwordHint);
    bool saveUser(KvUser *writer);
    void loadWriters(QListWidget *list, int excludedUid);

    // Whether a writer's name can be used: not empty, not only blanks.
    static bool isUsableName(const QString &name);
    // A writer's name becomes the name of the writer's folder, which the
    // file system takes only up to 255 bytes. Why a name is too long for
    // that, saying how long a name may be; empty when it is not.
    static QString whyNameTooLong(const QString &loginName);

    // ---- Catalogue of journal databases ----
    // Whether `info` is the template every new writer's database is copied
    // from (the "Basic Database": for system use, owned by no writer). It is
    // never offered to open and never becomes the open database.
    static bool isTemplate(const KvDbInfo *info);
    // Whether writer `uid`'s list of databases shows `info`: the writer's
    // own and any database named exactly "Basic Database".
    static bool isListedFor(const KvDbInfo *info, int uid);
    KvDbInfo *getNextDbInfo(const QString &name, const QString &description, int uid);
    // A new database of writer `uid` (-1: the current writer) in the writer
    // folder `folder`, as a copy of catalogued database `sourceDbid`. The
    // creates refuse a name that is empty or only blanks, and a file that is
    // not a journal database (lastError says why).
    //
    // A writer's journals are theirs alone: a copy is refused whose source
    // is in another writer's list of databases and neither in the list of
    // the writer who gets the copy nor of the current writer (the model of
    // new writers' databases is everyone's).
    KvDbInfo *createDatabase(const QString &name, const QString &description, const QString &folder, int sourceDbid,
                             int uid);
    // A new database of the current writer as a copy of the file `filePath`.
    // Any file may be chosen, but only a journal database joins, and never
    // the file of a database that another writer's list holds (see
    // whyAnotherWritersJournal); a journal file that no list holds (left
    // after the master database was lost, or a backup) may join.
    KvDbInfo *createDatabase(const QString &name, const QString &description, const QString &folder,
                             const QString &filePath);
    // Why the file `filePath` cannot become a database of the current
    // writer: it is the file of a database in another writer's list (and
    // not in the current writer's), whatever path names it (through a
    // symbolic link, as a hard link, spelled otherwise). Empty when it is
    // not. The reason names no writer.
    QString whyAnotherWritersJournal(const QString &filePath);
    // Why `file`, the file of a database in the list of writer `uid` (-1:
    // the current writer), is not that writer's own, whose journal is
    // opened, copied, backed up or written there: a symbolic link stands at
    // its name (whatever it leads to), or it is another writer's journal
    // (whyAnotherWritersJournal: a hard link, a path that leads there).
    // Empty when it is. The reason names nobody.
    QString whyNotOwnFile(const QString &file, int uid = -1);
    // whyNotOwnFile as the check of the journal file operations, which ask
    // it again once the file is open (JournalFile::OwnFileCheck).
    JournalFile::OwnFileCheck ownFileCheck(int uid = -1);
    // Refuses a name that is empty or only blanks or that another database
    // of its writer's list bears (see databaseNamed), and the record of a
    // deleted database: its number and file may belong to a newer one.
    bool saveDbInfo(KvDbInfo *info);
    // The record leaves the map but stays alive, marked deleted.
    bool deleteDatabase(int dbid);
    // The current writer's databases (and the template, marked "*", which can
    // be copied), leaving out `excludedDbid`.
    void loadDbInfo(QListWidget *list, int excludedDbid);
    void loadDbInfo(QListWidget *list, KvUser *writer);
    // The current writer's databases that can be opened: never the template.
    void loadOpenableDbInfo(QListWidget *list, int excludedDbid);

    // A database's name tells it apart in its writer's list: among the
    // databases writer `uid` (-1: the current writer) sees, their own and
    // those every writer sees (the "Basic Database"), the one that bears
    // `name` (letter case ignored); null when none does. Another writer's
    // names never count: a refusal must not tell one writer what another
    // named a journal.
    KvDbInfo *databaseNamed(const QString &name, int uid) const;
    // True when no other database of writer `uid`'s list (see
    // databaseNamed) bears `name`; otherwise shows why the name is refused
    // and returns false.
    bool checkDatabaseNameFree(const QString &name, int uid, const KvDbInfo *self = nullptr) const;
    // Name and description of a new writer's first database.
    static QString firstDatabaseName(const QString &loginName);

    // The folder that holds a catalogued database's file: the current
    // writer's folder when the writer owns it, else the owner's folder
    // (databases that belong to no writer live in the system folder).
    QString folderFor(const KvDbInfo *info);
    // The full path of a catalogued database's file.
    QString filePathFor(const KvDbInfo *info);

    // ---- Scrambled copy of a file ----
    // Writes `target` as `source` with every byte scrambled; the number of
    // bytes written, or -1 when the source cannot be read or the copy cannot
    // be written whole. The copy is a new file, readable by the writer only,
    // that takes the target's name in place of a file or symbolic link there
    // (never written through the link). A target that names the source, by
    // its path, through a link or as another name of the same file, is
    // refused and the source stays as it was.
    int utilEncryptFile(const QString &source, const QString &target, bool unused = false);
    int utilDecryptFile(const QString &source, const QString &target);

    // An older master database names a database once over all writers (a
    // UNIQUE name column): changes its list of databases, once, so that a
    // name is only its writer's own. Run at start and again before a name is
    // written, for a session whose start found the file held by another
    // program; where it cannot be done now, nothing changes.
    static void makeNamesTheWritersOwn(const QSqlDatabase &db);

Q_SIGNALS:
    // A database's record was stored (saveDbInfo: a rename, a new
    // description, a backup): the windows that name it follow at once.
    void databaseStored(const KvDbInfo *info);

private:
    QString readStartupValue(const QString &key, const QString &fallback) const;
    // With `sourceCheck`, the source is used by its own name only
    // (JournalFile::OwnFileCheck).
    KvDbInfo *registerCopy(const QString &name, const QString &description, const QString &folder,
                           const QString &sourceFile, int uid, const JournalFile::OwnFileCheck &sourceCheck = {});
    // *copyFailed (when given) tells a file that could not be copied from
    // a statement the master database refused.
    KvDbInfo *insertDatabaseCopy(const QString &name, const QString &description, const QString &folder,
                                 const QString &sourceFile, int uid, bool *copyFailed = nullptr,
                                 const JournalFile::OwnFileCheck &sourceCheck = {});
    void reloadDbInfo(KvDbInfo *info);
    // whyAnotherWritersJournal for writer `uid` (-1: nobody, so that every
    // writer's journal counts).
    QString whyAnotherWritersJournal(const QString &filePath, int uid);
    QString newWriterFolderName(const QString &loginName) const;
    int writerIdOrCurrent(int uid);
    bool refuseName(const QString &name);
    bool fail(const QString &why);
    // fail() with the master database's refusal of a write, in the words
    // the writer dialogs use (AppMessages::masterRefused).
    bool failMasterRefused();
    int readFailed(const QSqlQuery &q); // -1, with lastError() naming the cause
    void beginOperation();
    // A name refused by an older master database's rule (another writer's
    // database bears it, see makeNamesTheWritersOwn): lastError says so
    // plainly, without the database's words, which would tell the writer
    // that the name is in use elsewhere.
    void sayNameClashPlainly();

    QString m_lastError; // set by a failure that is no statement
    KvDbInfo *m_currentDbInfo = nullptr;
    KvUser *m_currentUser = nullptr;
    bool m_metaDbInitialized = false;
    bool m_usersInitialized = false;
    QMap<int, KvDbInfo *> m_dbInfoMap;
    // Records of deleted databases, never freed: windows may still hold them.
    QSet<const KvDbInfo *> m_deleted;
    QMap<int, KvUser *> m_userMap;
};

// Connection name of the master database.
inline constexpr const char kMasterConnectionName[] = "MasterDB";

// Opens the "MasterDB" connection on <data location>/Meridane/db/master.jdb.
// Fails when that file is missing: the master database is installed, never
// made by the program. A file that is there but cannot be read as the master
// database fails too, with *problem (when given) saying why; *problem stays
// empty for a missing file.
bool createMasterConnection(QString *problem = nullptr);

// Where a journal database is being opened: at start-up, where a failure
// ends the program ("Click Cancel to exit."), or by a switch to another
// database, where the database that is open stays open.
enum class ConnectionUse { Switch, Startup };
// Makes info's file the default connection and opens it. The connection
// that was open stays when the new file cannot be opened; the message then
// names the file and the reason. The template database is never opened.
bool createConnection(KvDbInfo *info, ConnectionUse use = ConnectionUse::Switch);
bool closeDefaultConnection();

extern KvDbMaster *gpMaster;
extern QString _APP_NAME_;
extern bool KV_APP_VL;
extern bool KV_APP_MN;
