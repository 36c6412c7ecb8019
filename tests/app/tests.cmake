meridane_add_test(tst_startup SOURCES app/tst_startup.cpp LABELS app)
target_compile_definitions(tst_startup PRIVATE MERIDANE_BINARY="$<TARGET_FILE:meridane>")
add_dependencies(tst_startup meridane)

meridane_add_test(tst_master SOURCES app/tst_master.cpp LABELS app)
