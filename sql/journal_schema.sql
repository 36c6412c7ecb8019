-- Table layout of a Meridane journal database.
--
-- Conventions kept by every table:
--   * Keys are chosen by the program (largest key plus 1) and declared
--     INTEGER PRIMARY KEY. Links to other rows are plain integers: -1 means
--     "none", 0 means "no parent" in tree tables. There are no foreign keys,
--     because rows are deleted one statement at a time in orders that foreign
--     keys would refuse.
--   * Dates are TEXT "yyyy-MM-dd", date-times TEXT "yyyy-MM-dd hh:mm:ss".
--   * Flags are either 0/1 (INTEGER) or "Y"/"N" (TEXT), fixed per column.
--   * Enumerations are stored as the texts of their names ("JST_FIRST").
--   * Link tables carry no unique constraint (the same pair may be stored
--     twice) and have an index on each of their columns.
--   * Every timestamp column takes the local creation time of its row in the
--     form "yyyy-MM-dd hh:mm:ss". The program never writes it.

-- Pages of 8 KB: an entry's page rows (a few KB of HTML each) pack better,
-- and reading them all (the text search) takes far fewer reads than with 4 KB.
PRAGMA page_size = 8192;

-- ---------------------------------------------------------------------------
-- The database's description of itself
-- ---------------------------------------------------------------------------

-- One row describing this journal database: its catalogue name, description,
-- file name, last backup and creation date, and whether it is a system database.
CREATE TABLE dbinfo (
    name                 TEXT,
    description          TEXT,
    path                 TEXT,
    last_backup_date     TEXT DEFAULT '',
    last_backup_location TEXT DEFAULT '',
    creation_date        TEXT,
    system_use           INTEGER DEFAULT 0
);

-- Per-journal preferences: start-up windows, to-do order, timeline summary,
-- big day and the library of each kind used last. One row per key.
CREATE TABLE startup (
    field TEXT,
    value TEXT
);
CREATE INDEX idx_startup_field ON startup (field);

-- ---------------------------------------------------------------------------
-- Journal entries
-- ---------------------------------------------------------------------------

-- One row per journal entry. The summary is stored with every double quote
-- written as &quot; and type_id holds the entry's journal subtype.
CREATE TABLE jnls (
    jnl_id           INTEGER PRIMARY KEY,
    jnl_title        TEXT,
    jnl_summary      TEXT,
    jnl_summary_type TEXT,
    jnl_date         TEXT,
    type_id          INTEGER,
    favorite         INTEGER DEFAULT 0,
    jnl_blog_date    TEXT
);
CREATE INDEX idx_jnls_date ON jnls (jnl_date);
CREATE INDEX idx_jnls_type ON jnls (type_id);

-- The pages of an entry, page_order counting from 0. Description and content
-- are stored with every double quote written as &quot;.
CREATE TABLE jnl2page (
    jnl_id           INTEGER,
    page_title       TEXT,
    page_description TEXT,
    page_content     TEXT,
    page_order       INTEGER
);
CREATE INDEX idx_jnl2page_jnl ON jnl2page (jnl_id, page_order);

-- The writing prompt an entry was written to, one row per saved entry.
CREATE TABLE jnl2prompt (
    jnl_id     INTEGER,
    jnl_prompt TEXT
);
CREATE INDEX idx_jnl2prompt_jnl ON jnl2prompt (jnl_id);

-- Categories of an entry.
CREATE TABLE jnl2cat (
    cat_id INTEGER,
    jnl_id INTEGER
);
CREATE INDEX idx_jnl2cat_cat ON jnl2cat (cat_id);
CREATE INDEX idx_jnl2cat_jnl ON jnl2cat (jnl_id);

-- Tags of an entry.
CREATE TABLE jnl2tag (
    tag_id INTEGER,
    jnl_id INTEGER
);
CREATE INDEX idx_jnl2tag_tag ON jnl2tag (tag_id);
CREATE INDEX idx_jnl2tag_jnl ON jnl2tag (jnl_id);

-- Bookmarks of an entry.
CREATE TABLE jnl2bookmark (
    bookmark_id INTEGER,
    jnl_id      INTEGER
);
CREATE INDEX idx_jnl2bookmark_bookmark ON jnl2bookmark (bookmark_id);
CREATE INDEX idx_jnl2bookmark_jnl ON jnl2bookmark (jnl_id);

-- Summary rows of entries: only ever removed together with their entry.
CREATE TABLE jnl2summary (
    jnl_id INTEGER
);
CREATE INDEX idx_jnl2summary_jnl ON jnl2summary (jnl_id);

-- ---------------------------------------------------------------------------
-- Classification: journal types, categories, category types, tags
-- ---------------------------------------------------------------------------

-- Journal types (parent_id 0) and their subtypes (parent_id = the type).
-- system_use 1 marks a type delivered with the database: it can be renamed
-- but not deleted.
CREATE TABLE jnl_type (
    type_id          INTEGER PRIMARY KEY,
    parent_id        INTEGER DEFAULT 0,
    type_name        TEXT,
    type_description TEXT,
    icon             TEXT,
    system_use       INTEGER DEFAULT 0
);
CREATE INDEX idx_jnl_type_parent ON jnl_type (parent_id);

-- The writer's category tree: cat_parent 0 for a top-level category.
CREATE TABLE cats (
    cat_id     INTEGER PRIMARY KEY,
    cat_name   TEXT,
    cat_desc   TEXT,
    cat_image  TEXT,
    cat_parent INTEGER DEFAULT 0
);
CREATE INDEX idx_cats_parent ON cats (cat_parent);

-- The read-only tree of category types.
CREATE TABLE cat_types (
    ctype_id        INTEGER PRIMARY KEY,
    ctype_parent_id INTEGER DEFAULT 0,
    ctype_name      TEXT,
    ctype_perm_name TEXT,
    ctype_image     TEXT,
    ctype_desc      TEXT
);
CREATE INDEX idx_cat_types_parent ON cat_types (ctype_parent_id);

-- Tags as typed (case and blanks kept), with how many entries and to-dos
-- carry each.
CREATE TABLE tag (
    tag_id         INTEGER PRIMARY KEY,
    tag_content    TEXT,
    tag_jnl_count  INTEGER DEFAULT 0,
    tag_todo_count INTEGER DEFAULT 0
);

-- ---------------------------------------------------------------------------
-- Prompt library: libraries > collections (a tree) > prompts
-- ---------------------------------------------------------------------------

-- Prompt libraries.
CREATE TABLE library_prompt (
    lib_id          INTEGER PRIMARY KEY,
    lib_name        TEXT,
    lib_description TEXT,
    icon            TEXT DEFAULT ''
);

-- Prompt collections: parent_id 0 for a collection directly under its
-- library. The three labels caption the qualifiers of the collection's prompts.
CREATE TABLE collection_prompt (
    coll_id          INTEGER PRIMARY KEY,
    parent_id        INTEGER DEFAULT 0,
    coll_name        TEXT,
    coll_description TEXT,
    pre_label        TEXT,
    post_label1      TEXT,
    post_label2      TEXT,
    icon             TEXT DEFAULT '',
    sequence         INTEGER DEFAULT 0
);
CREATE INDEX idx_collection_prompt_parent ON collection_prompt (parent_id);

-- Top-level prompt collections of a library.
CREATE TABLE collection2promptlibrary (
    coll_id INTEGER,
    lib_id  INTEGER
);
CREATE INDEX idx_collection2promptlibrary_coll ON collection2promptlibrary (coll_id);
CREATE INDEX idx_collection2promptlibrary_lib ON collection2promptlibrary (lib_id);

-- Writing prompts with their qualifiers.
CREATE TABLE prompts (
    prompt_id       INTEGER PRIMARY KEY,
    prompt          TEXT,
    qualifier_pre   TEXT,
    qualifier_post1 TEXT,
    qualifier_post2 TEXT,
    favorite        INTEGER DEFAULT 0
);

-- The collection a prompt was created in.
CREATE TABLE prompt2collection (
    collection_id INTEGER,
    prompt_id     INTEGER
);
CREATE INDEX idx_prompt2collection_coll ON prompt2collection (collection_id);
CREATE INDEX idx_prompt2collection_prompt ON prompt2collection (prompt_id);

-- Categories of a prompt.
CREATE TABLE prompt2cat (
    cat_id    INTEGER,
    prompt_id INTEGER
);
CREATE INDEX idx_prompt2cat_cat ON prompt2cat (cat_id);
CREATE INDEX idx_prompt2cat_prompt ON prompt2cat (prompt_id);

-- Bookmarks of a prompt.
CREATE TABLE prompt2bookmark (
    bookmark_id INTEGER,
    prompt_id   INTEGER
);
CREATE INDEX idx_prompt2bookmark_bookmark ON prompt2bookmark (bookmark_id);
CREATE INDEX idx_prompt2bookmark_prompt ON prompt2bookmark (prompt_id);

-- ---------------------------------------------------------------------------
-- Bookmark library: libraries > collections (folders) > bookmarks
-- ---------------------------------------------------------------------------

-- Bookmark libraries.
CREATE TABLE library_bookmark (
    lib_id          INTEGER PRIMARY KEY,
    lib_name        TEXT,
    lib_description TEXT,
    icon            TEXT DEFAULT ''
);

-- Bookmark folders: parent_id 0 for a folder directly under its library. A
-- folder named "Default" is its library's default folder.
CREATE TABLE collection_bookmark (
    coll_id          INTEGER PRIMARY KEY,
    parent_id        INTEGER DEFAULT 0,
    coll_name        TEXT,
    coll_description TEXT,
    icon             TEXT DEFAULT '',
    sequence         INTEGER DEFAULT 0
);
CREATE INDEX idx_collection_bookmark_parent ON collection_bookmark (parent_id);

-- Folders of a bookmark library.
CREATE TABLE collection2bookmarklibrary (
    coll_id INTEGER,
    lib_id  INTEGER
);
CREATE INDEX idx_collection2bookmarklibrary_coll ON collection2bookmarklibrary (coll_id);
CREATE INDEX idx_collection2bookmarklibrary_lib ON collection2bookmarklibrary (lib_id);

-- Bookmarks: a name, the location opened in the browser and a description.
CREATE TABLE bookmarks (
    bookmark_id     INTEGER PRIMARY KEY,
    url_name        TEXT,
    url_value       TEXT,
    url_description TEXT,
    favorite        INTEGER DEFAULT 0
);

-- The folder that holds a bookmark.
CREATE TABLE bookmark2collection (
    bookmark_id   INTEGER,
    collection_id INTEGER
);
CREATE INDEX idx_bookmark2collection_bookmark ON bookmark2collection (bookmark_id);
CREATE INDEX idx_bookmark2collection_coll ON bookmark2collection (collection_id);

-- Categories of a bookmark.
CREATE TABLE bookmark2cat (
    cat_id      INTEGER,
    bookmark_id INTEGER
);
CREATE INDEX idx_bookmark2cat_cat ON bookmark2cat (cat_id);
CREATE INDEX idx_bookmark2cat_bookmark ON bookmark2cat (bookmark_id);

-- ---------------------------------------------------------------------------
-- Contact library: libraries > folders > contacts
-- ---------------------------------------------------------------------------

-- Contact libraries.
CREATE TABLE library_contact (
    lib_id          INTEGER PRIMARY KEY,
    lib_name        TEXT,
    lib_description TEXT,
    icon            TEXT DEFAULT ''
);

-- Contact folders: parent_id 0 for a folder directly under its library.
CREATE TABLE collection_contact (
    coll_id          INTEGER PRIMARY KEY,
    parent_id        INTEGER DEFAULT 0,
    coll_name        TEXT,
    coll_description TEXT,
    icon             TEXT DEFAULT '',
    sequence         INTEGER DEFAULT 0
);
CREATE INDEX idx_collection_contact_parent ON collection_contact (parent_id);

-- Folders of a contact library.
CREATE TABLE collection2contactlibrary (
    coll_id INTEGER,
    lib_id  INTEGER
);
CREATE INDEX idx_collection2contactlibrary_coll ON collection2contactlibrary (coll_id);
CREATE INDEX idx_collection2contactlibrary_lib ON collection2contactlibrary (lib_id);

-- Contacts. A new contact carries its names only until its first save.
CREATE TABLE contacts (
    contact_id   INTEGER PRIMARY KEY,
    first_name   TEXT,
    middle_name  TEXT,
    last_name    TEXT,
    title        TEXT,
    relationship TEXT,
    company      TEXT,
    notes        TEXT,
    birthdate    TEXT,
    favorite     INTEGER
);

-- The folder that holds a contact.
CREATE TABLE contact2collection (
    contact_id    INTEGER,
    collection_id INTEGER
);
CREATE INDEX idx_contact2collection_contact ON contact2collection (contact_id);
CREATE INDEX idx_contact2collection_coll ON contact2collection (collection_id);

-- The two addresses of a contact (addr_id -1 for one never stored).
CREATE TABLE contact2address (
    contact_id INTEGER,
    addr_id    INTEGER
);
CREATE INDEX idx_contact2address_contact ON contact2address (contact_id);
CREATE INDEX idx_contact2address_addr ON contact2address (addr_id);

-- Categories of a contact.
CREATE TABLE contact2cat (
    contact_id INTEGER,
    cat_id     INTEGER
);
CREATE INDEX idx_contact2cat_contact ON contact2cat (contact_id);
CREATE INDEX idx_contact2cat_cat ON contact2cat (cat_id);

-- Bookmarks of a contact.
CREATE TABLE contact2bookmark (
    contact_id  INTEGER,
    bookmark_id INTEGER
);
CREATE INDEX idx_contact2bookmark_contact ON contact2bookmark (contact_id);
CREATE INDEX idx_contact2bookmark_bookmark ON contact2bookmark (bookmark_id);

-- ---------------------------------------------------------------------------
-- Place library: libraries > folders > places
-- ---------------------------------------------------------------------------

-- Place libraries.
CREATE TABLE library_place (
    lib_id          INTEGER PRIMARY KEY,
    lib_name        TEXT,
    lib_description TEXT,
    icon            TEXT DEFAULT ''
);

-- Place folders: parent_id 0 for a folder directly under its library.
CREATE TABLE collection_place (
    coll_id          INTEGER PRIMARY KEY,
    parent_id        INTEGER DEFAULT 0,
    coll_name        TEXT,
    coll_description TEXT,
    icon             TEXT DEFAULT '',
    sequence         INTEGER DEFAULT 0
);
CREATE INDEX idx_collection_place_parent ON collection_place (parent_id);

-- Folders of a place library.
CREATE TABLE collection2placelibrary (
    coll_id INTEGER,
    lib_id  INTEGER
);
CREATE INDEX idx_collection2placelibrary_coll ON collection2placelibrary (coll_id);
CREATE INDEX idx_collection2placelibrary_lib ON collection2placelibrary (lib_id);

-- Places. A new place carries its name only until its first save.
CREATE TABLE places (
    place_id    INTEGER PRIMARY KEY,
    place_name  TEXT,
    place_notes TEXT DEFAULT '',
    favorite    INTEGER DEFAULT 0
);

-- The folder that holds a place.
CREATE TABLE place2collection (
    place_id      INTEGER,
    collection_id INTEGER
);
CREATE INDEX idx_place2collection_place ON place2collection (place_id);
CREATE INDEX idx_place2collection_coll ON place2collection (collection_id);

-- The address of a place: the largest addr_id of the place counts.
CREATE TABLE place2address (
    place_id INTEGER,
    addr_id  INTEGER
);
CREATE INDEX idx_place2address_place ON place2address (place_id);
CREATE INDEX idx_place2address_addr ON place2address (addr_id);

-- Categories of a place.
CREATE TABLE place2cat (
    place_id INTEGER,
    cat_id   INTEGER
);
CREATE INDEX idx_place2cat_place ON place2cat (place_id);
CREATE INDEX idx_place2cat_cat ON place2cat (cat_id);

-- Bookmarks of a place.
CREATE TABLE place2bookmark (
    place_id    INTEGER,
    bookmark_id INTEGER
);
CREATE INDEX idx_place2bookmark_place ON place2bookmark (place_id);
CREATE INDEX idx_place2bookmark_bookmark ON place2bookmark (bookmark_id);

-- ---------------------------------------------------------------------------
-- Addresses, phones and e-mails of contacts and places
-- ---------------------------------------------------------------------------

-- Postal addresses. The owner is known through place2address or
-- contact2address. addr_type is "Home", "Work", "Other" or empty.
CREATE TABLE address (
    addr_id   INTEGER PRIMARY KEY,
    addr_name TEXT,
    addr_type TEXT,
    street1   TEXT,
    street2   TEXT,
    city      TEXT,
    state     TEXT,
    country   TEXT,
    zip       TEXT,
    latitude  TEXT,
    longitude TEXT
);

-- Phone numbers, one row per owner and slot. source is "place" or "contact".
-- phone_type is "1", "2", "3" for a place and "home", "work", "cell" for a
-- contact.
CREATE TABLE phone (
    source      TEXT,
    phone_type  TEXT,
    source_id   INTEGER,
    phone_value TEXT
);
CREATE INDEX idx_phone_owner ON phone (source, source_id);

-- E-mail addresses, one row per owner and slot. source is "place" or
-- "contact". email_type is "1", "2", "3" for a place and "home", "work",
-- "other" for a contact.
CREATE TABLE email (
    source      TEXT,
    email_type  TEXT,
    source_id   INTEGER,
    email_value TEXT
);
CREATE INDEX idx_email_owner ON email (source, source_id);

-- ---------------------------------------------------------------------------
-- To-dos, projects and schedules
-- ---------------------------------------------------------------------------

-- To-dos. Box flags are "Y"/"N". tiid, project_id and schd_id are -1 for
-- none. est_time_units is one of "TTU_MINUTES" .. "TTU_MONTHS".
CREATE TABLE todos (
    todo_id             INTEGER PRIMARY KEY,
    title               TEXT,
    notes               TEXT,
    image               TEXT,
    tiid                INTEGER DEFAULT -1,
    project_id          INTEGER DEFAULT -1,
    schd_id             INTEGER DEFAULT -1,
    pct_complete        REAL DEFAULT 0,
    est_time_completion REAL DEFAULT 0,
    est_time_units      TEXT,
    in_inbox            TEXT DEFAULT 'N',
    in_todaybox         TEXT DEFAULT 'N',
    in_somedaybox       TEXT DEFAULT 'N',
    in_nextbox          TEXT DEFAULT 'N',
    in_trashbox         TEXT DEFAULT 'N',
    rel_order           TEXT,
    completion_date     TEXT,
    notify_days         INTEGER DEFAULT 0
);
CREATE INDEX idx_todos_project ON todos (project_id);
CREATE INDEX idx_todos_record ON todos (tiid);

-- Tags of a to-do.
CREATE TABLE todo2tag (
    tag_id  INTEGER,
    todo_id INTEGER
);
CREATE INDEX idx_todo2tag_tag ON todo2tag (tag_id);
CREATE INDEX idx_todo2tag_todo ON todo2tag (todo_id);

-- Categories of a to-do.
CREATE TABLE todo2cat (
    cat_id  INTEGER,
    todo_id INTEGER
);
CREATE INDEX idx_todo2cat_cat ON todo2cat (cat_id);
CREATE INDEX idx_todo2cat_todo ON todo2cat (todo_id);

-- The schedule of a to-do, rewritten at each save (the to-do's own schd_id
-- column is the one that is read).
CREATE TABLE todo2schedule (
    todo_id INTEGER,
    schd_id INTEGER
);
CREATE INDEX idx_todo2schedule_todo ON todo2schedule (todo_id);
CREATE INDEX idx_todo2schedule_schd ON todo2schedule (schd_id);

-- Box rows of to-dos: only ever removed together with their to-do (the
-- boxes themselves are the flags of todos).
CREATE TABLE todo2box (
    todo_id INTEGER
);
CREATE INDEX idx_todo2box_todo ON todo2box (todo_id);

-- Project links of to-dos (the project_id column of todos is the one that
-- is written).
CREATE TABLE todo2project (
    todo_id    INTEGER,
    project_id INTEGER
);
CREATE INDEX idx_todo2project_todo ON todo2project (todo_id);
CREATE INDEX idx_todo2project_project ON todo2project (project_id);

-- The to-do project tree: parent_id 0 for a top-level project, active "Y"/"N".
CREATE TABLE collection_todoproject (
    coll_id          INTEGER PRIMARY KEY,
    coll_name        TEXT,
    coll_description TEXT,
    coll_image       TEXT,
    parent_id        INTEGER DEFAULT 0,
    active           TEXT DEFAULT 'Y'
);
CREATE INDEX idx_collection_todoproject_parent ON collection_todoproject (parent_id);

-- Schedules of to-dos: repetition ("SCD_NONE" .. "SCD_YEARLY"), due date and
-- its state, start and end, notification and the repetitions left.
CREATE TABLE schedules (
    schd_id         INTEGER PRIMARY KEY,
    name            TEXT,
    description     TEXT,
    interval_type   TEXT,
    due_date        TEXT,
    due_date_status TEXT,
    start_date      TEXT,
    end_date        TEXT,
    repeat_every    INTEGER DEFAULT 0,
    schd_day        INTEGER DEFAULT 0,
    schd_weekday    INTEGER DEFAULT 0,
    schd_month      INTEGER DEFAULT 0,
    notify_date     TEXT,
    notify_days     INTEGER DEFAULT 0,
    end_type        TEXT,
    times_total     INTEGER DEFAULT 0,
    times_left      INTEGER DEFAULT 0,
    image           TEXT
);

-- ---------------------------------------------------------------------------
-- Record templates, folders and field definitions
-- ---------------------------------------------------------------------------

-- The template folder tree: parent_id 0 for a top-level folder, system_use 1
-- for a folder delivered with the database.
CREATE TABLE collection_rctemplate (
    coll_id          INTEGER PRIMARY KEY,
    coll_name        TEXT,
    coll_description TEXT,
    coll_image       TEXT,
    parent_id        INTEGER DEFAULT 0,
    system_use       INTEGER DEFAULT 0
);
CREATE INDEX idx_collection_rctemplate_parent ON collection_rctemplate (parent_id);

-- The folders a template is filed in (a template may stand in several).
CREATE TABLE rc_template2group (
    tid      INTEGER,
    group_id INTEGER
);
CREATE INDEX idx_rc_template2group_tid ON rc_template2group (tid);
CREATE INDEX idx_rc_template2group_group ON rc_template2group (group_id);

-- Record templates: system_use "Y" for a template delivered with the database.
CREATE TABLE rctemplate (
    tid            INTEGER PRIMARY KEY,
    mt_name        TEXT,
    mt_description TEXT,
    system_use     TEXT DEFAULT 'N',
    timestamp      TEXT DEFAULT (strftime('%Y-%m-%d %H:%M:%S','now','localtime'))
);

-- The fields of a template: mcid names a row of the field table that
-- component_type names ("RCE_DATETIME", "RCE_NUMBER", "RCE_REFERENCE",
-- "RCE_STRING").
CREATE TABLE rc_template2component (
    tid            INTEGER,
    mcid           INTEGER,
    component_type TEXT
);
CREATE INDEX idx_rc_template2component_tid ON rc_template2component (tid);
CREATE INDEX idx_rc_template2component_mcid ON rc_template2component (mcid, component_type);

-- Bookmark links of templates: only ever removed together with their template.
CREATE TABLE rc_template2bookmark (
    tid         INTEGER,
    bookmark_id INTEGER
);
CREATE INDEX idx_rc_template2bookmark_tid ON rc_template2bookmark (tid);
CREATE INDEX idx_rc_template2bookmark_bookmark ON rc_template2bookmark (bookmark_id);

-- Date fields of templates ("RCD_DATE" or "RCD_DATETIME").
CREATE TABLE rcmeta_date (
    mdid           INTEGER PRIMARY KEY,
    md_label       TEXT,
    md_description TEXT,
    md_help        TEXT,
    md_guitype     TEXT,
    md_weight      INTEGER DEFAULT 0,
    md_datetype    TEXT,
    md_required    TEXT,
    timestamp      TEXT DEFAULT (strftime('%Y-%m-%d %H:%M:%S','now','localtime'))
);

-- Number fields of templates: input kind, bounds, number kind, record kind,
-- unit set and default unit.
CREATE TABLE rcmeta_number (
    mnid                INTEGER PRIMARY KEY,
    mn_label            TEXT,
    mn_description      TEXT,
    mn_required         TEXT,
    mn_help             TEXT,
    mn_guitype          TEXT,
    mn_weight           INTEGER DEFAULT 0,
    unit_group_id       INTEGER DEFAULT -1,
    mn_maxnum           REAL,
    mn_minnum           REAL,
    mn_numtype          TEXT,
    mn_rectype          TEXT,
    mn_display_timeline INTEGER DEFAULT 0,
    unit_id_default     INTEGER DEFAULT -1,
    timestamp           TEXT DEFAULT (strftime('%Y-%m-%d %H:%M:%S','now','localtime'))
);

-- Text fields of templates.
CREATE TABLE rcmeta_string (
    msid                INTEGER PRIMARY KEY,
    ms_label            TEXT,
    ms_description      TEXT,
    ms_weight           INTEGER DEFAULT 0,
    ms_display_timeline INTEGER DEFAULT 0,
    timestamp           TEXT DEFAULT (strftime('%Y-%m-%d %H:%M:%S','now','localtime'))
);

-- Reference fields of templates ("RCR_BOOKMARK", "RCR_JOURNAL", "RCR_RECORD").
CREATE TABLE rcmeta_reference (
    mrid           INTEGER PRIMARY KEY,
    mr_label       TEXT,
    mr_description TEXT,
    mr_reftype     TEXT,
    mr_weight      INTEGER DEFAULT 0,
    mr_help        TEXT,
    timestamp      TEXT DEFAULT (strftime('%Y-%m-%d %H:%M:%S','now','localtime'))
);

-- ---------------------------------------------------------------------------
-- Records and their values
-- ---------------------------------------------------------------------------

-- Records, each filled in from one template and listed by their creation time.
CREATE TABLE rctemplate_instance (
    tiid      INTEGER PRIMARY KEY,
    notes     TEXT,
    tid       INTEGER,
    timestamp TEXT DEFAULT (strftime('%Y-%m-%d %H:%M:%S','now','localtime'))
);
CREATE INDEX idx_rctemplate_instance_tid ON rctemplate_instance (tid);
CREATE INDEX idx_rctemplate_instance_timestamp ON rctemplate_instance (timestamp);

-- The values of a record: vcid names a row of the value table that
-- component_type names.
CREATE TABLE rc_templateinstance2component (
    tiid           INTEGER,
    vcid           INTEGER,
    component_type TEXT
);
CREATE INDEX idx_rc_templateinstance2component_tiid ON rc_templateinstance2component (tiid);
CREATE INDEX idx_rc_templateinstance2component_vcid ON rc_templateinstance2component (vcid, component_type);

-- Categories of a record.
CREATE TABLE rc_templateinstance2cat (
    cat_id INTEGER,
    tiid   INTEGER
);
CREATE INDEX idx_rc_templateinstance2cat_cat ON rc_templateinstance2cat (cat_id);
CREATE INDEX idx_rc_templateinstance2cat_tiid ON rc_templateinstance2cat (tiid);

-- Date values of records. A date-only field stores the time 12:00:00.
CREATE TABLE rcvalue_date (
    vdid       INTEGER PRIMARY KEY,
    mdid       INTEGER,
    vd_rcvalue TEXT,
    timestamp  TEXT DEFAULT (strftime('%Y-%m-%d %H:%M:%S','now','localtime'))
);

-- Number values of records, kept as typed (a decimal keeps "10.50"), with
-- the unit they were entered in (-1 for none).
CREATE TABLE rcvalue_number (
    vnid      INTEGER PRIMARY KEY,
    mnid      INTEGER,
    muid      INTEGER DEFAULT -1,
    rcvalue   TEXT,
    timestamp TEXT DEFAULT (strftime('%Y-%m-%d %H:%M:%S','now','localtime'))
);

-- Text values of records.
CREATE TABLE rcvalue_string (
    vsid       INTEGER PRIMARY KEY,
    msid       INTEGER,
    vs_rcvalue TEXT,
    timestamp  TEXT DEFAULT (strftime('%Y-%m-%d %H:%M:%S','now','localtime'))
);

-- Reference values of records: the id of the referenced entry, bookmark or
-- record in decimal, "-1" while none is chosen.
CREATE TABLE rcvalue_reference (
    vrid       INTEGER PRIMARY KEY,
    mrid       INTEGER,
    vr_rcvalue TEXT,
    timestamp  TEXT DEFAULT (strftime('%Y-%m-%d %H:%M:%S','now','localtime'))
);

-- ---------------------------------------------------------------------------
-- Units of measurement
-- ---------------------------------------------------------------------------

-- Unit sets: system_use "Y" for a set delivered with the database.
CREATE TABLE rcmeta_unit_groups (
    group_id   INTEGER PRIMARY KEY,
    group_name TEXT,
    group_desc TEXT,
    system_use TEXT DEFAULT 'N'
);

-- Units, each in one set, listed in ascending display_weight.
CREATE TABLE rcmeta_units (
    unit_id        INTEGER PRIMARY KEY,
    unit_name      TEXT,
    unit_desc      TEXT,
    group_id       INTEGER,
    display_weight INTEGER DEFAULT 0
);
CREATE INDEX idx_rcmeta_units_group ON rcmeta_units (group_id, display_weight);

-- ---------------------------------------------------------------------------
-- Food table (read only). The rcfood_ tables follow the layout and column
-- names of the USDA National Nutrient Database for Standard Reference. Food
-- numbers keep their leading zeros ("01001").
-- ---------------------------------------------------------------------------

-- Food groups of the food descriptions.
CREATE TABLE rcfood_fd_group (
    FdGrp_Cd   TEXT PRIMARY KEY,
    FdGrp_Desc TEXT
);

-- Food descriptions with their refuse and conversion factors.
CREATE TABLE rcfood_food_des (
    NDB_No      TEXT PRIMARY KEY,
    FdGrp_Cd    TEXT,
    Long_Desc   TEXT,
    Shrt_Desc   TEXT,
    ComName     TEXT,
    ManufacName TEXT,
    Survey      TEXT,
    Ref_Desc    TEXT,
    Refuse      INTEGER,
    SciName     TEXT,
    N_Factor    REAL,
    Pro_Factor  REAL,
    Fat_Factor  REAL,
    CHO_Factor  REAL
);

-- Nutrient definitions: number, unit and name of each nutrient.
CREATE TABLE rcfood_nutr_def (
    Nutr_No  INTEGER PRIMARY KEY,
    Units    TEXT,
    Tagname  TEXT,
    NutrDesc TEXT,
    Num_Dec  INTEGER,
    SR_Order INTEGER
);

-- Nutrient amounts per 100 grams of the edible portion of a food.
CREATE TABLE rcfood_nut_data (
    NDB_No   TEXT,
    Nutr_No  INTEGER,
    Nutr_Val REAL
);
CREATE INDEX idx_rcfood_nut_data_food ON rcfood_nut_data (NDB_No);
CREATE INDEX idx_rcfood_nut_data_nutr ON rcfood_nut_data (Nutr_No);

-- The program's own food categories (a tree: cat_parent 0 at the top).
CREATE TABLE cats_food (
    cat_id     INTEGER PRIMARY KEY,
    cat_parent INTEGER DEFAULT 0,
    cat_name   TEXT,
    cat_desc   TEXT,
    cat_image  TEXT
);
CREATE INDEX idx_cats_food_parent ON cats_food (cat_parent);

-- Food tags with the number of foods that carry each.
CREATE TABLE tag_food (
    tag_id      INTEGER PRIMARY KEY,
    tag_content TEXT,
    tag_count   INTEGER DEFAULT 0
);

-- Food categories of a food, mfid is the food number as an integer.
CREATE TABLE metafood2catfood (
    cat_id INTEGER,
    mfid   INTEGER
);
CREATE INDEX idx_metafood2catfood_cat ON metafood2catfood (cat_id);
CREATE INDEX idx_metafood2catfood_mfid ON metafood2catfood (mfid);

-- Food tags of a food, mfid is the food number as an integer.
CREATE TABLE rc_metafood2tag (
    tag_id INTEGER,
    mfid   INTEGER
);
CREATE INDEX idx_rc_metafood2tag_tag ON rc_metafood2tag (tag_id);
CREATE INDEX idx_rc_metafood2tag_mfid ON rc_metafood2tag (mfid);

-- Food fields of record templates.
CREATE TABLE rcmeta_food (
    mdid           INTEGER PRIMARY KEY,
    md_label       TEXT,
    md_description TEXT,
    md_weight      INTEGER DEFAULT 0,
    timestamp      TEXT DEFAULT (strftime('%Y-%m-%d %H:%M:%S','now','localtime'))
);
