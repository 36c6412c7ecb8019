#pragma once
#include "app/windowmain.h"

#include <QPointer>
#include <QString>

#include <functional>

class QTextEdit;
class QTreeWidget;

// Lists every journal entry with a check box and previews the selected one.
// "Use Selected" hands the ids of the ticked entries, in the list's order, to
// the journal export wizard's entry page that opened it; any other opener
// only browses. Closing hides the window and stores its geometry.
class WindowJSelector : public WindowMain
{
    Q_OBJECT
public:
    explicit WindowJSelector(QWidget *opener);

    QTreeWidget *entryTree() const { return m_tree; }
    // The ids of the ticked entries in the tree's current order.
    QList<int> tickedIds() const;

public Q_SLOTS:
    void loadPreview();
    void selectAllVisible();
    void selectNone();
    void selectInvert();
    void transferSelected();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void setAllTicks(const std::function<Qt::CheckState(Qt::CheckState)> &tick);

    QPointer<QWidget> m_opener;
    QString m_openerClassName;
    QTreeWidget *m_tree = nullptr;
    QTextEdit *m_preview = nullptr;
};
