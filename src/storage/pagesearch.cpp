#include "storage/pagesearch.h"
#include "storage/sqlitehandle.h"

#include <QByteArrayList>
#include <QString>

#include <algorithm>
#include <cstring>
#include <vector>
#include <sqlite3.h>

namespace {

bool isBlank(unsigned char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

bool isLetter(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isLetterOrDigit(unsigned char c)
{
    return isLetter(c) || (c >= '0' && c <= '9');
}

unsigned char lower(unsigned char c)
{
    return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
}

const char *find(const char *from, const char *end, char c)
{
    const void *at = std::memchr(from, c, size_t(end - from));
    return at ? static_cast<const char *>(at) : end;
}

bool startsWith(const char *p, const char *end, const char *prefix, size_t size)
{
    return size_t(end - p) >= size && std::memcmp(p, prefix, size) == 0;
}

// The text of a page as it is shown, white space as written: a line
// break between blocks and a non-breaking space come out as a blank.
class TextOut
{
public:
    explicit TextOut(std::string &out)
        : m_out(out)
    {
    }

    // Text without markup or references.
    void run(const char *p, const char *end) { m_out.append(p, size_t(end - p)); }

    void blank()
    {
        if (m_out.empty() || m_out.back() != ' ')
            m_out.push_back(' ');
    }

    void character(char32_t c)
    {
        if (c == 0xA0) {
            blank();
        } else if (c < 0x80) {
            m_out.push_back(char(c));
        } else if (c < 0x800) {
            m_out.push_back(char(0xC0 | (c >> 6)));
            m_out.push_back(char(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            m_out.push_back(char(0xE0 | (c >> 12)));
            m_out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
            m_out.push_back(char(0x80 | (c & 0x3F)));
        } else {
            m_out.push_back(char(0xF0 | (c >> 18)));
            m_out.push_back(char(0x80 | ((c >> 12) & 0x3F)));
            m_out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
            m_out.push_back(char(0x80 | (c & 0x3F)));
        }
    }

private:
    std::string &m_out;
};

// ---- Character references ----

struct NamedReference
{
    const char *name;
    char32_t character;
};

// The names of HTML 4, sorted by their bytes: what editors and other
// programs write.
constexpr NamedReference kNamed[] = {
    {"AElig", 0xC6},   {"Aacute", 0xC1},  {"Acirc", 0xC2},    {"Agrave", 0xC0},  {"Alpha", 0x391},
    {"Aring", 0xC5},   {"Atilde", 0xC3},  {"Auml", 0xC4},     {"Beta", 0x392},   {"Ccedil", 0xC7},
    {"Chi", 0x3A7},    {"Dagger", 0x2021}, {"Delta", 0x394},  {"ETH", 0xD0},     {"Eacute", 0xC9},
    {"Ecirc", 0xCA},   {"Egrave", 0xC8},  {"Epsilon", 0x395}, {"Eta", 0x397},    {"Euml", 0xCB},
    {"Gamma", 0x393},  {"Iacute", 0xCD},  {"Icirc", 0xCE},    {"Igrave", 0xCC},  {"Iota", 0x399},
    {"Iuml", 0xCF},    {"Kappa", 0x39A},  {"Lambda", 0x39B},  {"Mu", 0x39C},     {"Ntilde", 0xD1},
    {"Nu", 0x39D},     {"OElig", 0x152},  {"Oacute", 0xD3},   {"Ocirc", 0xD4},   {"Ograve", 0xD2},
    {"Omega", 0x3A9},  {"Omicron", 0x39F}, {"Oslash", 0xD8},  {"Otilde", 0xD5},  {"Ouml", 0xD6},
    {"Phi", 0x3A6},    {"Pi", 0x3A0},     {"Prime", 0x2033},  {"Psi", 0x3A8},    {"Rho", 0x3A1},
    {"Scaron", 0x160}, {"Sigma", 0x3A3},  {"THORN", 0xDE},    {"Tau", 0x3A4},    {"Theta", 0x398},
    {"Uacute", 0xDA},  {"Ucirc", 0xDB},   {"Ugrave", 0xD9},   {"Upsilon", 0x3A5}, {"Uuml", 0xDC},
    {"Xi", 0x39E},     {"Yacute", 0xDD},  {"Yuml", 0x178},    {"Zeta", 0x396},   {"aacute", 0xE1},
    {"acirc", 0xE2},   {"acute", 0xB4},   {"aelig", 0xE6},    {"agrave", 0xE0},  {"alefsym", 0x2135},
    {"alpha", 0x3B1},  {"amp", '&'},      {"and", 0x2227},    {"ang", 0x2220},   {"apos", '\''},
    {"aring", 0xE5},   {"asymp", 0x2248}, {"atilde", 0xE3},   {"auml", 0xE4},    {"bdquo", 0x201E},
    {"beta", 0x3B2},   {"brvbar", 0xA6},  {"bull", 0x2022},   {"cap", 0x2229},   {"ccedil", 0xE7},
    {"cedil", 0xB8},   {"cent", 0xA2},    {"chi", 0x3C7},     {"circ", 0x2C6},   {"clubs", 0x2663},
    {"cong", 0x2245},  {"copy", 0xA9},    {"crarr", 0x21B5},  {"cup", 0x222A},   {"curren", 0xA4},
    {"dArr", 0x21D3},  {"dagger", 0x2020}, {"darr", 0x2193},  {"deg", 0xB0},     {"delta", 0x3B4},
    {"diams", 0x2666}, {"divide", 0xF7},  {"eacute", 0xE9},   {"ecirc", 0xEA},   {"egrave", 0xE8},
    {"empty", 0x2205}, {"emsp", 0x2003},  {"ensp", 0x2002},   {"epsilon", 0x3B5}, {"equiv", 0x2261},
    {"eta", 0x3B7},    {"eth", 0xF0},     {"euml", 0xEB},     {"euro", 0x20AC},  {"exist", 0x2203},
    {"fnof", 0x192},   {"forall", 0x2200}, {"frac12", 0xBD},  {"frac14", 0xBC},  {"frac34", 0xBE},
    {"frasl", 0x2044}, {"gamma", 0x3B3},  {"ge", 0x2265},     {"gt", '>'},       {"hArr", 0x21D4},
    {"harr", 0x2194},  {"hearts", 0x2665}, {"hellip", 0x2026}, {"iacute", 0xED}, {"icirc", 0xEE},
    {"iexcl", 0xA1},   {"igrave", 0xEC},  {"image", 0x2111},  {"infin", 0x221E}, {"int", 0x222B},
    {"iota", 0x3B9},   {"iquest", 0xBF},  {"isin", 0x2208},   {"iuml", 0xEF},    {"kappa", 0x3BA},
    {"lArr", 0x21D0},  {"lambda", 0x3BB}, {"lang", 0x2329},   {"laquo", 0xAB},   {"larr", 0x2190},
    {"lceil", 0x2308}, {"ldquo", 0x201C}, {"le", 0x2264},     {"lfloor", 0x230A}, {"lowast", 0x2217},
    {"loz", 0x25CA},   {"lrm", 0x200E},   {"lsaquo", 0x2039}, {"lsquo", 0x2018},  {"lt", '<'},
    {"macr", 0xAF},    {"mdash", 0x2014}, {"micro", 0xB5},    {"middot", 0xB7},  {"minus", 0x2212},
    {"mu", 0x3BC},     {"nabla", 0x2207}, {"nbsp", 0xA0},     {"ndash", 0x2013}, {"ne", 0x2260},
    {"ni", 0x220B},    {"not", 0xAC},     {"notin", 0x2209},  {"nsub", 0x2284},  {"ntilde", 0xF1},
    {"nu", 0x3BD},     {"oacute", 0xF3},  {"ocirc", 0xF4},    {"oelig", 0x153},  {"ograve", 0xF2},
    {"oline", 0x203E}, {"omega", 0x3C9},  {"omicron", 0x3BF}, {"oplus", 0x2295}, {"or", 0x2228},
    {"ordf", 0xAA},    {"ordm", 0xBA},    {"oslash", 0xF8},   {"otilde", 0xF5},  {"otimes", 0x2297},
    {"ouml", 0xF6},    {"para", 0xB6},    {"part", 0x2202},   {"permil", 0x2030}, {"perp", 0x22A5},
    {"phi", 0x3C6},    {"pi", 0x3C0},     {"piv", 0x3D6},     {"plusmn", 0xB1},  {"pound", 0xA3},
    {"prime", 0x2032}, {"prod", 0x220F},  {"prop", 0x221D},   {"psi", 0x3C8},    {"quot", '"'},
    {"rArr", 0x21D2},  {"radic", 0x221A}, {"rang", 0x232A},   {"raquo", 0xBB},   {"rarr", 0x2192},
    {"rceil", 0x2309}, {"rdquo", 0x201D}, {"real", 0x211C},   {"reg", 0xAE},     {"rfloor", 0x230B},
    {"rho", 0x3C1},    {"rlm", 0x200F},   {"rsaquo", 0x203A}, {"rsquo", 0x2019},  {"sbquo", 0x201A},
    {"scaron", 0x161}, {"sdot", 0x22C5},  {"sect", 0xA7},     {"shy", 0xAD},     {"sigma", 0x3C3},
    {"sigmaf", 0x3C2}, {"sim", 0x223C},   {"spades", 0x2660}, {"sub", 0x2282},   {"sube", 0x2286},
    {"sum", 0x2211},   {"sup", 0x2283},   {"sup1", 0xB9},     {"sup2", 0xB2},    {"sup3", 0xB3},
    {"supe", 0x2287},  {"szlig", 0xDF},   {"tau", 0x3C4},     {"there4", 0x2234}, {"theta", 0x3B8},
    {"thetasym", 0x3D1}, {"thinsp", 0x2009}, {"thorn", 0xFE}, {"tilde", 0x2DC},  {"times", 0xD7},
    {"trade", 0x2122}, {"uArr", 0x21D1},  {"uacute", 0xFA},   {"uarr", 0x2191},  {"ucirc", 0xFB},
    {"ugrave", 0xF9},  {"uml", 0xA8},     {"upsih", 0x3D2},   {"upsilon", 0x3C5}, {"uuml", 0xFC},
    {"weierp", 0x2118}, {"xi", 0x3BE},    {"yacute", 0xFD},   {"yen", 0xA5},     {"yuml", 0xFF},
    {"zeta", 0x3B6},   {"zwj", 0x200D},   {"zwnj", 0x200C},
};

// The position after the reference at p ('&'); a '&' that starts none is text.
const char *reference(const char *p, const char *end, TextOut &text)
{
    const char *q = p + 1;
    if (q < end && *q == '#') {
        ++q;
        const bool hex = q < end && (*q == 'x' || *q == 'X');
        if (hex)
            ++q;
        char32_t value = 0;
        const char *digits = q;
        for (; q < end; ++q) {
            const auto c = static_cast<unsigned char>(*q);
            int digit;
            if (c >= '0' && c <= '9')
                digit = c - '0';
            else if (hex && lower(c) >= 'a' && lower(c) <= 'f')
                digit = lower(c) - 'a' + 10;
            else
                break;
            value = std::min<char32_t>(value * (hex ? 16 : 10) + char32_t(digit), 0x110000);
        }
        if (q == digits || q == end || *q != ';') {
            text.character('&');
            return p + 1;
        }
        ++q;
        const bool valid = value != 0 && value < 0x110000 && (value < 0xD800 || value > 0xDFFF);
        text.character(valid ? value : 0xFFFD);
        return q;
    }
    const char *name = q;
    while (q < end && q - name < 10 && isLetterOrDigit(static_cast<unsigned char>(*q)))
        ++q;
    if (q < end && *q == ';' && q > name) {
        const size_t size = size_t(q - name);
        const auto less = [size](const NamedReference &r, const char *n) {
            const int order = std::strncmp(r.name, n, size);
            return order < 0 || (order == 0 && std::strlen(r.name) < size);
        };
        const auto *found = std::lower_bound(std::begin(kNamed), std::end(kNamed), name, less);
        if (found != std::end(kNamed) && std::strlen(found->name) == size
            && std::memcmp(found->name, name, size) == 0) {
            text.character(found->character);
            return q + 1;
        }
    }
    text.character('&');
    return p + 1;
}

// ---- Markup ----

enum class TagKind { Inline, Block, Hidden };

constexpr quint64 pack(const char *name)
{
    quint64 key = 0;
    for (; *name; ++name)
        key = (key << 8) | static_cast<unsigned char>(*name);
    return key;
}

// Elements that start a new line (a blank between the words around them)
// and elements whose content is never shown, by their names of at most
// eight letters packed into a number.
struct KnownTag
{
    quint64 key;
    TagKind kind;
};

const std::vector<KnownTag> &knownTags()
{
    static const std::vector<KnownTag> tags = [] {
        std::vector<KnownTag> all;
        for (const char *name : {"address", "article", "aside",   "body",    "br",     "caption", "center", "dd",
                                 "details", "dialog",  "div",     "dl",      "dt",     "fieldset", "figure", "footer",
                                 "form",    "h1",      "h2",      "h3",      "h4",     "h5",      "h6",     "header",
                                 "hr",      "html",    "legend",  "li",      "main",   "menu",    "nav",    "ol",
                                 "option",  "p",       "pre",     "section", "summary", "table",  "tbody",  "td",
                                 "tfoot",   "th",      "thead",   "tr",      "ul"})
            all.push_back({pack(name), TagKind::Block});
        for (const char *name : {"head", "script", "style", "template", "title"})
            all.push_back({pack(name), TagKind::Hidden});
        std::sort(all.begin(), all.end(), [](const KnownTag &a, const KnownTag &b) { return a.key < b.key; });
        return all;
    }();
    return tags;
}

TagKind kindOf(const char *name, size_t size)
{
    if (size > 8) {
        // The longer names that start a line.
        static const char *const longBlocks[] = {"blockquote", "figcaption"};
        for (const char *block : longBlocks) {
            if (std::strlen(block) == size) {
                size_t i = 0;
                while (i < size && lower(static_cast<unsigned char>(name[i])) == static_cast<unsigned char>(block[i]))
                    ++i;
                if (i == size)
                    return TagKind::Block;
            }
        }
        return TagKind::Inline;
    }
    quint64 key = 0;
    for (size_t i = 0; i < size; ++i)
        key = (key << 8) | lower(static_cast<unsigned char>(name[i]));
    const auto &tags = knownTags();
    const auto found = std::lower_bound(tags.begin(), tags.end(), key,
                                         [](const KnownTag &tag, quint64 k) { return tag.key < k; });
    return found != tags.end() && found->key == key ? found->kind : TagKind::Inline;
}

// The position after the '>' that ends the tag at q, outside quoted
// attribute values; a stored page writes the double quotes as "&quot;".
// A quote opens a value only right after the '=' (blanks between): in a
// name or an unquoted value ("alt=it's") it is a character like any other.
const char *endOfTag(const char *q, const char *end)
{
    static const char quot[] = "&quot;";
    char quote = 0; // '"', '\'', or 'q' for "&quot;"
    bool afterEquals = false;
    while (q < end) {
        const char c = *q;
        if (quote == 0) {
            if (c == '>')
                return q + 1;
            const bool opens = afterEquals;
            if (!isBlank(static_cast<unsigned char>(c)))
                afterEquals = c == '=';
            if (opens && (c == '"' || c == '\'')) {
                quote = c;
            } else if (opens && c == '&' && startsWith(q, end, quot, 6)) {
                quote = 'q';
                q += 6;
                continue;
            }
        } else if (quote == 'q') {
            if (c == '&' && startsWith(q, end, quot, 6)) {
                quote = 0;
                q += 6;
                continue;
            }
        } else if (c == quote) {
            quote = 0;
        }
        ++q;
    }
    return end;
}

// The position after the end tag of the element named name, searched from q; null when there is none.
const char *afterEndTag(const char *q, const char *end, const char *name, size_t size)
{
    for (q = find(q, end, '<'); q < end; q = find(q + 1, end, '<')) {
        if (size_t(end - q) < size + 2 || q[1] != '/')
            continue;
        size_t i = 0;
        while (i < size && lower(static_cast<unsigned char>(q[2 + i])) == lower(static_cast<unsigned char>(name[i])))
            ++i;
        const char *after = q + 2 + size;
        if (i == size && (after == end || !isLetterOrDigit(static_cast<unsigned char>(*after))))
            return endOfTag(after, end);
    }
    return nullptr;
}

// The position after the markup at p ('<'), or null when the '<' starts no
// markup and is text.
const char *markup(const char *p, const char *end, TextOut &text)
{
    const char *q = p + 1;
    if (q == end)
        return nullptr;
    if (*q == '!') {
        if (startsWith(q, end, "!--", 3)) {
            for (const char *close = find(q + 3, end, '-'); close < end; close = find(close + 1, end, '-')) {
                if (startsWith(close, end, "-->", 3))
                    return close + 3;
            }
            return end;
        }
        return endOfTag(q, end);
    }
    if (*q == '?')
        return endOfTag(q, end);
    const bool closing = *q == '/';
    if (closing)
        ++q;
    if (q == end || !isLetter(static_cast<unsigned char>(*q)))
        return closing ? endOfTag(q, end) : nullptr;
    const char *name = q;
    while (q < end && (isLetterOrDigit(static_cast<unsigned char>(*q)) || *q == '-'))
        ++q;
    const size_t size = size_t(q - name);
    const TagKind kind = kindOf(name, size);
    q = endOfTag(q, end);
    if (kind == TagKind::Block) {
        text.blank();
    } else if (kind == TagKind::Hidden && !closing) {
        // Without its end tag a head ends where its content does (each part
        // of it is then read on its own); the others run to the end.
        const char *after = afterEndTag(q, end, name, size);
        const bool head = size == 4 && lower(static_cast<unsigned char>(name[0])) == 'h';
        q = after ? after : head ? q : end;
    }
    return q;
}

void writeVisibleText(const char *page, const char *end, TextOut &text)
{
    const char *p = page;
    const char *lt = find(p, end, '<');
    const char *amp = find(p, end, '&');
    while (p < end) {
        if (lt < p)
            lt = find(p, end, '<');
        if (amp < p)
            amp = find(p, end, '&');
        const char *stop = std::min(lt, amp);
        text.run(p, stop);
        if (stop == end)
            break;
        if (stop == amp) {
            p = reference(stop, end, text);
        } else if (const char *after = markup(stop, end, text)) {
            p = after;
        } else {
            text.character('<');
            p = stop + 1;
        }
    }
}

// The length of the white space character at p (a non-breaking space
// included), 0 when none starts there.
size_t blankAt(const char *p, const char *end)
{
    if (isBlank(static_cast<unsigned char>(*p)))
        return 1;
    return end - p >= 2 && static_cast<unsigned char>(p[0]) == 0xC2 && static_cast<unsigned char>(p[1]) == 0xA0 ? 2 : 0;
}

// Writes each run of white space in the text (a non-breaking space
// included) as one blank, in place. A single blank between words, by far
// the most common run, stays as it is: the text is copied in stretches
// between the other runs.
void collapseBlanks(std::string &text)
{
    char *chars = text.data();
    const char *end = chars + text.size();
    char *out = chars;
    const char *from = chars;
    // The next character that may start another run (or a NUL, where the
    // search stops) and the next two blanks, each searched for again only
    // once passed.
    const auto nextOther = [end](const char *p) { return std::min(end, p + std::strcspn(p, "\t\n\r\f\xC2")); };
    const auto nextDoubleBlank = [end](const char *p) {
        const void *at = memmem(p, size_t(end - p), "  ", 2);
        return at ? static_cast<const char *>(at) : end;
    };
    const char *other = nextOther(from);
    const char *doubleBlank = nextDoubleBlank(from);
    while (from < end) {
        if (other < from)
            other = nextOther(from);
        if (doubleBlank < from)
            doubleBlank = nextDoubleBlank(from);
        const char *stop = std::min(other, doubleBlank);
        if (out != from)
            std::memmove(out, from, size_t(stop - from));
        out += stop - from;
        if (stop == end)
            break;
        const char *p = stop;
        size_t blank = blankAt(p, end);
        if (blank == 0) {
            *out++ = *p;
            from = p + 1;
            continue;
        }
        for (; blank > 0; blank = p < end ? blankAt(p, end) : 0)
            p += blank;
        if (out == chars || out[-1] != ' ')
            *out++ = ' ';
        from = p;
    }
    text.resize(size_t(out - chars));
}

void pageContains(sqlite3_context *context, int, sqlite3_value **args)
{
    // One matcher per statement, kept with the needle argument.
    auto *search = static_cast<PageSearch *>(sqlite3_get_auxdata(context, 1));
    if (!search) {
        const auto *needle = reinterpret_cast<const char *>(sqlite3_value_text(args[1]));
        search = new PageSearch(QString::fromUtf8(needle, sqlite3_value_bytes(args[1])));
        sqlite3_set_auxdata(context, 1, search, [](void *p) { delete static_cast<PageSearch *>(p); });
        search = static_cast<PageSearch *>(sqlite3_get_auxdata(context, 1));
        if (!search) {
            sqlite3_result_error_nomem(context);
            return;
        }
    }
    // A page stored as NULL reads as an empty one.
    const auto *page = reinterpret_cast<const char *>(sqlite3_value_text(args[0]));
    sqlite3_result_int(context, search->matches(page ? page : "", page ? sqlite3_value_bytes(args[0]) : 0) ? 1 : 0);
}

} // namespace

PageSearch::PageSearch(const QString &needle)
    : m_empty(needle.isEmpty())
{
    // The needle as the page's text is written: its words between single
    // blanks, a blank before or after them where it has white space there
    // (a non-breaking space included).
    QList<QByteArray> words;
    QString word;
    const auto endWord = [&words, &word] {
        if (!word.isEmpty())
            words.append(word.toUtf8());
        word.clear();
    };
    bool blankBefore = false;
    bool blankAfter = false;
    for (const QChar c : needle) {
        if (c == QChar::Nbsp || (c.unicode() < 0x80 && isBlank(uchar(c.unicode())))) {
            if (words.isEmpty() && word.isEmpty())
                blankBefore = true;
            endWord();
            blankAfter = true;
        } else {
            word += c;
            blankAfter = false;
        }
    }
    endWord();
    m_shown = words.join(' ');
    if (blankBefore)
        m_shown.prepend(' ');
    if (blankAfter && !(words.isEmpty() && blankBefore))
        m_shown.append(' ');
    // The longest word tells quickly whether a stored page can show the needle.
    for (const QByteArray &w : std::as_const(words)) {
        if (w.size() > m_anchor.size())
            m_anchor = w;
    }
    if (m_anchor.contains('<') || m_anchor.contains('&') || m_anchor.contains('>') || m_anchor.contains(';'))
        m_anchor.clear(); // markup characters in the needle itself: every page is read
    // The quick look stops at each place of the word's least common letter.
    static const char byUse[] = "zqxjkvbpygfwmucldrhsnioate"; // English, least used first
    qsizetype best = -1;
    for (qsizetype i = 0; i < m_anchor.size(); ++i) {
        const char *rank = std::strchr(byUse, m_anchor.at(i));
        const qsizetype use = rank && *rank ? rank - byUse : -1; // other characters: rarer still
        if (best < 0 || use < best) {
            best = use;
            m_anchorKey = i;
        }
        if (use < 0)
            break;
    }
}

bool PageSearch::mayShow(const char *page, const char *end) const
{
    // Where the page shows the anchor word, each of its characters is
    // written as it is or as a reference. Around a written one, the page
    // holds the word as it is up to its ends, or up to markup or a
    // reference (a '<' or '&' after it, a '>' or ';' before it). Only a
    // few characters on each side are compared, so that a long word costs
    // no more than a short one.
    if (m_anchor.isEmpty())
        return true;
    constexpr qsizetype kLookAround = 16;
    const qsizetype n = m_anchor.size();
    const qsizetype last = std::min(n - 1, m_anchorKey + kLookAround);
    const qsizetype first = std::max<qsizetype>(0, m_anchorKey - kLookAround);
    const char *word = m_anchor.constData();
    const auto key = static_cast<unsigned char>(word[m_anchorKey]);
    // Only numeric references stand for letters and digits.
    for (const char *amp = find(page, end, '&'); amp < end; amp = find(amp + 1, end, '&')) {
        if (!isLetterOrDigit(key) || (end - amp >= 2 && amp[1] == '#'))
            return true;
    }
    for (const char *p = find(page, end, char(key)); p < end; p = find(p + 1, end, char(key))) {
        bool written = true;
        for (qsizetype k = m_anchorKey + 1; k <= last && written; ++k) {
            const char *at = p + (k - m_anchorKey);
            if (at == end || *at == '<' || *at == '&')
                break;
            written = *at == word[k];
        }
        for (qsizetype k = m_anchorKey - 1; k >= first && written; --k) {
            const char *at = p - (m_anchorKey - k);
            if (at < page) {
                written = false;
            } else if (*at == '>' || *at == ';') {
                break;
            } else {
                written = *at == word[k];
            }
        }
        if (written)
            return true;
    }
    return false;
}

bool PageSearch::shows(const std::string &text) const
{
    // One pass over the text, however many words the needle has.
    return memmem(text.data(), text.size(), m_shown.constData(), size_t(m_shown.size())) != nullptr;
}

bool PageSearch::matches(const char *page, qsizetype size) const
{
    if (m_empty)
        return true;
    if (!page || size <= 0 || !mayShow(page, page + size))
        return false;
    m_text.clear();
    m_text.reserve(size_t(size));
    TextOut text(m_text);
    writeVisibleText(page, page + size, text);
    collapseBlanks(m_text);
    return shows(m_text);
}

bool PageSearch::matches(const QString &page) const
{
    const QByteArray utf8 = page.toUtf8();
    return matches(utf8.constData(), utf8.size());
}

bool PageSearch::install()
{
    sqlite3 *sqlite = journalSqliteHandle();
    return sqlite
           && sqlite3_create_function(sqlite, "page_contains", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                      pageContains, nullptr, nullptr)
                  == SQLITE_OK;
}
