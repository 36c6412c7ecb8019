#include "widgets/textdirectiondelegate.h"

#include <optional>

namespace {

// The direction of the text's first letter of a strong direction; none
// where it has no such letter.
std::optional<Qt::LayoutDirection> ownDirection(const QString &text)
{
    if (text.isRightToLeft())
        return Qt::RightToLeft;
    for (const char32_t letter : text.toUcs4()) {
        if (QChar::direction(letter) == QChar::DirL)
            return Qt::LeftToRight;
    }
    return std::nullopt;
}

} // namespace

TextDirectionDelegate::TextDirectionDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

void TextDirectionDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    if (const std::optional<Qt::LayoutDirection> own = ownDirection(option->text))
        option->direction = *own; // the style lays the text out and aligns it from this side
}
