# vantory_gtest_suites(TARGET TIMEOUT seconds-per-case [PREFIX text] [CASE_BY_CASE suite...]):
# one CTest entry per GoogleTest suite of TARGET, named after the suite (after PREFIX) and
# running it whole (--gtest_filter=Suite.*) in one process. The cases of a suite run one after
# another in it, each with its own temporary folders, so a suite costs one start of the
# (sanitized, large) test program instead of one per case. The suites named in CASE_BY_CASE
# need a process per case (what they test is read once per process): one entry per case. A
# suite of more than six cases is cut into shards of six (see gtest_suites_list.cmake).
#
# The list is read from the program after every build of it (as gtest_discover_tests does), so
# a new suite gets its entry without a change here. An entry passes or fails by the program's
# exit code; cases that skip themselves (GTEST_SKIP) say so in its output.
set(VANTORY_GTEST_SUITES_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/gtest_suites_list.cmake)

function(vantory_gtest_suites target)
  cmake_parse_arguments(ARG "" "TIMEOUT;PREFIX" "CASE_BY_CASE" ${ARGN})
  string(REPLACE ";" "," case_by_case "${ARG_CASE_BY_CASE}")
  set(base "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites")
  add_custom_command(
    TARGET ${target} POST_BUILD
    BYPRODUCTS "${base}_tests.cmake"
    COMMAND "${CMAKE_COMMAND}"
            -D "TEST_EXECUTABLE=$<TARGET_FILE:${target}>"
            -D "TEST_WORKING_DIR=${CMAKE_CURRENT_BINARY_DIR}"
            -D "TEST_TIMEOUT=${ARG_TIMEOUT}"
            -D "TEST_PREFIX=${ARG_PREFIX}"
            -D "CASE_BY_CASE=${case_by_case}"
            -D "CTEST_FILE=${base}_tests.cmake"
            -P "${VANTORY_GTEST_SUITES_SCRIPT}"
    VERBATIM)
  file(WRITE "${base}_include.cmake"
       "if(EXISTS \"${base}_tests.cmake\")\n"
       "  include(\"${base}_tests.cmake\")\n"
       "else()\n"
       "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\n"
       "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${base}_include.cmake")
endfunction()
