#pragma once
// An HTML document as browsers and editors write it, with a picture written
// into the page (a data address) between numbered lines of text: what the
// import of an HTML file and the spread of a page stored whole take apart.
#include "storage/pagespread.h"

#include <QList>
#include <QRegularExpression>
#include <QString>

namespace DocumentWithPicture {

// What a document holds around its text: before it and after it.
struct Wrapper
{
    const char *name;
    QString before;
    QString after;
};

// The shapes of documents: none at all, a body alone, and the forms that
// browsers and editors write (a doctype, a head with a character set and a
// title, attributes on html and body, comments, upper case tags, frames of
// divisions, XHTML).
inline QList<Wrapper> wrappers()
{
    return {
        {"no wrapper", QString(), QString()},
        {"a body alone", QStringLiteral("<body>"), QStringLiteral("</body>")},
        {"html and body", QStringLiteral("<html><body>"), QStringLiteral("</body></html>")},
        {"a browser's document",
         QStringLiteral("<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>My day</title>"
                        "</head>\n<body class=\"diary\">\n"),
         QStringLiteral("\n</body>\n</html>\n")},
        {"upper case tags and comments",
         QStringLiteral("<!-- saved by an editor -->\n<HTML>\n<HEAD>\n<META CHARSET=\"UTF-8\">\n<TITLE>My day</TITLE>\n"
                        "</HEAD>\n<!-- the text -->\n<BODY BGCOLOR=\"#ffffff\">\n"),
         QStringLiteral("</BODY>\n</HTML>\n<!-- the end -->\n")},
        {"divisions inside the body", QStringLiteral("<html><body><div class=\"page\"><div class=\"text\">"),
         QStringLiteral("</div></div></body></html>")},
        {"XHTML with a style sheet",
         QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 "
                        "Strict//EN\" \"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">\n<html "
                        "xmlns=\"http://www.w3.org/1999/xhtml\"><head><meta http-equiv=\"Content-Type\" "
                        "content=\"text/html; charset=UTF-8\" /><style type=\"text/css\">p { margin: 0; }</style>"
                        "</head><body>"),
         QStringLiteral("</body></html>")},
    };
}

// A picture written into the page of `bytes` as stored.
inline QString picture(qint64 bytes)
{
    const QString frame = QStringLiteral("<img src=\"data:image/png;base64,\">");
    return QStringLiteral("<img src=\"data:image/png;base64,%1\">")
        .arg(QString(int(bytes - PageSpread::storedBytes(frame)), QLatin1Char('A')));
}

// Paragraphs "line N of the diary", numbered from `first` on, of at least
// `bytes`; *next is the number after the last.
inline QString lines(int first, qint64 bytes, int *next)
{
    QString html;
    int line = first;
    while (html.size() < bytes)
        html += QStringLiteral("<p>line %1 of the diary</p>\n").arg(line++);
    *next = line;
    return html;
}

// The document: 47 KB of lines, the picture, 47 KB more.
inline QString document(const Wrapper &wrapper, qint64 pictureBytes, int *lineCount)
{
    int middle = 0;
    const QString before = lines(0, 47 * 1000, &middle);
    const QString after = lines(middle, 47 * 1000, lineCount);
    return wrapper.before + before + picture(pictureBytes) + after + wrapper.after;
}

// The numbers of the lines the HTML holds, in order.
inline QList<int> lineNumbers(const QString &html)
{
    static const QRegularExpression line(QStringLiteral("line (\\d+) of the diary"));
    QList<int> numbers;
    for (auto it = line.globalMatch(html); it.hasNext();)
        numbers.append(it.next().captured(1).toInt());
    return numbers;
}

// A styled document: a doctype, a head with a character set, a title and a
// style sheet, a body with a class.
inline Wrapper styledDocument()
{
    return {"a styled document",
            QStringLiteral("<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>My day</title>"
                           "<style>p { color: #333; }</style></head>\n<body class=\"diary\">\n"),
            QStringLiteral("\n</body>\n</html>\n")};
}

// What holds a picture in the text: nothing, a paragraph, a figure or a
// table's middle cell, each with a line of the text beside the picture
// where it holds any (the line after it follows the picture).
inline QList<const char *> pictureHolders()
{
    return {"alone", "in a paragraph", "in a figure", "in a table's cell"};
}

// Where the picture sits in the text.
inline QList<const char *> picturePositions()
{
    return {"at the start", "between lines", "at the end"};
}

// The start tag, as written, of what holds the picture (empty: nothing).
inline QString holderTag(const QString &holder)
{
    if (holder == QLatin1String("in a paragraph"))
        return QStringLiteral("<p class=\"shot\">");
    if (holder == QLatin1String("in a figure"))
        return QStringLiteral("<figure class=\"shot\">");
    if (holder == QLatin1String("in a table's cell"))
        return QStringLiteral("<table class=\"shots\">");
    return QString();
}

// The document: the picture held by `holder` at `position`, lineBytes of
// numbered lines before and after it where it sits between them, all in
// `document`; *lineCount is the number of lines, *lineAfter the number of
// the first line after the picture (*lineCount where none follows).
inline QString documentWithPictureHeld(const Wrapper &document, const QString &holder, const QString &position,
                                       const QString &picture, int *lineCount, int *lineAfter,
                                       qint64 lineBytes = 47 * 1000)
{
    int line = 0;
    const auto one = [&line] { return QStringLiteral("line %1 of the diary").arg(line++); };
    QString html = document.before;
    if (position != QLatin1String("at the start"))
        html += lines(line, lineBytes, &line);
    if (holder == QLatin1String("in a paragraph")) {
        html += holderTag(holder) + one() + QLatin1Char(' ') + picture;
        *lineAfter = line;
        html += QLatin1Char(' ') + one() + QStringLiteral("</p>\n");
    } else if (holder == QLatin1String("in a figure")) {
        html += holderTag(holder) + picture;
        *lineAfter = line;
        html += QStringLiteral("<figcaption>") + one() + QStringLiteral("</figcaption></figure>\n");
    } else if (holder == QLatin1String("in a table's cell")) {
        html += holderTag(holder) + QStringLiteral("<tr><td>") + one() + QStringLiteral("</td><td>") + picture;
        *lineAfter = line;
        html += QStringLiteral("</td><td>") + one() + QStringLiteral("</td></tr></table>\n");
    } else {
        html += picture;
        *lineAfter = line;
    }
    if (position != QLatin1String("at the end"))
        html += lines(line, lineBytes, &line);
    *lineCount = line;
    return html + document.after;
}

// Whether a page shows something of the document: a line of its text or
// the picture (its head, a title included, shows nothing).
inline bool showsSomething(const QString &page)
{
    static const QRegularExpression head(QStringLiteral("<head[ >].*</head>"),
                                         QRegularExpression::CaseInsensitiveOption
                                             | QRegularExpression::DotMatchesEverythingOption);
    const QString body = QString(page).remove(head);
    return !lineNumbers(body).isEmpty() || body.contains(QLatin1String("<img"));
}

} // namespace DocumentWithPicture
