// The catalogue of journal databases: new ids and file names, copies, files
// added from outside, saving a record, deleting, listing.
#include "appfixture.h"
#include "seamrecorder.h"
#include "testenvironment.h"
#include "testmain.h"

#include "app/journalfile.h"
#include "base/quotedtext.h"

#include <QListWidget>
#include <QScopeGuard>

#include <fcntl.h>
#include <unistd.h>

namespace {
// Checks that a journal database is the same thing in the three places that describe it: the
// KvDbInfo record in gpMaster, the row in metadb, and the file with its own dbinfo table.
// Databases are made through the two forms of createDatabase(), one copying a catalogued database
// by id and one taking in a file by path, and are then saved, deleted or listed. Refusals are
// checked for what they leave behind as well as for their reason. dbinfoName() reads a file over a
// connection of its own, while openDatabaseName() asks the default connection, so together they
// show whether work on one database disturbed the one that is open.
QString dbinfoName(const QString &file)
{
    QString name;
    {
        // A named connection leaves the default one, and the journal open on it, alone. The inner
        // block ends the handle and the query before removeDatabase() runs, which Qt asks for when
        // a connection is removed.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("peek"));
        db.setDatabaseName(file);
        // Read-only, so looking at a file cannot change it, and a file that is not there is not
        // created by the look.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        db.open();
        QSqlQuery q(db);
        // When the file does not open or has no dbinfo table, exec() fails and the name stays
        // empty; the comparison in the calling test then fails.
        if (q.exec(QStringLiteral("SELECT name FROM dbinfo")) && q.next())
            name = q.value(0).toString();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("peek"));
    return name;
}

// Counts in the table itself, past the records in gpMaster. With 0 or 1 as the expected result it
// shows whether an operation reached the master database.
int metadbRows(int dbid)
{
    return AppFixture::masterValue(QStringLiteral("SELECT count(*) FROM metadb WHERE dbid = ?"), {dbid}).toInt();
}

QString openDatabaseName()
{
    // The default connection is the one the current journal is open on. The name read here shows
    // which file that is, whatever gpMaster says is current.
    QSqlQuery q(QSqlDatabase::database());
    return q.exec(QStringLiteral("SELECT name FROM dbinfo")) && q.next() ? q.value(0).toString() : QString();
}
}

// With Ann as the sole writer, the Basic Database is 1, hers is 2 and the next one made is 3, in
// jnls0003.jdb. Where Ben is created before her, he has 2, Ann has 3 and the next is 4. The ids
// and file names written out in the tests follow from this.
class TestCatalogue : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each data row also gets its own install, so files removed or replaced by links in one row
    // cannot reach the next.
    void init() { QVERIFY(AppFixture::freshInstall()); }

    // The number in the file name is padded to at least four digits and grows when it needs more:
    // 9 leads to jnls0010.jdb, 9999 to jnls10000.jdb.
    void nextDatabaseIdAndFileName_data()
    {
        QTest::addColumn<int>("largestId");
        QTest::addColumn<QString>("fileName");
        QTest::newRow("after 1") << 1 << "jnls0002.jdb";
        QTest::newRow("after 9") << 9 << "jnls0010.jdb";
        QTest::newRow("after 9999") << 9999 << "jnls10000.jdb";
    }

    void nextDatabaseIdAndFileName()
    {
        QFETCH(int, largestId);
        QFETCH(QString, fileName);
        // Id 1 is already there as the Basic Database, so the first row of the data needs no
        // insert.
        if (largestId > 1)
            QVERIFY(MasterSql::exec(QStringLiteral("INSERT INTO metadb (dbid, uid, name, path) VALUES (?, 7, 'x', 'x')"),
                                    {largestId}));
        // The row was inserted past gpMaster, which has to read the table again to learn of the
        // new largest id.
        gpMaster->initializeMetaDB();
        // Holds the time still, so the creation date of the new record can be compared as a fixed
        // text.
        FixedClock clock(QDateTime(QDate(2011, 2, 1), QTime(9, 30, 5)));
        // getNextDbInfo() prepares a record without entering it in the catalogue, so the caller
        // owns it; the unique_ptr deletes it.
        std::unique_ptr<KvDbInfo> next(gpMaster->getNextDbInfo(QStringLiteral("N"), QStringLiteral("D"), 3));
        QVERIFY(next);
        QCOMPARE(next->getId(), largestId + 1);
        QCOMPARE(next->getPath(), fileName);
        QCOMPARE(next->getOwnerId(), 3);
        QCOMPARE(next->getCreationDateTimeString(), QStringLiteral("2011-02-01 09:30:05"));
        QVERIFY(!next->isSystemUse());
        QVERIFY(!gpMaster->getDbInfo(largestId + 1)); // not registered
    }

    void nextDatabaseNeedsWriterAndCatalogue()
    {
        QVERIFY(!gpMaster->getNextDbInfo(QStringLiteral("N"), QString(), -1)); // no writer at all
        // A master that has read no catalogue knows no largest id to count from, so it has to
        // refuse rather than start at a number that may be in use.
        KvDbMaster empty;
        QVERIFY(!empty.getNextDbInfo(QStringLiteral("N"), QString(), 3));
    }

    // A copy needs a dbinfo entry of its own, since the file it is made from carries the name of
    // the source. The source and the open database must come through unchanged.
    void copyIsRegisteredWithItsOwnDbinfo()
    {
        KvUser *ann = AppFixture::logInNewWriter(QStringLiteral("Ann"));
        QVERIFY(ann);
        // Holds both kinds of quotes, so the name has to reach the row and the file as a value and
        // not as part of a statement's text.
        const QString name = QStringLiteral("Ann's \"Work\" db");
        // Takes the target folder, then the id of the source. With -1 at the end the new database
        // belongs to the writer who is logged in, as the owner check below shows.
        KvDbInfo *copy = gpMaster->createDatabase(name, QStringLiteral("a copy"), ann->getDirPath(),
                                                  ann->getDefaultDbId(), -1);
        QVERIFY(copy);
        QCOMPARE(copy->getId(), 3);
        QCOMPARE(copy->getOwnerId(), ann->getId());
        QCOMPARE(gpMaster->getDbInfo(3), copy);
        QCOMPARE(AppFixture::masterValue(QStringLiteral("SELECT name FROM metadb WHERE dbid = 3")).toString(), name);
        const QString file = DataLocation::writerFolder(QStringLiteral("ann")) + QStringLiteral("/jnls0003.jdb");
        // Read from the new file. A plain copy without the rewriting of dbinfo would still say
        // "Database for Ann".
        QCOMPARE(dbinfoName(file), name);
        // The source keeps its own description, and stays current and open.
        QCOMPARE(dbinfoName(gpMaster->filePathFor(gpMaster->getDbInfo(2))), QStringLiteral("Database for Ann"));
        QCOMPARE(gpMaster->getCurrentDbInfo()->getId(), 2);
        QCOMPARE(openDatabaseName(), QStringLiteral("Database for Ann"));
    }

    void copyOfOpenDatabaseLeavesOutUncommittedChanges()
    {
        KvUser *ann = AppFixture::logInNewWriter(QStringLiteral("Ann"));
        QSqlDatabase open = QSqlDatabase::database();
        // Leaves a change pending on the open journal while that same journal is the source of the
        // copy. The copy must hold the committed state.
        QVERIFY(open.transaction());
        QSqlQuery q(open);
        QVERIFY(q.exec(QStringLiteral("INSERT INTO startup (field, value) VALUES ('pending', 'x')")));
        QVERIFY(gpMaster->createDatabase(QStringLiteral("Snapshot"), QString(), ann->getDirPath(), 2, -1));
        // The rollback succeeds only if the transaction is still running, so this also shows that
        // the copying did not end it.
        QVERIFY(open.rollback());
        {
            // Scoped like the connection in dbinfoName(): handle and query must be gone before the
            // name "peek" is removed.
            QSqlDatabase copy = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("peek"));
            copy.setDatabaseName(gpMaster->filePathFor(gpMaster->getDbInfo(3)));
            QVERIFY(copy.open());
            QSqlQuery check(copy);
            QVERIFY(check.exec(QStringLiteral("SELECT count(*) FROM startup WHERE field = 'pending'")));
            QVERIFY(check.next());
            QCOMPARE(check.value(0).toInt(), 0);
        }
        QSqlDatabase::removeDatabase(QStringLiteral("peek"));
    }

    // Ids are counted over the whole catalogue. Ann sees the Basic Database and her own, whose
    // largest id is 2, but counting from there would give 3, which is Ben's; the right id is 4.
    void newIdsCountEveryWritersDatabases()
    {
        KvUser *ann = AppFixture::addWriter(QStringLiteral("Ann"));
        KvUser *ben = AppFixture::addWriter(QStringLiteral("Ben"));
        QCOMPARE(ann->getDefaultDbId(), 2);
        QCOMPARE(ben->getDefaultDbId(), 3);
        // Done by hand because addWriter() alone is used here; createDatabase() then works for Ann
        // as the current writer.
        gpMaster->setCurrentUser(ann->getId());
        KvDbInfo *copy = gpMaster->createDatabase(QStringLiteral("Second"), QString(), ann->getDirPath(), 2, -1);
        QVERIFY(copy);
        QCOMPARE(copy->getId(), 4);
    }

    // Names tell databases apart within the writer's list: the writer's own
    // and the Basic Database, which every writer sees.
    void namesAreUniqueIgnoringCase_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("system database") << "basic DATABASE";
        QTest::newRow("the writer's own") << "DATABASE for ann";
    }

    // Ben is there to shift the numbers: Ann's database is 3, and the refused one would have been
    // 4. Neither a record nor a row with that id may exist.
    void namesAreUniqueIgnoringCase()
    {
        QFETCH(QString, name);
        AppFixture::addWriter(QStringLiteral("Ben"));
        KvUser *ann = AppFixture::logInNewWriter(QStringLiteral("Ann"));
        // Created after the set-up, so it holds the messages of the refused call and nothing from
        // before.
        SeamRecorder seams;
        QVERIFY(!gpMaster->createDatabase(name, QString(), ann->getDirPath(), 1, -1));
        // A name that is taken is told to the writer in a message. Comparing the whole list also
        // shows that it is told once.
        QCOMPARE(seams.messageTexts(), QStringList{QStringLiteral("There is already a database by this name \n")});
        QVERIFY(seams.messages.first().informativeText.startsWith(
            QStringLiteral("Databases must have different names. Names are case-insensitive ")));
        QCOMPARE(seams.messages.first().buttons, QMessageBox::StandardButtons(QMessageBox::Close));
        QVERIFY(!gpMaster->getDbInfo(4));
        QCOMPARE(metadbRows(4), 0);
    }

    // Another writer's names are no part of the writer's list: a database
    // may bear one (in any letter case), without a word about it.
    void anotherWritersNameIsFree()
    {
        AppFixture::addWriter(QStringLiteral("Ben"));
        KvUser *ann = AppFixture::logInNewWriter(QStringLiteral("Ann"));
        SeamRecorder seams;
        // The name equals Ben's but for case. If names were compared over the whole catalogue,
        // this call would be refused.
        KvDbInfo *made =
            gpMaster->createDatabase(QStringLiteral("database FOR ben"), QString(), ann->getDirPath(), 1, -1);
        QVERIFY(made);
        QVERIFY(seams.messages.isEmpty());
        QCOMPARE(made->getOwnerId(), ann->getId());
        QCOMPARE(metadbRows(made->getId()), 1);
        // Within Ann's list the name is taken now.
        QVERIFY(!gpMaster->createDatabase(QStringLiteral("Database for Ben"), QString(), ann->getDirPath(), 1, -1));
        QCOMPARE(seams.messageTexts(), QStringList{QStringLiteral("There is already a database by this name \n")});
    }

    // Each row names one thing that is put wrong; the test leaves the rest in order, so the
    // refusal can have no other cause.
    void failedCopyRegistersNothing_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::newRow("unknown source") << "unknown";
        QTest::newRow("source file missing") << "missing";
        QTest::newRow("stale file in the way") << "stale";
        QTest::newRow("no target folder") << "folder";
    }

    void failedCopyRegistersNothing()
    {
        QFETCH(QString, failure);
        KvUser *ann = AppFixture::logInNewWriter(QStringLiteral("Ann"));
        // The path the copy would get: Ann's own database is 2, so the next file is jnls0003.jdb.
        const QString stale = DataLocation::writerFolder(ann->getDirPath()) + QStringLiteral("/jnls0003.jdb");
        // Starts from values that would work, the Basic Database and Ann's folder. Each of the
        // branches below then spoils one of them.
        int source = 1;
        QString folder = ann->getDirPath();
        if (failure == QLatin1String("unknown"))
            source = 42;
        if (failure == QLatin1String("missing"))
            QVERIFY(QFile::remove(gpMaster->filePathFor(AppFixture::basicDatabase())));
        // A file that already has the target's name but belongs to no record. The copy has to fail
        // rather than replace it, and its content is compared afterwards.
        if (failure == QLatin1String("stale")) {
            QFile file(stale);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("someone else's file");
        }
        // A folder that was never made: the copy must not create it in order to succeed.
        if (failure == QLatin1String("folder"))
            folder = QStringLiteral("nowhere");
        QVERIFY(!gpMaster->createDatabase(QStringLiteral("Copy"), QString(), folder, source, -1));
        QVERIFY(!gpMaster->getDbInfo(3));
        QCOMPARE(metadbRows(3), 0);
        if (failure == QLatin1String("stale")) {
            QFile file(stale);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), QByteArray("someone else's file"));
        } else {
            QVERIFY(!QFile::exists(stale));
        }
        // No half-made copies are left behind.
        QCOMPARE(QDir(DataLocation::writerFolder(ann->getDirPath())).entryList(QDir::Files | QDir::Hidden).size(),
                 failure == QLatin1String("stale") ? 2 : 1);
    }

    // Whether two paths name one file is asked of the file, not of its name
    // read as text. In the folder: "f" and "g", files; "lf", a link to "f";
    // "hf", a hard link of "f"; "l1" and "l2", links to files named by the
    // bytes 0xFF and 0xFE, which both read as U+FFFD.
    void sameFileIsTheFileNotItsName_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("same");
        QTest::newRow("one name") << QStringLiteral("f") << QStringLiteral("f") << true;
        QTest::newRow("through a link") << QStringLiteral("f") << QStringLiteral("lf") << true;
        QTest::newRow("a hard link") << QStringLiteral("f") << QStringLiteral("hf") << true;
        QTest::newRow("two files") << QStringLiteral("f") << QStringLiteral("g") << false;
        // Both targets turn into the same text when read as a QString, so a comparison of resolved
        // names would call them equal. They are two files.
        QTest::newRow("links to names that read alike") << QStringLiteral("l1") << QStringLiteral("l2") << false;
        QTest::newRow("a file that is not there") << QStringLiteral("f") << QStringLiteral("none") << false;
    }

    // Builds the whole folder for each row and compares two of its names. The files are made with
    // system calls, since two of the names are single bytes that are not valid UTF-8.
    void sameFileIsTheFileNotItsName()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(bool, same);
        const QString folder = TestEnvironment::newTempPath(QStringLiteral("same"));
        QVERIFY(QDir().mkpath(folder));
        // Kept as bytes from here on: a name with 0xFF or 0xFE in it would not survive being
        // turned into a QString and back.
        const QByteArray bytes = QFile::encodeName(folder) + '/';
        // Set before the files are made, so it also runs when a QVERIFY below returns early. It
        // removes the two files by their bytes, as a QString cannot carry their names.
        const auto removed = qScopeGuard([&] {
            ::unlink((bytes + "\xff").constData());
            ::unlink((bytes + "\xfe").constData());
        });
        for (const char *name : {"f", "g", "\xff", "\xfe"}) {
            // O_EXCL makes the call fail if the name exists, so each name is sure to be a new file
            // of its own.
            const int fd = ::open((bytes + name).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            QVERIFY(fd >= 0 && ::close(fd) == 0);
        }
        // The target is relative and is looked up from the folder of the link, so "f" means the
        // file next to it.
        QVERIFY(::symlink("f", (bytes + "lf").constData()) == 0);
        QVERIFY(::link((bytes + "f").constData(), (bytes + "hf").constData()) == 0);
        QVERIFY(::symlink("\xff", (bytes + "l1").constData()) == 0);
        QVERIFY(::symlink("\xfe", (bytes + "l2").constData()) == 0);
        // For the row "none" the second path names nothing; the answer has to be false, even
        // though the first file is there.
        QCOMPARE(JournalFile::sameFile(folder + QLatin1Char('/') + first, folder + QLatin1Char('/') + second), same);
    }

    // The form of createDatabase() that takes a path makes a copy in the writer's folder. The copy
    // gets the new name in its dbinfo, and the chosen file keeps its own.
    void addsExternalFileAsConsistentCopy()
    {
        KvUser *ann = AppFixture::logInNewWriter(QStringLiteral("Ann"));
        const QString outside = TestEnvironment::newTempPath(QStringLiteral("outside.jdb"));
        // Overwrite::Never makes the set-up fail when the path is already in use, instead of
        // testing with some earlier file.
        QVERIFY(JournalFile::copy(TestDatabases::basicDatabaseFile(), outside, JournalFile::Overwrite::Never));
        KvDbInfo *added = gpMaster->createDatabase(QStringLiteral("From \"outside\""), QStringLiteral("d"),
                                                   ann->getDirPath(), outside);
        QVERIFY(added);
        QCOMPARE(added->getOwnerId(), ann->getId());
        QCOMPARE(dbinfoName(gpMaster->filePathFor(added)), QStringLiteral("From \"outside\""));
        QCOMPARE(dbinfoName(outside), QStringLiteral("Basic Database")); // the chosen file is untouched
    }

    // The rows get further one after the other: no file, a file without content, content that
    // SQLite does not read, and a proper database that lacks the journal's tables. Each has its
    // own reason.
    void externalFileThatIsNoJournalIsNotAdded_data()
    {
        QTest::addColumn<QByteArray>("content"); // "none": no file at all; "tables": a database of other tables
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing") << QByteArray("none") << "The file does not exist.";
        QTest::newRow("empty file") << QByteArray() << "The file is empty: it is not a journal database.";
        // The words after the colon are SQLite's own, passed on in the reason.
        QTest::newRow("not a database") << QByteArray("just some text\n")
                                        << "It cannot be read: file is not a database";
        QTest::newRow("other tables") << QByteArray("tables")
                                      << "It is not a journal database: it has no table \"startup\".";
    }

    void externalFileThatIsNoJournalIsNotAdded()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, reason);
        KvUser *ann = AppFixture::logInNewWriter(QStringLiteral("Ann"));
        const QString outside = TestEnvironment::newTempPath(QStringLiteral("outside.jdb"));
        // Needs a real SQLite file, so it is made over a connection and not written as bytes. The
        // block closes the connection before it is removed.
        if (content == "tables") {
            {
                QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
                db.setDatabaseName(outside);
                QVERIFY(db.open());
                QVERIFY(QSqlQuery(db).exec(QStringLiteral("CREATE TABLE notes (id INTEGER PRIMARY KEY, text TEXT)")));
            }
            QSqlDatabase::removeDatabase(QStringLiteral("other"));
        } else if (content != "none") {
            QFile file(outside);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        SeamRecorder seams;
        QVERIFY(!gpMaster->createDatabase(QStringLiteral("X"), QString(), ann->getDirPath(), outside));
        // The refusal of a file is reported through lastError() alone; a message box from within
        // createDatabase() would make this list non-empty.
        QVERIFY(seams.messages.isEmpty());
        // The isolates are taken out so that the text can be compared with the path as it is.
        QCOMPARE(QuotedText::withoutIsolates(gpMaster->lastError()),
                 QStringLiteral("The file \"%1\" cannot be added. %2").arg(outside, reason));
        QCOMPARE(metadbRows(3), 0);
        QVERIFY(!QFile::exists(DataLocation::writerFolder(ann->getDirPath()) + QStringLiteral("/jnls0003.jdb")));
        QCOMPARE(QFileInfo::exists(outside), content != "none"); // never created
    }

    // Its code would run on the writer's saves; a copy would keep it.
    void externalFileCarryingCodeIsNotAdded_data() { AppFixture::foreignSchemaCases(); }

    // Takes its cases from the fixture: the statements to run in an otherwise usable journal, and
    // the reason expected for them. Nothing may be registered or copied, as with a file that is no
    // journal.
    void externalFileCarryingCodeIsNotAdded()
    {
        QFETCH(QStringList, statements);
        QFETCH(QString, reason);
        KvUser *ann = AppFixture::logInNewWriter(QStringLiteral("Ann"));
        const QString outside = TestDatabases::journalWithStatements(statements);
        // An empty path means the journal could not be prepared; without this check the refusal
        // below might come from the empty path.
        QVERIFY(!outside.isEmpty());
        SeamRecorder seams;
        QVERIFY(!gpMaster->createDatabase(QStringLiteral("X"), QString(), ann->getDirPath(), outside));
        QCOMPARE(QuotedText::withoutIsolates(gpMaster->lastError()),
                 QStringLiteral("The file \"%1\" cannot be added. %2").arg(outside, reason));
        QCOMPARE(metadbRows(3), 0);
        QVERIFY(!QFile::exists(DataLocation::writerFolder(ann->getDirPath()) + QStringLiteral("/jnls0003.jdb")));
    }

    // A Writer's journals are that Writer's alone: the file of a database in
    // another Writer's list is refused, however the chosen path reaches it
    // (the file itself counts, not its name), with a reason that names
    // nobody. A journal file that no list holds
    // is added: a copy, or a file left in a Writer's folder after the master
    // database was lost; and so is the Writer's own.
    void anotherWritersJournalIsNotAdded_data()
    {
        // A keyword that picks the set-up in the test; "path" has no branch there, since Ben's own
        // path is what it starts from.
        QTest::addColumn<QString>("reach");
        QTest::addColumn<bool>("refused");
        QTest::newRow("its path") << "path" << true;
        QTest::newRow("its path spelled otherwise") << "spelled" << true;
        QTest::newRow("a symbolic link to it") << "link" << true;
        QTest::newRow("a symbolic link to its folder") << "folder link" << true;
        QTest::newRow("a hard link of it") << "hard link" << true;
        QTest::newRow("a copy of it") << "copy" << false;
        // Shows that lying in Ben's folder is not what counts: without a row in the catalogue the
        // file is in nobody's list.
        QTest::newRow("a file in that folder no list holds") << "unlisted" << false;
        QTest::newRow("the writer's own journal") << "own" << false;
    }

    // Ben has database 2 and Ann 3, so the new one would be 4. The branches change the path
    // through which Ben's file, or a file that may be taken, is reached; the check at the end is
    // the same for each outcome.
    void anotherWritersJournalIsNotAdded()
    {
        QFETCH(QString, reach);
        QFETCH(bool, refused);
        KvUser *ben = AppFixture::addWriter(QStringLiteral("Ben"));
        KvUser *ann = AppFixture::logInNewWriter(QStringLiteral("Ann"));
        QVERIFY(ben && ann);
        const QString bensFolder = DataLocation::writerFolder(ben->getDirPath());
        const QString bens = gpMaster->filePathFor(gpMaster->getDbInfo(ben->getDefaultDbId()));
        const QString fileName = QFileInfo(bens).fileName();
        const QString elsewhere = TestEnvironment::newTempPath(QStringLiteral("chosen.jdb"));
        QString chosen = bens;
        // Goes up and down again and adds a dot and a doubled slash, for example
        // ben/../ben/.//jnls0002.jdb. It is the same file, though the text differs from the stored
        // path.
        if (reach == QLatin1String("spelled"))
            chosen = bensFolder + QStringLiteral("/../") + ben->getDirPath() + QStringLiteral("/.//") + fileName;
        if (reach == QLatin1String("link")) {
            QVERIFY(QFile::link(bens, elsewhere));
            chosen = elsewhere;
        }
        // Here the file itself is no link; the link is one step up in the path, so looking at the
        // last part of the path alone would not find it.
        if (reach == QLatin1String("folder link")) {
            const QString linked = TestEnvironment::newTempPath(QStringLiteral("folder"));
            QVERIFY(QFile::link(bensFolder, linked));
            chosen = linked + QLatin1Char('/') + fileName;
        }
        if (reach == QLatin1String("hard link")) {
            // A hard link has a name of its own and nothing to follow, so resolving the path leads
            // back to the path itself. What gives it away is that both names lead to one file.
            QCOMPARE(::link(QFile::encodeName(bens).constData(), QFile::encodeName(elsewhere).constData()), 0);
            chosen = elsewhere;
        }
        if (reach == QLatin1String("copy")) {
            QVERIFY(JournalFile::copy(bens, elsewhere, JournalFile::Overwrite::Never));
            chosen = elsewhere;
        }
        if (reach == QLatin1String("unlisted")) {
            // Number 99 appears in no row, so this is a journal in Ben's folder that the catalogue
            // does not know.
            chosen = bensFolder + QStringLiteral("/jnls0099.jdb");
            QVERIFY(JournalFile::copy(bens, chosen, JournalFile::Overwrite::Never));
        }
        // Her own database may be added again: this makes a further copy with a new id, not a
        // second record for the same file.
        if (reach == QLatin1String("own"))
            chosen = gpMaster->filePathFor(gpMaster->getDbInfo(ann->getDefaultDbId()));

        SeamRecorder seams;
        KvDbInfo *added = gpMaster->createDatabase(QStringLiteral("Added"), QString(), ann->getDirPath(), chosen);
        QVERIFY(seams.messages.isEmpty());
        if (!refused) {
            QVERIFY2(added, qPrintable(gpMaster->lastError()));
            QCOMPARE(added->getOwnerId(), ann->getId());
            QVERIFY(QFileInfo::exists(gpMaster->filePathFor(added)));
            // The rows that are accepted end here; the checks below are for refusals.
            return;
        }
        QVERIFY(!added);
        QCOMPARE(QuotedText::withoutIsolates(gpMaster->lastError()),
                 QStringLiteral("The file \"%1\" cannot be added. It is a journal in another Writer's list of "
                                "databases, and a Writer's journals are that Writer's alone.")
                     .arg(chosen));
        QCOMPARE(metadbRows(4), 0);
        QVERIFY(!gpMaster->getDbInfo(4));
        // Nothing may be copied before the refusal, not even under the name that the next id, 4,
        // would have given.
        QVERIFY(!QFile::exists(DataLocation::writerFolder(ann->getDirPath()) + QStringLiteral("/jnls0004.jdb")));
    }

    // Nor is another Writer's database copied into the list of a Writer who
    // does not see it; the Writer's own databases and the model of new
    // Writers' databases are.
    void anotherWritersDatabaseIsNotCopied()
    {
        // Ben's database is named by its id here, so no path is involved and the message mentions
        // no file. The two calls at the end show that Ann's own database and the Basic Database
        // remain usable as sources.
        KvUser *ben = AppFixture::addWriter(QStringLiteral("Ben"));
        KvUser *ann = AppFixture::logInNewWriter(QStringLiteral("Ann"));
        SeamRecorder seams;
        QVERIFY(
            !gpMaster->createDatabase(QStringLiteral("Copy"), QString(), ann->getDirPath(), ben->getDefaultDbId(), -1));
        QCOMPARE(gpMaster->lastError(),
                 QStringLiteral("The database cannot be copied. It is a journal in another Writer's list of "
                                "databases, and a Writer's journals are that Writer's alone."));
        QVERIFY(seams.messages.isEmpty());
        QCOMPARE(metadbRows(4), 0);
        // Made after the refusal, which also shows that the refused call left nothing that stands
        // in the way of the next one.
        QVERIFY(
            gpMaster->createDatabase(QStringLiteral("Mine"), QString(), ann->getDirPath(), ann->getDefaultDbId(), -1));
        QVERIFY(gpMaster->createDatabase(QStringLiteral("Model"), QString(), ann->getDirPath(),
                                         AppFixture::basicDatabase()->getId(), -1));
    }

    // A database of the Writer's list is copied, and its record written into
    // its file, from its own file only: another Writer's journal put at its
    // name (a symbolic link, a hard link) is neither copied nor written, with
    // a reason that names nobody.
    void anotherWritersJournalAtAnOwnNameIsNeitherCopiedNorWritten_data()
    {
        QTest::addColumn<bool>("hardLink");
        QTest::addColumn<QString>("reason");
        QTest::newRow("a symbolic link") << false
                                         << "It is a symbolic link: a Writer's journal is used through its own file "
                                            "only, never through a link.";
        QTest::newRow("a hard link") << true
                                     << "It is a journal in another Writer's list of databases, and a Writer's "
                                        "journals are that Writer's alone.";
    }

    // Ann's second database has its file replaced by a link to Ben's. Copying from it and saving
    // its record must both fail, and Ben's file must be the same, byte for byte, as before.
    void anotherWritersJournalAtAnOwnNameIsNeitherCopiedNorWritten()
    {
        QFETCH(bool, hardLink);
        QFETCH(QString, reason);
        KvUser *ben = AppFixture::addWriter(QStringLiteral("Ben"));
        KvUser *ann = AppFixture::logInNewWriter(QStringLiteral("Ann"));
        QVERIFY(ben && ann);
        // A second database is used because Ann's first one is current and open; the file of this
        // one can be exchanged without touching the open journal.
        KvDbInfo *second =
            gpMaster->createDatabase(QStringLiteral("Second"), QString(), ann->getDirPath(), ann->getDefaultDbId(), -1);
        QVERIFY(second);
        const QString own = gpMaster->filePathFor(second);
        const QString bens = gpMaster->filePathFor(gpMaster->getDbInfo(ben->getDefaultDbId()));
        // Frees the name, as a link cannot be made over an existing file.
        QVERIFY(QFile::remove(own));
        if (hardLink)
            QCOMPARE(::link(QFile::encodeName(bens).constData(), QFile::encodeName(own).constData()), 0);
        else
            QVERIFY(QFile::link(bens, own));
        QFile bensFile(bens);
        QVERIFY(bensFile.open(QIODevice::ReadOnly));
        // Taken after the link is in place and before the two attempts, so a difference later can
        // come from them alone.
        const QByteArray before = bensFile.readAll();
        bensFile.close();

        SeamRecorder seams;
        QVERIFY(!gpMaster->createDatabase(QStringLiteral("Copy"), QString(), ann->getDirPath(), second->getId(), -1));
        QCOMPARE(QuotedText::withoutIsolates(gpMaster->lastError()),
                 QStringLiteral("The database file \"%1\" cannot be copied. %2").arg(own, reason));
        // The refused copy would have had the id after the second database's: 5, since Ben has 2,
        // Ann 3 and the second database 4.
        QCOMPARE(metadbRows(second->getId() + 1), 0);
        QVERIFY(!gpMaster->getDbInfo(QStringLiteral("Copy")));

        second->setName(QStringLiteral("Renamed"));
        QVERIFY(!gpMaster->saveDbInfo(second));
        QCOMPARE(QuotedText::withoutIsolates(gpMaster->lastError()),
                 QStringLiteral("The file \"%1\" cannot be written. %2").arg(own, reason));
        // A failed save sets the record in memory back to the stored values, so windows do not go
        // on showing a name that was not saved.
        QCOMPARE(second->getName(), QStringLiteral("Second"));
        QCOMPARE(AppFixture::masterValue(QStringLiteral("SELECT name FROM metadb WHERE dbid = ?"), {second->getId()})
                     .toString(),
                 QStringLiteral("Second"));
        QVERIFY(seams.messages.isEmpty());
        QVERIFY(bensFile.open(QIODevice::ReadOnly));
        QCOMPARE(bensFile.readAll(), before);
        // Adds to the comparison of bytes that the journal can still be read and bears Ben's name.
        QCOMPARE(dbinfoName(bens), QStringLiteral("Database for Ben"));
    }

    // A Writer's folder that is a symbolic link takes no copy and is not
    // copied from, and no record is written into a journal there: through
    // the link the files could be any folder's, another Writer's among
    // them. The reason is said, and nothing is listed or written.
    void aWritersFolderThatIsALinkIsNeitherCopiedNorWritten_data()
    {
        // Chooses what is tried: the folder as the target of a copy, as its source, or as the
        // place of a file whose record is saved.
        QTest::addColumn<QString>("what");
        QTest::newRow("a copy of the Basic Database into it") << "copy into";
        QTest::newRow("a copy of a database of it") << "copy from";
        QTest::newRow("a database of it renamed") << "rename";
    }

    // The folder is moved elsewhere and a link to it takes its place, so each file is still
    // reached under its old path. What the operations meet is the link alone, not a missing file.
    void aWritersFolderThatIsALinkIsNeitherCopiedNorWritten()
    {
        QFETCH(QString, what);
        KvUser *ann = AppFixture::logInNewWriter(QStringLiteral("Ann"));
        QVERIFY(ann);
        KvDbInfo *second =
            gpMaster->createDatabase(QStringLiteral("Second"), QString(), ann->getDirPath(), ann->getDefaultDbId(), -1);
        QVERIFY(second);
        const QString own = gpMaster->filePathFor(second);
        const QString folder = DataLocation::writerFolder(ann->getDirPath());
        const QString elsewhere = TestEnvironment::newTempPath(QStringLiteral("ann"));
        QVERIFY(QDir().rename(folder, elsewhere));
        QVERIFY(QFile::link(elsewhere, folder));
        // The names in the real folder before the attempt; hidden files are included so that a
        // half-made copy would show up.
        const QStringList before = QDir(elsewhere).entryList(QDir::Files | QDir::Hidden);
        const QString reason = QStringLiteral("Its folder is a symbolic link: a Writer's journal is used through its "
                                              "own folder and file only, never through a link.");

        SeamRecorder seams;
        if (what == QLatin1String("rename")) {
            second->setName(QStringLiteral("Renamed"));
            QVERIFY(!gpMaster->saveDbInfo(second));
            QCOMPARE(QuotedText::withoutIsolates(gpMaster->lastError()),
                     QStringLiteral("The file \"%1\" cannot be written. %2").arg(own, reason));
            // As with a file that is a link, the record returns to its stored name when the save
            // is refused.
            QCOMPARE(second->getName(), QStringLiteral("Second"));
        } else {
            // The Basic Database lies outside Ann's folder, so for "copy into" the source is in
            // order and the target alone is at fault.
            const int source =
                what == QLatin1String("copy into") ? AppFixture::basicDatabase()->getId() : second->getId();
            QVERIFY(!gpMaster->createDatabase(QStringLiteral("Copy"), QString(), ann->getDirPath(), source, -1));
            const QString said = QuotedText::withoutIsolates(gpMaster->lastError());
            // Both copies are refused for the place they would be written to, so the message
            // begins with the linked folder. The file name after it is left open.
            QVERIFY2(said.startsWith(QStringLiteral("The database file \"%1/").arg(folder))
                         && said.endsWith(QStringLiteral("\" cannot be written. ") + reason),
                     qPrintable(said));
            QCOMPARE(metadbRows(second->getId() + 1), 0);
        }
        QVERIFY(seams.messages.isEmpty());
        QCOMPARE(QDir(elsewhere).entryList(QDir::Files | QDir::Hidden), before);
        // Reads through the link on purpose: dbinfoName() opens the path as it is, and finds the
        // old name in the file.
        QCOMPARE(dbinfoName(own), QStringLiteral("Second"));
    }

    // A nameless database could not be told from the others.
    void emptyDatabaseNamesAreRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("empty") << "";
        QTest::newRow("blanks") << "   ";
        QTest::newRow("tab and line break") << "\t\n";
    }

    // Tries the nameless database in three ways: copied by id, added by path and renamed. White
    // space alone counts as no name.
    void emptyDatabaseNamesAreRefused()
    {
        QFETCH(QString, name);
        KvUser *ann = AppFixture::logInNewWriter(QStringLiteral("Ann"));
        // A proper journal, so that the name is the one reason the second call can be refused for.
        const QString outside = TestEnvironment::newTempPath(QStringLiteral("outside.jdb"));
        QVERIFY(JournalFile::copy(TestDatabases::basicDatabaseFile(), outside, JournalFile::Overwrite::Never));
        SeamRecorder seams;
        QVERIFY(!gpMaster->createDatabase(name, QString(), ann->getDirPath(), 2, -1));
        QVERIFY(!gpMaster->createDatabase(name, QString(), ann->getDirPath(), outside));
        // One message for each of the two calls. Creating stops at the name, before an id is used
        // up or a file is made.
        QCOMPARE(seams.messageTexts(), (QStringList{QStringLiteral("A database needs a name \n"),
                                                    QStringLiteral("A database needs a name \n")}));
        QCOMPARE(metadbRows(3), 0);

        // Ann's first database, which is also the current one. Saving is refused, and both record
        // and row keep the earlier name.
        KvDbInfo *mine = gpMaster->getDbInfo(2);
        mine->setName(name);
        QVERIFY(!gpMaster->saveDbInfo(mine));
        QCOMPARE(mine->getName(), QStringLiteral("Database for Ann"));
        QCOMPARE(AppFixture::masterValue(QStringLiteral("SELECT name FROM metadb WHERE dbid = 2")).toString(),
                 QStringLiteral("Database for Ann"));
    }

    // The database being saved is not the current one, so its file has to be written without
    // taking the place of the journal that is open.
    void savingWritesCatalogueRowAndOwnFile()
    {
        KvUser *ann = AppFixture::logInNewWriter(QStringLiteral("Ann"));
        KvDbInfo *other = gpMaster->createDatabase(QStringLiteral("Other"), QString(), ann->getDirPath(), 2, -1);
        other->setName(QStringLiteral("Renamed 'one'"));
        other->setLastBackupDateTime(QStringLiteral("2011-03-08 14:05:09"));
        other->setLastBackupLocation(QStringLiteral("/backups/x.jdb"));
        // One call writes both places, the row in metadb and the dbinfo of the database's own
        // file; the checks below read each of them separately.
        QVERIFY(gpMaster->saveDbInfo(other));
        QCOMPARE(AppFixture::masterValue(QStringLiteral("SELECT name FROM metadb WHERE dbid = 3")).toString(),
                 QStringLiteral("Renamed 'one'"));
        QCOMPARE(AppFixture::masterValue(QStringLiteral("SELECT last_backup_date FROM metadb WHERE dbid = 3")).toString(),
                 QStringLiteral("2011-03-08 14:05:09"));
        QCOMPARE(dbinfoName(gpMaster->filePathFor(other)), QStringLiteral("Renamed 'one'"));
        // The database that was current is current and open as before.
        QCOMPARE(gpMaster->getCurrentDbInfo()->getId(), 2);
        QCOMPARE(openDatabaseName(), QStringLiteral("Database for Ann"));
    }

    // The name differs from Ann's first database by case alone, so saving must fail. The record
    // goes back to "Other", and the file must not have received the new name before the refusal.
    void failedSaveKeepsStoredRecord()
    {
        KvUser *ann = AppFixture::logInNewWriter(QStringLiteral("Ann"));
        KvDbInfo *other = gpMaster->createDatabase(QStringLiteral("Other"), QString(), ann->getDirPath(), 2, -1);
        other->setName(QStringLiteral("DATABASE FOR ANN")); // taken in the master database
        QVERIFY(!gpMaster->saveDbInfo(other));
        QCOMPARE(other->getName(), QStringLiteral("Other"));
        QCOMPARE(dbinfoName(gpMaster->filePathFor(other)), QStringLiteral("Other"));
    }

    void deletingRemovesRowRecordAndFile()
    {
        KvUser *ann = AppFixture::logInNewWriter(QStringLiteral("Ann"));
        KvDbInfo *other = gpMaster->createDatabase(QStringLiteral("Other"), QString(), ann->getDirPath(), 2, -1);
        // Fetched before the delete, while the record is still in the catalogue.
        const QString file = gpMaster->filePathFor(other);
        QVERIFY(QFile::exists(file));
        QVERIFY(gpMaster->deleteDatabase(3));
        QVERIFY(!gpMaster->getDbInfo(3));
        QCOMPARE(metadbRows(3), 0);
        QVERIFY(!QFile::exists(file));
        // Ann's first journal is the one file left; a deleted file that was merely renamed would
        // be counted as a second.
        QCOMPARE(QDir(DataLocation::writerFolder(ann->getDirPath())).entryList(QDir::Files | QDir::Hidden).size(), 1);
        // The largest id is free again, with the same file name.
        KvDbInfo *again = gpMaster->createDatabase(QStringLiteral("Again"), QString(), ann->getDirPath(), 2, -1);
        QVERIFY(again);
        QCOMPARE(again->getId(), 3);
        QCOMPARE(again->getPath(), QStringLiteral("jnls0003.jdb"));
    }

    // A newer database takes a deleted one's number and file name; the
    // deleted one's record, which a window may still hold, is never written
    // over it, and is told from it.
    void deletedRecordIsNeverSavedOverItsSuccessor()
    {
        KvUser *ann = AppFixture::logInNewWriter(QStringLiteral("Ann"));
        // This pointer is used again after the delete, so deleteDatabase() must take the record
        // out of the catalogue without destroying it.
        KvDbInfo *old =
            gpMaster->createDatabase(QStringLiteral("Old"), QStringLiteral("old"), ann->getDirPath(), 2, -1);
        QVERIFY(old);
        QVERIFY(gpMaster->deleteDatabase(old->getId()));
        KvDbInfo *newer =
            gpMaster->createDatabase(QStringLiteral("Newer"), QStringLiteral("copied"), ann->getDirPath(), 2, -1);
        QVERIFY(newer);
        // Id and file name are both the same, so neither can tell the two records apart. This is
        // the case the checks below are about.
        QCOMPARE(newer->getId(), old->getId());
        QCOMPARE(newer->getPath(), old->getPath());
        // liveDbInfo() answers with the record now in the catalogue for the same database, and
        // with null when that database is gone, although another one bears its id.
        QCOMPARE(gpMaster->liveDbInfo(old), nullptr);
        QVERIFY(gpMaster->wasDeleted(old));
        QCOMPARE(gpMaster->liveDbInfo(newer), newer);
        QVERIFY(!gpMaster->wasDeleted(newer));

        old->setDescription(QStringLiteral("edited in a window that still showed it"));
        // Going by the id, this save would land in the row and the file of the newer database. It
        // has to fail before writing either, as the three reads below show.
        QVERIFY(!gpMaster->saveDbInfo(old));
        QVERIFY2(gpMaster->lastError().contains(QLatin1String("was deleted")), qPrintable(gpMaster->lastError()));
        QCOMPARE(AppFixture::masterValue(QStringLiteral("SELECT name FROM metadb WHERE dbid = ?"), {newer->getId()})
                     .toString(),
                 QStringLiteral("Newer"));
        QCOMPARE(
            AppFixture::masterValue(QStringLiteral("SELECT description FROM metadb WHERE dbid = ?"), {newer->getId()})
                .toString(),
            QStringLiteral("copied"));
        QCOMPARE(dbinfoName(gpMaster->filePathFor(newer)), QStringLiteral("Newer"));
        // A record read again is the same database, not a deleted one.
        QVERIFY(gpMaster->initializeMetaDB() > 0);
        KvDbInfo *reread = gpMaster->getDbInfo(newer->getId());
        // Reading the catalogue again makes new objects, so a pointer kept from before is no
        // longer the current record, though its database still exists.
        QVERIFY(reread && reread != newer);
        // The older record is led to its replacement, which sets this apart from the deleted one,
        // for which the answer was null.
        QCOMPARE(gpMaster->liveDbInfo(newer), reread);
    }

    // Database 2 is the one Ann is working in; its row and its file stay. An id that is not in the
    // catalogue is refused as well.
    void deletingRefusesCurrentAndUnknown()
    {
        AppFixture::logInNewWriter(QStringLiteral("Ann"));
        QVERIFY(!gpMaster->deleteDatabase(2));
        QCOMPARE(metadbRows(2), 1);
        QVERIFY(QFile::exists(gpMaster->filePathFor(gpMaster->getDbInfo(2))));
        QVERIFY(!gpMaster->deleteDatabase(99));
    }

    // A missing file does not hold up the delete; otherwise a database without its file could not
    // be taken out of the list.
    void deletingDatabaseWhoseFileIsGone()
    {
        KvUser *ann = AppFixture::logInNewWriter(QStringLiteral("Ann"));
        KvDbInfo *other = gpMaster->createDatabase(QStringLiteral("Other"), QString(), ann->getDirPath(), 2, -1);
        QVERIFY(QFile::remove(gpMaster->filePathFor(other)));
        QVERIFY(gpMaster->deleteDatabase(3));
        QCOMPARE(metadbRows(3), 0);
    }

    // A database whose file is set aside but cannot then be removed (here
    // the "file" is a folder) is deleted, and the writer is told which file
    // still holds it. One whose file cannot even be set aside (the name it
    // would take is held) stays, and the reason names the file.
    void deletingADatabaseWhoseFileStaysSaysWhere_data()
    {
        // Says whether the name for setting the file aside is already held. This decides between a
        // delete that goes through with a message and one that is refused.
        QTest::addColumn<bool>("asideTaken");
        QTest::newRow("file stays after the delete") << false;
        QTest::newRow("file cannot be set aside") << true;
    }
    void deletingADatabaseWhoseFileStaysSaysWhere()
    {
        QFETCH(bool, asideTaken);
        KvUser *ann = AppFixture::logInNewWriter(QStringLiteral("Ann"));
        KvDbInfo *other = gpMaster->createDatabase(QStringLiteral("Other"), QString(), ann->getDirPath(), 2, -1);
        QVERIFY(other);
        const QString file = gpMaster->filePathFor(other);
        // Deleting first renames the file to this name and removes it afterwards, so a refusal can
        // still come before the catalogue has changed.
        const QString aside = file + QStringLiteral(".deleted");
        if (asideTaken) {
            // A folder with something in it cannot be replaced by renaming a file over it, so
            // setting the file aside fails.
            QVERIFY(QDir().mkpath(aside + QStringLiteral("/inside")));
        } else {
            QVERIFY(QFile::remove(file));
            // A folder can be renamed like a file but not removed like one, least of all with
            // something in it. So the first step works and the second does not.
            QVERIFY(QDir().mkpath(file + QStringLiteral("/inside")));
        }
        SeamRecorder seams;
        // The delete counts as done once the record is gone, even when the file stays.
        QCOMPARE(gpMaster->deleteDatabase(3), !asideTaken);
        if (asideTaken) {
            QVERIFY(seams.messages.isEmpty());
            QCOMPARE(metadbRows(3), 1);
            QVERIFY(gpMaster->getDbInfo(3));
            // Names the file under its ordinary path, as that is where it still is.
            QVERIFY2(QuotedText::withoutIsolates(gpMaster->lastError()).contains(file),
                     qPrintable(gpMaster->lastError()));
            QVERIFY(QFileInfo::exists(file));
            return;
        }
        QCOMPARE(metadbRows(3), 0);
        QVERIFY(!gpMaster->getDbInfo(3));
        // The delete has succeeded, so there is no error to return; a message is what tells the
        // writer about the file left over.
        QCOMPARE(seams.messageTexts(), QStringList{QStringLiteral("The database's file could not be removed \n")});
        const QString said = seams.messages.first().informativeText;
        // The path must be the one with ".deleted", where the file now is, and the database's name
        // is given so the writer knows whose file it was.
        QVERIFY2(said.contains(QStringLiteral("\"%1\"").arg(aside)) && said.contains(QLatin1String("\"Other\"")),
                 qPrintable(said));
        QVERIFY(QFileInfo::exists(aside));
    }

    // Ben's database is 2, Ann's first is 3 and "Ann two" is 4. One list widget is filled again
    // and again, so entries left over from an earlier call would make the later comparisons fail.
    void listsWritersDatabasesAndBasicDatabase()
    {
        KvUser *ben = AppFixture::addWriter(QStringLiteral("Ben"));
        KvUser *ann = AppFixture::logInNewWriter(QStringLiteral("Ann"));
        // The source, 3, is Ann's first database, because Ben was created before her.
        gpMaster->createDatabase(QStringLiteral("Ann two"), QString(), ann->getDirPath(), 3, -1);
        QListWidget list;
        gpMaster->loadDbInfo(&list, 0);
        // The Basic Database is listed with a star after its name, and the others follow by id.
        // Leaving out id 0 leaves out nothing, and Ben's database does not appear.
        QCOMPARE(AppFixture::texts(&list), (QStringList{QStringLiteral("Basic Database*"), QStringLiteral("Database for Ann"),
                                             QStringLiteral("Ann two")}));
        // As with writers, the id is kept as user data; the entry's text is not fit for a look-up,
        // as the star shows.
        QCOMPARE(list.item(1)->data(Qt::UserRole).toInt(), 3);
        QVERIFY(list.selectedItems().isEmpty());
        gpMaster->loadDbInfo(&list, 3);
        QCOMPARE(AppFixture::texts(&list), (QStringList{QStringLiteral("Basic Database*"), QStringLiteral("Ann two")}));
        // This form takes a writer in place of an id to leave out, and lists that writer's
        // databases although Ann is the one logged in.
        gpMaster->loadDbInfo(&list, ben);
        QCOMPARE(AppFixture::texts(&list), (QStringList{QStringLiteral("Basic Database*"), QStringLiteral("Database for Ben")}));
        // What can be opened: never the model of new writers' databases.
        gpMaster->loadOpenableDbInfo(&list, 3);
        // With 3 left out, the earlier list still held the Basic Database; here Ann's second
        // database is the sole entry.
        QCOMPARE(AppFixture::texts(&list), QStringList{QStringLiteral("Ann two")});
    }
};

// As in the accounts tests, moc's output is included below because the test class lives in this
// source file.
MERIDANE_TEST_MAIN(TestCatalogue)
#include "tst_catalogue.moc"
