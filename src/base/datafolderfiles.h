#pragma once
// The data folder's own files (DataLocation: the master database, the lock
// file, every writer's folder and the system folder, with all they hold),
// told by whatever name reaches them. A page is the writer's text and the
// program reads it as data: no picture or style sheet it names is read from
// here (LocalFile refuses them), so no page makes the program read another
// writer's journal or the master database.
//
// A path names one of them when it leads into the data folder, symbolic
// links and ".." applied as the system applies them when the file is opened
// (as DataFolderTarget judges a target), or when the file it names has a
// name there as well (a hard link elsewhere: the same device and inode). A
// file with a single name is told by its path alone; only a file with more
// names is looked for among the folder's files, which are listed once, when
// that is first needed. A folder inside that is a symbolic link is not
// followed: what it leads to lies outside, as it does for DataFolderTarget.
#include <QByteArray>
#include <QSet>
#include <QString>

#include <utility>

class DataFolderFiles
{
public:
    // The data folder as it is now, for the checks that follow (a paste
    // checks every picture it holds against one).
    DataFolderFiles();

    // Whether `path` (as the system is handed it: SystemPath; absolute, or
    // relative to the working folder) names a file of the data folder, or
    // the folder itself. An empty path names none.
    bool holds(const QByteArray &path) const;
    bool holds(const QString &path) const;

    // Whether `path` names a file of the data folder: a check made once.
    static bool isDataFolderFile(const QString &path);

private:
    bool holdsAnotherNameOf(const QByteArray &absolutePath) const;

    QByteArray m_folder; // resolved (SystemPath)
    // The files inside with more than one name, once listed.
    mutable bool m_listed = false;
    mutable QSet<std::pair<quint64, quint64>> m_linkedFiles; // device, inode
};
