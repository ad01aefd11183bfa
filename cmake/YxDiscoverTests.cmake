# YxDiscoverTests.cmake - run by `cmake -P` after each build of a test
# program that yx_discover_tests() registered: asks the program for its test
# functions and data rows and writes the CTest file that registers one test
# per function without rows and per row.
#
# Input: YX_DISCOVER_CONFIG, a file setting YX_PROGRAM, YX_OUTPUT,
# YX_WORKING_DIRECTORY, YX_TIMEOUT, YX_LABELS (a list), and YX_ARGS_TEXT and
# YX_PROPERTIES_TEXT (arguments already quoted for the CTest file).
#
# Names and tags reach the CTest file as bracket arguments and are never
# taken apart as CMake lists, so spaces, colons, semicolons, brackets and
# non-ASCII bytes in a tag survive as they are.

cmake_policy(VERSION 3.25)

include("${YX_DISCOVER_CONFIG}")

include("${CMAKE_CURRENT_LIST_DIR}/YxMacros.cmake") # _yx_bracket_argument

# Runs the program with one listing option; its standard output goes to out.
function(_yx_ask out option)
    execute_process(COMMAND "${YX_PROGRAM}" ${option}
        WORKING_DIRECTORY "${YX_WORKING_DIRECTORY}"
        TIMEOUT ${YX_TIMEOUT}
        RESULT_VARIABLE rc OUTPUT_VARIABLE text ERROR_VARIABLE err)
    if(NOT rc STREQUAL "0")
        file(REMOVE "${YX_OUTPUT}")
        message(FATAL_ERROR "yx_discover_tests: \"${YX_PROGRAM} ${option}\" failed (${rc}):\n${err}")
    endif()
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

# Splits the next line off text (the variable named by text_var); a line is
# never treated as a list.
macro(_yx_next_line line_var text_var)
    string(FIND "${${text_var}}" "\n" _yx_nl)
    if(_yx_nl EQUAL -1)
        set(${line_var} "${${text_var}}")
        set(${text_var} "")
    else()
        string(SUBSTRING "${${text_var}}" 0 ${_yx_nl} ${line_var})
        math(EXPR _yx_nl "${_yx_nl} + 1")
        string(SUBSTRING "${${text_var}}" ${_yx_nl} -1 ${text_var})
    endif()
endmacro()

_yx_ask(functions -functions)
_yx_ask(datatags -datatags)

set(args "${YX_ARGS_TEXT}")
set(properties "${YX_PROPERTIES_TEXT}")
_yx_bracket_argument(program "${YX_PROGRAM}")
_yx_bracket_argument(workdir "${YX_WORKING_DIRECTORY}")
# A test is skipped when its report counts a skip and no failure; a skip
# that follows a failure must not hide it.
set(skip_regex "Totals: [0-9]+ passed, 0 failed, [1-9][0-9]* skipped")

set(content "# Generated after building ${YX_PROGRAM}; do not edit.\n")
set(seen "\n")
set(count 0)

# One test: the selection argument runs exactly that function or row.
function(_yx_add_test class selection)
    set(name "${class}.${selection}")
    string(FIND "${seen}" "\n${name}\n" hit)
    if(NOT hit EQUAL -1)
        return() # a repeated tag: the selection runs its first row only
    endif()
    set(seen "${seen}${name}\n" PARENT_SCOPE)
    _yx_bracket_argument(qname "${name}")
    _yx_bracket_argument(qselection "${selection}")
    set(labels "${class}")
    if(NOT "${YX_LABELS}" STREQUAL "")
        string(APPEND labels ";${YX_LABELS}")
    endif()
    _yx_bracket_argument(qlabels "${labels}")
    _yx_bracket_argument(qskip "${skip_regex}")
    string(APPEND content
        "add_test(${qname} ${program}${args} ${qselection})\n"
        "set_tests_properties(${qname} PROPERTIES LABELS ${qlabels} "
        "SKIP_REGULAR_EXPRESSION ${qskip} WORKING_DIRECTORY ${workdir}${properties})\n")
    set(content "${content}" PARENT_SCOPE)
    math(EXPR count "${count} + 1")
    set(count ${count} PARENT_SCOPE)
endfunction()

# -datatags: "Class function", "Class function tag",
# "Class function __global__ globaltag", "Class function tag __global__ globaltag".
# The rows of each function, keyed by function name, in listing order.
set(class "")
while(NOT datatags STREQUAL "")
    _yx_next_line(line datatags)
    string(FIND "${line}" " " space)
    if(space LESS 1)
        continue()
    endif()
    string(SUBSTRING "${line}" 0 ${space} class)
    math(EXPR space "${space} + 1")
    string(SUBSTRING "${line}" ${space} -1 rest)
    string(FIND "${rest}" " " space)
    if(space EQUAL -1)
        set(function "${rest}")
        set(row "")
    else()
        string(SUBSTRING "${rest}" 0 ${space} function)
        math(EXPR space "${space} + 1")
        string(SUBSTRING "${rest}" ${space} -1 tags)
        string(FIND "${tags}" " __global__ " split)
        if(tags MATCHES "^__global__ ")
            string(SUBSTRING "${tags}" 11 -1 row) # global rows only
        elseif(split EQUAL -1)
            set(row "${tags}")
        else()
            string(SUBSTRING "${tags}" 0 ${split} local)
            math(EXPR split "${split} + 12")
            string(SUBSTRING "${tags}" ${split} -1 global)
            set(row "${global}:${local}") # the form the command line selects
        endif()
    endif()
    if(NOT DEFINED "rows_of_${function}")
        set("rows_of_${function}" "")
        set("has_rows_${function}" FALSE)
    endif()
    if(space EQUAL -1)
        continue()
    endif()
    set("has_rows_${function}" TRUE)
    string(APPEND "rows_of_${function}" "${row}\n")
endwhile()

# -functions: "name()" per line, in running order.
while(NOT functions STREQUAL "")
    _yx_next_line(line functions)
    if(NOT line MATCHES "^(.+)\\(\\)$")
        continue()
    endif()
    set(function "${CMAKE_MATCH_1}")
    if(NOT DEFINED "rows_of_${function}")
        file(REMOVE "${YX_OUTPUT}")
        message(FATAL_ERROR "yx_discover_tests: ${YX_PROGRAM} lists ${function}() "
            "but no data tags for it")
    endif()
    if(NOT has_rows_${function})
        _yx_add_test("${class}" "${function}")
        continue()
    endif()
    set(rows "${rows_of_${function}}")
    while(NOT rows STREQUAL "")
        _yx_next_line(row rows)
        _yx_add_test("${class}" "${function}:${row}")
    endwhile()
endwhile()

if(count EQUAL 0)
    # No test function at all: the program as a whole is the test, so that
    # its own complaint shows instead of an empty, green test list.
    get_filename_component(name "${YX_PROGRAM}" NAME)
    _yx_bracket_argument(qname "${name}")
    string(APPEND content "add_test(${qname} ${program}${args})\n"
        "set_tests_properties(${qname} PROPERTIES WORKING_DIRECTORY ${workdir}${properties})\n")
endif()

file(WRITE "${YX_OUTPUT}.new" "${content}")
file(RENAME "${YX_OUTPUT}.new" "${YX_OUTPUT}")
