meridane_add_test(tst_keysafterclick SOURCES input/tst_keysafterclick.cpp LABELS input)
meridane_add_test(tst_inputafterwait SOURCES input/tst_inputafterwait.cpp LABELS input)
meridane_add_test(tst_keysymbols SOURCES input/tst_keysymbols.cpp LABELS input)
# The wheel changes a value only where the writer put the keyboard, on an X
# display of its own with and without a window manager.
meridane_add_x_test(tst_wheelrule SOURCES input/tst_wheelrule.cpp journals/managerfixture.h
  journals/entryeditorsupport.h records/recordfixture.h records/recordwriter.h LABELS input
  LINKS meridane_allwindows WINDOW_MANAGERS openbox)
meridane_add_test(tst_wheelfields SOURCES input/tst_wheelfields.cpp LABELS input)
meridane_add_test(tst_freshboxes SOURCES input/tst_freshboxes.cpp LABELS input)
meridane_add_test(tst_keysnamed SOURCES input/tst_keysnamed.cpp LABELS input)
# Input the window system sent to a window that went before the program read
# it, on an X display of its own with and without a window manager.
meridane_add_x_test(tst_clickwindowgone SOURCES input/tst_clickwindowgone.cpp LABELS input WINDOW_MANAGERS openbox)
