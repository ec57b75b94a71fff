# Run by vantory_gtest_suites after a build: lists the program's suites and writes one add_test
# per suite (one per case for the suites in CASE_BY_CASE, a comma-separated list; shards of a
# large suite) into CTEST_FILE.
#   -D TEST_EXECUTABLE=… -D TEST_WORKING_DIR=… -D TEST_TIMEOUT=… -D TEST_PREFIX=… -D CASE_BY_CASE=…
#   -D CTEST_FILE=…
cmake_minimum_required(VERSION 3.25)
execute_process(
  COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests
  WORKING_DIRECTORY "${TEST_WORKING_DIR}"
  TIMEOUT 60
  OUTPUT_VARIABLE listing
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cannot list the suites of ${TEST_EXECUTABLE} (${status}):\n${listing}")
endif()

# Suite lines start in the first column and end with a dot ("Suite." or "Prefix/Suite/0.",
# possibly followed by "  # TypeParam = …"); case lines are indented.
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suites "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
    set(suite "${CMAKE_MATCH_1}")
    list(APPEND suites "${suite}")
    set("cases_${suite}" 0)
  elseif(line MATCHES "^  ([^ ]+)" AND DEFINED suite)
    math(EXPR "cases_${suite}" "${cases_${suite}} + 1")
    list(APPEND "names_${suite}" "${CMAKE_MATCH_1}")
  endif()
endforeach()

# An entry's time limit is TEST_TIMEOUT for each of its cases. Each keeps a processor busy: it
# takes one "cpu" slot of the resource file `make test` gives CTest (without one, none is counted).
string(REPLACE "," ";" case_by_case "${CASE_BY_CASE}")
set(script "")
macro(add_entry name filter timeout env)
  string(APPEND script
         "add_test([==[${name}]==] [==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${filter}]==])\n"
         "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${TEST_WORKING_DIR}]==]"
         " TIMEOUT ${timeout} ENVIRONMENT [==[${env}]==] RESOURCE_GROUPS cpu:1)\n")
endmacro()
# A large suite would run its cases one after another while the other processors wait, so it is
# cut into shards of at most SHARD_CASES cases (GoogleTest's own sharding over the suite's cases:
# GTEST_TOTAL_SHARDS and GTEST_SHARD_INDEX), each its own entry "Suite/i-of-n".
set(SHARD_CASES 6)
foreach(suite IN LISTS suites)
  if(suite IN_LIST case_by_case)
    foreach(case IN LISTS "names_${suite}")
      add_entry("${TEST_PREFIX}${suite}.${case}" "${suite}.${case}" "${TEST_TIMEOUT}" "")
    endforeach()
  elseif(cases_${suite} GREATER SHARD_CASES)
    math(EXPR shards "(${cases_${suite}} + ${SHARD_CASES} - 1) / ${SHARD_CASES}")
    math(EXPR last "${shards} - 1")
    math(EXPR timeout "${SHARD_CASES} * ${TEST_TIMEOUT}")
    foreach(i RANGE ${last})
      math(EXPR n "${i} + 1")
      add_entry("${TEST_PREFIX}${suite}/${n}-of-${shards}" "${suite}.*" "${timeout}"
                "GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${i}")
    endforeach()
  else()
    math(EXPR timeout "${cases_${suite}} * ${TEST_TIMEOUT}")
    add_entry("${TEST_PREFIX}${suite}" "${suite}.*" "${timeout}" "")
  endif()
endforeach()
file(WRITE "${CTEST_FILE}" "${script}")
