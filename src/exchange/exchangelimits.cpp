/*
 * Holds the size bound of each import format in one table, measures devices against it and words
 * the refusals. A reader first asks sizeAllowed(), which settles files of known size; readWithin()
 * then caps what is really read, which also covers sequential devices and files that grow.
 * Refusals take the bound, the kind and the reason from the same table row, so message and check
 * agree.
 */
#include "exchange/exchangelimits.h"
#include "base/bytesize.h"
#include "base/counttext.h"
#include "base/quotedtext.h"
#include "model/kvjournal.h"

#include <QFileDevice>
#include <QVariant>

namespace {
// 64 bits wide on purpose: 2048 MiB is 2147483648, one more than a 32-bit int holds.
constexpr qint64 kMiB = 1024 * 1024;

// The texts are stored untranslated and pass through tr() when a refusal is built, since the table
// is a compile-time constant.
struct Bound
{
    ExchangeLimits::Format format;
    qint64 maxBytes;
    const char *kind;          // as the refusal names it
    const char *why = nullptr; // the reason for the bound, when it is not the memory
};

// A journal file is streamed into the database entry by entry; the other
// files are held whole until they are stored, a text or HTML file as its
// pages (JournalFileReader::kMaxMarkupBytes).
constexpr Bound kBounds[] = {
    {ExchangeLimits::JournalXml, 2048 * kMiB, QT_TRANSLATE_NOOP("ExchangeLimits", "journal entries file")},
    {ExchangeLimits::EntryFile, KvJournal::kMaxPages *ExchangeLimits::kMaxPageBytes,
     QT_TRANSLATE_NOOP("ExchangeLimits", "text or HTML file"),
     QT_TRANSLATE_NOOP("ExchangeLimits", "A text or HTML file becomes journal pages, and the pages of one file may "
                                         "take at most %1 pages of %2, what one entry holds.")},
    {ExchangeLimits::PromptXml, 64 * kMiB, QT_TRANSLATE_NOOP("ExchangeLimits", "prompt library file")},
    {ExchangeLimits::PromptCsv, 16 * kMiB, QT_TRANSLATE_NOOP("ExchangeLimits", "comma-delimited prompt file")},
    {ExchangeLimits::RecordXml, 256 * kMiB, QT_TRANSLATE_NOOP("ExchangeLimits", "records file")},
    {ExchangeLimits::Xbel, 64 * kMiB, QT_TRANSLATE_NOOP("ExchangeLimits", "bookmark file")},
    {ExchangeLimits::CategoryXml, 16 * kMiB, QT_TRANSLATE_NOOP("ExchangeLimits", "categories file")},
};

// Searches by format, so the order of the rows is free. A format without a row would get the bound
// of the first one, so a new format needs its own.
const Bound &boundOf(ExchangeLimits::Format format)
{
    for (const Bound &bound : kBounds) {
        if (bound.format == format)
            return bound;
    }
    return kBounds[0];
}
} // namespace

qint64 ExchangeLimits::maxBytes(Format format)
{
    return boundOf(format).maxBytes;
}

namespace {
// The name a device opened from a handle is known by (QFile keeps none then).
constexpr char kNameProperty[] = "exchangeFileName";
} // namespace

QString ExchangeLimits::fileNameOf(const QIODevice *device)
{
    if (!device)
        return QString();
    // A name given by nameDevice() wins over the one the file device reports.
    if (const QVariant named = device->property(kNameProperty); named.isValid())
        return named.toString();
    const auto *file = qobject_cast<const QFileDevice *>(device);
    return file ? file->fileName() : QString();
}

void ExchangeLimits::nameDevice(QIODevice *device, const QString &fileName)
{
    device->setProperty(kNameProperty, fileName);
}

bool ExchangeLimits::sizeAllowed(QIODevice *device, Format format, ExchangeStatus *status)
{
    // A file of exactly the maximum passes. A null device passes too, and *status is written only
    // on refusal.
    if (!device || device->isSequential() || device->size() <= maxBytes(format))
        return true;
    *status = tooLarge(fileNameOf(device), device->size(), format);
    return false;
}

QByteArray ExchangeLimits::readWithin(QIODevice *device, qint64 maxBytes)
{
    constexpr qint64 kBlock = 1024 * 1024;
    QByteArray bytes;
    if (!device)
        return bytes;
    // Reserves one byte beyond what is left, and never more than maxBytes + 1, whatever size the
    // device claims.
    if (!device->isSequential())
        bytes.reserve(qsizetype(qBound<qint64>(0, device->size() - device->pos() + 1, maxBytes + 1)));
    // Stops at maxBytes + 1 bytes, so a result longer than maxBytes tells the caller that the
    // device held too much. With 10 bytes left and a capacity of 11, the first round asks for 11
    // and gets 10, the second asks for 1 and gets none, which ends the loop without the buffer
    // growing.
    while (bytes.size() <= maxBytes) {
        const qsizetype at = bytes.size();
        qint64 wanted = qMin(kBlock, maxBytes + 1 - at);
        if (bytes.capacity() > at) // what the device said it holds first, and the byte that says it grew
            wanted = qMin(wanted, qint64(bytes.capacity() - at));
        bytes.resize(at + qsizetype(wanted));
        const qint64 got = device->read(bytes.data() + at, wanted);
        // Cuts the part that read() did not fill; a result of -1 counts as 0.
        bytes.resize(at + qsizetype(qMax<qint64>(got, 0)));
        if (got <= 0)
            break;
    }
    return bytes;
}

ExchangeStatus ExchangeLimits::tooLarge(const QString &fileName, qint64 size, Format format)
{
    const Bound &bound = boundOf(format);
    const QString file =
        fileName.isEmpty() ? tr("The file") : tr("The file \"%1\"").arg(QuotedText::isolatedPath(fileName));
    QString why = bound.why ? tr(bound.why)
                            : tr("Larger files are refused before they are read, so that reading them cannot "
                                 "exhaust the memory.");
    // Only the reason of EntryFile has places of its own, and they must be filled before it
    // becomes an argument of the whole message.
    if (format == EntryFile)
        why = why.arg(KvJournal::kMaxPages).arg(ByteSize::text(kMaxPageBytes));
    return ExchangeStatus::failure(ExchangeStatus::TooLarge,
                                   // One arg(): a file name that holds "%3" stays as it is.
                                   tr("%1 is too large to import: %2, where a %3 may hold at most %4. %5")
                                       .arg(file, ByteSize::textBeside(size, bound.maxBytes), tr(bound.kind),
                                            ByteSize::textBeside(bound.maxBytes, size), why));
}

ExchangeStatus ExchangeLimits::tooLong(const Field &field, const QString &item, qsizetype chars, qint64 line,
                                       qint64 column)
{
    // One arg(): an item's name that holds "%3" stays as it is.
    return ExchangeStatus::failure(
        ExchangeStatus::TooLarge,
        tr("The %1 of %2 holds %3 characters, more than the %4 a %1 may hold: the windows show it at once, and a "
           "longer one would keep them from answering.")
            .arg(tr(field.what), item, CountText::grouped(chars), CountText::grouped(maxChars(field.value))),
        line, column);
}

// Builds the counted phrase first; it stands alone for an item without a name and goes into the
// parentheses for a named one.
QString ExchangeLimits::itemOfFile(const char *kind, qsizetype number, const QString &name, const QString &of)
{
    const QString counted =
        tr("%1 %2 of %3").arg(tr(kind), QString::number(number), of.isEmpty() ? tr("the file") : of);
    if (name.isEmpty())
        return counted;
    return tr("the %1 \"%2\" (%3)").arg(tr(kind), QuotedText::named(name), counted);
}

QString ExchangeLimits::tooDeepMessage()
{
    // Takes the number from kMaxDepth, so the text follows the constant.
    return tr("The file nests its elements more than %1 levels deep, which no file of this kind does.").arg(kMaxDepth);
}
