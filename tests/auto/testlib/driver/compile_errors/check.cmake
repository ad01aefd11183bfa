# Compiles SOURCE, which must fail with EXPECT among its diagnostics, in at
# most MAX_LINES lines of them: a missing operator is one telling error, not
# every operator the compiler knows. INCLUDES is a |-separated list.
string(REPLACE "|" ";" include_list "${INCLUDES}")
set(flags -std=c++17 -fsyntax-only)
foreach(dir IN LISTS include_list)
    list(APPEND flags "-I${dir}")
endforeach()
execute_process(COMMAND "${CXX}" ${flags} "${SOURCE}"
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(diagnostics "${out}${err}")
if(result EQUAL 0)
    message(FATAL_ERROR "${SOURCE} compiled, but must not")
endif()
string(FIND "${diagnostics}" "${EXPECT}" at)
if(at EQUAL -1)
    message(FATAL_ERROR "no \"${EXPECT}\" in the diagnostics:\n${diagnostics}")
endif()
string(REGEX MATCHALL "\n" newlines "${diagnostics}")
list(LENGTH newlines lines)
if(lines GREATER MAX_LINES)
    message(FATAL_ERROR "${lines} lines of diagnostics, more than ${MAX_LINES}:\n${diagnostics}")
endif()
message(STATUS "${lines} lines:\n${diagnostics}")
