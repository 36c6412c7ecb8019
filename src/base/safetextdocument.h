#pragma once
// A text document that shows pictures (and reads style sheets) only from
// local regular files of bounded size outside the data folder (LocalFile),
// from data: URLs and from the program's own resources. Any other name, or a
// file that is refused or cannot be read, shows a small placeholder picture.
//
// Qt's own text documents read whatever file a picture names, whole and in
// the GUI thread: <img src="/dev/zero"> in a page fills the memory, a FIFO
// blocks the program. Every rich text view that shows entry or page HTML
// (previews, the big-day box, printed entries) uses this document:
//     SafeTextDocument::install(textEditOrBrowser);
// or, without a view, constructs one in place of a QTextDocument.
//
// A relative name resolves against the document's base URL, or, without
// one, against the working folder (as Qt resolves it).
//
// A document made to read nothing (Reading::Nothing) opens no file and
// decodes no data at all: every picture is the placeholder and every style
// sheet empty. Qt reads HTML into a document with such a one as its
// resource provider (QTextDocumentFragment::fromHtml) where the pictures are
// not kept: reading them would only open files that a stranger named.
#include <QTextDocument>

class QTextEdit;

class SafeTextDocument : public QTextDocument
{
    Q_OBJECT
public:
    enum class Reading { SafeSources, Nothing };

    explicit SafeTextDocument(QObject *parent = nullptr, Reading reading = Reading::SafeSources);

    // Gives the view (a QTextEdit or QTextBrowser) a new, empty
    // SafeTextDocument, owned by the view, and returns it. Clearing the view
    // or setting its text later keeps this document.
    static SafeTextDocument *install(QTextEdit *view);

    // The picture shown in place of one that may not or could not be loaded.
    static QImage placeholder();

    // The text of `html` as a rich text view shows it, read by Qt's own
    // reader into a document that reads nothing (Reading::Nothing): no
    // picture, style sheet or background it names is opened. Every place that
    // takes the text of HTML from elsewhere (a page, a paste) reads it here.
    static QString textOf(const QString &html);

protected:
    QVariant loadResource(int type, const QUrl &name) override;

private:
    Reading m_reading;
};
