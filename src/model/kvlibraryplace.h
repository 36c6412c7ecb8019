#pragma once
#include "model/kvlibrary.h"

// A place library: one row of library_place.
class KvLibraryPlace : public KvLibrary
{
public:
    KvLibraryPlace(int id, const QString &name, const QString &description, const QString &icon)
        : KvLibrary(id, name, description, icon)
    {
    }
};
