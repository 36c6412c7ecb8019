#pragma once
#include <QByteArray>
#include <QCoreApplication>
#include <QLatin1String>
#include <QList>
#include <QStringEncoder>
#include <QStringView>

#include <optional>

class ExchangeStatus;
class QIODevice;

// Writes one exchange XML document onto a device as it goes, in the layout
// every exchange file shares: the declaration `<?xml version="1.0"?>` (no
// encoding attribute), an optional document type line, every element on a
// line of its own indented by four spaces a level, a text element on one
// line with its text, an element without content as `<x></x>`, and a line
// break at the end. The bytes are UTF-8 without a byte-order mark.
//
// Text and attribute values escape &, <, > and the double quote as character
// entities; a carriage return is written as "&#13;" (and a tab or line feed
// inside an attribute as "&#9;" and "&#10;") so that it reads back as
// written. Characters XML 1.0 cannot carry (control characters other than
// tab, line feed and carriage return, U+FFFE, U+FFFF, unpaired surrogates)
// are left out of the bytes, and the document is then refused (refused()):
// a file that would not give back what was written is not an export. The
// writer names the item such a text belongs to (setItem()), so that the
// refusal can tell where the character is.
class XmlFileWriter
{
    Q_DECLARE_TR_FUNCTIONS(XmlFileWriter)
public:
    explicit XmlFileWriter(QIODevice *device);
    ~XmlFileWriter();
    XmlFileWriter(const XmlFileWriter &) = delete;
    XmlFileWriter &operator=(const XmlFileWriter &) = delete;

    // `doctype` is the whole line, e.g. "<!DOCTYPE xml>"; null for none.
    void startDocument(const char *doctype = nullptr);
    void startElement(QLatin1String name);
    // Only directly after startElement.
    void attribute(QLatin1String name, QStringView value);
    void textElement(QLatin1String name, QStringView text);
    void endElement();
    // Closes every element still open, ends the last line and flushes.
    void endDocument();

    // Hands what is buffered to the device; false once a write has failed.
    // The device's error string then tells why (a short write is followed
    // by another for the rest, so that the cause is the one the failing
    // write recorded).
    bool flush();
    bool hasError() const { return m_error; }

    // Names what the texts written from now on belong to: `what` is a
    // translatable text of the context "XmlFileWriter" (QT_TRANSLATE_NOOP)
    // with %1 for `name` and, when `number` is above 0, %2 for it ("page %2
    // of the entry \"%1\""). Null `what`: the export as a whole.
    void setItem(const char *what, const QString &name = QString(), int number = 0)
    {
        m_what = what;
        m_name = name;
        m_number = number;
    }
    // Whether a text held a character XML cannot carry; then *status (when
    // given) tells the writer which item holds it and which character it is,
    // and the caller must not put the file in place.
    bool refused(ExchangeStatus *status = nullptr) const;

    // The text as it is written inside an element (without the characters
    // XML cannot carry): what a reader gets back.
    static QString storable(QStringView text);
    // How exchange files write a flag: "true" or "false".
    static QStringView flag(bool on) { return on ? QStringView(u"true") : QStringView(u"false"); }

private:
    bool writeBuffer();
    void closeStartTag();
    void newLine();
    void raw(QLatin1String text);
    void escaped(QStringView text, bool inAttribute);
    void utf8(QStringView run);

    QIODevice *m_device;
    QByteArray m_buffer;
    QStringEncoder m_encoder{QStringEncoder::Utf8};
    QList<QLatin1String> m_open; // names of the open elements
    // The item being written (setItem) and the first text that could not be
    // written whole: its item and the character left out.
    const char *m_what = nullptr;
    QString m_name;
    int m_number = 0;
    struct Unwritable
    {
        const char *what = nullptr;
        QString name;
        int number = 0;
        char16_t character = 0;
    };
    std::optional<Unwritable> m_unwritable;
    bool m_startTagOpen = false; // "<name ..." written, ">" not yet
    bool m_hasChildren = false;  // the innermost open element holds elements
    bool m_error = false;
};
