set(_support ${CMAKE_CURRENT_LIST_DIR})
add_library(meridane_testsupport STATIC
  ${_support}/failingiodevice.cpp ${_support}/failingiodevice.h
  ${_support}/freshcache.cpp ${_support}/freshcache.h
  ${_support}/modalanswer.h
  ${_support}/pdffile.h
  ${_support}/seamrecorder.cpp ${_support}/seamrecorder.h
  ${_support}/testdatabases.cpp ${_support}/testdatabases.h
  ${_support}/testenvironment.cpp ${_support}/testenvironment.h
  ${_support}/testmain.h
  ${_support}/widgetfinder.h)
set_target_properties(meridane_testsupport PROPERTIES QT_TESTCASE_BUILDDIR ${CMAKE_BINARY_DIR}/tests)
target_include_directories(meridane_testsupport PUBLIC ${_support} ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(meridane_testsupport PUBLIC
  Qt6::Test Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Sql Qt6::PrintSupport Qt6::WebEngineWidgets Qt6::WebChannel
  meridane_app meridane_journals meridane_todos meridane_records meridane_libraries
  meridane_exchange meridane_analysis meridane_widgets meridane_storage meridane_model)
target_compile_definitions(meridane_testsupport PUBLIC
  MERIDANE_BASIC_DB="${MERIDANE_BASIC_DB}"
  MERIDANE_MASTER_DB="${MERIDANE_MASTER_DB}"
  MERIDANE_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
target_precompile_headers(meridane_testsupport PRIVATE ${MERIDANE_PCH_HEADERS} <QtTest/QtTest>)
add_dependencies(meridane_testsupport meridane_databases)

# The second program of the tests of shared data (see dbhelper.cpp). A test
# that runs it calls meridane_use_dbhelper(<test>).
add_executable(meridane_dbhelper ${_support}/dbhelper.cpp)
target_link_libraries(meridane_dbhelper PRIVATE meridane_testsupport)
function(meridane_use_dbhelper test)
  target_compile_definitions(${test} PRIVATE MERIDANE_DBHELPER="$<TARGET_FILE:meridane_dbhelper>")
  add_dependencies(${test} meridane_dbhelper)
endfunction()
