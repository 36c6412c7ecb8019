#pragma once
#include "exchange/exchangelimits.h"
#include "exchange/exchangestatus.h"
#include "exchange/utf8gate.h"

#include <QXmlStreamReader>

#include <functional>

class QFile;
class QIODevice;

// The reading pattern every exchange reader shares: the document's first
// element names its kind; each read operation stands on the start of its
// element, steps from child start element to child start element, hands
// each to the handler by name (exact, case-sensitive) and returns at the
// element's end. A child the handler does not read is skipped whole.
//
// A document is taken only when it is well-formed to its end: an error at
// any point, also after the root element has ended, refuses the whole file
// with the place where reading stopped. A file larger than its format
// allows is refused before it is read (one that grows past it meanwhile
// once one byte beyond it is read); elements nested deeper than
// ExchangeLimits::kMaxDepth refuse it where the level is passed, also
// inside elements that are skipped. Bytes that are not UTF-8 in a UTF-8
// document refuse it at the line and column of the first of them, and so
// does a character that XML allows nowhere, named (a NUL character, U+0000).
//
// Text from outside the file is never read, and a file that may rely on it
// is refused rather than read without it: at the declaration of an entity
// the document type declares external (SYSTEM or PUBLIC), used or not, and
// where an entity the file does not declare is used, in text or in an
// attribute. The predefined entities, character references and entities
// the file declares with their text are read.
class XmlReading
{
public:
    XmlReading(QIODevice *device, ExchangeLimits::Format format);

    QXmlStreamReader &reader() { return m_reader; }

    // Steps to the first element. True when there is one named `root` (any
    // name when `root` is empty); otherwise false with a WrongFormat status
    // carrying `wrongFormat`, or Malformed when the document breaks first.
    bool enterRoot(QLatin1String root, const QString &wrongFormat);
    QStringView rootName() const { return m_rootName; }

    // Calls handle(name) for every child element of the current element;
    // the handler reads the element whole or returns false to have it skipped.
    template<class Handle>
    void forEachChild(Handle handle)
    {
        while (nextStartElement()) {
            if (!enterChild())
                return;
            if (!handle(m_reader.name()))
                skipCurrentElement();
            --m_depth;
        }
    }

    // The text of the current element (an element inside it is an error).
    QString text();
    // The text of the current element, as text() reads it, handed to
    // `take` once it is read: a text the reader reads in one piece of at
    // least `inPlaceChars` characters where the reader holds it, without a
    // copy (the view is good only during the call, and `gathered` null),
    // before the reader reads on. The reader holds such a piece whole, and
    // a copy beside it would double what a large text takes. Any other text
    // is gathered as text() gathers it, into a string that `take` may move
    // from (`gathered`, which `text` views). False when more text followed
    // a piece handed in place (a comment or a CDATA section came after it):
    // what was handed is then only part of the text, and the reading stops
    // there, to be done again without reading in place.
    bool textInPlace(qsizetype inPlaceChars, const std::function<void(QStringView text, QString *gathered)> &take);
    // The attribute of the current element; empty when absent.
    QString attribute(QLatin1String name) const { return m_reader.attributes().value(name).toString(); }

    // The value of a field (ExchangeLimits::Field), read as text() or
    // attribute() read it, when it is no longer than the field may be; a
    // longer one refuses the file (TooLarge) where the element's start tag
    // ends, naming the field of `item()` (called only then), and gives an
    // empty text.
    template<class Item>
    QString text(const ExchangeLimits::Field &field, const Item &item)
    {
        const qint64 line = lineNumber(), column = columnNumber();
        return bounded(text(), field, item, line, column);
    }
    template<class Item>
    QString attribute(QLatin1String name, const ExchangeLimits::Field &field, const Item &item)
    {
        return bounded(attribute(name), field, item, lineNumber(), columnNumber());
    }

    // Refuses the file for a cause of the reader's own, at the place the
    // reading stands on (or the one given); the reading stops, and finish()
    // reports this status.
    void refuse(ExchangeStatus::Code code, const QString &message);
    void refuseAt(ExchangeStatus::Code code, const QString &message, qint64 line, qint64 column);
    qint64 lineNumber() const { return m_reader.lineNumber(); }
    qint64 columnNumber() const { return m_reader.columnNumber(); }

    // Asks the progress callback (by the bytes read) whether to go on; on
    // false the reading stops and finish() reports Cancelled.
    bool keepGoing(const ExchangeProgress &progress);

    // Reads to the end of the document and tells how the reading went.
    ExchangeStatus finish();
    // The status of a reading the progress callback stopped.
    static ExchangeStatus cancelled();

private:
    // Notes the first entity the file uses without declaring it, where the
    // reference ends; leaves it unresolved.
    class UndeclaredEntities : public QXmlStreamEntityResolver
    {
    public:
        explicit UndeclaredEntities(const QXmlStreamReader &reader)
            : m_reader(reader)
        {
        }
        QString resolveUndeclaredEntity(const QString &entity) override;

        QString name;
        qint64 line = 0;
        qint64 column = 0;

    private:
        const QXmlStreamReader &m_reader;
    };

    template<class Item>
    QString bounded(QString value, const ExchangeLimits::Field &field, const Item &item, qint64 line, qint64 column)
    {
        if (ExchangeLimits::fits(field, value.size()))
            return value;
        const ExchangeStatus refusal = ExchangeLimits::tooLong(field, item(), value.size(), line, column);
        refuseAt(refusal.code(), refusal.message(), line, column);
        return QString();
    }
    // The next token, every one of them read through here; Invalid once the
    // file is refused for an entity from outside it.
    QXmlStreamReader::TokenType next();
    // The next start element of the current element; false at its end.
    bool nextStartElement();
    // At the document type, whose text starts at (line, column).
    void refuseExternalEntities(qint64 line, qint64 column);
    // One level down; false, with the reading stopped, beyond the limit.
    bool enterChild();
    void skipCurrentElement();
    // The refusal of the bytes where the gate stopped them.
    ExchangeStatus stoppedBytes() const;
    Utf8Gate m_gate; // between the device and the reader
    QXmlStreamReader m_reader;
    UndeclaredEntities m_undeclared{m_reader};
    QIODevice *m_device;
    ExchangeLimits::Format m_format;
    QString m_rootName;
    ExchangeStatus m_status;
    bool m_cancelled = false;
    ExchangeStatus m_refusal;
    int m_depth = 0; // of the element the reader stands on; the root is 1
};

namespace ExchangeOpen {
// Opens a file from elsewhere for reading; false with a CannotOpen status
// naming it. Only a regular file is opened (through symbolic links): a
// folder, a named pipe, a device or a socket is refused with what it is,
// and the open never waits (a pipe swapped in at the last moment included).
bool forReading(QFile &file, ExchangeStatus *status);
} // namespace ExchangeOpen
