#include "widgets/dialogmenubar.h"

#include "base/noticearea.h"

#include <QLayout>
#include <QMenuBar>
#include <QVBoxLayout>

namespace DialogMenuBar {

void place(QWidget *dialog, QLayout *layout, QMenuBar *menuBar)
{
    auto *top = new QWidget(dialog);
    top->setObjectName(QStringLiteral("menuBarAndNotices"));
    auto *column = new QVBoxLayout(top);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(menuBar);
    column->addWidget(new NoticeArea(dialog, top));
    layout->setMenuBar(top);
}

} // namespace DialogMenuBar
