# A real X display of a program's own (xdisplay.h), for the benchmarks and
# the tests that run the windows on one. Included by both; defined once.
if(NOT TARGET meridane_xdisplay)
  add_library(meridane_xdisplay STATIC ${CMAKE_CURRENT_LIST_DIR}/xdisplay.cpp ${CMAKE_CURRENT_LIST_DIR}/xdisplay.h
    ${CMAKE_CURRENT_LIST_DIR}/xwindows.cpp ${CMAKE_CURRENT_LIST_DIR}/xwindows.h)
  target_include_directories(meridane_xdisplay PUBLIC ${CMAKE_CURRENT_LIST_DIR})
  target_link_libraries(meridane_xdisplay PUBLIC Qt6::Core PRIVATE ${CMAKE_DL_LIBS})
  meridane_target_rules(meridane_xdisplay)
endif()
