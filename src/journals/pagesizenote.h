#pragma once
// A note above a page that is larger than a page may be (a page stored so,
// from an older version or from elsewhere): it is shown and kept as it is,
// but typing into it lags and nothing can be pasted into it. The note says
// so, and how to edit it at full speed; it goes once the page is small
// enough (as its copies show, see WebEditView::pageBytes()).
#include <QLabel>

class WebEditView;

class PageSizeNote : public QLabel
{
    Q_OBJECT
public:
    // Follows the page's size; hidden while the page fits.
    PageSizeNote(WebEditView *page, QWidget *parent);

private:
    void follow(qint64 pageBytes);
};
