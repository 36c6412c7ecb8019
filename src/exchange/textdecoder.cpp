#include "exchange/textdecoder.h"
#include "base/quotedtext.h"

#include <QFileDevice>
#include <QRegularExpression>
#include <QStringDecoder>

#include <uchardet.h>

#include <algorithm>
#include <array>
#include <memory>

namespace {
// The part of a page searched for a declaration: its head, in any real page.
constexpr qsizetype kDeclarationBytes = 16 * 1024;
// The part of the bytes looked at for the pattern of UTF-16 without a mark.
constexpr qsizetype kPatternBytes = 64 * 1024;

// How often each byte value stands on one side of the byte pairs.
using ByteCounts = std::array<qsizetype, 256>;

// Whether `high` holds the high bytes of UTF-16 text. In text of an
// alphabetic script 9 pairs in 10 at least have there a NUL (spaces, digits,
// line ends, Latin letters) or the one block of the script (Greek, Cyrillic,
// Hebrew, Arabic, Indic, Thai...: U+0100 to U+1FFF), and the low bytes
// hardly ever a NUL (here at most one for 8 on the high side). Text in an
// 8-bit encoding spreads its bytes over both sides, whatever NULs stray
// into it. CJK text, whose high bytes spread as widely, is not recognised:
// it needs its byte-order mark.
bool holdsHighBytes(const ByteCounts &high, const ByteCounts &low, qsizetype pairs)
{
    const qsizetype block = *std::max_element(high.begin() + 0x01, high.begin() + 0x20);
    return high[0] > 0 && low[0] * 8 <= high[0] && (high[0] + block) * 10 >= pairs * 9;
}

// UTF-16 without a byte-order mark, told by the side that holds the high bytes.
QByteArray utf16Pattern(const QByteArray &bytes)
{
    if (bytes.size() % 2 != 0)
        return {};
    const qsizetype end = qMin(bytes.size(), kPatternBytes);
    ByteCounts even{}, odd{};
    for (qsizetype i = 0; i < end; i += 2) {
        ++even[uchar(bytes.at(i))];
        ++odd[uchar(bytes.at(i + 1))];
    }
    if (holdsHighBytes(odd, even, end / 2))
        return QByteArrayLiteral("UTF-16LE");
    if (holdsHighBytes(even, odd, end / 2))
        return QByteArrayLiteral("UTF-16BE");
    return {};
}

// UTF-16 decoders pass a surrogate without its partner; no text holds one.
bool hasLoneSurrogate(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            return true;
    }
    return false;
}

QByteArray detected(const QByteArray &bytes)
{
    const std::unique_ptr<std::remove_pointer_t<uchardet_t>, void (*)(uchardet_t)> detector(uchardet_new(),
                                                                                            uchardet_delete);
    if (!detector || uchardet_handle_data(detector.get(), bytes.constData(), size_t(bytes.size())) != 0)
        return {};
    uchardet_data_end(detector.get());
    return QByteArray(uchardet_get_charset(detector.get()));
}
} // namespace

QByteArray TextDecoder::htmlCharset(const QByteArray &bytes)
{
    // Both <meta charset="x"> and <meta http-equiv="Content-Type"
    // content="text/html; charset=x">.
    static const QRegularExpression meta(QStringLiteral("<meta\\s[^>]*?charset\\s*=\\s*[\"']?\\s*([A-Za-z0-9_.:+-]+)"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = meta.match(QString::fromLatin1(bytes.left(kDeclarationBytes)));
    return match.hasMatch() ? match.captured(1).toLatin1() : QByteArray();
}

QByteArray TextDecoder::encodingOfLabel(const QByteArray &label)
{
    // Pages labelled Latin-1 or ASCII are written in Windows-1252 as a rule,
    // and browsers read them so; a page read as bytes cannot be UTF-16.
    static const struct
    {
        const char *label;
        const char *encoding;
    } kLabels[] = {{"iso-8859-1", "windows-1252"}, {"iso8859-1", "windows-1252"},  {"latin1", "windows-1252"},
                   {"l1", "windows-1252"},         {"us-ascii", "windows-1252"},   {"ascii", "windows-1252"},
                   {"cp1252", "windows-1252"},     {"iso-8859-9", "windows-1254"}, {"latin5", "windows-1254"},
                   {"tis-620", "windows-874"},     {"iso-8859-11", "windows-874"}, {"utf-16", "UTF-8"},
                   {"utf-16le", "UTF-8"},          {"utf-16be", "UTF-8"}};
    const QByteArray lower = label.trimmed().toLower();
    for (const auto &known : kLabels) {
        if (lower == known.label)
            return known.encoding;
    }
    return label.trimmed();
}

bool TextDecoder::tryDecode(const QByteArray &bytes, const QByteArray &encoding)
{
    if (encoding.isEmpty())
        return false;
    QStringDecoder decoder(encoding.constData());
    if (!decoder.isValid())
        return false;
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return false;
    m_text = std::move(text);
    m_encoding = encoding;
    return true;
}

bool TextDecoder::refuse(ExchangeStatus::Code code, const QString &message)
{
    m_text.clear();
    m_encoding.clear();
    m_status = ExchangeStatus::failure(code, message);
    return false;
}

bool TextDecoder::decode(const QByteArray &bytes, const QString &fileName)
{
    m_fileName = fileName;
    m_status = ExchangeStatus();
    m_text.clear();
    m_encoding.clear();
    const QString file =
        fileName.isEmpty() ? tr("The file") : tr("The file \"%1\"").arg(QuotedText::isolatedPath(fileName));

    bool decoded = false;
    if (const auto marked = QStringConverter::encodingForData(bytes)) {
        // The decoder drops the mark.
        decoded = tryDecode(bytes, QStringConverter::nameForEncoding(*marked));
        if (!decoded) {
            return refuse(ExchangeStatus::Undecodable,
                          tr("%1 starts with the mark of %2 but holds bytes that are not %2.")
                              .arg(file, QLatin1String(QStringConverter::nameForEncoding(*marked))));
        }
    } else if (bytes.contains('\0')) {
        decoded = tryDecode(bytes, utf16Pattern(bytes));
        if (!decoded) {
            return refuse(ExchangeStatus::Undecodable,
                          tr("%1 holds NUL bytes: it is not a text file, or in an encoding that cannot be "
                             "recognised. Save it as UTF-8 and import it again.")
                              .arg(file));
        }
    } else {
        if (m_declarations == MarkOrHtmlCharset) {
            const QByteArray declared = htmlCharset(bytes);
            decoded = !declared.isEmpty() && tryDecode(bytes, encodingOfLabel(declared));
        }
        decoded = decoded || tryDecode(bytes, QByteArrayLiteral("UTF-8"));
        if (!decoded) {
            const QByteArray found = detected(bytes);
            decoded = tryDecode(bytes, encodingOfLabel(found));
        }
        if (!decoded) {
            return refuse(ExchangeStatus::Undecodable,
                          tr("The encoding of %1 cannot be recognised: it is not UTF-8, declares no encoding "
                             "that reads it, and none that could be found reads all of its bytes. Save it as "
                             "UTF-8 and import it again.")
                              .arg(file.at(0).toLower() + file.mid(1)));
        }
    }
    if (hasLoneSurrogate(m_text)) {
        return refuse(ExchangeStatus::Undecodable,
                      tr("%1 holds bytes that are not %2.").arg(file, QLatin1String(m_encoding)));
    }
    if (m_text.contains(QChar(0))) {
        return refuse(ExchangeStatus::Undecodable, tr("%1 holds NUL characters: it is not a text file.").arg(file));
    }
    return true;
}

bool TextDecoder::read(QIODevice *device, ExchangeLimits::Format format)
{
    const QString fileName = ExchangeLimits::fileNameOf(device);
    if (!ExchangeLimits::sizeAllowed(device, format, &m_status))
        return false;
    // At most one byte beyond the maximum: a sequential device has no size,
    // and a file may grow after its size was looked at.
    const qint64 max = ExchangeLimits::maxBytes(format);
    const QByteArray bytes = ExchangeLimits::readWithin(device, max);
    if (bytes.size() > max) {
        m_status = ExchangeLimits::tooLarge(
            fileName, device->isSequential() ? bytes.size() : qMax<qint64>(bytes.size(), device->size()), format);
        return false;
    }
    const auto *file = qobject_cast<const QFileDevice *>(device);
    if (file && file->error() != QFileDevice::NoError) {
        m_status = ExchangeStatus::failure(
            ExchangeStatus::CannotOpen,
            tr("Cannot read the file \"%1\": %2").arg(QuotedText::isolatedPath(fileName), file->errorString()));
        return false;
    }
    return decode(bytes, fileName);
}
