#pragma once
// A file of the data folder that a page names as a picture or a style sheet,
// and the names a page may give it: its path, its file URL, a symbolic or a
// hard link to it elsewhere, a link to a folder on the way, ".." in its
// path (also after a link, where the system's ".." leaves the link's
// target), and a name relative to the working folder. Each row of a test
// takes a new file (NamedFile), so nothing a view kept from an earlier row
// answers for it; a watch on the file sees whether anything opened it.
#include "hostilefiles.h"
#include "testenvironment.h"

#include "base/datalocation.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QString>
#include <QTest>
#include <QUrl>

#include <unistd.h>

namespace DataFolderNames {

// Where in the data folder the file lies.
enum class Place { OtherWritersFolder, Top, SystemFolder };

enum class Way {
    Path,
    FileUrl,
    SymbolicLink,
    HardLink,
    FolderLink,
    DotDot,
    DotDotAfterLink,
    Relative, // to the working folder, which the row moves beside the data folder (WorkingFolder)
};

struct Row
{
    const char *tag;
    Way way;
    Place place = Place::OtherWritersFolder;
};

// Every way, in another writer's folder, and the file's path in the other
// places. A page display reads the URL the engine makes of a name, whose
// ".." is taken away before any link is followed: withDotDotAfterLink
// false leaves that way out for it.
inline QList<Row> rows(bool withDotDotAfterLink = true)
{
    QList<Row> all = {
        {"path", Way::Path},
        {"file URL", Way::FileUrl},
        {"symbolic link", Way::SymbolicLink},
        {"hard link", Way::HardLink},
        {"link to a folder on the way", Way::FolderLink},
        {"'..' in the path", Way::DotDot},
        {"relative to the working folder", Way::Relative},
        {"path, beside the lock", Way::Path, Place::Top},
        {"path, in the system folder", Way::Path, Place::SystemFolder},
    };
    if (withDotDotAfterLink)
        all.append({"'..' after a link", Way::DotDotAfterLink});
    return all;
}

// A new file holding `bytes` in the place, named as a journal database
// (another writer's "jnls0003.jdb" and so on), or with the suffix given (a
// style sheet is applied only from a file whose name says it is one);
// empty when it cannot be made.
inline QString newFile(const QByteArray &bytes, Place place = Place::OtherWritersFolder,
                       const QString &suffix = QStringLiteral("jdb"))
{
    static int counter = 0;
    QString folder = DataLocation::root();
    if (place == Place::OtherWritersFolder)
        folder = DataLocation::writerFolder(QStringLiteral("otherwriter"));
    else if (place == Place::SystemFolder)
        folder = DataLocation::writerFolder(QLatin1String(DataLocation::kSystemFolderName));
    const QString path = folder + QStringLiteral("/jnls%1.%2").arg(++counter, 4, 10, QLatin1Char('0')).arg(suffix);
    QFile file(path);
    return QDir().mkpath(folder) && file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() ? path
                                                                                                         : QString();
}

// The working folder beside the data folder while it lives, so that a name
// relative to it leads into the data folder without "..".
class WorkingFolder
{
public:
    explicit WorkingFolder(Way way)
        : m_old(QDir::currentPath())
    {
        if (way == Way::Relative)
            QDir::setCurrent(TestEnvironment::dataHome());
    }
    ~WorkingFolder() { QDir::setCurrent(m_old); }
    WorkingFolder(const WorkingFolder &) = delete;
    WorkingFolder &operator=(const WorkingFolder &) = delete;

private:
    QString m_old;
};

// The name the way gives the file, with the links it needs made in a new
// folder outside the data folder; empty when they cannot be made.
inline QString nameOf(const QString &file, Way way)
{
    const QString outside = QFileInfo(TestEnvironment::newTempPath(QStringLiteral("x"))).absolutePath();
    const QString fileName = QFileInfo(file).fileName();
    const QString writerFolder = QFileInfo(file).absolutePath();
    switch (way) {
    case Way::Path:
        return file;
    case Way::FileUrl:
        return QUrl::fromLocalFile(file).toString();
    case Way::SymbolicLink: {
        const QString link = outside + QStringLiteral("/link.") + QFileInfo(file).suffix();
        return QFile::link(file, link) ? link : QString();
    }
    case Way::HardLink: {
        const QString link = outside + QStringLiteral("/hard.") + QFileInfo(file).suffix();
        return ::link(QFile::encodeName(file).constData(), QFile::encodeName(link).constData()) == 0 ? link : QString();
    }
    case Way::FolderLink: {
        const QString link = outside + QStringLiteral("/db");
        return QFile::link(DataLocation::dbFolder(), link)
                   ? link + QStringLiteral("/") + QDir(DataLocation::dbFolder()).relativeFilePath(file)
                   : QString();
    }
    case Way::DotDot:
        return outside + QStringLiteral("/..") + file.mid(TestEnvironment::root().size());
    case Way::DotDotAfterLink: {
        // The link leads to a folder beside the file: its ".." is the file's folder.
        const QString below = writerFolder + QStringLiteral("/below");
        const QString link = outside + QStringLiteral("/below");
        return QDir().mkpath(below) && QFile::link(below, link) ? link + QStringLiteral("/../") + fileName : QString();
    }
    case Way::Relative:
        return QDir(TestEnvironment::dataHome()).relativeFilePath(file);
    }
    return QString();
}

// A new file holding `bytes`, in the data folder (or, for a row that shows
// what still loads, outside it), the name the way gives it, and a watch on
// it for anything that opens it from then on; the working folder as the
// way needs it while this lives.
class NamedFile
{
public:
    NamedFile(const QByteArray &bytes, Way way, Place place, bool inside = true,
              const QString &suffix = QStringLiteral("jdb"))
        : m_file(inside ? newFile(bytes, place, suffix) : outsideFile(bytes, suffix))
        , m_working(way)
        , m_name(m_file.isEmpty() ? QString() : nameOf(m_file, way))
        , m_watched(m_file)
    {
    }

    bool isValid() const { return !m_name.isEmpty() && m_watched.isValid(); }
    QString name() const { return m_name; }
    bool wasOpened() { return m_watched.wasOpened(); }

private:
    static QString outsideFile(const QByteArray &bytes, const QString &suffix)
    {
        const QString path = TestEnvironment::newTempPath(QStringLiteral("outside.") + suffix);
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() ? path : QString();
    }

    QString m_file;
    WorkingFolder m_working;
    QString m_name;
    HostileFiles::WatchedFile m_watched;
};

} // namespace DataFolderNames
