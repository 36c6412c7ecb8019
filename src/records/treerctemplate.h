#pragma once
#include "model/rccodes.h"
#include "records/windowrctemplate.h"

#include <QTreeWidget>

class RcMetaComponent;

// The field tree of the template editor: "Template Values" (the template
// itself) with one child item per field. Hidden columns: 1 description, 2 a
// number of the caller's, 3 the field id, 4 a text of the caller's, 5 the
// field kind (which is also the index of the field's page; 6 is the
// template's page). A field is named by its id and kind together, since each
// kind counts its own ids; each field item also holds the field object it
// shows (fieldOf), so that an item whose field another editor of the same
// template deleted is told from the field that may have its id now.
// Choosing an item shows its page. New fields get temporary negative ids
// from the template and stay the editor's until it saves the template; a
// deleted stored field leaves the database at once, a deleted new one is
// freed. A template can have one date and time field at most; a locked
// template's tree has no context menu, and a stored field of a template that
// got records after the editor opened is not deleted either (that would
// delete the records' values for it).
class TreeRcTemplate : public QTreeWidget
{
    Q_OBJECT
public:
    explicit TreeRcTemplate(WindowRcTemplate *window);

    void initializeRootFieldItem();
    QTreeWidgetItem *addTemplateField(int id, const QString &label, const QString &description, int number,
                                      const QString &text, RceComponentType kind, RcMetaComponent *field = nullptr);
    // The field object the item shows; null for "Template Values".
    static RcMetaComponent *fieldOf(const QTreeWidgetItem *item);
    void updateLabel(int id, RceComponentType kind, const QString &label);
    // The root and the fields anew (WindowRcTemplate::fillFieldTree); no
    // item is current afterwards.
    void rebuild();
    // The item of the field (id and kind); null when there is none.
    QTreeWidgetItem *itemOf(int id, int kind) const;
    QTreeWidgetItem *rootItem() const { return m_root; }

    // Set by every added item; the editor's modified test reads it.
    bool isChanged() const { return m_changed; }
    void setChanged(bool changed) { m_changed = changed; }

public Q_SLOTS:
    void recordItemChanged();
    void contextMenu(const QPoint &pos);
    void newNumberField();
    void newStringField();
    void newDatetimeField();
    void newReferenceField();
    // Deletes the chosen field after a question. A field another editor of
    // the template deleted is not asked about: a message says so, nothing is
    // deleted and the tree shows what remains.
    void deleteField();

public:
    // Gives the new field (of the kind) a temporary id, the label and
    // weight 1, hands it to the editor (which holds it until a save) and
    // adds its item, made current.
    void addField(WindowRcTemplate::OwnedField field, const QString &label, RceComponentType kind);

private:
    bool m_changed = false;
    QTreeWidgetItem *m_root = nullptr;
    WindowRcTemplate *m_window = nullptr;
};
