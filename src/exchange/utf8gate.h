#pragma once
#include <QIODevice>

// The bytes of an XML document on their way to the reader, which decodes
// them in blocks and, where a block holds bytes that are not UTF-8, drops
// the whole block and reports its start as a premature end: the fault would
// show up to a block early and as the wrong fault. The gate hands the
// bytes on only up to the first one that breaks UTF-8, or that starts a
// character XML allows nowhere in a document (which the reader refuses
// without saying which: XmlCharacters), and notes where it stands (line
// and column counted as the XML reader counts them), so the reader stops
// exactly there and the cause can be told.
//
// Only a document read as UTF-8 from a file or a buffer is checked: one
// that starts with the byte-order mark of UTF-16 or UTF-32, with NUL bytes,
// or with a declaration naming another encoding passes unchanged, and so
// does a sequential device (whose start may not have come when it is
// read). The gate reads its source from where it stands and moves it on;
// nothing else may read the source meanwhile.
class Utf8Gate : public QIODevice
{
public:
    explicit Utf8Gate(QIODevice *source);

    bool isSequential() const override { return true; }

    // Whether a byte that is not UTF-8, or a character XML does not allow,
    // ended the bytes handed on, and where: the first byte of the character,
    // lines and columns from 1.
    bool stopped() const { return m_stopped; }
    // The character the bytes stopped at when they give one: a character
    // XML does not allow, or half of a surrogate pair (which UTF-8 does not
    // encode); -1 for bytes that give no character.
    qint32 character() const { return m_character; }
    qint64 line() const { return m_line; }
    qint64 column() const { return m_column + 1; }

    // Hands on at most maxBytes of the source and one byte more, which
    // tells a source that holds more (a file that grew after its size was
    // looked at): the bytes then end there, and passedMax() says so.
    void setMaxBytes(qint64 maxBytes) { m_maxBytes = maxBytes; }
    bool passedMax() const { return m_maxBytes >= 0 && m_handed > m_maxBytes; }
    qint64 handed() const { return m_handed; }

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    // Whether the document's first bytes say it is read as UTF-8.
    static bool readAsUtf8(const char *start, qint64 size);
    // How many of the bytes continue valid UTF-8; notes the place of a fault.
    qint64 validPrefix(const char *bytes, qint64 size);
    void startCharacter(int needed, int units, uchar low, uchar high, uchar leadBits);
    // Ends the bytes handed on before the character.
    void stopAt(char32_t character);

    QIODevice *m_source;
    qint64 m_maxBytes = -1; // none
    qint64 m_handed = 0;    // bytes read from the source
    bool m_decided = false; // whether the first bytes were seen
    bool m_checked = true;
    bool m_stopped = false;
    qint32 m_character = -1;
    // The place of the character under way.
    qint64 m_line = 1;
    qint64 m_column = 0; // UTF-16 units before it on its line
    bool m_afterCr = false;
    // The bytes still needed by the character under way, the UTF-16 units
    // it counts for, the range of its next byte (RFC 3629, but for the
    // surrogates, which are read whole to be named) and its bits so far.
    int m_needed = 0;
    int m_units = 0;
    uchar m_low = 0x80;
    uchar m_high = 0xBF;
    char32_t m_bits = 0;
};
