#pragma once
#include <QScrollArea>

class QLabel;

// Holds one word-wrapped label in a page's column and asks for the label's
// whole height at the width it has, as its least height too: the label
// shows every line, the widgets beside it that may scroll (a list) give up
// their room first, and a window too low for it grows. Only a text taller
// than a third of the screen scrolls, inside this area, and what stands
// below it stays in sight.
class WrappedTextScroll : public QScrollArea
{
    Q_OBJECT
public:
    // Takes the label; the area shows and hides in its place.
    explicit WrappedTextScroll(QLabel *label, QWidget *parent = nullptr);

    // The label's whole height at the area's width.
    QSize sizeHint() const override;
    // The same, up to a third of the screen's height.
    QSize minimumSizeHint() const override;

    // Call after the label's text changed: the area asks for its new height.
    void textChanged() { updateGeometry(); }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QLabel *m_label;
};
