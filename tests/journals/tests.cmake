meridane_add_test(tst_highlighter SOURCES journals/tst_highlighter.cpp LABELS journals)
meridane_add_test(tst_dialogfind SOURCES journals/tst_dialogfind.cpp LABELS journals)
meridane_add_test(tst_webeditview SOURCES journals/tst_webeditview.cpp LABELS journals)
meridane_add_test(tst_scratchfolder SOURCES journals/tst_scratchfolder.cpp LABELS journals)
# A paste of megabytes keeps the renderer busy for seconds, within time
# limits that a machine shared with many other tests may exceed: it runs
# alone.
add_test(NAME tst_webeditview_alone COMMAND tst_webeditview pastesMegabytesOfText)
set_tests_properties(tst_webeditview_alone PROPERTIES
  ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QTWEBENGINE_DISABLE_SANDBOX=1;MERIDANE_TEST_ALONE=1"
  LABELS journals
  RUN_SERIAL ON
  TIMEOUT 900)
meridane_add_test(tst_rendererwatch SOURCES journals/tst_rendererwatch.cpp LABELS journals)
meridane_add_test(tst_pagerecovery SOURCES journals/tst_pagerecovery.cpp journals/entryeditorsupport.h
  journals/renderersupport.h LABELS journals)
meridane_add_test(tst_htmleditor SOURCES journals/tst_htmleditor.cpp LABELS journals)
meridane_add_test(tst_dialogtreecategories SOURCES journals/tst_dialogtreecategories.cpp widgets/fakeowners.h LABELS journals)
meridane_add_test(tst_windowjedit SOURCES journals/tst_windowjedit.cpp widgets/fakeowners.h journals/entryeditorsupport.h LABELS journals)
meridane_add_test(tst_entrypages SOURCES journals/tst_entrypages.cpp journals/entryeditorsupport.h LABELS journals)
meridane_add_test(tst_entrydates SOURCES journals/tst_entrydates.cpp journals/entryeditorsupport.h LABELS journals)
meridane_add_test(tst_windowmgrjournals SOURCES journals/tst_windowmgrjournals.cpp journals/managerfixture.h journals/entryeditorsupport.h LABELS journals)
meridane_add_test(tst_databaseswitch SOURCES journals/tst_databaseswitch.cpp journals/managerfixture.h
  journals/entryeditorsupport.h records/recordfixture.h exchange/wizards/wizardwalker.h LABELS journals
  LINKS meridane_allwindows)
meridane_add_test(tst_journaldialogs SOURCES journals/tst_journaldialogs.cpp LABELS journals)
meridane_add_test(tst_safewebpage SOURCES journals/tst_safewebpage.cpp journals/hostilefiles.h journals/datafoldernames.h
  LABELS journals)
meridane_add_test(tst_safepreviews SOURCES journals/tst_safepreviews.cpp journals/managerfixture.h journals/hostilefiles.h
  journals/datafoldernames.h LABELS journals)
meridane_add_test(tst_dialogtesting SOURCES journals/tst_dialogtesting.cpp LABELS journals)
meridane_add_test(tst_previewhtml SOURCES journals/tst_previewhtml.cpp LABELS journals)
meridane_add_test(tst_pastedhtml SOURCES journals/tst_pastedhtml.cpp journals/datafoldernames.h
  journals/hostilefiles.h LABELS journals)
meridane_add_test(tst_editorkeys SOURCES journals/tst_editorkeys.cpp journals/entryeditorsupport.h
  journals/renderersupport.h LABELS journals)
meridane_add_test(tst_pagecommands SOURCES journals/tst_pagecommands.cpp journals/entryeditorsupport.h LABELS journals)
meridane_add_test(tst_pagedirection SOURCES journals/tst_pagedirection.cpp journals/entryeditorsupport.h LABELS journals)
meridane_add_test(tst_boxanswers SOURCES journals/tst_boxanswers.cpp LABELS journals)
# The writer's input around every kind of wait, on an X display of its own
# with and without a window manager.
meridane_add_x_test(tst_waitinput SOURCES journals/tst_waitinput.cpp journals/managerfixture.h
  journals/entryeditorsupport.h journals/xwriter.h LABELS journals LINKS meridane_wizards WINDOW_MANAGERS openbox)
pkg_check_modules(TEST_XCB IMPORTED_TARGET xcb)
target_link_libraries(tst_waitinput PRIVATE PkgConfig::TEST_XCB)
# A question answers only what the writer typed once it showed, on an X
# display of its own with and without a window manager.
meridane_add_x_test(tst_boxkeys SOURCES journals/tst_boxkeys.cpp journals/managerfixture.h journals/xwriter.h
  LABELS journals LINKS meridane_todos meridane_records WINDOW_MANAGERS openbox)
target_link_libraries(tst_boxkeys PRIVATE PkgConfig::TEST_XCB)
# The same with Return held down from about the moment the question opens,
# or pressed again until it answers.
meridane_add_x_test(tst_boxkeysheld SOURCES journals/tst_boxkeys.cpp journals/managerfixture.h journals/xwriter.h
  LABELS journals LINKS meridane_todos meridane_records WINDOW_MANAGERS openbox)
target_link_libraries(tst_boxkeysheld PRIVATE PkgConfig::TEST_XCB)
target_compile_definitions(tst_boxkeysheld PRIVATE MERIDANE_BOXKEYS_HELD)

# The Edit menu acts on the field that has the keyboard, chosen by real keys
# and clicks, with and without a window manager.
meridane_add_x_test(tst_editmenu SOURCES journals/tst_editmenu.cpp journals/entryeditorsupport.h LABELS journals
  WINDOW_MANAGERS openbox)
# An entry editor asked to close while its prompt picker shows, the question
# answered by clicks and keys, with and without a window manager.
meridane_add_x_test(tst_pickerclose SOURCES journals/tst_pickerclose.cpp journals/entryeditorsupport.h
  libraries/libraryfixture.h LABELS journals LINKS meridane_allwindows meridane_libraries WINDOW_MANAGERS openbox)
