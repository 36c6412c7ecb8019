// The private scratch folder: the page copies in it are the writer's alone
// (0600), and the folders that killed programs left behind are removed,
// never the folder of a program that still runs.
#include "testenvironment.h"
#include "testmain.h"

#include "journals/scratchfolder.h"
#include "journals/webeditview.h"

#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QRegularExpression>

#include <csignal>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

// Set in the child process of endedProgramsFoldersGo().
const char kHolderVariable[] = "MERIDANE_SCRATCH_HOLDER";

// The permission bits of a file or folder, not through a link (-1: it is
// not there).
int modeOf(const QString &path)
{
    struct stat status = {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? int(status.st_mode & 07777) : -1;
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The files below `folder` whose mode is not 0600, with their modes.
QStringList filesNotPrivate(const QString &folder)
{
    QStringList found;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        if (modeOf(file) != 0600)
            found << file + QStringLiteral(" %1").arg(modeOf(file), 0, 8);
    }
    return found;
}

// What the files below `folder` hold, one after the other.
QByteArray allFilesIn(const QString &folder)
{
    QByteArray all;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        all += readAll(it.next());
    return all;
}

// Dates the file or folder (never through a link) `seconds` before now
// (after, when negative).
bool age(const QString &path, qint64 seconds)
{
    struct timespec times[2] = {};
    times[0].tv_sec = times[1].tv_sec = ::time(nullptr) - time_t(seconds);
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

// Dates everything in the folder and the folder itself `seconds` before
// now, the deepest first (dating a name leaves its folder's date alone).
bool ageAll(const QString &folder, qint64 seconds)
{
    QStringList paths;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        paths.prepend(it.next());
    paths.append(folder);
    for (const QString &path : std::as_const(paths)) {
        if (!age(path, seconds))
            return false;
    }
    return true;
}

// Sets the umask for as long as it lives.
class Umask
{
public:
    explicit Umask(mode_t mask)
        : m_old(::umask(mask))
    {
    }
    ~Umask() { ::umask(m_old); }

private:
    mode_t m_old;
};

} // namespace

class TestScratchFolder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        if (qEnvironmentVariableIsSet(kHolderVariable))
            return; // the holder's temporary folder is its parent's
        // A temporary folder of this test's own: the scratch folders in it
        // are this test's and its child's, and no other program's.
        const QString temp = TestEnvironment::newTempPath(QStringLiteral("tmp"));
        QVERIFY(QDir().mkpath(temp));
        qputenv("TMPDIR", QFile::encodeName(temp));
        QCOMPARE(QDir::tempPath(), temp);
    }

    // The copies of pages handed to the web engine are readable by their
    // owner only, whatever the umask, also when a copy was left with another
    // mode; so is the page of the view made ready while the program idles.
    void pageCopiesAreTheWritersAlone()
    {
        if (qEnvironmentVariableIsSet(kHolderVariable))
            QSKIP("runs in the test program only");
        const Umask everyoneReads(022);
        auto keeper = std::make_unique<QWidget>();
        WebEditView::prepareSpareViews(keeper.get());
        QTRY_VERIFY_WITH_TIMEOUT(WebEditView::hasReadySpare(), 30000);
        QCOMPARE(filesNotPrivate(ScratchFolder::path()), QStringList());

        WebEditView view;
        QVERIFY(view.loadHtml(QStringLiteral("<p>typed by the writer</p>")));
        const QString copy = view.scratchFilePath();
        QVERIFY(readAll(copy).contains("typed by the writer"));
        QCOMPARE(modeOf(copy), 0600);
        QVERIFY(QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
        QVERIFY(view.loadHtml(QStringLiteral("<p>typed again</p>")));
        QVERIFY(readAll(copy).contains("typed again"));
        QCOMPARE(modeOf(copy), 0600);

        WebEditView second;
        QVERIFY(second.loadHtml(QStringLiteral("<p>another page</p>")));
        QCOMPARE(filesNotPrivate(ScratchFolder::path()), QStringList());
        keeper.reset();
    }

    // A private file takes the bytes whole, under that name only: never
    // through a symbolic link (its target stays as it was), never into a
    // named pipe (which would hold the program until someone read it).
    void privateFileIsWrittenOnlyAsAFile_data()
    {
        QTest::addColumn<QString>("there"); // what the name holds before
        QTest::addColumn<bool>("written");
        QTest::newRow("nothing") << "nothing" << true;
        QTest::newRow("a longer file readable by everyone") << "file" << true;
        QTest::newRow("a symbolic link") << "link" << false;
        QTest::newRow("a named pipe") << "pipe" << false;
        QTest::newRow("a folder") << "folder" << false;
    }
    void privateFileIsWrittenOnlyAsAFile()
    {
        QFETCH(QString, there);
        QFETCH(bool, written);
        const Umask everyoneReads(022);
        const QString folder = TestEnvironment::newTempPath(QStringLiteral("private"));
        QVERIFY(QDir().mkpath(folder));
        const QString path = folder + QStringLiteral("/jtmp.html");
        const QString target = folder + QStringLiteral("/target");
        QVERIFY(writeFile(target, "the target's own text"));
        if (there == QLatin1String("file"))
            QVERIFY(writeFile(path, "an older and much longer page than the new one"));
        if (there == QLatin1String("link"))
            QVERIFY(QFile::link(target, path));
        if (there == QLatin1String("pipe"))
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        if (there == QLatin1String("folder"))
            QVERIFY(QDir().mkdir(path));

        QString error;
        QCOMPARE(ScratchFolder::writePrivateFile(path, "<p>page</p>", &error), written);
        QCOMPARE(error.isEmpty(), written);
        QCOMPARE(readAll(target), QByteArray("the target's own text"));
        if (written) {
            QCOMPARE(readAll(path), QByteArray("<p>page</p>"));
            QCOMPARE(modeOf(path), 0600);
        }
    }

    // The next start removes the scratch folders of programs that ended
    // without removing them (killed), with the page copies in them, and
    // also one left by an earlier version, which made no lock file, once
    // nothing in it changed for a day. The
    // folder of a program that still runs stays (this one's, another
    // one's), and so does all that is not such a folder: another name, a
    // file, a symbolic link (and what it leads to).
    void endedProgramsFoldersGo()
    {
        if (qEnvironmentVariableIsSet(kHolderVariable))
            QSKIP("runs in the test program only");
        const QString temp = QDir::tempPath();
        const QString own = ScratchFolder::path();
        QVERIFY(!own.isEmpty());

        QProcess holder;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QLatin1String(kHolderVariable), QStringLiteral("1"));
        holder.setProcessEnvironment(environment);
        holder.start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("-nocrashhandler"), QStringLiteral("childHoldsAScratchFolder")});
        QVERIFY(holder.waitForStarted(30000));
        QString output;
        static const QRegularExpression ready(QStringLiteral("SCRATCH FOLDER: (\\S+)\n"));
        QRegularExpressionMatch match;
        while (!(match = ready.match(output)).hasMatch() && holder.state() == QProcess::Running) {
            holder.waitForReadyRead(1000);
            output += QString::fromLocal8Bit(holder.readAllStandardOutput());
        }
        QVERIFY2(match.hasMatch(), qPrintable(output + QString::fromLocal8Bit(holder.readAllStandardError())));
        const QString held = match.captured(1);
        QCOMPARE(QFileInfo(held).absolutePath(), temp);
        QVERIFY(allFilesIn(held).contains("typed and not yet saved"));

        const QString earlier = temp + QStringLiteral("/meridane-Old123");
        QVERIFY(QDir().mkpath(earlier + QStringLiteral("/1")));
        QVERIFY(writeFile(earlier + QStringLiteral("/1/jtmp.html"), "<p>an earlier version's copy</p>"));
        QVERIFY(ageAll(earlier, 2 * 24 * 3600));
        const QStringList others{QStringLiteral("meridane-test-abcdef"), QStringLiteral("meridane-abcdefg"),
                                 QStringLiteral("other-abcdef")};
        for (const QString &name : others)
            QVERIFY(QDir().mkpath(temp + QLatin1Char('/') + name + QStringLiteral("/1")));
        QVERIFY(writeFile(temp + QStringLiteral("/meridane-File01"), "a file"));
        const QString linked = TestEnvironment::newTempPath(QStringLiteral("linked"));
        QVERIFY(QDir().mkpath(linked + QStringLiteral("/1")));
        QVERIFY(writeFile(linked + QStringLiteral("/running.lock"), QByteArray()));
        QVERIFY(QFile::link(linked, temp + QStringLiteral("/meridane-Link01")));

        QCOMPARE(ScratchFolder::removeEnded(), 1);
        QVERIFY(!QFileInfo::exists(earlier));
        QVERIFY(allFilesIn(held).contains("typed and not yet saved"));
        QVERIFY(QFileInfo(own).isDir());

        QCOMPARE(::kill(pid_t(holder.processId()), SIGKILL), 0);
        QVERIFY(holder.waitForFinished(60000));
        QVERIFY(QFileInfo(held).isDir()); // a kill removes nothing
        QCOMPARE(ScratchFolder::removeEnded(), 1);
        QVERIFY2(!QFileInfo::exists(held), qPrintable(held));
        QVERIFY(QFileInfo(own).isDir());
        for (const QString &name : others)
            QVERIFY2(QFileInfo::exists(temp + QLatin1Char('/') + name + QStringLiteral("/1")), qPrintable(name));
        QCOMPARE(readAll(temp + QStringLiteral("/meridane-File01")), QByteArray("a file"));
        QVERIFY(QFileInfo(temp + QStringLiteral("/meridane-Link01")).isSymLink());
        QVERIFY(QFileInfo(linked + QStringLiteral("/1")).isDir());
        QCOMPARE(ScratchFolder::removeEnded(), 0);

        // This program's folder, once given up, is made anew and locked.
        ScratchFolder::remove();
        QVERIFY(!QFileInfo::exists(own));
        const QString renewed = ScratchFolder::path();
        QVERIFY(QFileInfo(renewed).isDir());
        QCOMPARE(ScratchFolder::removeEnded(), 0);
        QVERIFY(QFileInfo(renewed).isDir());
    }

    // A folder without a lock file was made by an earlier version, which
    // may still run (it loads its pages from the copies there): it stays
    // while anything in it changed within the last day (or is dated ahead
    // of the clock), and goes once all of it is older.
    void aFolderWithoutALockStaysWhileItChanges_data()
    {
        QTest::addColumn<QString>("changed"); // what changed recently, below the folder
        QTest::addColumn<qint64>("secondsAgo");
        QTest::addColumn<bool>("stays");
        QTest::newRow("nothing for two days") << QString() << qint64(0) << false;
        QTest::newRow("nothing for a day and a minute") << "1/jtmp.html" << qint64(24 * 3600 + 60) << false;
        QTest::newRow("a page copy an hour ago") << "1/jtmp.html" << qint64(3600) << true;
        QTest::newRow("a page copy almost a day ago") << "1/jtmp.html" << qint64(24 * 3600 - 60) << true;
        QTest::newRow("a copy deep inside an hour ago") << "2/a/b/jtmp.html" << qint64(3600) << true;
        QTest::newRow("a folder inside an hour ago") << "2" << qint64(3600) << true;
        QTest::newRow("the folder itself an hour ago") << "." << qint64(3600) << true;
        QTest::newRow("a copy dated an hour ahead") << "1/jtmp.html" << qint64(-3600) << true;
    }
    void aFolderWithoutALockStaysWhileItChanges()
    {
        if (qEnvironmentVariableIsSet(kHolderVariable))
            QSKIP("runs in the test program only");
        QFETCH(QString, changed);
        QFETCH(qint64, secondsAgo);
        QFETCH(bool, stays);
        const QString earlier = QDir::tempPath() + QStringLiteral("/meridane-Ver080");
        QVERIFY(QDir().mkpath(earlier + QStringLiteral("/1")));
        QVERIFY(QDir().mkpath(earlier + QStringLiteral("/2/a/b")));
        QVERIFY(writeFile(earlier + QStringLiteral("/1/jtmp.html"), "<p>the page the earlier version shows</p>"));
        QVERIFY(writeFile(earlier + QStringLiteral("/2/a/b/jtmp.html"), "<p>another page</p>"));
        QVERIFY(ageAll(earlier, 2 * 24 * 3600));
        if (!changed.isEmpty())
            QVERIFY(age(QDir(earlier).filePath(changed), secondsAgo));

        QCOMPARE(ScratchFolder::removeEnded(), stays ? 0 : 1);
        QCOMPARE(QFileInfo::exists(earlier), stays);
        if (stays) {
            // Left as it was: no lock file claims it.
            QCOMPARE(readAll(earlier + QStringLiteral("/1/jtmp.html")),
                     QByteArray("<p>the page the earlier version shows</p>"));
            QVERIFY(!QFileInfo::exists(earlier + QStringLiteral("/running.lock")));
            QVERIFY(QDir(earlier).removeRecursively());
        }
    }

    // The child's part of endedProgramsFoldersGo(): a page shown, its copy
    // in this program's scratch folder; then it waits to be killed.
    void childHoldsAScratchFolder()
    {
        if (!qEnvironmentVariableIsSet(kHolderVariable))
            QSKIP("runs only as the child of endedProgramsFoldersGo");
        WebEditView view;
        QVERIFY(view.loadHtml(QStringLiteral("<p>typed and not yet saved</p>")));
        std::printf("SCRATCH FOLDER: %s\n", qPrintable(ScratchFolder::path()));
        std::fflush(stdout);
        QTest::qWait(600000);
    }
};

MERIDANE_TEST_MAIN(TestScratchFolder)
#include "tst_scratchfolder.moc"
