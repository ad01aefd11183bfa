# YxDynamicList.cmake - writes the dynamic list of yx_bind_inside
# (YxLibraryLinking.cmake): every data symbol that the objects define and
# export, but vtables, VTTs, construction vtables and type information, which
# programs only point to, and the generated meta data, which stays local.
#   cmake -DNM=<nm> -DOUTPUT=<file> -DOBJECTS=<object;...> -P YxDynamicList.cmake
execute_process(COMMAND ${NM} -g --defined-only ${OBJECTS}
    OUTPUT_VARIABLE symbols RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${NM} could not list the symbols of the library's objects")
endif()
string(REGEX MATCHALL "[^\n]+" lines "${symbols}")
set(names)
foreach(line IN LISTS lines)
    if(line MATCHES "^[0-9a-fA-F]+ [BDGRSVu] ([^ ]+)$")
        set(name ${CMAKE_MATCH_1})
        if(NOT name MATCHES "^_ZT[CISTV]" AND NOT name MATCHES "12yx_meta_data")
            list(APPEND names ${name})
        endif()
    endif()
endforeach()
list(REMOVE_DUPLICATES names)
list(SORT names)
set(text "{\n")
foreach(name IN LISTS names)
    string(APPEND text "  \"${name}\";\n")
endforeach()
string(APPEND text "};\n")
file(WRITE ${OUTPUT} "${text}")
