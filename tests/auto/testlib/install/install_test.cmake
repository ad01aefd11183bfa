# cmake -P script run by CTest: install, build an outside project, run it.
#
# Inputs: YX_BUILD_DIR, YX_SCRATCH_DIR, YX_PROJECT_DIR, YX_DISCOVER_DIR,
# YX_EXAMPLE_DIR, YX_GENERATOR, YX_CXX_COMPILER; optionally YX_CXX_FLAGS (a
# list: the sanitizer flags of the build, which the outside programs must be
# built with too).

cmake_policy(VERSION 3.25)

foreach(var YX_BUILD_DIR YX_SCRATCH_DIR YX_PROJECT_DIR YX_DISCOVER_DIR YX_EXAMPLE_DIR YX_GENERATOR
        YX_CXX_COMPILER)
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
    bin/yxembed
    lib/cmake/YxTest/YxTestConfig.cmake
    lib/cmake/YxTest/YxTestConfigVersion.cmake
    lib/cmake/YxTest/YxTestTargets.cmake
    lib/cmake/YxTest/YxMacros.cmake
    lib/cmake/YxTest/YxDiscoverTests.cmake
    lib/pkgconfig/yxcore.pc
    lib/pkgconfig/yxtest.pc)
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

# A resource embedded by yx_add_resources reads back.
execute_process(COMMAND ${outside_build}/tst_resources
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc STREQUAL "0" OR NOT out MATCHES "PASS   : InstalledResources::embedded\\(\\)")
    message(FATAL_ERROR "tst_resources exited with ${rc}:\n${out}\n${err}")
endif()

# yx_add_test registered the programs with CTest in the outside project.
run_step("ctest in outside project" ${CMAKE_COMMAND} -E chdir ${outside_build}
    ctest --output-on-failure)

# pkg-config: a program built without CMake, the generator found through the
# package's variable, the library through its run path.
find_program(pkg_config pkg-config REQUIRED)
set(ENV{PKG_CONFIG_PATH} ${prefix}/lib/pkgconfig)
function(pkg_config_query out)
    execute_process(COMMAND ${pkg_config} ${ARGN}
        RESULT_VARIABLE rc OUTPUT_VARIABLE text ERROR_VARIABLE err OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "pkg-config ${ARGN} failed (${rc}):\n${err}")
    endif()
    set(${out} "${text}" PARENT_SCOPE)
endfunction()
pkg_config_query(requires --print-requires yxtest)
if(NOT requires MATCHES "^yxcore = ")
    message(FATAL_ERROR "yxtest.pc does not require yxcore: \"${requires}\"")
endif()
pkg_config_query(cflags --cflags yxtest)
pkg_config_query(libs --libs yxtest)
pkg_config_query(libdir --variable=libdir yxtest)
pkg_config_query(yxmeta --variable=yxmeta yxtest)
set(pc_build ${YX_SCRATCH_DIR}/pkgconfig)
file(MAKE_DIRECTORY ${pc_build})
run_step("yxmeta through pkg-config"
    ${yxmeta} -o ${pc_build}/tst_installed.yxmeta ${YX_PROJECT_DIR}/tst_installed.cpp)
separate_arguments(cflags UNIX_COMMAND "${cflags}")
separate_arguments(libs UNIX_COMMAND "${libs}")
run_step("build through pkg-config"
    ${YX_CXX_COMPILER} -std=c++17 -Wall -Wextra -Werror ${YX_CXX_FLAGS} ${cflags} -I${pc_build}
        ${YX_PROJECT_DIR}/tst_installed.cpp -o ${pc_build}/tst_pkgconfig ${libs}
        -Wl,-rpath,${libdir})
execute_process(COMMAND ${pc_build}/tst_pkgconfig
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc STREQUAL "0" OR NOT out MATCHES "PASS   : InstalledTest::adds\\(\\)")
    message(FATAL_ERROR "the program built through pkg-config exited with ${rc}:\n${out}\n${err}")
endif()

# One CTest test per function and data row. The names as CTest lists them,
# the selection each one runs, its labels, and what became of it.
function(check_discovered build_dir expected_listing expected_results)
    execute_process(COMMAND ${CMAKE_CTEST_COMMAND} --show-only=json-v1
        WORKING_DIRECTORY ${build_dir} RESULT_VARIABLE rc OUTPUT_VARIABLE json)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "ctest --show-only in ${build_dir} failed (${rc})")
    endif()
    string(JSON count LENGTH "${json}" tests)
    set(listing "")
    math(EXPR last "${count} - 1")
    foreach(i RANGE ${last})
        string(JSON name GET "${json}" tests ${i} name)
        string(JSON argc LENGTH "${json}" tests ${i} command)
        math(EXPR argc "${argc} - 1")
        string(JSON selection GET "${json}" tests ${i} command ${argc})
        set(labels "")
        string(JSON nprops LENGTH "${json}" tests ${i} properties)
        math(EXPR nprops "${nprops} - 1")
        foreach(p RANGE ${nprops})
            string(JSON pname GET "${json}" tests ${i} properties ${p} name)
            if(pname STREQUAL "LABELS")
                string(JSON nlabels LENGTH "${json}" tests ${i} properties ${p} value)
                math(EXPR nlabels "${nlabels} - 1")
                foreach(l RANGE ${nlabels})
                    string(JSON label GET "${json}" tests ${i} properties ${p} value ${l})
                    string(APPEND labels "[${label}]")
                endforeach()
            endif()
        endforeach()
        string(APPEND listing "${name} | ${selection} | ${labels}\n")
    endforeach()
    if(NOT listing STREQUAL expected_listing)
        message(FATAL_ERROR "CTest lists in ${build_dir}:\n${listing}\nexpected:\n${expected_listing}")
    endif()

    execute_process(COMMAND ${CMAKE_CTEST_COMMAND} --output-junit ctest.xml
        WORKING_DIRECTORY ${build_dir} RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
    file(READ ${build_dir}/ctest.xml junit)
    # Walked by position, not as a list: names hold ';' and brackets.
    set(results "")
    while(TRUE)
        string(FIND "${junit}" "<testcase " at)
        if(at EQUAL -1)
            break()
        endif()
        string(SUBSTRING "${junit}" ${at} -1 junit)
        string(FIND "${junit}" ">" end)
        string(SUBSTRING "${junit}" 0 ${end} head)
        string(SUBSTRING "${junit}" ${end} -1 junit)
        if(NOT head MATCHES "name=\"([^\"]*)\".*status=\"([a-z]+)\"")
            message(FATAL_ERROR "unexpected test case in ctest.xml: ${head}")
        endif()
        string(APPEND results "${CMAKE_MATCH_1} ${CMAKE_MATCH_2}\n")
    endwhile()
    if(NOT results STREQUAL expected_results)
        message(FATAL_ERROR "CTest results in ${build_dir}:\n${results}\nexpected:\n${expected_results}")
    endif()
endfunction()

set(discover_build ${YX_SCRATCH_DIR}/discover)
run_step("configure discovering project"
    ${CMAKE_COMMAND} -S ${YX_DISCOVER_DIR} -B ${discover_build} -G ${YX_GENERATOR}
        -DCMAKE_CXX_COMPILER=${YX_CXX_COMPILER}
        "-DCMAKE_CXX_FLAGS=${outside_flags}" "-DCMAKE_EXE_LINKER_FLAGS=${outside_flags}"
        -DCMAKE_PREFIX_PATH=${prefix})
# Before the first build a placeholder says the program is missing.
execute_process(COMMAND ${CMAKE_CTEST_COMMAND} -N WORKING_DIRECTORY ${discover_build}
    OUTPUT_VARIABLE out)
if(NOT out MATCHES "tst_discovered_NOT_BUILT")
    message(FATAL_ERROR "no placeholder test before the build:\n${out}")
endif()
run_step("build discovering project" ${CMAKE_COMMAND} --build ${discover_build})
check_discovered(${discover_build}
[===[Discovered.passes | passes | [Discovered]
Discovered.skips | skips | [Discovered]
Discovered.rows:plain | rows:plain | [Discovered]
Discovered.rows:with space | rows:with space | [Discovered]
Discovered.rows:a:b | rows:a:b | [Discovered]
Discovered.rows:semi;colon | rows:semi;colon | [Discovered]
Discovered.rows:[brackets]]==] | rows:[brackets]]==] | [Discovered]
Discovered.rows:ünicode ✓ | rows:ünicode ✓ | [Discovered]
Discovered.rows:$dollar{x} | rows:$dollar{x} | [Discovered]
Discovered.rows:dup | rows:dup | [Discovered]
Discovered.rows:fails | rows:fails | [Discovered]
Discovered.rows:skipped row | rows:skipped row | [Discovered]
DiscoveredGlobal.local:g1:x | local:g1:x | [DiscoveredGlobal][extra][second label]
DiscoveredGlobal.local:g1:y | local:g1:y | [DiscoveredGlobal][extra][second label]
DiscoveredGlobal.local:g 2:x | local:g 2:x | [DiscoveredGlobal][extra][second label]
DiscoveredGlobal.local:g 2:y | local:g 2:y | [DiscoveredGlobal][extra][second label]
DiscoveredGlobal.globalOnly:g1 | globalOnly:g1 | [DiscoveredGlobal][extra][second label]
DiscoveredGlobal.globalOnly:g 2 | globalOnly:g 2 | [DiscoveredGlobal][extra][second label]
]===]
[===[Discovered.passes run
Discovered.skips notrun
Discovered.rows:plain run
Discovered.rows:with space run
Discovered.rows:a:b run
Discovered.rows:semi;colon run
Discovered.rows:[brackets]]==] run
Discovered.rows:ünicode ✓ run
Discovered.rows:$dollar{x} run
Discovered.rows:dup run
Discovered.rows:fails fail
Discovered.rows:skipped row notrun
DiscoveredGlobal.local:g1:x run
DiscoveredGlobal.local:g1:y run
DiscoveredGlobal.local:g 2:x run
DiscoveredGlobal.local:g 2:y fail
DiscoveredGlobal.globalOnly:g1 run
DiscoveredGlobal.globalOnly:g 2 run
]===])

# The example, built as its own project: its deliberate failure and its
# skip each stay in their own test.
set(example_build ${YX_SCRATCH_DIR}/example)
run_step("configure example"
    ${CMAKE_COMMAND} -S ${YX_EXAMPLE_DIR} -B ${example_build} -G ${YX_GENERATOR}
        -DCMAKE_CXX_COMPILER=${YX_CXX_COMPILER}
        "-DCMAKE_CXX_FLAGS=${outside_flags}" "-DCMAKE_EXE_LINKER_FLAGS=${outside_flags}"
        -DCMAKE_PREFIX_PATH=${prefix})
run_step("build example" ${CMAKE_COMMAND} --build ${example_build})
check_discovered(${example_build}
"TestCalculator.addition | addition | [TestCalculator]
TestCalculator.precedence | precedence | [TestCalculator]
TestCalculator.evaluate:sum | evaluate:sum | [TestCalculator]
TestCalculator.evaluate:nested | evaluate:nested | [TestCalculator]
TestCalculator.evaluate:division | evaluate:division | [TestCalculator]
TestCalculator.errors | errors | [TestCalculator]
TestCalculator.counting | counting | [TestCalculator]
TestCalculator.negativeNumbers | negativeNumbers | [TestCalculator]
TestCalculator.powers | powers | [TestCalculator]
"
"TestCalculator.addition run
TestCalculator.precedence run
TestCalculator.evaluate:sum run
TestCalculator.evaluate:nested run
TestCalculator.evaluate:division run
TestCalculator.errors run
TestCalculator.counting fail
TestCalculator.negativeNumbers run
TestCalculator.powers notrun
")

message(STATUS "installed package works")
