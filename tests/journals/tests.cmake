meridane_add_test(tst_webeditview SOURCES journals/tst_webeditview.cpp LABELS journals)
