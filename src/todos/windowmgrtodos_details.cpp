// The to-do manager's details form and the commands on the shown to-do.
#include "journals/dialogtreecategories.h"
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
#include "base/seams.h"
#include "widgets/deletedelsewhere.h"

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
    connect(ui->completionEdit, &QDateTimeEdit::dateTimeChanged, this, [this] {
        if (!m_loadingDetails)
            m_completionEdited = true;
    });
    connect(ui->saveButton, &QToolButton::clicked, this, &WindowMgrTodos::saveDetails);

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

bool WindowMgrTodos::loadTodoDetails(KvTodo *todo)
{
    bool rebuild = forgetDeletedTodo(false);
    if (!rebuild && !followDetailsProject()) {
        // A project chosen here went meanwhile: nothing is stored (told).
        m_categoryMark = m_scheduleMark = m_tagMark = false;
    } else if (!rebuild) {
        rebuild = detailsWereModified();
        if (rebuild)
            saveTodoDetails(m_currentTodoId, true);
        if (m_recordTab->recordsWereModified())
            saveRecordDetails(m_currentTodoId, true);
    }

    m_loadingDetails = true;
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
        m_keptTitle.show(ui->titleEdit, todo->getTitle());
        m_keptNotes.show(ui->notesEdit, todo->getNotes());
        m_tagList->loadTagList(todo->getTags());
        setDetailsProject(todo->getProject());
        // The stored completion time is shown (and kept unless edited).
        const QDateTime done = todo->getCompletionDate();
        ui->completionEdit->setDateTime(done.isValid() ? done : Clock::now());
        m_keptOrder.show(ui->orderEdit, todo->getOrder());
        ui->estimateEdit->setText(TodoBoxes::numberText(todo->getTimeEstimate()));
        ui->percentEdit->setText(TodoBoxes::numberText(todo->getPctComplete()));
        if (!unitName(todo->getTimeUnit()).isEmpty())
            ui->unitCombo->setCurrentText(unitName(todo->getTimeUnit()));
        m_estimateShown = ui->estimateEdit->text();
        m_percentShown = ui->percentEdit->text();
        m_unitShown = ui->unitCombo->currentText();
        ui->todayCheck->setChecked(todo->isInToday());
        // A to-do in none of the three focus boxes (a completed one) shows
        // no choice, so that saving it moves it nowhere.
        int focus = -1;
        if (todo->isInInbox())
            focus = ui->focusCombo->findText(QLatin1String(CSWMT_INBOX));
        if (todo->isInSomeday())
            focus = ui->focusCombo->findText(QLatin1String(CSWMT_SOMEDAY));
        if (todo->isInNext())
            focus = ui->focusCombo->findText(QLatin1String(CSWMT_NEXT));
        ui->focusCombo->setCurrentIndex(focus);
        m_focusShown = ui->focusCombo->currentText();
        m_currentTodoId = todo->getId();
        m_shownTodo = todo;
        displayProjSchedCat();
        disableTodoAttributeWidgets(false);
        loadRecordDetails(todo);
    }
    m_tagList->modified = false;
    m_completionEdited = false;
    m_loadingDetails = false;
    m_detailsAtLoad = detailsShown();
    return rebuild;
}

QStringList WindowMgrTodos::detailsShown() const
{
    return {ui->titleEdit->text(),
            ui->notesEdit->toPlainText(),
            ui->orderEdit->text(),
            ui->estimateEdit->text(),
            ui->percentEdit->text(),
            ui->unitCombo->currentText(),
            ui->focusCombo->currentText(),
            ui->todayCheck->isChecked() ? QStringLiteral("today") : QString(),
            QString::number(m_detailsProjectId)};
}

bool WindowMgrTodos::detailsChangedSinceLoad() const
{
    return detailsShown() != m_detailsAtLoad || m_scheduleMark || m_categoryMark || m_tagMark || m_projectMark
           || m_tagList->isModified() || m_completionEdited || m_recordTab->recordsWereModified();
}

void WindowMgrTodos::setDetailsProject(KvTodoProject *project)
{
    m_detailsProject = project;
    m_detailsProjectId = project ? project->getId() : -1;
}

bool WindowMgrTodos::followDetailsProject()
{
    if (m_detailsProjectId < 1 || !gpBuf
        || !HeldItem::went(m_detailsProject, gpBuf->getTodoProject(m_detailsProjectId)))
        return true;
    const QString name = m_detailsProject ? m_detailsProject->getName() : QString();
    const KvTodo *todo = gpBuf->getTodoItem(m_currentTodoId);
    KvTodoProject *now = todo ? todo->getProject() : nullptr;
    setDetailsProject(now && !gpBuf->wasDeleted(now) ? now : nullptr);
    displayProjSchedCat();
    if (!m_projectMark)
        return true;
    m_projectMark = false;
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
    if (asked || detailsChangedSinceLoad())
        DeletedElsewhere::tellNotSaved(this, tr("To-Do Lists"), tr("to-do"), ui->titleEdit->text());
    m_currentTodoId = -1;
    m_shownTodo = nullptr;
    m_projectMark = m_categoryMark = m_scheduleMark = m_tagMark = false;
    return true;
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
    KvTodo *todo = gpBuf ? gpBuf->getTodoItem(m_currentTodoId) : nullptr;
    if (!todo)
        return false;
    const QString focus = ui->focusCombo->currentText();
    const QString unit = unitName(todo->getTimeUnit());
    return ui->titleEdit->isModified() || m_keptNotes.text(ui->notesEdit) != todo->getNotes()
           || (todo->getProject() ? todo->getProject()->getId() != m_detailsProjectId : m_detailsProjectId != -1)
           || m_scheduleMark || m_categoryMark || m_tagMark || m_projectMark
           || ui->todayCheck->isChecked() != todo->isInToday()
           || (focus == QLatin1String(CSWMT_INBOX) && !todo->isInInbox())
           || (focus == QLatin1String(CSWMT_NEXT) && !todo->isInNext())
           || (focus == QLatin1String(CSWMT_SOMEDAY) && !todo->isInSomeday()) || ui->orderEdit->isModified()
           || ui->percentEdit->isModified() || ui->estimateEdit->isModified()
           || (!unit.isEmpty() && ui->unitCombo->currentText() != unit)
           // Tags removed in the list itself and a completion time set by hand count too.
           || m_tagList->isModified() || m_completionEdited;
}

KvTodo *WindowMgrTodos::saveTodoDetails(int id, bool store)
{
    KvTodo *todo = gpBuf ? gpBuf->getTodoItem(id) : nullptr;
    if (!todo)
        return nullptr; // nothing shown: nothing to write, and no phantom to-do
    if (!followDetailsProject())
        return nullptr;
    const QString title = m_keptTitle.text(ui->titleEdit);
    if (title != todo->getTitle())
        todo->setTitle(title);
    const QString notes = m_keptNotes.text(ui->notesEdit);
    if (notes != todo->getNotes())
        todo->setNotes(notes);
    // Tags typed for the to-do and not stored yet are stored with it, as
    // are those the tag clean-up deleted meanwhile.
    m_tagList->renewDeleted();
    todo->getTags(); // loaded before it is replaced
    todo->clearTags();
    for (KvTag *tag : std::as_const(m_tagList->tagList)) {
        if (tag && tag->getId() > 0)
            todo->addTagAssociation(tag->getId());
        else if (tag && !tag->getText().trimmed().isEmpty())
            todo->addTag(tag);
    }
    if (todo->getProjectId() != m_detailsProjectId)
        todo->setProject(gpBuf->getTodoProject(m_detailsProjectId));
    // The numbers and the unit as stored unless the writer changed what the
    // fields show for them; a typed percent is brought into 0 to 100.
    if (ui->percentEdit->text() != m_percentShown)
        todo->setPctComplete(qBound(0.0, numberOf(ui->percentEdit->text()), 100.0));
    if (ui->estimateEdit->text() != m_estimateShown)
        todo->setTimeEstimate(numberOf(ui->estimateEdit->text()));
    if (ui->unitCombo->currentText() != m_unitShown) {
        int unit = TTU_MINUTES;
        for (int u = TTU_MINUTES; u <= TTU_MONTHS; ++u) {
            if (ui->unitCombo->currentText() == unitName(u))
                unit = u;
        }
        todo->setTimeUnit(unit);
    }
    if (m_completionEdited)
        todo->setCompletionDate(ui->completionEdit->dateTime());
    todo->putInTodayBox(ui->todayCheck->isChecked());
    // The focus boxes as stored (a row may hold two) unless the writer picked another.
    const QString focus = ui->focusCombo->currentText();
    if (focus != m_focusShown) {
        if (focus == QLatin1String(CSWMT_INBOX))
            todo->putInInbox(true);
        else if (focus == QLatin1String(CSWMT_NEXT))
            todo->putInNextbox(true);
        else if (focus == QLatin1String(CSWMT_SOMEDAY))
            todo->putInSomedayBox(true);
    }
    todo->setOrder(m_keptOrder.text(ui->orderEdit));
    if (store)
        reportStored(gpBuf->saveTodo(todo));
    saveRecordDetails(id, store);
    m_projectMark = m_categoryMark = m_scheduleMark = m_tagMark = false;
    return todo;
}

QString WindowMgrTodos::refusalText(const QString &advice)
{
    const QString why = gpBuf ? gpBuf->lastError() : QString();
    QString text = why.isEmpty() ? tr("The journal database did not accept the changes.")
                                 : tr("The journal database did not accept the changes: %1.").arg(why);
    if (!advice.isEmpty())
        text += QLatin1Char(' ') + advice;
    return text;
}

bool WindowMgrTodos::reportStored(bool stored)
{
    if (!stored)
        Seams::warning(this, tr("To-Do Lists"), tr("The To-Do could not be saved."), QMessageBox::Ok,
                       QMessageBox::NoButton,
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
    if (saveTodoDetails(m_currentTodoId, true))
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
    // Names typed by the writer are shown as text, never as markup.
    const QString project =
        todo->getProject() ? todo->getProject()->getFullName().toHtmlEscaped() : QStringLiteral("None");
    const QString categories = todo->getCatString();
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
    KvTodo *todo = gpBuf ? gpBuf->getTodoItem(m_currentTodoId) : nullptr;
    DialogTreeProjects dialog(this);
    dialog.selectProject(m_detailsProjectId);
    if (dialog.exec() == QDialog::Accepted) {
        KvTodoProject *project = gpBuf ? gpBuf->getTodoProject(dialog.getSelectedProjectId()) : nullptr;
        setDetailsProject(project);
        if (todo)
            todo->setProject(project);
        m_projectMark = true;
    }
    displayProjSchedCat();
}

void WindowMgrTodos::showScheduleDialog()
{
    if (dropDeletedTodo())
        return;
    if (KvTodo *todo = gpBuf ? gpBuf->getTodoItem(m_currentTodoId) : nullptr) {
        DialogSchedule dialog(todo->getSchedule());
        if (dialog.exec() == QDialog::Accepted) {
            if (KvSchedule *chosen = dialog.getSelectedSchedule()) {
                *todo->getSchedule() = *chosen;
                reportStored(gpBuf->saveTodo(todo));
                m_scheduleMark = true;
            } else if (dialog.wasRefused()) {
                // The to-do keeps the schedule it has stored.
                Seams::warning(this, tr("To-Do Lists"), tr("The schedule could not be saved."), QMessageBox::Ok,
                               QMessageBox::NoButton, refusalText());
            } else {
                Seams::information(this, tr("To-Do Lists"), tr("The schedule was not changed."),
                                   tr("This To-Do repeats on a schedule that this window cannot edit. Choose "
                                      "\"One time only\" or tick \"No Schedule\" to replace it."));
            }
        }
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
    DialogTreeCategories dialog(this, true);
    dialog.setTopicDomain(TD_JOURNALS);
    dialog.fillCategoryTree(todo->getCats());
    if (dialog.exec() == QDialog::Accepted) {
        const QList<int> ids = dialog.getSelectedCategoryIds();
        todo->clearCats();
        for (int id : ids)
            todo->addCategoryAssociation(id);
        m_categoryMark = true;
    }
    displayProjSchedCat();
}

void WindowMgrTodos::addTagToTodo()
{
    // As in the entry editor: the text without outer blanks, nothing for an empty one.
    const QString text = m_tagEntry->text().trimmed();
    if (!text.isEmpty()) {
        m_tagList->addTag(text);
        m_tagMark = true;
    }
    m_tagEntry->clear();
}

void WindowMgrTodos::removeTagFromTodo()
{
    m_tagList->removeTag();
    m_tagMark = true;
}

void WindowMgrTodos::saveCompletedTodo()
{
    if (dropDeletedTodo())
        return;
    KvTodo *todo = saveTodoDetails(m_currentTodoId, false);
    if (!todo)
        return;
    // Completing stamps the moment, unless the writer set the time by hand.
    if (!m_completionEdited)
        todo->setCompletionDate(Clock::now());
    loadTodoDetails(-1);
    todo->putInTrashBox(true);
    reportStored(gpBuf->saveTodo(todo));
    refreshView();
}

KvTodo *WindowMgrTodos::createNewTodo()
{
    // The project the tree shows as current, deleted meanwhile, takes none.
    bool gone = false;
    KvTodoProject *current = liveProject(m_currentProjectId, tr("used"), &gone);
    if (gone)
        return nullptr;
    KvTodo *todo = gpBuf ? gpBuf->createTodo() : nullptr;
    if (!todo) {
        Seams::warning(this, tr("To-Do Lists"), tr("A new To-Do could not be created."), QMessageBox::Ok,
                       QMessageBox::NoButton, refusalText());
        return nullptr;
    }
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
    // Its project and boxes are stored at once, not only once it is edited.
    reportStored(gpBuf->saveTodo(todo));
    loadTodoDetails(todo);
    m_controller->addRow(todo, m_currentBox);
    const QModelIndex row = m_proxy->findIndexByTodoId(todo->getId());
    if (row.isValid()) {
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
