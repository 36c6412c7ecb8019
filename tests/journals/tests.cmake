meridane_add_test(tst_highlighter SOURCES journals/tst_highlighter.cpp LABELS journals)
meridane_add_test(tst_dialogfind SOURCES journals/tst_dialogfind.cpp LABELS journals)
meridane_add_test(tst_webeditview SOURCES journals/tst_webeditview.cpp LABELS journals)
meridane_add_test(tst_htmleditor SOURCES journals/tst_htmleditor.cpp LABELS journals)
