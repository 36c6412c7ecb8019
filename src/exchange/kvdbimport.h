#pragma once

// The exchange-format routines the cache offers (writing and reading
// exchange files of entries, prompts, bookmarks and records).
class KvDbImport
{
public:
    KvDbImport() = default;
};
