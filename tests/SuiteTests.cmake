# Run after a test program links (cmake -P): writes CTEST_FILE with one CTest
# test a GoogleTest suite of the program, "PREFIX.Suite", which runs all of
# the suite's cases in one process. A process a case would start the program
# and build its fixtures (for the game's tests, the whole game) once a case.
#   TEST_EXECUTABLE  the program
#   PREFIX           the tests' name prefix (the module)
#   TEST_TMP         the suite's temporary area (VORTANE_TEST_TMP)
#   COST             CTest's cost of one case: the costly suites start first
#   CTEST_FILE       the file written
execute_process(COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests
  OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE result TIMEOUT 60)
if(NOT result EQUAL 0)
  file(REMOVE "${CTEST_FILE}")
  message(FATAL_ERROR "${TEST_EXECUTABLE} --gtest_list_tests failed (${result}):\n${listing}${errors}")
endif()

# A suite's line starts in the first column ("Suite." or "Prefix/Suite.  #
# TypeParam = ..."); its cases follow, indented.
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(environment "VORTANE_TEST_TMP=${TEST_TMP};XDG_DATA_HOME=${TEST_TMP}/xdg-data")
set(script "")
set(suite "")
set(cases 0)
macro(add_suite)
  if(NOT suite STREQUAL "" AND NOT suite MATCHES "^DISABLED_" AND cases GREATER 0)
    math(EXPR cost "${cases} * ${COST}")
    string(APPEND script
      "add_test([==[${PREFIX}.${suite}]==] [==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${suite}.*]==])\n"
      "set_tests_properties([==[${PREFIX}.${suite}]==] PROPERTIES COST ${cost} LABELS ${PREFIX} ENVIRONMENT [==[${environment}]==])\n")
  endif()
endmacro()
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ #][^ ]*)\\.")
    set(next "${CMAKE_MATCH_1}")
    add_suite()
    set(suite "${next}")
    set(cases 0)
  elseif(line MATCHES "^  [^ ]" AND NOT line MATCHES "^  DISABLED_")
    math(EXPR cases "${cases} + 1")
  endif()
endforeach()
add_suite()
file(WRITE "${CTEST_FILE}" "${script}")
