#include "journals/pagesizenote.h"

#include "journals/webeditview.h"

PageSizeNote::PageSizeNote(WebEditView *page, QWidget *parent)
    : QLabel(parent)
{
    setObjectName(QStringLiteral("pageSizeNote"));
    setWordWrap(true);
    setFrameShape(QFrame::StyledPanel);
    setMargin(4);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::ToolTipBase);
    setForegroundRole(QPalette::ToolTipText);
    connect(page, &WebEditView::pageBytesChanged, this, &PageSizeNote::follow);
    follow(page->pageBytes());
}

void PageSizeNote::follow(qint64 pageBytes)
{
    constexpr double kMiB = 1024 * 1024;
    if (pageBytes <= WebEditView::maxPageBytes()) {
        hide();
        return;
    }
    setText(tr("This page holds %1 MB, more than the %2 MB a page may hold: typing into it lags, and nothing can be "
               "pasted into it. Move part of its text to a new page to edit it at full speed.")
                .arg(QString::number(double(pageBytes) / kMiB, 'f', 1),
                     QString::number(WebEditView::maxPageBytes() / (1024 * 1024))));
    show();
}
