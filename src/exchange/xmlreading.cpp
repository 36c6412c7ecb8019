#include "exchange/xmlreading.h"

#include <QFile>
#include <QFileInfo>

XmlReading::XmlReading(QIODevice *device)
    : m_reader(device)
    , m_device(device)
{
    // Entities declared in a document type are expanded only within a
    // small budget (the reader's default limit stays in force).
    m_reader.setNamespaceProcessing(true);
}

bool XmlReading::enterRoot(QLatin1String root, const QString &wrongFormat)
{
    if (!m_reader.readNextStartElement()) {
        if (m_reader.hasError())
            return false;
        m_status = ExchangeStatus::failure(ExchangeStatus::WrongFormat, wrongFormat);
        return false;
    }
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
        m_reader.readNext();
    if (m_reader.hasError()) {
        return ExchangeStatus::failure(ExchangeStatus::Malformed, m_reader.errorString(), m_reader.lineNumber(),
                                       m_reader.columnNumber());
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
        *status = ExchangeStatus::failure(ExchangeStatus::CannotOpen,
                                          QStringLiteral("Cannot read the file \"%1\": %2")
                                              .arg(file.fileName(), file.errorString()));
        return false;
    }
    return true;
}
}
