-- Rows delivered with the first journal database, "Basic Database".
-- Every writer's first journal database is a copy of this one.

BEGIN TRANSACTION;

-- ---------------------------------------------------------------------------
-- The database's description of itself
-- ---------------------------------------------------------------------------

INSERT INTO dbinfo (name, description, path, last_backup_date, last_backup_location, creation_date, system_use)
VALUES ('Basic Database', 'The journal database installed with Meridane', 'jnls0001.jdb', '', '', '2026-12-12 00:00:00', 1);

-- ---------------------------------------------------------------------------
-- Start-up values of the journal.
-- No "bigday_date" row: without it the big day starts at today's date.
-- ---------------------------------------------------------------------------

INSERT INTO startup (field, value) VALUES ('journal_mgr_on_startup', '1');
INSERT INTO startup (field, value) VALUES ('todo_mgr_on_startup', '0');
INSERT INTO startup (field, value) VALUES ('todo_order', '5');
INSERT INTO startup (field, value) VALUES ('timeline_summary_num_letters', '120');
INSERT INTO startup (field, value) VALUES ('timeline_summary_type', 'JST_FIRST');
INSERT INTO startup (field, value) VALUES ('bigday_display', 'off');
INSERT INTO startup (field, value) VALUES ('bigday_phrase', '');
INSERT INTO startup (field, value) VALUES ('bigday_image', '');
INSERT INTO startup (field, value) VALUES ('prompt_library_id', '1');
INSERT INTO startup (field, value) VALUES ('bookmark_library_id', '1');
INSERT INTO startup (field, value) VALUES ('contact_library_id', '1');
INSERT INTO startup (field, value) VALUES ('place_library_id', '1');

-- ---------------------------------------------------------------------------
-- Journal types and subtypes.
-- New entries are filed under subtype 5 ("General"), which is also the
-- lowest-id system subtype and so the one that takes the entries of a
-- deleted subtype. Its type "Personal" is a system type as well, so that
-- deleting a type can never take the default subtype with it.
-- ---------------------------------------------------------------------------

INSERT INTO jnl_type (type_id, parent_id, type_name, type_description, icon, system_use) VALUES (1, 0, 'Personal', 'Personal journal entries', '', 1);
INSERT INTO jnl_type (type_id, parent_id, type_name, type_description, icon, system_use) VALUES (2, 0, 'Work', 'Entries about work and career', '', 0);
INSERT INTO jnl_type (type_id, parent_id, type_name, type_description, icon, system_use) VALUES (3, 0, 'Travel', 'Entries written on the road', '', 0);
INSERT INTO jnl_type (type_id, parent_id, type_name, type_description, icon, system_use) VALUES (4, 0, 'Health', 'Entries about body and mind', '', 0);
INSERT INTO jnl_type (type_id, parent_id, type_name, type_description, icon, system_use) VALUES (5, 1, 'General', 'Everyday entries, the default subtype', '', 1);
INSERT INTO jnl_type (type_id, parent_id, type_name, type_description, icon, system_use) VALUES (6, 1, 'Daily Life', 'What happened today', '', 0);
INSERT INTO jnl_type (type_id, parent_id, type_name, type_description, icon, system_use) VALUES (7, 1, 'Dreams', 'Dreams remembered on waking', '', 0);
INSERT INTO jnl_type (type_id, parent_id, type_name, type_description, icon, system_use) VALUES (8, 1, 'Gratitude', 'Things to be thankful for', '', 0);
INSERT INTO jnl_type (type_id, parent_id, type_name, type_description, icon, system_use) VALUES (9, 2, 'Meetings', 'Notes from meetings', '', 0);
INSERT INTO jnl_type (type_id, parent_id, type_name, type_description, icon, system_use) VALUES (10, 2, 'Projects', 'Progress on projects', '', 0);
INSERT INTO jnl_type (type_id, parent_id, type_name, type_description, icon, system_use) VALUES (11, 2, 'Ideas', 'Ideas worth keeping', '', 0);
INSERT INTO jnl_type (type_id, parent_id, type_name, type_description, icon, system_use) VALUES (12, 3, 'Trips', 'Day-by-day trip accounts', '', 0);
INSERT INTO jnl_type (type_id, parent_id, type_name, type_description, icon, system_use) VALUES (13, 3, 'Places Visited', 'Impressions of places', '', 0);
INSERT INTO jnl_type (type_id, parent_id, type_name, type_description, icon, system_use) VALUES (14, 4, 'Exercise', 'Workouts and activity', '', 0);
INSERT INTO jnl_type (type_id, parent_id, type_name, type_description, icon, system_use) VALUES (15, 4, 'Meals', 'What was eaten and how it felt', '', 0);
INSERT INTO jnl_type (type_id, parent_id, type_name, type_description, icon, system_use) VALUES (16, 4, 'Sleep', 'Sleep and rest', '', 0);

-- ---------------------------------------------------------------------------
-- Top-level categories
-- ---------------------------------------------------------------------------

INSERT INTO cats (cat_id, cat_name, cat_desc, cat_image, cat_parent) VALUES (1, 'Family', 'Family life and relatives', '', 0);
INSERT INTO cats (cat_id, cat_name, cat_desc, cat_image, cat_parent) VALUES (2, 'Friends', 'Friends and social life', '', 0);
INSERT INTO cats (cat_id, cat_name, cat_desc, cat_image, cat_parent) VALUES (3, 'Work', 'Job, career and colleagues', '', 0);
INSERT INTO cats (cat_id, cat_name, cat_desc, cat_image, cat_parent) VALUES (4, 'Health', 'Body, mind and well-being', '', 0);
INSERT INTO cats (cat_id, cat_name, cat_desc, cat_image, cat_parent) VALUES (5, 'Hobbies', 'Pastimes and interests', '', 0);
INSERT INTO cats (cat_id, cat_name, cat_desc, cat_image, cat_parent) VALUES (6, 'Travel', 'Trips and places', '', 0);
INSERT INTO cats (cat_id, cat_name, cat_desc, cat_image, cat_parent) VALUES (7, 'Learning', 'Books, courses and new skills', '', 0);
INSERT INTO cats (cat_id, cat_name, cat_desc, cat_image, cat_parent) VALUES (8, 'Goals', 'Plans and resolutions', '', 0);

-- ---------------------------------------------------------------------------
-- Category types
-- ---------------------------------------------------------------------------

INSERT INTO cat_types (ctype_id, ctype_parent_id, ctype_name, ctype_perm_name, ctype_image, ctype_desc) VALUES (1, 0, 'General', 'CTYPE_GENERAL', '', 'Categories of any kind');
INSERT INTO cat_types (ctype_id, ctype_parent_id, ctype_name, ctype_perm_name, ctype_image, ctype_desc) VALUES (2, 0, 'People', 'CTYPE_PEOPLE', '', 'Categories naming people or groups');
INSERT INTO cat_types (ctype_id, ctype_parent_id, ctype_name, ctype_perm_name, ctype_image, ctype_desc) VALUES (3, 0, 'Places', 'CTYPE_PLACES', '', 'Categories naming places');
INSERT INTO cat_types (ctype_id, ctype_parent_id, ctype_name, ctype_perm_name, ctype_image, ctype_desc) VALUES (4, 0, 'Activities', 'CTYPE_ACTIVITIES', '', 'Categories naming things done');
INSERT INTO cat_types (ctype_id, ctype_parent_id, ctype_name, ctype_perm_name, ctype_image, ctype_desc) VALUES (5, 0, 'Feelings', 'CTYPE_FEELINGS', '', 'Categories naming moods and feelings');

-- ---------------------------------------------------------------------------
-- Prompt library: "My Prompts" > "General" > "Everyday" > six prompts.
-- The subcollection leaves its labels empty and so shows those of its
-- collection.
-- ---------------------------------------------------------------------------

INSERT INTO library_prompt (lib_id, lib_name, lib_description, icon) VALUES (1, 'My Prompts', 'Writing prompts to start an entry', '');
INSERT INTO collection_prompt (coll_id, parent_id, coll_name, coll_description, pre_label, post_label1, post_label2, icon, sequence)
VALUES (1, 0, 'General', 'Prompts for everyday writing', 'Lead-in', 'Length', 'Time', '', 0);
INSERT INTO collection_prompt (coll_id, parent_id, coll_name, coll_description, pre_label, post_label1, post_label2, icon, sequence)
VALUES (2, 1, 'Everyday', 'Short prompts for any day', '', '', '', '', 0);
INSERT INTO collection2promptlibrary (coll_id, lib_id) VALUES (1, 1);

INSERT INTO prompts (prompt_id, prompt, qualifier_pre, qualifier_post1, qualifier_post2, favorite) VALUES (1, 'Describe a moment today that made you smile.', '', '', '', 0);
INSERT INTO prompts (prompt_id, prompt, qualifier_pre, qualifier_post1, qualifier_post2, favorite) VALUES (2, 'Write about a place where you feel at home.', '', '', '', 0);
INSERT INTO prompts (prompt_id, prompt, qualifier_pre, qualifier_post1, qualifier_post2, favorite) VALUES (3, 'What is one thing you learned this week?', '', '', '', 0);
INSERT INTO prompts (prompt_id, prompt, qualifier_pre, qualifier_post1, qualifier_post2, favorite) VALUES (4, 'Write a letter to yourself ten years from now.', '', 'in 300 words', '15 minutes', 0);
INSERT INTO prompts (prompt_id, prompt, qualifier_pre, qualifier_post1, qualifier_post2, favorite) VALUES (5, 'List three things you are grateful for and why.', 'Tonight: ', '', '', 1);
INSERT INTO prompts (prompt_id, prompt, qualifier_pre, qualifier_post1, qualifier_post2, favorite) VALUES (6, 'Describe a person who changed the way you think.', '', '', '', 0);
INSERT INTO prompt2collection (collection_id, prompt_id) VALUES (2, 1);
INSERT INTO prompt2collection (collection_id, prompt_id) VALUES (2, 2);
INSERT INTO prompt2collection (collection_id, prompt_id) VALUES (2, 3);
INSERT INTO prompt2collection (collection_id, prompt_id) VALUES (2, 4);
INSERT INTO prompt2collection (collection_id, prompt_id) VALUES (2, 5);
INSERT INTO prompt2collection (collection_id, prompt_id) VALUES (2, 6);

-- ---------------------------------------------------------------------------
-- Bookmark, contact and place libraries, each with its "Default" folder.
-- The "Default" bookmark folder receives the bookmarks that an entry brings
-- without an id.
-- ---------------------------------------------------------------------------

INSERT INTO library_bookmark (lib_id, lib_name, lib_description, icon) VALUES (1, 'My Bookmarks', 'Web pages and files worth keeping', '');
INSERT INTO collection_bookmark (coll_id, parent_id, coll_name, coll_description, icon, sequence) VALUES (1, 0, 'Default', 'Default collection for this library', '', 0);
INSERT INTO collection2bookmarklibrary (coll_id, lib_id) VALUES (1, 1);

INSERT INTO library_contact (lib_id, lib_name, lib_description, icon) VALUES (1, 'My Contacts', 'People in my life', '');
INSERT INTO collection_contact (coll_id, parent_id, coll_name, coll_description, icon, sequence) VALUES (1, 0, 'Default', 'Default collection for this library', '', 0);
INSERT INTO collection2contactlibrary (coll_id, lib_id) VALUES (1, 1);

INSERT INTO library_place (lib_id, lib_name, lib_description, icon) VALUES (1, 'My Places', 'Places that matter to me', '');
INSERT INTO collection_place (coll_id, parent_id, coll_name, coll_description, icon, sequence) VALUES (1, 0, 'Default', 'Default collection for this library', '', 0);
INSERT INTO collection2placelibrary (coll_id, lib_id) VALUES (1, 1);

-- ---------------------------------------------------------------------------
-- Record templates: one top-level folder to create templates in.
-- ---------------------------------------------------------------------------

INSERT INTO collection_rctemplate (coll_id, coll_name, coll_description, coll_image, parent_id, system_use) VALUES (1, 'My Templates', 'Record templates of my own', '', 0, 0);

-- ---------------------------------------------------------------------------
-- Unit sets and their units (all delivered sets are system sets)
-- ---------------------------------------------------------------------------

INSERT INTO rcmeta_unit_groups (group_id, group_name, group_desc, system_use) VALUES (1, 'Weight', 'Units of weight', 'Y');
INSERT INTO rcmeta_unit_groups (group_id, group_name, group_desc, system_use) VALUES (2, 'Length', 'Units of length and distance', 'Y');
INSERT INTO rcmeta_unit_groups (group_id, group_name, group_desc, system_use) VALUES (3, 'Time', 'Units of duration', 'Y');
INSERT INTO rcmeta_unit_groups (group_id, group_name, group_desc, system_use) VALUES (4, 'Volume', 'Units of volume', 'Y');
INSERT INTO rcmeta_unit_groups (group_id, group_name, group_desc, system_use) VALUES (5, 'Energy', 'Units of food energy', 'Y');
INSERT INTO rcmeta_unit_groups (group_id, group_name, group_desc, system_use) VALUES (6, 'Temperature', 'Units of temperature', 'Y');
INSERT INTO rcmeta_unit_groups (group_id, group_name, group_desc, system_use) VALUES (7, 'Count', 'Counted things', 'Y');

INSERT INTO rcmeta_units (unit_id, unit_name, unit_desc, group_id, display_weight) VALUES (1, 'Kilograms', 'kg', 1, 1);
INSERT INTO rcmeta_units (unit_id, unit_name, unit_desc, group_id, display_weight) VALUES (2, 'Grams', 'g', 1, 2);
INSERT INTO rcmeta_units (unit_id, unit_name, unit_desc, group_id, display_weight) VALUES (3, 'Pounds', 'lb', 1, 3);
INSERT INTO rcmeta_units (unit_id, unit_name, unit_desc, group_id, display_weight) VALUES (4, 'Ounces', 'oz', 1, 4);
INSERT INTO rcmeta_units (unit_id, unit_name, unit_desc, group_id, display_weight) VALUES (5, 'Kilometers', 'km', 2, 1);
INSERT INTO rcmeta_units (unit_id, unit_name, unit_desc, group_id, display_weight) VALUES (6, 'Meters', 'm', 2, 2);
INSERT INTO rcmeta_units (unit_id, unit_name, unit_desc, group_id, display_weight) VALUES (7, 'Centimeters', 'cm', 2, 3);
INSERT INTO rcmeta_units (unit_id, unit_name, unit_desc, group_id, display_weight) VALUES (8, 'Miles', 'mi', 2, 4);
INSERT INTO rcmeta_units (unit_id, unit_name, unit_desc, group_id, display_weight) VALUES (9, 'Feet', 'ft', 2, 5);
INSERT INTO rcmeta_units (unit_id, unit_name, unit_desc, group_id, display_weight) VALUES (10, 'Inches', 'in', 2, 6);
INSERT INTO rcmeta_units (unit_id, unit_name, unit_desc, group_id, display_weight) VALUES (11, 'Seconds', 's', 3, 1);
INSERT INTO rcmeta_units (unit_id, unit_name, unit_desc, group_id, display_weight) VALUES (12, 'Minutes', 'min', 3, 2);
INSERT INTO rcmeta_units (unit_id, unit_name, unit_desc, group_id, display_weight) VALUES (13, 'Hours', 'h', 3, 3);
INSERT INTO rcmeta_units (unit_id, unit_name, unit_desc, group_id, display_weight) VALUES (14, 'Days', 'd', 3, 4);
INSERT INTO rcmeta_units (unit_id, unit_name, unit_desc, group_id, display_weight) VALUES (15, 'Liters', 'L', 4, 1);
INSERT INTO rcmeta_units (unit_id, unit_name, unit_desc, group_id, display_weight) VALUES (16, 'Milliliters', 'mL', 4, 2);
INSERT INTO rcmeta_units (unit_id, unit_name, unit_desc, group_id, display_weight) VALUES (17, 'Cups', 'cup (US)', 4, 3);
INSERT INTO rcmeta_units (unit_id, unit_name, unit_desc, group_id, display_weight) VALUES (18, 'Fluid Ounces', 'fl oz (US)', 4, 4);
INSERT INTO rcmeta_units (unit_id, unit_name, unit_desc, group_id, display_weight) VALUES (19, 'Kilocalories', 'kcal', 5, 1);
INSERT INTO rcmeta_units (unit_id, unit_name, unit_desc, group_id, display_weight) VALUES (20, 'Kilojoules', 'kJ', 5, 2);
INSERT INTO rcmeta_units (unit_id, unit_name, unit_desc, group_id, display_weight) VALUES (21, 'Degrees Celsius', 'C', 6, 1);
INSERT INTO rcmeta_units (unit_id, unit_name, unit_desc, group_id, display_weight) VALUES (22, 'Degrees Fahrenheit', 'F', 6, 2);
INSERT INTO rcmeta_units (unit_id, unit_name, unit_desc, group_id, display_weight) VALUES (23, 'Items', 'a count of things', 7, 1);
INSERT INTO rcmeta_units (unit_id, unit_name, unit_desc, group_id, display_weight) VALUES (24, 'Times', 'a count of occurrences', 7, 2);

-- ---------------------------------------------------------------------------
-- Food table: a sample of common foods with their published values from
-- the USDA National Nutrient Database for Standard Reference (amounts per
-- 100 g of edible portion). Food numbers are texts that keep their zeros.
-- ---------------------------------------------------------------------------

INSERT INTO rcfood_fd_group (FdGrp_Cd, FdGrp_Desc) VALUES ('0100', 'Dairy and Egg Products');
INSERT INTO rcfood_fd_group (FdGrp_Cd, FdGrp_Desc) VALUES ('0900', 'Fruits and Fruit Juices');
INSERT INTO rcfood_fd_group (FdGrp_Cd, FdGrp_Desc) VALUES ('1100', 'Vegetables and Vegetable Products');
INSERT INTO rcfood_fd_group (FdGrp_Cd, FdGrp_Desc) VALUES ('1200', 'Nut and Seed Products');
INSERT INTO rcfood_fd_group (FdGrp_Cd, FdGrp_Desc) VALUES ('1600', 'Legumes and Legume Products');
INSERT INTO rcfood_fd_group (FdGrp_Cd, FdGrp_Desc) VALUES ('2000', 'Cereal Grains and Pasta');

INSERT INTO rcfood_nutr_def (Nutr_No, Units, Tagname, NutrDesc, Num_Dec, SR_Order) VALUES (203, 'g', 'PROCNT', 'Protein', 2, 600);
INSERT INTO rcfood_nutr_def (Nutr_No, Units, Tagname, NutrDesc, Num_Dec, SR_Order) VALUES (204, 'g', 'FAT', 'Total lipid (fat)', 2, 800);
INSERT INTO rcfood_nutr_def (Nutr_No, Units, Tagname, NutrDesc, Num_Dec, SR_Order) VALUES (205, 'g', 'CHOCDF', 'Carbohydrate, by difference', 2, 1100);
INSERT INTO rcfood_nutr_def (Nutr_No, Units, Tagname, NutrDesc, Num_Dec, SR_Order) VALUES (208, 'kcal', 'ENERC_KCAL', 'Energy', 0, 300);
INSERT INTO rcfood_nutr_def (Nutr_No, Units, Tagname, NutrDesc, Num_Dec, SR_Order) VALUES (269, 'g', 'SUGAR', 'Sugars, total', 2, 1500);
INSERT INTO rcfood_nutr_def (Nutr_No, Units, Tagname, NutrDesc, Num_Dec, SR_Order) VALUES (291, 'g', 'FIBTG', 'Fiber, total dietary', 1, 1200);
INSERT INTO rcfood_nutr_def (Nutr_No, Units, Tagname, NutrDesc, Num_Dec, SR_Order) VALUES (301, 'mg', 'CA', 'Calcium, Ca', 0, 5300);
INSERT INTO rcfood_nutr_def (Nutr_No, Units, Tagname, NutrDesc, Num_Dec, SR_Order) VALUES (303, 'mg', 'FE', 'Iron, Fe', 2, 5400);
INSERT INTO rcfood_nutr_def (Nutr_No, Units, Tagname, NutrDesc, Num_Dec, SR_Order) VALUES (307, 'mg', 'NA', 'Sodium, Na', 0, 5800);
INSERT INTO rcfood_nutr_def (Nutr_No, Units, Tagname, NutrDesc, Num_Dec, SR_Order) VALUES (401, 'mg', 'VITC', 'Vitamin C, total ascorbic acid', 1, 6300);
INSERT INTO rcfood_nutr_def (Nutr_No, Units, Tagname, NutrDesc, Num_Dec, SR_Order) VALUES (601, 'mg', 'CHOLE', 'Cholesterol', 0, 15700);

INSERT INTO rcfood_food_des (NDB_No, FdGrp_Cd, Long_Desc, Shrt_Desc, ComName, ManufacName, Survey, Ref_Desc, Refuse, SciName, N_Factor, Pro_Factor, Fat_Factor, CHO_Factor) VALUES
('01001', '0100', 'Butter, salted', 'BUTTER,WITH SALT', '', '', 'Y', '', 0, '', 6.38, 4.27, 8.79, 3.87),
('01077', '0100', 'Milk, whole, 3.25% milkfat, with added vitamin D', 'MILK,WHL,3.25% MILKFAT,W/ ADDED VIT D', '', '', 'Y', '', 0, '', 6.38, 4.27, 8.79, 3.87),
('01117', '0100', 'Yogurt, plain, low fat, 12 grams protein per 8 ounce', 'YOGURT,PLN,LOFAT,12 GRAMS PROT PER 8 OZ', '', '', 'Y', '', 0, '', 6.38, 4.27, 8.79, 3.87),
('01123', '0100', 'Egg, whole, raw, fresh', 'EGG,WHL,RAW,FRSH', '', '', 'Y', 'Shell', 12, '', 6.25, 4.36, 9.02, 3.68),
('09003', '0900', 'Apples, raw, with skin', 'APPLES,RAW,WITH SKIN', '', '', 'Y', 'Core and stem', 10, 'Malus domestica', 6.25, 3.36, 8.37, 3.60),
('09040', '0900', 'Bananas, raw', 'BANANAS,RAW', '', '', 'Y', 'Skin', 36, 'Musa acuminata Colla', 6.25, 3.36, 8.37, 3.60),
('09200', '0900', 'Oranges, raw, all commercial varieties', 'ORANGES,RAW,ALL COMM VAR', '', '', 'Y', 'Peel and seeds', 27, 'Citrus sinensis', 6.25, 3.36, 8.37, 3.60),
('09316', '0900', 'Strawberries, raw', 'STRAWBERRIES,RAW', '', '', 'Y', 'Caps and stems', 6, 'Fragaria X ananassa', 6.25, 3.36, 8.37, 3.60),
('11090', '1100', 'Broccoli, raw', 'BROCCOLI,RAW', '', '', 'Y', 'Leaves, tough stalks and trimmings', 39, 'Brassica oleracea var. italica', 6.25, 2.44, 8.37, 3.57),
('11124', '1100', 'Carrots, raw', 'CARROTS,RAW', '', '', 'Y', 'Crown, tops and scrapings', 11, 'Daucus carota', 6.25, 2.78, 8.37, 3.84),
('12061', '1200', 'Nuts, almonds', 'NUTS,ALMONDS', '', '', 'Y', 'Shells', 60, 'Prunus dulcis', 5.18, 3.47, 8.37, 4.07),
('16087', '1600', 'Peanuts, all types, raw', 'PEANUTS,ALL TYPES,RAW', '', '', 'Y', 'Shells', 27, 'Arachis hypogaea', 5.46, 3.47, 8.37, 4.07),
('20044', '2000', 'Rice, white, long-grain, regular, raw, enriched', 'RICE,WHITE,LONG-GRAIN,REG,RAW,ENR', '', '', 'Y', '', 0, '', 5.95, 3.82, 8.37, 4.16),
('20081', '2000', 'Wheat flour, white, all-purpose, enriched, bleached', 'WHEAT FLR,WHITE,ALL-PURPOSE,ENR,BLEACHED', '', '', 'Y', '', 0, '', 5.70, 4.05, 8.37, 4.12);

-- Nutrient amounts, one block per food, in the nutrient order
-- protein, fat, carbohydrate, energy, sugars, fiber, calcium, iron, sodium,
-- vitamin C, cholesterol.
INSERT INTO rcfood_nut_data (NDB_No, Nutr_No, Nutr_Val) VALUES
('01001', 203, 0.85), ('01001', 204, 81.11), ('01001', 205, 0.06), ('01001', 208, 717), ('01001', 269, 0.06), ('01001', 291, 0.0),
('01001', 301, 24), ('01001', 303, 0.02), ('01001', 307, 643), ('01001', 401, 0.0), ('01001', 601, 215),

('01077', 203, 3.15), ('01077', 204, 3.25), ('01077', 205, 4.80), ('01077', 208, 61), ('01077', 269, 5.05), ('01077', 291, 0.0),
('01077', 301, 113), ('01077', 303, 0.03), ('01077', 307, 43), ('01077', 401, 0.0), ('01077', 601, 10),

('01117', 203, 5.25), ('01117', 204, 1.55), ('01117', 205, 7.04), ('01117', 208, 63), ('01117', 269, 7.04), ('01117', 291, 0.0),
('01117', 301, 183), ('01117', 303, 0.08), ('01117', 307, 70), ('01117', 401, 0.8), ('01117', 601, 6),

('01123', 203, 12.56), ('01123', 204, 9.51), ('01123', 205, 0.72), ('01123', 208, 143), ('01123', 269, 0.37), ('01123', 291, 0.0),
('01123', 301, 56), ('01123', 303, 1.75), ('01123', 307, 142), ('01123', 401, 0.0), ('01123', 601, 372),

('09003', 203, 0.26), ('09003', 204, 0.17), ('09003', 205, 13.81), ('09003', 208, 52), ('09003', 269, 10.39), ('09003', 291, 2.4),
('09003', 301, 6), ('09003', 303, 0.12), ('09003', 307, 1), ('09003', 401, 4.6), ('09003', 601, 0),

('09040', 203, 1.09), ('09040', 204, 0.33), ('09040', 205, 22.84), ('09040', 208, 89), ('09040', 269, 12.23), ('09040', 291, 2.6),
('09040', 301, 5), ('09040', 303, 0.26), ('09040', 307, 1), ('09040', 401, 8.7), ('09040', 601, 0),

('09200', 203, 0.94), ('09200', 204, 0.12), ('09200', 205, 11.75), ('09200', 208, 47), ('09200', 269, 9.35), ('09200', 291, 2.4),
('09200', 301, 40), ('09200', 303, 0.10), ('09200', 307, 0), ('09200', 401, 53.2), ('09200', 601, 0),

('09316', 203, 0.67), ('09316', 204, 0.30), ('09316', 205, 7.68), ('09316', 208, 32), ('09316', 269, 4.89), ('09316', 291, 2.0),
('09316', 301, 16), ('09316', 303, 0.41), ('09316', 307, 1), ('09316', 401, 58.8), ('09316', 601, 0),

('11090', 203, 2.82), ('11090', 204, 0.37), ('11090', 205, 6.64), ('11090', 208, 34), ('11090', 269, 1.70), ('11090', 291, 2.6),
('11090', 301, 47), ('11090', 303, 0.73), ('11090', 307, 33), ('11090', 401, 89.2), ('11090', 601, 0),

('11124', 203, 0.93), ('11124', 204, 0.24), ('11124', 205, 9.58), ('11124', 208, 41), ('11124', 269, 4.74), ('11124', 291, 2.8),
('11124', 301, 33), ('11124', 303, 0.30), ('11124', 307, 69), ('11124', 401, 5.9), ('11124', 601, 0),

('12061', 203, 21.15), ('12061', 204, 49.93), ('12061', 205, 21.55), ('12061', 208, 579), ('12061', 269, 4.35), ('12061', 291, 12.5),
('12061', 301, 269), ('12061', 303, 3.71), ('12061', 307, 1), ('12061', 401, 0.0), ('12061', 601, 0),

('16087', 203, 25.80), ('16087', 204, 49.24), ('16087', 205, 16.13), ('16087', 208, 567), ('16087', 269, 4.72), ('16087', 291, 8.5),
('16087', 301, 92), ('16087', 303, 4.58), ('16087', 307, 18), ('16087', 401, 0.0), ('16087', 601, 0),

('20044', 203, 7.13), ('20044', 204, 0.66), ('20044', 205, 79.95), ('20044', 208, 365), ('20044', 269, 0.12), ('20044', 291, 1.3),
('20044', 301, 28), ('20044', 303, 4.31), ('20044', 307, 5), ('20044', 401, 0.0), ('20044', 601, 0),

('20081', 203, 10.33), ('20081', 204, 0.98), ('20081', 205, 76.31), ('20081', 208, 364), ('20081', 269, 0.27), ('20081', 291, 2.7),
('20081', 301, 15), ('20081', 303, 4.64), ('20081', 307, 2), ('20081', 401, 0.0), ('20081', 601, 0);

-- Food categories: a small tree ("Citrus" under "Fruits").
INSERT INTO cats_food (cat_id, cat_parent, cat_name, cat_desc, cat_image) VALUES (1, 0, 'Dairy and Eggs', 'Milk, milk products and eggs', '');
INSERT INTO cats_food (cat_id, cat_parent, cat_name, cat_desc, cat_image) VALUES (2, 0, 'Fruits', 'Fresh fruits', '');
INSERT INTO cats_food (cat_id, cat_parent, cat_name, cat_desc, cat_image) VALUES (3, 0, 'Vegetables', 'Fresh vegetables', '');
INSERT INTO cats_food (cat_id, cat_parent, cat_name, cat_desc, cat_image) VALUES (4, 0, 'Nuts and Legumes', 'Nuts, seeds and pulses', '');
INSERT INTO cats_food (cat_id, cat_parent, cat_name, cat_desc, cat_image) VALUES (5, 0, 'Grains', 'Cereal grains and flours', '');
INSERT INTO cats_food (cat_id, cat_parent, cat_name, cat_desc, cat_image) VALUES (6, 2, 'Citrus', 'Citrus fruits', '');

-- Food tags, tag_count being the number of foods linked below.
INSERT INTO tag_food (tag_id, tag_content, tag_count) VALUES (1, 'breakfast', 4);
INSERT INTO tag_food (tag_id, tag_content, tag_count) VALUES (2, 'snack', 7);
INSERT INTO tag_food (tag_id, tag_content, tag_count) VALUES (3, 'baking', 2);
INSERT INTO tag_food (tag_id, tag_content, tag_count) VALUES (4, 'raw', 5);
INSERT INTO tag_food (tag_id, tag_content, tag_count) VALUES (5, 'high protein', 3);
INSERT INTO tag_food (tag_id, tag_content, tag_count) VALUES (6, 'vitamin C', 3);

-- Food links name a food by its number as an integer (01001 is 1001).
INSERT INTO metafood2catfood (cat_id, mfid) VALUES
(1, 1001), (1, 1077), (1, 1117), (1, 1123),
(2, 9003), (2, 9040), (6, 9200), (2, 9316),
(3, 11090), (3, 11124),
(4, 12061), (4, 16087),
(5, 20044), (5, 20081);

INSERT INTO rc_metafood2tag (tag_id, mfid) VALUES
(1, 1077), (1, 1117), (1, 1123), (1, 9040),
(2, 1117), (2, 9003), (2, 9040), (2, 9200), (2, 11124), (2, 12061), (2, 16087),
(3, 1001), (3, 20081),
(4, 9003), (4, 9040), (4, 9200), (4, 9316), (4, 11124),
(5, 1123), (5, 12061), (5, 16087),
(6, 9200), (6, 9316), (6, 11090);

COMMIT;
