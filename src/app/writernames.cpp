#include "app/writernames.h"

namespace WriterNames {

QString key(const QString &name)
{
    return name.toCaseFolded();
}

} // namespace WriterNames
