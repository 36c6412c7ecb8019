// Browsing in the prompt manager: collection and subcollection choice, the
// prompt list with its category and favourites filters, the selection of a
// prompt and its insertion into the entry editor.
#include "base/seams.h"
#include "base/tracelog.h"
#include "journals/windowjedit.h"
#include "libraries/librarytext.h"
#include "libraries/windowprompts.h"
#include "model/kvcategory.h"
#include "model/kvcollectionprompt.h"
#include "model/kvlibraryprompt.h"
#include "model/kvprompt.h"
#include "storage/kvdbbuffer.h"
#include "ui_windowprompts.h"
#include "widgets/listbookmarks.h"
#include "widgets/listcategories.h"
#include "widgets/listprompts.h"
#include "base/longtext.h"

#include <QTreeWidgetItemIterator>

// ---- Collections and subcollections ----

void WindowPrompts::refillCollections(int selectId)
{
    {
        // The box's signals are blocked while its rows change, so that no selection handler sees a
        // half-filled box; the one call after this block then runs with the final row.
        const QSignalBlocker blocker(ui->collectionCombo);
        ui->collectionCombo->clear();
        gpBuf->loadPromptCollectionsCombo(ui->collectionCombo, m_library);
        // Starts the record of shown collections afresh. refillSubcollections only adds to it, so
        // between two runs of this method it gathers collections and subcollections alike; went()
        // is later asked whether one of them has been deleted or replaced.
        m_shownCollections.clear();
        for (int i = 0; i < ui->collectionCombo->count(); ++i)
            m_shownCollections.hold(gpBuf->getPromptCollection(ui->collectionCombo->itemData(i).toInt()));
        // findData gives -1 for an id that is not in the box, and the next test turns that into
        // the first row. With three rows and an id none of them has, the index goes from -1 to 0;
        // with an empty box it stays -1.
        int index = selectId >= 0 ? ui->collectionCombo->findData(selectId) : -1;
        if (index < 0 && ui->collectionCombo->count() > 0)
            index = 0;
        ui->collectionCombo->setCurrentIndex(index);
    }
    // Needed because the blocked box told nobody of its new row. An index of -1 leads to
    // enterNoCollectionState.
    changedCollectionSelection(ui->collectionCombo->currentIndex());
}

// Fills the second box from m_currentCollectionId, which the caller must have set before. A
// selectId of -1, or one that is not listed, takes the first row.
void WindowPrompts::refillSubcollections(int selectId)
{
    {
        const QSignalBlocker blocker(ui->subcollectionCombo);
        gpBuf->loadPromptSubcollections(m_currentCollectionId, ui->subcollectionCombo);
        for (int i = 0; i < ui->subcollectionCombo->count(); ++i)
            m_shownCollections.hold(gpBuf->getPromptCollection(ui->subcollectionCombo->itemData(i).toInt()));
        int index = selectId >= 0 ? ui->subcollectionCombo->findData(selectId) : -1;
        if (index < 0 && ui->subcollectionCombo->count() > 0)
            index = 0;
        ui->subcollectionCombo->setCurrentIndex(index);
    }
    changedSubcollectionSelection(ui->subcollectionCombo->currentIndex());
}

// First step of a chain: the collection chosen here fills the subcollection box, whose handler
// sets the labels and reloads the prompt list. The m_current members change only after the pending
// prompt was dealt with.
void WindowPrompts::changedCollectionSelection(int index)
{
    qCDebug(lcLibraries).nospace() << "In WindowPrompts::changedCollectionSelection...indexCombo=" << index;
    // Pending changes belong to the subcollection shown until now.
    if (!savePendingPrompt(false)) {
        // m_currentCollectionId still names the old collection here, which is how the boxes can be
        // put back to it.
        stayOnShownPrompt();
        refreshQualifierLabels();
        return;
    }
    if (index < 0) {
        enterNoCollectionState();
        return;
    }
    // Cleared first, so that a collection the buffer does not find leaves no description of the
    // former one.
    ui->collectionDescription->clear();
    m_currentCollectionId = ui->collectionCombo->itemData(index).toInt();
    m_currentCollectionName = ui->collectionCombo->itemText(index);
    if (const KvCollectionPrompt *collection = gpBuf->getPromptCollection(m_currentCollectionId))
        ui->collectionDescription->setHtml(LibraryText::greyDescription(collection->getDescription()));
    refillSubcollections(-1);
}

// The index passed in is not used. Saving the pending prompt may find its subcollection deleted
// and refill both boxes, so the row is read from the box after the save.
void WindowPrompts::changedSubcollectionSelection(int)
{
    qCDebug(lcLibraries) << "In WindowPrompts::changedSubcollectionSelection";
    if (!savePendingPrompt(false)) {
        stayOnShownPrompt();
        refreshQualifierLabels();
        return;
    }
    const int index = ui->subcollectionCombo->currentIndex();
    if (index < 0) {
        enterNoSubcollectionState();
        return;
    }
    m_currentSubcollectionName = ui->subcollectionCombo->itemText(index);
    m_currentSubcollectionId = ui->subcollectionCombo->itemData(index).toInt();
    const KvCollectionPrompt *subcollection = gpBuf->getPromptCollection(m_currentSubcollectionId);
    ui->subcollectionDescription->clear();
    // The row that stands for the collection itself gets no description here, as
    // changedCollectionSelection has already shown that text in the other field.
    if (subcollection && !showsCollectionItself())
        ui->subcollectionDescription->setHtml(LibraryText::greyDescription(subcollection->getDescription()));
    setQualifierLabels(subcollection, labelParent(subcollection));
    // The reload empties the details and selects no prompt, so the detail widgets are disabled
    // after it until a prompt is shown.
    redisplayPromptList();
    disablePromptAttributeWidgets(true);
}

void WindowPrompts::refreshQualifierLabels()
{
    // An id of 0 is the state set by enterNoSubcollectionState: its labels were cleared and must
    // stay so.
    if (m_currentSubcollectionId <= 0 || !gpBuf)
        return;
    const KvCollectionPrompt *subcollection = gpBuf->getPromptCollection(m_currentSubcollectionId);
    // One that another window deleted meanwhile (a newer one may have its id) has no labels to show.
    if (!subcollection || m_shownCollections.went(m_currentSubcollectionId, subcollection))
        return;
    setQualifierLabels(subcollection, labelParent(subcollection));
}

// Gives the object whose labels fill the blank ones: the subcollection's direct parent, or the
// object itself when it has no parent. The result is null when there is no subcollection.
const KvCollectionPrompt *WindowPrompts::labelParent(const KvCollectionPrompt *subcollection) const
{
    if (!subcollection)
        return nullptr;
    // The collection's own prompts take its labels, blank or not.
    if (subcollection->getParentId() <= 0)
        return subcollection;
    return gpBuf->getPromptCollection(subcollection->getParentId());
}

// The row test matters when nothing is chosen: both ids are 0 then and would compare equal,
// although no collection is shown.
bool WindowPrompts::showsCollectionItself() const
{
    return ui->subcollectionCombo->currentIndex() >= 0 && m_currentSubcollectionId == m_currentCollectionId;
}

// Sets the three qualifier labels and records the matching names, which savePrompt hands to
// PromptValues::fields for naming the fields in a merge.
void WindowPrompts::setQualifierLabels(const KvCollectionPrompt *subcollection, const KvCollectionPrompt *collection)
{
    if (!subcollection)
        return;
    const struct
    {
        QLabel *label;
        QString own;
        QString inherited;
    } labels[] = {
        {ui->preLabel, subcollection->getPreLabel(), collection ? collection->getPreLabel() : QString()},
        {ui->post1Label, subcollection->getPostLabel1(), collection ? collection->getPostLabel1() : QString()},
        {ui->post2Label, subcollection->getPostLabel2(), collection ? collection->getPostLabel2() : QString()},
    };
    // A blank label of the subcollection takes its collection's. A label as
    // long as an import may make it is shortened: it sets the window's width.
    m_qualifierNames.clear();
    // Each round appends one name, even an empty one, because the names are later looked up by
    // position: 0 for pre, 1 for post1, 2 for post2.
    for (const auto &l : labels) {
        // Trimming makes a label of spaces count as blank. An own label of two spaces under a
        // collection labelled "Mood" shows "Mood", while " Place " shows "Place".
        const QString own = l.own.trimmed();
        if (!own.isEmpty())
            l.label->setText(LibraryText::withoutShortcutMarks(LibraryText::caption(own)));
        else if (collection)
            l.label->setText(LibraryText::withoutShortcutMarks(LibraryText::caption(l.inherited)));
        // The name is kept at full length; only the text of the widget is shortened.
        m_qualifierNames.append(!own.isEmpty() ? own : l.inherited);
    }
}

// Leaves the window with an empty list and empty, disabled details. The selection handlers reach
// it only after a successful savePendingPrompt, so the save below normally finds nothing to do.
void WindowPrompts::enterNoSubcollectionState()
{
    // Has to precede the reset of m_currentSubcollectionId: with an id of 0 savePrompt would drop
    // a newly typed prompt without storing it.
    savePendingPrompt(false);
    {
        const QSignalBlocker blocker(m_promptList);
        m_promptList->clearAll();
    }
    ui->subcollectionDescription->clear();
    ui->preLabel->clear();
    ui->post1Label->clear();
    ui->post2Label->clear();
    m_qualifierNames.clear();
    ui->promptListGroup->setTitle(QString());
    clearPrompt();
    disablePromptAttributeWidgets(true);
    // Nothing to put a new prompt in.
    m_currentSubcollectionId = 0;
    m_currentSubcollectionName.clear();
}

// Clears the collection's own state and then does the same for the subcollection. The box is
// emptied with its signals blocked, so that the subcollection handler does not run in between.
void WindowPrompts::enterNoCollectionState()
{
    m_currentCollectionId = 0;
    m_currentCollectionName.clear();
    ui->collectionDescription->clear();
    {
        const QSignalBlocker blocker(ui->subcollectionCombo);
        ui->subcollectionCombo->clear();
    }
    enterNoSubcollectionState();
}

// ---- The prompt list ----

void WindowPrompts::redisplayPromptList()
{
    qCDebug(lcLibraries) << "In WindowPrompts::redisplayPromptList";
    // Saves while the details still hold the text, since clearPrompt below wipes them.
    savePendingPrompt(false);
    // Has to run before the load, which filters by m_categoryFilterId.
    dropCategoryFilterThatWent();
    {
        const QSignalBlocker blocker(m_promptList);
        m_promptList->clearAll();
        gpBuf->loadPromptList(m_currentSubcollectionId, m_categoryFilterId, m_promptList,
                              ui->favoritesOnlyBox->isChecked());
        // Sorted while signals are still blocked. clickedFavoritesOnlyCheckbox fills the same list
        // without this step.
        m_promptList->sortItems(Qt::AscendingOrder);
    }
    holdListedPrompts();
    QString title = tr("Prompts for '") + LibraryText::nameInTitle(m_currentSubcollectionName) + QStringLiteral("' ");
    if (m_categoryFilterId != 0)
        title += tr(" (Filtered by Topic of '") + LibraryText::nameInTitle(m_categoryFilterName)
                 + tr("' and its child topics) ");
    ui->promptListGroup->setTitle(LibraryText::withoutShortcutMarks(title));
    // No row is selected after a reload, so the details must not go on showing a prompt of the
    // former list.
    clearPrompt();
    m_promptList->setFocus(Qt::OtherFocusReason);
}

void WindowPrompts::clickedFavoritesOnlyCheckbox()
{
    qCDebug(lcLibraries) << "In WindowPrompts::clickedFavoritesOnlyCheckbox";
    // Only the rows change: they come in the cache's order, unsorted, and the
    // list's title stays as it is.
    if (!savePendingPrompt(false)) {
        // The box has already changed when this runs, so a refused save turns it back; the list
        // then still matches the box.
        ui->favoritesOnlyBox->setChecked(!ui->favoritesOnlyBox->isChecked());
        return;
    }
    dropCategoryFilterThatWent();
    {
        const QSignalBlocker blocker(m_promptList);
        m_promptList->clearAll();
        gpBuf->loadPromptList(m_currentSubcollectionId, m_categoryFilterId, m_promptList,
                              ui->favoritesOnlyBox->isChecked());
    }
    holdListedPrompts();
    // The blocker has ended by now, so choosing the first row is signalled like a choice of the
    // writer. An empty list signals nothing, hence the explicit clearing.
    if (m_promptList->count() > 0)
        m_promptList->setCurrentRow(0);
    else
        clearPrompt();
}

// Records the object behind each row, so that findPrompt can tell a listed prompt from a newer one
// with the same id. It must run after every refill of the list.
void WindowPrompts::holdListedPrompts()
{
    m_listedPrompts.clear();
    for (int row = 0; row < m_promptList->count(); ++row)
        m_listedPrompts.hold(gpBuf->getPrompt(m_promptList->item(row)->data(Qt::UserRole).toInt()));
}

// Searches by the id stored in the row's user data. The result is null for a prompt that the
// filters hide, and for -1, the id of details without a stored prompt.
QListWidgetItem *WindowPrompts::promptRow(int id) const
{
    for (int row = 0; row < m_promptList->count(); ++row) {
        QListWidgetItem *item = m_promptList->item(row);
        if (item->data(Qt::UserRole).toInt() == id)
            return item;
    }
    return nullptr;
}

void WindowPrompts::changedPromptsSelection()
{
    qCDebug(lcLibraries) << "In WindowPrompts::changedPromptsSelection";
    if (!savePendingPrompt(false)) {
        stayOnShownPrompt();
        return;
    }
    // An empty selection leaves the details as they are.
    const QList<QListWidgetItem *> selected = m_promptList->selectedItems();
    if (selected.isEmpty())
        return;
    const int id = selected.first()->data(Qt::UserRole).toInt();
    // findPrompt reports two kinds of failure: only a prompt known to be deleted loses its row,
    // while after a failed read the row stays.
    bool gone = false;
    if (KvPrompt *prompt = findPrompt(id, &gone))
        showPrompt(prompt);
    else if (gone)
        forgetDeletedPrompt(id, false); // deleted in another window: no longer listed
}

// Fills the details from a stored prompt. Whoever calls this must have dealt with pending changes,
// because every field is overwritten.
void WindowPrompts::showPrompt(KvPrompt *prompt)
{
    showTexts(prompt->getPrompt(), prompt->getQualifierPre(), prompt->getQualifierPost1(), prompt->getQualifierPost2());
    m_currentPromptId = prompt->getId();
    m_shownPrompt = prompt;
    ui->favoriteBox->setChecked(prompt->getFavorite());
    ui->insertButton->setEnabled(true);
    m_bookmarkList->loadBookmarkList(m_currentPromptId, MIT_PROMPT);
    m_categoryList->clearAll();
    for (const KvCategory *category : *prompt->getCategories()) {
        if (category)
            m_categoryList->addCategory(category->getId());
    }
    disablePromptAttributeWidgets(false);
    // Comes after all fields and both link lists are filled, because it takes their present values
    // as the base for finding later changes.
    markDetailsUnmodified();
    if (m_insertMode)
        ui->selectedPromptBox->setPlainText(LongText::boxPart(prompt->getPrompt()));
    refreshQualifierLabels();
}

// ---- Category filter ----

void WindowPrompts::changedTopicTreeItem(QTreeWidgetItem *current, QTreeWidgetItem *previous)
{
    qCDebug(lcLibraries) << "In WindowPrompts::changedTopicTreeItem";
    // There is no current item while the tree is emptied, and that is no choice of a filter.
    if (!current)
        return;
    if (!savePendingPrompt(false)) {
        // The filter stays as it was, with the prompt whose changes were refused.
        if (previous) {
            const QSignalBlocker blocker(ui->categoryTree);
            ui->categoryTree->setCurrentItem(previous);
        }
        return;
    }
    m_categoryFilterName = current->text(0);
    // Column 0 holds the name and column 1 the id. Text that is no number gives 0, which means no
    // filter.
    m_categoryFilterId = current->text(1).toInt();
    qCDebug(lcLibraries) << "ID of" << current->text(1);
    redisplayPromptList();
}

// Rebuilds the tree with its signals blocked, so that selecting the first item changes no filter,
// and records the categories shown so that dropCategoryFilterThatWent can notice a deleted one.
void WindowPrompts::loadCategoryTree()
{
    const QSignalBlocker blocker(ui->categoryTree);
    if (QTreeWidgetItem *all = gpBuf->loadCategoryTree(ui->categoryTree))
        ui->categoryTree->setCurrentItem(all);
    m_shownCategories.clear();
    for (QTreeWidgetItemIterator it(ui->categoryTree); *it; ++it) {
        if (const int id = (*it)->text(1).toInt(); id > 0)
            m_shownCategories.hold(gpBuf->getCategory(id));
    }
}

void WindowPrompts::dropCategoryFilterThatWent()
{
    if (m_categoryFilterId <= 0 || !m_shownCategories.went(m_categoryFilterId, gpBuf->getCategory(m_categoryFilterId)))
        return;
    // Filtered by what another window deleted, the list would show nothing,
    // or the prompts of a newer category that took the id.
    loadCategoryTree();
    ui->allCategoriesBox->setChecked(true);
    // Brings the widgets to the same state as ticking the box for all topics does. The caller
    // reloads the list, so this method does not.
    ui->categoryTree->setEnabled(false);
    m_categoryFilterId = 0;
    m_categoryFilterName.clear();
}

void WindowPrompts::clickedAllTopics(bool)
{
    qCDebug(lcLibraries) << "In WindowPrompts::clickedAllTopics";
    // Reads the box and not the argument, so the state is the one now displayed; a refused save
    // flips it back.
    const bool on = ui->allCategoriesBox->isChecked();
    if (!savePendingPrompt(false)) {
        ui->allCategoriesBox->setChecked(!on);
        return;
    }
    qCDebug(lcLibraries) << "onState = " << on;
    if (on) {
        qCDebug(lcLibraries) << "setEnabled(false)";
        ui->categoryTree->setEnabled(false);
        m_categoryFilterId = 0;
    } else {
        qCDebug(lcLibraries) << "setEnabled(true)";
        ui->categoryTree->setEnabled(true);
        // Switching the filter on uses the item that is already current in the tree, without
        // waiting for a new click.
        if (const QTreeWidgetItem *current = ui->categoryTree->currentItem()) {
            m_categoryFilterName = current->text(0);
            m_categoryFilterId = current->text(1).toInt();
            qCDebug(lcLibraries) << "ID of" << current->text(1);
        }
    }
    redisplayPromptList();
}

// ---- Insertion ----

QString WindowPrompts::composePrompt(const QString &pre, const QString &prompt, const QString &post1,
                                     const QString &post2)
{
    // With pre "Tell of ", prompt "a walk", post1 "outdoors" and post2 "short", the text is "Tell
    // of a walk", a new line and "-outdoors (short)". Pre and prompt are joined without a
    // separator; an empty post1 leaves out the line break and the dash too.
    QString text = pre + prompt;
    if (!post1.isEmpty())
        text += QStringLiteral("\n-") + post1;
    if (!post2.isEmpty())
        text += QStringLiteral(" (") + post2 + QLatin1Char(')');
    return text;
}

// Hands the composed text to the editor that asked for it and closes the window. It does nothing
// outside insert mode.
void WindowPrompts::insertPrompt()
{
    qCDebug(lcLibraries) << "In WindowPrompts::insertPrompt";
    if (!m_insertMode)
        return;
    // Only into the entry the editor showed when it asked.
    if (!m_editorRequest.mayHandBack(this, windowTitle()))
        return;
    // The cast gives null when there is no asker or when it is another kind of window.
    auto *editor = qobject_cast<WindowJEdit *>(m_editorRequest.asker());
    if (!editor)
        return;
    // Takes what the details show now, so changes typed but not yet saved are inserted too.
    editor->setPrompt(composePrompt(shownPre(), shownText(), shownPost1(), shownPost2()));
    close();
}
