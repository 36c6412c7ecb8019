#pragma once
#include <QString>
#include <QStringList>

class KvDbBuffer;
struct JournalXmlGaps;

// What the journal import wizard says of the category paths, journal types
// and subtypes a journals file names that the open journal lacks: before
// anything is stored (the review) and after (the result). Every list shows
// its first kShown names, each elided and isolated (QuotedText::named: a
// count or a comma never joins a Hebrew or Arabic name's run), and counts
// the rest ("and 12 more"), so that no file can make a page longer than the
// screen. Writer text is escaped; the texts are the program's own rich text.
namespace JournalImportGaps {

constexpr int kShown = 10;

// The subtype that takes the entries whose type and subtype the journal
// lacks, as the page names it ("General" of the journal type "Personal");
// empty when the journal has none.
QString fallbackName(KvDbBuffer &cache);

// Paragraphs for the review page; empty when the file names nothing the
// journal lacks.
QString reviewHtml(const JournalXmlGaps &gaps, const QString &fallback);

// Lines ("<li>...</li>") for the results page of a stored import. `made`:
// the full paths of the categories the import made when the writer chose
// to have them made; null when the writer did not.
QString resultLines(const JournalXmlGaps &gaps, const QStringList *made, const QString &fallback);

// The category paths quoted, elided, isolated and escaped, joined by
// commas: the first kShown, then "and N more".
QString quotedList(const QStringList &paths);

} // namespace JournalImportGaps
