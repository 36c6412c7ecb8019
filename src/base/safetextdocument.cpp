#include "base/safetextdocument.h"

#include "base/localfile.h"
#include "base/systempath.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QUrl>

namespace {

// The bytes a resource name stands for; false when it may not be read.
bool readResource(const QUrl &name, QByteArray *bytes)
{
    const QString scheme = name.scheme().toLower();
    if (scheme == QLatin1String("data")) {
        // data:[<media type>][;base64],<data>
        const QByteArray text = name.toEncoded(QUrl::FullyEncoded).mid(5); // after "data:"
        const int comma = text.indexOf(',');
        if (comma < 0)
            return false;
        const QByteArray payload = QByteArray::fromPercentEncoding(text.mid(comma + 1));
        *bytes = text.left(comma).toLower().endsWith(";base64") ? QByteArray::fromBase64(payload) : payload;
        return true;
    }
    if (scheme == QLatin1String("qrc") || (scheme.isEmpty() && name.path().startsWith(QLatin1String(":/")))) {
        // The program's own resources: compiled in, of known size.
        QFile file(QLatin1Char(':') + (scheme.isEmpty() ? name.path().mid(1) : name.path()));
        if (!file.open(QIODevice::ReadOnly))
            return false;
        *bytes = file.readAll();
        return true;
    }
    QString path;
    if (name.isLocalFile())
        path = SystemPath::localFileOf(name); // none when its bytes do not read as text
    else if (scheme.isEmpty())
        path = QDir::current().absoluteFilePath(name.path());
    return !path.isEmpty() && LocalFile::read(path, bytes);
}

} // namespace

SafeTextDocument::SafeTextDocument(QObject *parent, Reading reading)
    : QTextDocument(parent)
    , m_reading(reading)
{
}

SafeTextDocument *SafeTextDocument::install(QTextEdit *view)
{
    auto *document = new SafeTextDocument(view);
    view->setDocument(document); // the old document, a child of the view, goes
    return document;
}

QImage SafeTextDocument::placeholder()
{
    static const QImage image = [] {
        QImage frame(16, 16, QImage::Format_ARGB32_Premultiplied);
        frame.fill(Qt::transparent);
        QPainter painter(&frame);
        painter.setPen(Qt::gray);
        painter.drawRect(0, 0, 15, 15);
        painter.drawLine(0, 0, 15, 15);
        return frame;
    }();
    return image;
}

QString SafeTextDocument::textOf(const QString &html)
{
    SafeTextDocument readsNothing(nullptr, Reading::Nothing); // keeps what it answered
    return QTextDocumentFragment::fromHtml(html, &readsNothing).toPlainText();
}

// Never hands the name on to Qt, which would read any file.
// Every answer is kept as a resource of the document, so a picture is read
// once, not at every layout.
QVariant SafeTextDocument::loadResource(int type, const QUrl &name)
{
    QByteArray bytes;
    const bool read = m_reading == Reading::SafeSources && readResource(name, &bytes);
    QVariant resource;
    switch (type) {
    case ImageResource: {
        // A null picture would make Qt try the file again by its name.
        const QImage image = read ? QImage::fromData(bytes) : QImage();
        resource = image.isNull() ? placeholder() : image;
        break;
    }
    case StyleSheetResource:
        resource = read ? QString::fromUtf8(bytes) : QString();
        break;
    default:
        resource = read ? bytes : QByteArray("");
        break;
    }
    addResource(type, name, resource);
    return resource;
}
