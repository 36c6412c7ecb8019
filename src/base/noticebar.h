#pragma once
// One notice (Notices) as a strip in its window: an icon, what happened, why
// and what the writer may do, its buttons and a close button. Its texts are
// plain and wrap to the window's width, inside a word wider than the bar
// too (WrappingLabel), so nothing of them is cut at the edge. It takes no
// key unless the writer clicks into it or moves into it with Tab: its
// buttons are tool buttons, which a click does not give the keyboard to and
// which are never a dialog's default button, so a Return typed into the
// window never presses one. Nor does the keyboard land in it when the
// widget that had it is hidden or disabled, whether its window is active
// then or is made active again afterwards (Qt then takes the next widget
// of the Tab chain): it rests on the window.
#include "base/notices.h"

#include <QFrame>

#include <memory>

namespace Ui {
class NoticeBar;
}

class NoticeBar : public QFrame
{
    Q_OBJECT
public:
    explicit NoticeBar(const Notices::Notice &notice, QWidget *parent = nullptr);
    ~NoticeBar() override;

    const Notices::Notice &notice() const { return m_notice; }
    QString key() const { return m_notice.key; }
    // Shows another notice in its place (a newer one of the same key).
    void setNotice(const Notices::Notice &notice);
    // What it says, as the writer reads it: the text, then the details.
    QString shownText() const;

Q_SIGNALS:
    // The writer closed it, or one of its buttons ended it.
    void closed(NoticeBar *bar);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void runAction(int index);
    void refuseFocusNotGiven(QWidget *old, QWidget *now);

    std::unique_ptr<Ui::NoticeBar> m_form;
    Notices::Notice m_notice;
    quint64 m_serial = 0; // counts the notices shown in it
    // Why the keyboard came to a widget of the bar last (told before Qt
    // says where it came from).
    Qt::FocusReason m_focusInReason = Qt::OtherFocusReason;
    bool m_holdsKeyboard = false; // the writer moved into the bar and has not moved on inside the window
};
