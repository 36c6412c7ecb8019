#pragma once
#include "model/kvlists.h"

#include <QDateTime>
#include <QString>

#include <memory>

class KvCategory;
class KvSchedule;
class KvTag;
class KvTodoProject;

// Unit of a to-do's time estimate; stored as the text of its name.
enum TodoTimeUnit { TTU_MINUTES = 0, TTU_HOURS = 1, TTU_DAYS = 2, TTU_WEEKS = 3, TTU_MONTHS = 4 };

// One task of the to-do manager (one row of todos): title and notes, the
// boxes it sits in, an optional project, a schedule, a time estimate, the
// percentage done, an order text, a completion time, the id of an attached
// record, and its tags and categories, fetched through the cache on first use.
//
// The schedule is never null: the cached schedule of the stored id, or a
// schedule of the to-do's own (not stored yet, id -1) when there is none.
class KvTodo
{
public:
    // A new, unsaved to-do in the Inbox; its order text is the journal's
    // "todo_order" start-up value.
    KvTodo();
    // A to-do read from a row of todos; the schedule and the project are
    // looked up in the cache by id.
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
    bool ownsSchedule() const { return m_ownSchedule != nullptr; }

    // ---- Project ----
    KvTodoProject *getProject() const { return m_project; }
    void setProject(KvTodoProject *project) { m_project = project; }
    int getProjectId() const; // -1 for none
    // Whether the to-do's project is the project `id`, one of its children or
    // one of their children (two levels down, no deeper).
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
    int getTimeUnit() const { return m_timeUnit; }
    void setTimeUnit(int unit) { m_timeUnit = unit; }
    QDateTime getCompletionDate() const { return m_completionDate; }
    void setCompletionDate(const QDateTime &when) { m_completionDate = when; }
    int getNotifyDays() const { return m_notifyDays; }
    void setNotifyDays(int days) { m_notifyDays = days; }
    // The attached record, by id; -1 for none.
    int getRecordId() const { return m_recordId; }
    void setRecordId(int id) { m_recordId = id; }

private:
    int m_timeUnit = TTU_HOURS;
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
    QDateTime m_completionDate;
    std::unique_ptr<KvSchedule> m_ownSchedule; // when the cache holds none for the to-do
    KvSchedule *m_schedule = nullptr;
    KvTodoProject *m_project = nullptr;
    KvLazyList<KvTag> m_tags;
    KvLazyList<KvCategory> m_categories;
};
