#pragma once
#include "model/kvlibrary.h"

// A contact library: one row of library_contact.
class KvLibraryContact : public KvLibrary
{
public:
    KvLibraryContact(int id, const QString &name, const QString &description, const QString &icon)
        : KvLibrary(id, name, description, icon)
    {
    }
};
