#pragma once
#include <QByteArray>
#include <QString>

class QUrl;

// Paths as the system takes them: as bytes. A name on the disk, the target
// of a symbolic link or the working folder may hold bytes that are not
// UTF-8; read as text they turn into U+FFFD, and that text, encoded again,
// names another file. A check on a path must look at the very bytes the
// system is handed when the file is opened, so these helpers never pass a
// path through text on the way.
namespace SystemPath {

// The bytes the system is handed for `path` (QFile::encodeName), up to a
// NUL character, where the system's functions stop reading.
QByteArray encoded(const QString &path);

// Whether `bytes` read as text and that text encodes to the same bytes, so
// that whatever takes the path as text (QFileInfo, QFile) reaches that very
// file.
bool isText(const QByteArray &bytes);

// `path` as an absolute path: a relative one counts from the working folder
// (read as bytes). Empty stays empty.
QByteArray absolute(const QByteArray &path);

// The target of the symbolic link `path`, byte for byte; null when `path` is
// not a symbolic link, or names one too long for the system to follow.
QByteArray linkTarget(const QByteArray &path);

// The absolute `path` with every symbolic link replaced by its target and
// "." and ".." applied in order, one component after the other, as the
// system walks it when the file is opened (also through a link that points
// nowhere yet). Components that do not exist are kept as they are: what
// would be made there. A loop of links stops being followed after as many
// links as the system follows. A lexical clean-up would be wrong: after a
// link, ".." leaves the link's target, not the folder that holds the link.
QByteArray resolved(const QByteArray &path);

// `path` made absolute and resolved() as text, for whatever takes a path as
// text and follows links by their text (QSaveFile reads a link's target
// with QFileInfo::symLinkTarget()): given a path without links, it reaches
// the file the system would. Null when the resolved bytes do not read as
// text (a link leads to a name that is not UTF-8): no text names that file.
QString resolvedText(const QString &path);

// Whether the resolved path `path` is the resolved folder `folder` or lies
// below it.
bool isWithin(const QByteArray &path, const QByteArray &folder);

// The bytes a local file URL names: its path with the percent-escapes
// turned back into bytes, as the web engine and the desktop hand it to the
// system (QUrl::toLocalFile() reads them as text and turns bytes that are
// not UTF-8 into U+FFFD). A host comes first as in toLocalFile()
// ("//host/path"). Null for a URL that is not a local file's.
QByteArray ofUrl(const QUrl &url);

// The local file a URL names as text that names those very bytes; null
// when its bytes do not read as text, so that a check made on the text
// would look at another file than the one the URL names.
QString localFileOf(const QUrl &url);

} // namespace SystemPath
