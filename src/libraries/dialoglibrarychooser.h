#pragma once
// The library choosers: one small modal dialog, in four kinds, through which
// a library window lets the writer pick a library to open or to delete. The
// list shows every library of the kind (name; id under Qt::UserRole) in
// ascending id order, except the one left out; the box below describes the
// selected one. A chooser only reports the choice: it changes nothing.
//
// Callers make a new chooser for every request, run OwnDialogs::exec() and, when it is
// accepted, ask for the chosen library (null when nothing was chosen).
#include <QDialog>

#include <functional>
#include <memory>

class KvLibrary;
class KvLibraryBookmark;
class KvLibraryContact;
class KvLibraryPlace;
class KvLibraryPrompt;
class QLabel;
class QListWidget;
class QTextEdit;

namespace Ui {
class DialogLibraryChooser;
}

// What sets one kind of chooser apart from the others.
struct LibraryChooserKind
{
    const char *context;   // translation context of every text: the chooser's class name
    const char *listLabel; // names the kind, above the list
    const char *title;     // window title
    std::function<void(QListWidget *list, int excludeId)> fill; // the cache's library list
    std::function<KvLibrary *(int id)> lookup;                  // the cache's library by id
};

class DialogLibraryChooser : public QDialog
{
    Q_OBJECT
public:
    // excludeId: the library left out of the list (0 or -1: none).
    DialogLibraryChooser(QWidget *parent, int excludeId, const LibraryChooserKind &kind);
    ~DialogLibraryChooser() override;

    // The library of the selected row, looked up in the cache by the row's
    // id; null with no selection or when the cache knows no such library.
    KvLibrary *chosenLibrary() const;
    int chosenLibraryId() const; // -1 when no row is selected
    // The selected row's text, kept; empty with no selection.
    QString getLibraryName();

    // The texts a caller changes to ask which library to delete.
    void setDescriptionLabelText(const QString &text);
    QListWidget *libraryList() const;
    QLabel *descriptionLabel() const;
    QTextEdit *descriptionBox() const;

public Q_SLOTS:
    // Rejects the dialog.
    bool closeDialog();

private Q_SLOTS:
    void librarySelectionChanged();

private:
    QString text(const char *source) const;

    std::unique_ptr<Ui::DialogLibraryChooser> ui;
    LibraryChooserKind m_kind;
    QString m_libraryName;
};

// The four kinds, each with its typed choice.
class DialogPromptLibraries : public DialogLibraryChooser
{
    Q_OBJECT
public:
    DialogPromptLibraries(QWidget *parent, int excludeId);
    KvLibraryPrompt *getChosenLibrary() const;
};

class DialogBookmarkLibraries : public DialogLibraryChooser
{
    Q_OBJECT
public:
    DialogBookmarkLibraries(QWidget *parent, int excludeId);
    KvLibraryBookmark *getChosenLibrary() const;
};

class DialogContactLibraries : public DialogLibraryChooser
{
    Q_OBJECT
public:
    DialogContactLibraries(QWidget *parent, int excludeId);
    KvLibraryContact *getChosenLibrary() const;
};

class DialogPlaceLibraries : public DialogLibraryChooser
{
    Q_OBJECT
public:
    DialogPlaceLibraries(QWidget *parent, int excludeId);
    KvLibraryPlace *getChosenLibrary() const;
};
