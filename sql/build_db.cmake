# cmake -DSQLITE3=... -DOUT=file.jdb -DSQL_FILES="a.sql;b.sql" -P build_db.cmake
# Builds a database afresh from SQL files; a failing statement fails the build.
get_filename_component(_dir ${OUT} DIRECTORY)
file(MAKE_DIRECTORY ${_dir})
file(REMOVE ${OUT} ${OUT}.tmp)
foreach(_sql IN LISTS SQL_FILES)
  execute_process(COMMAND ${SQLITE3} -bail ${OUT}.tmp
                  INPUT_FILE ${_sql}
                  RESULT_VARIABLE _rc ERROR_VARIABLE _err)
  if(NOT _rc EQUAL 0)
    file(REMOVE ${OUT}.tmp)
    message(FATAL_ERROR "Building ${OUT} from ${_sql} failed: ${_err}")
  endif()
endforeach()
file(RENAME ${OUT}.tmp ${OUT})
