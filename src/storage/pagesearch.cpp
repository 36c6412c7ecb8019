#include "storage/pagesearch.h"
#include "storage/kvdbbuffer.h"
#include "storage/sqlitehandle.h"

#include <QString>

#include <cstring>
#include <sqlite3.h>

namespace {

bool has(const char *text, qsizetype size, const QByteArray &part)
{
    return part.isEmpty() || memmem(text, size_t(size), part.constData(), size_t(part.size())) != nullptr;
}

// The stored text read back: "&quot;" gives a double quote, "&#34;" gives "&quot;".
QByteArray decoded(const char *text, qsizetype size)
{
    QByteArray out;
    out.reserve(size);
    for (qsizetype i = 0; i < size;) {
        if (text[i] == '&' && size - i >= 6 && std::memcmp(text + i, "&quot;", 6) == 0) {
            out += '"';
            i += 6;
        } else if (text[i] == '&' && size - i >= 5 && std::memcmp(text + i, "&#34;", 5) == 0) {
            out += "&quot;";
            i += 5;
        } else {
            out += text[i++];
        }
    }
    return out;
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
    const auto *page = reinterpret_cast<const char *>(sqlite3_value_text(args[0]));
    sqlite3_result_int(context, page && search->matches(page, sqlite3_value_bytes(args[0])) ? 1 : 0);
}

} // namespace

PageSearch::PageSearch(const QString &needle)
    : m_needle(needle.toUtf8())
    , m_encoded(KvDbBuffer::dbencode(needle).toUtf8())
{
    // A page that shows the needle holds it encoded, unless the needle only
    // partly overlaps a literal "&quot;" of the page (stored as "&#34;") or
    // holds a double quote that another program stored raw.
    m_mayMeetQuotes = !needle.isEmpty()
                      && (QStringLiteral("quot;").contains(needle.front())
                          || QStringLiteral("&quot").contains(needle.back()) || needle.contains(QLatin1Char('"')));
}

bool PageSearch::matches(const char *stored, qsizetype size) const
{
    const bool candidate = has(stored, size, m_encoded)
                           || (m_mayMeetQuotes
                               && (has(stored, size, QByteArrayLiteral("&#34;"))
                                   || std::memchr(stored, '"', size_t(size)) != nullptr));
    if (!candidate)
        return false;
    // Every candidate is checked as it reads back.
    const QByteArray text = decoded(stored, size);
    return has(text.constData(), text.size(), m_needle);
}

bool PageSearch::install()
{
    sqlite3 *sqlite = journalSqliteHandle();
    return sqlite
           && sqlite3_create_function(sqlite, "page_contains", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                      pageContains, nullptr, nullptr)
                  == SQLITE_OK;
}
