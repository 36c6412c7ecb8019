#pragma once
#include <QDialog>

#include <memory>

class QPushButton;
class TreeFoldersTemplates;
namespace Ui {
class TemplateChooser;
}

// "Select a Template Folder": the template folders. Run it with OwnDialogs::exec();
// when it was accepted, getChosenFolderId() is the selected folder's id, or
// -1 when none is selected. Its note says what the folder is chosen for.
class DialogSelectTemplateFolder : public QDialog
{
    Q_OBJECT
public:
    enum class Purpose {
        MoveTemplate,  // the folder a template moves to
        ImportRecords, // the folder that takes the templates of a records file
    };

    explicit DialogSelectTemplateFolder(QWidget *owner, Purpose purpose = Purpose::MoveTemplate);
    ~DialogSelectTemplateFolder() override;

    int getChosenFolderId() const;
    TreeFoldersTemplates *folderTree() const { return m_folderTree; }

public Q_SLOTS:
    void initializeLayout();
    void initializeContent();
    void accept() override;

private:
    std::unique_ptr<Ui::TemplateChooser> ui;
    Purpose m_purpose;
    TreeFoldersTemplates *m_folderTree = nullptr;
    QPushButton *m_cancelButton = nullptr;
    QPushButton *m_okButton = nullptr;
};
