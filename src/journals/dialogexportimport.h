#pragma once
#include <QDialog>

class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QTextEdit;

// Where the category tree is exported: a folder, a file name
// ("categories.xml" at first) and a description. OK needs a full folder path
// and a file name, and says so otherwise (the dialog stays with what the
// writer typed); the caller joins folder and file name with "/". A folder
// chooser that is cancelled leaves the folder field as it was.
class DialogExportImport : public QDialog
{
    Q_OBJECT
public:
    explicit DialogExportImport(QWidget *parent);

    QString getDirectoryPath() const;
    QString getFilename() const;
    QString getDescription() const;

public Q_SLOTS:
    void accept() override;

private Q_SLOTS:
    void selectFolder();

private:
    QLabel *m_infoLabel;
    QLineEdit *m_folder;
    QLineEdit *m_fileName;
    QTextEdit *m_description;
    QDialogButtonBox *m_buttons;
};
