// The to-do manager's details form and the commands on the shown to-do.
#include "base/owndialogs.h"
#include "journals/dialogtreecategories.h"
#include "model/kvlists.h"
#include "model/kvcategory.h"
#include "model/kvschedule.h"
#include "model/kvtag.h"
#include "model/kvtodo.h"
#include "model/kvtodoproject.h"
#include "model/todoboxes.h"
#include "base/clock.h"
#include "storage/kvdbbuffer.h"
#include "base/tracelog.h"
#include "todos/controllertodos.h"
#include "todos/dialogschedule.h"
#include "todos/dialogtreeprojects.h"
#include "todos/todorecordtab.h"
#include "todos/viewtodos.h"
#include "todos/windowmgrtodos.h"
#include "ui_windowmgrtodos.h"
#include "widgets/dateeditrange.h"
#include "widgets/filtermodels.h"
#include "widgets/lineedittag.h"
#include "widgets/listtags.h"
#include "base/notices.h"
#include "base/refusaltext.h"
#include "base/seams.h"
#include "widgets/deletedelsewhere.h"

#include <QCoreApplication>
#include <QToolBar>

#include <cmath>

namespace {
// The focus choices (the Inbox, Next and Someday flags) and the unit names,
// as the selectors show them.
const char CSWMT_INBOX[] = "Inbox";
const char CSWMT_NEXT[] = "Next";
const char CSWMT_SOMEDAY[] = "Someday";
const char *const kUnitNames[] = {"Minutes", "Hours", "Days", "Weeks", "Months"};

QString unitName(int unit)
{
    return unit >= TTU_MINUTES && unit <= TTU_MONTHS ? QLatin1String(kUnitNames[unit]) : QString();
}

// A number field's text as a number; a text that is no finite number gives 0.
double numberOf(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0.0;
}

// The stored unit text of the unit the selector names (minutes for none).
QString unitTextOf(const QString &name)
{
    for (int unit = TTU_MINUTES; unit <= TTU_MONTHS; ++unit) {
        if (name == unitName(unit))
            return KvTodo::timeUnitText(unit);
    }
    return KvTodo::timeUnitText(TTU_MINUTES);
}

int focusOf(const QString &choice)
{
    if (choice == QLatin1String(CSWMT_INBOX))
        return TF_INBOX;
    if (choice == QLatin1String(CSWMT_NEXT))
        return TF_NEXT;
    if (choice == QLatin1String(CSWMT_SOMEDAY))
        return TF_SOMEDAY;
    return TF_NONE;
}

TodoCompletion completionOf(const KvTodo *todo)
{
    return {todo->getCompletionText(), todo->getCompletionDate()};
}

TodoEstimate estimateOf(const KvTodo *todo)
{
    return {todo->getTimeEstimate(), todo->getTimeUnitText()};
}

QString trText(const char *text)
{
    return QCoreApplication::translate("WindowMgrTodos", text);
}

// How the values of the details read in a save's question: each as the
// details name it, never as a code or an id.
QString estimateText(const TodoEstimate &estimate)
{
    const QString unit = unitName(KvTodo::timeUnitFromText(estimate.unitText));
    return MergeText::of(estimate.amount) + QLatin1Char(' ') + (unit.isEmpty() ? estimate.unitText : unit);
}

QString focusText(int focus)
{
    QStringList boxes;
    if (focus & TF_INBOX)
        boxes << QLatin1String(CSWMT_INBOX);
    if (focus & TF_NEXT)
        boxes << QLatin1String(CSWMT_NEXT);
    if (focus & TF_SOMEDAY)
        boxes << QLatin1String(CSWMT_SOMEDAY);
    return boxes.isEmpty() ? trText("(none)") : boxes.join(QStringLiteral(", "));
}

QString projectText(int projectId)
{
    const KvTodoProject *project = gpBuf && projectId > 0 ? gpBuf->getTodoProject(projectId) : nullptr;
    return project ? project->getFullName() : trText("None");
}

QString completionText(const TodoCompletion &done)
{
    return done.when.isValid() ? MergeText::of(done.when) : MergeText::of(done.text);
}

QString categoriesText(const TodoCategorySet &set)
{
    QStringList names;
    for (const KvCategory *category : set.categories) {
        if (category)
            names << category->getName();
    }
    names.sort(Qt::CaseInsensitive);
    return names.isEmpty() ? trText("None") : MergeText::of(names);
}

QString tagsText(const TodoTagSet &set)
{
    QStringList texts;
    for (const KvTag *tag : set.tags) {
        if (tag)
            texts << tag->getText();
    }
    texts.sort(Qt::CaseInsensitive);
    return MergeText::of(texts);
}

// A number field shows the number stored where its text gives another one:
// a percent typed as "150" and stored as 100, a text that is no number.
void showNumberStored(KeptValue<double, QString> &kept, const QLineEdit *field, double stored)
{
    bool ok = false;
    const double typed = field->text().trimmed().toDouble(&ok);
    if (!ok || typed != stored)
        kept.show(stored);
}

// The categories without those deleted in another window meanwhile.
QList<KvCategory *> liveCategories(const QList<KvCategory *> &categories)
{
    QList<KvCategory *> live;
    for (KvCategory *category : categories) {
        if (category && !(gpBuf && gpBuf->wasDeleted(category)))
            live.append(category);
    }
    return live;
}

} // namespace

// ---- The form ----

void WindowMgrTodos::initializeTodoDetailsGroup()
{
    m_tagList = new ListTags(this, QStringLiteral("WindowMgrTodos"));
    m_tagList->setObjectName(QStringLiteral("todoTags"));
    m_tagList->setMaximumWidth(250);
    ui->tagListSlot->addWidget(m_tagList);

    m_tagEntry = new LineEditTag(ui->detailsGroup);
    m_tagEntry->setObjectName(QStringLiteral("tagEntry"));
    m_tagEntry->setMaximumWidth(200);
    auto *tagBar = new QToolBar(tr("Tag ToolBar"), ui->detailsGroup);
    tagBar->setObjectName(QStringLiteral("tagToolBar"));
    tagBar->setIconSize(QSize(10, 10));
    connect(tagBar->addAction(m_plusIcon, tr("Add a tag")), &QAction::triggered, this, &WindowMgrTodos::addTagToTodo);
    tagBar->addSeparator();
    connect(tagBar->addAction(m_minusIcon, tr("Remove the selected tag")), &QAction::triggered, this,
            &WindowMgrTodos::removeTagFromTodo);
    ui->tagEntryRow->addWidget(m_tagEntry, 0, Qt::AlignLeft);
    ui->tagEntryRow->addWidget(tagBar, 0, Qt::AlignLeft);
    connect(m_tagEntry, &QLineEdit::returnPressed, this, &WindowMgrTodos::addTagToTodo);

    auto *selectBar = new QToolBar(tr("Select ToolBar"), ui->detailsGroup);
    selectBar->setObjectName(QStringLiteral("selectToolBar"));
    connect(selectBar->addAction(tr("Project...")), &QAction::triggered, this, &WindowMgrTodos::showTodoProjectDialog);
    connect(selectBar->addAction(tr("Schedule...")), &QAction::triggered, this, &WindowMgrTodos::showScheduleDialog);
    connect(selectBar->addAction(tr("Categories...")), &QAction::triggered, this, &WindowMgrTodos::selectCategories);
    ui->selectToolSlot->addWidget(selectBar);

    ui->completionEdit->setLocale(QLocale::c()); // shown in English whatever the locale
    DateEditRange::widen(ui->completionEdit);
    connect(ui->saveButton, &QToolButton::clicked, this, &WindowMgrTodos::saveDetails);

    // The fields that show a stored value through a text, a choice or a state.
    m_keptPercent = KeptValue<double, QString>(
        {[this] { return ui->percentEdit->text(); },
         [this](double percent) { ui->percentEdit->setText(TodoBoxes::numberText(percent)); },
         [](const QString &text) { return qBound(0.0, numberOf(text), 100.0); }});
    m_keptEstimate = KeptValue<double, QString>(
        {[this] { return ui->estimateEdit->text(); },
         [this](double estimate) { ui->estimateEdit->setText(TodoBoxes::numberText(estimate)); }, numberOf});
    // A stored text of none of the five units shows as the unit it reads as.
    m_keptUnit = KeptValue<QString, QString>({[this] { return ui->unitCombo->currentText(); },
                                              [this](const QString &text) {
                                                  const QString name = unitName(KvTodo::timeUnitFromText(text));
                                                  if (!name.isEmpty())
                                                      ui->unitCombo->setCurrentText(name);
                                              },
                                              unitTextOf});
    // A to-do in none of the three focus boxes (a completed one) shows no
    // choice; one in several shows the last of Inbox, Someday and Next.
    m_keptFocus = KeptValue<int, QString>({[this] { return ui->focusCombo->currentText(); },
                                           [this](int focus) {
                                               int index = -1;
                                               if (focus & TF_INBOX)
                                                   index = ui->focusCombo->findText(QLatin1String(CSWMT_INBOX));
                                               if (focus & TF_SOMEDAY)
                                                   index = ui->focusCombo->findText(QLatin1String(CSWMT_SOMEDAY));
                                               if (focus & TF_NEXT)
                                                   index = ui->focusCombo->findText(QLatin1String(CSWMT_NEXT));
                                               ui->focusCombo->setCurrentIndex(index);
                                           },
                                           focusOf, focusText});
    m_keptToday = keptCheckState(ui->todayCheck);
    // A completion time that gives no time shows the moment it is shown.
    m_keptCompletion = KeptValue<TodoCompletion, QDateTime>(
        {[this] { return ui->completionEdit->dateTime(); },
         [this](const TodoCompletion &done) {
             ui->completionEdit->setDateTime(done.when.isValid() ? done.when : Clock::now());
         },
         [](const QDateTime &when) {
             return TodoCompletion{when.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")), when};
         },
         completionText});
    m_keptProject =
        KeptValue<int, int>({[this] { return m_detailsProjectId; },
                             [this](int id) { setDetailsProject(gpBuf ? gpBuf->getTodoProject(id) : nullptr); },
                             [](int id) { return id; }, projectText});
    m_keptCategories = KeptValue<TodoCategorySet, QList<KvCategory *>>(
        {[this] { return m_detailsCategories; },
         [this](const TodoCategorySet &chosen) { m_detailsCategories = chosen.categories; },
         [](const QList<KvCategory *> &held) { return TodoCategorySet{liveCategories(held)}; }, categoriesText});
    m_keptTags = KeptValue<TodoTagSet, QList<KvTag *>>(
        {[this] { return m_tagList->tagList; }, [this](const TodoTagSet &tags) { m_tagList->loadTagList(&tags.tags); },
         [](const QList<KvTag *> &tags) { return TodoTagSet{tags}; }, tagsText});

    m_attributeWidgets = {ui->titleEdit,  ui->focusCombo,      ui->todayCheck,    ui->completeButton,
                          ui->saveButton, ui->completionEdit,  ui->notesEdit,     ui->estimateEdit,
                          ui->unitCombo,  ui->orderEdit,       ui->percentEdit,   m_tagEntry,
                          tagBar,         selectBar,           ui->summaryView,   ui->titleLabel,
                          ui->tagsLabel,  ui->completionLabel, ui->estimateLabel, ui->notesLabel,
                          ui->orderLabel, ui->percentLabel,    ui->focusLabel};
}

void WindowMgrTodos::disableTodoAttributeWidgets(bool disable)
{
    for (QWidget *widget : std::as_const(m_attributeWidgets))
        widget->setEnabled(!disable);
}

bool WindowMgrTodos::loadTodoDetails(int id)
{
    return loadTodoDetails(gpBuf ? gpBuf->getTodoItem(id) : nullptr);
}

bool WindowMgrTodos::leaveShownTodo(bool *rebuild)
{
    bool stored = false;
    if (!rebuild)
        rebuild = &stored;
    *rebuild = forgetDeletedTodo(false);
    if (*rebuild)
        return true; // deleted elsewhere: nothing to store (told)
    // A project chosen here that went meanwhile stores nothing (told in a
    // bar: the window leaves by itself): the details follow the to-do's
    // project, and the writer's other changes stay in the form to be stored.
    if (!followDetailsProject(true))
        return false;
    if (detailsWereModified()) {
        *rebuild = true;
        if (!saveTodoDetails(m_currentTodoId))
            return false;
    } else if (m_recordTab->recordsWereModified()) {
        saveRecordDetails(m_currentTodoId, true);
    }
    // A record refused or not stored keeps its changes in the form.
    return !m_recordTab->recordsWereModified();
}

bool WindowMgrTodos::loadTodoDetails(KvTodo *todo)
{
    bool rebuild = false;
    if (!leaveShownTodo(&rebuild)) {
        // Refused (the writer was told why): the to-do stays shown with
        // the writer's changes, to be saved again.
        return true;
    }

    if (!todo) {
        m_keptTitle.show(ui->titleEdit, QString());
        m_keptNotes.show(ui->notesEdit, QString());
        m_tagList->clearAll(false);
        ui->completionEdit->setDateTime(Clock::now());
        m_keptOrder.show(ui->orderEdit, QString());
        ui->todayCheck->setChecked(false);
        m_currentTodoId = -1;
        m_shownTodo = nullptr;
        loadRecordDetails(nullptr);
        disableTodoAttributeWidgets(true);
    } else {
        showDetailsOf(todo);
        m_currentTodoId = todo->getId();
        m_shownTodo = todo;
        displayProjSchedCat();
        disableTodoAttributeWidgets(false);
        loadRecordDetails(todo);
    }
    m_tagList->modified = false;
    return rebuild;
}

void WindowMgrTodos::showDetailsOf(KvTodo *todo)
{
    m_keptTitle.show(ui->titleEdit, todo->getTitle());
    m_keptNotes.show(ui->notesEdit, todo->getNotes());
    m_keptTags.show(TodoTagSet{*todo->getTags()});
    m_keptProject.show(todo->getProjectId());
    m_keptCategories.show(TodoCategorySet{*todo->getCats()});
    m_keptCompletion.show(completionOf(todo));
    m_keptOrder.show(ui->orderEdit, todo->getOrder());
    m_keptEstimate.show(todo->getTimeEstimate());
    m_keptPercent.show(todo->getPctComplete());
    m_keptUnit.show(todo->getTimeUnitText());
    m_keptToday.show(todo->isInToday());
    m_keptFocus.show(todoFocusOf(todo));
}

void WindowMgrTodos::renewDetailsFrom(KvTodo *todo)
{
    m_keptTitle.renew(ui->titleEdit, todo->getTitle());
    m_keptNotes.renew(ui->notesEdit, todo->getNotes());
    // The list holds the cache's tags as stored (a typed one is the stored tag now).
    m_keptTags.show(TodoTagSet{*todo->getTags()});
    m_tagList->modified = false;
    m_keptProject.renew(todo->getProjectId());
    m_keptCategories.renew(TodoCategorySet{*todo->getCats()});
    m_keptCompletion.renew(completionOf(todo));
    m_keptOrder.renew(ui->orderEdit, todo->getOrder());
    m_keptEstimate.renew(todo->getTimeEstimate());
    showNumberStored(m_keptEstimate, ui->estimateEdit, todo->getTimeEstimate());
    m_keptPercent.renew(todo->getPctComplete());
    showNumberStored(m_keptPercent, ui->percentEdit, todo->getPctComplete());
    m_keptUnit.renew(todo->getTimeUnitText());
    m_keptToday.renew(todo->isInToday());
    m_keptFocus.renew(todoFocusOf(todo));
    displayProjSchedCat();
}

bool WindowMgrTodos::detailsEdited() const
{
    return m_keptTitle.edited(ui->titleEdit) || m_keptNotes.edited(ui->notesEdit) || m_keptOrder.edited(ui->orderEdit)
           || m_keptTags.edited() || m_keptProject.edited() || m_keptCategories.edited() || m_keptCompletion.edited()
           || m_keptEstimate.edited() || m_keptPercent.edited() || m_keptUnit.edited() || m_keptToday.edited()
           || m_keptFocus.edited();
}

QList<KvCategory *> WindowMgrTodos::detailsCategories() const
{
    return liveCategories(m_detailsCategories);
}

void WindowMgrTodos::setDetailsProject(KvTodoProject *project)
{
    m_detailsProject = project;
    m_detailsProjectId = project ? project->getId() : -1;
}

bool WindowMgrTodos::followDetailsProject(bool leaving)
{
    if (m_detailsProjectId < 1 || !gpBuf
        || !HeldItem::went(m_detailsProject, gpBuf->getTodoProject(m_detailsProjectId)))
        return true;
    const QString name = m_detailsProject ? m_detailsProject->getName() : QString();
    const bool chosenHere = m_keptProject.edited();
    const KvTodo *todo = gpBuf->getTodoItem(m_currentTodoId);
    KvTodoProject *now = todo ? todo->getProject() : nullptr;
    setDetailsProject(now && !gpBuf->wasDeleted(now) ? now : nullptr);
    // The details now stand for the project the to-do has.
    m_keptProject.renew(m_detailsProjectId);
    displayProjSchedCat();
    if (!chosenHere)
        return true;
    if (leaving)
        DeletedElsewhere::tellGoneInBar(this, tr("project"), name, tr("used"),
                                        tr("It was deleted in another window, so the To-Do was not stored. It stays "
                                           "shown with your other changes and the project it has; save again to "
                                           "store them."));
    else
        DeletedElsewhere::tellGone(this, tr("To-Do Lists"), tr("project"), name, tr("used"));
    return false;
}

bool WindowMgrTodos::forgetDeletedTodo(bool asked)
{
    if (m_currentTodoId < 1 || !gpBuf)
        return false;
    // Gone from the cache, or deleted while a newer to-do took its id; one
    // read again is the one shown from now on.
    KvTodo *now = gpBuf->getTodoItem(m_currentTodoId);
    if (!HeldItem::went(m_shownTodo, now)) {
        m_shownTodo = now;
        return false;
    }
    // Stored again it would come back: nothing is stored, and the writer is
    // told what became of the changes.
    if (asked || detailsEdited() || m_recordTab->recordsWereModified())
        DeletedElsewhere::tellNotSaved(this, tr("to-do"), ui->titleEdit->text());
    m_currentTodoId = -1;
    m_shownTodo = nullptr;
    return true;
}

void WindowMgrTodos::todoDeleted(int id)
{
    if (id == m_currentTodoId) {
        m_currentTodoId = -1;
        m_shownTodo = nullptr;
        m_recordTab->clearTable();
    }
    loadTodoDetails(-1);
    refreshView();
}

bool WindowMgrTodos::dropDeletedTodo()
{
    if (!forgetDeletedTodo(true))
        return false;
    loadTodoDetails(nullptr);
    refreshView();
    return true;
}

bool WindowMgrTodos::detailsWereModified() const
{
    return gpBuf && gpBuf->getTodoItem(m_currentTodoId) && detailsEdited();
}

KvTodo *WindowMgrTodos::saveTodoDetails(int id, const std::function<void(KvTodo *)> &finish)
{
    KvTodo *todo = gpBuf ? gpBuf->getTodoItem(id) : nullptr;
    if (!todo)
        return nullptr; // nothing shown: nothing to write, and no phantom to-do
    if (!followDetailsProject())
        return nullptr;
    // Tags typed for the to-do and not stored yet are stored with it, as
    // are those the tag clean-up deleted meanwhile.
    m_tagList->renewDeleted();
    const TodoDetailsTaken stored(todo);
    // The question names the to-do as this window shows it.
    SaveMerge merge(this, tr("To-Do Lists"), tr("to-do"), m_keptTitle.stored());
    todo->setTitle(
        m_keptTitle.merged(ui->titleEdit, todo->getTitle(), merge, SaveMerge::fieldName(ui->titleLabel->text())));
    todo->setNotes(
        m_keptNotes.merged(ui->notesEdit, todo->getNotes(), merge, SaveMerge::fieldName(ui->notesLabel->text())));
    todo->setOrder(
        m_keptOrder.merged(ui->orderEdit, todo->getOrder(), merge, SaveMerge::fieldName(ui->orderLabel->text())));
    // Where a merged value differs from what the to-do holds now, it is the
    // one this window holds.
    const TodoTagSet tagsNow{*todo->getTags()};
    if (!(m_keptTags.merged(tagsNow, merge, SaveMerge::fieldName(ui->tagsLabel->text())) == tagsNow)) {
        todo->clearTags();
        for (KvTag *tag : std::as_const(m_tagList->tagList)) {
            if (tag && tag->getId() > 0)
                todo->addTagAssociation(tag->getId());
            else if (tag && !tag->getText().trimmed().isEmpty())
                todo->addTag(tag);
        }
    }
    if (m_keptProject.merged(todo->getProjectId(), merge, tr("Project")) != todo->getProjectId())
        todo->setProject(m_detailsProject);
    const TodoCategorySet categoriesNow{*todo->getCats()};
    if (!(m_keptCategories.merged(categoriesNow, merge, tr("Categories")) == categoriesNow)) {
        todo->clearCats();
        for (KvCategory *category : detailsCategories())
            todo->addCategoryAssociation(category->getId());
    }
    // The numbers: a typed percent is brought into 0 to 100.
    todo->setPctComplete(
        m_keptPercent.merged(todo->getPctComplete(), merge, SaveMerge::fieldName(ui->percentLabel->text())));
    // The estimate and its unit are one value: a change to either is a
    // change to it, and the answer keeps or stores it whole.
    const TodoEstimate estimateNow = estimateOf(todo);
    const TodoEstimate estimate = merge.pick(SaveMerge::fieldName(ui->estimateLabel->text()),
                                             TodoEstimate{m_keptEstimate.stored(), m_keptUnit.stored()},
                                             TodoEstimate{m_keptEstimate.value(), m_keptUnit.value()}, estimateNow,
                                             std::equal_to<TodoEstimate>(), estimateText);
    if (!(estimate == estimateNow)) {
        todo->setTimeEstimate(estimate.amount);
        if (estimate.unitText != estimateNow.unitText)
            todo->setTimeUnit(KvTodo::timeUnitFromText(estimate.unitText));
    }
    const TodoCompletion completionNow = completionOf(todo);
    if (const TodoCompletion done =
            m_keptCompletion.merged(completionNow, merge, SaveMerge::fieldName(ui->completionLabel->text()));
        !(done == completionNow))
        todo->setCompletionDate(done.when);
    todo->putInTodayBox(m_keptToday.merged(todo->isInToday(), merge, ui->todayCheck->text()));
    // The focus boxes as stored (a row may hold two) unless the writer picked
    // another; after the project, which keeps a to-do out of the Inbox.
    const int focus = m_keptFocus.merged(todoFocusOf(todo), merge, SaveMerge::fieldName(ui->focusLabel->text()));
    bool notInInbox = false;
    if (focus != todoFocusOf(todo)) {
        if (focus == TF_INBOX)
            notInInbox = !todo->putInInbox(true); // the to-do keeps its boxes; the writer is told why
        else if (focus == TF_NEXT)
            todo->putInNextbox(true);
        else if (focus == TF_SOMEDAY)
            todo->putInSomedayBox(true);
    }
    if (finish)
        finish(todo);
    if (!gpBuf->saveTodo(todo)) {
        // Other windows read the cached to-do as stored; the details keep the changes.
        stored.restore(todo);
        reportStored(false);
        saveRecordDetails(id, true);
        return nullptr;
    }
    renewDetailsFrom(todo);
    reportStored(true);
    if (notInInbox)
        tellNotInInbox(todo);
    saveRecordDetails(id, true);
    return todo;
}

void WindowMgrTodos::tellNotInInbox(const KvTodo *todo)
{
    const QString why = todo->getProject()
                            ? tr("It belongs to the project '%1', and a To-Do in a project is in Next or Someday. "
                                 "Choose no project for it first.")
                                  .arg(Seams::elided(todo->getProject()->getFullName()))
                            : tr("It has a schedule, and a scheduled To-Do is not in the Inbox. Tick \"No "
                                 "Schedule\" in its schedule first.");
    // Told after the store, which the window may have made by itself as the
    // writer moved on: a bar, never a box.
    Notices::Notice notice;
    notice.key = QStringLiteral("notInInbox");
    notice.kind = Notices::Kind::Information;
    notice.text = tr("The To-Do '%1' was not put in the Inbox.").arg(Seams::elided(todo->getTitle()));
    notice.details = why + QLatin1Char(' ') + tr("Its other changes were stored.");
    Notices::show(this, notice);
}

QString WindowMgrTodos::refusalText(const QString &advice)
{
    QString text = RefusalText::changesNotAccepted(gpBuf ? gpBuf->lastError() : QString());
    if (!advice.isEmpty())
        text += QLatin1Char(' ') + advice;
    return text;
}

bool WindowMgrTodos::reportStored(bool stored)
{
    if (stored)
        Notices::saved(this);
    else
        Notices::saveRefused(this, tr("The To-Do could not be saved."),
                             refusalText(tr("They stay in this window until it closes; save again to retry.")));
    return stored;
}

void WindowMgrTodos::saveDetails()
{
    if (dropDeletedTodo())
        return;
    // With no to-do shown there is nothing to save.
    if (!gpBuf || !gpBuf->getTodoItem(m_currentTodoId))
        return;
    if (saveTodoDetails(m_currentTodoId))
        refreshView();
}

QString WindowMgrTodos::getScheduleString(KvTodo *todo) const
{
    if (!todo || !todo->getSchedule())
        return QStringLiteral("<em>Schedule: </em> None <br>");
    return QStringLiteral("<em>Schedule: </em>") + todo->getSchedule()->createSummary() + QStringLiteral("<br>");
}

void WindowMgrTodos::displayProjSchedCat()
{
    KvTodo *todo = gpBuf ? gpBuf->getTodoItem(m_currentTodoId) : nullptr;
    if (!todo)
        return;
    // The project and categories the details hold (the writer's choices
    // until they are stored); names typed by the writer are shown as text,
    // never as markup.
    const QString project = m_detailsProject ? m_detailsProject->getFullName().toHtmlEscaped() : QStringLiteral("None");
    const QString categories =
        KvLists::joinTexts(detailsCategories(), [](const KvCategory *category) { return category->getName(); });
    ui->summaryView->setHtml(
        QStringLiteral("<em>Project: </em> <font color='grey'>") + project + QStringLiteral("</font><br>")
        + getScheduleString(todo) + QStringLiteral("<em>Categories: </em> <font color='grey'>")
        + (categories.isEmpty() ? QStringLiteral("None") : categories.toHtmlEscaped()) + QStringLiteral("</font><br>"));
}

// ---- Commands on the shown to-do ----

void WindowMgrTodos::showTodoProjectDialog()
{
    // The dialog starts on the project the to-do has now.
    if (dropDeletedTodo() || !followDetailsProject())
        return;
    // The choice is held by the details until the to-do is stored.
    DialogTreeProjects dialog(this);
    dialog.selectProject(m_detailsProjectId);
    if (OwnDialogs::exec(dialog) == QDialog::Accepted)
        setDetailsProject(gpBuf ? gpBuf->getTodoProject(dialog.getSelectedProjectId()) : nullptr);
    displayProjSchedCat();
}

void WindowMgrTodos::showScheduleDialog()
{
    if (dropDeletedTodo())
        return;
    if (KvTodo *todo = gpBuf ? gpBuf->getTodoItem(m_currentTodoId) : nullptr) {
        // The dialog starts on the schedule as stored now, and its OK stores
        // it with the to-do's link to it (the to-do otherwise as stored); a
        // refused store keeps the dialog open with the writer's choice.
        DialogSchedule dialog(todo->getSchedule());
        dialog.storeOnOk([this, todo, &dialog] {
            KvSchedule *chosen = dialog.getSelectedSchedule();
            if (!chosen && !dialog.wasRefused()) {
                Seams::information(this, tr("To-Do Lists"), tr("The schedule was not changed."),
                                   tr("This To-Do repeats on a schedule that this window cannot edit. Choose "
                                      "\"One time only\" or tick \"No Schedule\" to replace it."));
                return true;
            }
            if (chosen) {
                const KvSchedule before = *todo->getSchedule();
                *todo->getSchedule() = *chosen;
                if (gpBuf->saveTodo(todo))
                    return true;
                // A stored schedule was stored in its own row; a new one
                // is the to-do's only once the link to it is.
                if (before.getId() < 1)
                    *todo->getSchedule() = before;
            }
            // Refused: the to-do keeps the schedule it has stored; the dialog
            // stays with the writer's choice and says why.
            Notices::saveRefused(&dialog, tr("The schedule could not be saved."),
                                 refusalText(tr("Your choice stays in the dialog; press OK to try again.")));
            return false;
        });
        OwnDialogs::exec(dialog);
    }
    displayProjSchedCat();
}

void WindowMgrTodos::selectCategories()
{
    if (dropDeletedTodo())
        return;
    KvTodo *todo = gpBuf ? gpBuf->getTodoItem(m_currentTodoId) : nullptr;
    if (!todo)
        return;
    // The choice is held by the details until the to-do is stored.
    QList<KvCategory *> ticked = detailsCategories();
    DialogTreeCategories dialog(this, true);
    dialog.setTopicDomain(TD_JOURNALS);
    dialog.fillCategoryTree(&ticked);
    if (OwnDialogs::exec(dialog) == QDialog::Accepted) {
        QList<KvCategory *> chosen;
        for (int id : dialog.getSelectedCategoryIds()) {
            if (KvCategory *category = gpBuf->getCategory(id))
                chosen.append(category);
        }
        m_detailsCategories = chosen;
    }
    displayProjSchedCat();
}

void WindowMgrTodos::addTagToTodo()
{
    // As in the entry editor: the text without outer blanks, nothing for an empty one.
    const QString text = m_tagEntry->text().trimmed();
    if (!text.isEmpty())
        m_tagList->addTag(text);
    m_tagEntry->clear();
}

void WindowMgrTodos::removeTagFromTodo()
{
    m_tagList->removeTag();
}

void WindowMgrTodos::saveCompletedTodo()
{
    if (dropDeletedTodo())
        return;
    // Completing stamps the moment, unless the writer set the time by hand;
    // stored with the writer's other changes in one store.
    const bool stamp = !m_keptCompletion.edited();
    const auto complete = [stamp](KvTodo *todo) {
        if (stamp)
            todo->setCompletionDate(Clock::now());
        todo->putInTrashBox(true);
    };
    if (!saveTodoDetails(m_currentTodoId, complete))
        return;
    loadTodoDetails(-1);
    refreshView();
}

KvTodo *WindowMgrTodos::createNewTodo()
{
    // The to-do shown is left first: a refused store keeps it, and makes none.
    if (!leaveShownTodo())
        return nullptr;
    // The project the tree shows as current, deleted meanwhile, takes none.
    bool gone = false;
    KvTodoProject *current = liveProject(m_currentProjectId, tr("used"), &gone);
    if (gone)
        return nullptr;
    KvTodo *todo = gpBuf ? gpBuf->createTodo() : nullptr;
    if (!todo) {
        Notices::saveRefused(this, tr("A new To-Do could not be created."), refusalText());
        return nullptr;
    }
    const TodoDetailsTaken made(todo);
    if (KvTodoProject *project = current) {
        todo->setProject(project);
        todo->putInNextbox(true);
    } else if (m_currentProjectId == 0) {
        todo->putInInbox(true);
    }
    if (m_currentBox == TB_TODAY)
        todo->putInTodayBox(true);
    else if (m_currentBox == TB_SOMEDAY)
        todo->putInSomedayBox(true);
    // Its project and boxes are stored at once, not only once it is edited;
    // refused, the cached to-do stays as it was made.
    if (!reportStored(gpBuf->saveTodo(todo)))
        made.restore(todo);
    loadTodoDetails(todo);
    m_controller->addRow(todo, m_currentBox);
    const QModelIndex row = m_proxy->findIndexByTodoId(m_currentTodoId);
    if (row.isValid() && m_currentTodoId == todo->getId()) {
        m_view->setCurrentIndex(row);
        ui->titleEdit->selectAll();
        ui->titleEdit->setFocus();
    }
    refreshView();
    return todo;
}

void WindowMgrTodos::deleteTodo()
{
    m_view->deleteTodo();
}
