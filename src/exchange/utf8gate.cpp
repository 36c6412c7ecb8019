#include "exchange/utf8gate.h"
#include "exchange/xmlcharacters.h"

#include <QByteArray>
#include <QByteArrayView>

namespace {
// Enough of the start to hold the XML declaration.
constexpr qint64 kStartBytes = 1024;

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The value of the declaration's encoding, as written; empty when the
// start holds no declaration or it names no encoding.
QByteArray declaredEncoding(QByteArrayView start)
{
    if (!start.startsWith("<?xml") || start.size() < 6 || !isBlank(start.at(5)))
        return QByteArray();
    const qsizetype end = start.indexOf("?>");
    const QByteArrayView declaration = start.first(end < 0 ? start.size() : end);
    qsizetype at = declaration.indexOf("encoding");
    if (at < 0)
        return QByteArray();
    at += 8;
    while (at < declaration.size() && isBlank(declaration.at(at)))
        ++at;
    if (at >= declaration.size() || declaration.at(at) != '=')
        return QByteArray();
    ++at;
    while (at < declaration.size() && isBlank(declaration.at(at)))
        ++at;
    if (at >= declaration.size() || (declaration.at(at) != '"' && declaration.at(at) != '\''))
        return QByteArray();
    const char quote = declaration.at(at++);
    const qsizetype close = declaration.indexOf(quote, at);
    return close < 0 ? QByteArray() : declaration.sliced(at, close - at).toByteArray();
}
} // namespace

Utf8Gate::Utf8Gate(QIODevice *source)
    : m_source(source)
{
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

bool Utf8Gate::readAsUtf8(const char *start, qint64 size)
{
    QByteArrayView bytes(start, size);
    // A byte-order mark of UTF-16 or UTF-32, and NULs around the first "<"
    // of UTF-16 or UTF-32 without one.
    if (bytes.startsWith("\xFE\xFF") || bytes.startsWith("\xFF\xFE")
        || bytes.first(qMin(size, qint64(4))).contains('\0'))
        return false;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    const QByteArray encoding = declaredEncoding(bytes);
    return encoding.isEmpty() || encoding.compare("UTF-8", Qt::CaseInsensitive) == 0
           || encoding.compare("UTF8", Qt::CaseInsensitive) == 0;
}

qint64 Utf8Gate::readData(char *data, qint64 maxSize)
{
    if (m_stopped || !m_source || passedMax())
        return 0;
    if (m_maxBytes >= 0)
        maxSize = qMin(maxSize, m_maxBytes + 1 - m_handed);
    if (!m_decided) {
        char start[kStartBytes];
        const qint64 seen = m_source->peek(start, kStartBytes);
        if (seen < 0)
            return -1;
        // The start of a stream may not have come yet: only a file or a
        // buffer is checked.
        m_checked = !m_source->isSequential() && readAsUtf8(start, seen);
        // The reader does not count a byte-order mark.
        if (QByteArrayView(start, seen).startsWith("\xEF\xBB\xBF"))
            m_column = -1;
        m_decided = true;
    }
    const qint64 read = m_source->read(data, maxSize);
    if (read > 0)
        m_handed += read;
    if (passedMax())
        return 0; // the reader sees the bytes end; the reading is refused for the size
    if (!m_checked)
        return read;
    if (read == 0 && m_needed > 0)
        m_stopped = true; // the bytes end inside a character
    if (read <= 0)
        return read;
    return validPrefix(data, read);
}

void Utf8Gate::startCharacter(int needed, int units, uchar low, uchar high, uchar leadBits)
{
    m_needed = needed;
    m_units = units;
    m_low = low;
    m_high = high;
    m_bits = leadBits;
}

void Utf8Gate::stopAt(char32_t character)
{
    m_stopped = true;
    m_character = qint32(character);
}

qint64 Utf8Gate::validPrefix(const char *bytes, qint64 size)
{
    // Where the character under way starts in these bytes (0 when it
    // started in bytes handed on before).
    qint64 characterStart = 0;
    for (qint64 i = 0; i < size; ++i) {
        const uchar byte = uchar(bytes[i]);
        if (m_needed > 0) {
            if (byte < m_low || byte > m_high) {
                m_stopped = true;
                return characterStart;
            }
            m_low = 0x80;
            m_high = 0xBF;
            m_bits = (m_bits << 6) | (byte & 0x3F);
            if (--m_needed > 0)
                continue;
            if (!XmlCharacters::allowed(m_bits)) {
                stopAt(m_bits);
                return characterStart;
            }
            m_column += m_units;
            continue;
        }
        characterStart = i;
        if (byte < 0x80) {
            // Lines end at LF, CR LF or CR alone.
            if (byte == '\n' && m_afterCr) {
                m_afterCr = false;
                continue;
            }
            if (!XmlCharacters::allowed(byte)) {
                stopAt(byte);
                return i;
            }
            m_afterCr = byte == '\r';
            if (byte == '\n' || byte == '\r') {
                ++m_line;
                m_column = 0;
            } else {
                ++m_column;
            }
            continue;
        }
        m_afterCr = false;
        // The lead bytes and the range of the byte after them.
        // (A surrogate, 0xED 0xA0 to 0xBF, is no UTF-8 but is read whole:
        // it stops the bytes as the character it is.)
        if (byte >= 0xC2 && byte <= 0xDF)
            startCharacter(1, 1, 0x80, 0xBF, byte & 0x1F);
        else if (byte == 0xE0)
            startCharacter(2, 1, 0xA0, 0xBF, byte & 0x0F);
        else if (byte >= 0xE1 && byte <= 0xEF)
            startCharacter(2, 1, 0x80, 0xBF, byte & 0x0F);
        else if (byte == 0xF0)
            startCharacter(3, 2, 0x90, 0xBF, byte & 0x07);
        else if (byte >= 0xF1 && byte <= 0xF3)
            startCharacter(3, 2, 0x80, 0xBF, byte & 0x07);
        else if (byte == 0xF4)
            startCharacter(3, 2, 0x80, 0x8F, byte & 0x07);
        else {
            m_stopped = true;
            return i;
        }
    }
    return size;
}
