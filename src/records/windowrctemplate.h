#pragma once
#include "app/windowmain.h"

#include <QIcon>
#include <QList>
#include <QPointer>
#include <QString>

#include <memory>

class ListRcTemplates;
class QLabel;
class QMenu;
class QToolBar;
class RcMetaComponent;
class RcPageDate;
class RcPageGeneral;
class RcPageNumber;
class RcPageReference;
class RcPageString;
class RcTemplate;
class RcTemplateFolder;
class TreeRcTemplate;
namespace Ui {
class WindowRcTemplate;
}

// The record template editor: the template's name and description and its
// fields, one page per field kind beside the field tree. All editing
// happens on the cached template and field objects; "Save Template" writes
// the template with every field, files it in the folder the editor was
// opened for and refreshes the template list that opened it. A template that
// had records when the editor opened is locked: no field can be added or
// deleted and no reference field can change its kind, while names and
// descriptions can still be changed.
//
// A template deleted in another window (or, for a new template, its folder)
// is never saved again: "Save Template" says why and closes the editor, and
// closing the changed editor says the same instead of asking.
//
// Two editors of one template share its cached field objects. A field one of
// them deletes is gone for the other too: choosing or deleting its item
// there says so and the tree shows what remains, and changes made to it
// there are not stored (that would bring it back): "Save Template" stores
// the rest of the template and names each such field in a message. Choosing
// or deleting a field of a template deleted elsewhere says that the template
// went and closes the editor, as "Save Template" does.
//
// Closing a modified template asks whether to save it; Save does what "Save
// Template" does. Discard puts back what this window changed in the cached
// template and fields and takes out the fields it added, so that no list,
// record form or later save shows or stores the discarded changes (a field
// deleted here stays deleted: that happened at once). Closing hides the
// window and stores its size and position (group "WindowRcTemplate").
class WindowRcTemplate : public WindowMain
{
    Q_OBJECT
public:
    // templateId below 1: a new template "New Template".
    WindowRcTemplate(ListRcTemplates *owner, RcTemplateFolder *folder, int templateId);
    ~WindowRcTemplate() override;

    // Leaves the page shown (copying it into its object) and shows page
    // `idPage` (the field kind; 6 the template's page) for the field object
    // `field` (its item's), whose id is `idField`. A field another editor
    // deleted shows no page: a message says so and the tree is rebuilt.
    void switchPage(int idField, int idPage, RcMetaComponent *field);
    // Copies the page shown into its object and renames the field's tree item.
    void saveCurrentPageValues();
    void highlightComponentTitleText();
    // Whether something was changed since the opening or the last save.
    bool templateWasModified();
    // Whether the field is still one of the template's: false when another
    // editor of the template deleted it (or for null).
    bool holdsField(RcMetaComponent *field) const;
    // The field was deleted here: its changes went with it, nothing to report.
    void forgetEdits(const RcMetaComponent *field);
    // The field tree added the field to the template (not stored until saved).
    void noteAdded(RcMetaComponent *field);
    // When another window deleted the template: says that it could not be
    // `done` ("changed"), lets go of it and closes the editor; true then.
    bool letGoIfTemplateGone(const QString &done);

    bool isLocked() const { return m_locked; }
    RcTemplate *rcTemplate() const { return m_template; }
    TreeRcTemplate *fieldTree() const { return m_tree; }
    int currentPage() const { return m_currentPage; }
    int currentFieldId() const { return m_currentFieldId; }
    RcPageGeneral *generalPage() const { return m_generalPage; }
    RcPageString *stringPage() const { return m_stringPage; }
    RcPageDate *datePage() const { return m_datePage; }
    RcPageReference *referencePage() const { return m_referencePage; }
    RcPageNumber *numberPage() const { return m_numberPage; }

public Q_SLOTS:
    // Saves the template; a save that fails is reported and the changes stay.
    // False, after a message, when the template was deleted in another window.
    bool saveTemplate();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void createMenus();
    void initializeLayout();
    void initializeContent();
    void initializeConnections();
    void createStatusBar();
    void setTitle(bool withLock);
    // Whether another window deleted the template (or a new template's folder) meanwhile.
    bool wasDeletedElsewhere() const;
    // Says so; from then on the editor holds nothing it could save.
    void tellDeletedElsewhere();
    // The folder the editor files the template in, while no other window has deleted it.
    RcTemplateFolder *heldFolder() const;
    // Remembers that the field was changed here, under the name it had before.
    void noteEdited(RcMetaComponent *field, const QString &nameBefore);
    // Remembers what the pages edit of the field (null: of the template) as
    // it is before a page shows it, unless remembered since the last save.
    void keepShownState(RcMetaComponent *field);
    // Discarding: the template and the fields take back what they were
    // before this window changed them, and the fields added here leave the
    // template, so that the cache holds the template as stored again.
    void putBackShownStates();

    std::unique_ptr<Ui::WindowRcTemplate> ui;
    bool m_locked = false;
    bool m_modified = false;
    int m_currentFieldId = 0;
    int m_currentPage = 0;
    int m_templateId = -1;
    int m_currentKind = 0;
    TreeRcTemplate *m_tree = nullptr;
    RcPageDate *m_datePage = nullptr;
    QWidget *m_emptyPage = nullptr;
    RcPageNumber *m_numberPage = nullptr;
    RcPageReference *m_referencePage = nullptr;
    RcPageString *m_stringPage = nullptr;
    RcPageGeneral *m_generalPage = nullptr;
    RcTemplate *m_template = nullptr;
    std::unique_ptr<RcTemplate> m_newTemplate; // until the cache takes it at its first save
    // Whether the template is filed in its folder: a new one from the save
    // that files it on (a save whose filing failed tries again).
    bool m_filed = false;
    int m_folderId = -1;                       // looked up at each save: a deleted folder files nothing
    RcTemplateFolder *m_folder = nullptr;      // the cache's object: compared, never read
    struct EditedField
    {
        RcMetaComponent *field;
        QString name; // as it was before the changes, for messages
    };
    QList<EditedField> m_editedFields;         // changed since the last save
    struct ShownState
    {
        RcMetaComponent *field = nullptr; // null: the template itself
        QString name;
        QString description;
        bool timeline = false;
        int referenceKind = 0;
        int unitGroup = -1;
        int defaultUnit = -1;
    };
    QList<ShownState> m_shownStates;           // as the pages first showed them since the last save
    QList<RcMetaComponent *> m_addedFields;    // added here since the last save
    bool m_templateEdited = false;             // its name or description changed since the last save
    QString m_storedName;                      // the template's name as stored, for messages
    bool m_gone = false;                       // deleted elsewhere, and said so
    QIcon m_deleteIcon;
    QIcon m_toolsIcon;
    QMenu *m_editMenu = nullptr;
    QMenu *m_fileMenu = nullptr;
    QToolBar *m_toolBar = nullptr;
    QPointer<ListRcTemplates> m_owner;
};
