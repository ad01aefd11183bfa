// yxtestglobal.h - export macro of the test library.
#ifndef YXTESTGLOBAL_H
#define YXTESTGLOBAL_H

#include <yxglobal.h>

#if defined(YX_BUILD_TEST_LIB)
#  define YX_TEST_EXPORT YX_DECL_EXPORT
#else
#  define YX_TEST_EXPORT YX_DECL_IMPORT
#endif

// For function declarations: see YX_CORE_FUNCTION_EXPORT.
#if defined(YX_BUILD_TEST_LIB)
#  define YX_TEST_FUNCTION_EXPORT YX_DECL_EXPORT
#else
#  define YX_TEST_FUNCTION_EXPORT
#endif

#endif // YXTESTGLOBAL_H
