# Helpers shared by the layer libraries, the tests and the benchmarks.

# Headers every layer uses; precompiled once per library.
set(MERIDANE_PCH_HEADERS
  <QtCore/QtCore>
  <QtGui/QtGui>
  <QtWidgets/QtWidgets>
  <QtSql/QtSql>
)

# meridane_add_layer(<name> SOURCES ... DEPENDS ...)
# Creates the static library meridane_<name> for one layer under src/<name>.
function(meridane_add_layer name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  set(target meridane_${name})
  if(NOT ARG_SOURCES)
    set(ARG_SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/placeholder.cpp)
  endif()
  add_library(${target} STATIC ${ARG_SOURCES})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${target} PUBLIC
    Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Sql Qt6::PrintSupport ${ARG_DEPENDS})
  target_precompile_headers(${target} PRIVATE ${MERIDANE_PCH_HEADERS})
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  # The layers call each other both ways: repeat the cycle often enough for
  # the linker to resolve every symbol of the static libraries.
  set_property(TARGET ${target} PROPERTY LINK_INTERFACE_MULTIPLICITY 3)
endfunction()
