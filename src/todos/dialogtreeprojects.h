#pragma once
#include <QDialog>

#include <memory>

class QMenuBar;

namespace Ui {
class DialogTreeProjects;
}

// The modal dialog in which the writer chooses the project of the to-do shown
// in the to-do manager, or none ("To-Do is not associated with a Project").
// Projects can be added at the root or below the selected one; the chosen
// project (current and selected) can be renamed with its description and
// deleted with every project below it. Those changes are stored at once and
// stay, whether the dialog ends with OK or Cancel; one the journal database
// refuses is reported with its reason and counts as no change.
class DialogTreeProjects : public QDialog
{
    Q_OBJECT
public:
    explicit DialogTreeProjects(QWidget *parent);
    ~DialogTreeProjects() override;

    // Makes the project the selected one (the current project of the to-do);
    // an id that names no project leaves nothing selected (id 0).
    void selectProject(int id);
    // -1 when "To-Do is not associated with a Project" is ticked, otherwise
    // the selected project's id (0 for none).
    int getSelectedProjectId() const;

public Q_SLOTS:
    void addChildProject();
    void addRootProject();
    void checkedNoProject(bool checked);
    void deleteProject();
    void renameProject();
    bool projectsWereModified() const { return m_modified; }
    void selectProject();

private:
    void fillTree();
    void buildMenus();
    void refresh();
    // Asks for a new project's name until a project of that name is stored
    // under `parentId` (0: at the top) or the writer cancels; a refused
    // creation says why and asks again with the name typed.
    void createProjectAskingAgain(int parentId, const QString &title, const QString &label);

    std::unique_ptr<Ui::DialogTreeProjects> ui;
    QMenuBar *m_menuBar = nullptr;
    int m_selectedId = 0;
    bool m_modified = false;
};
