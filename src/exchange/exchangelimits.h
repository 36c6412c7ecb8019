#pragma once
#include "exchange/exchangestatus.h"
#include "storage/pagespread.h"

#include <QCoreApplication>
#include <QString>

class QIODevice;

// The bounds every file from elsewhere is read within, in one place. A file
// larger than its format's maximum is refused before a byte of it is read:
// each reader holds what it reads in memory until the writer confirms it,
// and a file of any size must not exhaust the memory. The maxima lie far
// beyond anything the program writes or a real file of the format holds;
// so does the nesting depth, which keeps the tree readers' recursion
// bounded.
class ExchangeLimits
{
    Q_DECLARE_TR_FUNCTIONS(ExchangeLimits)
public:
    enum Format { JournalXml, EntryFile, PromptXml, PromptCsv, RecordXml, Xbel, CategoryXml };

    // Elements nested deeper than this (the root is level 1) refuse the file.
    static constexpr int kMaxDepth = 256;

    // The largest page the entry editor takes in, in bytes of UTF-8 (a
    // paste, a file loaded into a page, inserted HTML, a page an import
    // stores): see PageSpread::kMaxPageBytes. A text or HTML file imported
    // as an entry may fill the ten pages of an entry (the maximum of an
    // EntryFile): it is spread over pages (PageSpread), and entries that
    // continue it where they are more than ten.
    static constexpr qint64 kMaxPageBytes = PageSpread::kMaxPageBytes;

    static qint64 maxBytes(Format format);

    // False, with a TooLarge status naming the file, when the device holds
    // more than the format's maximum. A sequential device has no size to
    // check up front: whoever reads it whole reads at most the maximum.
    static bool sizeAllowed(QIODevice *device, Format format, ExchangeStatus *status);
    // What the device holds from where it stands, at most maxBytes and one
    // byte more (which tells a device that holds more), however much it
    // says it holds or comes to hold meanwhile; read in blocks, so that the
    // bytes take no more memory than they need.
    static QByteArray readWithin(QIODevice *device, qint64 maxBytes);
    // The status of a file found larger than `format` allows.
    static ExchangeStatus tooLarge(const QString &fileName, qint64 size, Format format);
    static QString tooDeepMessage();

    // The name of the file behind a device; empty for a buffer.
    static QString fileNameOf(const QIODevice *device);
    // Gives the name to a file opened from its handle, which knows none.
    static void nameDevice(QIODevice *device, const QString &fileName);
};
