#pragma once
#include "exchange/exchangelimits.h"
#include "exchange/exchangestatus.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QString>

class QIODevice;

// Turns the bytes of a text or HTML file from elsewhere into text, in the
// encoding the file declares, or else in the one a detector finds:
//  1. a byte-order mark (UTF-8, UTF-16 or UTF-32) decides, and is dropped;
//  2. without one, bytes holding NULs are UTF-16 when one side of the byte
//     pairs holds nearly nothing but NULs and the block of one alphabetic
//     script, and the other side almost no NUL (the high and low bytes of
//     UTF-16 text); otherwise they are refused: no text in an 8-bit
//     encoding has NULs, and a few stray ones do not make it UTF-16;
//  3. with HtmlCharset, a charset a <meta> tag of the head declares (the
//     labels browsers read as Windows-1252 are read so, as they are);
//  4. bytes that are valid UTF-8 are UTF-8;
//  5. else the encoding Debian's uchardet finds.
// A declaration whose encoding does not decode the bytes without a fault
// gives way to the next step. What none of them decodes without a fault,
// and text holding NUL characters, is refused with a status naming the
// file: no character is ever replaced. Line ends stay as they are.
class TextDecoder
{
    Q_DECLARE_TR_FUNCTIONS(TextDecoder)
public:
    enum Declarations { MarkOnly, MarkOrHtmlCharset };
    explicit TextDecoder(Declarations declarations)
        : m_declarations(declarations)
    {
    }

    // False, with the cause in status(), when the bytes cannot be decoded.
    bool decode(const QByteArray &bytes, const QString &fileName);
    // Reads the device whole and decodes it; a device larger than the
    // format's maximum is refused (a file before it is read, and one that
    // grew past it meanwhile after one byte beyond it).
    bool read(QIODevice *device, ExchangeLimits::Format format);

    QString text() const { return m_text; }
    // The name of the encoding the text was read in.
    QByteArray encoding() const { return m_encoding; }
    ExchangeStatus status() const { return m_status; }

    // The charset a <meta> tag near the start declares, as written; empty for none.
    static QByteArray htmlCharset(const QByteArray &bytes);
    // What `label` names, as browsers read it.
    static QByteArray encodingOfLabel(const QByteArray &label);

private:
    bool tryDecode(const QByteArray &bytes, const QByteArray &encoding);
    bool refuse(ExchangeStatus::Code code, const QString &message);

    Declarations m_declarations;
    QString m_fileName;
    QString m_text;
    QByteArray m_encoding;
    ExchangeStatus m_status;
};
