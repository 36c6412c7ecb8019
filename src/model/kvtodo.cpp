#include "model/kvtodo.h"
#include "model/kvcategory.h"
#include "model/kvcodes.h"
#include "model/kvschedule.h"
#include "model/kvtag.h"
#include "model/kvtodoproject.h"
#include "base/clock.h"
#include "storage/kvdbbuffer.h"
#include "base/tracelog.h"

#include <QSet>

namespace {
const char *const kTimeUnits[] = {"TTU_MINUTES", "TTU_HOURS", "TTU_DAYS", "TTU_WEEKS", "TTU_MONTHS"};

// A stored completion time, "yyyy-MM-dd hh:mm:ss", as the date-time parser
// reads it (an invalid date-time for any other text), without the parser:
// loading the to-dos would spend most of its time there.
QDateTime storedDateTime(const QString &text)
{
    static const char shape[] = "dddd-dd-dd dd:dd:dd";
    if (text.size() != 19)
        return QDateTime();
    for (int i = 0; i < 19; ++i) {
        const char16_t ch = text.at(i).unicode();
        if (shape[i] == 'd' ? (ch < u'0' || ch > u'9') : ch != char16_t(shape[i]))
            return QDateTime();
    }
    const auto number = [&text](int at, int length) { return QStringView(text).mid(at, length).toInt(); };
    const QDate date(number(0, 4), number(5, 2), number(8, 2));
    const QTime time(number(11, 2), number(14, 2), number(17, 2));
    return date.isValid() && time.isValid() ? QDateTime(date, time) : QDateTime();
}

QString completionText(const QDateTime &when)
{
    return when.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

// A row's unit: a text that names none of the units reads as hours and is kept.
KeptCode unitOfRow(const QString &text)
{
    const int unit = KvTodo::timeUnitFromText(text);
    return KeptCode(unit, text, KvTodo::timeUnitText(unit));
}
} // namespace

KvTodo::KvTodo()
    : m_completion(Clock::now())
    , m_ownSchedule(std::make_unique<KvSchedule>())
    , m_schedule(m_ownSchedule.get())
{
    if (gpBuf)
        m_order = gpBuf->getStartupValue(QStringLiteral("todo_order"));
}

KvTodo::KvTodo(int id, const QString &title, const QString &notes, const QString &image, int recordId,
               int projectId, int scheduleId, int notifyDays, bool inInbox, bool inSomeday, bool inToday,
               bool inNext, bool inTrash, const QString &order, double pctComplete, double timeEstimate,
               const QString &timeUnit, const QString &completionDate)
    : m_timeUnit(unitOfRow(timeUnit))
    , m_inInbox(inInbox)
    , m_inNext(inNext)
    , m_inSomeday(inSomeday)
    , m_inToday(inToday)
    , m_inTrash(inTrash)
    , m_timeEstimate(timeEstimate)
    , m_pctComplete(pctComplete)
    , m_id(id)
    , m_notifyDays(notifyDays)
    , m_recordId(recordId)
    , m_order(order)
    , m_image(image)
    , m_notes(notes)
    , m_title(title)
    // An empty text reads as the moment the to-do was read.
    , m_completion(completionDate.isEmpty() ? KeptDateText<QDateTime>::fromRow(completionDate, Clock::now())
                                            : KeptDateText<QDateTime>::fromRow(completionDate))
{
    m_schedule = gpBuf ? gpBuf->getSchedule(scheduleId) : nullptr;
    m_project = gpBuf ? gpBuf->getTodoProject(projectId) : nullptr;
    m_record = (gpBuf && recordId > 0) ? gpBuf->getRecordTemplateInstance(recordId) : nullptr;
}

KvTodo::~KvTodo() = default;

QString KvTodo::timeUnitText(int unit)
{
    return KvCodes::text(kTimeUnits, unit);
}

int KvTodo::timeUnitFromText(const QString &text)
{
    return KvCodes::value(kTimeUnits, text, TTU_HOURS);
}

QDateTime KvTodo::getCompletionDate() const
{
    return m_completion.get(storedDateTime);
}

void KvTodo::setCompletionDate(const QDateTime &when)
{
    m_completion.set(when);
}

QString KvTodo::getCompletionText() const
{
    return m_completion.storedText(storedDateTime, completionText);
}

// ---- Boxes ----

bool KvTodo::putInTrashBox(bool inTrash)
{
    if (inTrash) {
        m_inInbox = false;
        m_inNext = false;
        m_inSomeday = false;
        m_inToday = false;
    }
    m_inTrash = inTrash;
    return true;
}

bool KvTodo::putInTodayBox(bool inToday)
{
    m_inToday = inToday;
    return true;
}

bool KvTodo::putInSomedayBox(bool inSomeday)
{
    if (inSomeday) {
        m_inInbox = false;
        m_inNext = false;
        m_inSomeday = true;
    }
    return true;
}

bool KvTodo::putInNextbox(bool inNext)
{
    if (inNext) {
        m_inSomeday = false;
        m_inInbox = false;
        m_inNext = true;
    }
    return true;
}

bool KvTodo::putInInbox(bool inInbox)
{
    // The Inbox holds what is neither planned in a project nor scheduled.
    if (m_project || !getNoSchedule())
        return false;
    if (inInbox) {
        m_inSomeday = false;
        m_inNext = false;
        m_inInbox = true;
    }
    return true;
}

QString KvTodo::getBoxesString() const
{
    const bool next = m_project && !m_inSomeday && !m_inInbox;
    const std::pair<bool, QLatin1String> boxes[] = {{m_inInbox, QLatin1String("Inbox")},
                                                    {m_inSomeday, QLatin1String("Someday")},
                                                    {m_inToday, QLatin1String("Today")},
                                                    {m_inTrash, QLatin1String("Trash")},
                                                    {next, QLatin1String("Next")}};
    QString text;
    for (const auto &[in, name] : boxes) {
        if (!in)
            continue;
        if (!text.isEmpty())
            text += QLatin1String(", ");
        text += name;
    }
    return text;
}

// ---- Schedule ----

KvSchedule *KvTodo::getSchedule() const
{
    qCDebug(lcModel) << "In KvTodo::getSchedule...";
    if (!m_schedule) {
        m_ownSchedule = std::make_unique<KvSchedule>();
        m_schedule = m_ownSchedule.get();
    }
    return m_schedule;
}

int KvTodo::getScheduleId() const
{
    qCDebug(lcModel) << "In KvTodo::getScheduleId...";
    return m_schedule ? m_schedule->getId() : -1;
}

bool KvTodo::getNoSchedule() const
{
    // A schedule not made yet is a schedule of none.
    return !m_schedule || m_schedule->getIntervalType() == SCD_NONE;
}

QDateTime KvTodo::getDueDatetime() const
{
    return QDateTime(getSchedule()->getDueDate(), QTime(0, 0, 0));
}

// ---- Project ----

int KvTodo::getProjectId() const
{
    return m_project ? m_project->getId() : -1;
}

bool KvTodo::containsProjectId(int id)
{
    qCDebug(lcModel).nospace() << "In KvTodo::containsProjectId(id)...idFilterProject=" << id;
    if (!m_project || !gpBuf)
        return false;
    if (!gpBuf->getTodoProject(id))
        return false;
    // Up from the to-do's own project: the project holds every level below
    // it. Stored parents that make a cycle end the walk.
    QSet<int> seen;
    for (const KvTodoProject *project = m_project; project && !seen.contains(project->getId());) {
        if (project->getId() == id)
            return true;
        seen.insert(project->getId());
        const int parent = project->getParentId();
        project = parent > 0 ? gpBuf->getTodoProject(parent) : nullptr;
    }
    return false;
}

void KvTodo::substituteProject(const QHash<KvTodoProject *, KvTodoProject *> &by)
{
    const auto found = by.constFind(m_project);
    if (m_project && found != by.cend())
        m_project = found.value();
}

void KvTodo::substituteRecord(const QHash<RcTemplateInstance *, RcTemplateInstance *> &by)
{
    const auto found = by.constFind(m_record);
    if (m_record && found != by.cend())
        m_record = found.value();
}

// ---- Tags and categories ----

QList<KvTag *> *KvTodo::getTags()
{
    return m_tags.get([this] {
        if (gpBuf)
            gpBuf->fillTagsForTodo(this);
    });
}

QList<KvCategory *> *KvTodo::getCats()
{
    return m_categories.get([this] {
        if (gpBuf)
            gpBuf->fillCategoriesForTodo(this);
    });
}

void KvTodo::addTagAssociation(int tagId)
{
    if (gpBuf)
        m_tags.add(gpBuf->getTag(tagId));
}

void KvTodo::addCategoryAssociation(int categoryId)
{
    if (gpBuf)
        m_categories.add(gpBuf->getCategory(categoryId));
}

bool KvTodo::containsCategoryId(int categoryId)
{
    return KvCategory::listsIdOrChild(*getCats(), categoryId);
}

QString KvTodo::getCatString()
{
    return KvLists::joinTexts(*getCats(), [](const KvCategory *category) { return category->getName(); });
}

QString KvTodo::getTagString()
{
    return KvLists::joinTexts(*getTags(), [](const KvTag *tag) { return tag->getText(); });
}
