/*
 * Fills a journal database with generated rows of many kinds: bookmarks, prompts, contacts,
 * places, templates with their records, projects, to-dos and the links among them. addEveryKind()
 * hands one function to Bench::fillJournal(), which runs the add functions in a fixed order on the
 * same connection and stops at the first that fails. Nearly every value is worked out from the
 * row's id by remainders, so names, folders and optional links vary in a repeatable way; only the
 * to-do schedules also depend on the current day. Later functions link to ids that earlier ones
 * inserted, so their order and id ranges belong together.
 */
#include "walkjournal.h"
#include "benchsupport.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>

namespace WalkJournal {

namespace {

using Bench::exec;
using Bench::run;

// A statement prepared once and run with one row of values after another.
class Rows
{
public:
    // A failed prepare is only remembered here; it shows as false from the first add(), which then
    // runs nothing.
    Rows(QSqlDatabase &db, const char *sql)
        : m_query(db)
    {
        m_prepared = m_query.prepare(QLatin1String(sql));
    }
    // The values must stand in the order of the question marks in the statement, not counting
    // columns that the SQL fills with a literal.
    bool add(const QVariantList &values) { return m_prepared && exec(m_query, values); }

private:
    QSqlQuery m_query;
    bool m_prepared = false;
};

const QStringList &words()
{
    static const QStringList list =
        QStringLiteral("amber birch cedar delta ember fjord grove harbor island juniper kestrel "
                       "lantern meadow north orchard pebble quarry river summit thistle upland "
                       "valley willow yarrow zephyr")
            .split(QLatin1Char(' '));
    return list;
}

QString word(int i)
{
    // The list has 25 words and wraps round: word(25) is "amber" again, word(101) is "birch". The
    // index must not be negative, since the remainder would be negative too and fall outside the
    // list.
    return words().at(i % words().size());
}

bool addBookmarks(QSqlDatabase &db)
{
    QSqlQuery q(db);
    // Folders with parent_id 0 are the ones linked to a library, here 10 and 12; folder 11 sits
    // below 10 and gets no link of its own. The prompt, contact and place folders follow the same
    // rule.
    bool ok = run(q, QStringLiteral("INSERT INTO collection_bookmark (coll_id, parent_id, coll_name, "
                                    "coll_description, sequence) VALUES (10, 0, 'News', 'Read daily', 1), "
                                    "(11, 10, 'Tools', '', 0), (12, 0, 'Reading', 'Long reads', 2)"))
              && run(q, QStringLiteral("INSERT INTO collection2bookmarklibrary (coll_id, lib_id) VALUES (10, 1), "
                                       "(12, 1)"));
    Rows bookmark(db, "INSERT INTO bookmarks (bookmark_id, url_name, url_value, url_description, favorite) "
                      "VALUES (?, ?, ?, ?, ?)");
    Rows filing(db, "INSERT INTO bookmark2collection (bookmark_id, collection_id) VALUES (?, ?)");
    Rows category(db, "INSERT INTO bookmark2cat (cat_id, bookmark_id) VALUES (?, ?)");
    // Folder 1 is used along with the three inserted above but is not inserted here, so the filing
    // counts on it being in the database already.
    const int folders[] = {1, 10, 11, 12};
    for (int id = 1; ok && id <= kBookmarks; ++id) {
        const QString url = id % 15 == 0 ? QStringLiteral("mailto:writer%1@example.org").arg(id)
                                         : QStringLiteral("https://example.org/%1/%2").arg(word(id)).arg(id);
        // Bookmark 45 shows the pattern: it has a mailto value (45 % 15 is 0), is a favorite (45 %
        // 9 is 0), goes to folders[1], which is 10, and gets category 1 + 45 % 40 = 6. An optional
        // link is written as "not due, or added", so an id that is not due counts as success
        // without running the statement.
        ok = bookmark.add({id, QStringLiteral("%1 site %2").arg(word(id * 7)).arg(id), url,
                           QStringLiteral("About %1 and %2").arg(word(id), word(id + 3)), id % 9 == 0 ? 1 : 0})
             && filing.add({id, folders[id % 4]}) && (id % 3 != 0 || category.add({1 + id % 40, id}));
    }
    return ok;
}

bool addPrompts(QSqlDatabase &db)
{
    QSqlQuery q(db);
    bool ok =
        run(q, QStringLiteral("INSERT INTO collection_prompt (coll_id, parent_id, coll_name, coll_description, "
                              "pre_label, post_label1, post_label2, sequence) VALUES "
                              "(10, 0, 'Evening', 'Prompts for the end of a day', 'Mood', 'Words', 'Minutes', 1)"))
        && run(q, QStringLiteral("INSERT INTO collection2promptlibrary (coll_id, lib_id) VALUES (10, 1)"));
    Rows prompt(db, "INSERT INTO prompts (prompt_id, prompt, qualifier_pre, qualifier_post1, qualifier_post2, "
                    "favorite) VALUES (?, ?, ?, ?, ?, ?)");
    Rows filing(db, "INSERT INTO prompt2collection (collection_id, prompt_id) VALUES (?, ?)");
    Rows category(db, "INSERT INTO prompt2cat (cat_id, prompt_id) VALUES (?, ?)");
    Rows bookmark(db, "INSERT INTO prompt2bookmark (bookmark_id, prompt_id) VALUES (?, ?)");
    // Folders 1 and 2 are not among the rows inserted above; only 10 is.
    const int folders[] = {1, 2, 10};
    // Ids run from 101 to 100 + kPrompts, which keeps 1 to 100 out of this function's hands.
    for (int id = 101; ok && id < 101 + kPrompts; ++id) {
        // Prompt 104 reads "Write about the ember and the meadow of day 104.", has the qualifiers
        // "204" and "14" after it, is a favorite, and goes to folder 10 with category 25. Every
        // fifth prompt also links to a bookmark; 1 + id % kBookmarks stays within 1 to kBookmarks,
        // the ids addBookmarks() has inserted.
        ok = prompt.add({id,
                         QStringLiteral("Write about the %1 and the %2 of day %3.").arg(word(id), word(id * 3)).arg(id),
                         id % 2 ? QStringLiteral("calm") : QString(), QStringLiteral("%1").arg(100 + id),
                         QStringLiteral("%1").arg(id % 30), id % 8 == 0 ? 1 : 0})
             && filing.add({folders[id % 3], id}) && (id % 4 != 0 || category.add({1 + id % 40, id}))
             && (id % 5 != 0 || bookmark.add({1 + id % kBookmarks, id}));
    }
    return ok;
}

// The phones and e-mails of a contact ("contact") or place ("place").
bool addReachability(QSqlDatabase &db, const char *source, int id, const QStringList &kinds)
{
    // Contacts and places share these two tables and both number from 101, so the source column is
    // what tells the phone of contact 101 from that of place 101.
    Rows phone(db, "INSERT INTO phone (source, phone_type, source_id, phone_value) VALUES (?, ?, ?, ?)");
    Rows email(db, "INSERT INTO email (source, email_type, source_id, email_value) VALUES (?, ?, ?, ?)");
    bool ok = true;
    // One to three of each, by the id: 101 % 3 is 2, so 101 gets three phones, "555-1010",
    // "555-1011" and "555-1012". `kinds` must therefore hold at least three entries.
    for (int k = 0; ok && k < (id % 3) + 1; ++k) {
        ok = phone.add({QLatin1String(source), kinds.at(k), id, QStringLiteral("555-%1%2").arg(id).arg(k)})
             && email.add({QLatin1String(source), kinds.at(k), id,
                           QStringLiteral("%1.%2@%3.example").arg(word(id), QString::number(k), word(k))});
    }
    return ok;
}

bool addContactsAndPlaces(QSqlDatabase &db)
{
    QSqlQuery q(db);
    // Folder 20 hangs below folder 1, which is not inserted here, while 21 stands at the top and
    // gets the library link. Contact and place folders use the same ids in separate tables.
    bool ok = run(q, QStringLiteral("INSERT INTO collection_contact (coll_id, parent_id, coll_name, coll_description, "
                                    "sequence) VALUES (20, 1, 'Friends', '', 0), (21, 0, 'Work', 'Colleagues', 1)"))
              && run(q, QStringLiteral("INSERT INTO collection2contactlibrary (coll_id, lib_id) VALUES (21, 1)"))
              && run(q, QStringLiteral("INSERT INTO collection_place (coll_id, parent_id, coll_name, coll_description, "
                                       "sequence) VALUES (20, 1, 'Abroad', '', 0), (21, 0, 'Town', '', 1)"))
              && run(q, QStringLiteral("INSERT INTO collection2placelibrary (coll_id, lib_id) VALUES (21, 1)"));
    Rows address(db, "INSERT INTO address (addr_id, addr_name, addr_type, street1, street2, city, state, country, zip) "
                     "VALUES (?, ?, ?, ?, '', ?, ?, ?, ?)");
    Rows contact(db, "INSERT INTO contacts (contact_id, first_name, middle_name, last_name, title, relationship, "
                     "company, notes, birthdate, favorite) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    Rows contactFiling(db, "INSERT INTO contact2collection (contact_id, collection_id) VALUES (?, ?)");
    Rows contactAddress(db, "INSERT INTO contact2address (contact_id, addr_id) VALUES (?, ?)");
    Rows contactCategory(db, "INSERT INTO contact2cat (contact_id, cat_id) VALUES (?, ?)");
    Rows contactBookmark(db, "INSERT INTO contact2bookmark (contact_id, bookmark_id) VALUES (?, ?)");
    // One array serves both loops because the contact and place folders above have the same ids;
    // changing an id in one of those statements means splitting it.
    const int folders[] = {1, 20, 21};
    const QStringList contactKinds{QStringLiteral("home"), QStringLiteral("work"), QStringLiteral("cell")};
    for (int id = 101; ok && id < 101 + kContacts; ++id) {
        const QString first = word(id).left(1).toUpper() + word(id).mid(1);
        // Contact 101 is called Birch Fjord. Surnames step through the word list by five, so only
        // five different ones occur, and many contacts share one. A birthdate goes to every third
        // contact: for 102 the parts are year 72, month 4 and day 13. Months stay within 1 to 9
        // and days within 10 to 18, which keeps the single-digit padding right.
        ok =
            contact.add(
                {id, first, id % 4 == 0 ? QStringLiteral("Q") : QString(),
                 word(id * 5).left(1).toUpper() + word(id * 5).mid(1), id % 6 == 0 ? QStringLiteral("Dr") : QString(),
                 id % 2 ? QStringLiteral("Friend") : QStringLiteral("Colleague"), QStringLiteral("%1 Works").arg(first),
                 QStringLiteral("Met at the %1.\nLikes %2.").arg(word(id + 1), word(id + 2)),
                 id % 3 == 0 ? QStringLiteral("19%1-0%2-1%3").arg(50 + id % 40).arg(1 + id % 9).arg(id % 9) : QString(),
                 id % 10 == 0 ? 1 : 0})
            && contactFiling.add({id, folders[id % 3]}) && addReachability(db, "contact", id, contactKinds)
            && (id % 2 != 0 || contactCategory.add({id, 1 + id % 40}))
            && (id % 5 != 0 || contactBookmark.add({id, 1 + id % kBookmarks}));
        // Only every third contact has an address. Its id is 300 plus the contact's, and places
        // use 500 plus theirs in the same table, starting at 601. The two ranges stay apart as
        // long as contact ids end at or below 300, so raising kContacts beyond 200 calls for a
        // look at these offsets.
        if (ok && id % 3 == 0) {
            const int addressId = 300 + id;
            ok = address.add({addressId, QStringLiteral("Home"), QStringLiteral("Home"),
                              QStringLiteral("%1 %2 Street").arg(id).arg(word(id)),
                              word(id + 4) + QStringLiteral("ton"), QStringLiteral("Region %1").arg(id % 7),
                              QStringLiteral("Country %1").arg(id % 5), QString::number(10000 + id)})
                 && contactAddress.add({id, addressId});
        }
    }
    Rows place(db, "INSERT INTO places (place_id, place_name, place_notes, favorite) VALUES (?, ?, ?, ?)");
    Rows placeFiling(db, "INSERT INTO place2collection (place_id, collection_id) VALUES (?, ?)");
    Rows placeAddress(db, "INSERT INTO place2address (place_id, addr_id) VALUES (?, ?)");
    Rows placeCategory(db, "INSERT INTO place2cat (place_id, cat_id) VALUES (?, ?)");
    Rows placeBookmark(db, "INSERT INTO place2bookmark (place_id, bookmark_id) VALUES (?, ?)");
    // Three entries again, as addReachability() may ask for index 2.
    const QStringList placeKinds{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};
    for (int id = 101; ok && id < 101 + kPlaces; ++id) {
        const int addressId = 500 + id;
        // Unlike contacts, each place gets an address. Place 101 is "The birch lantern", seen in
        // 1990 + 101 % 30 = 2001, with address 601; being odd it has no category, and as 101 % 4
        // is 1 it has no bookmark either.
        ok = place.add({id, QStringLiteral("The %1 %2").arg(word(id), word(id * 11)),
                        QStringLiteral("Seen in %1.").arg(1990 + id % 30), id % 7 == 0 ? 1 : 0})
             && placeFiling.add({id, folders[id % 3]}) && addReachability(db, "place", id, placeKinds)
             && address.add({addressId, QStringLiteral("Gate"), QStringLiteral("Vacation"),
                             QStringLiteral("%1 %2 Road").arg(id).arg(word(id + 2)), word(id) + QStringLiteral("burg"),
                             QStringLiteral("State %1").arg(id % 4), QStringLiteral("Land %1").arg(id % 6),
                             QString::number(20000 + id)})
             && placeAddress.add({id, addressId}) && (id % 2 != 0 || placeCategory.add({id, 1 + id % 40}))
             && (id % 4 != 0 || placeBookmark.add({id, 1 + id % kBookmarks}));
    }
    return ok;
}

// Templates 1 to 3 with a field of every kind, kRecords records spread over
// them, every value filled in.
bool addRecords(QSqlDatabase &db, int entries)
{
    QSqlQuery q(db);
    // A field is known by its component type together with its id: (1, 1, 'RCE_DATETIME') is row 1
    // of rcmeta_date, while (1, 1, 'RCE_NUMBER') is row 1 of rcmeta_number. The field ids passed
    // in the switch below must agree with the rc_template2component rows, so a field added to a
    // template needs a change in both places.
    bool ok =
        run(q, QStringLiteral("INSERT INTO collection_rctemplate (coll_id, coll_name, coll_description, coll_image, "
                              "parent_id, system_use) VALUES (10, 'Sport', 'Training', '', 1, 0), "
                              "(11, 'Books', '', '', 0, 0)"))
        && run(q, QStringLiteral("INSERT INTO rctemplate (tid, mt_name, mt_description, system_use) VALUES "
                                 "(1, 'Daily Log', 'What a day brought', 'N'), (2, 'Run', 'Every run', 'N'), "
                                 "(3, 'Reading', 'Books finished', 'N')"))
        && run(q, QStringLiteral("INSERT INTO rc_template2group (tid, group_id) VALUES (1, 1), (2, 10), (3, 11)"))
        && run(q, QStringLiteral("INSERT INTO rcmeta_date (mdid, md_label, md_description, md_help, md_guitype, "
                                 "md_weight, md_datetype, md_required) VALUES "
                                 "(1, 'When', 'The day and hour', '', 'RCG_TEXT', 1, 'RCD_DATETIME', 'N'), "
                                 "(2, 'Day', '', 'The day of the run', 'RCG_TEXT', 1, 'RCD_DATE', 'Y'), "
                                 "(3, 'Finished', '', '', 'RCG_TEXT', 3, 'RCD_DATETIME', 'N')"))
        && run(q, QStringLiteral(
                      "INSERT INTO rcmeta_number (mnid, mn_label, mn_description, mn_required, mn_help, "
                      "mn_guitype, mn_weight, unit_group_id, mn_maxnum, mn_minnum, mn_numtype, mn_rectype, "
                      "mn_display_timeline, unit_id_default) VALUES "
                      "(1, 'Weight', '', 'N', '', 'RCG_TEXT', 2, 1, 1000, 0, 'RCN_DECIMAL', 'RCE_SINGLE', 1, 1), "
                      "(2, 'Steps', '', 'N', '', 'RCG_TEXT', 3, 7, 100000, 0, 'RCN_INTEGER', 'RCE_SINGLE', 0, -1), "
                      "(3, 'Distance', '', 'Y', 'In km', 'RCG_TEXT', 2, 2, 500, 0, 'RCN_DOUBLE', 'RCE_SINGLE', 1, 5), "
                      "(4, 'Pages', '', 'N', '', 'RCG_TEXT', 2, 7, 5000, 1, 'RCN_INTEGER', 'RCE_SINGLE', 0, 23)"))
        && run(q, QStringLiteral("INSERT INTO rcmeta_string (msid, ms_label, ms_description, ms_weight, "
                                 "ms_display_timeline) VALUES (1, 'Note', '', 4, 0), (2, 'How', 'How it felt', 3, 1), "
                                 "(3, 'Book', '', 1, 1)"))
        && run(q,
               QStringLiteral("INSERT INTO rcmeta_reference (mrid, mr_label, mr_description, mr_reftype, mr_weight, "
                              "mr_help) VALUES (1, 'Entry', '', 'RCR_JOURNAL', 5, ''), "
                              "(2, 'Site', '', 'RCR_BOOKMARK', 6, ''), (3, 'Previous run', '', 'RCR_RECORD', 4, ''), "
                              "(4, 'Notes entry', '', 'RCR_JOURNAL', 4, '')"))
        && run(q, QStringLiteral("INSERT INTO rc_template2component (tid, mcid, component_type) VALUES "
                                 "(1, 1, 'RCE_DATETIME'), (1, 1, 'RCE_NUMBER'), (1, 2, 'RCE_NUMBER'), "
                                 "(1, 1, 'RCE_STRING'), (1, 1, 'RCE_REFERENCE'), (1, 2, 'RCE_REFERENCE'), "
                                 "(2, 2, 'RCE_DATETIME'), (2, 3, 'RCE_NUMBER'), (2, 2, 'RCE_STRING'), "
                                 "(2, 3, 'RCE_REFERENCE'), "
                                 "(3, 3, 'RCE_STRING'), (3, 4, 'RCE_NUMBER'), (3, 3, 'RCE_DATETIME'), "
                                 "(3, 4, 'RCE_REFERENCE')"))
        && run(q, QStringLiteral("INSERT INTO rc_template2bookmark (tid, bookmark_id) VALUES (1, 2), (3, 5)"));
    Rows instance(db, "INSERT INTO rctemplate_instance (tiid, notes, tid, timestamp) VALUES (?, ?, ?, ?)");
    Rows link(db, "INSERT INTO rc_templateinstance2component (tiid, vcid, component_type) VALUES (?, ?, ?)");
    Rows category(db, "INSERT INTO rc_templateinstance2cat (cat_id, tiid) VALUES (?, ?)");
    Rows number(db, "INSERT INTO rcvalue_number (vnid, mnid, muid, rcvalue) VALUES (?, ?, ?, ?)");
    Rows date(db, "INSERT INTO rcvalue_date (vdid, mdid, vd_rcvalue) VALUES (?, ?, ?)");
    Rows text(db, "INSERT INTO rcvalue_string (vsid, msid, vs_rcvalue) VALUES (?, ?, ?)");
    Rows reference(db, "INSERT INTO rcvalue_reference (vrid, mrid, vr_rcvalue) VALUES (?, ?, ?)");
    // One counter for each value table. Each is raised before its insert, so ids start at 1, and
    // the same number then goes into the link row.
    int numbers = 0;
    int dates = 0;
    int texts = 0;
    int references = 0;
    // Stores the value and ties it to its record. The link carries the component type because the
    // four value tables number separately and the same vcid occurs in several of them. The three
    // functions below work alike.
    const auto addNumber = [&](int owner, int field, int unit, const QString &value) {
        ++numbers;
        return number.add({numbers, field, unit, value}) && link.add({owner, numbers, QStringLiteral("RCE_NUMBER")});
    };
    const auto addDate = [&](int owner, int field, const QString &value) {
        ++dates;
        return date.add({dates, field, value}) && link.add({owner, dates, QStringLiteral("RCE_DATETIME")});
    };
    const auto addText = [&](int owner, int field, const QString &value) {
        ++texts;
        return text.add({texts, field, value}) && link.add({owner, texts, QStringLiteral("RCE_STRING")});
    };
    // The target goes in as text, whatever it points to; the field's mr_reftype says whether it is
    // an entry, a bookmark or a record.
    const auto addReference = [&](int owner, int field, int target) {
        ++references;
        return reference.add({references, field, QString::number(target)})
               && link.add({owner, references, QStringLiteral("RCE_REFERENCE")});
    };
    const QDateTime start(QDate(2021, 3, 1), QTime(7, 30));
    int lastRun = -1;
    for (int id = 1; ok && id <= kRecords; ++id) {
        // With three templates, record 1 uses template 2, record 2 template 3 and record 3
        // template 1. The switch sends anything above 2 to its default branch, so kTemplates has
        // to match the three templates inserted above.
        const int tid = 1 + id % kTemplates;
        // One day per record plus 0 to 11 hours, so times vary within the day: record 1 falls one
        // day and one hour after the start. The cast matters because id * 86400 leaves the range
        // of a 32-bit int from id 24856 on.
        const QDateTime when = start.addSecs(qint64(id) * 86400 + (id % 12) * 3600);
        const QString stamp = when.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        ok = instance.add({id, QStringLiteral("Notes of record %1: %2").arg(id).arg(word(id)), tid, stamp})
             && (id % 4 != 0 || category.add({1 + id % 40, id}));
        // The switch assigns `ok` afresh, so without this check a failed record insert would be
        // forgotten.
        if (!ok)
            break;
        switch (tid) {
        case 1:
            // Record 3 gets weight "63.3", 3000 + 111 = 3111 steps and entry 1 + 3 % entries.
            // Weights run from 60.0 to 89.9 and steps from 3000 to 11999, within the limits set
            // for these fields. The steps field has no default unit, hence -1.
            ok = addDate(id, 1, stamp) && addNumber(id, 1, 1, QStringLiteral("%1.%2").arg(60 + id % 30).arg(id % 10))
                 && addNumber(id, 2, -1, QString::number(3000 + id * 37 % 9000))
                 && addText(id, 1, QStringLiteral("A %1 day").arg(word(id))) && addReference(id, 1, 1 + id % entries)
                 && addReference(id, 2, 1 + id % kBookmarks);
            break;
        case 2:
            // Distances run from 3 to just under 13, written with six significant digits: record 1
            // stores 3 + 1/7 as "3.14286". The first run has no run before it and refers to -1.
            ok = addDate(id, 2, when.date().toString(QStringLiteral("yyyy-MM-dd")))
                 && addNumber(id, 3, 5, QString::number(3 + (id % 70) / 7.0, 'g', 6))
                 && addText(id, 2, QStringLiteral("Legs %1").arg(word(id + 5)))
                 && addReference(id, 3, lastRun > 0 ? lastRun : -1);
            // Set only after the values are stored, so a run refers to the one before it and never
            // to itself: with three templates, record 4 points at record 1.
            lastRun = id;
            break;
        default:
            // Record 2 gets the text "The cedar of birch" and 100 + 14 = 114 pages; pages stay
            // within 100 to 699, inside the field's 1 to 5000.
            ok = addText(id, 3, QStringLiteral("The %1 of %2").arg(word(id), word(id * 13)))
                 && addNumber(id, 4, 23, QString::number(100 + id * 7 % 600)) && addDate(id, 3, stamp)
                 && addReference(id, 4, 1 + (id * 7) % entries);
            break;
        }
    }
    return ok;
}

bool addTodos(QSqlDatabase &db)
{
    Rows project(db, "INSERT INTO collection_todoproject (coll_id, coll_name, coll_description, coll_image, "
                     "parent_id, active) VALUES (?, ?, ?, '', ?, ?)");
    bool ok = true;
    for (int id = 1; ok && id <= kProjects; ++id) {
        // The first four projects stand at the top and later ones hang two to a parent: 5 and 6
        // below 1, 7 and 8 below 2. A parent's id is smaller than its child's, so it is already
        // inserted and no loop can arise. The last project is the one that is not active.
        const int parent = id <= 4 ? 0 : 1 + (id - 5) / 2;
        ok = project.add({id, QStringLiteral("Project %1").arg(word(id * 3)), QStringLiteral("About %1").arg(word(id)),
                          parent, id == kProjects ? QStringLiteral("N") : QStringLiteral("Y")});
    }
    Rows schedule(db, "INSERT INTO schedules (schd_id, name, description, interval_type, due_date, due_date_status, "
                      "start_date, end_date, repeat_every, schd_day, schd_weekday, schd_month, notify_date, "
                      "notify_days, end_type, times_total, times_left, image) "
                      "VALUES (?, ?, '', ?, ?, 'SCDSTAT_OK', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '')");
    Rows todo(db, "INSERT INTO todos (todo_id, title, notes, image, tiid, project_id, schd_id, pct_complete, "
                  "est_time_completion, est_time_units, in_inbox, in_todaybox, in_somedaybox, in_nextbox, "
                  "in_trashbox, rel_order, completion_date, notify_days) "
                  "VALUES (?, ?, ?, '', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    Rows scheduleLink(db, "INSERT INTO todo2schedule (todo_id, schd_id) VALUES (?, ?)");
    Rows tag(db, "INSERT INTO todo2tag (tag_id, todo_id) VALUES (?, ?)");
    Rows category(db, "INSERT INTO todo2cat (cat_id, todo_id) VALUES (?, ?)");
    // The order counts: index 0 is the single date, which the schedule code below treats as not
    // repeating. In the same way index 1 of `ends` brings an end date and index 2 a number of
    // times.
    static const char *const intervals[] = {"SCD_DATE", "SCD_DAILY", "SCD_WEEKLY", "SCD_MONTHLY", "SCD_YEARLY"};
    static const char *const ends[] = {"SCE_NEVER", "SCE_DATE", "SCE_AFTER"};
    static const char *const units[] = {"TTU_MINUTES", "TTU_HOURS", "TTU_DAYS", "TTU_WEEKS", "TTU_MONTHS"};
    const auto flag = [](bool set) { return set ? QStringLiteral("Y") : QStringLiteral("N"); };
    // Schedules are laid around the current day so that some are overdue and some still to come
    // whenever the data is made. Their dates therefore differ between runs on different days.
    const QDate today = QDate::currentDate();
    const auto iso = [](const QDate &date) { return date.toString(QStringLiteral("yyyy-MM-dd")); };
    int schedules = 0;
    for (int id = 1; ok && id <= kTodos; ++id) {
        int scheduleId = -1;
        if (id % 3 == 0) {
            scheduleId = ++schedules;
            const int interval = schedules % 5;
            // A single date never takes an end. The others change their end after each five
            // schedules, so 15 schedules, or 45 to-dos, pair each repeating interval with each
            // end: schedule 1 is daily without an end, 6 daily with an end date, 11 daily with a
            // number of times.
            const int end = interval == 0 ? 0 : schedules / 5 % 3;
            // Due from 15 days ago to 24 days ahead: to-do 3 was due 12 days ago, to-do 39 is due
            // in 24 days.
            const QDate due = today.addDays(id % 40 - 15);
            const int lead = id % 4;
            // The fields that depend on the kind are filled only where they apply: an end date for
            // end 1, and for end 2 a total of 10 with 10 - id % 10 left, which is 7 for to-do 33
            // and never below 1. The notice day is `lead` days before the due day, and the to-do
            // below stores the same id % 4 as its notify_days.
            ok = schedule.add({scheduleId, QStringLiteral("Schedule %1").arg(scheduleId),
                               QLatin1String(intervals[interval]), iso(due), iso(due.addDays(-20)),
                               end == 1 ? iso(due.addMonths(6)) : QString(), interval == 0 ? 0 : 1 + id % 3, due.day(),
                               due.dayOfWeek(), due.month(), iso(due.addDays(-lead)), lead, QLatin1String(ends[end]),
                               end == 2 ? 10 : 0, end == 2 ? 10 - id % 10 : 0})
                 && scheduleLink.add({id, scheduleId});
        }
        // A fifth each in the Inbox, Someday, Trash and a project (Next), the
        // rest in none; one in seven in Today; one in nine done.
        const int kind = id % 5;
        const bool done = id % 9 == 0;
        // Starts from `ok` so that a failed schedule insert above is kept and the to-do is not
        // added. A to-do with a schedule stays out of the Inbox: 5 and 10 are in it, 15 is not.
        // Every 17th points at a record from addRecords(), the others hold -1. Tag ids run from 1
        // to 2000 and repeat only after 2000 to-dos, because 13 shares no factor with 2000.
        ok = ok
             && todo.add({id, QStringLiteral("To-do %1: %2 the %3").arg(id).arg(word(id), word(id * 7)),
                          QStringLiteral("Notes of to-do %1.\nSecond line about %2.").arg(id).arg(word(id + 1)),
                          id % 17 == 0 ? 1 + id % kRecords : -1, kind == 3 ? 1 + id % kProjects : -1, scheduleId,
                          done ? 100 : id * 13 % 100, (id % 12) / 2.0, QLatin1String(units[id % 5]),
                          flag(kind == 0 && scheduleId < 0), flag(id % 7 == 0), flag(kind == 1), flag(kind == 3),
                          flag(kind == 2), QString::number(id),
                          done ? QStringLiteral("2024-05-0%1 08:00:00").arg(1 + id % 9) : QString(), id % 4})
             && tag.add({1 + id * 13 % 2000, id}) && (id % 2 != 0 || category.add({1 + id % 40, id}));
    }
    return ok;
}

// Links from entries to bookmarks, as the editor stores them.
bool addEntryLinks(QSqlDatabase &db, int entries)
{
    Rows link(db, "INSERT INTO jnl2bookmark (bookmark_id, jnl_id) VALUES (?, ?)");
    bool ok = true;
    // One entry in ten gets a link: 1, 11, 21 and so on up to `entries`.
    for (int id = 1; ok && id <= entries; id += 10)
        ok = link.add({1 + id % kBookmarks, id});
    return ok;
}

} // namespace

// `entries` is the number of entries that records and links may point at, taken as ids 1 to
// `entries`. It must be at least 1, because addRecords() divides by it.
bool addEveryKind(const QString &path, int entries)
{
    return Bench::fillJournal(path, [&](QSqlDatabase &db) {
        // Bookmarks go first since prompts, contacts, places, records and entries link to them,
        // and records go before to-dos, which refer to them. The chain ends at the first failure,
        // and its result is what fillJournal() gets back.
        return addBookmarks(db) && addPrompts(db) && addContactsAndPlaces(db) && addRecords(db, entries) && addTodos(db)
               && addEntryLinks(db, entries);
    });
}

} // namespace WalkJournal
