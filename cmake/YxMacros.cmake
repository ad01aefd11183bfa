# YxMacros.cmake - build helpers for programs that use YxCore and YxTest.
#
#   yx_generate_meta(<target> <files>...)
#       Runs the reflection generator on every given file that declares a
#       YX_OBJECT or YX_GADGET class. A header foo.h gets a translation unit
#       yxmeta_foo.cpp of its own; a source foo.cpp gets foo.yxmeta, which the
#       source includes at its end (#include "foo.yxmeta").
#
#   yx_add_test(<name> SOURCES <files>... [LIBRARIES <libs>...] [ARGS <args>...]
#               [DISCOVER])
#       A test program linked with Yx::Test, registered with CTest as one
#       test; with DISCOVER, as one test per test function and data row
#       (yx_discover_tests); with RUNNER, as one test run by yxtestrunner,
#       which spreads the functions over parallel worker processes and
#       survives crashes (RUNNER_ARGS: its options, such as -j 4; ARGS then
#       go to the program, and must be options).
#
#   yx_discover_tests(<target> [ARGS <args>...] [LABELS <labels>...]
#                     [WORKING_DIRECTORY <dir>] [PROPERTIES <name> <value>...]
#                     [DISCOVERY_TIMEOUT <seconds>])
#       After each build of <target>, asks the program for its test
#       functions (-functions) and data rows (-datatags) and registers with
#       CTest one test per function without rows, <Class>.<function>, and one
#       per data row, <Class>.<function>:<tag> (with global data
#       <Class>.<function>:<global>:<tag>). Each runs just that selection,
#       with ARGS before it; a test whose report counts a skip and no failure
#       shows as skipped; each is labelled with the class name and LABELS.
#       PROPERTIES are set on every test. A program with no test function is
#       registered as one test under its own name.
#
#   yx_add_resources(<target> [PREFIX <prefix>] FILES <files>...)
#       Compiles the files into the target (which links Yx::Core); the
#       program reads each at ":<prefix>/<path>", where <path> is the file's
#       path relative to the calling CMakeLists.txt (for a file generated in
#       the current build directory, given by its absolute path: relative to
#       that directory) and <prefix> defaults to "/". Directories are implied
#       by the paths.

include_guard(GLOBAL)

set(_YX_MACROS_DIR ${CMAKE_CURRENT_LIST_DIR})

function(_yx_meta_tool out_var)
    if(TARGET yxmeta)
        set(${out_var} yxmeta PARENT_SCOPE)
    elseif(TARGET Yx::yxmeta)
        set(${out_var} Yx::yxmeta PARENT_SCOPE)
    else()
        message(FATAL_ERROR "yx_generate_meta: the yxmeta generator is not available")
    endif()
endfunction()

function(_yx_embed_tool out_var)
    if(TARGET yxembed)
        set(${out_var} yxembed PARENT_SCOPE)
    elseif(TARGET Yx::yxembed)
        set(${out_var} Yx::yxembed PARENT_SCOPE)
    else()
        message(FATAL_ERROR "yx_add_resources: the yxembed tool is not available")
    endif()
endfunction()

function(yx_generate_meta target)
    _yx_meta_tool(tool)
    set(outdir ${CMAKE_CURRENT_BINARY_DIR}/yxmeta_${target})
    set(need_include_dir FALSE)
    foreach(file IN LISTS ARGN)
        get_filename_component(abs "${file}" ABSOLUTE)
        if(NOT EXISTS "${abs}")
            continue() # the target itself reports the missing source
        endif()
        get_filename_component(base "${abs}" NAME_WE)
        get_filename_component(ext "${abs}" LAST_EXT)
        if(ext MATCHES "^\\.(h|hh|hpp|hxx)$")
            # A header costs a translation unit of its own, so only headers
            # that name a marker are processed. The scan is loose on purpose
            # (any line, comments included): a header without a reflected
            # class merely yields an empty unit, a missed one an undefined
            # meta-object at link time. Slots and signals count too, so that
            # the generator can report a class that lacks its YX_OBJECT.
            file(STRINGS "${abs}" hits
                 REGEX "(^|[^A-Za-z0-9_])(YX_OBJECT|YX_GADGET|YX_SLOTS|YX_SIGNALS|YX_INVOKABLE)([^A-Za-z0-9_]|$)")
            if(NOT hits)
                continue()
            endif()
            set(out ${outdir}/yxmeta_${base}.cpp)
            add_custom_command(OUTPUT ${out}
                COMMAND ${tool} --include "${abs}" -o "${out}" "${abs}"
                DEPENDS "${abs}" ${tool}
                COMMENT "yxmeta ${file}"
                VERBATIM)
            target_sources(${target} PRIVATE ${out})
        elseif(ext MATCHES "^\\.(cpp|cc|cxx|c\\+\\+)$")
            # Every source gets its .yxmeta, even one without a reflected
            # class: whether the source declares one is then decided when
            # it is built, not when the project was configured, and the
            # closing #include "<basename>.yxmeta" always finds its file.
            set(out ${outdir}/${base}.yxmeta)
            add_custom_command(OUTPUT ${out}
                COMMAND ${tool} -o "${out}" "${abs}"
                DEPENDS "${abs}" ${tool}
                COMMENT "yxmeta ${file}"
                VERBATIM)
            target_sources(${target} PRIVATE ${out})
            set_source_files_properties(${out} PROPERTIES HEADER_FILE_ONLY TRUE)
            set(need_include_dir TRUE)
        endif()
    endforeach()
    if(need_include_dir)
        target_include_directories(${target} PRIVATE ${outdir})
    endif()
endfunction()

function(_yx_runner_tool out_var)
    if(TARGET yxtestrunner)
        set(${out_var} $<TARGET_FILE:yxtestrunner> PARENT_SCOPE)
    elseif(TARGET Yx::yxtestrunner)
        set(${out_var} $<TARGET_FILE:Yx::yxtestrunner> PARENT_SCOPE)
    else()
        message(FATAL_ERROR "yx_add_test(... RUNNER): yxtestrunner is not available")
    endif()
endfunction()

function(yx_add_test name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "DISCOVER;RUNNER" "" "SOURCES;LIBRARIES;ARGS;RUNNER_ARGS")
    if(NOT arg_SOURCES)
        message(FATAL_ERROR "yx_add_test(${name}): SOURCES is required")
    endif()
    add_executable(${name} ${arg_SOURCES})
    yx_generate_meta(${name} ${arg_SOURCES})
    target_link_libraries(${name} PRIVATE Yx::Test ${arg_LIBRARIES})
    # For YXFINDTESTDATA and the main source path: where the compiler runs
    # (the top build directory with Ninja) and where the sources are.
    if(CMAKE_GENERATOR MATCHES "Ninja")
        set(compile_dir "${CMAKE_BINARY_DIR}")
    else()
        set(compile_dir "${CMAKE_CURRENT_BINARY_DIR}")
    endif()
    target_compile_definitions(${name} PRIVATE
        "YX_TESTCASE_BUILDDIR=\"${compile_dir}\""
        "YX_TESTCASE_SOURCEDIR=\"${CMAKE_CURRENT_SOURCE_DIR}\"")
    if(arg_DISCOVER)
        yx_discover_tests(${name} ARGS ${arg_ARGS})
    elseif(arg_RUNNER)
        _yx_runner_tool(runner)
        set(program_args)
        if(arg_ARGS)
            set(program_args -- ${arg_ARGS})
        endif()
        add_test(NAME ${name}
            COMMAND ${runner} ${arg_RUNNER_ARGS} $<TARGET_FILE:${name}> ${program_args})
    else()
        add_test(NAME ${name} COMMAND ${name} ${arg_ARGS})
    endif()
endfunction()

# The value as a bracket argument, whatever it contains.
function(_yx_bracket_argument out text)
    set(eq "")
    while(TRUE)
        string(FIND "${text}" "]${eq}]" hit)
        if(hit EQUAL -1)
            break()
        endif()
        string(APPEND eq "=")
    endwhile()
    set(${out} "[${eq}[${text}]${eq}]" PARENT_SCOPE)
endfunction()

# Discovery runs after the build, not when CTest starts: listing needs the
# program only once per build, and `ctest -N` shows the tests at once. The
# CTest file it writes is included through TEST_INCLUDE_FILES; before the
# first build a placeholder test says what is missing.
function(yx_discover_tests target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "WORKING_DIRECTORY;DISCOVERY_TIMEOUT"
        "ARGS;LABELS;PROPERTIES")
    if(NOT TARGET ${target})
        message(FATAL_ERROR "yx_discover_tests(${target}): no such target")
    endif()
    if(NOT arg_WORKING_DIRECTORY)
        set(arg_WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    endif()
    if(NOT arg_DISCOVERY_TIMEOUT)
        set(arg_DISCOVERY_TIMEOUT 60)
    endif()
    set(base ${CMAKE_CURRENT_BINARY_DIR}/${target}_yxtests)
    set(tests_file ${base}.cmake)

    # ARGS and PROPERTIES reach the CTest file as ready-made arguments, so
    # that a value holding a list (ENVIRONMENT "A=1;B=2") stays one value.
    set(config "")
    foreach(var ARGS PROPERTIES)
        set(text "")
        foreach(item IN LISTS arg_${var})
            _yx_bracket_argument(q "${item}")
            string(APPEND text " ${q}")
        endforeach()
        _yx_bracket_argument(q "${text}")
        string(APPEND config "set(YX_${var}_TEXT ${q})\n")
    endforeach()
    _yx_bracket_argument(labels "${arg_LABELS}")
    string(APPEND config "set(YX_LABELS ${labels})\n")
    _yx_bracket_argument(workdir "${arg_WORKING_DIRECTORY}")
    _yx_bracket_argument(output "${tests_file}")
    string(APPEND config
        "set(YX_PROGRAM [==[$<TARGET_FILE:${target}>]==])\n"
        "set(YX_OUTPUT ${output})\n"
        "set(YX_WORKING_DIRECTORY ${workdir})\n"
        "set(YX_TIMEOUT ${arg_DISCOVERY_TIMEOUT})\n")
    get_property(multi_config GLOBAL PROPERTY GENERATOR_IS_MULTI_CONFIG)
    if(multi_config)
        set(config_file ${base}_config_$<CONFIG>.cmake)
    else()
        set(config_file ${base}_config.cmake)
        # A changed configuration relinks the program, which discovers anew.
        set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${config_file})
    endif()
    file(GENERATE OUTPUT ${config_file} CONTENT "${config}")

    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND ${CMAKE_COMMAND} -DYX_DISCOVER_CONFIG=${config_file}
            -P ${_YX_MACROS_DIR}/YxDiscoverTests.cmake
        BYPRODUCTS ${tests_file}
        COMMENT "Discovering the tests of ${target}"
        VERBATIM)

    _yx_bracket_argument(quoted_tests_file "${tests_file}")
    _yx_bracket_argument(placeholder "${target}_NOT_BUILT")
    file(WRITE ${base}_include.cmake
        "if(EXISTS ${quoted_tests_file})\n"
        "    include(${quoted_tests_file})\n"
        "else()\n"
        "    add_test(${placeholder} ${placeholder})\n"
        "endif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${base}_include.cmake)
endfunction()

function(yx_add_resources target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "PREFIX" "FILES")
    if(NOT arg_FILES)
        message(FATAL_ERROR "yx_add_resources(${target}): FILES is required")
    endif()
    set(prefix "/")
    if(DEFINED arg_PREFIX)
        set(prefix "${arg_PREFIX}")
    endif()
    if(NOT prefix MATCHES "^/")
        set(prefix "/${prefix}")
    endif()
    if(NOT prefix MATCHES "/$")
        string(APPEND prefix "/")
    endif()
    _yx_embed_tool(tool)

    # Several calls for one target each get a source of their own.
    get_property(count TARGET ${target} PROPERTY YX_RESOURCE_SOURCES)
    if(NOT count)
        set(count 0)
    endif()
    math(EXPR count "${count} + 1")
    set_property(TARGET ${target} PROPERTY YX_RESOURCE_SOURCES ${count})
    set(out ${CMAKE_CURRENT_BINARY_DIR}/yxembed_${target}_${count}.cpp)

    set(args)
    set(inputs)
    foreach(file IN LISTS arg_FILES)
        get_filename_component(abs "${file}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
        if(NOT EXISTS "${abs}" AND EXISTS "${CMAKE_CURRENT_BINARY_DIR}/${file}")
            get_filename_component(abs "${file}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_BINARY_DIR}")
        endif()
        string(FIND "${abs}" "${CMAKE_CURRENT_BINARY_DIR}/" in_build)
        if(in_build EQUAL 0)
            file(RELATIVE_PATH rel "${CMAKE_CURRENT_BINARY_DIR}" "${abs}")
        else()
            file(RELATIVE_PATH rel "${CMAKE_CURRENT_SOURCE_DIR}" "${abs}")
        endif()
        list(APPEND args --file "${prefix}${rel}" "${abs}")
        list(APPEND inputs "${abs}")
    endforeach()
    add_custom_command(OUTPUT ${out}
        COMMAND ${tool} -o "${out}" ${args}
        DEPENDS ${inputs} ${tool}
        COMMENT "yxembed ${target}"
        VERBATIM)
    target_sources(${target} PRIVATE ${out})
endfunction()
