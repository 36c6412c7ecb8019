set(_support ${CMAKE_CURRENT_LIST_DIR})
include(${_support}/xdisplay.cmake)

# What every test needs: temporary folders, fresh journal databases, a fresh
# cache, a fixed clock, a failing device, a small disk. Data tests link only
# this and the data library.
add_library(meridane_testsupport_data STATIC
  ${_support}/failingiodevice.cpp ${_support}/failingiodevice.h
  ${_support}/fixedclock.cpp ${_support}/fixedclock.h
  ${_support}/freshcache.cpp ${_support}/freshcache.h
  ${_support}/smalldisk.h
  ${_support}/journalondisk.h
  ${_support}/journalsfile.h
  ${_support}/writelock.h
  ${_support}/localtimezone.h
  ${_support}/markupliketexts.h
  ${_support}/documentwithpicture.h
  ${_support}/nonregulartargets.h
  ${_support}/pipewatchdog.h
  ${_support}/printedwarnings.h
  ${_support}/testdatabases.cpp ${_support}/testdatabases.h
  ${_support}/testenvironment.cpp ${_support}/testenvironment.h
  ${_support}/testmain.h
  ${_support}/patientwaits.h)
set_target_properties(meridane_testsupport_data PROPERTIES QT_TESTCASE_BUILDDIR ${CMAKE_BINARY_DIR}/tests)
target_include_directories(meridane_testsupport_data PUBLIC ${_support} ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(meridane_testsupport_data PUBLIC Qt6::Test meridane_data)
target_compile_definitions(meridane_testsupport_data PUBLIC
  MERIDANE_BASIC_DB="${MERIDANE_BASIC_DB}"
  MERIDANE_MASTER_DB="${MERIDANE_MASTER_DB}"
  MERIDANE_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
target_precompile_headers(meridane_testsupport_data PRIVATE ${MERIDANE_PCH_DATA} <QTest> <QSignalSpy>
  ${_support}/patientwaits.h)
meridane_target_rules(meridane_testsupport_data)
add_dependencies(meridane_testsupport_data meridane_databases)

# The rest, for tests of windows and dialogs: answering the seams and modal
# dialogs, finding widgets, reading printed PDF files, the master database.
add_library(meridane_testsupport STATIC
  ${_support}/dialoganswers.h
  ${_support}/genericanswers.h
  ${_support}/modalanswer.h
  ${_support}/longvalues.h
  ${_support}/noticebars.h
  ${_support}/offscreenscreen.h
  ${_support}/timedinput.h
  ${_support}/pdffile.h
  ${_support}/seamrecorder.cpp ${_support}/seamrecorder.h
  ${_support}/shownmessagebox.h
  ${_support}/testmaster.cpp ${_support}/testmaster.h
  ${_support}/viewfocus.h
  ${_support}/wheelvalues.h
  ${_support}/widgetfinder.h
  ${_support}/xtestmain.h)
set_target_properties(meridane_testsupport PROPERTIES QT_TESTCASE_BUILDDIR ${CMAKE_BINARY_DIR}/tests)
target_link_libraries(meridane_testsupport PUBLIC meridane_testsupport_data meridane_gui)
target_precompile_headers(meridane_testsupport PRIVATE ${MERIDANE_PCH_GUI} <QTest> <QSignalSpy>
  ${_support}/patientwaits.h)
meridane_target_rules(meridane_testsupport)

# The second program of the tests of shared data (see dbhelper.cpp). A test
# that runs it calls meridane_use_dbhelper(<test>).
add_executable(meridane_dbhelper ${_support}/dbhelper.cpp)
target_link_libraries(meridane_dbhelper PRIVATE meridane_testsupport)
meridane_target_rules(meridane_dbhelper)
function(meridane_use_dbhelper test)
  target_compile_definitions(${test} PRIVATE MERIDANE_DBHELPER="$<TARGET_FILE:meridane_dbhelper>")
  add_dependencies(${test} meridane_dbhelper)
endfunction()

# Another program on a test's X display that owns the clipboard and the
# selection (see clipboardowner.cpp). A test that runs it calls
# meridane_use_clipboardowner(<test>).
add_executable(meridane_clipboardowner ${_support}/clipboardowner.cpp)
target_link_libraries(meridane_clipboardowner PRIVATE Qt6::Gui)
meridane_target_rules(meridane_clipboardowner)
function(meridane_use_clipboardowner test)
  target_compile_definitions(${test} PRIVATE MERIDANE_CLIPBOARDOWNER="$<TARGET_FILE:meridane_clipboardowner>")
  add_dependencies(${test} meridane_clipboardowner)
endfunction()
