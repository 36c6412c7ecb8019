#pragma once
#include "app/windowmain.h"
#include "model/rccodes.h"
#include "records/templatevalues.h"

#include <QIcon>
#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class ListRcTemplates;
class QLabel;
class QMenu;
class QToolBar;
class RcMetaComponent;
class RcFieldPage;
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
// fields, one page per field kind beside the field tree. The window holds
// what the writer changes, for each item it showed (TemplateValues, as shown
// and as edited), and the fields the writer adds (the window's own, with
// temporary negative ids, until a save): nothing of the cached template
// changes before "Save Template", so another window, a record form or
// another editor's save sees the template as stored. "Save Template" puts
// into the cached template and fields what the writer changed in this window
// since it showed them or last saved them, and leaves every other part as
// it is then (a newer value another editor stored included); where another
// editor stored a different value for a part changed here too, the writer
// is asked whether to replace it (SaveMerge). It then writes the template
// with every field, hands the added fields to it, files it in the folder the
// editor was opened for and refreshes the template list that opened it. A
// save that fails leaves the cached template and fields as they were and
// keeps the writer's changes in the window. After a save the window compares
// with what was stored. A template that had records when the editor opened
// is locked: no field can be added or deleted and no reference field can
// change its kind, while names and descriptions can still be changed.
//
// A template deleted in another window (or, for a new template, its folder)
// is never saved again: "Save Template" says why and closes the editor, and
// closing the changed editor says the same instead of asking.
//
// A template has one date and time field at most (fieldLimit). Two editors
// of one template may each add one: the later save refuses its own with the
// message the field tree gives (naming the field and the one stored), leaves
// it out and frees it, and stores the rest of what the editor holds.
//
// A save tells the other editors of the template: their titles take the name
// it stored.
//
// Two editors of one template share its cached field objects. A field one of
// them deletes (at once, in the database too) is gone for the other: choosing
// or deleting its item there says so and the tree shows what remains, and
// changes made to it there are not stored (that would bring it back): "Save
// Template" stores the rest of the template and names each such field in a
// message. Choosing or deleting a field of a template deleted elsewhere says
// that the template went and closes the editor, as "Save Template" does.
//
// Closing a modified template asks whether to save it; Save does what "Save
// Template" does. Discard drops what the window holds: the changes, and the
// fields added here, which it frees (nothing else ever saw them). A field
// deleted here stays deleted: that happened at once. Closing hides the
// window and stores its size and position (group "WindowRcTemplate").
class WindowRcTemplate : public WindowMain
{
    Q_OBJECT
public:
    // A field the window made and holds: freed as the kind it was made as.
    using OwnedField = std::unique_ptr<RcMetaComponent, void (*)(RcMetaComponent *)>;
    template<class M>
    static OwnedField own(std::unique_ptr<M> field)
    {
        return OwnedField(field.release(), [](RcMetaComponent *f) { delete static_cast<M *>(f); });
    }

    // templateId below 1: a new template "New Template".
    WindowRcTemplate(ListRcTemplates *owner, RcTemplateFolder *folder, int templateId);
    ~WindowRcTemplate() override;

    // Leaves the page shown (the window takes what it holds) and shows page
    // `idPage` (the field kind; 6 the template's page) for the field object
    // `field` (its item's), whose id is `idField`. A field another editor
    // deleted shows no page: a message says so and the tree is rebuilt.
    void switchPage(int idField, int idPage, RcMetaComponent *field);
    // Takes what the page shown holds and renames the field's tree item.
    void saveCurrentPageValues();
    void highlightComponentTitleText();
    // Whether the window holds a change not stored yet: an edit (the page
    // shown included, which the window takes), or a field added here.
    bool templateWasModified();
    // Whether the field is one of the template's, or one added here: false
    // when another editor of the template deleted it (or for null).
    bool holdsField(RcMetaComponent *field) const;
    // Whether the field is one added here and not stored yet.
    bool isNewField(const RcMetaComponent *field) const;
    // The field was deleted here: its changes go, and a field added here is freed.
    void forgetField(RcMetaComponent *field);
    // Takes a field the tree made for the template (its id a temporary one):
    // the window holds it until a save hands it to the template; Discard,
    // or deleting it, frees it. Returns it.
    RcMetaComponent *addNewField(OwnedField field);
    // How many fields of the kind the template has with those added here.
    int fieldCount(RceComponentType kind) const;
    // How many fields of the kind a template may have; -1 for no limit.
    static int fieldLimit(RceComponentType kind);
    // The refusal of a field beyond that limit.
    static QString fieldLimitText(RceComponentType kind);
    // Another editor stored the template: the title names it as stored now.
    void followStoredName();
    // The tree's items: the template's fields, then those added here, each
    // kind in the tree's order, each named as this window holds it.
    void fillFieldTree(TreeRcTemplate *tree);
    // When another window deleted the template: says that it could not be
    // `done` ("changed"), lets go of it and closes the editor; true then.
    // Said in a box as the answer to a command; found `byItself` (as the
    // writer chose a field), in a bar of the window the writer is left with.
    bool letGoIfTemplateGone(const QString &done, bool byItself = false);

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
    // What the window holds for one item between saves.
    struct Draft
    {
        RcMetaComponent *field = nullptr; // null: the template itself
        TemplateValues shown;             // as the window showed it, or last stored it
        TemplateValues form;              // as the pages hold it now
    };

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
    // The window that tells what made the editor close: the record manager
    // that opened it while it shows, otherwise the editor.
    QWidget *leftWith() const;
    // The folder the editor files the template in, while no other window has deleted it.
    RcTemplateFolder *heldFolder() const;
    Draft *findDraft(const RcMetaComponent *field);
    // What the window holds for the item (null: the template), made from
    // what it holds now unless the writer changed it here already.
    Draft &draftFor(RcMetaComponent *field);
    RcFieldPage *fieldPage(int kind) const;
    // Puts the merged changes into the cached template and fields; `undo`
    // learns how to put each back.
    void takeChanges(QList<std::function<void()>> *undo);
    // The fields added here that the template may not take (beyond a
    // fieldLimit with the fields it holds, another editor's stored ones
    // among them), in the order they were added.
    QList<RcMetaComponent *> fieldsBeyondLimits() const;
    // Says that the field (one fieldsBeyondLimits gave) was not stored, and why.
    void tellFieldRefused(const RcMetaComponent *field) const;
    // The fields added here join the template for its store (but those left
    // out), or leave it again.
    void handNewFieldsTo(RcTemplate *tmpl, const QList<RcMetaComponent *> &leftOut);
    void takeNewFieldsFrom(RcTemplate *tmpl);
    // Drops every change and every field added here (Discard, or a template
    // that went); the tree shows the template as stored.
    void dropHeldChanges();
    // After a save: the tree anew under the stored ids, the shown field
    // current again and its page standing for what was stored.
    void showStored(RcMetaComponent *shown);

    std::unique_ptr<Ui::WindowRcTemplate> ui;
    bool m_locked = false;
    int m_currentFieldId = 0;
    int m_currentPage = 0;
    int m_templateId = -1;
    int m_currentKind = 0;
    RcMetaComponent *m_currentField = nullptr; // the field the page shown stands for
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
    QList<Draft> m_drafts;                     // the items shown since the last save
    std::vector<OwnedField> m_newFields;       // added here since the last save, in order
    QString m_storedName;                      // the template's name as stored, for messages
    bool m_gone = false;                       // deleted elsewhere, and said so
    bool m_titleShowsLock = true;              // " (Locked)" or " (Unlocked)" until the first save
    QIcon m_deleteIcon;
    QIcon m_toolsIcon;
    QMenu *m_editMenu = nullptr;
    QMenu *m_fileMenu = nullptr;
    QToolBar *m_toolBar = nullptr;
    QPointer<ListRcTemplates> m_owner;
};
