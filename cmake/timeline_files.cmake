# cmake -DSYSTEM=<folder of the Debian web libraries> -DOWN=<resources/timeline>
#       -DOUT=<built data folder> -DSTAMP=<file> -P timeline_files.cmake
# Lays the timeline page's files into the built data folder, beside where the
# program writes "timeline.html": the widget's two folders and jQuery (under
# the name the page asks for) from the installed Debian packages, and the
# page's own script and style sheet.
foreach(required timeline_ajax/simile-ajax-api.js timeline_js/timeline-api.js jquery/jquery.min.js)
  if(NOT EXISTS "${SYSTEM}/${required}")
    message(FATAL_ERROR "${SYSTEM}/${required} is missing: install the Debian packages "
                        "libjs-simile-timeline and libjs-jquery (scripts/deps.sh)")
  endif()
endforeach()
file(MAKE_DIRECTORY "${OUT}")
file(COPY "${SYSTEM}/timeline_ajax" "${SYSTEM}/timeline_js" DESTINATION "${OUT}")
file(COPY_FILE "${SYSTEM}/jquery/jquery.min.js" "${OUT}/jquery-1.3.2.min.js" ONLY_IF_DIFFERENT)
file(COPY "${OWN}/jq-timeline.js" "${OWN}/style.css" DESTINATION "${OUT}")
file(TOUCH "${STAMP}")
