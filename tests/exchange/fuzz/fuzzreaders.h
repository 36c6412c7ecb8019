#pragma once
// The exchange readers as fuzzing entry points: each takes one input as the
// whole file and reads it; nothing is stored. The same functions run the
// libFuzzer targets (fuzz_main.cpp) and, over the corpus seeds, the normal
// tests (tst_fuzzseeds.cpp).
#include <QList>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace FuzzReaders {

using Reader = int (*)(const uint8_t *data, size_t size);

int journalXml(const uint8_t *data, size_t size);
int journalFile(const uint8_t *data, size_t size);
int promptXml(const uint8_t *data, size_t size);
int promptCsv(const uint8_t *data, size_t size);
int recordXml(const uint8_t *data, size_t size);
int xbel(const uint8_t *data, size_t size);
int categoryXml(const uint8_t *data, size_t size);

struct Entry
{
    const char *name; // also the corpus folder's name
    Reader read;
};
// Every reader, by name.
QList<Entry> all();

// For a fuzzing process: an application object, and a copy of the Basic
// Database opened as the journal with a cache of its own, in a temporary
// folder. The readers need a cache to look categories, tags, bookmarks and
// journal types up in.
void setUpProcess(int *argc, char ***argv);

} // namespace FuzzReaders
