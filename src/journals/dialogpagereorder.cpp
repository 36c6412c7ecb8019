#include "journals/dialogpagereorder.h"
#include "journals/windowjedit.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

DialogPageReorder::DialogPageReorder(WindowJEdit *editor)
    : QDialog(editor)
{
    auto *info = new QLabel(this);
    info->setWordWrap(true);
    info->setText(QStringLiteral("<font size='x-small'>") + tr("You can drag and drop the pages to the order ")
                  + tr("that you would like to have in your journal entry. ")
                  + tr("When you are satisfied with the changes, click the ")
                  + tr("OK button to have the pages re-ordered in your journal entry.")
                  + QStringLiteral("<br><br><em>") + tr("Note that this will also save any changes to your journal ")
                  + tr("before the pages are re-ordered.") + QStringLiteral("</em></font>"));

    m_pageList = new QListWidget(this);
    m_pageList->setAlternatingRowColors(true);
    m_pageList->setDragDropMode(QAbstractItemView::InternalMove);
    m_pageList->setDefaultDropAction(Qt::MoveAction);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(info);
    layout->addWidget(m_pageList);
    layout->addWidget(buttons);

    for (int i = 0; editor && editor->journalEntry() && i < editor->pageCount(); ++i) {
        auto *item = new QListWidgetItem(editor->pageTitle(i), m_pageList);
        item->setData(Qt::UserRole, i);
    }
    setWindowTitle(tr("Re-order Pages for a Journal Entry"));
}

QList<int> DialogPageReorder::getChosenOrder() const
{
    QList<int> order;
    for (int row = 0; row < m_pageList->count(); ++row)
        order << m_pageList->item(row)->data(Qt::UserRole).toInt();
    return order;
}
