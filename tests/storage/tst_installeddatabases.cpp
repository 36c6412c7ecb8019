// The databases the build installs: their table layout, stored notations and
// delivered rows.
#include "testdatabases.h"
#include "testmain.h"

#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// Every table of a journal database with the columns the program reads and writes.
const char *const kJournalLayout[] = {
    "address: addr_id addr_name addr_type street1 street2 city state country zip latitude longitude",
    "bookmark2cat: cat_id bookmark_id",
    "bookmark2collection: bookmark_id collection_id",
    "bookmarks: bookmark_id url_name url_value url_description favorite",
    "cat_types: ctype_id ctype_parent_id ctype_name ctype_perm_name ctype_image ctype_desc",
    "cats: cat_id cat_name cat_desc cat_image cat_parent",
    "cats_food: cat_id cat_parent cat_name cat_desc cat_image",
    "collection2bookmarklibrary: coll_id lib_id",
    "collection2contactlibrary: coll_id lib_id",
    "collection2placelibrary: coll_id lib_id",
    "collection2promptlibrary: coll_id lib_id",
    "collection_bookmark: coll_id parent_id coll_name coll_description icon sequence",
    "collection_contact: coll_id parent_id coll_name coll_description icon sequence",
    "collection_place: coll_id parent_id coll_name coll_description icon sequence",
    "collection_prompt: coll_id parent_id coll_name coll_description pre_label post_label1 post_label2 icon sequence",
    "collection_rctemplate: coll_id coll_name coll_description coll_image parent_id system_use",
    "collection_todoproject: coll_id coll_name coll_description coll_image parent_id active",
    "contact2address: contact_id addr_id",
    "contact2bookmark: contact_id bookmark_id",
    "contact2cat: contact_id cat_id",
    "contact2collection: contact_id collection_id",
    "contacts: contact_id first_name middle_name last_name title relationship company notes birthdate favorite",
    "dbinfo: name description path last_backup_date last_backup_location creation_date system_use",
    "email: source email_type source_id email_value",
    "jnl2bookmark: bookmark_id jnl_id",
    "jnl2cat: cat_id jnl_id",
    "jnl2page: jnl_id page_title page_description page_content page_order",
    "jnl2prompt: jnl_id jnl_prompt",
    "jnl2summary: jnl_id",
    "jnl2tag: tag_id jnl_id",
    "jnl_type: type_id parent_id type_name type_description icon system_use",
    "jnls: jnl_id jnl_title jnl_summary jnl_summary_type jnl_date type_id favorite jnl_blog_date",
    "library_bookmark: lib_id lib_name lib_description icon",
    "library_contact: lib_id lib_name lib_description icon",
    "library_place: lib_id lib_name lib_description icon",
    "library_prompt: lib_id lib_name lib_description icon",
    "metafood2catfood: cat_id mfid",
    "phone: source phone_type source_id phone_value",
    "place2address: place_id addr_id",
    "place2bookmark: place_id bookmark_id",
    "place2cat: place_id cat_id",
    "place2collection: place_id collection_id",
    "places: place_id place_name place_notes favorite",
    "prompt2bookmark: bookmark_id prompt_id",
    "prompt2cat: cat_id prompt_id",
    "prompt2collection: collection_id prompt_id",
    "prompts: prompt_id prompt qualifier_pre qualifier_post1 qualifier_post2 favorite",
    "rc_metafood2tag: tag_id mfid",
    "rc_template2bookmark: tid bookmark_id",
    "rc_template2component: tid mcid component_type",
    "rc_template2group: tid group_id",
    "rc_templateinstance2cat: cat_id tiid",
    "rc_templateinstance2component: tiid vcid component_type",
    "rcfood_fd_group: FdGrp_Cd FdGrp_Desc",
    "rcfood_food_des: NDB_No FdGrp_Cd Long_Desc Shrt_Desc ComName ManufacName Survey Ref_Desc Refuse SciName N_Factor Pro_Factor Fat_Factor CHO_Factor",
    "rcfood_nut_data: NDB_No Nutr_No Nutr_Val",
    "rcfood_nutr_def: Nutr_No Units Tagname NutrDesc Num_Dec SR_Order",
    "rcmeta_date: mdid md_label md_description md_help md_guitype md_weight md_datetype md_required timestamp",
    "rcmeta_food: mdid md_label md_description md_weight timestamp",
    "rcmeta_number: mnid mn_label mn_description mn_required mn_help mn_guitype mn_weight unit_group_id mn_maxnum mn_minnum mn_numtype mn_rectype mn_display_timeline unit_id_default timestamp",
    "rcmeta_reference: mrid mr_label mr_description mr_reftype mr_weight mr_help timestamp",
    "rcmeta_string: msid ms_label ms_description ms_weight ms_display_timeline timestamp",
    "rcmeta_unit_groups: group_id group_name group_desc system_use",
    "rcmeta_units: unit_id unit_name unit_desc group_id display_weight",
    "rctemplate: tid mt_name mt_description system_use timestamp",
    "rctemplate_instance: tiid notes tid timestamp",
    "rcvalue_date: vdid mdid vd_rcvalue timestamp",
    "rcvalue_number: vnid mnid muid rcvalue timestamp",
    "rcvalue_reference: vrid mrid vr_rcvalue timestamp",
    "rcvalue_string: vsid msid vs_rcvalue timestamp",
    "schedules: schd_id name description interval_type due_date due_date_status start_date end_date repeat_every schd_day schd_weekday schd_month notify_date notify_days end_type times_total times_left image",
    "startup: field value",
    "tag: tag_id tag_content tag_jnl_count tag_todo_count",
    "tag_food: tag_id tag_content tag_count",
    "todo2box: todo_id",
    "todo2cat: cat_id todo_id",
    "todo2project: todo_id project_id",
    "todo2schedule: todo_id schd_id",
    "todo2tag: tag_id todo_id",
    "todos: todo_id title notes image tiid project_id schd_id pct_complete est_time_completion est_time_units in_inbox in_todaybox in_somedaybox in_nextbox in_trashbox rel_order completion_date notify_days",
};

const char *const kMasterLayout[] = {
    "metadb: dbid uid name description path creation_date last_backup_date last_backup_location system_use",
    "startup: field value",
    "user: uid login_name description password password_hint default_dbid image dir_path",
};

QSqlDatabase openCopy(const QString &file, const QString &connection)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
    db.setDatabaseName(file);
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    return db;
}

QStringList missingColumns(QSqlDatabase db, const char *const *layout, size_t count)
{
    QStringList missing;
    for (size_t i = 0; i < count; ++i) {
        const QString line = QString::fromLatin1(layout[i]);
        const QString table = line.section(QLatin1Char(':'), 0, 0);
        const QSqlRecord record = db.record(table);
        if (record.isEmpty()) {
            missing << table;
            continue;
        }
        const QStringList columns = line.section(QLatin1Char(':'), 1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (const QString &column : columns) {
            if (!record.contains(column))
                missing << table + QLatin1Char('.') + column;
        }
    }
    return missing;
}

QVariant scalar(QSqlDatabase db, const QString &sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql) || !q.next())
        return QVariant();
    return q.value(0);
}

} // namespace

class TestInstalledDatabases : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(openCopy(TestDatabases::basicDatabaseFile(), QStringLiteral("basic")).open());
        QVERIFY(openCopy(TestDatabases::masterDatabaseFile(), QStringLiteral("master")).open());
    }

    void journalDatabaseHasEveryTableAndColumn()
    {
        const QStringList missing = missingColumns(QSqlDatabase::database(QStringLiteral("basic")), kJournalLayout,
                                                   std::size(kJournalLayout));
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char(' '))));
    }

    void masterDatabaseHasEveryTableAndColumn()
    {
        const QStringList missing = missingColumns(QSqlDatabase::database(QStringLiteral("master")), kMasterLayout,
                                                   std::size(kMasterLayout));
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char(' '))));
    }

    void linkTablesAreIndexedOnBothColumns()
    {
        QSqlDatabase db = QSqlDatabase::database(QStringLiteral("basic"));
        for (const char *table : {"jnl2tag", "jnl2cat", "jnl2bookmark", "todo2tag", "prompt2collection",
                                  "rc_templateinstance2component"}) {
            const QSqlRecord record = db.record(QLatin1String(table));
            for (int i = 0; i < record.count(); ++i) {
                const QString column = record.fieldName(i);
                const int indexes = scalar(db, QStringLiteral("SELECT count(*) FROM pragma_index_list('%1') l "
                                                              "JOIN pragma_index_info(l.name) i WHERE i.name = '%2'")
                                                   .arg(QLatin1String(table), column))
                                        .toInt();
                QVERIFY2(indexes > 0, qPrintable(QLatin1String(table) + QLatin1Char('.') + column));
            }
        }
    }

    void timestampDefaultHasStoredFormat()
    {
        // A writable copy: insert a row without a timestamp.
        const QString path = TestDatabases::openFreshJournal();
        QVERIFY(!path.isEmpty());
        QSqlQuery q;
        QVERIFY(q.exec(QStringLiteral("INSERT INTO rctemplate (tid, mt_name) VALUES (900, 'x')")));
        const QString stamp = scalar(QSqlDatabase::database(), QStringLiteral("SELECT timestamp FROM rctemplate WHERE tid = 900")).toString();
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$")).match(stamp).hasMatch(),
                 qPrintable(stamp));
        QVERIFY(QDateTime::fromString(stamp, QStringLiteral("yyyy-MM-dd hh:mm:ss")).isValid());
        TestDatabases::closeJournal();
    }

    void storedNotationsAreKept()
    {
        QSqlDatabase db = QSqlDatabase::database(QStringLiteral("basic"));
        QCOMPARE(scalar(db, QStringLiteral("SELECT NDB_No FROM rcfood_food_des WHERE NDB_No = '01001'")).toString(),
                 QStringLiteral("01001"));
        QVERIFY(scalar(db, QStringLiteral("SELECT count(*) FROM rcfood_nut_data WHERE NDB_No = '01001'")).toInt() > 0);

        const QString path = TestDatabases::openFreshJournal();
        QSqlQuery q;
        QVERIFY(q.exec(QStringLiteral("INSERT INTO rcvalue_number (vnid, mnid, muid, rcvalue) VALUES (900, 1, 1, '10.50')")));
        QCOMPARE(scalar(QSqlDatabase::database(), QStringLiteral("SELECT rcvalue FROM rcvalue_number WHERE vnid = 900")).toString(),
                 QStringLiteral("10.50"));
        TestDatabases::closeJournal();
    }

    void basicDatabaseHasItsDeliveredRows()
    {
        QSqlDatabase db = QSqlDatabase::database(QStringLiteral("basic"));
        QCOMPARE(scalar(db, QStringLiteral("SELECT count(*) FROM dbinfo")).toInt(), 1);
        QVERIFY(scalar(db, QStringLiteral("SELECT parent_id FROM jnl_type WHERE type_id = 5")).toInt() > 0);
        QVERIFY(scalar(db, QStringLiteral("SELECT count(*) FROM cats WHERE cat_parent = 0")).toInt() > 0);
        QVERIFY(scalar(db, QStringLiteral("SELECT count(*) FROM cat_types")).toInt() > 0);
        QVERIFY(scalar(db, QStringLiteral("SELECT count(*) FROM rcmeta_unit_groups WHERE system_use = 'Y'")).toInt() > 0);
        QVERIFY(scalar(db, QStringLiteral("SELECT count(*) FROM rcmeta_units")).toInt() > 0);
        for (const char *key : {"journal_mgr_on_startup", "todo_mgr_on_startup", "todo_order",
                                "timeline_summary_num_letters", "timeline_summary_type", "bookmark_library_id"})
            QVERIFY2(scalar(db, QStringLiteral("SELECT count(*) FROM startup WHERE field = '%1'").arg(QLatin1String(key))).toInt() == 1,
                     key);
    }

    void masterHasNoWriterAndTheBasicDatabase()
    {
        QSqlDatabase db = QSqlDatabase::database(QStringLiteral("master"));
        QCOMPARE(scalar(db, QStringLiteral("SELECT count(*) FROM user")).toInt(), 0);
        QCOMPARE(scalar(db, QStringLiteral("SELECT system_use FROM metadb WHERE name = 'Basic Database'")).toInt(), 1);
        QCOMPARE(scalar(db, QStringLiteral("SELECT value FROM startup WHERE field = 'app_type'")).toString(),
                 QStringLiteral("_MERIDANE_"));
        QCOMPARE(scalar(db, QStringLiteral("SELECT value FROM startup WHERE field = 'app_name'")).toString(),
                 QStringLiteral("Meridane"));
        QCOMPARE(scalar(db, QStringLiteral("SELECT value FROM startup WHERE field = 'last_username'")).toString(), QString());
        QVERIFY(!scalar(db, QStringLiteral("SELECT value FROM startup WHERE field = 'app_version_number'")).toString().isEmpty());
    }
};

MERIDANE_TEST_MAIN(TestInstalledDatabases)
#include "tst_installeddatabases.moc"
