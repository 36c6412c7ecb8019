#include "records/windowrctemplate.h"
#include "ui_windowrctemplate.h"

#include "base/notices.h"
#include "base/savemerge.h"
#include "base/seams.h"
#include "base/unsavedchanges.h"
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

#include <QApplication>
#include <QCloseEvent>
#include <QHash>
#include <QSignalBlocker>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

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
    m_titleShowsLock = withLock;
    QString title = tr("Record Template Editor - ") + (m_template ? m_template->getName() : QString());
    if (withLock)
        title += m_locked ? tr(" (Locked)") : tr(" (Unlocked)");
    setWindowTitle(title);
}

// ---- Construction ----

void WindowRcTemplate::createMenus()
{
    auto *closeAction = new QAction(tr("&Close Template Editor Window"), this);
    closeAction->setStatusTip(tr("Close this Record Template Editor window"));
    connect(closeAction, &QAction::triggered, this, &QWidget::close);
    createBaseActions();
    m_fileMenu = menuBar()->addMenu(tr("&File"));
    m_fileMenu->addAction(closeAction);
    if (!m_locked) {
        // A plain function per entry: GCC's pointer-to-member call under
        // the undefined-behaviour sanitizer reads a stale register here.
        struct Entry
        {
            const char *text; // null: a separator
            const char *statusTip;
            void (*run)(TreeRcTemplate *);
        };
        static const Entry entries[] = {
            {QT_TR_NOOP("New &Number Component..."), QT_TR_NOOP("Add a new number component to this template"),
             [](TreeRcTemplate *tree) { tree->newNumberField(); }},
            {QT_TR_NOOP("New &Text Component..."), QT_TR_NOOP("Add a new text component to this template"),
             [](TreeRcTemplate *tree) { tree->newStringField(); }},
            {QT_TR_NOOP("New &Datetime Component..."), QT_TR_NOOP("Add a new datetime component to this template"),
             [](TreeRcTemplate *tree) { tree->newDatetimeField(); }},
            {QT_TR_NOOP("New &Reference Component..."), QT_TR_NOOP("Add a new reference component to this template"),
             [](TreeRcTemplate *tree) { tree->newReferenceField(); }},
            {nullptr, nullptr, nullptr},
            {QT_TR_NOOP("De&lete Component..."), QT_TR_NOOP("Delete the selected component in this template"),
             [](TreeRcTemplate *tree) { tree->deleteField(); }},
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
            connect(action, &QAction::triggered, this, [this, run = e.run] { run(m_tree); });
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
    ui->definitionLayout->addLayout(RecordParts::rightAligned(m_toolBar));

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
    fillFieldTree(m_tree);
    m_currentKind = 0;
    if (m_tree->topLevelItemCount() > 0)
        m_tree->setCurrentItem(m_tree->topLevelItem(0));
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

// ---- What the window holds ----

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
    if (!field || !m_template)
        return false;
    if (isNewField(field))
        return true;
    if (gpBuf && gpBuf->wasDeleted(field))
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

bool WindowRcTemplate::isNewField(const RcMetaComponent *field) const
{
    return field && std::any_of(m_newFields.begin(), m_newFields.end(), [field](const OwnedField &held) {
               return held.get() == field;
           });
}

RcMetaComponent *WindowRcTemplate::addNewField(OwnedField field)
{
    RcMetaComponent *added = field.get();
    if (added)
        m_newFields.push_back(std::move(field));
    return added;
}

int WindowRcTemplate::fieldCount(RceComponentType kind) const
{
    int count = 0;
    if (m_template) {
        switch (kind) {
        case RCE_DATETIME:
            count = m_template->getDateComponentCount();
            break;
        case RCE_NUMBER:
            count = m_template->getNumberComponentCount();
            break;
        case RCE_REFERENCE:
            count = m_template->getReferenceComponentCount();
            break;
        case RCE_STRING:
            count = m_template->getStringComponentCount();
            break;
        }
    }
    for (const OwnedField &held : m_newFields) {
        if (held->getComponentType() == kind)
            ++count;
    }
    return count;
}

int WindowRcTemplate::fieldLimit(RceComponentType kind)
{
    return kind == RCE_DATETIME ? 1 : -1;
}

QString WindowRcTemplate::fieldLimitText(RceComponentType kind)
{
    return kind == RCE_DATETIME ? tr("There can be only one Date & Time Component field for a given Record Template. ")
                                : QString();
}

QList<RcMetaComponent *> WindowRcTemplate::fieldsBeyondLimits() const
{
    QList<RcMetaComponent *> beyond;
    if (!m_template)
        return beyond;
    // The template's own fields count first: another editor may have stored one since this one added its own.
    QHash<int, int> held;
    for (const OwnedField &added : m_newFields) {
        const RceComponentType kind = added->getComponentType();
        const int limit = fieldLimit(kind);
        if (limit < 0)
            continue;
        if (!held.contains(kind)) {
            int stored = 0;
            if (kind == RCE_DATETIME)
                stored = m_template->getDateComponentCount();
            held.insert(kind, stored);
        }
        if (held.value(kind) >= limit)
            beyond.append(added.get());
        else
            held[kind] += 1;
    }
    return beyond;
}

void WindowRcTemplate::tellFieldRefused(const RcMetaComponent *field) const
{
    QStringList stored;
    if (m_template && field->getComponentType() == RCE_DATETIME) {
        for (const RcMetaDate *date : *m_template->getDateComponentList()) {
            if (date)
                stored << QStringLiteral("\"%1\"").arg(Seams::elided(date->getLabel()));
        }
    }
    Seams::messageBox({nullptr, QMessageBox::NoIcon, QString(), fieldLimitText(field->getComponentType()),
                       tr("The field \"%1\" was not stored: the template has %2 already, saved in another window. "
                          "Your other changes were saved.")
                           .arg(Seams::elided(field->getLabel()), stored.join(QStringLiteral(", "))),
                       QMessageBox::Ok, QMessageBox::NoButton});
}

void WindowRcTemplate::followStoredName()
{
    // The messages of this window go on naming the template as it showed it
    // (a question about its name among them) until this window saves.
    if (m_gone || !m_template || wasDeletedElsewhere())
        return;
    setTitle(m_titleShowsLock);
}

void WindowRcTemplate::forgetField(RcMetaComponent *field)
{
    if (!field)
        return;
    m_drafts.removeIf([field](const Draft &draft) { return draft.field == field; });
    if (m_currentField == field) {
        m_currentField = nullptr;
        m_currentKind = 0;
    }
    // One added here goes with its last pointer: nothing else ever saw it.
    const auto held = std::find_if(m_newFields.begin(), m_newFields.end(),
                                   [field](const OwnedField &each) { return each.get() == field; });
    if (held != m_newFields.end())
        m_newFields.erase(held);
}

void WindowRcTemplate::fillFieldTree(TreeRcTemplate *tree)
{
    if (!tree)
        return;
    if (gpBuf)
        gpBuf->loadTreeForRcTemplateEditor(m_template, tree);
    // The fields added here after the template's of their kind, in the
    // tree's order of kinds: numbers, dates, texts, references.
    const QList<int> order{RCE_NUMBER, RCE_DATETIME, RCE_STRING, RCE_REFERENCE};
    QTreeWidgetItem *root = tree->rootItem();
    for (const OwnedField &held : m_newFields) {
        const RceComponentType kind = held->getComponentType();
        tree->addTemplateField(held->getId(), held->getLabel(), held->getDescription(), 6, QString(), kind, held.get());
        if (!root)
            continue;
        const int last = root->childCount() - 1;
        int at = 0;
        while (at < last && order.indexOf(root->child(at)->text(5).toInt()) <= order.indexOf(int(kind)))
            ++at;
        if (at < last)
            root->insertChild(at, root->takeChild(last));
    }
    // Each item under the name the writer gave it here.
    for (const Draft &draft : std::as_const(m_drafts)) {
        if (!draft.field)
            continue;
        for (int i = 0; root && i < root->childCount(); ++i) {
            QTreeWidgetItem *item = root->child(i);
            if (TreeRcTemplate::fieldOf(item) == draft.field)
                item->setText(0, draft.form.name);
        }
    }
}

WindowRcTemplate::Draft *WindowRcTemplate::findDraft(const RcMetaComponent *field)
{
    for (Draft &draft : m_drafts) {
        if (draft.field == field)
            return &draft;
    }
    return nullptr;
}

WindowRcTemplate::Draft &WindowRcTemplate::draftFor(RcMetaComponent *field)
{
    const TemplateValues now = field ? TemplateValues::of(field) : TemplateValues::of(m_template);
    if (Draft *draft = findDraft(field)) {
        // Unchanged here: shown as it is now (another editor may have stored it since).
        if (draft->form == draft->shown)
            draft->shown = draft->form = now;
        return *draft;
    }
    m_drafts.append({field, now, now});
    return m_drafts.last();
}

RcFieldPage *WindowRcTemplate::fieldPage(int kind) const
{
    switch (kind) {
    case RCE_DATETIME:
        return m_datePage;
    case RCE_NUMBER:
        return m_numberPage;
    case RCE_REFERENCE:
        return m_referencePage;
    case RCE_STRING:
        return m_stringPage;
    }
    return nullptr;
}

void WindowRcTemplate::dropHeldChanges()
{
    m_drafts.clear();
    m_currentField = nullptr;
    m_currentKind = 0;
    // No item may lead to a field freed here: each lets go of it now, and
    // the tree shows the template as stored once its own work is over (this
    // may run while it changes its selection).
    QTreeWidgetItem *root = m_tree->rootItem();
    for (int i = 0; root && i < root->childCount(); ++i) {
        if (isNewField(TreeRcTemplate::fieldOf(root->child(i))))
            root->child(i)->setData(0, Qt::UserRole, QVariant::fromValue(quintptr(0)));
    }
    m_newFields.clear();
    QMetaObject::invokeMethod(
        m_tree,
        [tree = m_tree] {
            const QSignalBlocker quiet(tree);
            tree->rebuild();
        },
        Qt::QueuedConnection);
}

bool WindowRcTemplate::letGoIfTemplateGone(const QString &done, bool byItself)
{
    if (m_gone) // said so already
        return true;
    if (m_newTemplate || !wasDeletedElsewhere())
        return false;
    if (byItself)
        DeletedElsewhere::tellGoneInBar(leftWith(), tr("template"), m_storedName, done,
                                        templateWasModified() ? DeletedElsewhere::reason() : QString());
    else
        DeletedElsewhere::tellGone(nullptr, tr("Record Template Editor"), tr("template"), m_storedName, done);
    m_gone = true;
    dropHeldChanges();
    close();
    return true;
}

// ---- Pages ----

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
        m_generalPage->showValues(draftFor(nullptr).form);
        return;
    }
    if (idPage > 5)
        return;
    const bool isField =
        idPage == RCE_DATETIME || idPage == RCE_NUMBER || idPage == RCE_REFERENCE || idPage == RCE_STRING;
    m_currentField = nullptr;
    m_currentKind = 0;
    if (!isField)
        return;
    if (!holdsField(field)) {
        // Another window deleted it: no page edits it (nor any field of its id now).
        ui->pageStack->setCurrentWidget(m_emptyPage);
        // Found as the writer chose it: a bar, which takes no key.
        if (letGoIfTemplateGone(tr("shown"), true))
            return; // with its template
        DeletedElsewhere::tellGoneInBar(this, tr("field"), field ? field->getLabel() : QString(), tr("shown"));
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
    m_currentField = field;
    fieldPage(idPage)->showValues(draftFor(field).form);
}

void WindowRcTemplate::saveCurrentPageValues()
{
    if (m_currentPage == WRT_GENERAL_PAGE) {
        if (Draft *draft = findDraft(nullptr))
            draft->form = m_generalPage->values();
        return;
    }
    RcFieldPage *page = m_currentPage <= 5 ? fieldPage(m_currentKind) : nullptr;
    Draft *draft = page && m_currentField ? findDraft(m_currentField) : nullptr;
    if (!draft)
        return;
    draft->form = page->values();
    m_tree->updateLabel(m_currentFieldId, RceComponentType(m_currentKind), draft->form.name);
}

void WindowRcTemplate::highlightComponentTitleText()
{
    if (RcFieldPage *page = fieldPage(m_currentKind))
        page->highlightTitleText();
}

bool WindowRcTemplate::templateWasModified()
{
    saveCurrentPageValues(); // what the page shown holds counts too
    if (!m_newFields.empty())
        return true;
    return std::any_of(m_drafts.cbegin(), m_drafts.cend(),
                       [](const Draft &draft) { return draft.form != draft.shown; });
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

QWidget *WindowRcTemplate::leftWith() const
{
    return m_owner && m_owner->window()->isVisible() ? m_owner->window() : const_cast<WindowRcTemplate *>(this);
}

void WindowRcTemplate::tellDeletedElsewhere()
{
    // The editor closes: the record manager that opened it, where the
    // writer is left, tells why.
    QWidget *told = leftWith();
    if (m_newTemplate) {
        Notices::saveRefused(told,
                             tr("The template \"%1\" could not be saved.").arg(Seams::elided(m_template->getName())),
                             tr("Its template folder was deleted in another window, so the template was not stored."));
    } else {
        DeletedElsewhere::tellNotSaved(told, tr("template"), m_storedName);
    }
    // Nothing here can be saved any more: the window lets go of it.
    m_gone = true;
    dropHeldChanges();
}

void WindowRcTemplate::takeChanges(QList<std::function<void()>> *undo)
{
    const QString title = tr("Record Template Editor");
    for (const Draft &draft : std::as_const(m_drafts)) {
        if (draft.form == draft.shown)
            continue;
        if (!draft.field) {
            SaveMerge merge(nullptr, title, tr("template"), m_storedName);
            const TemplateValues now = TemplateValues::of(m_template);
            const TemplateValues merged =
                mergeValues(merge, draft.shown, draft.form, now, TemplateValues::templateParts());
            if (merged != now) {
                undo->append([tmpl = m_template, now] { now.applyTo(tmpl); });
                merged.applyTo(m_template);
            }
            continue;
        }
        if (!holdsField(draft.field))
            continue; // deleted elsewhere: named after the save
        if (isNewField(draft.field)) {
            // Nothing else ever saw it: it takes what the pages hold.
            draft.form.applyTo(draft.field);
            continue;
        }
        SaveMerge merge(nullptr, title, tr("field"), draft.shown.name);
        const TemplateValues now = TemplateValues::of(draft.field);
        const TemplateValues merged = mergeValues(merge, draft.shown, draft.form, now,
                                                  TemplateValues::fieldParts(draft.field->getComponentType()));
        if (merged != now) {
            undo->append(restorerOf(draft.field));
            merged.applyTo(draft.field);
        }
    }
}

void WindowRcTemplate::handNewFieldsTo(RcTemplate *tmpl, const QList<RcMetaComponent *> &leftOut)
{
    for (const OwnedField &held : m_newFields) {
        if (leftOut.contains(held.get()))
            continue;
        switch (held->getComponentType()) {
        case RCE_DATETIME:
            tmpl->addComponentAssociation(static_cast<RcMetaDate *>(held.get()));
            break;
        case RCE_NUMBER:
            tmpl->addComponentAssociation(static_cast<RcMetaNumber *>(held.get()));
            break;
        case RCE_REFERENCE:
            tmpl->addComponentAssociation(static_cast<RcMetaReference *>(held.get()));
            break;
        case RCE_STRING:
            tmpl->addComponentAssociation(static_cast<RcMetaString *>(held.get()));
            break;
        }
    }
}

void WindowRcTemplate::takeNewFieldsFrom(RcTemplate *tmpl)
{
    for (const OwnedField &held : m_newFields) {
        RcMetaComponent *field = held.get();
        switch (field->getComponentType()) {
        case RCE_DATETIME:
            tmpl->componentsAsLoaded<RcMetaDate>().removeOne(static_cast<RcMetaDate *>(field));
            break;
        case RCE_NUMBER:
            tmpl->componentsAsLoaded<RcMetaNumber>().removeOne(static_cast<RcMetaNumber *>(field));
            break;
        case RCE_REFERENCE:
            tmpl->componentsAsLoaded<RcMetaReference>().removeOne(static_cast<RcMetaReference *>(field));
            break;
        case RCE_STRING:
            tmpl->componentsAsLoaded<RcMetaString>().removeOne(static_cast<RcMetaString *>(field));
            break;
        }
    }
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
    RcMetaComponent *shown = m_currentPage == WRT_GENERAL_PAGE ? nullptr : m_currentField;
    // Changes to fields another editor deleted meanwhile are not stored: the
    // fields stay deleted, and the rest of the template is stored.
    QStringList lost;
    for (const Draft &draft : std::as_const(m_drafts)) {
        if (draft.field && draft.form != draft.shown && !holdsField(draft.field))
            lost << draft.shown.name;
    }
    // The cached template changes for the store alone: a failed one puts it back.
    m_template->componentList<RcMetaString>(); // the stored fields are read before the new ones join them
    QList<std::function<void()>> undo;
    takeChanges(&undo);
    // A field beyond a template's limit (a second date and time field,
    // another editor's stored meanwhile) stays out; the rest is stored.
    const QList<RcMetaComponent *> refused = fieldsBeyondLimits();
    handNewFieldsTo(m_template, refused);
    if (!gpBuf->saveRcTemplate(m_template)) {
        takeNewFieldsFrom(m_template);
        for (auto it = undo.crbegin(); it != undo.crend(); ++it)
            (*it)();
        RecordParts::tellRefused(this, tr("The template could not be saved"),
                                 tr("Your changes are still shown; try saving again. "), true);
        return false;
    }
    Notices::saved(this);
    // A refused field goes (nothing else ever saw it), once the writer heard why.
    for (RcMetaComponent *field : refused) {
        tellFieldRefused(field);
        if (shown == field)
            shown = nullptr;
        forgetField(field);
    }
    // The template holds the new fields from now on (the cache, once it is stored).
    for (OwnedField &held : m_newFields)
        (void)held.release();
    m_newFields.clear();
    (void)m_newTemplate.release(); // the cache holds a new template from its first save on
    m_templateId = m_template->getId();
    m_storedName = m_template->getName();
    if (RcTemplateFolder *folder = heldFolder(); folder && !m_filed) {
        m_filed = gpBuf->saveRcTemplateToFolder(m_template, folder) == 1;
        // Stored in no folder, the template would be listed nowhere.
        if (!m_filed)
            RecordParts::tellRefused(this,
                                     tr("The template \"%1\" was saved, but it could not be filed in the template "
                                        "folder \"%2\".")
                                         .arg(Seams::elided(m_template->getName()), Seams::elided(folder->getName())),
                                     tr("Save again to file it there. "));
    }
    for (const QString &name : std::as_const(lost))
        DeletedElsewhere::tellNotSaved(this, tr("field"), name);
    setTitle(false);
    // The other editors of the template name it as stored now.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        auto *other = qobject_cast<WindowRcTemplate *>(w);
        if (other && other != this && other->m_template == m_template)
            other->followStoredName();
    }
    if (m_owner)
        m_owner->refreshView();
    showStored(shown);
    return true;
}

void WindowRcTemplate::showStored(RcMetaComponent *shown)
{
    // What was stored is what the window compares with from now on.
    m_drafts.clear();
    const int page = m_currentPage;
    const int kind = m_currentKind;
    {
        // Every item leads to its own field again, under the stored ids;
        // the page shown stays, the writer's cursor with it.
        const QSignalBlocker quiet(m_tree);
        m_tree->rebuild();
        QTreeWidgetItem *item = shown && holdsField(shown) ? m_tree->itemOf(shown->getId(), kind) : nullptr;
        m_tree->setCurrentItem(item ? item : m_tree->rootItem());
    }
    if (page == WRT_GENERAL_PAGE || !shown || !holdsField(shown)) {
        m_currentFieldId = 0;
        m_currentPage = WRT_GENERAL_PAGE;
        m_currentField = nullptr;
        ui->pageStack->setCurrentIndex(WRT_GENERAL_PAGE);
        m_generalPage->renewValues(draftFor(nullptr).form);
        return;
    }
    m_currentFieldId = shown->getId();
    fieldPage(kind)->renewValues(draftFor(shown).form);
}

void WindowRcTemplate::closeEvent(QCloseEvent *event)
{
    saveCurrentPageValues();
    // Changes to a template deleted elsewhere cannot be kept: no question, only why.
    if (!m_gone && templateWasModified() && wasDeletedElsewhere())
        tellDeletedElsewhere();
    // Cancel (or Escape) keeps the editor open, as does a save that fails:
    // nothing is lost. Discarded, nothing of it ever reached the cache: the
    // fields added here go.
    if (!m_gone
        && !UnsavedChanges::maySave(
            this, tr("Record Template Editor"),
            tr("The template has been modified.\nDo you want to save your changes?"), templateWasModified(),
            [this] { return saveTemplate(); }, [this] { dropHeldChanges(); })) {
        event->ignore();
        return;
    }
    WindowGeometry::save(this, QLatin1String(WRT_GROUP));
    event->accept();
}
