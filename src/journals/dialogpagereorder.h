#pragma once
#include <QDialog>
#include <QList>

class QListWidget;
class WindowJEdit;

// Lets the writer drag the pages of the entry shown in an entry editor into
// a new order. Each row carries the page's position when the dialog opened.
class DialogPageReorder : public QDialog
{
    Q_OBJECT
public:
    explicit DialogPageReorder(WindowJEdit *editor);

    // Element r: the former position of the page now in row r.
    QList<int> getChosenOrder() const;

private:
    QListWidget *m_pageList;
};
