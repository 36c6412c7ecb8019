#pragma once
#include <QListWidget>

class RcMetaUnitGroup;

// The unit sets of the units dialog: one item per set (a system set's name
// followed by "*"), the set id under Qt::UserRole; sets named alike (stored
// so before names had to differ) each have their own. A double click
// renames the set, which a system set refuses; a name another set has
// already is refused too, so that the sets listed can be told apart.
class ListUnitSets : public QListWidget
{
    Q_OBJECT
public:
    explicit ListUnitSets(QWidget *owner, bool chooser = true);

public Q_SLOTS:
    void renameUnitSet();
    void itemDoubleClicked(const QModelIndex &index);

private:
    bool m_chooser = true;
};

// The units of one set, in their display order, the unit id under
// Qt::UserRole. A double click renames the unit, which the units of a
// system set refuse.
class ListUnits : public QListWidget
{
    Q_OBJECT
public:
    explicit ListUnits(QWidget *owner, bool chooser = true);

    // The set whose units are listed (loadUnits sets it); null at first.
    RcMetaUnitGroup *currentUnitSet() const { return m_unitSet; }
    void setCurrentUnitSet(RcMetaUnitGroup *group) { m_unitSet = group; }

public Q_SLOTS:
    void renameUnit();
    void itemDoubleClicked(const QModelIndex &index);

private:
    RcMetaUnitGroup *m_unitSet = nullptr;
    bool m_chooser = true;
};
