# Installation and the CMake package: headers, the two libraries, the
# generator, the resource embedder and a YxTestConfig.cmake, so that an outside project can say
#   find_package(YxTest REQUIRED)
#   yx_add_test(tst_foo SOURCES tst_foo.cpp)

include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(YX_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/YxTest)

# Public headers only: src/corelib and src/testlib list them without *_p.h.
get_property(yx_core_public_headers GLOBAL PROPERTY YXCORE_PUBLIC_HEADERS)
get_property(yx_test_public_headers GLOBAL PROPERTY YXTEST_PUBLIC_HEADERS)
install(FILES ${yx_core_public_headers} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/YxCore)
install(FILES ${yx_test_public_headers} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/YxTest)

install(TARGETS YxCore YxTest yxmeta yxembed
    EXPORT YxTestTargets
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The benchmark report page builder is a script; it needs only python3.
install(PROGRAMS ${PROJECT_SOURCE_DIR}/src/tools/yxbenchreport/yxbenchreport
    DESTINATION ${CMAKE_INSTALL_BINDIR})

install(EXPORT YxTestTargets
    NAMESPACE Yx::
    FILE YxTestTargets.cmake
    DESTINATION ${YX_INSTALL_CMAKEDIR})

configure_package_config_file(
    ${CMAKE_CURRENT_LIST_DIR}/YxTestConfig.cmake.in
    ${CMAKE_CURRENT_BINARY_DIR}/YxTestConfig.cmake
    INSTALL_DESTINATION ${YX_INSTALL_CMAKEDIR})
write_basic_package_version_file(
    ${CMAKE_CURRENT_BINARY_DIR}/YxTestConfigVersion.cmake
    VERSION ${PROJECT_VERSION}
    COMPATIBILITY SameMajorVersion)

install(FILES
    ${CMAKE_CURRENT_BINARY_DIR}/YxTestConfig.cmake
    ${CMAKE_CURRENT_BINARY_DIR}/YxTestConfigVersion.cmake
    ${CMAKE_CURRENT_LIST_DIR}/YxMacros.cmake
    ${CMAKE_CURRENT_LIST_DIR}/YxDiscoverTests.cmake
    DESTINATION ${YX_INSTALL_CMAKEDIR})

# pkg-config files beside the CMake package, for builds without CMake:
#   c++ $(pkg-config --cflags yxtest) tst_foo.cpp $(pkg-config --libs yxtest)
# after running $(pkg-config --variable=yxmeta yxtest) on the sources. The
# prefix is found from the .pc file's own place, so the files stay right
# whatever prefix `cmake --install --prefix` chooses.
set(YX_PKGCONFIG_DIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
file(RELATIVE_PATH YX_PC_PREFIX /yx-root/${YX_PKGCONFIG_DIR} /yx-root)
string(REGEX REPLACE "/$" "" YX_PC_PREFIX "${YX_PC_PREFIX}")
foreach(kind LIBDIR INCLUDEDIR BINDIR)
    if(IS_ABSOLUTE "${CMAKE_INSTALL_${kind}}")
        set(YX_PC_${kind} "${CMAKE_INSTALL_${kind}}")
    else()
        set(YX_PC_${kind} "\${prefix}/${CMAKE_INSTALL_${kind}}")
    endif()
endforeach()
foreach(pc yxcore yxtest)
    configure_file(${CMAKE_CURRENT_LIST_DIR}/${pc}.pc.in ${CMAKE_CURRENT_BINARY_DIR}/${pc}.pc @ONLY)
    install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${pc}.pc DESTINATION ${YX_PKGCONFIG_DIR})
endforeach()
