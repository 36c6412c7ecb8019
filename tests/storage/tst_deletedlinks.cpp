// Deleting an item through the cache takes every stored link to it: a row of
// no table names its id afterwards, in any kind, for whole folders, libraries
// and subtrees as for single items. A later run may give the id to a newer
// item, and records that referred to the deleted one must not refer to that.
// The rows an older version's deletes left in its journals name no new item.
#include "freshcache.h"
#include "testmain.h"

#include "model/kvbookmark.h"
#include "model/kvcategory.h"
#include "model/kvcontact.h"
#include "model/kvjournal.h"
#include "model/kvlibrarybookmark.h"
#include "model/kvlibrarycontact.h"
#include "model/kvlibraryplace.h"
#include "model/kvlibraryprompt.h"
#include "model/kvplace.h"
#include "model/kvtag.h"
#include "model/kvtodo.h"
#include "model/kvtypejournal.h"
#include "model/rcmeta.h"
#include "model/rctemplate.h"
#include "model/rctemplatefolder.h"
#include "model/rctemplateinstance.h"
#include "model/rcunit.h"
#include "model/rcvalue.h"
#include "storage/kvdbbuffer.h"

#include <functional>

namespace {

// Everything one of each kind, every item linked in every way it can be.
// Containers nest one level (a subfolder, a child category), and the items
// sit in the innermost one, so that a container's delete reaches them.
struct World
{
    // An id of 0 means not created yet. These are plain numbers, not pointers, so they can still
    // be used after the cache has been reopened.
    int category = 0, childCategory = 0, tag = 0;
    int type = 0, subtype = 0, entry = 0;
    int bookmarkLibrary = 0, bookmarkFolder = 0, bookmarkSubfolder = 0, bookmark = 0;
    int promptLibrary = 0, promptCollection = 0, promptSubcollection = 0, promptInner = 0, prompt = 0;
    int contactLibrary = 0, contactFolder = 0, contactSubfolder = 0, contact = 0;
    int placeLibrary = 0, placeFolder = 0, placeSubfolder = 0, place = 0;
    // The order matters: the contact's two addresses come first, then the place's one.
    // contactLinks() takes the first two and placeLinks() the rest.
    QList<int> addresses;
    int unitSet = 0, unit = 0;
    int templateFolder = 0, templateSubfolder = 0, tmpl = 0;
    // Ids of fields in the template, not of the values a record holds for them. The queries pair
    // them with a component type, because mcid alone does not say which kind of field is meant.
    int numberField = 0, readField = 0;
    int record = 0, pointing = 0; // `pointing` refers to the entry, the bookmark and `record`
    int project = 0, childProject = 0, todo = 0;
    // The field cases pass this object to the delete. It belongs to the cache the world was built
    // in, so it is used before a reopen only.
    RcTemplate *templateObject = nullptr;
};

bool run(const QString &sql)
{
    return FreshCache::exec(sql);
}

// Turns {3, 5} into "(3, 5)", ready to follow IN. The ids are integers, so nothing needs quoting.
QString idList(const QList<int> &ids)
{
    QStringList texts;
    for (int id : ids)
        texts << QString::number(id);
    return QLatin1Char('(') + texts.join(QStringLiteral(", ")) + QLatin1Char(')');
}

// A count of the rows of `table` that match.
QString rows(const char *table, const QString &where)
{
    // Both texts go into one arg() call, which fills the markers in a single pass; a percent sign
    // followed by a digit inside `where` is therefore left alone.
    return QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(QLatin1String(table), where);
}

QString rows(const char *table, const char *column, int id)
{
    return rows(table, QStringLiteral("%1 = %2").arg(QLatin1String(column)).arg(id));
}

// Used for containers: a delete has to reach the nested ones too, so one count covers the outer id
// and the inner ids together.
QString rows(const char *table, const char *column, const QList<int> &ids)
{
    return rows(table, QLatin1String(column) + QStringLiteral(" IN ") + idList(ids));
}

// Reference values of records of the kind ("RCR_BOOKMARK") naming the id.
QString references(const char *kind, int id)
{
    // A value row holds only a number as text, and the kind it refers to is stored with the field.
    // Without the inner query, a reference to bookmark 1 would also be counted as one to entry 1.
    return rows("rcvalue_reference", QStringLiteral("vr_rcvalue = '%1' AND mrid IN (SELECT mrid FROM rcmeta_reference "
                                                    "WHERE mr_reftype = '%2')")
                                         .arg(id)
                                         .arg(QLatin1String(kind)));
}

// The startup table keeps a library's id as text, so the number is compared in quotes.
QString startupNaming(const char *key, int id)
{
    return rows("startup", QStringLiteral("field = '%1' AND value = '%2'").arg(QLatin1String(key)).arg(id));
}

// The link queries are only built here, not run. The tests run the same texts before and after a
// delete, so they must depend on nothing but the ids.
QStringList entryLinks(const World &w)
{
    QStringList links;
    for (const char *table : {"jnl2page", "jnl2prompt", "jnl2cat", "jnl2tag", "jnl2bookmark", "jnl2summary"})
        links << rows(table, "jnl_id", w.entry);
    return links << references("RCR_JOURNAL", w.entry);
}

// The order is relied on: the older bookmark delete clears the first four tables, and
// olderDeletes() takes what follows with mid(4). A table added in the middle would shift that cut.
QStringList bookmarkLinks(const World &w)
{
    QStringList links;
    for (const char *table : {"bookmark2collection", "bookmark2cat", "jnl2bookmark", "prompt2bookmark",
                              "place2bookmark", "contact2bookmark", "rc_template2bookmark"})
        links << rows(table, "bookmark_id", w.bookmark);
    return links << references("RCR_BOOKMARK", w.bookmark);
}

QStringList promptLinks(const World &w)
{
    QStringList links;
    for (const char *table : {"prompt2collection", "prompt2cat", "prompt2bookmark"})
        links << rows(table, "prompt_id", w.prompt);
    return links;
}

// The order is relied on here too: collection, address, category, bookmark, phone, e-mail, then
// the address rows. olderDeletes() cuts out positions 1 to 5 with mid(1, 5).
QStringList contactLinks(const World &w)
{
    QStringList links;
    for (const char *table : {"contact2collection", "contact2address", "contact2cat", "contact2bookmark"})
        links << rows(table, "contact_id", w.contact);
    // Contacts and places share the phone and email tables, so the source text has to be part of
    // the match; contact 1 and place 1 would be mixed up otherwise.
    for (const char *table : {"phone", "email"})
        links << rows(table, QStringLiteral("source = 'contact' AND source_id = %1").arg(w.contact));
    // The address rows do not name the contact, but they go with it, so they are counted by their
    // own ids.
    return links << rows("address", "addr_id", w.addresses.mid(0, 2));
}

// Has the same order as contactLinks(), for the same mid(1, 5) cut.
QStringList placeLinks(const World &w)
{
    QStringList links;
    for (const char *table : {"place2collection", "place2address", "place2cat", "place2bookmark"})
        links << rows(table, "place_id", w.place);
    for (const char *table : {"phone", "email"})
        links << rows(table, QStringLiteral("source = 'place' AND source_id = %1").arg(w.place));
    return links << rows("address", "addr_id", w.addresses.mid(2));
}

// A record is named by its categories, its values, the to-do attached to it and the reference
// fields of other records.
QStringList recordLinks(const World &w)
{
    return {rows("rc_templateinstance2cat", "tiid", w.record), rows("rc_templateinstance2component", "tiid", w.record),
            rows("todos", "tiid", w.record), references("RCR_RECORD", w.record)};
}

QStringList templateLinks(const World &w)
{
    QStringList links;
    for (const char *table :
         {"rc_template2group", "rc_template2bookmark", "rc_template2component", "rctemplate_instance"})
        links << rows(table, "tid", w.tmpl);
    // Deleting a template takes its records along, so what names the record must be gone as well.
    return links << recordLinks(w);
}

// One kind: how the writer deletes it, and the queries that count the rows
// naming it (or what goes with it); each counts some before, none after.
struct Case
{
    // Also the name of the test row and the text by which caseOf() finds the case, so it has to be
    // unique in the list.
    const char *kind;
    // True only when the delete reports success; calls that return a count are compared with 1.
    std::function<bool(World &)> remove;
    // Called before the delete. The texts it returns are kept and run again afterwards.
    std::function<QStringList(const World &)> links;
};

// The list is built once and lives until the program ends, so pointers into it stay valid. The
// functions read gpBuf when they are called and so work on the cache of the running test, not on
// that of the first one.
const QList<Case> &cases()
{
    static const QList<Case> all{
        {"entry", [](World &w) { return gpBuf->deleteJournalEntry(w.entry); }, entryLinks},
        {"journal subtype", [](World &w) { return gpBuf->deleteJournalType(w.subtype); },
         [](const World &w) { return QStringList{rows("jnls", "type_id", w.subtype)}; }},
        {"journal type", [](World &w) { return gpBuf->deleteJournalType(w.type); },
         [](const World &w) {
             // The entry built in the world has the subtype's id in its row, so deleting the
             // top-level type has to go through the subtype to reach it.
             return QStringList{rows("jnl_type", "parent_id", w.type),
                                rows("jnls", "type_id", QList<int>{w.type, w.subtype})};
         }},
        {"category", [](World &w) { return gpBuf->deleteCategory(w.category); },
         [](const World &w) {
             // The child is found through cat_parent. The link tables are asked for both ids, as
             // some items carry only the outer category and others carry both.
             QStringList links{rows("cats", "cat_parent", w.category)};
             for (const char *table : {"bookmark2cat", "jnl2cat", "prompt2cat", "rc_templateinstance2cat", "todo2cat",
                                       "place2cat", "contact2cat"})
                 links << rows(table, "cat_id", QList<int>{w.category, w.childCategory});
             return links;
         }},
        {"tag clean-up",
         [](World &w) {
             // Windows took the tag off the entry and the to-do and have not saved yet.
             KvTag *tag = gpBuf->getTag(w.tag);
             gpBuf->getJournal(w.entry)->getTags()->removeAll(tag);
             gpBuf->getTodoItem(w.todo)->getTags()->removeAll(tag);
             // Success alone is not enough: the tag itself must be gone from the cache as well.
             return gpBuf->utilCleanupTags() && !gpBuf->getTag(w.tag);
         },
         [](const World &w) {
             return QStringList{rows("jnl2tag", "tag_id", w.tag), rows("todo2tag", "tag_id", w.tag)};
         }},
        {"bookmark", [](World &w) { return gpBuf->deleteBookmark(w.bookmark); }, bookmarkLinks},
        {"bookmark folder",
         [](World &w) {
             // The folder delete needs the library object as well as the folder's id, so the
             // library is looked up in the current cache.
             return gpBuf->deleteBookmarkFolder(w.bookmarkFolder, gpBuf->getBookmarkLibrary(w.bookmarkLibrary));
         },
         [](const World &w) {
             // Looks for the subfolder's row, the folder's link to its library and the filing of
             // bookmarks in either folder, then for all that names the bookmark in the inner one.
             return QStringList{
                        rows("collection_bookmark", "parent_id", w.bookmarkFolder),
                        rows("collection2bookmarklibrary", "coll_id", w.bookmarkFolder),
                        rows("bookmark2collection", "collection_id", QList<int>{w.bookmarkFolder, w.bookmarkSubfolder})}
                    + bookmarkLinks(w);
         }},
        {"bookmark library", [](World &w) { return gpBuf->deleteBookmarkLibrary(w.bookmarkLibrary); },
         [](const World &w) {
             // The library was made the start-up library in build(), so that setting must go too;
             // a later library with the same id would otherwise open at start-up.
             return QStringList{rows("collection2bookmarklibrary", "lib_id", w.bookmarkLibrary),
                                startupNaming("bookmark_library_id", w.bookmarkLibrary)}
                    + bookmarkLinks(w);
         }},
        {"prompt", [](World &w) { return gpBuf->deletePrompt(w.prompt); }, promptLinks},
        {"prompt subcollection", [](World &w) { return gpBuf->deletePromptSubcollection(w.promptSubcollection); },
         [](const World &w) {
             // Starts from the middle level: the innermost collection and the prompt in it must
             // go, while the outer collection is not part of the check.
             return QStringList{
                        rows("collection_prompt", "parent_id", w.promptSubcollection),
                        rows("prompt2collection", "collection_id", QList<int>{w.promptSubcollection, w.promptInner})}
                    + promptLinks(w);
         }},
        {"prompt collection",
         [](World &w) {
             return gpBuf->deletePromptCollection(w.promptCollection, gpBuf->getPromptLibrary(w.promptLibrary));
         },
         [](const World &w) {
             // Three levels are checked at once here, so a delete that went down only one level
             // would leave rows of the innermost collection.
             return QStringList{rows("collection_prompt", "parent_id", w.promptCollection),
                                rows("collection2promptlibrary", "coll_id", w.promptCollection),
                                rows("prompt2collection", "collection_id",
                                     QList<int>{w.promptCollection, w.promptSubcollection, w.promptInner})}
                    + promptLinks(w);
         }},
        {"prompt library", [](World &w) { return gpBuf->deletePromptLibrary(w.promptLibrary); },
         [](const World &w) {
             return QStringList{rows("collection2promptlibrary", "lib_id", w.promptLibrary),
                                startupNaming("prompt_library_id", w.promptLibrary)}
                    + promptLinks(w);
         }},
        {"contact", [](World &w) { return gpBuf->deleteContact(w.contact); }, contactLinks},
        {"contact folder",
         [](World &w) {
             return gpBuf->deleteContactFolder(w.contactFolder, gpBuf->getContactLibrary(w.contactLibrary));
         },
         [](const World &w) {
             // The rows of the subfolder, of the library link and of the filings in both folders,
             // followed by the contact's own links.
             return QStringList{
                        rows("collection_contact", "parent_id", w.contactFolder),
                        rows("collection2contactlibrary", "coll_id", w.contactFolder),
                        rows("contact2collection", "collection_id", QList<int>{w.contactFolder, w.contactSubfolder})}
                    + contactLinks(w);
         }},
        {"contact library", [](World &w) { return gpBuf->deleteContactLibrary(w.contactLibrary); },
         [](const World &w) {
             return QStringList{rows("collection2contactlibrary", "lib_id", w.contactLibrary),
                                startupNaming("contact_library_id", w.contactLibrary)}
                    + contactLinks(w);
         }},
        {"place", [](World &w) { return gpBuf->deletePlace(w.place); }, placeLinks},
        {"place folder",
         [](World &w) { return gpBuf->deletePlaceFolder(w.placeFolder, gpBuf->getPlaceLibrary(w.placeLibrary)); },
         [](const World &w) {
             return QStringList{rows("collection_place", "parent_id", w.placeFolder),
                                rows("collection2placelibrary", "coll_id", w.placeFolder),
                                rows("place2collection", "collection_id", QList<int>{w.placeFolder, w.placeSubfolder})}
                    + placeLinks(w);
         }},
        {"place library", [](World &w) { return gpBuf->deletePlaceLibrary(w.placeLibrary); },
         [](const World &w) {
             return QStringList{rows("collection2placelibrary", "lib_id", w.placeLibrary),
                                startupNaming("place_library_id", w.placeLibrary)}
                    + placeLinks(w);
         }},
        {"to-do", [](World &w) { return gpBuf->deleteTodo(w.todo); },
         [](const World &w) {
             // Links from the to-do to others only; the record it is attached to is named in the
             // to-do's own row.
             QStringList links;
             for (const char *table : {"todo2cat", "todo2tag", "todo2box", "todo2schedule", "todo2project"})
                 links << rows(table, "todo_id", w.todo);
             return links;
         }},
        {"project", [](World &w) { return gpBuf->deleteTodoProject(w.project); },
         [](const World &w) {
             const QList<int> projects{w.project, w.childProject};
             return QStringList{rows("collection_todoproject", "parent_id", w.project),
                                rows("todos", "project_id", projects), rows("todo2project", "project_id", projects)};
         }},
        {"template", [](World &w) { return gpBuf->deleteRcTemplate(w.tmpl) == 1; }, templateLinks},
        {"template folder", [](World &w) { return gpBuf->deleteTemplateFolder(w.templateFolder) == 1; },
         [](const World &w) {
             // Goes down through the subfolder to the template, and from there to the template's
             // records.
             return QStringList{
                        rows("collection_rctemplate", "parent_id", w.templateFolder),
                        rows("rc_template2group", "group_id", QList<int>{w.templateFolder, w.templateSubfolder})}
                    + templateLinks(w);
         }},
        {"number field",
         [](World &w) { return gpBuf->deleteRcMetaComponent(RCE_NUMBER, w.numberField, w.templateObject) == 1; },
         [](const World &w) {
             // The field's place in the template and the values records hold for it. The component
             // type keeps a reference field with the same mcid out of the count.
             return QStringList{rows("rc_template2component",
                                     QStringLiteral("mcid = %1 AND component_type = 'RCE_NUMBER'").arg(w.numberField)),
                                rows("rcvalue_number", "mnid", w.numberField)};
         }},
        {"reference field",
         [](World &w) { return gpBuf->deleteRcMetaComponent(RCE_REFERENCE, w.readField, w.templateObject) == 1; },
         [](const World &w) {
             return QStringList{rows("rc_template2component",
                                     QStringLiteral("mcid = %1 AND component_type = 'RCE_REFERENCE'").arg(w.readField)),
                                rows("rcvalue_reference", "mrid", w.readField)};
         }},
        {"record", [](World &w) { return gpBuf->deleteRcTemplateInstance(w.record) == 1; }, recordLinks},
        {"unit set", [](World &w) { return gpBuf->deleteRcMetaUnitGroup(w.unitSet) == 1; },
         [](const World &w) {
             // The unit goes with its set, so the fields and values that name the unit are counted
             // along with those that name the set.
             return QStringList{
                 rows("rcmeta_units", "group_id", w.unitSet), rows("rcmeta_number", "unit_group_id", w.unitSet),
                 rows("rcmeta_number", "unit_id_default", w.unit), rows("rcvalue_number", "muid", w.unit)};
         }},
        {"unit", [](World &w) { return gpBuf->deleteRcMetaUnit(w.unit) == 1; },
         [](const World &w) {
             // A unit may be the default of a number field and may be stored with each value;
             // neither may keep its id.
             return QStringList{rows("rcmeta_number", "unit_id_default", w.unit),
                                rows("rcvalue_number", "muid", w.unit)};
         }},
    };
    return all;
}

// Compares the text and gives null for an unknown kind. The callers use the result unchecked, so
// each kind in their test rows has to exist in cases().
const Case *caseOf(const QString &kind)
{
    for (const Case &c : cases()) {
        if (kind == QLatin1String(c.kind))
            return &c;
    }
    return nullptr;
}

// One container kind whose delete is to reach what is filed directly in the
// outer container too, not only in the one nested in it: `file` files one
// more item there and gives the counts of the rows that name that item (or
// file it), each some before the delete and none after.
struct FiledInTheOuter
{
    // Has to match exactly, as the test takes both the delete and the other link queries from the
    // case found by this text.
    const char *kind; // a Case's kind
    // Unlike a Case's links, this one writes: it adds the item when called, so it must be called
    // once, before the rows are counted.
    std::function<QStringList(const World &)> file;
};

// COALESCE turns the null that MAX gives for an empty table into 0, so that largest id plus one
// starts at 1.
int largestId(const char *table, const char *key)
{
    return FreshCache::scalar(
               QStringLiteral("SELECT COALESCE(MAX(%1), 0) FROM %2").arg(QLatin1String(key), QLatin1String(table)))
        .toInt();
}

const QList<FiledInTheOuter> &filedInTheOuter()
{
    static const QList<FiledInTheOuter> all{
        {"journal type",
         [](const World &w) {
             // No window files an entry under a top-level type; an older
             // version or another program may have.
             const int id = largestId("jnls", "jnl_id") + 1;
             // The row goes in behind the cache, so the type's delete has to find this entry in
             // the table and cannot rely on what was loaded.
             run(QStringLiteral("INSERT INTO jnls (jnl_id, jnl_title, jnl_summary_type, jnl_date, type_id, favorite) "
                                "VALUES (%1, 'Loose', 'JST_FIRST', '2020-01-01 10:00:00', %2, 0)")
                     .arg(id)
                     .arg(w.type));
             // Asks for the outer type alone. The case's own query also counts the entry under the
             // subtype and would not show whether this one was there to begin with.
             return QStringList{rows("jnls", "type_id", w.type)};
         }},
        {"project",
         [](const World &w) {
             // The to-do filed by build() is in the child project; this one goes directly into the
             // outer project.
             KvTodo *todo = gpBuf->createTodo();
             todo->setProject(gpBuf->getTodoProject(w.project));
             gpBuf->saveTodo(todo);
             // Matching both ids brings the count to 0 whether the delete removes the to-do or
             // only takes it out of the project.
             return QStringList{
                 rows("todos", QStringLiteral("todo_id = %1 AND project_id = %2").arg(todo->getId()).arg(w.project))};
         }},
        {"bookmark folder",
         [](const World &w) {
             const int id =
                 gpBuf->createBookmark(QStringLiteral("Pier"), QString(), QStringLiteral("http://pier.example"), false,
                                       gpBuf->getBookmarkLibrary(w.bookmarkLibrary), w.bookmarkFolder);
             // Asks for the bookmark's own row too, not only its filing: an item that lost its
             // folder but stayed in the table would be out of reach.
             return QStringList{rows("bookmarks", "bookmark_id", id), rows("bookmark2collection", "bookmark_id", id)};
         }},
        {"prompt collection",
         [](const World &w) {
             // Filed directly in the outermost collection, two levels above the prompt that
             // build() creates.
             const int id = gpBuf->createPrompt(QStringLiteral("When?"), {}, {}, {}, false, w.promptCollection);
             return QStringList{rows("prompts", "prompt_id", id), rows("prompt2collection", "prompt_id", id)};
         }},
        {"contact folder",
         [](const World &w) {
             const int id = gpBuf->createContactMinimal(w.contactFolder)->getId();
             return QStringList{rows("contacts", "contact_id", id), rows("contact2collection", "contact_id", id)};
         }},
        {"place folder",
         [](const World &w) {
             const int id = gpBuf->createPlaceMinimal(w.placeFolder)->getId();
             return QStringList{rows("places", "place_id", id), rows("place2collection", "place_id", id)};
         }},
        {"template folder",
         [](const World &w) {
             // An id of -1 marks a template that is not stored yet. The save replaces it, which is
             // why the queries below can ask for getId().
             auto *tmpl = new RcTemplate(-1, QStringLiteral("Week"), QString(), QString(), false);
             gpBuf->saveRcTemplate(tmpl);
             gpBuf->saveRcTemplateToFolder(tmpl, gpBuf->getRecordTemplateFolder(w.templateFolder));
             return QStringList{rows("rctemplate", "tid", tmpl->getId()),
                                rows("rc_template2group", "tid", tmpl->getId())};
         }},
    };
    return all;
}

// The record's reference value of the field with this label.
RcValueReference *referenceOf(RcTemplateInstance *record, const QString &label)
{
    // Values are found by the label of their field, because field ids are only known after the
    // template has been saved.
    for (RcValueReference *value : *record->getReferenceValues()) {
        if (value->getMeta<RcMetaReference>()->getLabel() == label)
            return value;
    }
    // A record without such a field gives null; storedReference() depends on that, while the other
    // callers expect the field to be there.
    return nullptr;
}

// A new item of the kind a reference field refers to; its id.
int newItemOf(RceReferenceType kind, const World &w)
{
    // Each branch gives the new item's id, or -1 when it could not be stored, which no comparison
    // with a real id can match.
    switch (kind) {
    case RCR_JOURNAL: {
        KvJournal *entry = gpBuf->createJournalEntry();
        entry->setTitle(QStringLiteral("Newer"));
        return gpBuf->saveJournalToDB(entry) ? entry->getId() : -1;
    }
    case RCR_BOOKMARK:
        // Uses library 1 and folder 1, which come with a new journal, because the world's own
        // library or folder may be what was just deleted.
        return gpBuf->createBookmark(QStringLiteral("Newer"), QString(), QStringLiteral("http://newer.example"), false,
                                     gpBuf->getBookmarkLibrary(1), 1);
    case RCR_RECORD: {
        // The template is still there in the tests that ask for a new record, since they delete
        // the record alone.
        RcTemplateInstance *record = gpBuf->createTemplateInstance(w.tmpl);
        return record ? record->getId() : -1;
    }
    }
    return -1;
}

// The enum's number is the index, so the order has to follow the enum, with an unused first place.
// build() names the fields by these labels and referenceOf() finds them by the same ones.
const char *const kFieldOfKind[] = {"", "Site", "Read", "About"}; // by RceReferenceType

// One kind as an older version deleted it (its statements leave rows that
// still name the item), and how the program makes a new item of the kind.
struct OlderDelete
{
    const char *kind;
    // The id that rows still name after the older delete, and so the id a new item must not get.
    std::function<int(const World &)> key;
    std::function<QStringList(const World &)> statements;
    // Each of these counts must be above 0 after the statements, and still above 0 after the new
    // item has been made.
    std::function<QStringList(const World &)> left; // counts of the rows left naming the key
    // Gives -1 when the item could not be made or shows data that is not its own, and -1 fails the
    // comparison with the key.
    std::function<int(const World &)> create;       // the new item's key
};

QString deleteWhere(const char *table, const char *column, int id)
{
    return QStringLiteral("DELETE FROM %1 WHERE %2 = %3").arg(QLatin1String(table), QLatin1String(column)).arg(id);
}

// Each entry replays a delete as plain SQL, so today's delete code takes no part in it. What the
// statements leave out is the point of the entry, and `left` has to ask for exactly those rows.
const QList<OlderDelete> &olderDeletes()
{
    static const QList<OlderDelete> all{
        {"contact", [](const World &w) { return w.contact; },
         [](const World &w) {
             // Clears the contact and its filing only. Its address, category and bookmark links,
             // its phones and its e-mails stay, which are positions 1 to 5 of contactLinks().
             return QStringList{deleteWhere("contacts", "contact_id", w.contact),
                                deleteWhere("contact2collection", "contact_id", w.contact)};
         },
         [](const World &w) { return contactLinks(w).mid(1, 5); },
         [](const World &w) {
             KvContact *made = gpBuf->createContactMinimal(w.contactFolder);
             // A new contact must come up empty. If it took the old key, the phone number 555 or
             // the category left behind would appear as its own, and -1 reports that.
             return made && made->getPhoneHome().isEmpty() && made->getCategories()->isEmpty() ? made->getId() : -1;
         }},
        {"place", [](const World &w) { return w.place; },
         [](const World &w) {
             // Clears the place and its filing only, so the same five kinds of link stay as for a
             // contact.
             return QStringList{deleteWhere("places", "place_id", w.place),
                                deleteWhere("place2collection", "place_id", w.place)};
         },
         [](const World &w) { return placeLinks(w).mid(1, 5); },
         [](const World &w) {
             KvPlace *made = gpBuf->createPlaceMinimal(w.placeFolder);
             // Looks at a phone number and the bookmarks, two of the things that left rows would
             // add to a new place.
             return made && made->getPhone1().isEmpty() && made->getBookmarks()->isEmpty() ? made->getId() : -1;
         }},
        {"place folder", [](const World &w) { return w.placeFolder; },
         [](const World &w) {
             // The older version linked every folder to its library, a subfolder too.
             return QStringList{QStringLiteral("INSERT INTO collection2placelibrary (coll_id, lib_id) VALUES (%1, %2)")
                                    .arg(w.placeSubfolder)
                                    .arg(w.placeLibrary),
                                deleteWhere("places", "place_id", w.place),
                                deleteWhere("place2collection", "place_id", w.place),
                                deleteWhere("place2collection", "collection_id", w.placeSubfolder),
                                deleteWhere("collection_place", "coll_id", w.placeSubfolder),
                                deleteWhere("place2collection", "collection_id", w.placeFolder),
                                deleteWhere("collection_place", "coll_id", w.placeFolder)};
         },
         [](const World &w) {
             // The older delete cleared the folders but not their links to the library, so the ids
             // of both the folder and the subfolder are still named.
             return QStringList{rows("collection2placelibrary", "coll_id", w.placeFolder),
                                rows("collection2placelibrary", "coll_id", w.placeSubfolder)};
         },
         [](const World &w) {
             return gpBuf->createPlaceCollection(QStringLiteral("Newer"), QString(), 0, w.placeLibrary);
         }},
        {"bookmark", [](const World &w) { return w.bookmark; },
         [](const World &w) {
             // Clears the bookmark and four of its link tables. The links from places, contacts
             // and templates and the reference value stay, which is what mid(4) selects.
             QStringList statements;
             for (const char *table :
                  {"bookmark2cat", "jnl2bookmark", "prompt2bookmark", "bookmarks", "bookmark2collection"})
                 statements << deleteWhere(table, "bookmark_id", w.bookmark);
             return statements;
         },
         [](const World &w) { return bookmarkLinks(w).mid(4); },
         [](const World &w) {
             return gpBuf->createBookmark(QStringLiteral("Newer"), QString(), QStringLiteral("http://newer.example"),
                                          false, gpBuf->getBookmarkLibrary(w.bookmarkLibrary), w.bookmarkFolder);
         }},
        {"category",
         [](const World &w) { return w.childCategory; },
         [](const World &w) {
             // The older version's contact window linked the category.
             QStringList statements{QStringLiteral("INSERT INTO contact2cat (contact_id, cat_id) VALUES (%1, %2)")
                                        .arg(w.contact)
                                        .arg(w.childCategory)};
             // The child category is used because it was created last and so has the largest id.
             // Once it is deleted, counting on from the largest id left would give its key again.
             for (const char *table :
                  {"cats", "bookmark2cat", "jnl2cat", "prompt2cat", "rc_templateinstance2cat", "todo2cat"})
                 statements << deleteWhere(table, "cat_id", w.childCategory);
             return statements;
         },
         [](const World &w) { return QStringList{rows("contact2cat", "cat_id", w.childCategory)}; },
         [](const World &) { return gpBuf->createCategory(0, QStringLiteral("Newer"), QString(), QString()); }},
        {"entry", [](const World &w) { return w.entry; },
         [](const World &w) {
             // All the entry's own tables are cleared; the only thing still naming it is the
             // reference value in the pointing record.
             QStringList statements;
             for (const char *table :
                  {"jnls", "jnl2cat", "jnl2tag", "jnl2summary", "jnl2prompt", "jnl2page", "jnl2bookmark"})
                 statements << deleteWhere(table, "jnl_id", w.entry);
             return statements;
         },
         [](const World &w) { return QStringList{references("RCR_JOURNAL", w.entry)}; },
         [](const World &w) { return newItemOf(RCR_JOURNAL, w); }},
        {"record", [](const World &w) { return w.record; },
         [](const World &w) {
             QStringList statements{deleteWhere("rctemplate_instance", "tiid", w.record),
                                    deleteWhere("rc_templateinstance2cat", "tiid", w.record)};
             // A record's values are spread over four tables, and the component type says in which
             // of them a vcid has to be looked up.
             const struct
             {
                 const char *table, *key, *kind;
             } values[] = {{"rcvalue_date", "vdid", "RCE_DATETIME"},
                           {"rcvalue_number", "vnid", "RCE_NUMBER"},
                           {"rcvalue_reference", "vrid", "RCE_REFERENCE"},
                           {"rcvalue_string", "vsid", "RCE_STRING"}};
             // The values go before the component rows, because the inner query finds them through
             // those rows; in the other order it would match nothing.
             for (const auto &v : values)
                 statements << QStringLiteral("DELETE FROM %1 WHERE %2 IN (SELECT vcid FROM "
                                              "rc_templateinstance2component WHERE tiid = %3 AND "
                                              "component_type = '%4')")
                                   .arg(QLatin1String(v.table), QLatin1String(v.key))
                                   .arg(w.record)
                                   .arg(QLatin1String(v.kind));
             return statements << deleteWhere("rc_templateinstance2component", "tiid", w.record);
         },
         [](const World &w) {
             // The to-do attached to the record and the other record's reference to it were not
             // cleared.
             return QStringList{rows("todos", "tiid", w.record), references("RCR_RECORD", w.record)};
         },
         [](const World &w) { return newItemOf(RCR_RECORD, w); }},
        {"number field", [](const World &w) { return w.numberField; },
         [](const World &w) {
             // Removes the field and its place in the template but not the values of existing
             // records, which a new field with the same id would take over.
             return QStringList{deleteWhere("rcmeta_number", "mnid", w.numberField),
                                QStringLiteral("DELETE FROM rc_template2component WHERE mcid = %1 AND "
                                               "component_type = 'RCE_NUMBER'")
                                    .arg(w.numberField)};
         },
         [](const World &w) { return QStringList{rows("rcvalue_number", "mnid", w.numberField)}; },
         [](const World &) {
             // A number field can only be made as part of a template, so a new template is saved
             // for it.
             auto *tmpl = new RcTemplate(-1, QStringLiteral("Newer"), QString(), QString(), false);
             auto *field = new RcMetaNumber(tmpl->getNextNewComponentId(), QStringLiteral("Count"), QString(), 1,
                                            QStringLiteral("RCE_SINGLE"), QStringLiteral("RCN_INTEGER"),
                                            QStringLiteral("RCG_TEXT"), QString(), 0, 0, -1, -1, false, false);
             tmpl->addComponentAssociation(field);
             // The id read here is the stored one: saving the template replaces the temporary id
             // that getNextNewComponentId() gave.
             return gpBuf->saveRcTemplate(tmpl) == 1 ? field->getId() : -1;
         }},
        {"unit", [](const World &w) { return w.unit; },
         [](const World &w) { return QStringList{deleteWhere("rcmeta_units", "unit_id", w.unit)}; },
         [](const World &w) {
             // The number field still names the unit as its default, and the record's value still
             // names it as the unit it was entered in.
             return QStringList{rows("rcmeta_number", "unit_id_default", w.unit),
                                rows("rcvalue_number", "muid", w.unit)};
         },
         [](const World &) {
             // Goes into unit set 1 and not into the world's, and has an id of -1 until it is
             // saved.
             auto *unit = new RcMetaUnit(-1, 1, 9, QStringLiteral("Tonnes"), QString());
             return gpBuf->saveRcMetaUnit(unit) == 1 ? unit->getId() : -1;
         }},
        {"unit set", [](const World &w) { return w.unitSet; },
         [](const World &w) { return QStringList{deleteWhere("rcmeta_unit_groups", "group_id", w.unitSet)}; },
         [](const World &w) {
             // The set's own row is gone, while its units and the number field still carry its id;
             // a new set with that id would take them in.
             return QStringList{rows("rcmeta_units", "group_id", w.unitSet),
                                rows("rcmeta_number", "unit_group_id", w.unitSet)};
         },
         [](const World &) {
             auto *set = new RcMetaUnitGroup(-1, QStringLiteral("Speed"), QString(), false);
             return gpBuf->saveRcMetaUnitGroup(set) == 1 ? set->getId() : -1;
         }},
        {"prompt collection", [](const World &w) { return w.promptInner; },
         [](const World &w) {
             // The prompts filed in the collection itself stay.
             return QStringList{deleteWhere("collection2promptlibrary", "coll_id", w.promptInner),
                                deleteWhere("collection_prompt", "coll_id", w.promptInner)};
         },
         [](const World &w) { return QStringList{rows("prompt2collection", "collection_id", w.promptInner)}; },
         [](const World &w) {
             // Made directly under the outer collection, which is still there, so only the choice
             // of the key is being tested.
             return gpBuf->createPromptSubcollection(QStringLiteral("Newer"), {}, {}, {}, {}, w.promptCollection);
         }},
    };
    return all;
}

} // namespace

// Each test builds a whole world of linked items, checks first that the links are really stored,
// and then deletes. The first two look at the rows themselves, the next two at the references a
// record keeps to a deleted item, and the last at journals in which an older delete left rows
// behind. Reopening the cache stands for the next run of the program, in which ids can be given
// out again.
class TestDeletedLinks : public QObject
{
    Q_OBJECT

    // Builds the world in the open cache through the cache's own calls
    // (rows that no window writes any more, only older files hold, directly).
    void build(World &w)
    {
        // gpBuf has to be the cache of the test's FreshCache, so that one is made first. A failed
        // check in here leaves only this method; the tests therefore ask currentTestFailed()
        // before going on with a half-built world.
        KvDbBuffer *cache = gpBuf;
        // Categories come first because the bookmark, prompt, entry, contact, place, record and
        // to-do made below are all linked to them.
        w.category = cache->createCategory(0, QStringLiteral("Doomed"), QString(), QString());
        w.childCategory = cache->createCategory(w.category, QStringLiteral("Below"), QString(), QString());
        KvTypeJournal *type = cache->createJournalType(QStringLiteral("Old"), QString(), QString(), 0);
        QVERIFY(type);
        w.type = type->getId();
        KvTypeJournal *subtype = cache->createJournalType(QStringLiteral("Older"), QString(), QString(), w.type);
        QVERIFY(subtype);
        w.subtype = subtype->getId();
        QVERIFY(w.category > 0 && w.childCategory > 0);
        // Bookmarks and prompts get both categories from this list; the entry, the contact and the
        // place get only the first.
        QList<KvCategory *> categories{cache->getCategory(w.category), cache->getCategory(w.childCategory)};

        KvLibraryBookmark *bookmarks = cache->createBookmarkLibrary(QStringLiteral("Sites"), QString());
        QVERIFY(bookmarks);
        w.bookmarkLibrary = bookmarks->getId();
        // A parent of 0 makes a top-level folder; the next call passes this folder's id and so
        // nests below it.
        w.bookmarkFolder = cache->createBookmarkCollection(QStringLiteral("Outer"), QString(), 0, w.bookmarkLibrary);
        w.bookmarkSubfolder =
            cache->createBookmarkCollection(QStringLiteral("Inner"), QString(), w.bookmarkFolder, w.bookmarkLibrary);
        w.bookmark =
            cache->createBookmark(QStringLiteral("Harbour"), QString(), QStringLiteral("http://harbour.example"), false,
                                  bookmarks, w.bookmarkSubfolder);
        QVERIFY(w.bookmarkSubfolder > 0 && w.bookmark > 0);
        QVERIFY(cache->saveBookmarkCategories(w.bookmark, &categories));
        // Makes the startup table name this library, which the library case needs as a row to
        // begin with.
        QVERIFY(cache->saveStartupBookmarkLibrary(w.bookmarkLibrary));
        KvBookmark *bookmark = cache->getBookmark(w.bookmark);

        KvJournal *entry = cache->createJournalEntry();
        entry->setTitle(QStringLiteral("Monday"));
        // The prompt and the page are set so that the entry has rows in jnl2prompt and jnl2page;
        // without them those checks would have nothing to count.
        entry->setPrompt(QStringLiteral("What went well?"));
        entry->setPage(0, QStringLiteral("Monday"), QString(), QStringLiteral("<p>text</p>"));
        entry->setJournalTypeId(w.type);
        entry->setJournalSubtypeId(w.subtype);
        auto *tag = new KvTag;
        tag->setText(QStringLiteral("errand"));
        const QList<KvTag *> tags{tag};
        entry->getTags();
        entry->setTags(&tags);
        entry->getCategories()->append(categories.first());
        entry->getBookmarks()->append(bookmark);
        QVERIFY(cache->saveJournalToDB(entry));
        w.entry = entry->getId();
        // The id is looked up by text after the save, in the cache's own tag.
        w.tag = cache->getTag(QStringLiteral("errand"))->getId();
        QVERIFY(run(QStringLiteral("INSERT INTO jnl2summary (jnl_id) VALUES (%1)").arg(w.entry)));

        KvLibraryPrompt *prompts = cache->createPromptLibrary(QStringLiteral("Prompts"), QString());
        QVERIFY(prompts);
        w.promptLibrary = prompts->getId();
        w.promptCollection = cache->createPromptCollection(QStringLiteral("Outer"), {}, {}, {}, {}, prompts);
        w.promptSubcollection =
            cache->createPromptSubcollection(QStringLiteral("Middle"), {}, {}, {}, {}, w.promptCollection);
        // Prompts get a third level because the subcollection case starts from the middle one and
        // needs a collection below it to reach.
        w.promptInner =
            cache->createPromptSubcollection(QStringLiteral("Inner"), {}, {}, {}, {}, w.promptSubcollection);
        // The prompt lies in the innermost collection, so any prompt container that is deleted has
        // to pass through all the levels below it to find it.
        w.prompt = cache->createPrompt(QStringLiteral("Why?"), {}, {}, {}, false, w.promptInner);
        QVERIFY(w.promptInner > 0 && w.prompt > 0);
        const QList<KvBookmark *> bookmarkList{bookmark};
        QVERIFY(cache->savePromptCategories(w.prompt, &categories));
        QVERIFY(cache->savePromptBookmarks(w.prompt, &bookmarkList));
        QVERIFY(cache->saveStartupPromptLibrary(w.promptLibrary));

        KvLibraryContact *contacts = cache->createContactLibrary(QStringLiteral("People"), QString());
        QVERIFY(contacts);
        w.contactLibrary = contacts->getId();
        w.contactFolder = cache->createContactCollection(QStringLiteral("Outer"), QString(), 0, w.contactLibrary);
        w.contactSubfolder =
            cache->createContactCollection(QStringLiteral("Inner"), QString(), w.contactFolder, w.contactLibrary);
        KvContact *contact = cache->createContactMinimal(w.contactSubfolder);
        QVERIFY(contact);
        w.contact = contact->getId();
        // Both addresses are given text so that the save has two to store and link; a phone number
        // and an e-mail give the contact rows in those tables.
        contact->getAddress1()->setStreet1(QStringLiteral("1 Main St"));
        contact->getAddress2()->setStreet1(QStringLiteral("2 Side St"));
        contact->setPhoneHome(QStringLiteral("555"));
        contact->setEmailHome(QStringLiteral("a@example.org"));
        contact->getCategories()->append(categories.first());
        contact->getBookmarks()->append(bookmark);
        QVERIFY(cache->saveContact(contact));
        // The address ids are read after the save, which stores the addresses. The place's id must
        // be added after these two, as the position in the list tells whose address it is.
        w.addresses << contact->getAddress1()->getId() << contact->getAddress2()->getId();
        QVERIFY(cache->saveStartupContactLibrary(w.contactLibrary));

        KvLibraryPlace *places = cache->createPlaceLibrary(QStringLiteral("Places"), QString());
        QVERIFY(places);
        w.placeLibrary = places->getId();
        w.placeFolder = cache->createPlaceCollection(QStringLiteral("Outer"), QString(), 0, w.placeLibrary);
        w.placeSubfolder =
            cache->createPlaceCollection(QStringLiteral("Inner"), QString(), w.placeFolder, w.placeLibrary);
        KvPlace *place = cache->createPlaceMinimal(w.placeSubfolder);
        QVERIFY(place);
        w.place = place->getId();
        place->getAddress()->setStreet1(QStringLiteral("3 Quay"));
        place->setPhone1(QStringLiteral("556"));
        place->setEmail1(QStringLiteral("p@example.org"));
        place->getCategories()->append(categories.first());
        place->getBookmarks()->append(bookmark);
        QVERIFY(cache->savePlace(place));
        w.addresses << place->getAddress()->getId();
        QVERIFY(cache->saveStartupPlaceLibrary(w.placeLibrary));

        auto *unitSet = new RcMetaUnitGroup(-1, QStringLiteral("Money"), QString(), false);
        // The set has to be saved before the unit is made, since the unit is given the set's real
        // id and not -1.
        QCOMPARE(cache->saveRcMetaUnitGroup(unitSet), 1);
        w.unitSet = unitSet->getId();
        auto *unit = new RcMetaUnit(-1, w.unitSet, 1, QStringLiteral("Euro"), QString());
        QCOMPARE(cache->saveRcMetaUnit(unit), 1);
        w.unit = unit->getId();

        w.templateFolder = cache->createTemplateFolder(0, QStringLiteral("Outer"), QString(), QString());
        w.templateSubfolder =
            cache->createTemplateFolder(w.templateFolder, QStringLiteral("Inner"), QString(), QString());
        auto *tmpl = new RcTemplate(-1, QStringLiteral("Day"), QString(), QString(), false);
        // Names the set and the unit, and so supplies the unit_group_id and unit_id_default rows
        // of the unit cases.
        auto *number = new RcMetaNumber(tmpl->getNextNewComponentId(), QStringLiteral("Spent"), QString(), 1,
                                        QStringLiteral("RCE_SINGLE"), QStringLiteral("RCN_DECIMAL"),
                                        QStringLiteral("RCG_TEXT"), QString(), 0, 0, w.unitSet, w.unit, false, false);
        tmpl->addComponentAssociation(number);
        // One reference field for each kind of target. Asking for a new temporary id each time
        // keeps the fields apart until the save gives them their stored ids.
        for (RceReferenceType kind : {RCR_BOOKMARK, RCR_JOURNAL, RCR_RECORD})
            tmpl->addComponentAssociation(new RcMetaReference(tmpl->getNextNewComponentId(),
                                                              QLatin1String(kFieldOfKind[kind]), QString(), 1,
                                                              RcCodes::toText(RcCodes::ReferenceTypes, kind)));
        QCOMPARE(cache->saveRcTemplate(tmpl), 1);
        QCOMPARE(cache->saveRcTemplateToFolder(tmpl, cache->getRecordTemplateFolder(w.templateSubfolder)), 1);
        w.templateObject = tmpl;
        w.tmpl = tmpl->getId();
        // Taken only after saveRcTemplate(), as the field has just its temporary id before that.
        w.numberField = number->getId();
        QVERIFY(run(QStringLiteral("INSERT INTO rc_template2bookmark (tid, bookmark_id) VALUES (%1, %2)")
                        .arg(w.tmpl)
                        .arg(w.bookmark)));

        // The referred record is the newest, so that the next run gives its id again.
        RcTemplateInstance *pointing = cache->createTemplateInstance(w.tmpl);
        // The to-do and the pointing record will both refer to this record, so it must exist
        // before either is saved.
        RcTemplateInstance *record = cache->createTemplateInstance(w.tmpl);
        QVERIFY(record && pointing);
        w.record = record->getId();
        w.pointing = pointing->getId();
        // This is the field's id and not the value's: the field case deletes the field from the
        // template.
        w.readField = referenceOf(pointing, QStringLiteral("Read"))->getMetaId();
        for (RceReferenceType kind : {RCR_BOOKMARK, RCR_JOURNAL, RCR_RECORD}) {
            const int target = kind == RCR_BOOKMARK ? w.bookmark : kind == RCR_JOURNAL ? w.entry : w.record;
            // Takes the id of the value within this record, followed by the id of the item it is
            // to refer to.
            pointing->setReferenceComponentValue(
                kind, referenceOf(pointing, QLatin1String(kFieldOfKind[kind]))->getId(), target);
        }
        // The references are only in memory until this save; the link queries and every test that
        // reopens the cache need them stored.
        QCOMPARE(cache->saveRcTemplateInstance(pointing), 1);
        QVERIFY(run(QStringLiteral("INSERT INTO rc_templateinstance2cat (cat_id, tiid) VALUES (%1, %2)")
                        .arg(w.category)
                        .arg(w.record)));

        w.project = cache->createTodoProject(0, QStringLiteral("House"), QString(), QString());
        w.childProject = cache->createTodoProject(w.project, QStringLiteral("Roof"), QString(), QString());
        KvTodo *todo = cache->createTodo();
        QVERIFY(todo && w.childProject > 0);
        w.todo = todo->getId();
        // Files the to-do in the child project, so that deleting the outer project must go one
        // level down to find it.
        todo->setProject(cache->getTodoProject(w.childProject));
        todo->getTags();
        todo->getCats();
        todo->addTagAssociation(w.tag);
        todo->addCategoryAssociation(w.category);
        todo->setRecord(record);
        QVERIFY(cache->saveTodo(todo));
        QVERIFY(run(QStringLiteral("INSERT INTO todo2box (todo_id) VALUES (%1)").arg(w.todo)));
        QVERIFY(run(QStringLiteral("INSERT INTO todo2project (todo_id, project_id) VALUES (%1, %2)")
                        .arg(w.todo)
                        .arg(w.childProject)));
    }

    // The stored reference of the pointing record's field, read in a new cache.
    static int storedReference(const World &w, RceReferenceType kind)
    {
        // Looks the record up again by its id, because objects of the cache before a reopen must
        // not be used.
        RcTemplateInstance *pointing = gpBuf->getRecordTemplateInstance(w.pointing);
        RcValueReference *value = pointing ? referenceOf(pointing, QLatin1String(kFieldOfKind[kind])) : nullptr;
        // Gives -2 when the record or its field cannot be found, so that a lost record is not
        // taken for a reference to nothing, which is -1.
        return value ? value->getReferenceId() : -2;
    }

private Q_SLOTS:
    void noRowNamesADeletedItem_data()
    {
        QTest::addColumn<QString>("kind");
        for (const Case &c : cases())
            QTest::newRow(c.kind) << QString::fromLatin1(c.kind);
    }
    // Counts each query before the delete, after it, and once more in a reopened cache.
    void noRowNamesADeletedItem()
    {
        QFETCH(QString, kind);
        const Case *c = caseOf(kind);
        FreshCache cache;
        World w;
        build(w);
        if (QTest::currentTestFailed())
            return;
        // The queries are made before the delete and hold the ids as text, so they ask for the
        // same rows at every stage.
        const QStringList links = c->links(w);
        // A count of 0 at this point would let the check after the delete pass without having
        // tested anything.
        for (const QString &link : links)
            QVERIFY2(FreshCache::count(link) > 0, qPrintable(QStringLiteral("no row to begin with: ") + link));

        QVERIFY(c->remove(w));
        for (const QString &link : links)
            QVERIFY2(FreshCache::count(link) == 0, qPrintable(QStringLiteral("still named: ") + link));
        // Committed with the delete: the next run finds none either.
        cache.reopen();
        for (const QString &link : links)
            QCOMPARE(FreshCache::count(link), 0);
    }

    // A container's delete reaches what is filed directly in it as well as
    // what is filed in the containers below it.
    void whatIsFiledInTheOuterContainerGoesToo_data()
    {
        QTest::addColumn<QString>("kind");
        for (const FiledInTheOuter &f : filedInTheOuter())
            QTest::newRow(f.kind) << QString::fromLatin1(f.kind);
    }
    // Adds one item directly to the outer container, next to those in the nested ones, and expects
    // the container's delete to reach both.
    void whatIsFiledInTheOuterContainerGoesToo()
    {
        QFETCH(QString, kind);
        const FiledInTheOuter *filed = nullptr;
        for (const FiledInTheOuter &each : filedInTheOuter()) {
            if (kind == QLatin1String(each.kind))
                filed = &each;
        }
        FreshCache cache;
        World w;
        build(w);
        if (QTest::currentTestFailed())
            return;
        // file() stores its item here, before anything is counted. It does not matter which side
        // runs first, because links() only builds texts.
        const QStringList links = filed->file(w) + caseOf(kind)->links(w);
        for (const QString &link : links)
            QVERIFY2(FreshCache::count(link) > 0, qPrintable(QStringLiteral("no row to begin with: ") + link));

        QVERIFY(caseOf(kind)->remove(w));
        for (const QString &link : links)
            QVERIFY2(FreshCache::count(link) == 0, qPrintable(QStringLiteral("still named: ") + link));
    }

    void aRecordRefersToNoItemThatTakesADeletedOnesId_data()
    {
        QTest::addColumn<QString>("kind");
        // The kind of reference travels as a plain int and is turned back into the enum in the
        // test.
        QTest::addColumn<int>("reference");
        QTest::newRow("entry") << QStringLiteral("entry") << int(RCR_JOURNAL);
        QTest::newRow("bookmark") << QStringLiteral("bookmark") << int(RCR_BOOKMARK);
        // Deleting the folder or the library also deletes the bookmark inside, so the record's
        // reference must be cleared by these ways too.
        QTest::newRow("bookmark folder") << QStringLiteral("bookmark folder") << int(RCR_BOOKMARK);
        QTest::newRow("bookmark library") << QStringLiteral("bookmark library") << int(RCR_BOOKMARK);
        QTest::newRow("record") << QStringLiteral("record") << int(RCR_RECORD);
    }
    // Deletes the referred item, lets a new one take its id in the next run, and checks that the
    // record does not end up pointing at the newcomer.
    void aRecordRefersToNoItemThatTakesADeletedOnesId()
    {
        QFETCH(QString, kind);
        QFETCH(int, reference);
        const auto gone = RceReferenceType(reference);
        FreshCache cache;
        World w;
        build(w);
        if (QTest::currentTestFailed())
            return;
        const int goneId = gone == RCR_BOOKMARK ? w.bookmark : gone == RCR_JOURNAL ? w.entry : w.record;
        // Held across the delete to check the cached object itself. A cleared row with the old id
        // still in memory would be written back by the record's next save.
        RcValueReference *held =
            referenceOf(gpBuf->getRecordTemplateInstance(w.pointing), QLatin1String(kFieldOfKind[gone]));
        // Makes sure that the reference is set to begin with; a value that was already -1 would
        // make the checks below meaningless.
        QCOMPARE(held->getReferenceId(), goneId);

        QVERIFY(caseOf(kind)->remove(w));
        // The cached value follows its row at once.
        QCOMPARE(held->getReferenceId(), -1);
        QCOMPARE(held->getDisplayValue(), QString());

        cache.reopen();                       // the next run, which may give the deleted keys again
        // The test needs the id to be given again. If the new item got another one, a reference
        // that was still stored could not be mistaken for it.
        QCOMPARE(newItemOf(gone, w), goneId); // the next run gives the id again
        for (RceReferenceType each : {RCR_BOOKMARK, RCR_JOURNAL, RCR_RECORD}) {
            const int before = each == RCR_BOOKMARK ? w.bookmark : each == RCR_JOURNAL ? w.entry : w.record;
            // Only the reference to the deleted item is cleared; the other two fields of the same
            // record keep their targets.
            QCOMPARE(storedReference(w, each), each == gone ? -1 : before);
        }
    }

    void aReferenceChosenBeforeItsItemWasDeletedIsStoredAsNone_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("reference");
        QTest::newRow("entry") << QStringLiteral("entry") << int(RCR_JOURNAL);
        QTest::newRow("bookmark") << QStringLiteral("bookmark") << int(RCR_BOOKMARK);
        QTest::newRow("record") << QStringLiteral("record") << int(RCR_RECORD);
    }
    // Here the old id is put back into the record after the delete, so clearing the references at
    // the time of the delete is not enough; the save has to check the target as well.
    void aReferenceChosenBeforeItsItemWasDeletedIsStoredAsNone()
    {
        QFETCH(QString, kind);
        QFETCH(int, reference);
        const auto gone = RceReferenceType(reference);
        FreshCache cache;
        World w;
        build(w);
        if (QTest::currentTestFailed())
            return;
        const int goneId = gone == RCR_BOOKMARK ? w.bookmark : gone == RCR_JOURNAL ? w.entry : w.record;
        // The record and its value are fetched before the delete, as a window that was open all
        // the time would hold them.
        RcTemplateInstance *pointing = gpBuf->getRecordTemplateInstance(w.pointing);
        RcValueReference *value = referenceOf(pointing, QLatin1String(kFieldOfKind[gone]));
        QVERIFY(caseOf(kind)->remove(w));

        // A record window still showing the item as chosen saves: it puts its
        // choice into the record first.
        pointing->setReferenceComponentValue(gone, value->getId(), goneId);
        // The save still succeeds: the missing target is turned into no reference, in memory and
        // in the row, and is not treated as an error.
        QCOMPARE(gpBuf->saveRcTemplateInstance(pointing), 1);
        QCOMPARE(value->getReferenceId(), -1);
        QCOMPARE(FreshCache::scalar(
                     QStringLiteral("SELECT vr_rcvalue FROM rcvalue_reference WHERE vrid = %1").arg(value->getId()))
                     .toString(),
                 QStringLiteral("-1"));

        cache.reopen(); // the next run, which may give the deleted keys again
        // With the old id in use again, the last check shows whether the record refers to nothing
        // or to the new item.
        QCOMPARE(newItemOf(gone, w), goneId);
        QCOMPARE(storedReference(w, gone), -1);
    }

    // A journal written by an older version holds the rows its deletes left
    // (a contact's phones, e-mails and links, a field's values, what named a
    // unit, a record's to-do link...). A new item never takes the key they
    // name: it would show them as its own. They stay as they were.
    void aNewItemTakesNoKeyThatLeftRowsName_data()
    {
        QTest::addColumn<QString>("kind");
        for (const OlderDelete &d : olderDeletes())
            QTest::newRow(d.kind) << QString::fromLatin1(d.kind);
    }
    // Builds the world, deletes one item the older way, opens the journal anew and makes an item
    // of the same kind.
    void aNewItemTakesNoKeyThatLeftRowsName()
    {
        QFETCH(QString, kind);
        const OlderDelete *d = nullptr;
        for (const OlderDelete &each : olderDeletes()) {
            if (kind == QLatin1String(each.kind))
                d = &each;
        }
        QVERIFY(d);
        FreshCache cache;
        World w;
        build(w);
        if (QTest::currentTestFailed())
            return;
        // Run in the order listed, since some statements find their rows through rows that a later
        // one deletes.
        for (const QString &statement : d->statements(w))
            QVERIFY2(run(statement), qPrintable(statement));
        // Proves that the statements really leave rows naming the key; otherwise a new item could
        // take it without harm and the test would show nothing.
        const QStringList left = d->left(w);
        for (const QString &rowsLeft : left)
            QVERIFY2(FreshCache::count(rowsLeft) > 0, qPrintable(QStringLiteral("no row left: ") + rowsLeft));

        cache.reopen(); // the program opens the older version's journal
        const int made = d->create(w);
        // The new key must lie above the old one. If left rows name 12, then 13 passes, while 12
        // itself and the -1 of a failed create do not.
        QVERIFY2(made > d->key(w),
                 qPrintable(QStringLiteral("new key %1, left rows name %2").arg(made).arg(d->key(w))));
        // The clash must be avoided by the choice of the key alone: making the new item may not
        // clear the rows that were left.
        for (const QString &rowsLeft : left)
            QVERIFY2(FreshCache::count(rowsLeft) > 0, qPrintable(QStringLiteral("left rows gone: ") + rowsLeft));
    }
};

MERIDANE_TEST_MAIN(TestDeletedLinks)
#include "tst_deletedlinks.moc"
