#include "base/counttext.h"

namespace CountText {

QString of(qint64 count, const QString &one, const QString &many)
{
    return (count == 1 ? one : many).arg(count);
}

} // namespace CountText
