#include "records/windowrctemplate.h"
#include "ui_windowrctemplate.h"

#include "base/seams.h"
#include "base/tracelog.h"
#include "base/windowgeometry.h"
#include "journals/toolparts.h"
#include "model/rcmeta.h"
#include "model/rctemplate.h"
#include "model/rctemplatefolder.h"
#include "records/listrctemplates.h"
#include "records/rcfieldpages.h"
#include "records/rcpage.h"
#include "records/recordparts.h"
#include "records/treerctemplate.h"
#include "storage/kvdbbuffer.h"
#include "widgets/deletedelsewhere.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
const char WRT_GROUP[] = "WindowRcTemplate";
const int WRT_GENERAL_PAGE = 6;
} // namespace

WindowRcTemplate::WindowRcTemplate(ListRcTemplates *owner, RcTemplateFolder *folder, int templateId)
    : WindowMain(nullptr)
    , ui(std::make_unique<Ui::WindowRcTemplate>())
    , m_templateId(templateId)
    , m_folderId(folder ? folder->getId() : -1)
    , m_folder(folder)
    , m_owner(owner)
{
    m_currentPage = 0;
    m_currentKind = 0;
    m_deleteIcon = ToolParts::resourceIcon("/minus-8.png");
    m_toolsIcon = ToolParts::resourceIcon("/gear-10.png");
    if (templateId < 1) {
        m_newTemplate = std::make_unique<RcTemplate>(-1, tr("New Template"), QString(), QString(), false);
        m_template = m_newTemplate.get();
    } else if (gpBuf) {
        m_template = gpBuf->getRecordTemplate(templateId);
    }
    m_storedName = m_template ? m_template->getName() : QString();
    m_filed = templateId >= 1; // a stored template is filed already
    m_locked = templateId >= 1 && gpBuf && gpBuf->getCountTemplateInstancesForTemplate(templateId) >= 1;
    setTitle(true);
    createMenus();
    initializeLayout();
    initializeContent();
    initializeConnections();
    createStatusBar();
    WindowGeometry::restore(this, QLatin1String(WRT_GROUP), QSize(600, 400), QPoint(100, 100));
}

WindowRcTemplate::~WindowRcTemplate() = default;

void WindowRcTemplate::setTitle(bool withLock)
{
    QString title = tr("Record Template Editor - ") + (m_template ? m_template->getName() : QString());
    if (withLock)
        title += m_locked ? tr(" (Locked)") : tr(" (Unlocked)");
    setWindowTitle(title);
}

// ---- Construction ----

void WindowRcTemplate::createMenus()
{
    auto *closeAction = new QAction(tr("Close Template Editor Window"), this);
    closeAction->setStatusTip(tr("Close this Record Template Editor window"));
    connect(closeAction, &QAction::triggered, this, &QWidget::close);
    createBaseActions();
    m_fileMenu = menuBar()->addMenu(tr("&File"));
    m_fileMenu->addAction(closeAction);
    if (!m_locked) {
        struct Entry
        {
            const char *text; // null: a separator
            const char *statusTip;
            void (TreeRcTemplate::*run)();
        };
        static const Entry entries[] = {
            {QT_TR_NOOP("New Number Component..."), QT_TR_NOOP("Add a new number component to this template"),
             &TreeRcTemplate::newNumberField},
            {QT_TR_NOOP("New Text Component..."), QT_TR_NOOP("Add a new text component to this template"),
             &TreeRcTemplate::newStringField},
            {QT_TR_NOOP("New Datetime Component..."), QT_TR_NOOP("Add a new datetime component to this template"),
             &TreeRcTemplate::newDatetimeField},
            {nullptr, nullptr, nullptr},
            {QT_TR_NOOP("Delete Component..."), QT_TR_NOOP("Delete the selected component in this template"),
             &TreeRcTemplate::deleteField},
        };
        m_editMenu = menuBar()->addMenu(tr("&Edit"));
        for (const Entry &e : entries) {
            if (!e.text) {
                m_editMenu->addSeparator();
                continue;
            }
            QAction *action = m_editMenu->addAction(tr(e.text));
            action->setStatusTip(tr(e.statusTip));
            // The tree is made in the layout step, after the menus.
            connect(action, &QAction::triggered, this, [this, run = e.run] { (m_tree->*run)(); });
        }
    }
    createBaseMenu();
}

void WindowRcTemplate::initializeLayout()
{
    auto *central = new QWidget(this);
    ui->setupUi(central);
    m_tree = new TreeRcTemplate(this);
    m_tree->setObjectName(QStringLiteral("fieldTree"));
    m_tree->setRootIsDecorated(true);
    m_tree->setItemsExpandable(true);
    m_tree->setAlternatingRowColors(false);
    m_tree->setHeaderLabels({tr("Specification Areas")});
    ui->treeSlot->layout()->addWidget(m_tree);

    m_toolBar = RecordParts::smallToolBar(ui->definitionGroup, tr("Specifications ToolBar"));
    m_toolBar->addSeparator();
    RecordParts::addIconAction(m_toolBar, "/minus-8.png",
                               {tr("Delete the selected component"), [this] { m_tree->deleteField(); }}, this);
    m_toolBar->addSeparator();
    RecordParts::addGearButton(m_toolBar,
                               {{tr("New Number Component"), [this] { m_tree->newNumberField(); }},
                                {tr("New Text Component"), [this] { m_tree->newStringField(); }},
                                {tr("New DateTime Component"), [this] { m_tree->newDatetimeField(); }},
                                {tr("New Reference Component"), [this] { m_tree->newReferenceField(); }}},
                               this);
    m_toolBar->setEnabled(!m_locked);
    ui->definitionGroup->layout()->addItem(RecordParts::rightAligned(m_toolBar));

    // The pages read the lock as they are built; a field page's index is its kind.
    auto *errorPage = new QWidget(this);
    auto *errorLayout = new QVBoxLayout(errorPage);
    errorLayout->addWidget(new QLabel(tr("Error: Invalid component"), errorPage));
    m_datePage = new RcPageDate(this);
    m_emptyPage = new QWidget(this);
    m_numberPage = new RcPageNumber(this);
    m_referencePage = new RcPageReference(this);
    m_stringPage = new RcPageString(this);
    m_generalPage = new RcPageGeneral(this);
    for (QWidget *page : {errorPage, static_cast<QWidget *>(m_datePage), m_emptyPage,
                          static_cast<QWidget *>(m_numberPage), static_cast<QWidget *>(m_referencePage),
                          static_cast<QWidget *>(m_stringPage), static_cast<QWidget *>(m_generalPage)})
        ui->pageStack->addWidget(page);
    ui->editorSplitter->setSizes({230, 510});
    setCentralWidget(central);
    resize(800, 600);
}

void WindowRcTemplate::initializeContent()
{
    if (gpBuf)
        gpBuf->loadTreeForRcTemplateEditor(m_template, m_tree);
    m_currentKind = 0;
    if (m_tree->topLevelItemCount() > 0)
        m_tree->setCurrentItem(m_tree->topLevelItem(0));
    m_modified = false;
    m_tree->setChanged(false);
}

void WindowRcTemplate::initializeConnections()
{
    connect(ui->saveTemplateButton, &QToolButton::clicked, this, &WindowRcTemplate::saveTemplate);
}

void WindowRcTemplate::createStatusBar()
{
    statusBar()->showMessage(tr("Ready"));
}

// ---- Pages ----

namespace {
// Whether the template's list of the field's kind holds that very object.
template<class M>
bool listed(RcTemplate *tmpl, RcMetaComponent *field)
{
    return tmpl->componentsAsLoaded<M>().contains(static_cast<M *>(field));
}
} // namespace

bool WindowRcTemplate::holdsField(RcMetaComponent *field) const
{
    if (!field || !m_template || (gpBuf && gpBuf->wasDeleted(field)))
        return false;
    switch (field->getComponentType()) {
    case RCE_DATETIME:
        return listed<RcMetaDate>(m_template, field);
    case RCE_NUMBER:
        return listed<RcMetaNumber>(m_template, field);
    case RCE_REFERENCE:
        return listed<RcMetaReference>(m_template, field);
    case RCE_STRING:
        return listed<RcMetaString>(m_template, field);
    }
    return false;
}

void WindowRcTemplate::noteEdited(RcMetaComponent *field, const QString &nameBefore)
{
    for (const EditedField &edited : std::as_const(m_editedFields)) {
        if (edited.field == field)
            return;
    }
    m_editedFields.append({field, nameBefore});
}

void WindowRcTemplate::noteAdded(RcMetaComponent *field)
{
    m_addedFields.append(field);
}

void WindowRcTemplate::keepShownState(RcMetaComponent *field)
{
    for (const ShownState &state : std::as_const(m_shownStates)) {
        if (state.field == field)
            return;
    }
    ShownState state;
    state.field = field;
    if (!field) {
        state.name = m_template->getName();
        state.description = m_template->getDescription();
    } else {
        state.name = field->getLabel();
        state.description = field->getDescription();
        state.timeline = field->getDisplayTimeline();
        if (field->getComponentType() == RCE_REFERENCE)
            state.referenceKind = static_cast<RcMetaReference *>(field)->getReferenceType();
        if (field->getComponentType() == RCE_NUMBER) {
            state.unitGroup = static_cast<RcMetaNumber *>(field)->getUnitGroupId();
            state.defaultUnit = static_cast<RcMetaNumber *>(field)->getDefaultUnitId();
        }
    }
    m_shownStates.append(state);
}

void WindowRcTemplate::putBackShownStates()
{
    // A new template was never stored: it goes with the window.
    if (!m_template || m_newTemplate)
        return;
    const auto editedHere = [this](const RcMetaComponent *field) {
        for (const EditedField &edited : std::as_const(m_editedFields)) {
            if (edited.field == field)
                return true;
        }
        return false;
    };
    for (const ShownState &state : std::as_const(m_shownStates)) {
        if (!state.field) {
            if (m_templateEdited) {
                m_template->setName(state.name);
                m_template->setDescription(state.description);
            }
            continue;
        }
        // Only what this window changed: another editor may have stored a change since.
        if (!holdsField(state.field) || !editedHere(state.field))
            continue;
        state.field->setLabel(state.name);
        state.field->setDescription(state.description);
        state.field->setDisplayTimeline(state.timeline);
        if (state.field->getComponentType() == RCE_REFERENCE)
            static_cast<RcMetaReference *>(state.field)->setReferenceType(RceReferenceType(state.referenceKind));
        if (state.field->getComponentType() == RCE_NUMBER) {
            static_cast<RcMetaNumber *>(state.field)->setUnitGroupId(state.unitGroup);
            static_cast<RcMetaNumber *>(state.field)->setDefaultUnitId(state.defaultUnit);
        }
    }
    // A field added here and not stored since (by this window or another) leaves the template.
    for (RcMetaComponent *field : std::as_const(m_addedFields)) {
        if (holdsField(field) && field->getId() < 0)
            m_template->deleteComponentAssociation(field->getComponentType(), field->getId());
    }
    m_shownStates.clear();
    m_addedFields.clear();
    m_editedFields.clear();
    m_templateEdited = false;
}

void WindowRcTemplate::forgetEdits(const RcMetaComponent *field)
{
    m_editedFields.removeIf([field](const EditedField &edited) { return edited.field == field; });
}

bool WindowRcTemplate::letGoIfTemplateGone(const QString &done)
{
    if (m_gone) // said so already
        return true;
    if (m_newTemplate || !wasDeletedElsewhere())
        return false;
    DeletedElsewhere::tellGone(nullptr, tr("Record Template Editor"), tr("template"), m_storedName, done);
    m_editedFields.clear();
    m_modified = false;
    m_tree->setChanged(false);
    m_gone = true;
    close();
    return true;
}

void WindowRcTemplate::switchPage(int idField, int idPage, RcMetaComponent *field)
{
    saveCurrentPageValues();
    m_currentFieldId = idField;
    m_currentPage = idPage;
    if (idPage >= 0 && idPage < ui->pageStack->count())
        ui->pageStack->setCurrentIndex(idPage);
    if (!m_template)
        return;
    if (idPage == WRT_GENERAL_PAGE) {
        keepShownState(nullptr);
        m_generalPage->loadValues(m_template);
        return;
    }
    if (idPage > 5)
        return;
    const bool isField =
        idPage == RCE_DATETIME || idPage == RCE_NUMBER || idPage == RCE_REFERENCE || idPage == RCE_STRING;
    if (isField && !holdsField(field)) {
        // Another window deleted it: no page edits it (nor any field of its id now).
        m_currentKind = 0;
        m_datePage->loadPageValues(nullptr);
        m_numberPage->loadPageValues(nullptr);
        m_referencePage->loadPageValues(nullptr);
        m_stringPage->loadPageValues(nullptr);
        ui->pageStack->setCurrentWidget(m_emptyPage);
        if (letGoIfTemplateGone(tr("shown")))
            return; // with its template
        DeletedElsewhere::tellGone(nullptr, tr("Record Template Editor"), tr("field"),
                                   field ? field->getLabel() : QString(), tr("shown"));
        // The tree changes once its selection change is over.
        QMetaObject::invokeMethod(
            m_tree,
            [tree = m_tree] {
                tree->rebuild();
                tree->setCurrentItem(tree->rootItem());
            },
            Qt::QueuedConnection);
        return;
    }
    m_currentKind = idPage;
    if (isField)
        keepShownState(field);
    switch (idPage) {
    case RCE_DATETIME:
        m_datePage->loadPageValues(static_cast<RcMetaDate *>(field));
        break;
    case RCE_NUMBER:
        m_numberPage->loadPageValues(static_cast<RcMetaNumber *>(field));
        break;
    case RCE_REFERENCE:
        m_referencePage->loadPageValues(static_cast<RcMetaReference *>(field));
        break;
    case RCE_STRING:
        m_stringPage->loadPageValues(static_cast<RcMetaString *>(field));
        break;
    }
}

void WindowRcTemplate::saveCurrentPageValues()
{
    if (m_currentPage == WRT_GENERAL_PAGE) {
        m_generalPage->saveValues();
        if (m_generalPage->takeChanged()) {
            m_modified = true;
            m_templateEdited = true;
        }
        return;
    }
    if (m_currentPage > 5)
        return;
    RcMetaComponent *field = nullptr;
    RcPage *page = nullptr;
    switch (m_currentKind) {
    case RCE_DATETIME:
        field = m_datePage->saveValues();
        page = m_datePage;
        break;
    case RCE_NUMBER:
        field = m_numberPage->saveValues();
        page = m_numberPage;
        break;
    case RCE_REFERENCE:
        field = m_referencePage->saveValues();
        page = m_referencePage;
        break;
    case RCE_STRING:
        field = m_stringPage->saveValues();
        page = m_stringPage;
        break;
    default:
        return;
    }
    if (page->takeChanged()) {
        m_modified = true;
        // The item still shows the name the field had before this change.
        const QTreeWidgetItem *item = m_tree->itemOf(m_currentFieldId, m_currentKind);
        if (field)
            noteEdited(field, item ? item->text(0) : field->getLabel());
    }
    if (field)
        m_tree->updateLabel(m_currentFieldId, RceComponentType(m_currentKind), field->getLabel());
}

void WindowRcTemplate::highlightComponentTitleText()
{
    switch (m_currentKind) {
    case RCE_NUMBER:
        m_numberPage->highlightTitleText();
        break;
    case RCE_DATETIME:
        m_datePage->highlightTitleText();
        break;
    case RCE_REFERENCE:
        m_referencePage->highlightTitleText();
        break;
    case RCE_STRING:
        m_stringPage->highlightTitleText();
        break;
    }
}

bool WindowRcTemplate::templateWasModified()
{
    return m_modified || m_tree->isChanged();
}

// ---- Saving and closing ----

bool WindowRcTemplate::wasDeletedElsewhere() const
{
    if (!m_template || !gpBuf)
        return false;
    if (m_newTemplate)
        return m_folderId >= 1 && !heldFolder(); // it would be filed nowhere
    // Its id may belong to a newer template by now.
    return gpBuf->getRecordTemplate(m_templateId) != m_template;
}

RcTemplateFolder *WindowRcTemplate::heldFolder() const
{
    RcTemplateFolder *folder = gpBuf && m_folderId >= 1 ? gpBuf->getAllTemplateFolders().value(m_folderId) : nullptr;
    // A folder of its id made later is another folder.
    return folder && !gpBuf->wasDeleted(m_folder) ? folder : nullptr;
}

void WindowRcTemplate::tellDeletedElsewhere()
{
    const QString title = tr("Record Template Editor");
    if (m_newTemplate) {
        Seams::warning(nullptr, title,
                       tr("The template \"%1\" could not be saved.").arg(Seams::elided(m_template->getName())),
                       QMessageBox::Ok, QMessageBox::NoButton,
                       tr("Its template folder was deleted in another window, so the template was not stored."));
    } else {
        DeletedElsewhere::tellNotSaved(nullptr, title, tr("template"), m_storedName);
    }
    // Nothing here can be saved any more: the window lets go of it.
    m_editedFields.clear();
    m_modified = false;
    m_tree->setChanged(false);
    m_gone = true;
}

bool WindowRcTemplate::saveTemplate()
{
    qCDebug(lcRecords) << "In WindowRcTemplate::saveTemplate...";
    if (!m_template || !gpBuf)
        return false;
    if (m_gone || wasDeletedElsewhere()) {
        if (!m_gone)
            tellDeletedElsewhere();
        close();
        return false;
    }
    saveCurrentPageValues();
    m_generalPage->saveValues();
    m_generalPage->takeChanged();
    // The field shown, found again under its stored id after the save.
    RcMetaComponent *shown = nullptr;
    switch (m_currentPage) {
    case RCE_DATETIME:
        shown = m_template->getDateComponent(m_currentFieldId);
        break;
    case RCE_NUMBER:
        shown = m_template->getNumberComponent(m_currentFieldId);
        break;
    case RCE_REFERENCE:
        shown = m_template->getReferenceComponent(m_currentFieldId);
        break;
    case RCE_STRING:
        shown = m_template->getStringComponent(m_currentFieldId);
        break;
    }
    // Changes to fields another editor deleted meanwhile are not stored: the
    // fields stay deleted, and the rest of the template is stored.
    QStringList lost;
    for (const EditedField &edited : std::as_const(m_editedFields)) {
        if (!holdsField(edited.field))
            lost << edited.name;
    }
    if (!gpBuf->saveRcTemplate(m_template)) {
        Seams::warning(nullptr, tr("Record Template Editor"), tr("The template could not be saved\n\n"),
                       QMessageBox::Ok, QMessageBox::NoButton,
                       RecordParts::withCause(tr("Your changes are still shown; try saving again. ")));
        return false;
    }
    (void)m_newTemplate.release(); // the cache holds a new template from its first save on
    m_editedFields.clear();
    // What the pages show from now on is stored.
    m_shownStates.clear();
    m_addedFields.clear();
    m_templateEdited = false;
    m_templateId = m_template->getId();
    m_storedName = m_template->getName();
    if (RcTemplateFolder *folder = heldFolder(); folder && !m_filed) {
        m_filed = gpBuf->saveRcTemplateToFolder(m_template, folder) == 1;
        // Stored in no folder, the template would be listed nowhere.
        if (!m_filed)
            Seams::warning(nullptr, tr("Record Template Editor"),
                           tr("The template \"%1\" was saved, but it could not be filed in the template folder "
                              "\"%2\".")
                               .arg(Seams::elided(m_template->getName()), Seams::elided(folder->getName())),
                           QMessageBox::Ok, QMessageBox::NoButton,
                           RecordParts::withCause(tr("Save again to file it there. ")));
    }
    for (const QString &name : std::as_const(lost))
        DeletedElsewhere::tellNotSaved(nullptr, tr("Record Template Editor"), tr("field"), name);
    setTitle(false);
    if (m_owner)
        m_owner->refreshView();
    // Every item leads to its own field again, under the stored ids.
    const int shownKind = m_currentPage;
    m_tree->rebuild();
    QTreeWidgetItem *item = shown ? m_tree->itemOf(shown->getId(), shownKind) : nullptr;
    m_tree->setCurrentItem(item ? item : m_tree->rootItem());
    m_modified = false;
    m_tree->setChanged(false);
    return true;
}

void WindowRcTemplate::closeEvent(QCloseEvent *event)
{
    saveCurrentPageValues();
    // Changes to a template deleted elsewhere cannot be kept: no question, only why.
    if (!m_gone && templateWasModified() && wasDeletedElsewhere())
        tellDeletedElsewhere();
    if (!m_gone && templateWasModified()) {
        const auto answer = Seams::warning(nullptr, tr("Record Template Editor"),
                                           tr("The template has been modified.\nDo you want to save your changes?"),
                                           QMessageBox::Save | QMessageBox::Discard, QMessageBox::NoButton);
        // A save that fails keeps the window open: nothing is lost.
        if (answer == QMessageBox::Save && !saveTemplate()) {
            event->ignore();
            return;
        }
        // Discarded: the template held in memory is as stored again, so
        // that no list, record or later save shows or stores the changes.
        if (answer != QMessageBox::Save)
            putBackShownStates();
    }
    WindowGeometry::save(this, QLatin1String(WRT_GROUP));
    event->accept();
}
