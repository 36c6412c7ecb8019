#pragma once
// The HTML of a page as the page spread reads it, one token at a time: a
// text, a start tag, an end tag, or a part that nothing divides (a
// comment, the doctype, an element whose text is not markup with that
// text). A page never ends inside a token but inside a text. Each tag is
// told apart by the number of its name (keyOf()) and what the browser's
// parser makes of its element (ElementFlag), as far as a spread needs it.
// The spread's own (pagespread.cpp and its parts): nothing outside storage
// includes it.
#include <QStringView>
#include <QtGlobal>

namespace PageSpread {

// Bytes of UTF-8 per code unit: a surrogate takes two (its pair four).
inline int utf8Bytes(char16_t unit)
{
    return unit < 0x80 ? 1 : unit < 0x800 ? 2 : (unit >= 0xD800 && unit <= 0xDFFF) ? 2 : 3;
}

inline bool isSpace(QChar c)
{
    const char16_t u = c.unicode();
    return u == u' ' || u == u'\t' || u == u'\n' || u == u'\r' || u == u'\f';
}

inline bool isAsciiLetter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z');
}

inline char16_t lowered(char16_t u)
{
    return u >= u'A' && u <= u'Z' ? char16_t(u + 32) : u;
}

// Whether the names are the same, ASCII case ignored.
bool sameName(QStringView name, QStringView other);

// Element names as numbers (up to 12 letters and digits, case ignored; 0
// for any other name), so that a tag is told apart by one look-up.
constexpr quint64 keyOf(const char *name)
{
    quint64 key = 0;
    for (; *name; ++name)
        key = key * 37 + quint64(*name >= 'a' ? *name - 'a' + 1 : *name - '0' + 27);
    return key;
}

// What the parser makes of an element, as far as a spread needs it.
enum ElementFlag : quint32 {
    Void = 1,         // has no end tag
    RawText = 2,      // its text is not markup: start tag, text and end tag are one part
    ClosesP = 4,      // its start tag ends an open paragraph
    Boundary = 8,     // ends the paragraph under way for the layout (see endsParagraph())
    InHead = 16,      // belongs in the head: it does not end it
    Heading = 32,     // h1 to h6
    Special = 64,     // an end tag of another name does not close what it holds
    Formatting = 128, // an end tag of its name that crosses a block moves it (see OpenElements::adopt())
    Scope = 256,      // the search of an end tag or a start tag for an open element stops at it
    ShowsEmpty = 512, // shows something without content (a video, a button)
};
constexpr quint64 kP = keyOf("p"), kLi = keyOf("li"), kUl = keyOf("ul"), kOl = keyOf("ol"), kDd = keyOf("dd"),
                  kDt = keyOf("dt"), kDl = keyOf("dl"), kTr = keyOf("tr"), kTd = keyOf("td"), kTh = keyOf("th"),
                  kTbody = keyOf("tbody"), kThead = keyOf("thead"), kTfoot = keyOf("tfoot"), kTable = keyOf("table"),
                  kOption = keyOf("option"), kHead = keyOf("head"), kHtml = keyOf("html"), kSvg = keyOf("svg"),
                  kMath = keyOf("math"), kPlaintext = keyOf("plaintext"), kHr = keyOf("hr"), kBody = keyOf("body"),
                  kBr = keyOf("br"), kCaption = keyOf("caption"), kColgroup = keyOf("colgroup"),
                  kSelect = keyOf("select"), kOptgroup = keyOf("optgroup"), kForm = keyOf("form"),
                  kButton = keyOf("button"), kA = keyOf("a"), kNobr = keyOf("nobr"), kRuby = keyOf("ruby"),
                  kRb = keyOf("rb"), kRp = keyOf("rp"), kRt = keyOf("rt"), kRtc = keyOf("rtc"),
                  kAddress = keyOf("address"), kDiv = keyOf("div"), kAudio = keyOf("audio"),
                  kTemplate = keyOf("template"), kTextarea = keyOf("textarea"), kInput = keyOf("input"),
                  kKeygen = keyOf("keygen"), kApplet = keyOf("applet"), kMarquee = keyOf("marquee"),
                  kObject = keyOf("object"), kScript = keyOf("script");

// Longer names are no element a page holds: such a tag is one part.
constexpr qsizetype kMaxNameLength = 64;

enum class TokenKind { Text, Start, End, Part };

struct Token
{
    TokenKind kind = TokenKind::Text;
    qsizetype begin = 0;
    qsizetype end = 0;
    qsizetype nameBegin = 0;
    qsizetype nameEnd = 0;
    quint64 key = 0;   // keyOf() its name
    quint32 flags = 0; // flagsOf() its name
    bool selfClosing = false;
    bool content = false; // what makes a page worth its own: text, an element (not a comment, an end tag)
    bool doctype = false; // <!DOCTYPE ...>
    QStringView name(QStringView s) const { return s.mid(nameBegin, nameEnd - nameBegin); }
};

// The tokens of one HTML, which must outlive it.
class PageTokens
{
public:
    explicit PageTokens(QStringView html)
        : m_s(html)
    {
    }

    // The token that starts at `at` (before the end of the HTML). `foreign`:
    // whether the elements open there are svg or math markup (see
    // OpenElements::foreign()), where "<![CDATA[" starts text and no
    // element's text is left unread as markup.
    Token next(qsizetype at, bool foreign) const;

private:
    QStringView m_s;
};

// Whether the start tag (a token of the HTML) has the attribute, its name's case ignored.
bool hasAttribute(QStringView html, const Token &token, QStringView name);

} // namespace PageSpread
