#pragma once
#include <QByteArray>

#include <string>

class QString;

// The text search over page contents, as the writer reads the pages: the
// markup, the page's head, scripts, styles and comments do not count;
// character references count as the characters they stand for (so "a < b"
// finds a page holding "a &lt; b"); a run of white space, a line break
// between blocks and a non-breaking space read as one blank, in the page
// and in the needle alike. Letter case counts.
//
// Stored pages write every double quote as "&quot;", a literal "&quot;"
// as "&#34;" and a literal "&#34;" as "&#034;" (KvDbBuffer::dbencode): each
// stands for a double quote, as in the page in memory, so a stored page and
// the same page in memory read alike and either is searched without
// decoding it first.
class PageSearch
{
public:
    explicit PageSearch(const QString &needle);

    // Whether the page (UTF-8, stored or in memory) shows the needle. A null
    // page reads as an empty one; an empty needle matches every page.
    bool matches(const char *page, qsizetype size) const;
    bool matches(const QString &page) const;

    // Makes the SQL function page_contains(content, needle) available on the
    // open journal database; false when the connection is not SQLite's.
    static bool install();

private:
    // A quick look at the page as written: false when it cannot show the needle.
    bool mayShow(const char *page, const char *end) const;
    // Whether the text shown (each run of white space one blank) holds the needle.
    bool shows(const std::string &text) const;

    QByteArray m_shown; // the needle as the text shown writes it, UTF-8
    bool m_empty = true;
    QByteArray m_anchor;        // the longest word, empty when every page has to be read
    qsizetype m_anchorKey = 0;  // the place in it of its least common character
    mutable std::string m_text; // the text shown of the page read last, its room reused
};
