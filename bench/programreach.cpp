/*
 * Tests whether a given user could start a program, and builds a copy which that user can reach.
 * The probe forks a child that takes on the user's identity and runs the binary in the loader's
 * listing mode, so libraries are resolved but the program's own code does not run. The listing
 * comes back through one pipe and a failure before or at exec through another. When exec fails, a
 * walk along the path looks for the folder or file whose mode shuts the user out. The list of
 * libraries found has the form the copying step takes as input.
 */
#include "programreach.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace ProgramReach {

namespace {

constexpr qint64 kMaxListing = 1 << 20; // the loader's listing: a few kB

QString userName(uid_t uid)
{
    const passwd *entry = ::getpwuid(uid);
    return entry ? QString::fromLocal8Bit(entry->pw_name) : QStringLiteral("uid %1").arg(uid);
}

QString errorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Whether `uid`:`gid` (no other groups) has `what` (read: 4, enter or run:
// 1) of the file, by its mode.
bool allowed(const struct stat &info, uid_t uid, gid_t gid, mode_t what)
{
    // Root passes whatever the mode says. For others the first matching class decides alone: an
    // owner denied by the owner bits is not helped by wider group or other bits. With mode 0750
    // and what = 1, owner (0100) and group (0010) may enter, and the rest (0001) may not.
    if (uid == 0)
        return true;
    if (info.st_uid == uid)
        return info.st_mode & (what << 6);
    if (info.st_gid == gid)
        return info.st_mode & (what << 3);
    return info.st_mode & what;
}

// Reads all of `fd` (bounded) until its writers closed it.
QByteArray readAll(int fd)
{
    QByteArray all;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        // Past the limit the bytes are still read but dropped, so that a writer is not left
        // blocked on a full pipe.
        if (all.size() < kMaxListing)
            all.append(buffer, got);
    }
    return all;
}

QList<Library> parseListing(const QByteArray &listing)
{
    // "\tlibfoo.so => /path/libfoo.so (0x...)", "\tlibfoo.so => not found";
    // the loader and the kernel's own object name no file to look up.
    QList<Library> found;
    for (const QByteArray &raw : listing.split('\n')) {
        const QString line = QString::fromLocal8Bit(raw).trimmed();
        const qsizetype arrow = line.indexOf(QLatin1String(" => "));
        if (arrow < 0)
            continue;
        Library library;
        library.name = line.left(arrow);
        const QString rest = line.mid(arrow + 4);
        // For "not found" the path stays empty, which is how the probe and the copying recognise a
        // library without a file.
        if (!rest.startsWith(QLatin1String("not found"))) {
            // The last " (0x" is taken, so a path that contains the same characters keeps them.
            const qsizetype address = rest.lastIndexOf(QLatin1String(" (0x"));
            library.path = address < 0 ? rest : rest.left(address);
        }
        found.append(library);
    }
    return found;
}

// A hard link where the file is readable by everyone already (no mode of
// the original changes), else a copy; readable and runnable by everyone.
bool placeFile(const QString &source, const QString &target)
{
    const QByteArray from = QFile::encodeName(source);
    const QByteArray to = QFile::encodeName(target);
    struct stat info = {};
    if (::stat(from.constData(), &info) != 0)
        return false;
    ::unlink(to.constData());
    // Both bits must be set for a link: 0755 & 0005 is 0005 and qualifies, while 0754 leaves 0004
    // and leads to a copy with a mode of its own.
    constexpr mode_t everyone = S_IROTH | S_IXOTH;
    if ((info.st_mode & everyone) == everyone && ::link(from.constData(), to.constData()) == 0)
        return true;
    return QFile::copy(source, target) && ::chmod(to.constData(), 0755) == 0;
}

} // namespace

Probe probe(const QString &binary, uid_t uid, gid_t gid, const QString &libraryPath)
{
    Probe result;
    const QString user = userName(uid);
    // Everything the child needs is made before it is forked.
    QByteArray path = QFile::encodeName(binary);
    std::vector<QByteArray> texts{"LD_TRACE_LOADED_OBJECTS=1", "PATH=/usr/bin:/bin"};
    if (!libraryPath.isEmpty())
        texts.push_back("LD_LIBRARY_PATH=" + QFile::encodeName(libraryPath));
    // These pointers lead into the strings of texts, which must therefore be complete before this
    // and stay unchanged until exec.
    std::vector<char *> envp;
    for (QByteArray &text : texts)
        envp.push_back(text.data());
    envp.push_back(nullptr);
    char *argv[] = {path.data(), nullptr};
    const bool other = uid != ::geteuid() || gid != ::getegid();

    // Close-on-exec matters for the failure pipe: a successful exec closes its write end, so the
    // parent reads nothing from it. The listing survives because dup2 makes descriptors 1 and 2
    // without that flag.
    int listing[2] = {-1, -1};
    int failure[2] = {-1, -1};
    if (::pipe2(listing, O_CLOEXEC) != 0 || ::pipe2(failure, O_CLOEXEC) != 0) {
        result.why = QStringLiteral("the loader could not be asked: %1").arg(errorText(errno));
        return result;
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int nothing = ::open("/dev/null", O_RDONLY);
        ::dup2(nothing, 0);
        ::dup2(listing[1], 1);
        ::dup2(listing[1], 2);
        int stage = 1;
        // Groups go first and the user id last, since after setuid the process would lack the
        // right to change the others. When the ids are already the wanted ones nothing is
        // switched.
        if (!other || (::setgroups(0, nullptr) == 0 && ::setgid(gid) == 0 && ::setuid(uid) == 0)) {
            stage = 2;
            ::execve(path.constData(), argv, envp.data());
        }
        // Reached only when a step failed, with errno still from that step: stage 1 is the change
        // of user, stage 2 the exec.
        const int said[2] = {stage, errno};
        [[maybe_unused]] const ssize_t written = ::write(failure[1], said, sizeof said);
        ::_exit(127);
    }
    ::close(listing[1]);
    ::close(failure[1]);
    if (pid < 0) {
        ::close(listing[0]);
        ::close(failure[0]);
        result.why = QStringLiteral("the loader could not be asked: %1").arg(errorText(errno));
        return result;
    }
    // Both pipes are read to their end before waitpid; a child with more output than the pipe
    // holds would otherwise never exit. The parent's write ends had to be closed for these reads
    // to end.
    const QByteArray output = readAll(listing[0]);
    const QByteArray failed = readAll(failure[0]);
    ::close(listing[0]);
    ::close(failure[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }

    // Two ints mean the child reported a failure; an empty result means exec took place.
    if (failed.size() == 2 * int(sizeof(int))) {
        int said[2] = {0, 0};
        std::memcpy(said, failed.constData(), sizeof said);
        if (said[0] == 1) {
            result.why = QStringLiteral("the benchmark could not become user %1: %2").arg(user, errorText(said[1]));
            return result;
        }
        result.why = QStringLiteral("user %1 cannot run %2: %3").arg(user, binary, errorText(said[1]));
        const QString closed = firstClosed(binary, uid, gid);
        if (!closed.isEmpty())
            result.why += QStringLiteral(" (%1 is closed to that user)").arg(closed);
        return result;
    }
    result.found = parseListing(output);
    QStringList missing;
    for (const Library &library : std::as_const(result.found)) {
        if (library.path.isEmpty())
            missing << library.name;
    }
    // Checked before the exit status, so that the message names the libraries.
    if (!missing.isEmpty()) {
        result.why =
            QStringLiteral("the system's loader finds no %1 for user %2").arg(missing.join(QStringLiteral(", ")), user);
        return result;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        result.why = QStringLiteral("the system's loader refused %1 for user %2: %3")
                         .arg(binary, user, QString::fromLocal8Bit(output).trimmed().left(500));
        return result;
    }
    // The loader resolved the libraries and exited with 0.
    result.started = true;
    return result;
}

QString firstClosed(const QString &path, uid_t uid, gid_t gid)
{
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const QStringList parts = absolute.split(QLatin1Char('/'));
    QString folder = QStringLiteral("/");
    // Each pass tests the folder reached so far, then steps down: for /opt/app/tool it tests /,
    // /opt and /opt/app for entering. The file itself is tested for reading after the loop. A
    // folder that stat cannot examine is passed over.
    for (int i = 1; i < parts.size(); ++i) {
        struct stat info = {};
        if (::stat(QFile::encodeName(folder).constData(), &info) == 0 && !allowed(info, uid, gid, 1))
            return folder;
        folder = QDir(folder).filePath(parts.at(i));
    }
    struct stat info = {};
    if (::stat(QFile::encodeName(absolute).constData(), &info) == 0 && !allowed(info, uid, gid, 4))
        return absolute;
    return QString();
}

QString placeCopy(const QString &binary, const QList<Library> &libraries, const QString &folder, QString *why)
{
    const QString lib = folder + QStringLiteral("/lib");
    // The modes are set explicitly because mkpath's result depends on the umask, which might close
    // the folders to the other user.
    if (!QDir().mkpath(lib) || ::chmod(QFile::encodeName(folder).constData(), 0755) != 0
        || ::chmod(QFile::encodeName(lib).constData(), 0755) != 0) {
        *why = QStringLiteral("the folder %1 could not be made for a copy of the program").arg(folder);
        return QString();
    }
    const QString copy = folder + QLatin1Char('/') + QFileInfo(binary).fileName();
    if (!placeFile(binary, copy)) {
        *why = QStringLiteral("the program could not be copied to %1").arg(copy);
        return QString();
    }
    for (const Library &library : libraries) {
        // A name with a slash is a path the loader opens directly, without searching folders, so a
        // copy in lib would not be used.
        if (library.path.isEmpty() || library.name.contains(QLatin1Char('/')))
            continue;
        // Stored under the name the program asks for, which may differ from the file name at the
        // end of the path.
        if (!placeFile(library.path, lib + QLatin1Char('/') + library.name)) {
            *why = QStringLiteral("the library %1 could not be copied to %2").arg(library.path, lib);
            return QString();
        }
    }
    return copy;
}

} // namespace ProgramReach
