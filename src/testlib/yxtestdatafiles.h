// yxtestdatafiles.h - finding the data files a test reads, and unpacking a
// resource directory to disk for code that reads only real files.
//
// Test programs use the macros of yxtest.h:
//     const YxString path = YXFINDTESTDATA("input/sample.txt");
//     const YxSharedPointer<YxTemporaryDir> dir = YXEXTRACTTESTDATA("/fixtures");
// (include yxtemporarydir.h to use the directory).
#ifndef YXTESTDATAFILES_H
#define YXTESTDATAFILES_H

#include "yxtestglobal.h"

class YxString;
class YxTemporaryDir; // to use the directory of YXEXTRACTTESTDATA: #include <yxtemporarydir.h>
template <typename T> class YxSharedPointer; // #include <yxtemporarydir.h>

namespace YxTest {

// Records the directory of the test's main source file (file in the local
// 8-bit encoding; a relative file is taken relative to builddir when given).
// YXTEST_MAIN and YXTEST_APPLESS_MAIN call it.
YX_TEST_FUNCTION_EXPORT void setMainSourcePath(const char *file, const char *builddir = nullptr);

// Looks for base, in this order: beside the test program, in the installed
// tests directory (<tests>/<test class in lower case>/), relative to the
// calling source file (unless it is a ":/" path), in the resources, in the
// current directory, beside the main source file, and in sourcedir. Returns
// the first hit, else warns "testdata <base> could not be located!" and
// returns an empty string. At -v2 every place that missed is logged, at
// -v1 the hit. file, line and builddir are those of the caller.
YX_TEST_FUNCTION_EXPORT YxString yxFindTestData(const YxString &base, const char *file = nullptr,
                                                int line = 0, const char *builddir = nullptr,
                                                const char *sourcedir = nullptr);
// base in the local 8-bit encoding.
YX_TEST_FUNCTION_EXPORT YxString yxFindTestData(const char *base, const char *file = nullptr, int line = 0,
                                                const char *builddir = nullptr,
                                                const char *sourcedir = nullptr);

// Copies the resource directory ":" + dirName with everything below it to a
// new temporary directory (files with permissions 0640) and returns it; it
// is removed when the last pointer to it goes. On failure a warning and a
// null pointer, and nothing is left on disk.
YX_TEST_FUNCTION_EXPORT YxSharedPointer<YxTemporaryDir> yxExtractTestData(const YxString &dirName);

} // namespace YxTest

// The build tells where the compiler ran (to resolve a relative __FILE__)
// and where the test's sources are; yx_add_test defines both.
#ifdef YX_TESTCASE_BUILDDIR
#  define YX_TEST_BUILDDIR_ARG YX_TESTCASE_BUILDDIR
#else
#  define YX_TEST_BUILDDIR_ARG nullptr
#endif
#ifdef YX_TESTCASE_SOURCEDIR
#  define YX_TEST_SOURCEDIR_ARG YX_TESTCASE_SOURCEDIR
#else
#  define YX_TEST_SOURCEDIR_ARG nullptr
#endif

// The path of a test data file (see yxFindTestData), empty when not found.
#define YXFINDTESTDATA(basename) \
    YxTest::yxFindTestData(basename, __FILE__, __LINE__, YX_TEST_BUILDDIR_ARG, YX_TEST_SOURCEDIR_ARG)

// A temporary copy of a resource directory (see yxExtractTestData).
#define YXEXTRACTTESTDATA(resourcePath) YxTest::yxExtractTestData(resourcePath)

// Used by the main() macros of yxtest.h.
#define YX_TEST_RECORD_MAIN_SOURCE() YxTest::setMainSourcePath(__FILE__, YX_TEST_BUILDDIR_ARG)

#endif // YXTESTDATAFILES_H
