#pragma once
#include <QDialog>

#include <memory>

class ListUnitSets;
class ListUnits;
class RcMetaUnit;
class RcMetaUnitGroup;
namespace Ui {
class DialogNumberUnits;
}

// "Measurement Units": every unit set and the units of the one chosen, with
// the set's description (read only). The number field page runs it to
// choose a field's unit set and default unit; when it was accepted the page
// reads getChosenUnitSet() and getChosenUnit(), each null when nothing of
// its kind is chosen. A double click renames a set or a unit.
class DialogNumberUnits : public QDialog
{
    Q_OBJECT
public:
    DialogNumberUnits(QWidget *owner, bool chooser);
    ~DialogNumberUnits() override;

    void setAsChooseDialog(bool chooser) { m_chooser = chooser; }
    ListUnitSets *unitSetList() const;
    ListUnits *unitList() const;
    RcMetaUnitGroup *currentUnitSet() const { return m_currentUnitSet; }

public Q_SLOTS:
    // The first selected set (null when none is selected: the unit list empties then).
    RcMetaUnitGroup *getChosenUnitSet();
    RcMetaUnit *getChosenUnit();
    bool closeDialog();

private Q_SLOTS:
    void unitSetSelectionChanged();

private:
    void initializeLayout();
    void initializeContent();

    std::unique_ptr<Ui::DialogNumberUnits> ui;
    bool m_chooser = true;
    RcMetaUnitGroup *m_currentUnitSet = nullptr;
};
