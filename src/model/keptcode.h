#pragma once
#include "model/heapvalue.h"

#include <QString>

// A code the journal database stores as the text of its name. A stored text
// that names none of the codes (another program's, a newer version's, an
// empty one) reads as a fallback code, and the text is kept: a save stores
// it again exactly as it was until a different code is set. Setting the code
// it reads as keeps it, so a form that hands back every value it shows
// changes nothing the writer did not change. Costs one pointer while nothing
// is kept.
class KeptCode
{
public:
    KeptCode(int code = 0)
        : m_code(code)
    {
    }
    // The code `read` that the stored text gave; `name` is the stored name
    // of that code (empty for a code without one).
    KeptCode(int read, const QString &stored, const QString &name)
        : m_code(read)
    {
        if (stored != name)
            m_kept.make() = stored;
    }

    int get() const { return m_code; }
    void set(int code)
    {
        if (code == m_code)
            return;
        m_code = code;
        m_kept = HeapValue<QString>();
    }
    // What a save stores: the kept text, else `name`, the stored name of get().
    QString storedText(const QString &name) const { return m_kept.get() ? *m_kept.get() : name; }
    // Whether a stored text that names no code is kept.
    bool isKept() const { return m_kept.get() != nullptr; }

private:
    int m_code;
    HeapValue<QString> m_kept;
};
