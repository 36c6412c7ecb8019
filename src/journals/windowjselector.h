#pragma once
#include "app/windowmain.h"
#include "widgets/choicerequest.h"

#include <QString>

#include <functional>

class QTextEdit;
class QTreeWidget;

// Lists every journal entry with a check box and previews the selected one.
// "Use Selected" hands the ids of the ticked entries, in the list's order, to
// the journal export wizard's entry page that opened it; any other opener
// only browses. The ids go only to a page whose wizard is still open, in the
// journal database it asked in (ChoiceRequest), and only while every ticked
// entry is still there: entries deleted in another window meanwhile leave
// the list, and the writer is told which. Return that no button takes
// presses "Use Selected". Closing hides the window and stores its geometry.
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
    // Takes the rows of entries deleted since the list was filled out of it;
    // true, after telling the writer, when a ticked one was among them.
    bool dropDeletedEntries();

    ChoiceRequest m_request; // of the opener
    QString m_openerClassName;
    QTreeWidget *m_tree = nullptr;
    QTextEdit *m_preview = nullptr;
};
