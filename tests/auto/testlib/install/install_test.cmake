# cmake -P script run by CTest: install, build an outside project, run it.
#
# Inputs: YX_BUILD_DIR, YX_SCRATCH_DIR, YX_PROJECT_DIR, YX_GENERATOR,
# YX_CXX_COMPILER; optionally YX_CXX_FLAGS (a list: the sanitizer flags of
# the build, which the outside program must be built with too).

foreach(var YX_BUILD_DIR YX_SCRATCH_DIR YX_PROJECT_DIR YX_GENERATOR YX_CXX_COMPILER)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "install_test.cmake: ${var} is not set")
    endif()
endforeach()

set(prefix ${YX_SCRATCH_DIR}/prefix)
set(outside_build ${YX_SCRATCH_DIR}/build)
file(REMOVE_RECURSE ${YX_SCRATCH_DIR})
file(MAKE_DIRECTORY ${YX_SCRATCH_DIR})

function(run_step what)
    execute_process(COMMAND ${ARGN}
        RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "${what} failed (${rc}):\n${out}\n${err}")
    endif()
endfunction()

run_step("install" ${CMAKE_COMMAND} --install ${YX_BUILD_DIR} --prefix ${prefix})

# The layout users rely on.
set(expected_files
    include/YxTest/yxtest.h
    include/YxCore/yxglobal.h
    include/YxCore/yxobject.h
    bin/yxmeta
    lib/cmake/YxTest/YxTestConfig.cmake
    lib/cmake/YxTest/YxTestConfigVersion.cmake
    lib/cmake/YxTest/YxTestTargets.cmake
    lib/cmake/YxTest/YxMacros.cmake)
foreach(f IN LISTS expected_files)
    if(NOT EXISTS ${prefix}/${f})
        message(FATAL_ERROR "installed tree lacks ${f}")
    endif()
endforeach()
foreach(lib YxCore YxTest)
    file(GLOB found ${prefix}/lib*/lib${lib}.so)
    if(NOT found)
        message(FATAL_ERROR "installed tree lacks lib${lib}.so")
    endif()
endforeach()
file(GLOB_RECURSE private_headers ${prefix}/include/*_p.h)
if(private_headers)
    message(FATAL_ERROR "private headers were installed: ${private_headers}")
endif()

# PCRE2 is private to the shared YxCore: users must not need its package.
file(READ ${prefix}/lib/cmake/YxTest/YxTestTargets.cmake targets_text)
string(TOLOWER "${targets_text}" targets_text)
if(targets_text MATCHES "pcre")
    message(FATAL_ERROR "the exported targets name PCRE2, a private dependency of YxCore")
endif()

string(REPLACE ";" " " outside_flags "${YX_CXX_FLAGS}")
run_step("configure outside project"
    ${CMAKE_COMMAND} -S ${YX_PROJECT_DIR} -B ${outside_build} -G ${YX_GENERATOR}
        -DCMAKE_CXX_COMPILER=${YX_CXX_COMPILER}
        "-DCMAKE_CXX_FLAGS=${outside_flags}"
        "-DCMAKE_EXE_LINKER_FLAGS=${outside_flags}"
        -DCMAKE_PREFIX_PATH=${prefix})
run_step("build outside project" ${CMAKE_COMMAND} --build ${outside_build})

# Run the program directly: no library path set, the installed run path must
# be enough.
execute_process(COMMAND ${outside_build}/tst_installed
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc STREQUAL "0")
    message(FATAL_ERROR "tst_installed exited with ${rc}:\n${out}\n${err}")
endif()
set(expected_lines
    "********* Start testing of InstalledTest *********"
    "PASS   : InstalledTest::initTestCase()"
    "PASS   : InstalledTest::adds()"
    "SKIP   : InstalledTest::later() not written yet"
    "PASS   : InstalledTest::cleanupTestCase()"
    "Totals: 3 passed, 0 failed, 1 skipped, 0 blacklisted, "
    "********* Finished testing of InstalledTest *********")
foreach(line IN LISTS expected_lines)
    string(FIND "${out}" "${line}" pos)
    if(pos EQUAL -1)
        message(FATAL_ERROR "tst_installed output lacks \"${line}\":\n${out}")
    endif()
endforeach()

# yx_add_test registered the program with CTest in the outside project.
run_step("ctest in outside project" ${CMAKE_COMMAND} -E chdir ${outside_build}
    ctest --output-on-failure)
message(STATUS "installed package works")
