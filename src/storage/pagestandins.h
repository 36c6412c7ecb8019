#pragma once
// The beginning of a page's HTML rewritten for a glimpse of it: each part
// that nothing divides larger than a limit replaced by what stands in for
// it, and what shows nothing left out or kept within a budget (see
// PageSpread::beginning(), which cuts the first page of what it gives).
// The spread's own (pagespread.cpp and its parts): nothing outside storage
// includes it.
#include "storage/pagespread.h"

#include <QString>
#include <QStringView>

namespace PageSpread {

// The HTML from its start until what it shows holds at least `enough`
// code units, each part larger than `largerThan` as stored replaced by
// standIn(part) (an element's start tag keeps its bare name before it, an
// end tag stays bare), and what shows nothing left out (comments,
// scripts) or kept within `hiddenBudget` bytes (style sheets, titles, the
// doctype).
QString standInLargeParts(QStringView html, qint64 largerThan, qsizetype enough, const StandIn &standIn,
                          qint64 hiddenBudget);

} // namespace PageSpread
