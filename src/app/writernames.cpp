#include "app/writernames.h"

namespace WriterNames {

QString key(const QString &name)
{
    return name.toCaseFolded();
}

bool same(const QString &a, const QString &b)
{
    return key(a) == key(b);
}

} // namespace WriterNames
