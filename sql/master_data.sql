-- Rows delivered with the master database. It holds no writer: the first
-- writer is added from the login dialog and gets a copy of "Basic Database".

BEGIN TRANSACTION;

INSERT INTO startup (field, value) VALUES ('app_type', '_MERIDANE_');
INSERT INTO startup (field, value) VALUES ('app_name', 'Meridane');
INSERT INTO startup (field, value) VALUES ('app_version_number', '1.0.0');
INSERT INTO startup (field, value) VALUES ('last_username', '');

-- The installed first journal database: a system database owned by no
-- writer (uid 0), kept in a folder of its own.
INSERT INTO metadb (dbid, uid, name, description, path, creation_date, last_backup_date, last_backup_location, system_use)
VALUES (1, 0, 'Basic Database', 'The journal database installed with Meridane', 'jnls0001.jdb', '2026-12-12 00:00:00', '', '', 1);

COMMIT;
