meridane_add_test(tst_xmlfilewriter SOURCES exchange/tst_xmlfilewriter.cpp LABELS exchange DATA LINKS meridane_exchange)
meridane_add_test(tst_journalxml SOURCES exchange/tst_journalxml.cpp LABELS exchange DATA LINKS meridane_exchange)
meridane_add_test(tst_journalxmlspread SOURCES exchange/tst_journalxmlspread.cpp LABELS exchange DATA LINKS meridane_exchange)
meridane_add_test(tst_journalfiles SOURCES exchange/tst_journalfiles.cpp LABELS exchange DATA LINKS meridane_exchange)
meridane_add_test(tst_promptexchange SOURCES exchange/tst_promptexchange.cpp LABELS exchange DATA LINKS meridane_exchange)
meridane_add_test(tst_recordexchange SOURCES exchange/tst_recordexchange.cpp LABELS exchange DATA LINKS meridane_exchange)
meridane_add_test(tst_todoxml SOURCES exchange/tst_todoxml.cpp LABELS exchange DATA LINKS meridane_exchange)
meridane_add_test(tst_xbel SOURCES exchange/tst_xbel.cpp LABELS exchange DATA LINKS meridane_exchange)
meridane_add_test(tst_categoryxml SOURCES exchange/tst_categoryxml.cpp LABELS exchange DATA LINKS meridane_exchange)
meridane_add_test(tst_importbounds SOURCES exchange/tst_importbounds.cpp LABELS exchange DATA LINKS meridane_exchange)
meridane_add_test(tst_fuzzseeds SOURCES exchange/tst_fuzzseeds.cpp exchange/fuzz/fuzzreaders.cpp LABELS exchange DATA LINKS meridane_exchange)
meridane_add_test(tst_importwizards SOURCES exchange/wizards/tst_importwizards.cpp exchange/wizards/wizardwalker.h
  LABELS exchange wizards LINKS meridane_wizards)
meridane_add_test(tst_exportwizards SOURCES exchange/wizards/tst_exportwizards.cpp exchange/wizards/wizardwalker.h
  LABELS exchange wizards LINKS meridane_wizards)
meridane_add_test(tst_managerwizards SOURCES exchange/wizards/tst_managerwizards.cpp exchange/wizards/wizardwalker.h
  LABELS exchange wizards LINKS meridane_wizards)
meridane_add_test(tst_longstores SOURCES exchange/wizards/tst_longstores.cpp exchange/wizards/wizardwalker.h
  LABELS exchange wizards LINKS meridane_wizards)
meridane_add_test(tst_wizardchoices SOURCES exchange/wizards/tst_wizardchoices.cpp exchange/wizards/wizardwalker.h
  LABELS exchange wizards LINKS meridane_wizards)
meridane_add_test(tst_exporttargets SOURCES exchange/tst_exporttargets.cpp LABELS exchange DATA LINKS meridane_exchange)
