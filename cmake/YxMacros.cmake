# YxMacros.cmake - build helpers for programs that use YxCore and YxTest.
#
#   yx_generate_meta(<target> <files>...)
#       Runs the reflection generator on every given file that declares a
#       YX_OBJECT or YX_GADGET class. A header foo.h gets a translation unit
#       yxmeta_foo.cpp of its own; a source foo.cpp gets foo.yxmeta, which the
#       source includes at its end (#include "foo.yxmeta").
#
#   yx_add_test(<name> SOURCES <files>... [LIBRARIES <libs>...] [ARGS <args>...])
#       A test program linked with Yx::Test, registered with CTest.

include_guard(GLOBAL)

function(_yx_meta_tool out_var)
    if(TARGET yxmeta)
        set(${out_var} yxmeta PARENT_SCOPE)
    elseif(TARGET Yx::yxmeta)
        set(${out_var} Yx::yxmeta PARENT_SCOPE)
    else()
        message(FATAL_ERROR "yx_generate_meta: the yxmeta generator is not available")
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
            # meta-object at link time.
            file(STRINGS "${abs}" hits REGEX "(^|[^A-Za-z0-9_])(YX_OBJECT|YX_GADGET)([^A-Za-z0-9_]|$)")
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

function(yx_add_test name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;LIBRARIES;ARGS")
    if(NOT arg_SOURCES)
        message(FATAL_ERROR "yx_add_test(${name}): SOURCES is required")
    endif()
    add_executable(${name} ${arg_SOURCES})
    yx_generate_meta(${name} ${arg_SOURCES})
    target_link_libraries(${name} PRIVATE Yx::Test ${arg_LIBRARIES})
    add_test(NAME ${name} COMMAND ${name} ${arg_ARGS})
endfunction()
