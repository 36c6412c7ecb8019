#pragma once
#include <QString>

// What a preview pane shows of a page: the whole page, or for a page too long
// to lay out at once the first part of it, with a line saying that the rest
// is in the entry. A page is cut only where a tag starts (never inside a tag
// or a character reference), so the part shown reads as it does in the page.
namespace PreviewHtml {

// The longest page, in characters, shown whole: far more than a preview
// pane shows without scrolling, and laid out in well under a tenth of a second.
inline constexpr qsizetype kWholePageLimit = 200000;

QString pagePreview(const QString &page, qsizetype limit = kWholePageLimit);

// Where pagePreview() cuts the page: the first tag that starts at the limit
// or after it (the page's length when it is not longer than the limit).
qsizetype cutPoint(const QString &page, qsizetype limit);

} // namespace PreviewHtml
