#pragma once
// A label of plain text that wraps at spaces and, where one word is wider
// than the label (a long name without spaces, an address), inside that word:
// nothing of the text is cut at the label's edge, however narrow its window.
// The text is always plain: what the writer named shows as typed, never as
// markup. Its height follows its width (heightForWidth), so a layout gives
// it the lines it needs.
#include <QLabel>

class QTextLayout;

class WrappingLabel : public QLabel
{
    Q_OBJECT
public:
    explicit WrappingLabel(QWidget *parent = nullptr);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Lays the text out in lines of `width` pixels; returns their height.
    qreal layOut(QTextLayout &layout, qreal width) const;
    // The room around the text: the frame's margins and the label's margin.
    QMargins textMargins() const;
};
