meridane_add_test(tst_librarylists SOURCES libraries/tst_librarylists.cpp libraries/libraryfixture.h
  LABELS libraries LINKS meridane_libraries)
meridane_add_test(tst_librarychoosers SOURCES libraries/tst_librarychoosers.cpp libraries/libraryfixture.h
  LABELS libraries LINKS meridane_libraries)
meridane_add_test(tst_libraryframe SOURCES libraries/tst_libraryframe.cpp libraries/libraryfixture.h
  LABELS libraries LINKS meridane_libraries)
meridane_add_test(tst_windowbookmarks SOURCES libraries/tst_windowbookmarks.cpp libraries/libraryfixture.h
  LABELS libraries LINKS meridane_libraries)
meridane_add_test(tst_bookmarkpicker SOURCES libraries/tst_bookmarkpicker.cpp libraries/libraryfixture.h
  LABELS libraries LINKS meridane_allwindows meridane_libraries)
meridane_add_test(tst_windowprompts SOURCES libraries/tst_windowprompts.cpp libraries/libraryfixture.h
  LABELS libraries LINKS meridane_allwindows meridane_libraries)
meridane_add_test(tst_addresslists SOURCES libraries/tst_addresslists.cpp libraries/libraryfixture.h
  LABELS libraries LINKS meridane_libraries)
meridane_add_test(tst_windowcontacts SOURCES libraries/tst_windowcontacts.cpp libraries/addressbookfixture.h
  libraries/libraryfixture.h LABELS libraries LINKS meridane_allwindows meridane_libraries)
meridane_add_test(tst_windowplaces SOURCES libraries/tst_windowplaces.cpp libraries/addressbookfixture.h
  libraries/libraryfixture.h LABELS libraries LINKS meridane_allwindows meridane_libraries)
