# Builds one probe that includes a header of a layer above its own. It must fail, and for the
# reason meant: the header is not found. Any other outcome fails the test.
file(READ ${CMAKE_CURRENT_LIST_DIR}/../../${SOURCE} source)
string(REGEX MATCH "#include \"([^\"]+)\"" _ "${source}")
set(header ${CMAKE_MATCH_1})
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${TARGET}
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(result EQUAL 0)
  message(FATAL_ERROR "${TARGET} built: ${header} is reachable from a lower layer")
endif()
string(FIND "${out}${err}" "${header}: No such file" at)
if(at EQUAL -1)
  message(FATAL_ERROR "${TARGET} failed for another reason than ${header} not found:\n${out}${err}")
endif()
message(STATUS "${header} does not resolve from ${TARGET}, as it must not")
