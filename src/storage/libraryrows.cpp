#include "storage/libraryrows.h"
#include "model/kvbookmark.h"
#include "model/kvcollectionprompt.h"
#include "model/kvcontact.h"
#include "model/kvplace.h"
#include "model/kvprompt.h"

namespace LibraryRows {

KvCollectionPrompt *promptCollection(const RowReader &row)
{
    return new KvCollectionPrompt(row.intAt(0), row.intAt(1), row.intAt(2), row.textAt(3), row.textAt(4), row.textAt(5),
                                  row.textAt(6), row.textAt(7), row.textAt(8));
}

KvPrompt *prompt(const RowReader &row)
{
    return new KvPrompt(row.intAt(0), row.textAt(1), row.intAt(2), row.textAt(3), row.textAt(4), row.textAt(5));
}

KvBookmark *bookmark(const RowReader &row)
{
    return new KvBookmark(row.intAt(0), row.textAt(1), row.textAt(2), row.textAt(3), row.intAt(4) != 0);
}

KvContact *contact(const RowReader &row)
{
    return new KvContact(row.intAt(0), row.textAt(1), row.textAt(2), row.textAt(3), row.textAt(4), row.textAt(5),
                         row.textAt(6), row.textAt(7), row.textAt(8), row.intAt(9));
}

KvPlace *place(const RowReader &row)
{
    auto *place = new KvPlace(row.intAt(0), row.textAt(1), row.textAt(2));
    place->setFavorite(row.intAt(3) != 0);
    return place;
}

} // namespace LibraryRows
