#pragma once
#include "model/keptcode.h"
#include "model/keptdatetext.h"
#include "model/kvlists.h"

#include <QDateTime>
#include <QString>

#include <memory>

class KvCategory;
class KvSchedule;
class RcTemplateInstance;
class KvTag;
class KvTodoProject;

// Unit of a to-do's time estimate; stored as the text of its name.
enum TodoTimeUnit { TTU_MINUTES = 0, TTU_HOURS = 1, TTU_DAYS = 2, TTU_WEEKS = 3, TTU_MONTHS = 4 };

// One task of the to-do manager (one row of todos): title and notes, the
// boxes it sits in, an optional project, a schedule, a time estimate, the
// percentage done, an order text, a completion time, an attached record, and
// its tags and categories, fetched through the cache on first use.
//
// The schedule is never null: the cached schedule of the stored id, or a
// schedule of the to-do's own (not stored yet, id -1) when there is none.
// The record is the cached record of the stored id (tiid), looked up when the
// to-do is read; the stored link follows the record, not the plain id.
class KvTodo
{
public:
    // A new, unsaved to-do in the Inbox; its order text is the journal's
    // "todo_order" start-up value.
    KvTodo();
    // A to-do read from a row of todos; the schedule, the project and the
    // record are looked up in the cache by id.
    KvTodo(int id, const QString &title, const QString &notes, const QString &image, int recordId, int projectId,
           int scheduleId, int notifyDays, bool inInbox, bool inSomeday, bool inToday, bool inNext, bool inTrash,
           const QString &order, double pctComplete, double timeEstimate, const QString &timeUnit,
           const QString &completionDate);
    ~KvTodo();
    KvTodo(const KvTodo &) = delete;
    KvTodo &operator=(const KvTodo &) = delete;

    // Stored names of the time units (empty for a value outside them) and
    // back (any other text gives hours).
    static QString timeUnitText(int unit);
    static int timeUnitFromText(const QString &text);

    // ---- Boxes ----
    // Today and Trash combine freely with the others. Each answers true,
    // except putInInbox, refused (false, nothing changed) for a to-do with a
    // project or a schedule.
    bool putInTrashBox(bool inTrash);
    bool putInTodayBox(bool inToday);
    bool putInSomedayBox(bool inSomeday);
    bool putInNextbox(bool inNext);
    bool putInInbox(bool inInbox);
    // "Inbox", "Someday", "Today", "Trash", "Next" as they apply, joined by
    // ", ". A to-do counts as in Next when it has a project and is neither in
    // the Inbox nor in Someday; its own Next flag is only stored.
    QString getBoxesString() const;
    bool isInInbox() const { return m_inInbox; }
    void setInInbox(bool in) { m_inInbox = in; }
    bool isInNext() const { return m_inNext; }
    void setInNext(bool in) { m_inNext = in; }
    bool isInSomeday() const { return m_inSomeday; }
    void setInSomeday(bool in) { m_inSomeday = in; }
    bool isInToday() const { return m_inToday; }
    void setInToday(bool in) { m_inToday = in; }
    bool isInTrash() const { return m_inTrash; }
    void setInTrash(bool in) { m_inTrash = in; }

    // ---- Schedule ----
    KvSchedule *getSchedule() const;
    int getScheduleId() const;   // -1 while the schedule is not stored
    bool getNoSchedule() const;  // the schedule neither repeats nor falls on a date
    QDateTime getDueDatetime() const; // the due date at midnight
    // Whether the schedule object belongs to this to-do rather than the cache.
    bool ownsSchedule() const { return !m_schedule || m_ownSchedule; }

    // ---- Project ----
    KvTodoProject *getProject() const { return m_project; }
    void setProject(KvTodoProject *project) { m_project = project; }
    int getProjectId() const; // -1 for none
    // Whether the to-do's project is the project `id` or lies below it, at
    // any depth (stored parents that make a cycle end the walk); false
    // without a project or when no cached project has that id.
    bool containsProjectId(int id);
    // A project that leaves the cache leaves the to-do, or is replaced.
    void substituteProject(const QHash<KvTodoProject *, KvTodoProject *> &by);

    // ---- Tags and categories ----
    QList<KvTag *> *getTags();
    QList<KvCategory *> *getCats();
    void clearTags() { m_tags.clear(); }
    void clearCats() { m_categories.clear(); }
    void addTagAssociation(int tagId);
    void addCategoryAssociation(int categoryId);
    // Appends the tag or category itself (null adds nothing); a tag not
    // stored yet (id -1) is stored with the to-do.
    void addTag(KvTag *tag) { m_tags.add(tag); }
    void addCategory(KvCategory *category) { m_categories.add(category); }
    // True for the category itself and for its direct children.
    bool containsCategoryId(int categoryId);
    // The category names or tag texts in list order, joined by ",".
    QString getCatString();
    QString getTagString();
    bool tagsRetrieved() const { return m_tags.retrieved(); }
    void setTagsRetrieved(bool retrieved) { m_tags.setRetrieved(retrieved); }
    // The lists whose last read failed ("tags", "categories").
    QStringList unreadValues() const
    {
        QStringList unread;
        if (m_tags.readFailed())
            unread << QStringLiteral("tags");
        if (m_categories.readFailed())
            unread << QStringLiteral("categories");
        return unread;
    }
    bool categoriesRetrieved() const { return m_categories.retrieved(); }
    void setCategoriesRetrieved(bool retrieved) { m_categories.setRetrieved(retrieved); }
    // The tag list as it is in memory, without loading it.
    const QList<KvTag *> &loadedTags() const { return m_tags.items(); }
    void substituteTags(const QHash<KvTag *, KvTag *> &by) { m_tags.substitute(by); }
    void substituteCategories(const QHash<KvCategory *, KvCategory *> &by) { m_categories.substitute(by); }

    // ---- Other fields ----
    int getId() const { return m_id; }
    void setId(int id) { m_id = id; }
    QString getTitle() const { return m_title; }
    void setTitle(const QString &title) { m_title = title; }
    QString getNotes() const { return m_notes; }
    void setNotes(const QString &notes) { m_notes = notes; }
    QString getImage() const { return m_image; }
    void setImage(const QString &image) { m_image = image; }
    QString getOrder() const { return m_order; }
    void setOrder(const QString &order) { m_order = order; }
    double getPctComplete() const { return m_pctComplete; }
    void setPctComplete(double pct) { m_pctComplete = pct; }
    double getTimeEstimate() const { return m_timeEstimate; }
    void setTimeEstimate(double estimate) { m_timeEstimate = estimate; }
    int getTimeUnit() const { return m_timeUnit.get(); }
    // Any unit set, even the one a kept text reads as, is stored by its name.
    void setTimeUnit(int unit) { m_timeUnit = KeptCode(unit); }
    // What a save stores for the unit: a row's text that names none of the
    // five units (an empty one too) exactly as stored, until a unit is set;
    // otherwise the unit's name.
    QString getTimeUnitText() const { return m_timeUnit.storedText(timeUnitText(m_timeUnit.get())); }
    // A stored completion time is read from its text on first use: most
    // to-dos a list loads never show theirs. An empty text reads as the
    // moment the to-do was read.
    QDateTime getCompletionDate() const;
    void setCompletionDate(const QDateTime &when);
    // What a save stores: until a completion time is set, the row's text
    // exactly as stored (also an empty one, or one that gives no time: a
    // date alone, another program's shape, a time in the hour a clock change
    // skips); then the time as "yyyy-MM-dd hh:mm:ss", empty for none.
    QString getCompletionText() const;
    int getNotifyDays() const { return m_notifyDays; }
    void setNotifyDays(int days) { m_notifyDays = days; }
    // The record id as read from the row (tiid); -1 for none. The stored
    // link is the id of getRecord(), written when the to-do is saved.
    int getRecordId() const { return m_recordId; }
    void setRecordId(int id) { m_recordId = id; }
    // The attached record (the cache's; null for none). Setting it changes no
    // other field.
    RcTemplateInstance *getRecord() const { return m_record; }
    void setRecord(RcTemplateInstance *record) { m_record = record; }
    // A record that leaves the cache leaves the to-do, or is replaced.
    void substituteRecord(const QHash<RcTemplateInstance *, RcTemplateInstance *> &by);

private:
    KeptCode m_timeUnit{TTU_HOURS}; // a row's text that names no unit reads as hours
    bool m_inInbox = true;
    bool m_inNext = false;
    bool m_inSomeday = false;
    bool m_inToday = false;
    bool m_inTrash = false;
    double m_timeEstimate = 0.0;
    double m_pctComplete = 0.0;
    int m_id = -1;
    int m_notifyDays = 0;
    int m_recordId = -1;
    QString m_order;
    QString m_image;
    QString m_notes;
    QString m_title;
    KeptDateText<QDateTime> m_completion;
    // When the cache holds no schedule for a to-do read from a row, its own
    // (a schedule of none) is made on first use: reading many to-dos would
    // otherwise spend its time making schedules that are never asked for.
    mutable std::unique_ptr<KvSchedule> m_ownSchedule;
    mutable KvSchedule *m_schedule = nullptr;
    KvTodoProject *m_project = nullptr;
    RcTemplateInstance *m_record = nullptr;
    KvLazyList<KvTag> m_tags;
    KvLazyList<KvCategory> m_categories;
};
