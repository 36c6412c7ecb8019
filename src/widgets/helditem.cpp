#include "widgets/helditem.h"

#include "storage/kvdbbuffer.h"

namespace HeldItem {

bool went(const void *held, const void *now)
{
    if (!now)
        return true;
    return held && held != now && gpBuf && gpBuf->wasDeleted(held);
}

} // namespace HeldItem
