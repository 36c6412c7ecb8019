/*
 * Runs the benchmarked program as a child process inside one scratch folder and records how each
 * run ended. prepare() comes first: it makes the folders start() relies on and, for root, settles
 * which binary and library path start() will use. As root, handOver() must follow whatever root
 * puts into the scratch folder, or the program's user cannot write it. start() forks into a new
 * process group and learns through a pipe whether the program could be run. From then on m_pid is
 * above 0 until running() or stop() reaps the child and passes its status to ended(), which fills
 * m_end and sets m_pid back to -1.
 */
#include "walkprogram.h"

#include "programreach.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcessEnvironment>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// The user the program runs as when the benchmark runs as root.
constexpr uid_t kProgramUser = 65534; // nobody
constexpr gid_t kProgramGroup = 65534;
// How long the program may take to end once the walk's SIGTERM came.
constexpr qint64 kEndMs = 5000;

// The programs a link could be handed to: each only notes the link.
const char *const kLinkOpeners[] = {
    "xdg-open", "x-www-browser", "www-browser", "sensible-browser", "gio",     "kde-open", "kde-open5", "gnome-open",
    "exo-open", "firefox",       "chromium",    "google-chrome",    "mozilla", "opera",    "xdg-email"};

// What the child tells before it runs the program, when it cannot.
enum class StartStage : int { WorkingFolder = 1, User = 2, Program = 3 };

// A user without an entry in the user database still gets a readable name for the messages, such
// as "uid 65534".
QString userName(uid_t uid)
{
    const passwd *entry = ::getpwuid(uid);
    return entry ? QString::fromLocal8Bit(entry->pw_name) : QStringLiteral("uid %1").arg(uid);
}

// A short write counts as failure. The permissions are set last, on the file that is still open.
bool writeFile(const QString &path, const QByteArray &text, QFile::Permissions permissions)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size()
           && file.setPermissions(permissions);
}

} // namespace

WalkProgram::WalkProgram(const QString &scratch, const QString &binary)
    : m_scratch(scratch)
    , m_binary(binary)
{
}

// The program is stopped before the folder goes, as it may be running from the copy. The rest of
// the scratch folder is left to its owner.
WalkProgram::~WalkProgram()
{
    stop();
    if (!m_copyFolder.isEmpty())
        QDir(m_copyFolder).removeRecursively();
}

QString WalkProgram::End::how() const
{
    // The signal is asked first because exitCode is only -1 when a signal ended the run.
    if (signal)
        return QStringLiteral("signal %1 (%2)").arg(signal).arg(QString::fromLocal8Bit(::strsignal(signal)));
    return QStringLiteral("exit code %1").arg(exitCode);
}

QString WalkProgram::dataHome() const
{
    return m_scratch + QStringLiteral("/XDG_DATA_HOME");
}

QString WalkProgram::home() const
{
    return m_scratch + QStringLiteral("/home");
}

bool WalkProgram::prepare()
{
    // "logs" has to exist before start(), which opens the program's log there without making the
    // folder.
    for (const char *folder :
         {"home", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "tmp", "runtime", "bin", "logs"}) {
        if (!QDir().mkpath(m_scratch + QLatin1Char('/') + QLatin1String(folder))) {
            std::fprintf(stderr, "the folder %s could not be made in %s\n", folder, qPrintable(m_scratch));
            return false;
        }
    }
    // The XDG base directory rules want the runtime folder open to its owner alone, so it gets
    // mode 0700.
    QFile::setPermissions(m_scratch + QStringLiteral("/runtime"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The path of the note file is written into the stub, so it does not depend on the HOME of the
    // caller. $0 tells which of the openers was called and $* what it was given.
    const QByteArray stub = "#!/bin/sh\n# Opens nothing: notes what it was asked to open.\necho \"$0 $*\" >> '"
                            + QFile::encodeName(home()) + "/links-opened.txt'\nexit 0\n";
    for (const char *opener : kLinkOpeners) {
        if (!writeFile(m_scratch + QStringLiteral("/bin/") + QLatin1String(opener), stub,
                       QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
                           | QFile::ReadOther | QFile::ExeOther)) {
            std::fprintf(stderr, "the link stub %s could not be written\n", opener);
            return false;
        }
    }
    // Without root the program runs as the benchmark's own user, so no other user's reach has to
    // be checked.
    return ::geteuid() != 0 || reachForUser();
}

// Tries the cheapest way first: the binary where it is, then a copy of it with the libraries the
// user cannot reach. m_binary and m_libraryPath change only once the copy has been seen to start,
// so a failure leaves them as they were.
bool WalkProgram::reachForUser()
{
    // The program's user reaches into the scratch folder: its home, data
    // and settings are there.
    ::chmod(QFile::encodeName(m_scratch).constData(), 0755);
    // An empty answer means that nothing on the way is closed; otherwise it names the closed path,
    // which goes into the message. A copy would not help here, since it would lie below the same
    // scratch folder.
    const QString closed = ProgramReach::firstClosed(home(), kProgramUser, kProgramGroup);
    if (!closed.isEmpty()) {
        std::fprintf(stderr,
                     "the program cannot be started: user %s cannot reach the scratch folder %s (%s is closed to that "
                     "user; TMPDIR names where the scratch folder is made)\n",
                     qPrintable(userName(kProgramUser)), qPrintable(m_scratch), qPrintable(closed));
        return false;
    }
    const QString inherited = qEnvironmentVariable("LD_LIBRARY_PATH");
    const ProgramReach::Probe asUser = ProgramReach::probe(m_binary, kProgramUser, kProgramGroup, inherited);
    if (asUser.started)
        return true;
    // A copy in the scratch folder, with its libraries that user cannot reach.
    const ProgramReach::Probe asRoot = ProgramReach::probe(m_binary, ::geteuid(), ::getegid(), inherited);
    // When root cannot start it either, the cause is not the user's rights, and a copy would fail
    // alike. When root can, this probe's list of libraries tells which ones to copy.
    if (!asRoot.started) {
        std::fprintf(stderr, "the program cannot be started: %s\n", qPrintable(asRoot.why));
        return false;
    }
    QList<ProgramReach::Library> outOfReach;
    for (const ProgramReach::Library &library : asRoot.found) {
        if (!ProgramReach::firstClosed(library.path, kProgramUser, kProgramGroup).isEmpty())
            outOfReach.append(library);
    }
    // Set before the copy is made, so that the destructor also removes one left half done.
    m_copyFolder = m_scratch + QStringLiteral("/program");
    QString why;
    const QString copy = ProgramReach::placeCopy(m_binary, outOfReach, m_copyFolder, &why);
    if (copy.isEmpty()) {
        std::fprintf(stderr, "the program cannot be started: %s, and %s\n", qPrintable(asUser.why), qPrintable(why));
        return false;
    }
    const QString libraryPath = m_copyFolder + QStringLiteral("/lib");
    // Probed with the same order of library folders that start() will build, the copy's own first,
    // so that the probe and the real run look for libraries alike.
    const ProgramReach::Probe asCopy =
        ProgramReach::probe(copy, kProgramUser, kProgramGroup,
                            inherited.isEmpty() ? libraryPath : libraryPath + QLatin1Char(':') + inherited);
    if (!asCopy.started) {
        std::fprintf(stderr, "the program cannot be started: %s; nor a copy of it: %s\n", qPrintable(asUser.why),
                     qPrintable(asCopy.why));
        return false;
    }
    std::fprintf(stderr, "%s: the walk runs a copy of the program in %s, with %lld of its libraries\n",
                 qPrintable(asUser.why), qPrintable(m_copyFolder), static_cast<long long>(outOfReach.size()));
    m_binary = copy;
    m_libraryPath = libraryPath;
    return true;
}

// Does nothing unless the benchmark is root. It only changes what exists at the time of the call:
// files root adds later stay root's until it is called again.
void WalkProgram::handOver() const
{
    if (::geteuid() != 0)
        return;
    // The folder itself: the program's user reaches into it.
    ::chmod(QFile::encodeName(m_scratch).constData(), 0755);
    // Hidden and System bring in dot files, sockets and dangling links, which a plain listing
    // leaves out. Links to folders are not followed, and lchown changes a link itself and not its
    // target, so nothing outside the scratch folder changes owner.
    QDirIterator files(m_scratch, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString next = files.next();
        // The copy of the program stays the benchmark's: its files may be
        // links to the build's own.
        if (!m_copyFolder.isEmpty() && (next == m_copyFolder || next.startsWith(m_copyFolder + QLatin1Char('/'))))
            continue;
        const QByteArray path = QFile::encodeName(next);
        // The log folder can stay root's because start() opens each log before the fork, and the
        // program writes through the descriptor it inherits.
        if (!path.contains("/logs") && !path.endsWith("/bin"))
            ::lchown(path.constData(), kProgramUser, kProgramGroup);
    }
}

// A run still going is stopped first, so one object has at most one program. Each call takes a new
// number and so a new log: the second start writes program-2.log, and the first log stays
// readable.
bool WalkProgram::start(const QByteArray &display)
{
    stop();
    ++m_starts;
    m_log = m_scratch + QStringLiteral("/logs/program-%1.log").arg(m_starts);
    // Cleared so that end() cannot show the previous run's result for this one.
    m_end = End();

    const QProcessEnvironment mine = QProcessEnvironment::systemEnvironment();
    const bool root = ::geteuid() == 0;
    const QString bin = m_scratch + QStringLiteral("/bin");
    // The environment is built up from nothing instead of inherited, so settings of the caller's
    // session reach the program only when named here. The stub folder leads PATH, so its openers
    // are found before the system's.
    QStringList environment{
        QStringLiteral("PATH=%1:/usr/local/bin:/usr/bin:/bin").arg(bin), QStringLiteral("HOME=") + home(),
        QStringLiteral("USER=") + (root ? QStringLiteral("nobody") : mine.value(QStringLiteral("USER"))),
        QStringLiteral("LOGNAME=") + (root ? QStringLiteral("nobody") : mine.value(QStringLiteral("LOGNAME"))),
        QStringLiteral("XDG_DATA_HOME=") + dataHome(),
        QStringLiteral("XDG_CONFIG_HOME=") + m_scratch + QStringLiteral("/XDG_CONFIG_HOME"),
        QStringLiteral("XDG_CACHE_HOME=") + m_scratch + QStringLiteral("/XDG_CACHE_HOME"),
        QStringLiteral("XDG_RUNTIME_DIR=") + m_scratch + QStringLiteral("/runtime"),
        QStringLiteral("TMPDIR=") + m_scratch + QStringLiteral("/tmp"),
        QStringLiteral("BROWSER=") + bin + QStringLiteral("/xdg-open"),
        QStringLiteral("DISPLAY=") + QString::fromLatin1(display), QStringLiteral("QT_QPA_PLATFORM=xcb"),
        // The engine's sandbox needs what a container rarely grants.
        QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX=1"),
        QStringLiteral("LANG=") + mine.value(QStringLiteral("LANG"), QStringLiteral("C.UTF-8")),
        QStringLiteral("ASAN_OPTIONS=")
            + mine.value(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0:new_delete_type_mismatch=0")),
        QStringLiteral("UBSAN_OPTIONS=")
            + mine.value(QStringLiteral("UBSAN_OPTIONS"), QStringLiteral("print_stacktrace=1"))};
    // These are passed only when the caller has set them, as an empty value could mean something
    // else to the program than none.
    for (const char *passed : {"LSAN_OPTIONS", "QTWEBENGINE_CHROMIUM_FLAGS", "QT_XCB_GL_INTEGRATION", "LC_ALL"}) {
        if (mine.contains(QLatin1String(passed)))
            environment << QLatin1String(passed) + QLatin1Char('=') + mine.value(QLatin1String(passed));
    }
    // With both parts present the value reads "<scratch>/program/lib:<inherited>". With neither,
    // the variable is left out altogether.
    QStringList libraryPath;
    if (!m_libraryPath.isEmpty())
        libraryPath << m_libraryPath; // the copy's own libraries first
    if (mine.contains(QStringLiteral("LD_LIBRARY_PATH")))
        libraryPath << mine.value(QStringLiteral("LD_LIBRARY_PATH"));
    if (!libraryPath.isEmpty())
        environment << QStringLiteral("LD_LIBRARY_PATH=") + libraryPath.join(QLatin1Char(':'));
    // envp only points into these byte arrays, so they must live until execve. All of it is built
    // before the fork, which leaves the child nothing to allocate.
    std::vector<QByteArray> texts;
    for (const QString &variable : std::as_const(environment))
        texts.push_back(variable.toLocal8Bit());
    std::vector<char *> envp;
    for (QByteArray &text : texts)
        envp.push_back(text.data());
    envp.push_back(nullptr);
    QByteArray binary = QFile::encodeName(m_binary);
    char *argv[] = {binary.data(), nullptr};
    const QByteArray workingFolder = QFile::encodeName(home());

    m_startError.clear();
    // O_CLOEXEC closes these descriptors as the program starts; the copies dup2 makes at 0, 1 and
    // 2 do not carry the flag and stay open for it.
    const int log = ::open(QFile::encodeName(m_log).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const int nothing = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    // The child tells through this pipe why it could not run the program;
    // it closes unwritten as the program starts.
    int failure[2] = {-1, -1};
    if (log < 0 || nothing < 0 || ::pipe2(failure, O_CLOEXEC) != 0) {
        m_startError = QStringLiteral("the program's log %1 could not be made: %2")
                           .arg(m_log, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    m_pid = ::fork();
    if (m_pid == 0) {
        // A group of its own: its helper processes end with it.
        ::setsid();
        ::dup2(nothing, 0);
        ::dup2(log, 1);
        ::dup2(log, 2);
        // The working folder as the program's user: one it cannot enter
        // fails here, not in the program.
        StartStage stage = StartStage::User;
        // The order matters: once setuid has given up root, the process may no longer change its
        // groups. setgroups(0) drops root's supplementary groups, which the program would
        // otherwise keep.
        if (!root || (::setgroups(0, nullptr) == 0 && ::setgid(kProgramGroup) == 0 && ::setuid(kProgramUser) == 0)) {
            stage = StartStage::WorkingFolder;
            if (::chdir(workingFolder.constData()) == 0) {
                stage = StartStage::Program;
                ::execve(binary.constData(), argv, envp.data());
            }
        }
        // Reached only when a step failed, as a successful execve does not return. errno is read
        // before any other call can change it, and _exit leaves out the exit handlers copied from
        // the benchmark.
        const int said[2] = {int(stage), errno};
        [[maybe_unused]] const ssize_t written = ::write(failure[1], said, sizeof said);
        ::_exit(127);
    }
    ::close(log);
    ::close(nothing);
    ::close(failure[1]);
    int said[2] = {0, 0};
    ssize_t got = 0;
    // Blocks until the child writes its failure or execve closes its end of the pipe. The parent's
    // own write end must be closed before this, or the read would never see the end of the pipe.
    do {
        got = m_pid > 0 ? ::read(failure[0], said, sizeof said) : 0;
    } while (got < 0 && errno == EINTR);
    ::close(failure[0]);
    if (m_pid <= 0) {
        m_startError = QStringLiteral("no process could be made: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    // Nothing read means that execve succeeded. The program can still fail after that, for example
    // in the system's loader, which ended() looks for in the log.
    if (got != ssize_t(sizeof said))
        return true;
    // The child has already failed and is about to exit. It is reaped here so that no zombie
    // stays, and m_pid is reset so that running() and stop() see no program.
    int status = 0;
    ::waitpid(m_pid, &status, 0);
    m_pid = -1;
    const QString user = userName(root ? kProgramUser : ::geteuid());
    const QString why = QString::fromLocal8Bit(std::strerror(said[1]));
    // The path whose access failed: the working folder for chdir, the binary for execve. The
    // failed change of user returns from the switch below without using it.
    const QString path = StartStage(said[0]) == StartStage::WorkingFolder ? home() : m_binary;
    const QString closed =
        ProgramReach::firstClosed(path, root ? kProgramUser : ::geteuid(), root ? kProgramGroup : ::getegid());
    switch (StartStage(said[0])) {
    case StartStage::WorkingFolder:
        m_startError =
            QStringLiteral("user %1 cannot enter the program's working folder %2: %3").arg(user, home(), why);
        break;
    case StartStage::User:
        m_startError = QStringLiteral("the benchmark could not become user %1: %2").arg(user, why);
        return false;
    case StartStage::Program:
        m_startError = QStringLiteral("user %1 cannot run %2: %3").arg(user, m_binary, why);
        break;
    }
    if (!closed.isEmpty())
        m_startError += QStringLiteral(" (%1 is closed to that user)").arg(closed);
    return false;
}

// Turns the wait status into m_end. Call it only after waitpid, while m_pid still holds the
// child's number, which the kill of its group needs.
void WalkProgram::ended(int status)
{
    // Exactly one of the two tells the end: a death by SIGSEGV gives signal 11 and exit code -1, a
    // return of 1 from main gives signal 0 and exit code 1.
    m_end.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    m_end.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    m_end.log = m_log;
    QFile file(m_log);
    const QString said = file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString();
    // The first report of a sanitizer (AddressSanitizer, UndefinedBehaviorSanitizer, ...).
    qsizetype at = -1;
    // The earliest mark in the log wins, whichever kind it is, since later reports often follow
    // from the first.
    for (const char *mark : {"==ERROR: ", "AddressSanitizer:DEADLYSIGNAL", ": runtime error: "}) {
        const qsizetype found = said.indexOf(QLatin1String(mark));
        if (found >= 0 && (at < 0 || found < at))
            at = found;
    }
    if (at >= 0) {
        // Goes back to the start of the mark's line, so that a file name and line number before ":
        // runtime error: " are kept. On the log's first line lastIndexOf gives -1, and +1 makes
        // that 0. At most 12000 characters are taken.
        const qsizetype lineStart = said.lastIndexOf(QLatin1Char('\n'), at);
        m_end.report = said.mid(lineStart + 1, 12000);
    }
    // The system's loader could not load the program or a library of it.
    if (m_end.exitCode == 127) {
        // The exit code alone does not settle it, as a program may itself return 127; the loader's
        // message must be in the log too.
        const qsizetype loader = said.indexOf(QLatin1String("error while loading shared libraries"));
        if (loader >= 0) {
            const qsizetype lineStart = said.lastIndexOf(QLatin1Char('\n'), loader) + 1;
            m_end.cannotStart = said.mid(lineStart, said.indexOf(QLatin1Char('\n'), loader) - lineStart).trimmed();
        }
    }
    // A plain exit counts as no crash here, whatever its code. stop() judges anew, because an end
    // it asked for has other rules.
    m_end.crashed = m_end.signal != 0 || !m_end.report.isEmpty();
    // Its helpers (the page renderer's processes) go with it.
    ::kill(-m_pid, SIGKILL);
    m_pid = -1;
}

// More than a question: the call that finds the program ended also reaps it and fills m_end. end()
// therefore holds the result only after this has returned false or stop() has run.
bool WalkProgram::running()
{
    if (m_pid <= 0)
        return false;
    int status = 0;
    const pid_t got = ::waitpid(m_pid, &status, WNOHANG);
    if (got == 0)
        return true;
    // When waitpid fails there is no status to read, and 0 is passed, which ended() records as
    // exit code 0.
    ended(got == m_pid ? status : 0);
    return false;
}

bool WalkProgram::stop()
{
    // Also the case when running() has already noted the end: m_end then keeps that result, and
    // the caller can tell it from an end made here.
    if (m_pid <= 0)
        return false;
    ::kill(-m_pid, SIGTERM);
    int status = 0;
    bool gone = false;
    QElapsedTimer waited;
    waited.start();
    // Asks every 50 ms, so about 100 times at most before the 5 seconds are over, and returns soon
    // after the program has gone.
    while (!gone && waited.elapsed() < kEndMs) {
        gone = ::waitpid(m_pid, &status, WNOHANG) == m_pid;
        if (!gone)
            ::usleep(50 * 1000);
    }
    if (!gone) {
        ::kill(-m_pid, SIGKILL);
        ::waitpid(m_pid, &status, 0);
    }
    ended(status);
    // Set after ended(), which does not touch this field. It is true only when SIGTERM was not
    // enough in time.
    m_end.killed = !gone;
    // The program answers SIGTERM by ending by it (its handlers that remove
    // temporary files raise it again), and SIGKILL is the walk's own when it
    // did not end in time; another signal (SIGSEGV, SIGABRT as it ended)
    // or an exit with a code other than 0 came from the program itself.
    const bool walksSignal = m_end.signal == SIGTERM || (m_end.killed && m_end.signal == SIGKILL);
    // So SIGTERM or exit code 0 is no fault, while exit code 1 or signal 11 is. A SIGKILL that
    // stop() did not send counts as a fault too.
    const bool fault = m_end.signal != 0 ? !walksSignal : m_end.exitCode != 0;
    // Replaces what ended() set, which counts every signal as a crash, even the walk's own
    // SIGTERM.
    m_end.crashed = !m_end.report.isEmpty() || fault;
    return true;
}
