#include "base/datafolderfiles.h"
#include "base/datafoldertarget.h"
#include "base/systempath.h"

#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The program's files lie three levels down (db, a writer's folder, a
// journal); folders deeper than this are not looked into.
constexpr int kMaxDepth = 16;

bool isDotOrDotDot(const char *name)
{
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// Adds the files with more than one name in the open folder `folder` (which
// it closes) and in the folders below it, without following links.
void listLinkedFiles(int folder, int depth, QSet<std::pair<quint64, quint64>> *files)
{
    DIR *listing = ::fdopendir(folder);
    if (!listing) {
        ::close(folder);
        return;
    }
    while (const dirent *entry = ::readdir(listing)) {
        if (isDotOrDotDot(entry->d_name))
            continue;
        struct stat status = {};
        if (::fstatat(::dirfd(listing), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (S_ISDIR(status.st_mode)) {
            if (depth >= kMaxDepth)
                continue;
            const int below =
                ::openat(::dirfd(listing), entry->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (below >= 0)
                listLinkedFiles(below, depth + 1, files);
        } else if (status.st_nlink > 1) {
            files->insert({quint64(status.st_dev), quint64(status.st_ino)});
        }
    }
    ::closedir(listing);
}

} // namespace

DataFolderFiles::DataFolderFiles()
    : m_folder(DataFolderTarget::resolvedFolder())
{
}

bool DataFolderFiles::holds(const QByteArray &path) const
{
    if (path.isEmpty())
        return false;
    const QByteArray absolutePath = SystemPath::absolute(path);
    return SystemPath::isWithin(SystemPath::resolved(absolutePath), m_folder) || holdsAnotherNameOf(absolutePath);
}

bool DataFolderFiles::holds(const QString &path) const
{
    return holds(SystemPath::encoded(path));
}

bool DataFolderFiles::isDataFolderFile(const QString &path)
{
    return DataFolderFiles().holds(path);
}

bool DataFolderFiles::holdsAnotherNameOf(const QByteArray &absolutePath) const
{
    struct stat status = {};
    if (::stat(absolutePath.constData(), &status) != 0 || S_ISDIR(status.st_mode) || status.st_nlink < 2)
        return false; // its one name lies where its path leads
    if (!m_listed) {
        m_listed = true;
        const int folder = ::open(m_folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder >= 0)
            listLinkedFiles(folder, 0, &m_linkedFiles);
    }
    return m_linkedFiles.contains({quint64(status.st_dev), quint64(status.st_ino)});
}
