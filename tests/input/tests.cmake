meridane_add_test(tst_keysafterclick SOURCES input/tst_keysafterclick.cpp LABELS input)
meridane_add_test(tst_inputafterwait SOURCES input/tst_inputafterwait.cpp LABELS input)
meridane_add_test(tst_keysymbols SOURCES input/tst_keysymbols.cpp LABELS input)
