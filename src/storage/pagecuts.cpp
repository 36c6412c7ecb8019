#include "storage/pagecuts.h"

#include "storage/openelements.h"
#include "storage/pagespread.h"

namespace PageSpread {
namespace {

// What the page display shapes a character with, as far as a change of it
// costs: 0 for characters of any script (blanks, digits, punctuation, marks),
// kEmoji for pictographs (drawn from a font of their own), else the script.
constexpr int kEmoji = -1;
int scriptClassOf(char32_t c)
{
    if (c < 0x80)
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ? int(QChar::Script_Latin) : 0;
    if ((c >= 0x1F000 && c <= 0x1FAFF) || (c >= 0x2600 && c <= 0x27BF))
        return kEmoji;
    const QChar::Script script = QChar::script(c);
    return script == QChar::Script_Common || script == QChar::Script_Inherited || script == QChar::Script_Unknown
               ? 0
               : int(script);
}

// What a change from one class of characters to another costs the layout
// of a paragraph (see kMaxScriptChanges).
inline int changeWeight(int from, int to)
{
    if (to == 0 || from == 0 || from == to)
        return 0;
    return from == kEmoji || to == kEmoji ? kEmojiChangeWeight : 1;
}

// The character at i (a surrogate pair as one).
inline char32_t codePointAt(QStringView s, qsizetype i)
{
    const QChar c = s.at(i);
    if (c.isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate())
        return QChar::surrogateToUcs4(c, s.at(i + 1));
    return c.unicode();
}

// The length of the unit of text at i that stays whole: a character
// reference, a surrogate pair, or one code unit.
inline qsizetype unitAt(QStringView s, qsizetype i, qsizetype end)
{
    const QChar c = s.at(i);
    if (c == u'&') {
        qsizetype j = i + 1;
        while (j < end && j - i < 40 && (s.at(j).isLetterOrNumber() || s.at(j) == u'#'))
            ++j;
        if (j < end && s.at(j) == u';' && j > i + 1)
            return j + 1 - i;
    } else if (c.isHighSurrogate() && i + 1 < end && s.at(i + 1).isLowSurrogate()) {
        return 2;
    }
    return 1;
}

} // namespace

void PageCuts::note(int score, const Cut &cut)
{
    if (size_t(score) >= m_cuts.size())
        m_cuts.resize(size_t(score) + 1);
    m_cuts[size_t(score)] = cut;
}

const Cut *PageCuts::halfFull(int piece, qint64 fullAt, const OpenElements &open) const
{
    for (const Cut &cut : m_cuts) {
        if (cut.piece == piece && 2 * (cut.used + open.closeBytes(cut.top)) >= fullAt)
            return &cut;
    }
    return nullptr;
}

const Cut *PageCuts::choose(int piece, qint64 fullAt, const OpenElements &open) const
{
    if (const Cut *full = halfFull(piece, fullAt, open))
        return full;
    const Cut *least = nullptr;
    for (const Cut &cut : m_cuts) {
        if (cut.piece != piece)
            continue;
        if (cut.shows)
            return &cut;
        if (!least)
            least = &cut;
    }
    return least;
}

TextWeight weightOf(QStringView html, const Token &text, int lastClass)
{
    // storedBytes() and the changes of script in one pass: every text of
    // the HTML passes here. The sums are kept apart from what is returned,
    // so that they stay in registers across the look-up of each
    // character's script.
    qint64 bytes = 0;
    qint64 changes = 0;
    int last = lastClass;
    constexpr int kLatin = int(QChar::Script_Latin);
    for (qsizetype i = text.begin; i < text.end; ++i) {
        const char16_t unit = html.at(i).unicode();
        if (unit < 0x80) {
            ++bytes;
            if ((unit | 0x20) >= u'a' && (unit | 0x20) <= u'z') {
                if (last != kLatin) {
                    changes += changeWeight(last, kLatin);
                    last = kLatin;
                }
            } else if (unit == u'"') {
                bytes += 5; // "&quot;"
            } else if (unit == u'&') {
                const QStringView rest = html.mid(i, text.end - i);
                if (rest.startsWith(u"&quot;"))
                    bytes -= 1; // "&#34;"
                else if (quoteReferenceAt(rest) > 0)
                    bytes += 1; // one zero more
            }
            continue;
        }
        const char32_t c = codePointAt(html, i);
        if (c > 0xFFFF) {
            bytes += 4;
            ++i;
        } else {
            bytes += utf8Bytes(unit);
        }
        const int now = scriptClassOf(c);
        if (now != 0 && now != last) {
            changes += changeWeight(last, now);
            last = now;
        }
    }
    return {bytes, changes, last};
}

bool holdsManyScriptChanges(QStringView html, qint64 maxChanges)
{
    qint64 changes = 0;
    int last = 0;
    for (qsizetype i = 0; i < html.size(); ++i) {
        const char16_t unit = html.at(i).unicode();
        if (unit < 0x80 && !((unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z')))
            continue;
        const char32_t c = codePointAt(html, i);
        if (c > 0xFFFF)
            ++i;
        const int now = scriptClassOf(c);
        changes += changeWeight(last, now);
        if (now != 0)
            last = now;
        if (changes > maxChanges)
            return true;
    }
    return false;
}

TextCuts textCuts(QStringView html, const Token &text, qint64 room, qint64 changes, int lastClass, qint64 maxChanges,
                  bool shows)
{
    qint64 bytes = 0;
    int last = lastClass;
    bool changesLimited = false;
    qsizetype wordCut = -1, charCut = -1;
    qint64 wordBytes = 0, charBytes = 0;
    bool wordShows = shows, charShows = shows; // the text up to the cut holds more than blanks
    for (qsizetype i = text.begin; i < text.end;) {
        const qsizetype unit = unitAt(html, i, text.end);
        const QChar c = html.at(i);
        const qint64 unitBytes = storedBytes(html.mid(i, unit));
        if (bytes + unitBytes > room)
            break;
        if (unit <= 2 && c.unicode() >= 0x41) {
            const int now = scriptClassOf(codePointAt(html, i));
            if (changes + changeWeight(last, now) > maxChanges) {
                changesLimited = true;
                break;
            }
            changes += changeWeight(last, now);
            if (now != 0)
                last = now;
        }
        bytes += unitBytes;
        i += unit;
        if (isSpace(c)) {
            wordCut = i;
            wordBytes = bytes;
            wordShows = charShows;
        }
        charCut = i;
        charBytes = bytes;
        charShows = charShows || !isSpace(c);
    }
    return {wordCut, wordBytes, wordShows, charCut, charBytes, charShows, changesLimited};
}

} // namespace PageSpread
