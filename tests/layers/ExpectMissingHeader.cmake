# cmake -DBUILD_DIR=... -DTARGET=... -DHEADER=... -P ExpectMissingHeader.cmake
# Builds one fixture target and exits non-zero only when its compile stops because HEADER is not
# on its include path; the test runs with WILL_FAIL, so that is its one way to pass. A build that
# succeeds, or fails for any other reason, exits zero and fails the test.
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${TARGET}
                OUTPUT_VARIABLE out ERROR_VARIABLE out RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 AND (out MATCHES "fatal error: ${HEADER}: No such file or directory"
                       OR out MATCHES "fatal error: '${HEADER}' file not found"))
  message(FATAL_ERROR "${TARGET}: ${HEADER} is out of reach, as it should be")
endif()
if(rc EQUAL 0)
  message(STATUS "${TARGET} compiled: ${HEADER} is visible to gameplay code")
else()
  message(STATUS "${TARGET} failed for another reason than a missing ${HEADER}:\n${out}")
endif()
