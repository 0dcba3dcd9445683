# Fails when a parameterised case prints as raw bytes in the test list: its struct needs a
# PrintTo (or the suite a name generator) so a failing case can be told from the list.
execute_process(COMMAND ${TESTS} --gtest_list_tests OUTPUT_VARIABLE listed RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${TESTS} --gtest_list_tests failed: ${status}")
endif()
string(REGEX MATCHALL "[^\n]*-byte object[^\n]*" raw "${listed}")
if(raw)
  string(REPLACE ";" "\n" raw "${raw}")
  message(FATAL_ERROR "cases listed as raw bytes:\n${raw}")
endif()
