# YxLibraryLinking.cmake - how our shared libraries bind their own symbols.
#
#   yx_bind_inside(<target>)
#       The library's references to its own functions, vtables and type
#       information bind to its own definitions when it is linked: no PLT hop
#       at run time, and no symbol the loader has to look up at start-up.
#       Every other data symbol it exports stays open to a program's
#       definition: a program that reads one of our variables directly holds
#       a copy of it (a copy relocation), which the library must use too, and a
#       template's static member must be one per process. The list of those is
#       taken from the library's objects right before it is linked
#       (YxDynamicList.cmake). A class's generated meta data is not exported
#       at all (yxlibrary.map): only code of the class's own library uses it.
set(YX_LINKING_DIR ${CMAKE_CURRENT_LIST_DIR})

function(yx_bind_inside target)
    set(list ${CMAKE_CURRENT_BINARY_DIR}/${target}.dynamic-list)
    add_custom_command(TARGET ${target} PRE_LINK
        COMMAND ${CMAKE_COMMAND} -DNM=${CMAKE_NM} -DOUTPUT=${list}
                "-DOBJECTS=$<TARGET_OBJECTS:${target}>" -P ${YX_LINKING_DIR}/YxDynamicList.cmake
        VERBATIM)
    target_link_options(${target} PRIVATE "LINKER:--dynamic-list=${list}"
        "LINKER:--version-script=${YX_LINKING_DIR}/yxlibrary.map")
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${YX_LINKING_DIR}/yxlibrary.map)
endfunction()
