#pragma once
#include <QByteArray>

class QString;

// The text search over stored page contents. Pages are stored with every
// double quote written as "&quot;" (and a literal "&quot;" as "&#34;", see
// KvDbBuffer::dbencode); a page matches when its text as read back contains
// the needle, case-sensitively.
class PageSearch
{
public:
    explicit PageSearch(const QString &needle);

    // Whether the stored page (UTF-8) contains the needle once read back.
    bool matches(const char *stored, qsizetype size) const;

    // Makes the SQL function page_contains(content, needle) available on the
    // open journal database; false when the connection is not SQLite's.
    static bool install();

private:
    QByteArray m_needle;
    QByteArray m_encoded;
    bool m_mayMeetQuotes; // the needle could overlap a literal "&quot;" or meet a raw quote
};
