#pragma once
#include "model/kvjournal.h"

#include <QList>

class RowReader;
class QString;

// Rows of the entry tables shared by the single-row and whole-table readers.
namespace JournalRows {
// The columns journalFromRow reads, in its order.
extern const char *const kColumns;
// A new entry from a row selected with kColumns (summary read back from its
// stored form).
KvJournal *journalFromRow(const RowReader &row);
// The columns journalFromListRow reads: kColumns without the summary, which
// a journal read whole for its lists leaves to be read when asked for.
extern const char *const kListColumns;
// A new entry from a row selected with kListColumns, its summary not read.
KvJournal *journalFromListRow(const RowReader &row);
// One stored page row: its page order and its texts as the entry holds them.
struct PageRow
{
    int order = 0;
    KvJournal::Page page;
};
// The rows in page order. A journal from elsewhere may number its pages
// from below 0, leave gaps or give two pages one number: the pages keep
// their order, and rows of one number the order they were stored in (the
// rows come in that order).
void sortByPageOrder(QList<PageRow> &rows);
// Reads every stored page of the entry: in page order, the first ten into
// its page slots (the page count is their number) and the rest into its held
// pages. Returns the page count, or -1 (the entry left as it was) when the
// pages could not be read.
int readPages(KvJournal *entry);
} // namespace JournalRows
