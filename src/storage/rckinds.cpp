#include "storage/rckinds.h"

namespace RcKinds {

const Tables *tablesOf(int kind)
{
    static const Tables date{"rcmeta_date", "mdid", "rcvalue_date", "vdid", "mdid", "vd_rcvalue"};
    static const Tables number{"rcmeta_number", "mnid", "rcvalue_number", "vnid", "mnid", "rcvalue"};
    static const Tables reference{"rcmeta_reference", "mrid", "rcvalue_reference", "vrid", "mrid", "vr_rcvalue"};
    static const Tables text{"rcmeta_string", "msid", "rcvalue_string", "vsid", "msid", "vs_rcvalue"};
    switch (kind) {
    case RCE_DATETIME:
        return &date;
    case RCE_NUMBER:
        return &number;
    case RCE_REFERENCE:
        return &reference;
    case RCE_STRING:
        return &text;
    }
    return nullptr;
}

} // namespace RcKinds
