// The master database object: catalogue and writer look-ups, start-up values.
#include "appfixture.h"
#include "seamrecorder.h"
#include "testdatabases.h"
#include "testmaster.h"
#include "testenvironment.h"
#include "testmain.h"
#include "nonregulartargets.h"
#include "smalldisk.h"
#include "printedwarnings.h"

#include "app/kvdbinfo.h"
#include "app/kvdbmaster.h"
#include "app/kvuser.h"
#include "app/mastersql.h"
#include "storage/sqlconnection.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Checks the master database object, the opening and refusing of journal databases, and the
// scrambled file copy, using real files on disk. Before each test, init() installs and opens a
// master database with two writers. Tests that need an open journal start over with
// AppFixture::freshInstall() and then work through gpMaster. The master connection and Qt's
// default connection, which holds the open journal, are shared by the whole process, so tests
// remove the extra named connections they make. Functions ending in _data() supply the rows that
// their namesakes fetch, and those rows often carry the exact message expected.
class TestMaster : public QObject
{
    Q_OBJECT

    static bool exec(const QString &sql, const QVariantList &values = {})
    {
        // Values are bound in order to the ? placeholders of the statement. A statement that
        // cannot be prepared also ends in false, so callers can use the result both to require
        // success and, as with the duplicate database name further down, to require that SQLite
        // refuses the statement.
        QSqlQuery q(QSqlDatabase::database(QLatin1String(kMasterConnectionName)));
        q.prepare(sql);
        for (const QVariant &v : values)
            q.addBindValue(v);
        return q.exec();
    }

private Q_SLOTS:
    // Qt Test calls this before each test function and again before each data row, so no row sees
    // what the one before it left in the master database. The ids 3 and 5 leave 1 free on purpose:
    // currentUserFallsBackToWriterOneAndAsksAgain needs a list without writer 1 at first and then
    // adds that writer itself.
    void init()
    {
        QVERIFY(TestDatabases::installAndOpenMaster());
        QVERIFY(exec(QStringLiteral("INSERT INTO user (uid, login_name, description, password, password_hint, "
                                    "default_dbid, image, dir_path) VALUES (3, 'Anna', '', '', '', 1, '', 'anna')")));
        QVERIFY(exec(QStringLiteral("INSERT INTO user (uid, login_name, description, password, password_hint, "
                                    "default_dbid, image, dir_path) VALUES (5, 'Ben', '', '', 'a hint', 1, '', 'ben')")));
    }

    // The counts describe the master database as installed: no writers and one database. The
    // look-up uses lower case although the record is called "Basic Database", so it also shows
    // that database names are found regardless of case.
    void installedMasterHasNoWriterAndTheBasicDatabase()
    {
        // Installing a second time discards the two writers that init() has just added; without it
        // initializeUsers() would return 2 rather than 0.
        QVERIFY(TestDatabases::installAndOpenMaster());
        KvDbMaster master;
        QCOMPARE(master.initializeUsers(), 0);
        QCOMPARE(master.initializeMetaDB(), 1);
        KvDbInfo *basic = master.getDbInfo(QStringLiteral("basic database"));
        QVERIFY(basic);
        QVERIFY(basic->isSystemUse());
        QCOMPARE(master.getAppType(), QStringLiteral("_MERIDANE_"));
        QCOMPARE(master.getAppName(), QStringLiteral("Meridane"));
        QCOMPARE(master.getLastUserName(), QString());
        QVERIFY(master.getVersionNumber() != QLatin1String("Unknown"));
    }

    // A master database made when database names were unique over all
    // writers (a UNIQUE column) is rebuilt without that when it is opened,
    // every database kept as it was; then a name that only another writer's
    // list holds can be stored.
    void olderMasterLetsEachWriterNameTheirDatabases()
    {
        // Gives writer 3 a database called Journal with a value in each column, so that a column
        // lost or swapped in the rebuild changes the row text compared later. The doubled quote in
        // the description is SQL for a single one and checks that such text survives as well.
        QVERIFY(exec(QStringLiteral("INSERT INTO metadb (dbid, uid, name, description, path, creation_date, "
                                    "last_backup_date, last_backup_location, system_use) VALUES (2, 3, 'Journal', "
                                    "'Anna''s', 'jnls0002.jdb', '2020-01-01 10:00:00', '2020-02-01 09:00:00', "
                                    "'/backups/a.jdb', 0)")));
        // The table as older master databases define it.
        for (const char *statement :
             {"CREATE TABLE metadb_old (dbid INTEGER PRIMARY KEY, uid INTEGER, name TEXT COLLATE NOCASE UNIQUE, "
              "description TEXT DEFAULT '', path TEXT, creation_date TEXT, last_backup_date TEXT DEFAULT '', "
              "last_backup_location TEXT DEFAULT '', system_use INTEGER DEFAULT 0)",
              "INSERT INTO metadb_old SELECT * FROM metadb", "DROP TABLE metadb",
              "ALTER TABLE metadb_old RENAME TO metadb", "CREATE INDEX idx_metadb_uid ON metadb (uid)"})
            QVERIFY2(exec(QLatin1String(statement)), statement);
        // SQLite keeps the text of the CREATE TABLE statement in sqlite_master, so looking for the
        // word UNIQUE there tells whether the table still has the old constraint.
        const auto tableText = [] {
            return AppFixture::masterValue(
                       QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = 'metadb'"))
                .toString();
        };
        const auto rows = [] {
            // Turns the table into one line of text per row, with the columns named instead of
            // using *, so the comparison does not depend on the column order of the table
            // definition. The loop bound of 9 must match the number of columns selected.
            QStringList all;
            QSqlQuery q = MasterSql::run(QStringLiteral(
                "SELECT dbid, uid, name, description, path, creation_date, last_backup_date, last_backup_location, "
                "system_use FROM metadb ORDER BY dbid"));
            while (q.next()) {
                QStringList row;
                for (int i = 0; i < 9; ++i)
                    row << q.value(i).toString();
                all << row.join(QLatin1Char('|'));
            }
            return all;
        };
        // Confirms the starting point before the rebuild is tried: the old definition is in place,
        // and the two rows are the basic database and the Journal of writer 3. Without this the
        // checks after the rebuild could pass on a table that never had the constraint.
        QVERIFY(tableText().contains(QLatin1String("UNIQUE")));
        const QStringList before = rows();
        QCOMPARE(before.size(), 2);
        // JOURNAL for writer 5 collides with Journal of writer 3 because the old column is both
        // NOCASE and UNIQUE. The same statement is run again after the rebuild and must then
        // succeed, so the two results together show that only the constraint stood in the way.
        QVERIFY(!exec(QStringLiteral("INSERT INTO metadb (dbid, uid, name, path) VALUES (9, 5, 'JOURNAL', 'x')")));

        // Closing first makes createMasterConnection() open the file anew, and that opening is
        // what triggers the rebuild. Passing false fetches the connection without opening it again
        // on the way.
        QSqlDatabase::database(QLatin1String(kMasterConnectionName), false).close();
        QVERIFY(createMasterConnection());
        QVERIFY2(!tableText().contains(QLatin1String("UNIQUE")), qPrintable(tableText()));
        QCOMPARE(rows(), before);
        // SQLite drops the indexes of a table together with the table, so a rebuild that replaces
        // metadb has to create idx_metadb_uid again. A count of 0 here would mean the index was
        // lost.
        QCOMPARE(
            AppFixture::masterValue(
                QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name = 'idx_metadb_uid'"))
                .toInt(),
            1);
        QVERIFY(exec(QStringLiteral("INSERT INTO metadb (dbid, uid, name, path) VALUES (9, 5, 'JOURNAL', 'x')")));
        // The master database the project installs is made so from the start.
        QString built;
        {
            // Reads the installed master file through a connection of its own, read-only so that
            // this check cannot change the file other tests are installed from. The inner block
            // makes the query and the database handle go away before removeDatabase(), which
            // otherwise warns that the connection is still in use.
            QSqlDatabase peek = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("peek"));
            peek.setDatabaseName(TestDatabases::masterDatabaseFile());
            peek.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
            QVERIFY(peek.open());
            QSqlQuery q(peek);
            QVERIFY(q.exec(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = 'metadb'")));
            QVERIFY(q.next());
            built = q.value(0).toString();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("peek"));
        // Compares the definition to the letter, spaces included. The comma straight after NOCASE
        // is what shows that no UNIQUE follows, so realigning the columns of that CREATE TABLE
        // statement breaks this check even when the meaning stays the same.
        QVERIFY2(built.contains(QLatin1String("name                 TEXT COLLATE NOCASE,")), qPrintable(built));
    }

    // Anna is found as anna, while Ann finds nothing: the comparison ignores case but takes the
    // whole name, not a prefix. The password hint is asked for by name and comes from the row that
    // init() stored for writer 5.
    void looksUpWritersByNameIgnoringCase()
    {
        KvDbMaster master;
        master.initializeUsers();
        QVERIFY(master.getUser(QStringLiteral("anna")));
        QCOMPARE(master.getUser(QStringLiteral("anna"))->getId(), 3);
        QVERIFY(!master.getUser(QStringLiteral("Ann")));
        QCOMPARE(master.getUser(5)->getLoginName(), QStringLiteral("Ben"));
        QCOMPARE(master.getPasswordHint(QStringLiteral("Ben")), QStringLiteral("a hint"));
    }

    // No initializeMetaDB() comes before setCurrentDb(1), so the call has to find the record
    // without the caller loading the catalogue first. The unknown id 7 then leaves database 1 as
    // the current one instead of clearing it.
    void currentDbStaysWhenIdIsUnknown()
    {
        KvDbMaster master;
        master.setCurrentDb(1);
        QVERIFY(master.getCurrentDbInfo());
        master.setCurrentDb(7);
        QCOMPARE(master.getCurrentDbInfo()->getId(), 1);
    }

    // With only writers 3 and 5 stored there is no writer 1 to fall back to, and the answer is
    // null. Once writer 1 is inserted and the list is read again, the same object returns that
    // writer, so the earlier null must not be remembered.
    void currentUserFallsBackToWriterOneAndAsksAgain()
    {
        KvDbMaster master;
        QVERIFY(!master.getCurrentUser());
        QVERIFY(exec(QStringLiteral("INSERT INTO user (uid, login_name, dir_path, default_dbid) "
                                    "VALUES (1, 'First', 'first', 1)")));
        master.initializeUsers();
        QVERIFY(master.getCurrentUser());
        QCOMPARE(master.getCurrentUser()->getId(), 1);
    }

    // Saving under a key that has no row reports success but adds nothing, which the count of 0 at
    // the end confirms. A caller therefore cannot tell from the return value that a key is
    // misspelt. The name with both kinds of quotes shows that the value reaches the table
    // unaltered.
    void startupValuesKeepQuotesAndIgnoreUnknownKeys()
    {
        KvDbMaster master;
        QVERIFY(master.saveStartupValue(QStringLiteral("no_such_key"), QStringLiteral("x")));
        QVERIFY(master.saveStartupValue(QStringLiteral("last_username"), QStringLiteral("O'Brien \"Bo\"")));
        QCOMPARE(master.getLastUserName(), QStringLiteral("O'Brien \"Bo\""));
        QSqlQuery q(QSqlDatabase::database(QLatin1String(kMasterConnectionName)));
        QVERIFY(q.exec(QStringLiteral("SELECT count(*) FROM startup WHERE field = 'no_such_key'")));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 0);
    }

    // Callers hold plain KvDbInfo pointers, so reading the catalogue again must neither delete nor
    // replace a record they may still use. The same pointer is expected even though the row behind
    // it was deleted in between.
    void reloadKeepsRecordsOfRemovedRows()
    {
        KvDbMaster master;
        master.initializeMetaDB();
        KvDbInfo *before = master.getDbInfo(1);
        QVERIFY(exec(QStringLiteral("DELETE FROM metadb WHERE dbid = 1")));
        master.initializeMetaDB();
        QCOMPARE(master.getDbInfo(1), before);
    }

    // saveUserDefaultDbId() writes to the database only. The KvUser read earlier still answers 1,
    // the value stored by init(), and not the 9 just saved, so code that needs the new value in
    // memory has to set it there itself.
    void defaultDbIdUpdateLeavesCachedWriter()
    {
        KvDbMaster master;
        master.initializeUsers();
        QVERIFY(master.saveUserDefaultDbId(3, 9));
        QCOMPARE(master.getUser(3)->getDefaultDbId(), 1);
    }

    // Covers a text in the stored form, a text in another form and no text at all. The last two
    // both give the word None when they arrive through the setter; the same kind of text given to
    // the constructor is treated differently, as dbInfoParsesStoredTexts shows.
    void dbInfoDates_data()
    {
        QTest::addColumn<QString>("backup");
        QTest::addColumn<QString>("dateTimeDisplay");
        QTest::addColumn<QString>("dateDisplay");
        QTest::newRow("valid") << "2011-03-08 14:05:09" << "Tue, Mar 08, 2011 14:05:09" << "Tue, Mar 08, 2011";
        QTest::newRow("unparseable") << "08/03/2011" << "None" << "None";
        QTest::newRow("empty") << "" << "None" << "None";
    }

    void dbInfoDates()
    {
        QFETCH(QString, backup);
        QFETCH(QString, dateTimeDisplay);
        QFETCH(QString, dateDisplay);
        KvDbInfo info;
        info.setLastBackupDateTime(backup);
        QCOMPARE(info.getLastBackupDateTimeDisplay(), dateTimeDisplay);
        QCOMPARE(info.getLastBackupDateDisplay(), dateDisplay);
    }

    // Texts given to the constructor count as read from the database, so one that is not a date is
    // kept word for word. Otherwise merely loading and saving a record would wipe what was stored.
    void dbInfoParsesStoredTexts()
    {
        KvDbInfo bad(2, 0, QStringLiteral("n"), QString(), QStringLiteral("p"), QStringLiteral("yesterday"),
                     QStringLiteral("not a date"), QString(), false);
        QVERIFY(!bad.getCreationDateTime().isValid());
        // What cannot be read is written back and shown as it is stored.
        QCOMPARE(bad.getCreationDateTimeString(), QStringLiteral("yesterday"));
        QCOMPARE(bad.getLastBackupDateTimeDisplay(), QStringLiteral("not a date"));
        QCOMPARE(bad.getLastBackupDateDisplay(), QStringLiteral("not a date"));
        // A moment set in its place is what is stored then.
        bad.setCreationDateTime(QStringLiteral("2011-03-08 14:05:09"));
        QCOMPARE(bad.getCreationDateTimeString(), QStringLiteral("2011-03-08 14:05:09"));
        // A record made without arguments has a valid creation moment, yet getCreationDate()
        // returns an empty text. The two getters therefore cannot stand in for each other when
        // deciding whether a creation date is known.
        KvDbInfo fresh;
        QVERIFY(fresh.getCreationDateTime().isValid());
        QCOMPARE(fresh.getCreationDate(), QString());
    }

    // ---- Master connection and the journal database connection ----

    void masterConnectionNeedsInstalledFile()
    {
        // The connection is taken away before its file is deleted, so that
        // createMasterConnection() has to start from the file and cannot go on using an open
        // handle. SQLite normally creates a file that is missing, which is why the test also
        // checks that none has appeared afterwards.
        QSqlDatabase::removeDatabase(QLatin1String(kMasterConnectionName));
        QVERIFY(QFile::remove(DataLocation::masterDbFile()));
        QString problem;
        QVERIFY(!createMasterConnection(&problem));
        // A missing file returns false with an empty problem text, unlike the damaged files of the
        // next test, which each give a reason. A caller can use this to tell a master that is not
        // installed from one that is broken.
        QCOMPARE(problem, QString());
        QVERIFY(!QFile::exists(DataLocation::masterDbFile())); // not made empty
    }

    // A damaged master database must not pass for one without writers.
    void damagedMasterDatabaseSaysWhy_data()
    {
        // Most rows give the bytes that replace the file. The word tables is a marker that the
        // test compares against, and it is not written to the file: a file holding those six
        // letters would be just another damaged one.
        QTest::addColumn<QByteArray>("content"); // "tables": the user table dropped
        QTest::addColumn<QString>("problem");
        QTest::newRow("empty") << QByteArray() << "The file is empty.";
        QTest::newRow("damaged") << QByteArray(8192, '\x5a') << "It cannot be read: file is not a database";
        QTest::newRow("writers missing") << QByteArray("tables")
                                         << "It is not the master database: it has no table \"user\".";
    }

    // Each row must fail with exactly its own text. The three cases are caught at different
    // depths: by the size of the file, by SQLite's refusal to read it, and by the absence of a
    // table in a file that SQLite reads without trouble.
    void damagedMasterDatabaseSaysWhy()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, problem);
        QVERIFY(AppFixture::freshInstall());
        // Closes and removes the master connection before the file is altered, so nothing still
        // has the old content open when createMasterConnection() looks at the file again.
        QSqlDatabase::database(QLatin1String(kMasterConnectionName), false).close();
        QSqlDatabase::removeDatabase(QLatin1String(kMasterConnectionName));
        if (content == "tables") {
            QSqlDatabase db = SqlConnection::open(QStringLiteral("drop"), DataLocation::masterDbFile());
            QVERIFY(QSqlQuery(db).exec(QStringLiteral("DROP TABLE user")));
            db.close();
            // Assigning an empty handle lets go of the last reference to the connection. Qt warns
            // when removeDatabase() is called while a handle is still alive, and closing the
            // database alone does not release the handle.
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(QStringLiteral("drop"));
        } else {
            QFile file(DataLocation::masterDbFile());
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(content);
        }
        QString found;
        QVERIFY(!createMasterConnection(&found));
        QCOMPARE(found, problem);
    }

    // A file that cannot be used is named with the reason, and the switch
    // leaves the open database open (at start-up the program ends instead).
    void connectionRefusalsKeepOpenDatabase_data()
    {
        // The failure column names the damage done in the test body, and a row whose word is not
        // handled there would leave the file intact. The reason is only the middle sentence of the
        // message; the text around it is the same for each row and is added when comparing.
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("reason"); // empty: no message
        QTest::newRow("no record") << "null" << "";
        QTest::newRow("file missing") << "missing" << "The file does not exist.";
        QTest::newRow("writer folder missing") << "folder" << "The file does not exist.";
        QTest::newRow("empty file") << "empty" << "The file is empty: it is not a journal database.";
        QTest::newRow("damaged file") << "damaged" << "It cannot be read: file is not a database";
        QTest::newRow("journal tables missing") << "tables"
                                                << "It is not a journal database: it has no table \"jnls\".";
    }

    // Ann's first database is open throughout, and her second one is the target that gets damaged.
    // The database number 2 passed to createDatabase() belongs to the first writer added after a
    // fresh install, because number 1 is the basic database.
    void connectionRefusalsKeepOpenDatabase()
    {
        QFETCH(QString, failure);
        QFETCH(QString, reason);
        QVERIFY(AppFixture::freshInstall());
        KvUser *ann = AppFixture::logInNewWriter(QStringLiteral("Ann"));
        KvDbInfo *copy = gpMaster->createDatabase(QStringLiteral("Second"), QString(), ann->getDirPath(), 2, -1);
        KvDbInfo *target = copy;
        const QString file = gpMaster->filePathFor(copy);
        if (failure == QLatin1String("null"))
            target = nullptr;
        if (failure == QLatin1String("missing"))
            QVERIFY(QFile::remove(file));
        // Changes only the folder held by the writer object, so the path worked out for the target
        // leads into a folder that does not exist. The last check of the test makes sure the
        // failed attempt did not create that folder.
        if (failure == QLatin1String("folder"))
            ann->setDirPath(QStringLiteral("gone"));
        if (failure == QLatin1String("empty") || failure == QLatin1String("damaged")) {
            QFile damaged(file);
            // Truncating is all that the empty case needs. The damaged case then writes 4096 equal
            // bytes, so the file is not empty and has to be refused for its content instead of its
            // size.
            QVERIFY(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
            if (failure == QLatin1String("damaged"))
                damaged.write(QByteArray(4096, '\x5a'));
        }
        if (failure == QLatin1String("tables")) {
            QSqlDatabase db = SqlConnection::open(QStringLiteral("drop"), file);
            QVERIFY(QSqlQuery(db).exec(QStringLiteral("DROP TABLE jnls")));
            db.close();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(QStringLiteral("drop"));
        }
        // The recorder is set up after the preparations and just before the call under test, so
        // the messages it holds come from createConnection() alone.
        SeamRecorder seams;
        QVERIFY(!createConnection(target));
        // A null target is refused without any message, while the other rows must give exactly
        // one. Comparing the whole list also catches a second message shown for the same failure.
        QCOMPARE(seams.messageTexts(),
                 reason.isEmpty() ? QStringList()
                                  : QStringList{QStringLiteral("Unable to establish a database connection.")});
        if (!reason.isEmpty()) {
            QCOMPARE(seams.messages.first().title, QStringLiteral("Cannot open database"));
            // The path is worked out afresh instead of using the variable file, because the folder
            // row changed Ann's folder after that variable was filled. The message names the place
            // that was tried, not the one where the file lies.
            QCOMPARE(seams.messages.first().informativeText,
                     QStringLiteral("The journal database \"%1\" cannot be used. %2 The database that is open "
                                    "stays open.")
                         .arg(gpMaster->filePathFor(copy), reason));
        }
        // Ann's first database is still the open one, and no file was made.
        QSqlQuery q(QSqlDatabase::database());
        QVERIFY(q.exec(QStringLiteral("SELECT name FROM dbinfo")));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("Database for Ann"));
        QVERIFY(!QFile::exists(DataLocation::writerFolder(QStringLiteral("gone"))));
    }

    // A switch opens the Writer's own file only: another Writer's journal put
    // at the name of a database in the Writer's list (a symbolic link, a
    // hard link), or a symbolic link to anything (at the file's name or the
    // Writer's folder), is refused before it is opened, with a reason that
    // names nobody; the open database stays open and the other journal as
    // it was.
    void anotherWritersJournalAtAnOwnNameIsNotOpened_data()
    {
        // The reach column says how the target comes to lead to a journal that is not Ann's own
        // file. Symbolic links are refused as links, even when they lead to a file in nobody's
        // list. A hard link looks like an ordinary file, so it has to be recognised as the same
        // file as one in another writer's list.
        QTest::addColumn<QString>("reach");
        QTest::addColumn<QString>("reason");
        const QString linked = QStringLiteral("It is a symbolic link: a Writer's journal is used through its own "
                                              "file only, never through a link.");
        const QString anothers = QStringLiteral("It is a journal in another Writer's list of databases, and a "
                                                "Writer's journals are that Writer's alone.");
        QTest::newRow("a symbolic link to another Writer's journal") << "link" << linked;
        QTest::newRow("a hard link of another Writer's journal") << "hard link" << anothers;
        QTest::newRow("a symbolic link to a file of no list") << "unlisted link" << linked;
        QTest::newRow("another Writer's database") << "record" << anothers;
        QTest::newRow("the Writer's folder a symbolic link") << "folder link"
                                                             << "Its folder is a symbolic link: a Writer's journal is "
                                                                "used through its own folder and file only, never "
                                                                "through a link.";
    }

    // Ben is added before Ann, so database 2 is his and Ann's number must be asked for instead of
    // written as 2. Ann is the one logged in; her first database stays open while the target is
    // put in place of, or linked to, something else.
    void anotherWritersJournalAtAnOwnNameIsNotOpened()
    {
        QFETCH(QString, reach);
        QFETCH(QString, reason);
        QVERIFY(AppFixture::freshInstall());
        KvUser *ben = AppFixture::addWriter(QStringLiteral("Ben"));
        KvUser *ann = AppFixture::logInNewWriter(QStringLiteral("Ann"));
        QVERIFY(ben && ann);
        const QString bens = gpMaster->filePathFor(gpMaster->getDbInfo(ben->getDefaultDbId()));
        KvDbInfo *target =
            gpMaster->createDatabase(QStringLiteral("Second"), QString(), ann->getDirPath(), ann->getDefaultDbId(), -1);
        QVERIFY(target);
        const QString own = gpMaster->filePathFor(target);
        if (reach == QLatin1String("record")) {
            target = gpMaster->getDbInfo(ben->getDefaultDbId());
        } else if (reach == QLatin1String("folder link")) {
            // The whole folder is moved away and a link left under its old name, so the journal
            // file itself is a regular file and only the step before it is a link. An open file
            // stays open when its folder is renamed, so Ann's open database can still be read
            // afterwards.
            const QString folder = DataLocation::writerFolder(ann->getDirPath());
            const QString elsewhere = TestEnvironment::newTempPath(QStringLiteral("ann"));
            QVERIFY(QDir().rename(folder, elsewhere));
            QVERIFY(QFile::link(elsewhere, folder));
        } else if (reach == QLatin1String("unlisted link")) {
            const QString elsewhere = TestEnvironment::newTempPath(QStringLiteral("unlisted.jdb"));
            QVERIFY(QFile::rename(own, elsewhere));
            QVERIFY(QFile::link(elsewhere, own));
        } else {
            // Ann's file has to go first, since neither kind of link can be created at a name that
            // is already taken. The hard link is made with the system call because QFile::link()
            // makes symbolic links on this platform.
            QVERIFY(QFile::remove(own));
            if (reach == QLatin1String("link"))
                QVERIFY(QFile::link(bens, own));
            else
                QCOMPARE(::link(QFile::encodeName(bens).constData(), QFile::encodeName(own).constData()), 0);
        }
        // Keeps the full content of Ben's journal for comparison after the refusal. SQLite can
        // write to a file merely by opening it and setting it up, so comparing bytes shows more
        // than reading the tables would.
        QFile bensFile(bens);
        QVERIFY(bensFile.open(QIODevice::ReadOnly));
        const QByteArray before = bensFile.readAll();
        bensFile.close();

        SeamRecorder seams;
        QVERIFY(!createConnection(target));
        QCOMPARE(seams.messageTexts(), QStringList{QStringLiteral("Unable to establish a database connection.")});
        QCOMPARE(seams.messages.first().informativeText,
                 QStringLiteral("The journal database \"%1\" cannot be used. %2 The database that is open stays open.")
                     .arg(gpMaster->filePathFor(target), reason));
        // The default connection is asked for the name stored inside its file, which shows which
        // journal is really behind it. Looking only at the path the connection was given would not
        // prove that it can still be read.
        QSqlQuery q(QSqlDatabase::database());
        QVERIFY(q.exec(QStringLiteral("SELECT name FROM dbinfo")) && q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("Database for Ann"));
        QVERIFY(bensFile.open(QIODevice::ReadOnly));
        QCOMPARE(bensFile.readAll(), before);
        // SQLite puts its rollback file beside the database under the same name with -journal
        // added. Finding one next to Ben's file would mean that a write to it had been started.
        QVERIFY(!QFile::exists(bens + QStringLiteral("-journal")));
    }

    // A journal carrying code of its own is not opened: its trigger never
    // runs, and the open database stays open.
    void journalCarryingCodeIsNotOpened_data() { AppFixture::foreignSchemaCases(); }

    // Rows and reasons come from AppFixture::foreignSchemaCases(), which has to supply the columns
    // statements and reason fetched here. Each row's statements are put into a second, otherwise
    // good database of Ann's, so what they add is the only ground for refusing it.
    void journalCarryingCodeIsNotOpened()
    {
        QFETCH(QStringList, statements);
        QFETCH(QString, reason);
        QVERIFY(AppFixture::freshInstall());
        KvUser *ann = AppFixture::logInNewWriter(QStringLiteral("Ann"));
        KvDbInfo *copy = gpMaster->createDatabase(QStringLiteral("Second"), QString(), ann->getDirPath(), 2, -1);
        QVERIFY(copy);
        const QString file = gpMaster->filePathFor(copy);
        QVERIFY(TestDatabases::execOnFile(file, statements));
        SeamRecorder seams;
        QVERIFY(!createConnection(copy));
        QCOMPARE(seams.messageTexts(), QStringList{QStringLiteral("Unable to establish a database connection.")});
        QCOMPARE(seams.messages.first().informativeText,
                 QStringLiteral("The journal database \"%1\" cannot be used. %2 The database that is open stays open.")
                     .arg(file, reason));
        QSqlQuery q(QSqlDatabase::database());
        QVERIFY(q.exec(QStringLiteral("SELECT name FROM dbinfo")) && q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("Database for Ann"));
    }

    // The fresh install has no writer logged in, and owner 77 does not exist, so no folder can be
    // derived for the record. At start-up this gives the message about the current writer, not the
    // one about a connection that could not be established.
    void withoutWriterOnlyOwnersFolderIsLookedIn()
    {
        QVERIFY(AppFixture::freshInstall());
        KvDbInfo orphan(9, 77, QStringLiteral("x"), QString(), QStringLiteral("jnls0009.jdb"), QString(), QString(),
                        QString(), false);
        SeamRecorder seams;
        QVERIFY(!createConnection(&orphan, ConnectionUse::Startup));
        QCOMPARE(seams.messageTexts(), QStringList{QStringLiteral("Unable to determine current Writer.\nClick Cancel to exit.")});
    }

    // Whatever were written into the model of new writers' databases would be
    // in every new writer's database: it never becomes the open database.
    void basicDatabaseIsNeverOpened()
    {
        QVERIFY(AppFixture::freshInstall());
        AppFixture::logInNewWriter(QStringLiteral("Ann"));
        SeamRecorder seams;
        QVERIFY(!createConnection(AppFixture::basicDatabase()));
        QCOMPARE(seams.messageTexts(), QStringList{QStringLiteral("Unable to establish a database connection.")});
        // The user is told which database was refused by its name in quotes. Only that part of the
        // text is compared, so the rest of the sentence may change without touching this test.
        QVERIFY(seams.messages.first().informativeText.contains(QLatin1String("\"Basic Database\"")));
        QSqlQuery q(QSqlDatabase::database());
        QVERIFY(q.exec(QStringLiteral("SELECT name FROM dbinfo")) && q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("Database for Ann"));
    }

    // Another owner's database is looked for in its owner's folder (and,
    // being another Writer's, is not opened: see
    // anotherWritersJournalAtAnOwnNameIsNotOpened).
    void anotherOwnersDatabaseIsLookedForInOwnersFolder()
    {
        QVERIFY(AppFixture::freshInstall());
        KvUser *ben = AppFixture::addWriter(QStringLiteral("Ben"));
        AppFixture::logInNewWriter(QStringLiteral("Ann"));
        KvDbInfo *bens = gpMaster->getDbInfo(ben->getDefaultDbId());
        // Ann is logged in, yet the paths follow the owner of the record: ben for Ben's database
        // and system for the basic one. The file name carries the database number in four digits,
        // as in jnls0002.jdb for number 2.
        QCOMPARE(gpMaster->filePathFor(bens), DataLocation::writerFolder(QStringLiteral("ben")) + "/jnls0002.jdb");
        QCOMPARE(gpMaster->filePathFor(AppFixture::basicDatabase()),
                 DataLocation::writerFolder(QStringLiteral("system")) + "/jnls0001.jdb");
        SeamRecorder seams;
        QVERIFY(!createConnection(bens));
        // No file may turn up under the same name in the folder of the writer who is logged in.
        // That would happen if the path were built from the current writer and SQLite were left to
        // create what it did not find.
        QVERIFY(!QFile::exists(DataLocation::writerFolder(QStringLiteral("ann")) + "/jnls0002.jdb"));
    }

    // A connection opened again under its name, and the journal database's
    // connection replaced by a file that does not open, print nothing on the
    // terminal; the connection that was open stays open when the new file
    // fails, and gives way when it opens.
    void replacingAConnectionIsQuietAndKeepsTheOpenOne()
    {
        QVERIFY(AppFixture::freshInstall());
        KvUser *ann = AppFixture::logInNewWriter(QStringLiteral("Ann"));
        KvDbInfo *copy = gpMaster->createDatabase(QStringLiteral("Second"), QString(), ann->getDirPath(), 2, -1);
        QVERIFY(copy);
        const QString file = gpMaster->filePathFor(copy);
        // Reads the name stored in the journal behind the default connection and gives an empty
        // text when it cannot be read. The query lives only inside the lambda, so no handle to the
        // connection is left over when it is replaced.
        const auto openName = [] {
            QSqlQuery q(QSqlDatabase::database());
            return q.exec(QStringLiteral("SELECT name FROM dbinfo")) && q.next() ? q.value(0).toString() : QString();
        };
        // Collects what is printed from here on, and the last line of the test requires that to be
        // nothing. Qt itself prints a warning when a connection is added under a name in use or
        // removed while still in use, so SqlConnection has to avoid both.
        const PrintedWarnings printed;
        QVERIFY(SqlConnection::open(QStringLiteral("again"), file).isOpen());
        // Opening under the same name a second time is the point of this line: the earlier
        // connection must be given up first, or Qt reports a duplicate name. Both temporary
        // handles are gone at the end of their statements, so the removal that follows is quiet
        // too.
        QVERIFY(SqlConnection::open(QStringLiteral("again"), file).isOpen());
        QSqlDatabase::removeDatabase(QStringLiteral("again"));
        QString error;
        // The file name with .gone added does not exist, so the replacement fails, fills in the
        // error and must leave Ann's database readable. The next call uses a good file, after
        // which the name read changes to Second.
        QVERIFY(!SqlConnection::replace(QString(), file + QStringLiteral(".gone"), &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(openName(), QStringLiteral("Database for Ann"));
        QVERIFY(SqlConnection::replace(QString(), file));
        QCOMPARE(openName(), QStringLiteral("Second"));
        QVERIFY(createConnection(gpMaster->getDbInfo(ann->getDefaultDbId())));
        QCOMPARE(openName(), QStringLiteral("Database for Ann"));
        QCOMPARE(printed.texts(), QStringList());
    }

    // What a connection opened is told from the open file, not from its
    // name: a name that leads elsewhere through a symbolic link at its end,
    // or that another file took after the open, is not the file held; a
    // link to a folder on the way is no such link.
    void connectionTellsTheFileItHolds_data()
    {
        QTest::addColumn<QString>("reach");
        QTest::addColumn<bool>("itself");
        QTest::newRow("the file by its name") << "name" << true;
        QTest::newRow("through a link to its folder") << "folder link" << true;
        QTest::newRow("through a symbolic link to it") << "link" << false;
        QTest::newRow("another file took its name after the open") << "replaced" << false;
        QTest::newRow("its name removed after the open") << "removed" << false;
    }

    // Opens a journal under a name that reaches it in one of five ways and asks whether the file
    // held is the one at that name. The link to the folder is created before opening and counts as
    // the file itself, while a link at the last step does not, though both lead to the same bytes.
    void connectionTellsTheFileItHolds()
    {
        QFETCH(QString, reach);
        QFETCH(bool, itself);
        const QString file = TestDatabases::journalWithStatements({});
        QVERIFY(!file.isEmpty());
        QString name = file;
        if (reach == QLatin1String("folder link")) {
            name = TestEnvironment::newTempPath(QStringLiteral("folder"));
            QVERIFY(QFile::link(QFileInfo(file).absolutePath(), name));
            name += QLatin1Char('/') + QFileInfo(file).fileName();
        }
        if (reach == QLatin1String("link")) {
            name = TestEnvironment::newTempPath(QStringLiteral("link.jdb"));
            QVERIFY(QFile::link(file, name));
        }
        {
            const QSqlDatabase db = SqlConnection::open(QStringLiteral("held"), name);
            QVERIFY(db.isOpen());
            if (reach == QLatin1String("replaced")) {
                const QString other = TestDatabases::journalWithStatements({});
                // std::rename() replaces an existing file in one step, while QFile::rename()
                // refuses when the target exists. The connection goes on holding the old file,
                // which no longer has a name, so the name and the open file now mean different
                // things.
                QCOMPARE(std::rename(QFile::encodeName(other).constData(), QFile::encodeName(file).constData()), 0);
            }
            if (reach == QLatin1String("removed"))
                QVERIFY(QFile::remove(file));
            QCOMPARE(SqlConnection::holdsFileItself(db, name), itself);
        }
        QSqlDatabase::removeDatabase(QStringLiteral("held"));
    }

    // A connection opened again from its settings keeps only the file it
    // held, by its name itself: when a symbolic link, another file (renamed
    // there or a hard link) or a folder on the way that now leads elsewhere
    // put another journal at its name, that journal is not kept open and the
    // reason says what took the name; a name that still leads to the file,
    // a link to its folder too, opens it again.
    void reopeningKeepsOnlyTheFileHeld_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("reason"); // empty: opened again
        const QString linked = QStringLiteral("A symbolic link took its name: a database is opened again through its "
                                              "own file only, never through a link.");
        const QString another = QStringLiteral("Another file took its name since it was open: a database is opened "
                                               "again only as the very file it was.");
        QTest::newRow("its name as it was") << "none" << QString();
        QTest::newRow("through a link to its folder") << "folder link" << QString();
        QTest::newRow("a symbolic link to another journal") << "link" << linked;
        QTest::newRow("a symbolic link to the file itself") << "link to itself" << linked;
        QTest::newRow("another journal renamed there") << "renamed" << another;
        QTest::newRow("another journal renamed there before the settings") << "renamed before" << another;
        QTest::newRow("a hard link of another journal") << "hard link" << another;
        QTest::newRow("a folder on the way leads elsewhere") << "folder relinked" << another;
        QTest::newRow("its name removed") << "removed" << QStringLiteral("Its file is no longer at its name.");
    }

    // Works with two journals that carry the names Own and Other inside them, so one query tells
    // which file a connection ended up with. The order matters: open, read the settings, change
    // what lies at the name, then reopen. Only the row ending in "before" makes its change ahead
    // of the settings.
    void reopeningKeepsOnlyTheFileHeld()
    {
        QFETCH(QString, change);
        QFETCH(QString, reason);
        const QString ownFolder = TestEnvironment::newTempPath(QStringLiteral("own"));
        const QString otherFolder = TestEnvironment::newTempPath(QStringLiteral("other"));
        QVERIFY(QDir().mkpath(ownFolder) && QDir().mkpath(otherFolder));
        const QString own = ownFolder + QStringLiteral("/journal.jdb");
        QString other = otherFolder + QStringLiteral("/journal.jdb");
        QVERIFY(QFile::rename(TestDatabases::journalWithStatements({"UPDATE dbinfo SET name = 'Own'"}), own));
        QVERIFY(QFile::rename(TestDatabases::journalWithStatements({"UPDATE dbinfo SET name = 'Other'"}), other));
        QFile otherFile(other);
        QVERIFY(otherFile.open(QIODevice::ReadOnly));
        // Read after the UPDATE that named the journal, so these are its final bytes. The same
        // content is expected at the end, wherever the file has been moved by then.
        const QByteArray otherBefore = otherFile.readAll();
        otherFile.close();
        const auto nameOn = [](const QSqlDatabase &db) {
            QSqlQuery q(db);
            return q.exec(QStringLiteral("SELECT name FROM dbinfo")) && q.next() ? q.value(0).toString() : QString();
        };
        // Moves the other journal over the given name and records its new place in the variable
        // other. For the row renamed, other becomes equal to own, and the final comparison then
        // reads the file there; without the update it would look for a file that has gone.
        const auto take = [&other](const QString &name) {
            QVERIFY(std::rename(QFile::encodeName(other).constData(), QFile::encodeName(name).constData()) == 0);
            other = name;
        };
        QString name = own;
        const QString folderLink = TestEnvironment::newTempPath(QStringLiteral("folder"));
        // Matches both rows whose word starts with folder. They begin alike, with the journal
        // opened through a link to its folder, and differ only in whether that link is pointed
        // elsewhere afterwards.
        if (change.startsWith(QLatin1String("folder"))) {
            QVERIFY(QFile::link(ownFolder, folderLink));
            name = folderLink + QStringLiteral("/journal.jdb");
        }
        const QString connection = QStringLiteral("held");
        {
            QVERIFY(SqlConnection::open(connection, name).isOpen());
            // Swaps the file while the connection is open but before its settings are read. The
            // settings must therefore describe the file actually held; taking the identity from
            // whatever lies at the name by now would make the other journal look like the right
            // one.
            if (change == QLatin1String("renamed before"))
                take(own);
            const SqlConnection::Settings settings = SqlConnection::settingsOf(connection);
            QVERIFY(settings.isOpen);
            if (change == QLatin1String("link")) {
                QVERIFY(QFile::remove(own));
                QVERIFY(QFile::link(other, own));
            } else if (change == QLatin1String("link to itself")) {
                // The link leads back to the very file that was open, and it is still refused. The
                // rule is about how the name leads to the file, so comparing the file's identity
                // through the link would not be enough.
                QVERIFY(QFile::rename(own, own + QStringLiteral(".itself")));
                QVERIFY(QFile::link(own + QStringLiteral(".itself"), own));
            } else if (change == QLatin1String("renamed")) {
                take(own);
            } else if (change == QLatin1String("hard link")) {
                QVERIFY(QFile::remove(own));
                QCOMPARE(::link(QFile::encodeName(other).constData(), QFile::encodeName(own).constData()), 0);
            } else if (change == QLatin1String("folder relinked")) {
                // Removing the link deletes only the link and leaves the folder and its journal
                // alone. Both folders hold a file called journal.jdb, so the unchanged path now
                // ends at a regular file that is a different journal.
                QVERIFY(QFile::remove(folderLink));
                QVERIFY(QFile::link(otherFolder, folderLink));
            } else if (change == QLatin1String("removed")) {
                QVERIFY(QFile::remove(own));
            }
            QString error;
            // The reason column decides both results: an empty one requires success and an empty
            // error text, any other requires failure with that exact text. After a failure the
            // connection must be closed, not left on the other journal.
            QCOMPARE(SqlConnection::reopen(connection, settings, &error), reason.isEmpty());
            QCOMPARE(error, reason);
            const QSqlDatabase db = QSqlDatabase::database(connection, false);
            if (reason.isEmpty())
                QCOMPARE(nameOn(db), QStringLiteral("Own"));
            else
                QVERIFY(!db.isOpen());
        }
        QSqlDatabase::removeDatabase(connection);
        // Points at the other journal's last known name, since take() may have moved it. The bytes
        // must be the same and no rollback file may lie beside it, which shows that the refused
        // attempts wrote nothing there.
        otherFile.setFileName(other);
        QVERIFY(otherFile.open(QIODevice::ReadOnly));
        QCOMPARE(otherFile.readAll(), otherBefore);
        QVERIFY(!QFile::exists(other + QStringLiteral("-journal")));
    }

    // A file put in place of the journal's connection that is refused gives
    // the connection back to the file it had open, and only to it: when
    // another journal took that file's name meanwhile, no journal is open
    // after the refusal, and the warning says why.
    void aRefusedReplacementOpensNoOtherFileInPlaceOfTheOld()
    {
        const QString own = TestDatabases::journalWithStatements({"UPDATE dbinfo SET name = 'Own'"});
        const QString other = TestDatabases::journalWithStatements({"UPDATE dbinfo SET name = 'Other'"});
        const QString next = TestDatabases::journalWithStatements({});
        QVERIFY(!own.isEmpty() && !other.isEmpty() && !next.isEmpty());
        QVERIFY(TestDatabases::openJournal(own));
        const PrintedWarnings printed;
        QString error;
        // Called by replace() with the new connection to judge it, and a text that is not empty
        // means refusal. Renaming the other journal over the old file at this moment puts the
        // change between the opening of the new file and the return to the old one, which cannot
        // be arranged from outside the call.
        const auto refusal = [&](const QSqlDatabase &) {
            std::rename(QFile::encodeName(other).constData(), QFile::encodeName(own).constData());
            return QStringLiteral("Refused here.");
        };
        QVERIFY(!SqlConnection::replace(QString(), next, &error, refusal));
        // The caller gets the reason for the refusal, not the later failure to return to the old
        // file. That second failure is reported through the printed warning checked below, so
        // neither hides the other.
        QCOMPARE(error, QStringLiteral("Refused here."));
        // Looks at the connection without opening it. Left at its default, the second argument
        // would make Qt try to open the connection, and the check would then change what it is
        // meant to observe.
        QVERIFY(!QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false).isOpen());
        const QStringList said = printed.texts().filter(QStringLiteral("could not be opened again"));
        QCOMPARE(said.size(), 1);
        QVERIFY2(said.first().contains(QStringLiteral("Another file took its name since it was open")),
                 qPrintable(said.first()));
        TestDatabases::closeJournal();
    }

    // The default connection is removed beforehand, so closing is asked for when there is nothing
    // to close. It must still return true, and must not bring the connection into being as a side
    // effect.
    void closingDefaultConnectionAlwaysSucceeds()
    {
        QSqlDatabase::removeDatabase(QLatin1String(QSqlDatabase::defaultConnection));
        QVERIFY(closeDefaultConnection());
        QVERIFY(!QSqlDatabase::contains());
    }

    // ---- Scrambled copy ----

    void scrambledCopy_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("10000 bytes without line break") << QByteArray(10000, 'a');
        // The length is given because the text contains a zero byte, at which a plain C string
        // would end. With the 5000 line breaks the row has 5016 bytes; it checks that the copy
        // works on bytes and does not alter line ends or stop at a zero.
        QTest::newRow("lines and binary") << QByteArray("one\ntwo\r\n\0\xff\x5a" "three", 16) + QByteArray(5000, '\n');
    }

    // Sends the content through both directions and expects it back unchanged. Each call returns
    // the number of bytes handled, so an empty file gives 0, which is a success and distinct from
    // the -1 used for failure.
    void scrambledCopy()
    {
        QFETCH(QByteArray, content);
        const QString source = TestEnvironment::newTempPath(QStringLiteral("source"));
        const QString scrambled = TestEnvironment::newTempPath(QStringLiteral("scrambled"));
        const QString restored = TestEnvironment::newTempPath(QStringLiteral("restored"));
        QFile in(source);
        QVERIFY(in.open(QIODevice::WriteOnly));
        in.write(content);
        in.close();
        KvDbMaster master;
        QCOMPARE(master.utilEncryptFile(source, scrambled, true), int(content.size()));
        QFile out(scrambled);
        QVERIFY(out.open(QIODevice::ReadOnly));
        const QByteArray written = out.readAll();
        QCOMPARE(written.size(), content.size());
        if (!content.isEmpty()) {
            // The first pair of bytes reveals the value each byte is combined with by exclusive
            // or; the loop then requires the same value at each position. It must not be 0,
            // because that would leave the copy identical to the source. An empty file has no
            // first byte, hence the condition around this.
            const char key = static_cast<char>(written.at(0) ^ content.at(0));
            QVERIFY(key != 0);
            for (int i = 0; i < content.size(); ++i)
                QCOMPARE(static_cast<char>(written.at(i) ^ content.at(i)), key);
        }
        QCOMPARE(master.utilDecryptFile(scrambled, restored), int(content.size()));
        QFile back(restored);
        QVERIFY(back.open(QIODevice::ReadOnly));
        QCOMPARE(back.readAll(), content);
    }

    // The scrambled copy goes only into a regular file: a named pipe (even
    // one with a reader, which would take the bytes) or a socket under the
    // target's name is left alone and nothing is written.
    void scrambledCopyLeavesWhatIsNotAFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("named pipe") << "named pipe";
        QTest::newRow("link to a named pipe") << "link to named pipe";
        QTest::newRow("socket") << "socket";
    }

    // The source is a readable file of three bytes, so only the kind of target can make the call
    // return -1. The type found at the target before and after must be equal, which shows that it
    // was not replaced by a regular file either.
    void scrambledCopyLeavesWhatIsNotAFile()
    {
        QFETCH(QString, kind);
        const QString source = TestEnvironment::newTempPath(QStringLiteral("source"));
        QFile in(source);
        QVERIFY(in.open(QIODevice::WriteOnly) && in.write("abc") == 3);
        in.close();
        const QString target = TestEnvironment::newTempPath(QStringLiteral("scrambled"));
        NonRegularTargets special;
        QVERIFY(special.make(kind, target));
        const mode_t held = NonRegularTargets::typeAt(target, true);
        // A reader on the pipe, so that a write would not wait for one.
        const int reader =
            held == S_IFIFO ? ::open(QFile::encodeName(target).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC) : -1;
        // Opening a pipe for reading with O_NONBLOCK returns at once even when nobody writes to
        // it, so failure here is a real error. For a socket the reader stays at -1 and the check
        // on the bytes is skipped.
        QVERIFY(held != S_IFIFO || reader >= 0);
        KvDbMaster master;
        QCOMPARE(master.utilEncryptFile(source, target, true), -1);
        QCOMPARE(NonRegularTargets::typeAt(target, true), held);
        if (reader >= 0) {
            char byte = 0;
            // On a pipe without a writer, read() returns 0 when no bytes are waiting. Anything
            // written and then closed would still be in the pipe and give 1, so 0 shows that the
            // copy put nothing into it.
            QCOMPARE(::read(reader, &byte, 1), ssize_t(0)); // nothing came through
            ::close(reader);
        }
    }

    // The journal manager's close writes "db/Mastere.jdb" from "db/Master.jdb"
    // in the working directory, which may be a folder someone else prepared.
    // The copy is a new file, the writer's alone, that takes the target's
    // name: a link planted there is replaced, never written through, and a
    // target that is the source is refused, leaving the source whole.
    void scrambledCopyNeverWritesThroughALink_data()
    {
        QTest::addColumn<QString>("target"); // what "db/Mastere.jdb" holds before
        QTest::addColumn<bool>("written");
        QTest::newRow("nothing") << "nothing" << true;
        QTest::newRow("an older copy") << "older copy" << true;
        QTest::newRow("link to a file of the writer's") << "link to writer's file" << true;
        QTest::newRow("link leading nowhere") << "dangling link" << true;
        QTest::newRow("the source itself") << "source" << false;
        QTest::newRow("link to the source") << "link to source" << false;
        QTest::newRow("another name of the source") << "hard link to source" << false;
    }

    // The target is prepared in one of seven ways, with no preparation needed for nothing and for
    // the source itself. The copy is then made using relative names, and the source, the notes
    // file and the copy are each examined on their own.
    void scrambledCopyNeverWritesThroughALink()
    {
        QFETCH(QString, target);
        QFETCH(bool, written);
        QDir work(TestEnvironment::workDir());
        // Clears away what an earlier row left, since rows share the working directory. An old
        // link or copy would otherwise stand in the way of this row's preparation and appear in
        // the file list at the end.
        QDir(work.filePath(QStringLiteral("db"))).removeRecursively();
        QVERIFY(work.mkpath(QStringLiteral("db")));
        // 29 bytes, ending in three that are not text, with the length given explicitly. The size
        // is compared again below, both as the return value and as the size of the copy.
        const QByteArray content("password hashes\nand hints\n\x01\x5a\xff", 29);
        const QString source = work.filePath(QStringLiteral("db/Master.jdb"));
        const QString copy = work.filePath(QStringLiteral("db/Mastere.jdb"));
        QFile in(source);
        QVERIFY(in.open(QIODevice::WriteOnly) && in.write(content) == content.size());
        in.close();
        // Sets a known mode on the source, so that the later check for 0600 can tell whether the
        // call changed it. This matters most in the rows where the target leads back to the
        // source.
        QVERIFY(in.setPermissions(QFile::ReadOwner | QFile::WriteOwner));
        const QString notes = TestEnvironment::newTempPath(QStringLiteral("notes.txt"));
        const QByteArray noteText("the writer's own notes file");
        QFile own(notes);
        QVERIFY(own.open(QIODevice::WriteOnly) && own.write(noteText) == noteText.size());
        own.close();
        const QByteArray copyName = QFile::encodeName(copy);
        if (target == QLatin1String("older copy")) {
            QFile older(copy);
            QVERIFY(older.open(QIODevice::WriteOnly) && older.write("older") == 5);
        } else if (target == QLatin1String("link to writer's file")) {
            QVERIFY(::symlink(QFile::encodeName(notes).constData(), copyName.constData()) == 0);
        } else if (target == QLatin1String("dangling link")) {
            // The link text leads to a path that does not exist. Writing through such a link would
            // create or fail at a file elsewhere, whereas replacing the link works regardless of
            // where it leads.
            QVERIFY(::symlink("nowhere/at/all", copyName.constData()) == 0);
        } else if (target == QLatin1String("link to source")) {
            // A relative link is resolved from the folder it lies in, so the bare file name leads
            // to db/Master.jdb without the folder being repeated.
            QVERIFY(::symlink("Master.jdb", copyName.constData()) == 0);
        } else if (target == QLatin1String("hard link to source")) {
            // Here both names are ordinary files with the same content behind them, and no path
            // comparison would reveal it. The call has to compare the files themselves to return
            // -1.
            QVERIFY(::link(QFile::encodeName(source).constData(), copyName.constData()) == 0);
        }
        const QString targetName =
            target == QLatin1String("source") ? QStringLiteral("db/Master.jdb") : QStringLiteral("db/Mastere.jdb");
        const mode_t oldMask = ::umask(0); // the copy's permissions are its own, whatever the umask
        KvDbMaster master;
        const int result = master.utilEncryptFile(QStringLiteral("db/Master.jdb"), targetName, true);
        ::umask(oldMask);

        // The source and the writer's file are as they were.
        QFile sourceAfter(source);
        // These checks come before the split between written and refused, because the source and
        // the notes file must be untouched in either case. The mask 07777 drops the file type from
        // the mode and keeps only the permission bits.
        QVERIFY(sourceAfter.open(QIODevice::ReadOnly));
        QCOMPARE(sourceAfter.readAll(), content);
        struct stat status = {};
        QVERIFY(::stat(QFile::encodeName(source).constData(), &status) == 0);
        QCOMPARE(status.st_mode & 07777, mode_t(0600));
        QVERIFY(own.open(QIODevice::ReadOnly));
        QCOMPARE(own.readAll(), noteText);
        if (!written) {
            QCOMPARE(result, -1);
            return;
        }
        QCOMPARE(result, int(content.size()));
        // A regular file in place of whatever held the name, the writer's alone.
        QVERIFY(::lstat(copyName.constData(), &status) == 0);
        // lstat() above does not follow links, so a regular file here means that a link planted at
        // the name is really gone. With stat() a link to the writer's notes would have passed as a
        // regular file.
        QVERIFY(S_ISREG(status.st_mode));
        QCOMPARE(status.st_mode & 07777, mode_t(0600));
        // A link count of 1 shows that the copy shares its content with no other name, so later
        // changes to the copy cannot reach another file.
        QCOMPARE(status.st_nlink, nlink_t(1));
        QFile out(copy);
        QVERIFY(out.open(QIODevice::ReadOnly));
        const QByteArray scrambled = out.readAll();
        QCOMPARE(scrambled.size(), content.size());
        const char key = static_cast<char>(scrambled.at(0) ^ content.at(0));
        QVERIFY(key != 0);
        for (int i = 0; i < content.size(); ++i)
            QCOMPARE(static_cast<char>(scrambled.at(i) ^ content.at(i)), key);
        // No temporary file is left beside it.
        QCOMPARE(QDir(work.filePath(QStringLiteral("db"))).entryList(QDir::Files | QDir::Hidden | QDir::System),
                 (QStringList{QStringLiteral("Master.jdb"), QStringLiteral("Mastere.jdb")}));
    }

    // A copy that does not fit is no copy: -1, and the copy from before stays
    // whole (nothing is written over it half-way), with no file left beside it.
    void scrambledCopyThatDoesNotFitKeepsTheOlderCopy()
    {
        // The source of 256 KiB is four times the size of the 64 KiB disk, so the writing must
        // fail part of the way, after it has begun. Mounting such a disk needs root, and without
        // it the test is skipped, not failed.
        SmallDisk disk(64 * 1024);
        if (!disk.mounted())
            QSKIP("A small disk needs root");
        const QString source = TestEnvironment::newTempPath(QStringLiteral("Master.jdb"));
        QFile in(source);
        QVERIFY(in.open(QIODevice::WriteOnly) && in.write(QByteArray(256 * 1024, 'm')) == 256 * 1024);
        in.close();
        const QString target = disk.path() + QStringLiteral("/Mastere.jdb");
        QFile older(target);
        QVERIFY(older.open(QIODevice::WriteOnly) && older.write("older copy") == 10);
        older.close();
        KvDbMaster master;
        QCOMPARE(master.utilEncryptFile(source, target, true), -1);
        // The older copy is read in full and must still be its ten bytes. This holds only if the
        // new content goes to a separate file that takes the name after it is complete; emptying
        // the target first would already have lost the old copy.
        QVERIFY(older.open(QIODevice::ReadOnly));
        QCOMPARE(older.readAll(), QByteArray("older copy"));
        QCOMPARE(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
                 QStringList{QStringLiteral("Mastere.jdb")});
    }

    // The names given are relative and the results are looked for under
    // TestEnvironment::workDir(), so the test depends on the process running in that folder. It
    // goes from a missing source, through a successful copy of three bytes, to a target folder
    // that does not exist.
    void scrambledCopyUsesWorkingDirectory()
    {
        KvDbMaster master;
        QDir work(TestEnvironment::workDir());
        QDir(work.filePath(QStringLiteral("db"))).removeRecursively();
        // Without "db/Master.jdb" nothing is written.
        QCOMPARE(master.utilEncryptFile(QStringLiteral("db/Master.jdb"), QStringLiteral("db/Mastere.jdb")), -1);
        QVERIFY(!work.exists(QStringLiteral("db/Mastere.jdb")));
        QVERIFY(work.mkpath(QStringLiteral("db")));
        QFile master_(work.filePath(QStringLiteral("db/Master.jdb")));
        QVERIFY(master_.open(QIODevice::WriteOnly));
        master_.write("abc");
        master_.close();
        // The same call that returned -1 above now returns 3, the number of bytes in the source;
        // only the presence of db/Master.jdb has changed in between.
        QCOMPARE(master.utilEncryptFile(QStringLiteral("db/Master.jdb"), QStringLiteral("db/Mastere.jdb")), 3);
        QCOMPARE(QFileInfo(work.filePath(QStringLiteral("db/Mastere.jdb"))).size(), 3);
        // A target that cannot be written.
        QCOMPARE(master.utilEncryptFile(QStringLiteral("db/Master.jdb"), QStringLiteral("nowhere/x.jdb")), -1);
    }
};

MERIDANE_TEST_MAIN(TestMaster)
#include "tst_master.moc"
