#pragma once
#include <QDialog>

#include <functional>
#include <utility>

class QLineEdit;
class QTextEdit;

// Lets the writer pick a journal database file from anywhere so that the
// database manager can add a copy of it; offers the name and description
// that the file's `dbinfo` row holds, editable. A field the writer typed
// into keeps what was typed: the file fills a field only while it is empty
// or holds what the file chosen before filled in. OK without a file chosen
// says so in a bar, which goes once a file is chosen; otherwise OK hands the
// choices to the taker the opener set: when it refuses them (it says why),
// the dialog stays with them, so that the writer can change the name and
// try again.
class DialogDbExternal : public QDialog
{
    Q_OBJECT
public:
    explicit DialogDbExternal(QWidget *parent = nullptr);

    QString getFilePath() const;
    QString getName() const;
    QString getDescription() const;
    // What OK does with the choices: true when they were taken (the dialog
    // then closes), false to keep the dialog open with them. Without one, OK
    // closes the dialog.
    void setTaker(std::function<bool()> take) { m_take = std::move(take); }
    // The key of the bar that says no file was chosen.
    static const char kNoFileNotice[];

public Q_SLOTS:
    void selectDbFile();
    void onOk();

private:
    QLineEdit *m_pathField;
    QLineEdit *m_nameField;
    QTextEdit *m_descriptionField;
    std::function<bool()> m_take;
    // What the file chosen last filled in, to tell it from the writer's typing.
    QString m_nameFromFile;
    QString m_descriptionFromFile;
};
