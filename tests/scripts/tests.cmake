add_test(NAME install_data
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/install_data_test.sh ${PROJECT_SOURCE_DIR}/scripts/install-data.sh)
set_tests_properties(install_data PROPERTIES LABELS scripts)
