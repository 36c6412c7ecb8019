#include "walkprogram.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcessEnvironment>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// The user the program runs as when the benchmark runs as root.
constexpr uid_t kProgramUser = 65534; // nobody
constexpr gid_t kProgramGroup = 65534;

// The programs a link could be handed to: each only notes the link.
const char *const kLinkOpeners[] = {
    "xdg-open", "x-www-browser", "www-browser", "sensible-browser", "gio",     "kde-open", "kde-open5", "gnome-open",
    "exo-open", "firefox",       "chromium",    "google-chrome",    "mozilla", "opera",    "xdg-email"};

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

WalkProgram::~WalkProgram()
{
    stop();
}

QString WalkProgram::End::how() const
{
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
    for (const char *folder :
         {"home", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "tmp", "runtime", "bin", "logs"}) {
        if (!QDir().mkpath(m_scratch + QLatin1Char('/') + QLatin1String(folder))) {
            std::fprintf(stderr, "the folder %s could not be made in %s\n", folder, qPrintable(m_scratch));
            return false;
        }
    }
    QFile::setPermissions(m_scratch + QStringLiteral("/runtime"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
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
    return true;
}

void WalkProgram::handOver() const
{
    if (::geteuid() != 0)
        return;
    // The folder itself: the program's user reaches into it.
    ::chmod(QFile::encodeName(m_scratch).constData(), 0755);
    QDirIterator files(m_scratch, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QByteArray path = QFile::encodeName(files.next());
        if (!path.contains("/logs") && !path.endsWith("/bin"))
            ::lchown(path.constData(), kProgramUser, kProgramGroup);
    }
}

bool WalkProgram::start(const QByteArray &display)
{
    stop();
    ++m_starts;
    m_log = m_scratch + QStringLiteral("/logs/program-%1.log").arg(m_starts);
    m_end = End();

    const QProcessEnvironment mine = QProcessEnvironment::systemEnvironment();
    const bool root = ::geteuid() == 0;
    const QString bin = m_scratch + QStringLiteral("/bin");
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
    for (const char *passed :
         {"LSAN_OPTIONS", "QTWEBENGINE_CHROMIUM_FLAGS", "QT_XCB_GL_INTEGRATION", "LC_ALL", "LD_LIBRARY_PATH"}) {
        if (mine.contains(QLatin1String(passed)))
            environment << QLatin1String(passed) + QLatin1Char('=') + mine.value(QLatin1String(passed));
    }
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

    const int log = ::open(QFile::encodeName(m_log).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const int nothing = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (log < 0 || nothing < 0)
        return false;
    m_pid = ::fork();
    if (m_pid == 0) {
        // A group of its own: its helper processes end with it.
        ::setsid();
        ::dup2(nothing, 0);
        ::dup2(log, 1);
        ::dup2(log, 2);
        if (::chdir(workingFolder.constData()) != 0)
            ::_exit(126);
        if (root && (::setgroups(0, nullptr) != 0 || ::setgid(kProgramGroup) != 0 || ::setuid(kProgramUser) != 0))
            ::_exit(126);
        ::execve(binary.constData(), argv, envp.data());
        ::_exit(127);
    }
    ::close(log);
    ::close(nothing);
    return m_pid > 0;
}

void WalkProgram::ended(int status)
{
    m_end.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    m_end.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    m_end.log = m_log;
    QFile file(m_log);
    const QString said = file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString();
    // The first report of a sanitizer (AddressSanitizer, UndefinedBehaviorSanitizer, ...).
    qsizetype at = -1;
    for (const char *mark : {"==ERROR: ", "AddressSanitizer:DEADLYSIGNAL", ": runtime error: "}) {
        const qsizetype found = said.indexOf(QLatin1String(mark));
        if (found >= 0 && (at < 0 || found < at))
            at = found;
    }
    if (at >= 0) {
        const qsizetype lineStart = said.lastIndexOf(QLatin1Char('\n'), at);
        m_end.report = said.mid(lineStart + 1, 12000);
    }
    m_end.crashed = m_end.signal != 0 || !m_end.report.isEmpty();
    // Its helpers (the page renderer's processes) go with it.
    ::kill(-m_pid, SIGKILL);
    m_pid = -1;
}

bool WalkProgram::running()
{
    if (m_pid <= 0)
        return false;
    int status = 0;
    const pid_t got = ::waitpid(m_pid, &status, WNOHANG);
    if (got == 0)
        return true;
    ended(got == m_pid ? status : 0);
    return false;
}

bool WalkProgram::stop()
{
    if (m_pid <= 0)
        return false;
    ::kill(-m_pid, SIGTERM);
    int status = 0;
    bool gone = false;
    for (int waited = 0; waited < 100 && !gone; ++waited) {
        gone = ::waitpid(m_pid, &status, WNOHANG) == m_pid;
        if (!gone)
            ::usleep(50 * 1000);
    }
    if (!gone) {
        ::kill(-m_pid, SIGKILL);
        ::waitpid(m_pid, &status, 0);
    }
    ended(status);
    m_end.killed = !gone;
    // The program answers SIGTERM by ending by it (its handlers that remove
    // temporary files raise it again), and SIGKILL is the walk's own when it
    // did not end in time; another signal (SIGSEGV, SIGABRT as it ended)
    // or an exit with a code other than 0 came from the program itself.
    const bool walksSignal = m_end.signal == SIGTERM || (m_end.killed && m_end.signal == SIGKILL);
    const bool fault = m_end.signal != 0 ? !walksSignal : m_end.exitCode != 0;
    m_end.crashed = !m_end.report.isEmpty() || fault;
    return true;
}
