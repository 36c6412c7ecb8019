-- Table layout of the Meridane master database: the writers, the catalogue
-- of journal databases and the application-wide start-up values.
-- Keys are chosen by the program and declared INTEGER PRIMARY KEY. There are
-- no foreign keys. Date-times are TEXT "yyyy-MM-dd hh:mm:ss".

-- The writers. login_name is unique whatever its letter case, and look-ups
-- by name ignore letter case. password holds an Argon2id hash string.
-- dir_path is the name of the writer's own folder under the "db" folder.
CREATE TABLE user (
    uid           INTEGER PRIMARY KEY,
    login_name    TEXT COLLATE NOCASE UNIQUE,
    description   TEXT DEFAULT '',
    password      TEXT,
    password_hint TEXT DEFAULT '',
    default_dbid  INTEGER,
    image         TEXT DEFAULT '',
    dir_path      TEXT
);

-- The catalogue of journal databases: owner (uid, 0 for a database owned by
-- no writer), display name (unique, whatever its letter case, among the
-- databases its writer's list shows: the writer's own and the "Basic
-- Database"; the program checks it, as another writer's names are no
-- concern of the writer's), file name ("jnls" + four-digit id + ".jdb"),
-- creation and last backup, and system_use 1 for a system database that
-- cannot be deleted or renamed.
CREATE TABLE metadb (
    dbid                 INTEGER PRIMARY KEY,
    uid                  INTEGER,
    name                 TEXT COLLATE NOCASE,
    description          TEXT DEFAULT '',
    path                 TEXT,
    creation_date        TEXT,
    last_backup_date     TEXT DEFAULT '',
    last_backup_location TEXT DEFAULT '',
    system_use           INTEGER DEFAULT 0
);
CREATE INDEX idx_metadb_uid ON metadb (uid);

-- Application-wide values, one row per key: application type and name,
-- version number and the writer who logged in last.
CREATE TABLE startup (
    field TEXT PRIMARY KEY,
    value TEXT
);
