#include "exchange/xmlreading.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {
// Where the first byte that breaks UTF-8 stands, counted as the XML reader
// counts: lines end at a line feed, a carriage return and line feed, or a
// carriage return alone; columns count UTF-16 code units from 1.
class Utf8Place
{
public:
    // False at the first byte that cannot continue valid UTF-8.
    bool take(uchar byte)
    {
        if (m_needed > 0) {
            if (byte < m_low || byte > m_high)
                return false;
            m_low = 0x80;
            m_high = 0xBF;
            if (--m_needed == 0)
                m_column += m_units;
            return true;
        }
        if (byte < 0x80) {
            if (byte == '\n' && m_afterCr) {
                m_afterCr = false;
                return true;
            }
            m_afterCr = byte == '\r';
            if (byte == '\n' || byte == '\r') {
                ++m_line;
                m_column = 0;
            } else {
                ++m_column;
            }
            return true;
        }
        m_afterCr = false;
        // The lead bytes and the range of the byte after them (RFC 3629).
        if (byte >= 0xC2 && byte <= 0xDF)
            start(1, 1, 0x80, 0xBF);
        else if (byte == 0xE0)
            start(2, 1, 0xA0, 0xBF);
        else if (byte == 0xED)
            start(2, 1, 0x80, 0x9F);
        else if (byte >= 0xE1 && byte <= 0xEF)
            start(2, 1, 0x80, 0xBF);
        else if (byte == 0xF0)
            start(3, 2, 0x90, 0xBF);
        else if (byte >= 0xF1 && byte <= 0xF3)
            start(3, 2, 0x80, 0xBF);
        else if (byte == 0xF4)
            start(3, 2, 0x80, 0x8F);
        else
            return false;
        return true;
    }
    qint64 line() const { return m_line; }
    qint64 column() const { return m_column + 1; }

private:
    void start(int needed, int units, uchar low, uchar high)
    {
        m_needed = needed;
        m_units = units;
        m_low = low;
        m_high = high;
    }

    qint64 m_line = 1;
    qint64 m_column = 0;
    int m_needed = 0;
    int m_units = 0;
    uchar m_low = 0x80;
    uchar m_high = 0xBF;
    bool m_afterCr = false;
};

// Where the declaration of the entity `name` starts in the text of the
// document type `dtd`, which starts at (*line, *column): the place where the
// token before it ends. Left there when the text does not show it.
void findDeclaration(QStringView dtd, QStringView name, qint64 *line, qint64 *column)
{
    static const QRegularExpression declaration(QStringLiteral("<!ENTITY\\s+(?:%\\s+)?([^\\s%\"'>]+)"));
    QRegularExpressionMatchIterator matches = declaration.globalMatch(dtd);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        if (match.capturedView(1) != name)
            continue;
        const QStringView before = dtd.first(match.capturedStart(0));
        const qsizetype lineStart = before.lastIndexOf(u'\n') + 1;
        *column = lineStart == 0 ? *column + before.size() + 1 : before.size() - lineStart + 1;
        *line += before.count(u'\n');
        return;
    }
}

bool isUtf8(QStringView encoding)
{
    return encoding.isEmpty() || encoding.compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) == 0
           || encoding.compare(QLatin1String("UTF8"), Qt::CaseInsensitive) == 0;
}
} // namespace

XmlReading::XmlReading(QIODevice *device, ExchangeLimits::Format format)
    : m_reader(device)
    , m_device(device)
{
    // Entities declared in a document type are expanded only within a
    // small budget (the reader's default limit stays in force).
    m_reader.setNamespaceProcessing(true);
    m_reader.setEntityResolver(&m_undeclared);
    ExchangeLimits::sizeAllowed(device, format, &m_status);
}

QString XmlReading::UndeclaredEntities::resolveUndeclaredEntity(const QString &entity)
{
    if (name.isEmpty()) {
        name = entity;
        line = m_reader.lineNumber();
        column = m_reader.columnNumber();
    }
    return QString();
}

QXmlStreamReader::TokenType XmlReading::next()
{
    // Where the next token starts: where this one ends, or where the file
    // starts when this is the start of a document without a declaration.
    const bool atStart =
        m_reader.tokenType() == QXmlStreamReader::StartDocument && m_reader.documentVersion().isEmpty();
    const qint64 line = atStart ? 1 : m_reader.lineNumber();
    const qint64 column = atStart ? 0 : m_reader.columnNumber();
    m_reader.readNext();
    if (m_reader.tokenType() == QXmlStreamReader::DTD)
        refuseExternalEntities(line, column);
    const bool noted = !m_undeclared.name.isEmpty();
    if (noted || m_reader.tokenType() == QXmlStreamReader::EntityReference) {
        // At the end of the reference in the file (of the entity that holds
        // it, for one in the text of another entity).
        refuseAt(ExchangeStatus::Malformed,
                 QCoreApplication::translate("XmlReading", "The file uses the entity \"%1\" without declaring it: "
                                                           "text from outside the file is not read.")
                     .arg(noted ? m_undeclared.name : m_reader.name().toString()),
                 noted ? m_undeclared.line : m_reader.lineNumber(),
                 noted ? m_undeclared.column : m_reader.columnNumber());
    }
    return m_reader.tokenType();
}

void XmlReading::refuseExternalEntities(qint64 line, qint64 column)
{
    // The reader takes the text of such an entity to be empty.
    for (const QXmlStreamEntityDeclaration &entity : m_reader.entityDeclarations()) {
        if (entity.systemId().isNull() && entity.publicId().isNull())
            continue;
        findDeclaration(m_reader.text(), entity.name(), &line, &column);
        refuseAt(ExchangeStatus::Malformed,
                 QCoreApplication::translate("XmlReading", "The file declares the entity \"%1\" to be read from "
                                                           "outside it: text from outside the file is not read.")
                     .arg(entity.name()),
                 line, column);
        return;
    }
}

bool XmlReading::nextStartElement()
{
    while (next() != QXmlStreamReader::Invalid) {
        if (m_reader.isEndElement() || m_reader.isEndDocument())
            return false;
        if (m_reader.isStartElement())
            return true;
    }
    return false;
}

QString XmlReading::text()
{
    QString text;
    while (true) {
        switch (next()) {
        case QXmlStreamReader::Characters:
            text += m_reader.text();
            break;
        case QXmlStreamReader::Comment:
        case QXmlStreamReader::ProcessingInstruction:
            break;
        case QXmlStreamReader::StartElement:
            m_reader.raiseError(QCoreApplication::translate("QXmlStream", "Expected character data."));
            return text;
        default: // the end of the element, or of the reading
            return text;
        }
    }
}

bool XmlReading::enterChild()
{
    if (m_depth >= ExchangeLimits::kMaxDepth) {
        refuse(ExchangeStatus::TooLarge, ExchangeLimits::tooDeepMessage());
        return false;
    }
    ++m_depth;
    return true;
}

void XmlReading::skipCurrentElement()
{
    // The reader's own skip would pass any depth; this one counts.
    int inner = 0;
    while (!m_reader.atEnd()) {
        switch (next()) {
        case QXmlStreamReader::StartElement:
            if (!enterChild())
                return;
            ++inner;
            break;
        case QXmlStreamReader::EndElement:
            if (inner == 0)
                return;
            --inner;
            --m_depth;
            break;
        case QXmlStreamReader::Invalid:
            return;
        default:
            break;
        }
    }
}

void XmlReading::refuse(ExchangeStatus::Code code, const QString &message)
{
    refuseAt(code, message, m_reader.lineNumber(), m_reader.columnNumber());
}

void XmlReading::refuseAt(ExchangeStatus::Code code, const QString &message, qint64 line, qint64 column)
{
    if (!m_refusal.isOk() || m_reader.hasError())
        return; // the first cause stands
    m_refusal = ExchangeStatus::failure(code, message, line, column);
    m_reader.raiseError(message);
}

bool XmlReading::findEncodingFault(qint64 *line, qint64 *column)
{
    const QString undecodable = QCoreApplication::translate("QXmlStream", "Encountered incorrectly encoded content.");
    if (m_reader.errorString() != undecodable || !isUtf8(m_reader.documentEncoding()) || !m_device
        || m_device->isSequential() || !m_device->seek(0))
        return false;
    Utf8Place place;
    bool first = true;
    while (true) {
        const QByteArray chunk = m_device->read(1 << 20);
        if (chunk.isEmpty())
            return false;
        qsizetype i = 0;
        if (first && chunk.startsWith("\xEF\xBB\xBF"))
            i = 3; // the byte-order mark is not counted
        first = false;
        for (; i < chunk.size(); ++i) {
            if (!place.take(uchar(chunk.at(i)))) {
                *line = place.line();
                *column = place.column();
                return true;
            }
        }
    }
}

bool XmlReading::enterRoot(QLatin1String root, const QString &wrongFormat)
{
    if (!m_status.isOk())
        return false;
    if (!nextStartElement()) {
        if (m_reader.hasError())
            return false;
        m_status = ExchangeStatus::failure(ExchangeStatus::WrongFormat, wrongFormat);
        return false;
    }
    m_depth = 1;
    m_rootName = m_reader.name().toString();
    if (root.size() > 0 && m_reader.name() != root) {
        m_status = ExchangeStatus::failure(ExchangeStatus::WrongFormat, wrongFormat, m_reader.lineNumber(),
                                           m_reader.columnNumber());
        return false;
    }
    return true;
}

bool XmlReading::keepGoing(const ExchangeProgress &progress)
{
    if (m_cancelled)
        return false;
    if (!progress)
        return true;
    const qint64 total = m_device && !m_device->isSequential() ? m_device->size() : 0;
    const qint64 done = m_reader.characterOffset() > 0 && m_device ? m_device->pos() : 0;
    if (progress(done, total))
        return true;
    m_cancelled = true;
    m_reader.raiseError(QStringLiteral("Cancelled"));
    return false;
}

ExchangeStatus XmlReading::finish()
{
    if (m_cancelled)
        return cancelled();
    if (!m_status.isOk())
        return m_status;
    // Whatever follows the root element must be well-formed too.
    while (!m_reader.atEnd() && !m_reader.hasError())
        next();
    if (m_reader.hasError()) {
        if (!m_refusal.isOk())
            return m_refusal;
        qint64 line = m_reader.lineNumber();
        qint64 column = m_reader.columnNumber();
        if (findEncodingFault(&line, &column)) {
            return ExchangeStatus::failure(
                ExchangeStatus::Undecodable,
                QCoreApplication::translate("XmlReading", "The file holds bytes that are not UTF-8, the encoding it "
                                                          "declares or is read in."),
                line, column);
        }
        return ExchangeStatus::failure(ExchangeStatus::Malformed, m_reader.errorString(), line, column);
    }
    return ExchangeStatus();
}

ExchangeStatus XmlReading::cancelled()
{
    return ExchangeStatus::failure(ExchangeStatus::Cancelled, QStringLiteral("The reading was cancelled."));
}

namespace ExchangeOpen {
bool forReading(QFile &file, ExchangeStatus *status)
{
    if (QFileInfo(file.fileName()).isDir() || !file.open(QIODevice::ReadOnly)) {
        *status = ExchangeStatus::failure(
            ExchangeStatus::CannotOpen,
            QStringLiteral("Cannot read the file \"%1\": %2").arg(file.fileName(), file.errorString()));
        return false;
    }
    return true;
}
} // namespace ExchangeOpen
