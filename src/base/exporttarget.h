#pragma once
// Where an export writes, checked with the writer before anything is
// written. A check that fails says why in a warning box titled `title`
// (paths quoted through Seams::elided) and answers false. Where the target
// lies inside the data folder is the caller's check (DataFolderTarget).
#include <QCoreApplication>
#include <QString>

class QWidget;

class ExportTarget
{
    Q_DECLARE_TR_FUNCTIONS(ExportTarget)
public:
    // A folder to write new files into: refused when something that is not
    // a folder holds its name (FileTarget::folderRefusal), or nothing does.
    static bool folderAccepted(QWidget *parent, const QString &title, const QString &folder);

    // A file to write: refused when a folder holds its name, or anything
    // else that is not a regular file (FileTarget::refusal); a regular file
    // there is replaced only when the writer agrees (replaceAccepted()).
    static bool fileAccepted(QWidget *parent, const QString &title, const QString &path);

    // Asks whether to replace the file when a regular file (or a link to
    // one) holds its name, No the default: true when none does or the writer
    // answers Yes. What is not a regular file is not asked about: writing
    // refuses it, naming it.
    static bool replaceAccepted(QWidget *parent, const QString &title, const QString &path);
};
