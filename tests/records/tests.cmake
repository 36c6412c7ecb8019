meridane_add_test(tst_recordform SOURCES records/tst_recordform.cpp records/recordfixture.h LABELS records LINKS meridane_records)
meridane_add_test(tst_recordmanager SOURCES records/tst_recordmanager.cpp records/recordfixture.h records/recordwriter.h
  LABELS records LINKS meridane_todos)
meridane_add_test(tst_recordreferences SOURCES records/tst_recordreferences.cpp records/recordfixture.h
  journals/managerfixture.h LABELS records LINKS meridane_records)
meridane_add_test(tst_templateeditor SOURCES records/tst_templateeditor.cpp records/recordfixture.h LABELS records LINKS meridane_records)
meridane_add_test(tst_templatefolders SOURCES records/tst_templatefolders.cpp records/recordfixture.h LABELS records
  LINKS meridane_records meridane_wizards)
meridane_add_test(tst_recordunits SOURCES records/tst_recordunits.cpp records/recordfixture.h LABELS records LINKS meridane_records)
meridane_add_test(tst_choicehandback SOURCES records/tst_choicehandback.cpp records/recordfixture.h
  journals/managerfixture.h journals/entryeditorsupport.h libraries/addressbookfixture.h libraries/libraryfixture.h
  LABELS records LINKS meridane_allwindows)
meridane_add_test(tst_recordimportwizard SOURCES records/tst_recordimportwizard.cpp records/recordfixture.h
  exchange/wizards/wizardwalker.h LABELS records wizards LINKS meridane_wizards)
