meridane_add_test(tst_todoboxes SOURCES todos/tst_todoboxes.cpp LABELS todos DATA)
meridane_add_test(tst_todostore SOURCES todos/tst_todostore.cpp LABELS todos DATA)
meridane_add_test(tst_todolists SOURCES todos/tst_todolists.cpp LABELS todos LINKS meridane_todos)
meridane_add_test(tst_tododialogs SOURCES todos/tst_tododialogs.cpp LABELS todos LINKS meridane_todos)
meridane_add_test(tst_windowmgrtodos SOURCES todos/tst_windowmgrtodos.cpp todos/todofixture.h LABELS todos
  LINKS meridane_todos)
