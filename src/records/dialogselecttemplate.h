#pragma once
#include <QDialog>

#include <memory>

class ListRcTemplates;
class QPushButton;
class TreeFoldersTemplates;
namespace Ui {
class TemplateChooser;
}

// "Select a Record Template": the template folders and the templates of the
// folder chosen. Run it with OwnDialogs::exec(); when it was accepted,
// getChosenTemplateId() is the chosen template's id, or -1 when none was
// chosen. Set a filter flag before exec() to offer only the templates that
// have a date field (onlyTimelineable) or a date field and a number field
// (onlyTimeplotGraphable).
class DialogSelectTemplate : public QDialog
{
    Q_OBJECT
public:
    explicit DialogSelectTemplate(QWidget *owner);
    ~DialogSelectTemplate() override;

    bool onlyTimeplotGraphable = false;
    bool onlyTimelineable = false;

    // Lists the templates of the folder (the folder tree calls it).
    void displayTemplates(int folderId);
    int getChosenTemplateId() const;

    TreeFoldersTemplates *folderTree() const { return m_folderTree; }
    ListRcTemplates *templateList() const { return m_templateList; }

public Q_SLOTS:
    void initializeLayout();
    void initializeContent();
    void accept() override;

private:
    std::unique_ptr<Ui::TemplateChooser> ui;
    ListRcTemplates *m_templateList = nullptr;
    TreeFoldersTemplates *m_folderTree = nullptr;
    QPushButton *m_cancelButton = nullptr;
    QPushButton *m_okButton = nullptr;
};
