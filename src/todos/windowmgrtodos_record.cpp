// The to-do manager's "Record" tab, printing, export and the new journal entry.
#include "journals/windowjedit.h"
#include "journals/windowlinks.h"
#include "model/kvtodo.h"
#include "model/rctemplate.h"
#include "model/rctemplateinstance.h"
#include "base/clock.h"
#include "base/notices.h"
#include "storage/kvdbbuffer.h"
#include "base/tracelog.h"
#include "todos/todorecordtab.h"
#include "todos/viewtodos.h"
#include "todos/windowmgrtodos.h"
#include "ui_windowmgrtodos.h"
#include "base/seams.h"
#include "widgets/deletedelsewhere.h"

#include <QHeaderView>
#include <QLocale>

// ---- Record tab ----

void WindowMgrTodos::initializeRecordDetailsGroup()
{
    connect(ui->selectTemplateButton, &QToolButton::clicked, this, &WindowMgrTodos::selectRecordTemplate);
    connect(ui->recordSaveButton, &QToolButton::clicked, this, &WindowMgrTodos::saveDetails);
}

void WindowMgrTodos::loadRecordDetails(KvTodo *todo)
{
    qCDebug(lcTodos) << "In WindowMgrTodos::loadRecordDetails...";
    m_recordTab->clearTable();
    if (todo && todo->getRecord())
        m_recordTab->displayWidgets(todo->getRecord());
}

bool WindowMgrTodos::dropDeletedRecord()
{
    // The to-do let go of it with the delete; its id may be a newer record's.
    RcTemplateInstance *shown = m_recordTab->shownRecord();
    if (!shown || !gpBuf || !gpBuf->wasDeleted(shown))
        return false;
    if (m_recordTab->recordsWereModified())
        DeletedElsewhere::tellNotSaved(this, tr("record"), shown->getNotes());
    m_recordTab->clearTable();
    return true;
}

bool WindowMgrTodos::saveRecordDetails(int id, bool store)
{
    if (dropDeletedRecord())
        return true;
    KvTodo *todo = gpBuf ? gpBuf->getTodoItem(id) : nullptr;
    RcTemplateInstance *record = todo ? todo->getRecord() : nullptr;
    if (!record)
        return true;
    // Without `store` the form holds its changes until the save. A number
    // the form refused is left out: the form said why, and the record keeps
    // its stored values until the writer corrects it.
    if (!store)
        return true;
    switch (m_recordTab->storeChanges(record)) {
    case TodoTabRecord::Stored::Failed:
        reportRecordStored(false);
        return false;
    case TodoTabRecord::Stored::Refused:
        return false;
    case TodoTabRecord::Stored::Done:
        reportRecordStored(true);
        break;
    case TodoTabRecord::Stored::Nothing:
        break;
    }
    return true;
}

void WindowMgrTodos::reportRecordStored(bool stored)
{
    // A key of its own: the to-do's refusal of the same save stays beside it.
    static const QString key = QLatin1String(Notices::kSaveRefused) + QStringLiteral(".record");
    if (stored) {
        Notices::dismiss(this, key);
        return;
    }
    Notices::Notice notice;
    notice.key = key;
    notice.text = tr("The record of the To-Do could not be saved.");
    notice.details = refusalText(tr("The changes stay in the Record tab; save again to retry."));
    Notices::show(this, notice);
}

void WindowMgrTodos::selectRecordTemplate()
{
    const int templateId = m_recordTab->chooseTemplateId();
    if (templateId >= 0)
        attachNewRecord(templateId);
}

bool WindowMgrTodos::attachNewRecord(int templateId)
{
    RcTemplate *tmpl = gpBuf ? gpBuf->getRecordTemplate(templateId) : nullptr;
    if (tmpl && dropDeletedTodo())
        return false;
    KvTodo *todo = tmpl ? gpBuf->getTodoItem(m_currentTodoId) : nullptr;
    if (!todo)
        return false;
    // The record form gives way to the new record: the changes it holds to
    // the record shown so far are stored first, and a refused store keeps them.
    if (m_recordTab->recordsWereModified() && !saveRecordDetails(m_currentTodoId, true))
        return false;
    // The record is stored with one value per field of its template.
    RcTemplateInstance *record = gpBuf->createTemplateInstance(templateId);
    if (!record || record->getId() < 1) {
        Notices::saveRefused(this, tr("The record could not be created."), refusalText());
        return false;
    }
    // The to-do's link to it is stored at once too, so that it outlasts the
    // window; an earlier record stays in the record store.
    RcTemplateInstance *before = todo->getRecord();
    todo->setRecord(record);
    if (!reportStored(gpBuf->saveTodo(todo))) {
        todo->setRecord(before);
        return false;
    }
    m_recordTab->displayWidgets(record);
    return true;
}

// ---- Printing, export and a new journal entry ----

void WindowMgrTodos::printTodos()
{
    qCDebug(lcTodos) << "In WindowMgrTodos::printTodos...";
    if (!gpBuf)
        return;
    const QString footer = QStringLiteral("&nbsp; &nbsp; &nbsp; &nbsp; <em>Printed on: ")
                           + QLocale::c().toString(Clock::now(), QStringLiteral("ddd, MMM dd, yyyy  hh:mm:ss"))
                           + QStringLiteral("</em> &nbsp; &nbsp; &nbsp; &nbsp; ");
    const QString body =
        gpBuf->BuildHtmlForTodos(m_currentProjectId, m_currentBox, m_view->header()->sortIndicatorSection());
    QString cause;
    if (!gpBuf->utilPrintDocument(QString(), footer, body, true, &cause))
        Seams::warning(this, tr("To-Do Lists"), tr("The To-Do list could not be printed."), QMessageBox::Ok,
                       QMessageBox::NoButton, cause);
}

void WindowMgrTodos::exportTodos()
{
    qCDebug(lcTodos) << "In WindowMgrTodos::exportTodos";
    // The to-do export wizard lies in a layer above; it asks the writer itself
    // what to export and where.
    if (!WindowLinks::open(WindowLinks::Link::TodoExportWizard, this))
        Seams::information(this, tr("Export To-Dos"), tr("Exporting To-Dos is not available yet."));
}

void WindowMgrTodos::newJournalEntry()
{
    qCDebug(lcTodos) << "In WindowMgrTodos::newJournalEntry...";
    WindowJEdit::openEditor(0, this);
}
