// Writer accounts: creating writers with their folder and first database,
// checking and changing passwords, listing writers.
#include "appfixture.h"
#include "seamrecorder.h"
#include "testenvironment.h"
#include "testmain.h"

#include "app/journalfile.h"
#include "app/passwordhash.h"

#include <QListWidget>

#include <unistd.h>

namespace {
// Takes a writer's account through creation, log-in, password changes, saving and listing, and
// checks that its traces agree. These are the KvUser and KvDbInfo objects held by gpMaster, the
// rows of the master database, and the folders and journal files on disk. Tests act through
// AppFixture and gpMaster, then read the rows back with SQL, through storedPassword() or
// AppFixture::masterValue(), so a value that changed in memory alone is noticed. Refused
// operations are checked for what they leave behind as well as for their result. A test with a
// _data() partner runs once per row, each time on a new install.
QString storedPassword(int uid)
{
    // toString() turns a NULL into an empty string, so this result does not tell a NULL password
    // from an empty one.
    return AppFixture::masterValue(QStringLiteral("SELECT password FROM user WHERE uid = ?"), {uid}).toString();
}
}

// The numbers written out in the tests rest on a fresh install: no writers, and the Basic Database
// alone in metadb under id 1. So the first writer gets id 1 and that writer's first journal gets
// id 2.
class TestAccounts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls init() before each test function and again before each data row, so writers
    // made by one row are gone for the next. When the QVERIFY fails, the test itself is not run.
    void init() { QVERIFY(AppFixture::freshInstall()); }

    void firstWriterGetsFolderAndCopyOfBasicDatabase()
    {
        // Unlike the calls that leave the password out, this one names it, because the log-in
        // further down has to repeat it.
        KvUser *ann = AppFixture::addWriter(QStringLiteral("Ann"), QStringLiteral("pw"));
        QVERIFY(ann);
        QCOMPARE(ann->getId(), 1);
        QCOMPARE(ann->getDirPath(), QStringLiteral("ann"));
        QCOMPARE(ann->getDescription(), QString());
        // Compares pointers: the returned writer is the very object that gpMaster keeps and hands
        // out, so the test must not delete it, and changes made through it are seen by gpMaster.
        QCOMPARE(gpMaster->getUser(1), ann);
        // The writer refers to the first database by id; following that id must lead to a
        // registered record, not just to a number.
        KvDbInfo *first = gpMaster->getDbInfo(ann->getDefaultDbId());
        QVERIFY(first);
        QCOMPARE(first->getName(), QStringLiteral("Database for Ann"));
        QCOMPARE(first->getDescription(), QStringLiteral("Database for Ann"));
        QCOMPARE(first->getOwnerId(), 1);
        // Id 1 is the Basic Database, so this journal is number 2, and its file name carries the
        // number padded to four digits: jnls0002.jdb.
        QVERIFY(QFile::exists(DataLocation::writerFolder(QStringLiteral("ann")) + QStringLiteral("/jnls0002.jdb")));
        QCOMPARE(AppFixture::masterValue(QStringLiteral("SELECT dir_path FROM user WHERE uid = 1")).toString(),
                 QStringLiteral("ann"));
        // The default id has to be in the row as well as in the object checked above, since the
        // two are set separately from the reader's point of view.
        QCOMPARE(AppFixture::masterValue(QStringLiteral("SELECT default_dbid FROM user WHERE uid = 1")).toInt(), 2);
        // The writer logs in and reaches the new database.
        QVERIFY(gpMaster->checkPassword(QStringLiteral("Ann"), QStringLiteral("pw")));
        // Logging in has two steps here: checkPassword() says whether the pair fits, and
        // setCurrentUser() then makes the writer's default database the current one, which the
        // next line checks.
        QVERIFY(gpMaster->setCurrentUser(1));
        QCOMPARE(gpMaster->getCurrentDbInfo(), first);
    }

    // A new writer's first database is a copy of the Basic Database's own
    // file: another writer's journal put at its name (a symbolic link, a
    // hard link) is refused with a reason that names nobody, and nothing of
    // the new writer is made.
    void newWritersFirstDatabaseIsCopiedFromTheModelsOwnFile_data()
    {
        QTest::addColumn<bool>("hardLink");
        // The expected end of lastError(). The two kinds of link are told apart by their reasons,
        // so a refusal for the wrong cause fails the row.
        QTest::addColumn<QString>("reason");
        QTest::newRow("a symbolic link") << false
                                         << "It is a symbolic link: a Writer's journal is used through its own file "
                                            "only, never through a link.";
        QTest::newRow("a hard link") << true
                                     << "It is a journal in another Writer's list of databases, and a Writer's "
                                        "journals are that Writer's alone.";
    }

    // Ben is created first so that a foreign journal exists. Its file then takes the place of the
    // Basic Database's file, and creating Ann, which would copy that file, has to fail without
    // leaving a writer, a folder or a row.
    void newWritersFirstDatabaseIsCopiedFromTheModelsOwnFile()
    {
        QFETCH(bool, hardLink);
        QFETCH(QString, reason);
        KvUser *ben = AppFixture::addWriter(QStringLiteral("Ben"));
        QVERIFY(ben);
        const QString bens = gpMaster->filePathFor(gpMaster->getDbInfo(ben->getDefaultDbId()));
        const QString model = gpMaster->filePathFor(AppFixture::basicDatabase());
        // The name must be free before the link is made: both link() and QFile::link() fail when
        // something already exists there.
        QVERIFY(QFile::remove(model));
        if (hardLink)
            QCOMPARE(::link(QFile::encodeName(bens).constData(), QFile::encodeName(model).constData()), 0);
        else
            QVERIFY(QFile::link(bens, model));
        QVERIFY(!AppFixture::addWriter(QStringLiteral("Ann")));
        // Compares the end alone, because the text before the reason is not what this test fixes.
        // The whole message is printed when the check fails.
        QVERIFY2(gpMaster->lastError().endsWith(reason), qPrintable(gpMaster->lastError()));
        QVERIFY(!gpMaster->getUser(QStringLiteral("Ann")));
        QVERIFY(!QFileInfo::exists(DataLocation::writerFolder(QStringLiteral("ann"))));
        // The two rows are the Basic Database and Ben's first database; a third would be a
        // leftover of Ann's.
        QCOMPARE(AppFixture::masterValue(QStringLiteral("SELECT count(*) FROM metadb")).toInt(), 2);
    }

    // Gaps are not filled: with ids 3 and 7 in use the next writer gets 8, not 1 or 4.
    void newIdIsLargestPlusOne()
    {
        QVERIFY(AppFixture::insertWriter(3, QStringLiteral("C"), QStringLiteral("x")));
        QVERIFY(AppFixture::insertWriter(7, QStringLiteral("G"), QStringLiteral("x")));
        // insertWriter() puts rows in the table without telling gpMaster. Without this reload the
        // largest known id would still be missing and the new writer would be given id 1.
        gpMaster->initializeUsers();
        KvUser *writer = AppFixture::addWriter(QStringLiteral("H"));
        QVERIFY(writer);
        QCOMPARE(writer->getId(), 8);
    }

    // The folder name is the login name in lower case, with slashes and backslashes turned into
    // underscores and leading dots dropped. If nothing usable is left it is "writer", and if the
    // name is taken a number is added, counting from 1.
    void folderNames_data()
    {
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QString>("loginName");
        QTest::addColumn<QString>("folder");
        QTest::newRow("lower case") << QStringList() << "Ann" << "ann";
        QTest::newRow("taken once") << QStringList{"ann"} << "Ann" << "ann1";
        // Case is dropped before the search for a free name: "ANN" becomes "ann", which is taken,
        // as is "ann1", so the result is "ann2".
        QTest::newRow("taken twice") << QStringList{"ann", "ann1"} << "ANN" << "ann2";
        QTest::newRow("separators") << QStringList() << "a/b\\c" << "a_b_c";
        // The slash becomes an underscore and the two dots in front go, so "../evil" gives "_evil"
        // and cannot name a place outside the database folder.
        QTest::newRow("parent folder") << QStringList() << "../evil" << "_evil";
        QTest::newRow("dots only") << QStringList() << ".." << "writer";
        QTest::newRow("a dot between blanks") << QStringList() << "  .  " << "writer";
        // "system" counts as taken even though the row lists no existing folder, so the first
        // number is added at once.
        QTest::newRow("system folder") << QStringList() << "System" << "system1";
    }

    void folderNames()
    {
        QFETCH(QStringList, existing);
        QFETCH(QString, loginName);
        QFETCH(QString, folder);
        // These folders exist on disk alone, with no writer in the map or in the table. The search
        // for a free name must therefore look at the disk, or two owners would share one folder.
        for (const QString &name : existing)
            QVERIFY(QDir().mkpath(DataLocation::writerFolder(name)));
        KvUser *writer = AppFixture::addWriter(loginName);
        QVERIFY(writer);
        // Cleaning applies to the folder name alone: the login name stays as typed, for example
        // with its blanks in the row "  .  ".
        QCOMPARE(writer->getLoginName(), loginName);
        QCOMPARE(writer->getDirPath(), folder);
        QVERIFY(QFileInfo(DataLocation::writerFolder(folder)).isDir());
        // The parent of the new folder must be the database folder itself. A separator that
        // survived in the name would put the writer one level deeper or somewhere else.
        QCOMPARE(QFileInfo(DataLocation::writerFolder(folder)).absolutePath(), DataLocation::dbFolder());
    }

    // The null last argument leaves nothing to copy the first database from. createUser() must
    // then return null and leave no writer in memory, no row and no folder.
    void noSourceCreatesNothing()
    {
        QVERIFY(!gpMaster->createUser(QStringLiteral("Ann"), QStringLiteral("pw"), QString(), nullptr));
        QVERIFY(!gpMaster->getUser(QStringLiteral("Ann")));
        QCOMPARE(AppFixture::masterValue(QStringLiteral("SELECT count(*) FROM user")).toInt(), 0);
        QVERIFY(!QFileInfo::exists(DataLocation::writerFolder(QStringLiteral("ann"))));
    }

    // Another writer's database named as the new writer's first one would
    // be does not stop the new writer: names tell databases apart within a
    // writer's list only, and nothing tells one writer another's names.
    void anotherWritersDatabaseNameDoesNotStopANewWriter()
    {
        AppFixture::addWriter(QStringLiteral("Ben"));
        // Ben is the first writer, so his first database has id 2.
        KvDbInfo *bens = gpMaster->getDbInfo(2);
        bens->setName(QStringLiteral("Database for ann"));
        QVERIFY(gpMaster->saveDbInfo(bens));
        // Made after the set-up, so an empty list of messages speaks for the creation of Ann
        // alone.
        SeamRecorder seams;
        KvUser *ann = AppFixture::addWriter(QStringLiteral("Ann"));
        QVERIFY(ann);
        QVERIFY(seams.messages.isEmpty());
        // The new database keeps the ordinary name, with no number or other change to make it
        // differ from Ben's, which is the same but for the case of one letter.
        QCOMPARE(gpMaster->getDbInfo(ann->getDefaultDbId())->getName(), QStringLiteral("Database for Ann"));
        QCOMPARE(bens->getName(), QStringLiteral("Database for ann"));
        QVERIFY(QFileInfo::exists(DataLocation::writerFolder(QStringLiteral("ann"))));
    }

    void namelessWriterIsRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("empty") << "";
        QTest::newRow("blanks") << "  ";
        QTest::newRow("line break and tab") << "\n\t";
    }

    // Names made of white space count as empty. The single row left in metadb is the Basic
    // Database, so no first database was made before the name was refused.
    void namelessWriterIsRefused()
    {
        QFETCH(QString, name);
        QVERIFY(!AppFixture::addWriter(name, QString()));
        QCOMPARE(gpMaster->lastError(), QStringLiteral("A Writer needs a name."));
        QCOMPARE(AppFixture::masterValue(QStringLiteral("SELECT count(*) FROM user")).toInt(), 0);
        QCOMPARE(AppFixture::masterValue(QStringLiteral("SELECT count(*) FROM metadb")).toInt(), 1);
        // An empty password must not let a nameless log-in through either.
        QVERIFY(!gpMaster->checkPassword(name, QString()));
    }

    // Password hashes, hints and journals are the writer's alone: the data
    // folder 0700, every database file 0600, copies and backups included.
    void filesAreTheWritersAlone()
    {
        const auto mode = [](const QString &path) {
            // The mode bits only (the "user" flags say what this process may do).
            return int(QFile::permissions(path)
                       & (QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::WriteGroup
                          | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther));
        };
        const int folderMode = int(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const int fileMode = int(QFile::ReadOwner | QFile::WriteOwner);
        // As an installer with a loose umask would have left them.
        const auto loose = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
        QVERIFY(QFile::setPermissions(DataLocation::masterDbFile(), loose));
        // A folder needs execute bits to be entered, so they are added to the loose file mode:
        // 0644 for the file becomes 0755 for the folder.
        QVERIFY(QFile::setPermissions(DataLocation::dbFolder(), loose | QFile::ExeOwner | QFile::ExeGroup
                                                                    | QFile::ExeOther));
        // Closed so that the next line makes the connection anew and has to narrow the modes. The
        // argument false keeps database() from opening the connection while fetching it.
        QSqlDatabase::database(QLatin1String(kMasterConnectionName), false).close();
        QVERIFY(createMasterConnection());
        QCOMPARE(mode(DataLocation::masterDbFile()), fileMode);
        QCOMPARE(mode(DataLocation::dbFolder()), folderMode);
        QCOMPARE(mode(DataLocation::root()), folderMode);

        KvUser *ann = AppFixture::logInNewWriter(QStringLiteral("Ann"));
        const QString folder = DataLocation::writerFolder(ann->getDirPath());
        QCOMPARE(mode(folder), folderMode);
        QCOMPARE(mode(gpMaster->filePathFor(gpMaster->getDbInfo(2))), fileMode);
        KvDbInfo *copy = gpMaster->createDatabase(QStringLiteral("Copy"), QString(), ann->getDirPath(), 2, -1);
        QVERIFY(copy);
        QCOMPARE(mode(gpMaster->filePathFor(copy)), fileMode);
        const QString backup = TestEnvironment::newTempPath(QStringLiteral("backup.jdb"));
        // This copy goes straight through JournalFile, without the catalogue, so the narrow mode
        // has to come from the copying itself.
        QVERIFY(JournalFile::copy(gpMaster->filePathFor(copy), backup, JournalFile::Overwrite::Replace));
        QCOMPARE(mode(backup), fileMode);
    }

    // The map is empty, so Ann is given id 1, and her row then collides with the hidden one. After
    // that failure neither her database record, nor its row, nor her folder may remain.
    void failedWriterRowLeavesNoDatabase()
    {
        // A row the writers' map does not know takes the new writer's id.
        QVERIFY(AppFixture::insertWriter(1, QStringLiteral("Hidden"), QStringLiteral("x")));
        QVERIFY(!AppFixture::addWriter(QStringLiteral("Ann")));
        QVERIFY(!gpMaster->getDbInfo(2));
        QCOMPARE(AppFixture::masterValue(QStringLiteral("SELECT count(*) FROM metadb")).toInt(), 1);
        QVERIFY(!QFileInfo::exists(DataLocation::writerFolder(QStringLiteral("ann"))));
    }

    void passwordsAreStoredAsArgon2idHashes()
    {
        // A password long enough that a random hash never holds it by chance.
        const QString password = QStringLiteral("correct horse battery staple");
        KvUser *ann = AppFixture::addWriter(QStringLiteral("Ann"), password);
        const QString stored = storedPassword(ann->getId());
        // This prefix is how an encoded Argon2id hash begins; it names the algorithm within the
        // stored text.
        QVERIFY(stored.startsWith(QLatin1String("$argon2id$")));
        QVERIFY(!stored.contains(password));
        // The object carries the hash as well, not the password that was typed.
        QCOMPARE(ann->getPassword(), stored);
        QCOMPARE(AppFixture::masterValue(QStringLiteral("SELECT password_hint FROM user WHERE uid = 1")).toString(),
                 QStringLiteral("hint for Ann"));
    }

    // The writer's name is compared without regard to case, the password exactly. The quotes in
    // both would break a statement that was put together as text.
    void login_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("right") << "O'Hara \"Jo\"" << "it's \"mine\"" << true;
        QTest::newRow("name in other case") << "o'hara \"JO\"" << "it's \"mine\"" << true;
        QTest::newRow("password in other case") << "O'Hara \"Jo\"" << "IT'S \"MINE\"" << false;
        QTest::newRow("wrong password") << "O'Hara \"Jo\"" << "it's" << false;
        QTest::newRow("empty password") << "O'Hara \"Jo\"" << "" << false;
        QTest::newRow("unknown name") << "Ann" << "it's \"mine\"" << false;
        QTest::newRow("unknown name, empty password") << "Nobody" << "" << false;
        // Joined into a statement as text, this name would add a result row holding 'a', the same
        // value as the password given. It has to be looked up as a plain name, which nobody bears.
        QTest::newRow("injected name") << "x' UNION SELECT 'a' --" << "a" << false;
        QTest::newRow("injected name, double quote") << "x\" OR \"1\"=\"1" << "it's \"mine\"" << false;
    }

    void login()
    {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(bool, accepted);
        QVERIFY(AppFixture::addWriter(QStringLiteral("O'Hara \"Jo\""), QStringLiteral("it's \"mine\"")));
        QCOMPARE(gpMaster->checkPassword(name, password), accepted);
    }

    void plainTextPasswordIsAcceptedOnceThenHashed_data()
    {
        QTest::addColumn<QString>("plain");
        QTest::newRow("text") << "old secret";
        // An empty stored password is a password like the others: the empty string is accepted for
        // it, and is then replaced by a hash too.
        QTest::newRow("empty") << "";
    }

    // A failed attempt must leave the stored text alone, and the first one that succeeds replaces
    // it by a hash, in the row and in the object. Later log-ins are checked against that hash.
    void plainTextPasswordIsAcceptedOnceThenHashed()
    {
        QFETCH(QString, plain);
        QVERIFY(AppFixture::insertWriter(1, QStringLiteral("Old"), plain));
        // A second master reads the inserted row into its own maps. gpMaster was set up before the
        // row existed and does not know this writer.
        KvDbMaster master;
        master.initializeMetaDB();
        master.initializeUsers();
        QVERIFY(!master.checkPassword(QStringLiteral("Old"), plain + QStringLiteral("x")));
        // Still the plain text: had the wrong password caused the change, the right one would no
        // longer be accepted below.
        QCOMPARE(storedPassword(1), plain);
        QVERIFY(master.checkPassword(QStringLiteral("Old"), plain));
        const QString stored = storedPassword(1);
        QVERIFY(PasswordHash::isHash(stored));
        QCOMPARE(master.getUser(1)->getPassword(), stored);
        QVERIFY(master.checkPassword(QStringLiteral("old"), plain));
        QVERIFY(!master.checkPassword(QStringLiteral("Old"), stored)); // the hash itself is no password
    }

    // The same object is used for both changes, so the second has to work on what the first left
    // in it. Afterwards the newest password alone is accepted.
    void changingPasswordTwiceInOneRun()
    {
        KvUser *ann = AppFixture::addWriter(QStringLiteral("Ann"), QStringLiteral("one"));
        QVERIFY(gpMaster->utilChangePassword(ann, QStringLiteral("two"), QStringLiteral("second")));
        QVERIFY(PasswordHash::matches(ann->getPassword(), QStringLiteral("two")));
        QCOMPARE(ann->getPasswordHint(), QStringLiteral("second"));
        // An empty hint is a value too: it replaces "second" rather than leaving it in place.
        QVERIFY(gpMaster->utilChangePassword(ann, QStringLiteral("three"), QString()));
        QVERIFY(!gpMaster->checkPassword(QStringLiteral("Ann"), QStringLiteral("one")));
        QVERIFY(!gpMaster->checkPassword(QStringLiteral("Ann"), QStringLiteral("two")));
        QVERIFY(gpMaster->checkPassword(QStringLiteral("Ann"), QStringLiteral("three")));
        QCOMPARE(gpMaster->getPasswordHint(QStringLiteral("Ann")), QString());
        QVERIFY(!gpMaster->utilChangePassword(nullptr, QStringLiteral("x"), QString()));
    }

    void savingWriterKeepsPasswordHashed()
    {
        KvUser *ann = AppFixture::addWriter(QStringLiteral("Ann"), QStringLiteral("pw"));
        ann->setDescription(QStringLiteral("Writes \"a lot\""));
        // The object already holds a hash at this point. It must be stored as it is; hashing it
        // again would make the check of "pw" on the next line fail.
        QVERIFY(gpMaster->saveUser(ann));
        QVERIFY(gpMaster->checkPassword(QStringLiteral("Ann"), QStringLiteral("pw")));
        // Now the object holds plain text, and saveUser() has to notice this and hash it before
        // the row is written.
        ann->setPassword(QStringLiteral("typed in"));
        QVERIFY(gpMaster->saveUser(ann));
        QVERIFY(PasswordHash::isHash(storedPassword(1)));
        QVERIFY(gpMaster->checkPassword(QStringLiteral("Ann"), QStringLiteral("typed in")));
        QCOMPARE(AppFixture::masterValue(QStringLiteral("SELECT description FROM user WHERE uid = 1")).toString(),
                 QStringLiteral("Writes \"a lot\""));
    }

    // Writers come in the order of their ids, not of their names: Zed has 2, Amy 5 and Bo 9.
    // Leaving out 0 or 42 changes nothing, as no writer has those ids.
    void listsWriters_data()
    {
        QTest::addColumn<int>("excluded");
        QTest::addColumn<QStringList>("listed");
        QTest::newRow("none excluded") << 0 << QStringList{"Zed", "Amy", "Bo"};
        QTest::newRow("one excluded") << 5 << QStringList{"Zed", "Bo"};
        QTest::newRow("unknown id") << 42 << QStringList{"Zed", "Amy", "Bo"};
    }

    void listsWriters()
    {
        QFETCH(int, excluded);
        QFETCH(QStringList, listed);
        QVERIFY(AppFixture::insertWriter(9, QStringLiteral("Bo"), QString()));
        QVERIFY(AppFixture::insertWriter(2, QStringLiteral("Zed"), QString()));
        QVERIFY(AppFixture::insertWriter(5, QStringLiteral("Amy"), QString()));
        gpMaster->initializeUsers();
        QListWidget list;
        // An entry from an earlier filling, which loadWriters() must clear away before it adds the
        // writers.
        list.addItem(QStringLiteral("old entry"));
        gpMaster->loadWriters(&list, excluded);
        QCOMPARE(AppFixture::texts(&list), listed);
        // Each entry carries the writer's id as user data, so a choice is read from there and not
        // from the text. The first entry is Zed, with id 2.
        QCOMPARE(list.item(0)->data(Qt::UserRole).toInt(), 2);
        QVERIFY(list.selectedItems().isEmpty());
    }
};

// The moc file is included below because the class with Q_OBJECT is declared in this source file
// and not in a header.
MERIDANE_TEST_MAIN(TestAccounts)
#include "tst_accounts.moc"
