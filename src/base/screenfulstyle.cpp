/*
 * Wraps the application's style and swaps in a copy of the style option with shortened text where
 * an item view cell, a menu item or a combo box label is handled. Each override asks cut() for
 * that copy and passes it, or else the untouched option, on to QProxyStyle. Drawing, sizing and
 * placing a cell must shorten its text alike, or the parts would not match what is painted.
 */
#include "base/screenfulstyle.h"

#include "base/longtext.h"

#include <QApplication>
#include <QStyleOptionComboBox>
#include <QStyleOptionMenuItem>
#include <QStyleOptionViewItem>

#include <optional>

namespace {

// A copy of the option whose text is cut to a screenful; null where the
// option holds no longer text (it is then used as it is).
template<class Option>
std::optional<Option> cut(const QStyleOption *option, QString Option::*text)
{
    // The cast gives null for an option of another type, so a caller may pass whatever option it
    // was given.
    const auto *own = qstyleoption_cast<const Option *>(option);
    if (!own || LongText::fitsScreen(own->*text))
        return std::nullopt;
    // The caller's option is const and stays whole; only this copy is shortened.
    Option copy(*own);
    copy.*text = LongText::screenful(own->*text);
    return copy;
}

} // namespace

ScreenfulStyle::ScreenfulStyle(const QString &baseStyle)
    : QProxyStyle(baseStyle)
{
}

void ScreenfulStyle::start()
{
    // A second call changes nothing, so the style never wraps itself.
    if (!qApp || qobject_cast<ScreenfulStyle *>(QApplication::style()))
        return;
    // The base is given by name, so the proxy makes its own instance: setStyle() deletes the
    // application's previous style.
    QApplication::setStyle(new ScreenfulStyle(QApplication::style()->name()));
}

void ScreenfulStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                                 const QWidget *widget) const
{
    if (element == CE_ItemViewItem) {
        // The copy lives until the end of the if statement, long enough for the call that takes
        // its address.
        if (const auto item = cut(option, &QStyleOptionViewItem::text))
            return QProxyStyle::drawControl(element, &*item, painter, widget);
    } else if (element == CE_MenuItem) {
        if (const auto item = cut(option, &QStyleOptionMenuItem::text))
            return QProxyStyle::drawControl(element, &*item, painter, widget);
    } else if (element == CE_ComboBoxLabel) {
        if (const auto box = cut(option, &QStyleOptionComboBox::currentText))
            return QProxyStyle::drawControl(element, &*box, painter, widget);
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

QSize ScreenfulStyle::sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                                       const QWidget *widget) const
{
    // Without the cut a cell would be measured for its whole text and take far more room than its
    // drawn text.
    if (type == CT_ItemViewItem) {
        if (const auto item = cut(option, &QStyleOptionViewItem::text))
            return QProxyStyle::sizeFromContents(type, &*item, size, widget);
    } else if (type == CT_MenuItem) {
        if (const auto item = cut(option, &QStyleOptionMenuItem::text))
            return QProxyStyle::sizeFromContents(type, &*item, size, widget);
    }
    return QProxyStyle::sizeFromContents(type, option, size, widget);
}

QRect ScreenfulStyle::subElementRect(SubElement element, const QStyleOption *option, const QWidget *widget) const
{
    // A cell's parts are placed around the size of its text.
    if (const auto item = cut(option, &QStyleOptionViewItem::text))
        return QProxyStyle::subElementRect(element, &*item, widget);
    return QProxyStyle::subElementRect(element, option, widget);
}
