/*
 * Shows a template's fields as children of one root item and turns the user's choices into calls
 * on the editor window, which holds the field objects. Each item carries its field's id and kind
 * as texts and the field's address as data, so a selection or a deletion is worked out from the
 * item alone. The new-field slots fill in a field object and pass it to addField, which registers
 * it with the window before its item is made. Deleting ends in rebuild, which discards the items
 * and has the window fill the tree again.
 */
#include "records/treerctemplate.h"

#include "base/notices.h"
#include "base/owndialogs.h"
#include "base/seams.h"
#include "model/rcmeta.h"
#include "model/rctemplate.h"
#include "records/windowrctemplate.h"
#include "records/recordparts.h"
#include "storage/kvdbbuffer.h"
#include "widgets/deletedelsewhere.h"

#include <QMenu>

TreeRcTemplate::TreeRcTemplate(WindowRcTemplate *window)
    : QTreeWidget(nullptr)
    , m_window(window)
{
    setColumnCount(1);
    clear();
    initializeRootFieldItem();
    // The lock is read once, at construction. A template that gets its first record later keeps
    // its menu, so deleteField counts the records again. The window is used here without a null
    // test, so it must exist and know its lock state by now.
    if (!m_window->isLocked()) {
        setContextMenuPolicy(Qt::CustomContextMenu);
        connect(this, &QWidget::customContextMenuRequested, this, &TreeRcTemplate::contextMenu);
    }
    connect(this, &QTreeWidget::itemSelectionChanged, this, &TreeRcTemplate::recordItemChanged);
}

void TreeRcTemplate::initializeRootFieldItem()
{
    setColumnCount(1);
    // Six texts are stored though one column is shown, because a tree item keeps data for columns
    // the view does not display. Id 0 and kind 6 make a click on this item call switchPage(0, 6,
    // null).
    m_root = new QTreeWidgetItem(this, {tr("Template Values"), QString(), QStringLiteral("-1"), QStringLiteral("0"),
                                        QString(), QStringLiteral("6")});
    m_root->setExpanded(true);
}

QTreeWidgetItem *TreeRcTemplate::addTemplateField(int id, const QString &label, const QString &description, int number,
                                                  const QString &text, RceComponentType kind, RcMetaComponent *field)
{
    setColumnCount(1);
    auto *item = new QTreeWidgetItem({label, description, QString::number(number), QString::number(id), text,
                                      QString::number(int(kind))});
    // The item holds just the address and does not own the field, so it must not be followed once
    // the window has let the field go. A null field is stored as 0 and comes back from fieldOf as
    // null.
    item->setData(0, Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(field)));
    // With a root, the root owns the item and clearing the tree deletes it. Without one, the item
    // has no parent and belongs to the caller.
    if (m_root) {
        m_root->addChild(item);
        m_root->setExpanded(true);
    }
    // Set for a stored field's item as well as a new one's, so after filling the tree it stays
    // true until setChanged(false).
    m_changed = true;
    return item;
}

RcMetaComponent *TreeRcTemplate::fieldOf(const QTreeWidgetItem *item)
{
    return item ? reinterpret_cast<RcMetaComponent *>(item->data(0, Qt::UserRole).value<quintptr>()) : nullptr;
}

void TreeRcTemplate::updateLabel(int id, RceComponentType kind, const QString &label)
{
    if (QTreeWidgetItem *item = itemOf(id, kind))
        item->setText(0, label);
}

QTreeWidgetItem *TreeRcTemplate::itemOf(int id, int kind) const
{
    if (!m_root)
        return nullptr;
    // Both numbers must match: number field 4 and text field 4 are different items. The root is
    // not among its own children, so it is never returned.
    for (int i = 0; i < m_root->childCount(); ++i) {
        QTreeWidgetItem *item = m_root->child(i);
        if (item->text(3).toInt() == id && item->text(5).toInt() == kind)
            return item;
    }
    return nullptr;
}

void TreeRcTemplate::rebuild()
{
    // This deletes the items, the root included, so m_root is reset before anything can use it and
    // item pointers taken earlier are invalid afterwards.
    clear();
    m_root = nullptr;
    initializeRootFieldItem();
    m_window->fillFieldTree(this);
}

void TreeRcTemplate::recordItemChanged()
{
    const QList<QTreeWidgetItem *> selected = selectedItems();
    // Clearing the tree or deselecting also emits the signal, with nothing selected; the page
    // shown then stays.
    if (selected.isEmpty())
        return;
    m_window->switchPage(selected.first()->text(3).toInt(), selected.first()->text(5).toInt(),
                         fieldOf(selected.first()));
}

void TreeRcTemplate::contextMenu(const QPoint &pos)
{
    // A current item that is not selected gives no menu. With no current item the menu still
    // opens, so a field can be added, and deleteField returns by itself.
    if (currentItem() && !currentItem()->isSelected())
        return;
    QMenu menu(this);
    connect(menu.addAction(tr("New Number Field...")), &QAction::triggered, this, &TreeRcTemplate::newNumberField);
    connect(menu.addAction(tr("New Text Field...")), &QAction::triggered, this, &TreeRcTemplate::newStringField);
    connect(menu.addAction(tr("New Date and Time Field...")), &QAction::triggered, this,
            &TreeRcTemplate::newDatetimeField);
    connect(menu.addAction(tr("New Reference Field...")), &QAction::triggered, this,
            &TreeRcTemplate::newReferenceField);
    menu.addSeparator();
    connect(menu.addAction(tr("Delete Field...")), &QAction::triggered, this, &TreeRcTemplate::deleteField);
    OwnDialogs::exec(menu, mapToGlobal(pos));
}

void TreeRcTemplate::addField(WindowRcTemplate::OwnedField field, const QString &label, RceComponentType kind)
{
    RcTemplate *tmpl = m_window->rcTemplate();
    if (!tmpl || !field)
        return;
    const int id = tmpl->getNextNewComponentId();
    // These setters come before the move below, which leaves this pointer empty; later steps use
    // the pointer the window returns.
    field->setId(id);
    field->setLabel(label);
    field->setWeight(1);
    // The editor holds it until it saves the template.
    RcMetaComponent *made = m_window->addNewField(std::move(field));
    QTreeWidgetItem *item = addTemplateField(id, label, QString(), 6, QString(), kind, made);
    // Selecting the item runs recordItemChanged at once, so switchPage has already been called for
    // the new field when the next line runs.
    setCurrentItem(item);
    m_window->highlightComponentTitleText();
}

void TreeRcTemplate::newNumberField()
{
    auto field = std::make_unique<RcMetaNumber>();
    field->setRecordType(RCE_SINGLE);
    field->setNumberType(RCN_INTEGER);
    field->setGuiType(RCG_TEXT);
    field->setMinNum(0);
    field->setMaxNum(0);
    field->setUnitGroupId(-1);
    field->setDefaultUnitId(-1);
    field->setRequired(false);
    field->setDisplayTimeline(false);
    addField(WindowRcTemplate::own(std::move(field)), tr("New Number Field"), RCE_NUMBER);
    m_changed = true;
}

void TreeRcTemplate::newStringField()
{
    auto field = std::make_unique<RcMetaString>();
    field->setDisplayTimeline(false);
    addField(WindowRcTemplate::own(std::move(field)), tr("New Text Field"), RCE_STRING);
}

void TreeRcTemplate::newDatetimeField()
{
    // Its own or one added in the editor and not stored yet (one another
    // editor adds meanwhile is refused by the later save).
    if (m_window->fieldCount(RCE_DATETIME) >= WindowRcTemplate::fieldLimit(RCE_DATETIME)) {
        Seams::messageBox({nullptr, QMessageBox::NoIcon, QString(), WindowRcTemplate::fieldLimitText(RCE_DATETIME),
                           QString(), QMessageBox::Ok, QMessageBox::NoButton});
        return;
    }
    auto field = std::make_unique<RcMetaDate>();
    field->setDateType(RCD_DATETIME);
    addField(WindowRcTemplate::own(std::move(field)), tr("New Datetime Field"), RCE_DATETIME);
}

void TreeRcTemplate::newReferenceField()
{
    auto field = std::make_unique<RcMetaReference>();
    field->setReferenceType(RCR_JOURNAL);
    addField(WindowRcTemplate::own(std::move(field)), tr("New Reference Field"), RCE_REFERENCE);
}

void TreeRcTemplate::deleteField()
{
    QTreeWidgetItem *item = currentItem();
    if (!item || item->treeWidget() != this || !item->isSelected())
        return;
    const int kind = item->text(5).toInt();
    // "Template Values" is no field: nothing to delete.
    const bool isField = kind == RCE_DATETIME || kind == RCE_NUMBER || kind == RCE_REFERENCE || kind == RCE_STRING;
    RcMetaComponent *field = isField ? fieldOf(item) : nullptr;
    if (isField && m_window->letGoIfTemplateGone(tr("changed")))
        return;
    // The address is checked against the window's fields before anything reads through it, since
    // the item may have outlived its field. The message takes its name from the item, so it must
    // come before rebuild.
    if (isField && !m_window->holdsField(field)) {
        DeletedElsewhere::tellGone(nullptr, tr("Record Template Editor"), tr("field"), item->text(0), tr("deleted"));
        rebuild();
        setCurrentItem(m_root);
        return;
    }
    // Records made since the editor opened lock the stored fields too:
    // deleting one would delete the values those records hold for it.
    RcTemplate *tmpl = m_window->rcTemplate();
    // Temporary ids are negative, so a field with id -2 skips this test and goes on to the
    // question, while stored field 14 stops here as soon as its template has one record.
    if (field && field->getId() > 0 && tmpl && tmpl->getId() > 0 && gpBuf
        && gpBuf->getCountTemplateInstancesForTemplate(tmpl->getId()) >= 1) {
        Seams::information(nullptr, QString(), tr("Field Cannot Be Deleted \n\n"),
                           tr("Records have been made with this template since its editor was opened, so its fields "
                              "are locked now: deleting one would delete the values the records hold for it."));
        return;
    }
    const auto answer = Seams::question(nullptr, QString(),
                                        tr("Are you sure that you want to delete the field of : \n\n'")
                                            + Seams::elided(item->text(0)) + QStringLiteral("' \n"),
                                        QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton,
                                        tr("Note that this will PERMANENTLY DELETE THIS FIELD from this template. "));
    if (answer != QMessageBox::Yes)
        return;
    // A field that was never stored needs no database call; a stored one is forgotten by the
    // window only after the database has deleted it, so a refusal leaves it in the editor.
    if (m_window->isNewField(field)) {
        // Only the editor held it: it goes with its changes.
        m_window->forgetField(field);
    } else if (tmpl && field && gpBuf) {
        // Under the id it has now: another editor's save may have stored a new field since.
        if (gpBuf->deleteRcMetaComponent(RceComponentType(kind), field->getId(), tmpl)) {
            m_window->forgetField(field);
            Notices::saved(this);
        } else {
            RecordParts::tellRefused(this, tr("The field could not be deleted"),
                                     tr("The field and the values records hold for it are still stored. "));
        }
    }
    // Needed after a deletion because the old item still holds the address of a field the window
    // has let go. Making the root current then switches to the template's page, away from the
    // deleted field's.
    rebuild();
    setCurrentItem(m_root);
}
