#pragma once
#include <QCoreApplication>
#include <QString>

// The developer's round trip of the category and journal formats: write the
// journal's categories (or entries) to a first file, delete them all, read
// the first file back in, write a second file and compare the two files
// byte for byte. The report is HTML, in the words of the testing dialog.
//
// It never runs on the writer's data: the open journal database is copied
// into a private temporary folder and the round trip runs on the copy, with
// a cache of its own; the open database and its cache are given back as
// they were, and the copy is removed. The writer's database is opened again
// by its name only as the very file it had open: when another file or a link
// took that name before the trip, the trip does not run (the database stays
// open); when one took it during the trip, no journal database is open after
// it, and the report says why. The two files are written beside the base file
// name given.
class RoundTrip
{
    Q_DECLARE_TR_FUNCTIONS(RoundTrip)
public:
    // True when the two files are equal; the report is appended to *report.
    bool categories(const QString &baseFile, QString *report);
    bool journals(const QString &baseFile, QString *report);

    // The file name with the phrase put before its extension (its last "."
    // after the last "/"; at the end when there is none): "a.b.xml",
    // "_export1" gives "a.b_export1.xml"; "/my.folder/cats" gives
    // "/my.folder/cats_export1".
    static QString appendPhraseToFilename(const QString &fileName, const QString &phrase);

private:
    static bool sameFiles(const QString &first, const QString &second);
};
