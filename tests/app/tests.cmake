meridane_add_test(tst_startup SOURCES app/tst_startup.cpp LABELS app)
target_compile_definitions(tst_startup PRIVATE MERIDANE_BINARY="$<TARGET_FILE:meridane>")
add_dependencies(tst_startup meridane)

meridane_add_test(tst_master SOURCES app/tst_master.cpp LABELS app)

meridane_add_test(tst_catalogue SOURCES app/tst_catalogue.cpp LABELS app)
meridane_add_test(tst_accounts SOURCES app/tst_accounts.cpp LABELS app)
meridane_add_test(tst_writerdialogs SOURCES app/tst_writerdialogs.cpp LABELS app)
meridane_add_test(tst_databasedialogs SOURCES app/tst_databasedialogs.cpp LABELS app)
meridane_add_test(tst_isolatednames SOURCES app/tst_isolatednames.cpp LABELS app LINKS meridane_allwindows)
meridane_add_test(tst_windowmain SOURCES app/tst_windowmain.cpp LABELS app)
meridane_add_test(tst_sharedaccess SOURCES app/tst_sharedaccess.cpp LABELS app)
meridane_use_dbhelper(tst_sharedaccess)
meridane_add_test(tst_programend SOURCES app/tst_programend.cpp LABELS app LINKS meridane_allwindows)
meridane_add_test(tst_refusalbars SOURCES app/tst_refusalbars.cpp LABELS app LINKS meridane_allwindows)
meridane_add_test(tst_formkeys SOURCES app/tst_formkeys.cpp journals/entryeditorsupport.h todos/todofixture.h
  libraries/addressbookfixture.h libraries/libraryfixture.h LABELS app LINKS meridane_allwindows)
meridane_add_test(tst_lockwaitinput SOURCES app/tst_lockwaitinput.cpp journals/managerfixture.h LABELS app
  LINKS meridane_allwindows)
meridane_add_test(tst_keyboardreach SOURCES app/tst_keyboardreach.cpp journals/managerfixture.h
  journals/entryeditorsupport.h records/recordfixture.h records/recordwriter.h todos/todofixture.h LABELS app
  LINKS meridane_allwindows)
meridane_add_test(tst_doublescale SOURCES app/tst_doublescale.cpp journals/managerfixture.h
  journals/entryeditorsupport.h records/recordfixture.h todos/todofixture.h LABELS app LINKS meridane_allwindows)
meridane_add_test(tst_newafterrefusedleave SOURCES app/tst_newafterrefusedleave.cpp libraries/addressbookfixture.h
  libraries/libraryfixture.h records/recordfixture.h records/recordwriter.h todos/todofixture.h LABELS app
  LINKS meridane_allwindows)
# The same windows on a smaller screen.
add_test(NAME tst_doublescale_1280x800 COMMAND tst_doublescale)
set_tests_properties(tst_doublescale_1280x800 PROPERTIES
  ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QTWEBENGINE_DISABLE_SANDBOX=1;MERIDANE_TEST_SCREEN=1280x800"
  LABELS app
  TIMEOUT 900)
meridane_add_test(tst_firstplaces SOURCES app/tst_firstplaces.cpp journals/managerfixture.h LABELS app
  LINKS meridane_allwindows)
meridane_add_test(tst_listdirection SOURCES app/tst_listdirection.cpp journals/managerfixture.h todos/todofixture.h
  LABELS app LINKS meridane_allwindows)
meridane_add_test(tst_quitduringdialogs SOURCES app/tst_quitduringdialogs.cpp libraries/libraryfixture.h LABELS app
  LINKS meridane_allwindows meridane_libraries)
