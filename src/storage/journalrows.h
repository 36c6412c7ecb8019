#pragma once
class KvJournal;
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
// Puts every stored page of the entry into its slot by page order and sets
// the page count to the number of page rows (at most ten); returns it, or -1
// (the page count left as it was) when the pages could not be read.
int readPages(KvJournal *entry);
}
