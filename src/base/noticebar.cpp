#include "base/noticebar.h"

#include "ui_noticebar.h"

#include <QApplication>
#include <QFocusEvent>
#include <QPalette>
#include <QPointer>
#include <QStyle>
#include <QToolButton>

namespace {

// Soft colours that tell a report from a warning in light and dark themes
// alike: the window's own colour, tinted.
QColor tinted(const QColor &base, const QColor &tint)
{
    const auto mix = [](int a, int b) { return (a * 3 + b) / 4; };
    return QColor(mix(base.red(), tint.red()), mix(base.green(), tint.green()), mix(base.blue(), tint.blue()));
}

} // namespace

NoticeBar::NoticeBar(const Notices::Notice &notice, QWidget *parent)
    : QFrame(parent)
    , m_form(std::make_unique<Ui::NoticeBar>())
{
    m_form->setupUi(this);
    setObjectName(QStringLiteral("noticeBar"));
    setAutoFillBackground(true);
    m_form->closeButton->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    connect(m_form->closeButton, &QToolButton::clicked, this, [this] { emit closed(this); });
    m_form->closeButton->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, &NoticeBar::refuseFocusNotGiven);
    setNotice(notice);
}

bool NoticeBar::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn)
        m_focusInReason = static_cast<QFocusEvent *>(event)->reason();
    return QFrame::eventFilter(watched, event);
}

void NoticeBar::refuseFocusNotGiven(QWidget *old, QWidget *now)
{
    if (!now || !isAncestorOf(now)) {
        // The writer moved on from the bar inside its window: it no longer
        // holds the window's keyboard.
        if (now && now->window() == window())
            m_holdsKeyboard = false;
        return;
    }
    if (isAncestorOf(old))
        return;
    // Qt moves the keyboard on along the window's Tab chain when the widget
    // that had it is hidden or disabled (a wizard's button during its work).
    const bool movedOn = old && old->window() == window() && !(old->isVisible() && old->isEnabled());
    // A window made active again looks for the widget that had its keyboard;
    // one hidden or disabled meanwhile (the wizard went on to its next page
    // behind a long store's box) makes Qt take the next of the Tab chain,
    // which may be a bar shown meanwhile. Only a bar the writer had moved
    // into gets the keyboard back so.
    const bool pickedOnActivation = m_focusInReason == Qt::ActiveWindowFocusReason && !m_holdsKeyboard;
    if (movedOn || pickedOnActivation) {
        // The writer gave it to nothing in the bar, nor to the widget after
        // it: it rests on the window itself, where what comes next is
        // judged as before, and a space never closes the bar unasked.
        now->clearFocus();
        return;
    }
    m_holdsKeyboard = true;
}

NoticeBar::~NoticeBar() = default;

void NoticeBar::setNotice(const Notices::Notice &notice)
{
    m_notice = notice;
    ++m_serial;
    setProperty("noticeKey", notice.key);
    const bool warning = notice.kind == Notices::Kind::Warning;
    QPalette colours = palette();
    colours.setColor(QPalette::Window, tinted(parentWidget() ? parentWidget()->palette().color(QPalette::Window)
                                                             : colours.color(QPalette::Window),
                                              warning ? QColor(255, 200, 60) : QColor(90, 160, 255)));
    setPalette(colours);
    const int iconSize = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
    m_form->iconLabel->setPixmap(
        style()
            ->standardIcon(warning ? QStyle::SP_MessageBoxWarning : QStyle::SP_MessageBoxInformation)
            .pixmap(iconSize, iconSize));
    QFont bold = m_form->textLabel->font();
    bold.setBold(true);
    m_form->textLabel->setFont(bold);
    m_form->textLabel->setText(notice.text);
    m_form->detailsLabel->setText(notice.details);
    m_form->detailsLabel->setVisible(!notice.details.isEmpty());

    while (QLayoutItem *item = m_form->actionRow->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (int i = 0; i < notice.actions.size(); ++i) {
        const Notices::Action &action = notice.actions.at(i);
        auto *button = new QToolButton(this);
        button->setObjectName(action.objectName);
        button->setText(action.text);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        button->setFocusPolicy(Qt::TabFocus);
        button->installEventFilter(this);
        connect(button, &QToolButton::clicked, this, [this, i] { runAction(i); });
        m_form->actionRow->addWidget(button);
    }
}

QString NoticeBar::shownText() const
{
    return m_notice.details.isEmpty() ? m_notice.text : m_notice.text + QLatin1Char(' ') + m_notice.details;
}

void NoticeBar::runAction(int index)
{
    if (index < 0 || index >= m_notice.actions.size())
        return;
    // The action may show another notice in this bar's place, or end the
    // window: it runs on a copy, and the bar is closed only if it is still there.
    const Notices::Action action = m_notice.actions.at(index);
    const QPointer<NoticeBar> self(this);
    const quint64 serial = m_serial;
    if (action.run)
        action.run();
    if (self && !action.keepsBar && m_serial == serial)
        emit closed(this);
}
