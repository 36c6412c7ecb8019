#pragma once
#include <QByteArray>
#include <QString>

// The one rule for every file the writer names (a backup, an export, a page
// saved as, a print to a file): it never lies inside the data folder, where
// the program keeps the master database, its lock file and the writers'
// folders with their journal databases. A copy over one of them would
// replace data the program relies on, so such a target is refused before
// anything is written.
namespace DataFolderTarget {

// Whether `path` lies inside the data folder (or is that folder). Symbolic
// links and ".." are resolved as the system resolves them when the file is
// opened, also in a link that points nowhere yet, and a link's target is
// read byte for byte (SystemPath), whatever bytes it holds; a path that does
// not exist yet is judged through its nearest existing folder. A relative
// path counts from the working folder. An empty path lies nowhere.
bool isInside(const QString &path);

// The data folder as the system reaches it: symbolic links and ".."
// resolved, byte for byte (SystemPath).
QByteArray resolvedFolder();

// Why `path` may not be written at the writer's request, as one sentence
// that names the path and the data folder; empty when it may.
QString refusal(const QString &path);

} // namespace DataFolderTarget
