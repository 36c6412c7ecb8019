#include "exchange/xmlreading.h"
#include "exchange/xmlcharacters.h"
#include "base/filetarget.h"
#include "base/quotedtext.h"
#include "base/systempath.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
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

} // namespace

XmlReading::XmlReading(QIODevice *device, ExchangeLimits::Format format)
    : m_gate(device)
    , m_reader(&m_gate)
    , m_device(device)
    , m_format(format)
{
    // Entities declared in a document type are expanded only within a
    // small budget (the reader's default limit stays in force).
    m_reader.setNamespaceProcessing(true);
    m_reader.setEntityResolver(&m_undeclared);
    ExchangeLimits::sizeAllowed(device, format, &m_status);
    m_gate.setMaxBytes(ExchangeLimits::maxBytes(format));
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

bool XmlReading::textInPlace(qsizetype inPlaceChars,
                             const std::function<void(QStringView text, QString *gathered)> &take)
{
    QString gathered;
    bool handed = false;
    while (true) {
        switch (next()) {
        case QXmlStreamReader::Characters:
            if (handed)
                return false;
            if (gathered.isEmpty() && m_reader.text().size() >= inPlaceChars) {
                take(m_reader.text(), nullptr);
                handed = true;
            } else {
                gathered += m_reader.text();
            }
            break;
        case QXmlStreamReader::Comment:
        case QXmlStreamReader::ProcessingInstruction:
            break;
        case QXmlStreamReader::StartElement:
            m_reader.raiseError(QCoreApplication::translate("QXmlStream", "Expected character data."));
            return true;
        default: // the end of the element, or of the reading
            if (!handed)
                take(gathered, &gathered);
            return true;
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
    if (m_gate.passedMax()) {
        // It grew after its size was looked at: what the reader made of its
        // end stems from that.
        const qint64 size = m_device && !m_device->isSequential() ? m_device->size() : 0;
        return ExchangeLimits::tooLarge(ExchangeLimits::fileNameOf(m_device), qMax(size, m_gate.handed()), m_format);
    }
    if (!m_refusal.isOk())
        return m_refusal;
    // The reader saw the bytes end where the gate stopped them: what it
    // says there (a premature end, most often) stems from the bytes. A
    // fault it found before them stands; so do bytes after the document.
    const bool beforeBytes =
        m_reader.hasError() && m_reader.error() != QXmlStreamReader::PrematureEndOfDocumentError
        && (m_reader.lineNumber() < m_gate.line()
            || (m_reader.lineNumber() == m_gate.line() && m_reader.columnNumber() < m_gate.column()));
    if (m_gate.stopped() && !beforeBytes)
        return stoppedBytes();
    if (m_reader.hasError())
        return ExchangeStatus::failure(ExchangeStatus::Malformed, m_reader.errorString(), m_reader.lineNumber(),
                                       m_reader.columnNumber());
    return ExchangeStatus();
}

ExchangeStatus XmlReading::stoppedBytes() const
{
    // The reader would say "Unexpected ''" of a character it cannot show.
    const qint32 character = m_gate.character();
    if (character >= 0 && !(character >= 0xD800 && character <= 0xDFFF)) {
        return ExchangeStatus::failure(
            ExchangeStatus::Malformed,
            QCoreApplication::translate("XmlReading", "The file holds %1, which XML does not allow.")
                .arg(XmlCharacters::named(char32_t(character))),
            m_gate.line(), m_gate.column());
    }
    const QString notUtf8 = QCoreApplication::translate(
        "XmlReading", "The file holds bytes that are not UTF-8, the encoding it declares or is read in.");
    if (character < 0)
        return ExchangeStatus::failure(ExchangeStatus::Undecodable, notUtf8, m_gate.line(), m_gate.column());
    return ExchangeStatus::failure(
        ExchangeStatus::Undecodable,
        notUtf8 + QLatin1Char(' ')
            + QCoreApplication::translate("XmlReading", "They stand for %1, which UTF-8 does not encode.")
                  .arg(XmlCharacters::named(char32_t(character))),
        m_gate.line(), m_gate.column());
}

ExchangeStatus XmlReading::cancelled()
{
    return ExchangeStatus::failure(ExchangeStatus::Cancelled, QStringLiteral("The reading was cancelled."));
}

namespace ExchangeOpen {
bool forReading(QFile &file, ExchangeStatus *status)
{
    const QString path = file.fileName();
    const auto refuse = [status](const QString &message) {
        *status = ExchangeStatus::failure(ExchangeStatus::CannotOpen, message);
        return false;
    };
    if (const QString why = FileTarget::sourceRefusal(path); !why.isEmpty())
        return refuse(why);
    // Opened without waiting, as a named pipe put there meanwhile would make
    // an ordinary open wait for a writer, and taken only when what was
    // opened is a regular file.
    const QByteArray name = SystemPath::encoded(path);
    const int fd = name.isEmpty() ? -1 : ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        const int error = name.isEmpty() ? ENOENT : errno;
        return refuse(QCoreApplication::translate("ExchangeOpen", "Cannot read the file \"%1\": %2")
                          .arg(QuotedText::isolatedPath(path), qt_error_string(error)));
    }
    struct stat opened = {};
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        const QString why = FileTarget::sourceRefusal(path, opened.st_mode);
        ::close(fd);
        return refuse(why);
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0
        || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        const QString cause = file.errorString();
        ::close(fd);
        return refuse(QCoreApplication::translate("ExchangeOpen", "Cannot read the file \"%1\": %2")
                          .arg(QuotedText::isolatedPath(path), cause));
    }
    ExchangeLimits::nameDevice(&file, path);
    return true;
}
} // namespace ExchangeOpen
