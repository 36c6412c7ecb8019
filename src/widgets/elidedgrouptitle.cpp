#include "widgets/elidedgrouptitle.h"
#include "widgets/plaintooltip.h"

#include <QEvent>
#include <QGroupBox>
#include <QLayout>

ElidedGroupTitle::ElidedGroupTitle(QGroupBox *box)
    : QObject(box)
    , m_box(box)
{
    setObjectName(QStringLiteral("elidedGroupTitle"));
    // The contents' own minimum, not the title's, bounds how narrow it gets.
    if (box->layout())
        box->setMinimumWidth(box->layout()->minimumSize().width());
    box->installEventFilter(this);
}

void ElidedGroupTitle::set(QGroupBox *box, const QString &title)
{
    auto *elided = box->findChild<ElidedGroupTitle *>(QStringLiteral("elidedGroupTitle"), Qt::FindDirectChildrenOnly);
    if (!elided)
        elided = new ElidedGroupTitle(box);
    elided->m_title = title;
    elided->apply();
}

bool ElidedGroupTitle::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_box && event->type() == QEvent::Resize)
        apply();
    return false;
}

void ElidedGroupTitle::apply()
{
    // Room for the frame's indent on both sides of the title.
    const int room = qMax(0, m_box->width() - 4 * m_box->fontMetrics().averageCharWidth());
    const QString shown = m_box->fontMetrics().elidedText(m_title, Qt::ElideRight, room);
    if (m_box->title() != shown)
        m_box->setTitle(shown);
    // The whole title is a name from the writer or a file: shown as written,
    // never read as markup that could name a file to load.
    m_box->setToolTip(shown == m_title ? QString() : plainToolTip(m_title));
}
