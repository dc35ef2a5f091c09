# Run after a test program is linked (tests/CMakeLists.txt): lists the program's test suites
# and writes the CTest file that registers one test per suite, "<program>.<suite>" (the
# program's name without "test_"), running all of the suite's cases in one process.
#   -DPROGRAM=<test program> -DNAME=<program's target> -DEMULATOR=<wrapper or empty>
#   -DWORKING_DIR=<folder> -DOUT=<CTest file> -DTIMEOUT=<seconds for the listing>
# The file also sets <target>_TESTS to the registered names, which the program's properties
# file reads.
execute_process(COMMAND "${PROGRAM}" --gtest_list_tests
    WORKING_DIRECTORY "${WORKING_DIR}" TIMEOUT ${TIMEOUT}
    OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "Listing the tests of ${PROGRAM} failed (${result}):\n${output}\n${errors}")
endif()

# One line a suite ("suite." or "prefix/suite.  # TypeParam = ..."), then one a case, indented.
# The brackets and semicolons a case's parameter may hold would split CMake's lists.
string(REGEX REPLACE "[][;]" "_" output "${output}")
string(REPLACE "\n" ";" lines "${output}")
set(suites)
set(suite)
foreach(line IN LISTS lines)
  if(line MATCHES "^Running main\\(\\)" OR line STREQUAL "")
    continue()
  elseif(line MATCHES "^  ")
    if(suite)
      math(EXPR cases_${suite} "${cases_${suite}} + 1")
    endif()
  else()
    string(REGEX REPLACE "\\.( *#.*)?$" "" suite "${line}")
    string(MAKE_C_IDENTIFIER "${suite}" suite)
    string(REGEX REPLACE "\\.( *#.*)?$" "" suite_${suite} "${line}")
    set(cases_${suite} 0)
    list(APPEND suites ${suite})
  endif()
endforeach()

string(REGEX REPLACE "^test_" "" program "${NAME}")
set(script "")
set(names)
foreach(id IN LISTS suites)
  set(gtest_suite "${suite_${id}}")
  set(test "${program}.${gtest_suite}")
  list(APPEND names "${test}")
  string(APPEND script "add_test([==[${test}]==] ${EMULATOR} [==[${PROGRAM}]==] [==[--gtest_filter=${gtest_suite}.*]==])\n")
  # A case that skips itself (GTEST_SKIP) shows as skipped only where it is the suite's only
  # case: the pattern would also mark a suite skipped whose other cases failed.
  set(skip "")
  if(cases_${id} EQUAL 1)
    set(skip " SKIP_REGULAR_EXPRESSION [==[\\[  SKIPPED \\]]==]")
  endif()
  string(APPEND script "set_tests_properties([==[${test}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKING_DIR}]==]${skip})\n")
endforeach()
list(JOIN names "]==] [==[" quoted)
string(APPEND script "set(${NAME}_TESTS [==[${quoted}]==])\n")
file(WRITE "${OUT}" "${script}")
