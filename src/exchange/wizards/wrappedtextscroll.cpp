/*
 * Sizes a scroll area after the wrapped label inside it. The preferred height follows from the
 * current width, the least height is the same up to a cap, and a change of width makes the layout
 * ask for both again.
 */
#include "exchange/wizards/wrappedtextscroll.h"

#include <QLabel>
#include <QResizeEvent>
#include <QScreen>

WrappedTextScroll::WrappedTextScroll(QLabel *label, QWidget *parent)
    : QScrollArea(parent)
    , m_label(label)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Room beyond the text goes to the widgets that stretch.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setWidget(label);
}

QSize WrappedTextScroll::sizeHint() const
{
    const int frame = 2 * frameWidth();
    // Before a layout has given the area a width, taking off the frame could leave zero or less;
    // heightForWidth is asked for at least 1.
    const int width = qMax(1, this->width() - frame);
    return {m_label->minimumSizeHint().width() + frame, m_label->heightForWidth(width) + frame};
}

QSize WrappedTextScroll::minimumSizeHint() const
{
    const QSize whole = sizeHint();
    const QScreen *shownOn = screen();
    // With 900 pixels available the cap is 300: a text of 120 asks for 120, one of 420 asks for
    // 300 and scrolls. Without a screen there is no cap.
    const int most = shownOn ? shownOn->availableGeometry().height() / 3 : whole.height();
    return {whole.width(), qMin(whole.height(), most)};
}

void WrappedTextScroll::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    // Narrower or wider, the text takes more or fewer lines.
    if (event->size().width() != event->oldSize().width())
        updateGeometry();
}
