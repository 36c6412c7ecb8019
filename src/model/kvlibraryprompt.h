#pragma once
#include "model/kvlibrary.h"

// A prompt library: one row of library_prompt.
class KvLibraryPrompt : public KvLibrary
{
public:
    KvLibraryPrompt(int id, const QString &name, const QString &description, const QString &icon)
        : KvLibrary(id, name, description, icon)
    {
    }
};
