#pragma once
#include "model/kvlibrary.h"

// A bookmark library: one row of library_bookmark.
class KvLibraryBookmark : public KvLibrary
{
public:
    KvLibraryBookmark(int id, const QString &name, const QString &description, const QString &icon)
        : KvLibrary(id, name, description, icon)
    {
    }
};
