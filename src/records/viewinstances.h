#pragma once
#include <QPointer>
#include <QTreeView>

class QAction;
class RcTemplateInstance;
class RecordListProxy;
class WindowMgrArchives;

// The record manager's records table. A click, or the keys of RowKeys, shows the
// record of the row in the record form and then brings every row in line
// with the cache (the record manager's refreshView), so records made or
// deleted in another window join or leave; the row of the record shown stays
// current. The context menu makes and deletes records. No other key does
// anything here.
class ViewInstances : public QTreeView
{
    Q_OBJECT
public:
    explicit ViewInstances(WindowMgrArchives *owner);

    void setProxyModel(RecordListProxy *proxy);
    RecordListProxy *proxyModel() const { return m_proxy; }
    // A new record of the template, stored and cached (see KvDbBuffer::createTemplateInstance).
    RcTemplateInstance *createTemplateInstance(int templateId);
    // The record id of the row of `index` (column 0, ListIdRole); -1 without one.
    int recordIdAt(const QModelIndex &index) const;

public Q_SLOTS:
    // Deletes the chosen record (current row, selected) after a question; a
    // delete that fails is reported and changes nothing on screen. A record
    // another window deleted is not asked about: a message says so and the
    // rows show what remains.
    void deleteInstance();
    void instanceItemDoubleClicked(const QModelIndex &index);
    void instanceItemSingleClicked(const QModelIndex &index);
    void keyPressEvent(QKeyEvent *e) override;
    void newInstanceSlot();

private:
    void createContextMenu();

    RecordListProxy *m_proxy = nullptr;
    QPointer<WindowMgrArchives> m_owner;
    QAction *m_deleteAction = nullptr;
    QAction *m_newAction = nullptr;
};
