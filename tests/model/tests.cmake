meridane_add_test(tst_journalmodel SOURCES model/tst_journalmodel.cpp LABELS model DATA)
meridane_add_test(tst_todomodel SOURCES model/tst_todomodel.cpp LABELS model DATA)
meridane_add_test(tst_recordmodel SOURCES model/tst_recordmodel.cpp LABELS model DATA)
meridane_add_test(tst_librarymodel SOURCES model/tst_librarymodel.cpp LABELS model DATA)
