foreach(test tst_timelinepage tst_timelineview tst_windowtimeline tst_categorypairs tst_themeanalyst)
  meridane_add_test(${test} SOURCES analysis/${test}.cpp analysis/analysisfixture.h LABELS analysis
    LINKS meridane_analysis)
endforeach()
meridane_add_test(tst_analysiswindows SOURCES analysis/tst_analysiswindows.cpp journals/managerfixture.h
  LABELS analysis LINKS meridane_analysis)
