#include "storage/pagestandins.h"

#include "storage/openelements.h"
#include "storage/pagetokens.h"

namespace PageSpread {

QString standInLargeParts(QStringView html, qint64 largerThan, qsizetype enough, const StandIn &standIn,
                          qint64 hiddenBudget)
{
    const PageTokens tokens(html);
    OpenElements open(html);
    QString out;
    qsizetype copied = 0; // of html, up to the token under way
    qsizetype at = 0;
    qsizetype hiddenUnits = 0; // of out
    qint64 hiddenBytes = 0;
    int top = -1;
    while (at < html.size() && out.size() - hiddenUnits + (at - copied) < enough) {
        const Token token = tokens.next(at, open.foreign(top));
        const QStringView markup = html.mid(token.begin, token.end - token.begin);
        if (token.kind == TokenKind::Part && !open.shows(token, top, 0)) {
            // What shows nothing: a comment or a script (which the view does
            // not run) does nothing there either, and is left out; a style
            // sheet, a title or the doctype shapes what shows, and is kept
            // within the budget.
            out += html.mid(copied, token.begin - copied);
            copied = token.end;
            const bool inert = markup.startsWith(u"<!--") || markup.startsWith(u"<?") || token.key == kScript;
            const qint64 bytes = storedBytes(markup);
            if (!inert && hiddenBytes + bytes <= hiddenBudget) {
                out += markup;
                hiddenUnits += markup.size();
                hiddenBytes += bytes;
            }
            top = open.apply(token, top);
            at = token.end;
            continue;
        }
        // A unit takes one byte at least and six at most ("&quot;").
        const bool large = token.kind != TokenKind::Text && markup.size() * 6 > largerThan
                           && (markup.size() > largerThan || storedBytes(markup) > largerThan);
        if (large) {
            out += html.mid(copied, token.begin - copied);
            copied = token.end;
            const LargePart part{token.begin, token.end - token.begin, storedBytes(markup)};
            const bool foreign = open.foreign(top);
            if (token.kind == TokenKind::End) {
                out += QLatin1String("</");
                out += token.name(html);
                out += QLatin1Char('>');
            } else if (token.kind == TokenKind::Start && !(token.flags & Void) && !token.selfClosing && !foreign) {
                // Its element goes on around what follows, without its attributes.
                out += QLatin1Char('<');
                out += token.name(html);
                out += QLatin1Char('>');
                out += standIn(html, part);
            } else {
                out += standIn(html, part);
            }
        }
        top = open.apply(token, top);
        at = token.end;
    }
    out += html.mid(copied, at - copied);
    return out;
}

} // namespace PageSpread
