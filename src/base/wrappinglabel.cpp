#include "base/wrappinglabel.h"

#include <QPainter>
#include <QStyle>
#include <QTextLayout>
#include <QtMath>

WrappingLabel::WrappingLabel(QWidget *parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
}

QMargins WrappingLabel::textMargins() const
{
    // The frame's room, whatever the label's size now, and the label's margin.
    const QRect inside = contentsRect();
    const int m = margin();
    return QMargins(inside.left() + m, inside.top() + m, width() - inside.right() - 1 + m,
                    height() - inside.bottom() - 1 + m);
}

qreal WrappingLabel::layOut(QTextLayout &layout, qreal width) const
{
    QString shown = text();
    shown.replace(QLatin1Char('\n'), QChar::LineSeparator);
    layout.setText(shown);
    layout.setFont(font());
    QTextOption option(QStyle::visualAlignment(layoutDirection(), alignment() & Qt::AlignHorizontal_Mask));
    // At spaces where it can; inside a word only where the word is wider than a line.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTextDirection(layoutDirection());
    layout.setTextOption(option);
    qreal height = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(qMax<qreal>(width, 1));
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();
    return height;
}

int WrappingLabel::heightForWidth(int width) const
{
    const QMargins room = textMargins();
    if (text().isEmpty())
        return room.top() + room.bottom();
    QTextLayout layout;
    return qCeil(layOut(layout, width - room.left() - room.right())) + room.top() + room.bottom();
}

QSize WrappingLabel::sizeHint() const
{
    // As wide as the text on one line, up to about eighty characters.
    const QMargins room = textMargins();
    QTextLayout layout;
    layOut(layout, QWIDGETSIZE_MAX);
    qreal natural = 0;
    for (int i = 0; i < layout.lineCount(); ++i)
        natural = qMax(natural, layout.lineAt(i).naturalTextWidth());
    const int width = qMin(qCeil(natural), fontMetrics().averageCharWidth() * 80) + room.left() + room.right();
    return QSize(width, heightForWidth(width));
}

QSize WrappingLabel::minimumSizeHint() const
{
    // A letter wide and a line high: the layout gives it the height its width needs.
    const QMargins room = textMargins();
    return QSize(fontMetrics().averageCharWidth() + room.left() + room.right(),
                 fontMetrics().height() + room.top() + room.bottom());
}

void WrappingLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    drawFrame(&painter);
    const QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    QTextLayout layout;
    const qreal height = layOut(layout, area.width());
    qreal top = area.top();
    const Qt::Alignment vertical = alignment() & Qt::AlignVertical_Mask;
    if (vertical & Qt::AlignVCenter)
        top += (area.height() - height) / 2;
    else if (vertical & Qt::AlignBottom)
        top += area.height() - height;
    painter.setPen(palette().color(foregroundRole()));
    layout.draw(&painter, QPointF(area.left(), qMax<qreal>(top, area.top())));
}
