#include "storage/rcrows.h"
#include "model/kvcategoryfood.h"
#include "model/rctemplatefolder.h"
#include "model/rctemplateinstance.h"
#include "storage/rowreader.h"

namespace RcRows {

const char *const kFolderColumns = "coll_id, coll_name, coll_description, coll_image, parent_id, system_use";

RcTemplateFolder *folderFromRow(const RowReader &row)
{
    return new RcTemplateFolder(row.intAt(0), row.textAt(1), row.textAt(2), row.textAt(3), row.intAt(4),
                                row.intAt(5) == 1);
}

const char *const kRecordColumns = "tiid, tid, notes, timestamp";

RcTemplateInstance *recordFromRow(const RowReader &row)
{
    return new RcTemplateInstance(row.intAt(0), row.intAt(1), row.textAt(2), row.textAt(3));
}

const char *const kFoodCategoryColumns = "cat_id, cat_parent, cat_name, cat_desc, cat_image";

KvCategoryFood *foodCategoryFromRow(const RowReader &row)
{
    return new KvCategoryFood(row.intAt(0), row.textAt(2), row.textAt(3), row.textAt(4), row.intAt(1));
}

int weightAt(const RowReader &row, int column)
{
    return int(row.doubleAt(column)); // the conversion cuts toward zero
}

} // namespace RcRows
