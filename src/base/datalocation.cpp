/*
 * Builds every path of the data folder from root(), and makes names and permissions fit for it.
 * Nothing is cached or checked for existence here: the path functions only join strings, and the
 * two makePrivate functions touch the disk.
 */
#include "base/datalocation.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace DataLocation {

QString root()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
           + QStringLiteral("/Meridane");
}

QString dbFolder() { return root() + QStringLiteral("/db"); }

QString masterDbFile() { return dbFolder() + QStringLiteral("/master.jdb"); }

QString writerFolder(const QString &folderName) { return dbFolder() + QLatin1Char('/') + folderName; }

bool makePrivateFolder(const QString &path)
{
    // mkpath() also succeeds for a folder that already exists, so its permissions are set again on
    // each call.
    return QDir().mkpath(path)
           && QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

bool makePrivateFile(const QString &path)
{
    return QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
}

QString safeFileComponent(const QString &text, const QString &fallback)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':')
            || c.category() == QChar::Other_Control)
            out += QLatin1Char('_');
        else
            out += c;
    }
    out = out.trimmed();
    // Dots go after the separators are replaced: "../a:b" becomes ".._a_b", then "_a_b". A name of
    // dots alone ends up empty and takes the fallback, which is returned as passed.
    while (out.startsWith(QLatin1Char('.')))
        out.remove(0, 1);
    out.replace(QStringLiteral(".."), QStringLiteral("_"));
    if (out.isEmpty())
        out = fallback;
    return out;
}

} // namespace DataLocation
