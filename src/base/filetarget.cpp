/*
 * Judges whether a path can serve as a file or folder to write or to read, and words the reason
 * when it cannot. The checks have lookAt() classify what the path leads to, return an empty string
 * when the kind fits or nothing was found, and otherwise pass the kind and the link flag to one of
 * the sentence builders. The overload that takes a mode judges that mode instead and uses lookAt()
 * for the link flag alone. No state is kept, so an answer holds only for the moment of the call.
 */
#include "base/filetarget.h"
#include "base/quotedtext.h"
#include "base/systempath.h"

#include <QCoreApplication>

#include <sys/stat.h>

namespace FileTarget {
namespace {

enum class Found { Nothing, File, Folder, Pipe, Device, Socket, Other };

// What `path` names once every link is followed, and whether the name
// itself is a symbolic link.
Found lookAt(const QString &path, bool *linked)
{
    *linked = false;
    const QByteArray name = SystemPath::encoded(path);
    struct stat held = {};
    // stat() follows links, so a link to a regular file counts as File. Any failure counts as
    // Nothing, be it a missing name, a dangling link or a folder that may not be searched;
    // `linked` then stays false.
    if (name.isEmpty() || ::stat(name.constData(), &held) != 0)
        return Found::Nothing;
    // lstat() looks at the name itself, which stat() has already followed past.
    struct stat itself = {};
    *linked = ::lstat(name.constData(), &itself) == 0 && S_ISLNK(itself.st_mode);
    if (S_ISREG(held.st_mode))
        return Found::File;
    if (S_ISDIR(held.st_mode))
        return Found::Folder;
    if (S_ISFIFO(held.st_mode))
        return Found::Pipe;
    if (S_ISCHR(held.st_mode) || S_ISBLK(held.st_mode))
        return Found::Device;
    if (S_ISSOCK(held.st_mode))
        return Found::Socket;
    return Found::Other;
}

QString kindName(Found found)
{
    switch (found) {
    // The checks return before wording Nothing; File is needed as the wanted kind and for a file
    // found where a folder should be.
    case Found::Nothing:
    case Found::File:
        return QCoreApplication::translate("FileTarget", "a file");
    case Found::Folder:
        return QCoreApplication::translate("FileTarget", "a folder");
    case Found::Pipe:
        return QCoreApplication::translate("FileTarget", "a named pipe");
    case Found::Device:
        return QCoreApplication::translate("FileTarget", "a device");
    case Found::Socket:
        return QCoreApplication::translate("FileTarget", "a socket");
    case Found::Other:
        break;
    }
    return QCoreApplication::translate("FileTarget", "a special file");
}

QString refused(const QString &path, Found found, bool linked, Found wanted)
{
    const QString sentence =
        linked ? QCoreApplication::translate("FileTarget", "\"%1\" is a symbolic link to %2, not to %3, so nothing "
                                                           "can be written there.")
               : QCoreApplication::translate("FileTarget", "\"%1\" is %2, not %3, so nothing can be written there.");
    const QString choose = wanted == Found::Folder ? QCoreApplication::translate("FileTarget", "Choose another folder.")
                                                   : QCoreApplication::translate("FileTarget", "Choose another name.");
    // One arg() call fills all the places in a single pass, so a "%2" within the path itself is
    // not taken for a place to fill. A named pipe where a file is wanted reads "is a named pipe,
    // not a file", followed by "Choose another name."
    return sentence.arg(QuotedText::isolatedPath(path), kindName(found), kindName(wanted)) + QLatin1Char(' ') + choose;
}

QString unreadable(const QString &path, Found found, bool linked)
{
    const QString sentence =
        linked ? QCoreApplication::translate("FileTarget", "\"%1\" is a symbolic link to %2, not to a file, so it "
                                                           "cannot be read.")
               : QCoreApplication::translate("FileTarget", "\"%1\" is %2, not a file, so it cannot be read.");
    return sentence.arg(QuotedText::isolatedPath(path), kindName(found));
}

QString unlistable(const QString &path, Found found, bool linked)
{
    const QString sentence =
        linked ? QCoreApplication::translate("FileTarget", "\"%1\" is a symbolic link to %2, not to a folder, so "
                                                           "no file can be read from it.")
               : QCoreApplication::translate("FileTarget", "\"%1\" is %2, not a folder, so no file can be read "
                                                           "from it.");
    return sentence.arg(QuotedText::isolatedPath(path), kindName(found));
}

} // namespace

QString refusal(const QString &path)
{
    bool linked = false;
    const Found found = lookAt(path, &linked);
    if (found == Found::Nothing || found == Found::File)
        return QString();
    return refused(path, found, linked, Found::File);
}

QString sourceRefusal(const QString &path)
{
    bool linked = false;
    const Found found = lookAt(path, &linked);
    if (found == Found::Nothing || found == Found::File)
        return QString();
    return unreadable(path, found, linked);
}

// `opened` is the st_mode of the file as opened. The kind is taken from it because the name may
// lead to something else by now.
QString sourceRefusal(const QString &path, mode_t opened)
{
    if (S_ISREG(opened))
        return QString();
    bool linked = false;
    // The kind found by name is dropped on purpose; only `linked` is used, and it describes the
    // path as it is now.
    lookAt(path, &linked);
    // Other stays for a mode that fits none of the tests below, and reads "a special file".
    Found found = Found::Other;
    if (S_ISDIR(opened))
        found = Found::Folder;
    else if (S_ISFIFO(opened))
        found = Found::Pipe;
    else if (S_ISCHR(opened) || S_ISBLK(opened))
        found = Found::Device;
    else if (S_ISSOCK(opened))
        found = Found::Socket;
    return unreadable(path, found, linked);
}

QString folderRefusal(const QString &path)
{
    bool linked = false;
    const Found found = lookAt(path, &linked);
    if (found == Found::Nothing || found == Found::Folder)
        return QString();
    return refused(path, found, linked, Found::Folder);
}

// The counterpart of folderRefusal() for reading: the same kinds pass, but the sentence speaks of
// reading and suggests no other choice. A regular file is refused here too, as "a file, not a
// folder".
QString folderSourceRefusal(const QString &path)
{
    bool linked = false;
    const Found found = lookAt(path, &linked);
    if (found == Found::Nothing || found == Found::Folder)
        return QString();
    return unlistable(path, found, linked);
}

} // namespace FileTarget
