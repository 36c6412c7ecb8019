#pragma once
// The record template chooser of the timeline window, "Select a Record
// Template": the tree of record-template folders and, for the folder chosen
// in it, the folder's templates that have a date field (only those can be
// placed on the timeline). "OK" accepts, "Cancel" rejects; the chosen
// template is the list's current row.
#include <QDialog>

#include <memory>

namespace Ui {
class TimelineTemplateChooser;
}

class TimelineTemplateChooser : public QDialog
{
    Q_OBJECT
public:
    explicit TimelineTemplateChooser(QWidget *parent = nullptr);
    ~TimelineTemplateChooser() override;

    // The id of the template in the list's current row; -1 without one.
    int getChosenTemplateId() const;

private Q_SLOTS:
    void showFolder();

private:
    void loadFolders();

    std::unique_ptr<Ui::TimelineTemplateChooser> ui;
};
