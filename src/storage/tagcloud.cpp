#include "storage/tagcloud.h"

#include <algorithm>

namespace TagCloud {
namespace {
// Size classes by weight, each bound inclusive; above the last bound xx-large.
struct SizeClass
{
    double upTo;
    const char *size;
};
constexpr SizeClass kSizes[] = {
    {1, "xx-small"}, {2, "x-small"}, {3, "small"}, {4, "medium"}, {5, "large"}, {6, "x-large"},
};

const char *sizeFor(double weight)
{
    for (const SizeClass &c : kSizes) {
        if (weight <= c.upTo)
            return c.size;
    }
    return "xx-large";
}
} // namespace

QString html(const QList<Tag> &tags)
{
    int max = 0;
    int min = 100000;
    for (const Tag &tag : tags) {
        max = std::max(max, tag.count);
        min = std::min(min, tag.count);
    }
    const int spread = max - min;
    // The weight is step * count (not count - min): a spread of 0 or 1 still
    // spreads the sizes over the middle of the scale.
    const double step = spread == 0 ? 4.0 : spread == 1 ? 3.0 : 7.0 / spread;

    QString out;
    for (const Tag &tag : tags) {
        out += QStringLiteral(" <span style='font-size:%1'><a href='%2'>%3</a></span> &nbsp; ")
                   .arg(QLatin1String(sizeFor(step * tag.count)), QString::number(tag.id), tag.text.toHtmlEscaped());
    }
    return out;
}

} // namespace TagCloud
