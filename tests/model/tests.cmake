meridane_add_test(tst_journalmodel SOURCES model/tst_journalmodel.cpp LABELS model DATA)
