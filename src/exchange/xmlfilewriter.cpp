#include "exchange/xmlfilewriter.h"
#include "base/quotedtext.h"
#include "exchange/exchangestatus.h"
#include "exchange/xmlcharacters.h"

#include <QIODevice>

namespace {
constexpr qsizetype kFlushAt = 256 * 1024;

bool isHighSurrogate(char16_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}

bool isLowSurrogate(char16_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

// What to do with one UTF-16 unit at position i of `text`: 0 copy, 1 escape,
// 2 leave out; a valid surrogate pair is copied as a whole (*pair set).
int classify(QStringView text, qsizetype i, bool inAttribute, bool *pair)
{
    const char16_t c = text.at(i).unicode();
    *pair = false;
    if (c >= 0x20) {
        if (c == u'&' || c == u'<' || c == u'>' || c == u'"')
            return 1;
        if (c < 0xD800)
            return 0;
        if (isHighSurrogate(c)) {
            if (i + 1 < text.size() && isLowSurrogate(text.at(i + 1).unicode())) {
                *pair = true;
                return 0;
            }
            return 2;
        }
        if (isLowSurrogate(c) || c == 0xFFFE || c == 0xFFFF)
            return 2;
        return 0;
    }
    if (c == u'\r')
        return 1;
    if (c == u'\t' || c == u'\n')
        return inAttribute ? 1 : 0;
    return 2;
}

// The most letters of a writer's name a refusal quotes (on one line: the
// control character left out, among others, shows as a blank).
constexpr int kQuotedLetters = 60;

// The character left out, for the writer: "U+000C, a form feed".
QString characterText(char16_t c)
{
    return XmlCharacters::code(c) + QStringLiteral(", ") + XmlCharacters::name(c);
}

QLatin1String entityOf(char16_t c)
{
    switch (c) {
    case u'&':
        return QLatin1String("&amp;");
    case u'<':
        return QLatin1String("&lt;");
    case u'>':
        return QLatin1String("&gt;");
    case u'"':
        return QLatin1String("&quot;");
    case u'\r':
        return QLatin1String("&#13;");
    case u'\n':
        return QLatin1String("&#10;");
    default:
        return QLatin1String("&#9;");
    }
}
} // namespace

XmlFileWriter::XmlFileWriter(QIODevice *device)
    : m_device(device)
{
    m_buffer.reserve(kFlushAt + 4096);
}

XmlFileWriter::~XmlFileWriter()
{
    flush();
}

void XmlFileWriter::startDocument(const char *doctype)
{
    raw(QLatin1String("<?xml version=\"1.0\"?>"));
    if (doctype) {
        newLine();
        raw(QLatin1String(doctype));
    }
}

void XmlFileWriter::startElement(QLatin1String name)
{
    closeStartTag();
    m_hasChildren = true; // for the parent
    newLine();
    for (qsizetype i = 0; i < m_open.size(); ++i)
        raw(QLatin1String("    "));
    raw(QLatin1String("<"));
    raw(name);
    m_open.append(name);
    m_startTagOpen = true;
    m_hasChildren = false;
}

void XmlFileWriter::attribute(QLatin1String name, QStringView value)
{
    raw(QLatin1String(" "));
    raw(name);
    raw(QLatin1String("=\""));
    escaped(value, true);
    raw(QLatin1String("\""));
}

void XmlFileWriter::textElement(QLatin1String name, QStringView text)
{
    startElement(name);
    closeStartTag();
    escaped(text, false);
    raw(QLatin1String("</"));
    raw(name);
    raw(QLatin1String(">"));
    m_open.removeLast();
    m_hasChildren = true;
}

void XmlFileWriter::endElement()
{
    if (m_open.isEmpty())
        return;
    const QLatin1String name = m_open.takeLast();
    if (m_startTagOpen) {
        raw(QLatin1String("></"));
        m_startTagOpen = false;
    } else {
        if (m_hasChildren) {
            newLine();
            for (qsizetype i = 0; i < m_open.size(); ++i)
                raw(QLatin1String("    "));
        }
        raw(QLatin1String("</"));
    }
    raw(name);
    raw(QLatin1String(">"));
    m_hasChildren = true;
    if (m_buffer.size() >= kFlushAt)
        flush();
}

void XmlFileWriter::endDocument()
{
    while (!m_open.isEmpty())
        endElement();
    newLine();
    flush();
}

bool XmlFileWriter::flush()
{
    if (!m_buffer.isEmpty() && !m_error)
        m_error = !writeBuffer();
    m_buffer.clear();
    return !m_error;
}

bool XmlFileWriter::writeBuffer()
{
    if (!m_device)
        return false;
    // A short write (a full disk takes what fits) is no failure yet, and a
    // file device records no cause for it: the rest goes again, and the
    // write that then takes nothing records why on the device.
    const char *at = m_buffer.constData();
    qint64 left = m_buffer.size();
    while (left > 0) {
        const qint64 put = m_device->write(at, left);
        if (put <= 0)
            return false;
        at += put;
        left -= put;
    }
    return true;
}

bool XmlFileWriter::refused(ExchangeStatus *status) const
{
    if (!m_unwritable)
        return false;
    if (!status)
        return true;
    const Unwritable &fault = *m_unwritable;
    QString item = tr("A text of the export");
    if (fault.what) {
        // Both numbers at once: a name holding "%2" stays as it is.
        item = tr(fault.what);
        if (fault.number > 0)
            item = item.arg(QuotedText::named(fault.name, kQuotedLetters), QString::number(fault.number));
        else if (item.contains(QLatin1String("%1")))
            item = item.arg(QuotedText::named(fault.name, kQuotedLetters));
        if (!item.isEmpty())
            item[0] = item.at(0).toUpper();
    }
    *status = ExchangeStatus::failure(ExchangeStatus::Unwritable,
                                      tr("%1 holds a character that an XML file cannot carry (%2), so nothing was "
                                         "exported. Remove the character and export again.")
                                          .arg(item, characterText(fault.character)));
    return true;
}

QString XmlFileWriter::storable(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        bool pair = false;
        if (classify(text, i, false, &pair) == 2)
            continue;
        out.append(text.at(i));
        if (pair)
            out.append(text.at(++i));
    }
    return out;
}

void XmlFileWriter::closeStartTag()
{
    if (m_startTagOpen) {
        raw(QLatin1String(">"));
        m_startTagOpen = false;
    }
}

void XmlFileWriter::newLine()
{
    m_buffer.append('\n');
}

void XmlFileWriter::raw(QLatin1String text)
{
    m_buffer.append(text.data(), text.size());
}

void XmlFileWriter::escaped(QStringView text, bool inAttribute)
{
    qsizetype runStart = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        bool pair = false;
        const int what = classify(text, i, inAttribute, &pair);
        if (what == 0) {
            if (pair)
                ++i;
            continue;
        }
        utf8(text.mid(runStart, i - runStart));
        if (what == 1)
            raw(entityOf(text.at(i).unicode()));
        else if (!m_unwritable)
            m_unwritable = Unwritable{m_what, m_name, m_number, text.at(i).unicode()};
        runStart = i + 1;
    }
    utf8(text.mid(runStart));
    if (m_buffer.size() >= kFlushAt)
        flush();
}

void XmlFileWriter::utf8(QStringView run)
{
    if (run.isEmpty())
        return;
    const qsizetype old = m_buffer.size();
    m_buffer.resize(old + m_encoder.requiredSpace(run.size()));
    char *end = m_encoder.appendToBuffer(m_buffer.data() + old, run);
    m_buffer.resize(end - m_buffer.data());
}
