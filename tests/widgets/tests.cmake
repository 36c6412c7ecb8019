meridane_add_test(tst_dialoggeneric SOURCES widgets/tst_dialoggeneric.cpp LABELS widgets)
meridane_add_test(tst_entryeditlines SOURCES widgets/tst_entryeditlines.cpp LABELS widgets)
meridane_add_test(tst_dialogpreferences SOURCES widgets/tst_dialogpreferences.cpp LABELS widgets)
meridane_add_test(tst_dialogabout SOURCES widgets/tst_dialogabout.cpp LABELS widgets)
meridane_add_test(tst_filtermodels SOURCES widgets/tst_filtermodels.cpp LABELS widgets)
meridane_add_test(tst_taglists SOURCES widgets/tst_taglists.cpp widgets/fakeowners.h LABELS widgets)
meridane_add_test(tst_itemlists SOURCES widgets/tst_itemlists.cpp widgets/fakeowners.h LABELS widgets)
meridane_add_test(tst_savemerge SOURCES widgets/tst_savemerge.cpp LABELS widgets)
meridane_add_test(tst_keptvalue SOURCES widgets/tst_keptvalue.cpp LABELS widgets)
meridane_add_test(tst_noticebar SOURCES widgets/tst_noticebar.cpp LABELS widgets)
meridane_add_test(tst_noticeplaces SOURCES widgets/tst_noticeplaces.cpp LABELS widgets)
meridane_add_test(tst_seams SOURCES widgets/tst_seams.cpp LABELS widgets)
meridane_add_x_test(tst_emptyclipboard SOURCES widgets/tst_emptyclipboard.cpp widgets/formwindows.h
  journals/managerfixture.h journals/entryeditorsupport.h libraries/addressbookfixture.h libraries/libraryfixture.h
  records/recordfixture.h LABELS widgets LINKS meridane_allwindows WINDOW_MANAGERS openbox)
meridane_add_test(tst_formpaste SOURCES widgets/tst_formpaste.cpp widgets/formwindows.h journals/hostilefiles.h
  journals/managerfixture.h journals/entryeditorsupport.h libraries/addressbookfixture.h libraries/libraryfixture.h
  records/recordfixture.h LABELS widgets LINKS meridane_allwindows)
meridane_add_x_test(tst_formpasteonx SOURCES widgets/tst_formpasteonx.cpp widgets/formwindows.h
  journals/hostilefiles.h journals/managerfixture.h journals/entryeditorsupport.h libraries/addressbookfixture.h
  libraries/libraryfixture.h records/recordfixture.h LABELS widgets LINKS meridane_allwindows
  WINDOW_MANAGERS openbox)
meridane_use_clipboardowner(tst_formpasteonx)
meridane_add_test(tst_longtext SOURCES widgets/tst_longtext.cpp LABELS widgets)
