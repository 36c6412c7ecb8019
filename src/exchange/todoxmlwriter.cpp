/*
 * Exports to-dos and projects from the cache as nested XML. write() looks up the project, opens
 * the file and starts the root element, then hands projects to writeProject(), which recurses into
 * child projects; both pass single to-dos to writeTodo(). A bool travels back up the same way:
 * false means the progress callback cancelled, and write() then returns without a commit. m_count
 * and m_written collect across these calls and start afresh with each write().
 */
#include "exchange/todoxmlwriter.h"
#include "base/clock.h"
#include "base/tracelog.h"
#include "exchange/exportfile.h"
#include "exchange/foldertreexml.h"
#include "exchange/xmlfilewriter.h"
#include "model/kvcategory.h"
#include "model/kvschedule.h"
#include "model/kvtag.h"
#include "model/kvtodo.h"
#include "model/kvtodoproject.h"
#include "storage/kvdbbuffer.h"

namespace {
// Without an AM/PM marker, hh counts the hours from 00 to 23, so half past two in the afternoon is
// written as 14:30:00.
const QString kDateTime = QStringLiteral("yyyy-MM-dd hh:mm:ss");


// A unit outside the five cases gives an empty view, which makes writeTodo() leave the element
// out. The views point at string literals, so they stay valid after the return.
QStringView unitName(int unit)
{
    switch (unit) {
    case TTU_MINUTES:
        return u"MINUTES";
    case TTU_HOURS:
        return u"HOURS";
    case TTU_DAYS:
        return u"DAYS";
    case TTU_WEEKS:
        return u"WEEKS";
    case TTU_MONTHS:
        return u"MONTHS";
    default:
        return {};
    }
}
}

TodoXmlWriter::TodoXmlWriter(KvDbBuffer &cache)
    : m_cache(cache)
{
}

int TodoXmlWriter::write(const QString &path, int projectId, const QString &exportDescription)
{
    qCDebug(lcExchange) << "In TodoXmlWriter::write...idProject=" << projectId;
    m_status = ExchangeStatus();
    m_count = 0;
    m_written.clear();
    // Copies of the cache's lists: the export walks them while the events
    // of its progress run.
    const QList<KvTodo *> todos = m_cache.getAllTodos().values();
    const QList<KvTodoProject *> projects = m_cache.getAllTodoProjects().values();
    KvTodoProject *only = nullptr;
    // Ids from 0 up must name a project. An unknown one fails here, before the file is opened;
    // negative ids leave the pointer null.
    if (projectId >= 0) {
        only = m_cache.getTodoProject(projectId);
        if (!only) {
            m_status = ExchangeStatus::failure(ExchangeStatus::NotFound,
                                               tr("There is no to-do project with the id %1.").arg(projectId));
            return -1;
        }
    }
    const QString now = Clock::now().toString(kDateTime);

    ExportFile file;
    if (!file.open(path, &m_status))
        return -1;
    XmlFileWriter xml(file.device());
    xml.startDocument();
    xml.startElement(QLatin1String("todos"));
    xml.textElement(QLatin1String("exportdate"), now);
    bool going = true;
    // The projects on the path down to the one being written, not all those written so far. It is
    // empty again between two top-level calls.
    QSet<KvTodoProject *> above;
    const bool withoutProject = projectId == WithoutProject;
    if (only) {
        going = writeProject(xml, only, above);
    } else {
        xml.setItem(QT_TRANSLATE_NOOP("XmlFileWriter", "the export description"));
        xml.textElement(QLatin1String("desc"), exportDescription);
        for (KvTodoProject *project : projects) {
            if (withoutProject)
                break;
            // The assignment is reached only for a project that is present and not deleted. A
            // skipped project leaves going true, so the loop moves on. The deletion test comes
            // first because progress events during an earlier project may have removed this one.
            if (project && !m_cache.wasDeleted(project) && !(going = writeProject(xml, project, above)))
                break;
        }
        if (going) {
            xml.startElement(QLatin1String("noproject"));
            for (KvTodo *todo : todos) {
                if (!todo || (withoutProject && todo->getProject()))
                    continue;
                if (!(going = writeTodo(xml, todo)))
                    break;
            }
            xml.endElement();
        }
    }
    // The root element is still open at this point and commit() is not reached.
    if (!going) {
        m_status = ExchangeStatus::failure(ExchangeStatus::Cancelled, tr("The export was cancelled."));
        return -1;
    }
    xml.endDocument();
    // A refusal by the XML writer is asked for first and skips commit(); otherwise commit() is
    // told whether writing had an error.
    if (xml.refused(&m_status) || !file.commit(xml.hasError(), &m_status))
        return -1;
    // The set's size, not m_count: a to-do in a child of a top-level project is written under the
    // parent, under the child and under "noproject", which adds 3 to m_count but 1 here.
    return int(m_written.size());
}

bool TodoXmlWriter::writeProject(XmlFileWriter &xml, KvTodoProject *project, QSet<KvTodoProject *> &above)
{
    // True, because this is a skip and not a cancel; false would end the whole export.
    if (above.contains(project))
        return true;
    above.insert(project);
    xml.setItem(QT_TRANSLATE_NOOP("XmlFileWriter", "the project \"%1\""), project->getName());
    xml.startElement(QLatin1String("project"));
    xml.textElement(QLatin1String("title"), project->getName());
    if (!project->getDescription().isEmpty())
        xml.textElement(QLatin1String("desc"), project->getDescription());
    bool going = true;
    // A copy, since writeTodo() runs the progress callback, whose events may change the project's
    // own list.
    const QList<KvTodo *> todos = *project->getTodoItems();
    for (KvTodo *todo : todos) {
        if (todo && !(going = writeTodo(xml, todo)))
            break;
    }
    const QList<KvTodoProject *> children = *project->getChildren();
    for (KvTodoProject *child : children) {
        if (!going)
            break;
        if (child && !m_cache.wasDeleted(child))
            going = writeProject(xml, child, above);
    }
    xml.endElement();
    // Taken off the path again so that a child written under its parent can still be written at
    // the top level. A cancelled walk passes here too.
    above.remove(project);
    return going;
}

bool TodoXmlWriter::writeTodo(XmlFileWriter &xml, KvTodo *todo)
{
    // Called with the count before this to-do, so the first call gets 0. Its events may delete the
    // to-do, so the deletion test has to follow it and precede the first getter.
    if (m_progress && !m_progress(m_count, 0))
        return false;
    if (m_cache.wasDeleted(todo))
        return true; // deleted before it was reached, or while the progress ran
    xml.setItem(QT_TRANSLATE_NOOP("XmlFileWriter", "the to-do \"%1\""), todo->getTitle());
    xml.startElement(QLatin1String("todo"));
    xml.textElement(QLatin1String("title"), todo->getTitle());
    if (!todo->getNotes().isEmpty())
        xml.textElement(QLatin1String("notes"), todo->getNotes());
    // Six significant digits without trailing zeros: 50.0 gives 50, 0.25 gives 0.25 and 1234567
    // gives 1.23457e+06.
    xml.textElement(QLatin1String("pct_complete"), QString::asprintf("%g", todo->getPctComplete()));
    xml.textElement(QLatin1String("est_time_to_completion"), QString::asprintf("%g", todo->getTimeEstimate()));
    const QStringView unit = unitName(todo->getTimeUnit());
    if (!unit.isEmpty())
        xml.textElement(QLatin1String("est_time_units"), unit);
    xml.textElement(QLatin1String("todo_order"), todo->getOrder());
    // Without a schedule there is no due date element at all. The schedule pointer is used below
    // without a test of its own, so it relies on this condition.
    if (!todo->getNoSchedule()) {
        // A stored due date the program cannot read goes out as stored.
        const KvSchedule *schedule = todo->getSchedule();
        xml.textElement(QLatin1String("due_datetime"), schedule->isDueDateUnread()
                                                           ? schedule->getDueDateText()
                                                           : todo->getDueDatetime().toString(kDateTime));
    }
    xml.textElement(QLatin1String("in_in_box"), XmlFileWriter::flag(todo->isInInbox()));
    xml.textElement(QLatin1String("in_today_box"), XmlFileWriter::flag(todo->isInToday()));
    xml.textElement(QLatin1String("in_next_box"), XmlFileWriter::flag(todo->isInNext()));
    xml.textElement(QLatin1String("in_someday_box"), XmlFileWriter::flag(todo->isInSomeday()));
    xml.textElement(QLatin1String("in_trash_box"), XmlFileWriter::flag(todo->isInTrash()));
    // The completion time as stored: none stays none (not the moment the
    // to-do was read), and one the program cannot read goes out as stored.
    if (todo->isInTrash())
        xml.textElement(QLatin1String("completion_datetime"), todo->getCompletionText());
    xml.startElement(QLatin1String("info"));
    xml.startElement(QLatin1String("metadata"));
    FolderTreeXml::writeCategories(xml, *todo->getCats());
    for (const KvTag *tag : *todo->getTags()) {
        if (!tag)
            continue;
        xml.startElement(QLatin1String("tag"));
        xml.textElement(QLatin1String("value"), tag->getText());
        xml.endElement();
    }
    xml.endElement(); // metadata
    xml.endElement(); // info
    xml.endElement(); // todo
    // Counted only once the element is closed, so deleted and cancelled to-dos add nothing.
    ++m_count;
    m_written.insert(todo);
    return true;
}
