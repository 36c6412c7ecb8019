#include "base/pastedtext.h"

#include "base/safetextdocument.h"

#include <QMimeData>

#include <vector>

namespace {

bool isLeftOut(char16_t u)
{
    if (u < 0x20)
        return u != u'\t' && u != u'\n' && u != u'\r';
    return (u >= 0x7F && u <= 0x9F) || u == 0xFFFC;
}

// Explicit direction controls: what they open or close.
enum class Direction { None, OpensEmbedding, OpensIsolate, ClosesEmbedding, ClosesIsolate };

Direction directionOf(char16_t u)
{
    switch (u) {
    case 0x202A: // LRE
    case 0x202B: // RLE
    case 0x202D: // LRO
    case 0x202E: // RLO
        return Direction::OpensEmbedding;
    case 0x202C: // PDF
        return Direction::ClosesEmbedding;
    case 0x2066: // LRI
    case 0x2067: // RLI
    case 0x2068: // FSI
        return Direction::OpensIsolate;
    case 0x2069: // PDI
        return Direction::ClosesIsolate;
    default:
        return Direction::None;
    }
}

// Where every embedding and isolate ends, as the bidirectional algorithm
// reads a text; a line separator too, as the box gives it back as a line
// break.
bool endsParagraph(char16_t u)
{
    return u == u'\n' || u == u'\r' || u == 0x2028 || u == 0x2029;
}

// Marks in `dropped` the direction controls of `text` that open what their
// line does not close, or close what is not open. A closing isolate closes
// the embeddings opened inside it as well: those, left open, go.
void markUnpairedDirections(QStringView text, std::vector<bool> &dropped)
{
    struct Opened
    {
        qsizetype at;
        bool isolate;
    };
    std::vector<Opened> open;
    const auto dropOpenFrom = [&](size_t first) {
        for (size_t i = first; i < open.size(); ++i)
            dropped[size_t(open[i].at)] = true;
        open.resize(first);
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text.at(i).unicode();
        if (endsParagraph(u)) {
            dropOpenFrom(0);
            continue;
        }
        switch (directionOf(u)) {
        case Direction::None:
            break;
        case Direction::OpensEmbedding:
        case Direction::OpensIsolate:
            open.push_back({i, directionOf(u) == Direction::OpensIsolate});
            break;
        case Direction::ClosesEmbedding:
            if (!open.empty() && !open.back().isolate)
                open.pop_back();
            else
                dropped[size_t(i)] = true; // an embedding closes none outside an isolate
            break;
        case Direction::ClosesIsolate: {
            size_t isolate = open.size();
            while (isolate > 0 && !open[isolate - 1].isolate)
                --isolate;
            if (isolate == 0) {
                dropped[size_t(i)] = true;
                break;
            }
            dropOpenFrom(isolate); // the embeddings opened inside it
            open.pop_back();       // the isolate, closed
            break;
        }
        }
    }
    dropOpenFrom(0);
}

} // namespace

namespace PastedText {

QString kept(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (!isLeftOut(c.unicode()))
            out += c;
    }
    std::vector<bool> dropped(size_t(out.size()), false);
    markUnpairedDirections(out, dropped);
    qsizetype kept = 0;
    for (qsizetype i = 0; i < out.size(); ++i) {
        if (!dropped[size_t(i)])
            out[kept++] = out.at(i);
    }
    out.truncate(kept);
    return out;
}

QString fromHtml(const QString &html)
{
    return kept(SafeTextDocument::textOf(html));
}

QString fromMimeData(const QMimeData *data, bool richText)
{
    if (!data)
        return QString();
    if (richText && data->hasHtml()) {
        const QString text = fromHtml(data->html());
        if (!QStringView(text).trimmed().isEmpty())
            return text;
    }
    return data->hasText() ? kept(data->text()) : QString();
}

} // namespace PastedText
