// yxglobal.h - the few definitions every YxCore header relies on: export
// macros, fixed-size integer names, assertions and bounded formatting.
// Keep this header free of heavy standard headers: it is included everywhere,
// including from the test library's public header.
#ifndef YXGLOBAL_H
#define YXGLOBAL_H

#include <stdarg.h>

// size_t and ptrdiff_t as <stddef.h> defines them, from the compiler's own
// names: the rest of that header (NULL, offsetof) no YxCore header uses.
// Repeating a typedef of the same type is allowed, so <stddef.h> and
// <cstddef> still mix with this.
typedef __SIZE_TYPE__ size_t;
typedef __PTRDIFF_TYPE__ ptrdiff_t;

#define YX_DECL_EXPORT __attribute__((visibility("default")))
#define YX_DECL_IMPORT __attribute__((visibility("default")))

#if defined(YX_BUILD_CORE_LIB)
#  define YX_CORE_EXPORT YX_DECL_EXPORT
#else
#  define YX_CORE_EXPORT YX_DECL_IMPORT
#endif

// Functions need the attribute only where the library defines them: a
// declaration without one already refers to a default-visibility symbol,
// whatever -fvisibility the including program uses (it hides definitions
// only). Classes keep YX_CORE_EXPORT everywhere, since a hidden class would
// make the references to its members hidden too.
#if defined(YX_BUILD_CORE_LIB)
#  define YX_CORE_FUNCTION_EXPORT YX_DECL_EXPORT
#else
#  define YX_CORE_FUNCTION_EXPORT
#endif

#define YX_LIKELY(x) __builtin_expect(!!(x), 1)
#define YX_UNLIKELY(x) __builtin_expect(!!(x), 0)
#define YX_NORETURN [[noreturn]]
#define YX_UNUSED(x) (void)(x)
#define YX_STRINGIFY_HELPER(x) #x
#define YX_STRINGIFY(x) YX_STRINGIFY_HELPER(x)
#define YX_PRINTF_LIKE(fmtIndex, firstArg) __attribute__((format(printf, fmtIndex, firstArg)))

#define YX_DISABLE_COPY(Class) \
    Class(const Class &) = delete; \
    Class &operator=(const Class &) = delete;
#define YX_DISABLE_COPY_MOVE(Class) \
    YX_DISABLE_COPY(Class) \
    Class(Class &&) = delete; \
    Class &operator=(Class &&) = delete;

// The compiler's own names of the fixed-size types (the ones <stdint.h>
// uses), so that every YxCore header need not read <stdint.h>.
using yxint8 = __INT8_TYPE__;
using yxuint8 = __UINT8_TYPE__;
using yxint16 = __INT16_TYPE__;
using yxuint16 = __UINT16_TYPE__;
using yxint32 = __INT32_TYPE__;
using yxuint32 = __UINT32_TYPE__;
using yxint64 = __INT64_TYPE__;
using yxuint64 = __UINT64_TYPE__;
using yxlonglong = long long;
using yxulonglong = unsigned long long;
using yxreal = double;
using yxsizetype = ptrdiff_t;
using yxuintptr = __UINTPTR_TYPE__;

#define YX_INT64_MAX __INT64_MAX__
#define YX_INT64_MIN (-__INT64_MAX__ - 1)

#define YX_VERSION_STR "6.6.2"
#define YX_VERSION_MAJOR 6
#define YX_VERSION_MINOR 6
#define YX_VERSION_PATCH 2

class YxByteArray;

// The version of the running library, for example "6.6.2".
YX_CORE_FUNCTION_EXPORT const char *yxVersion() noexcept;

// Fatal assertion: reports the condition text with file and line through the
// fatal message path and ends the process. Assertions stay on in every build:
// a broken invariant in a test framework must never be reported as success.
YX_NORETURN YX_CORE_FUNCTION_EXPORT void yx_assert(const char *assertion, const char *file, int line) noexcept;
YX_NORETURN YX_CORE_FUNCTION_EXPORT void yx_assert_x(const char *where, const char *what, const char *file,
                                                     int line) noexcept;
#define YX_ASSERT(cond) \
    ((cond) ? static_cast<void>(0) : yx_assert(#cond, __FILE__, __LINE__))
#define YX_ASSERT_X(cond, where, what) \
    ((cond) ? static_cast<void>(0) : yx_assert_x(where, what, __FILE__, __LINE__))

// vsnprintf semantics, but the output is NUL-terminated whenever size > 0,
// also when the result was cut; returns what vsnprintf returns.
YX_CORE_FUNCTION_EXPORT int yxvsnprintf(char *str, size_t size, const char *format, va_list ap);
YX_CORE_FUNCTION_EXPORT int yxsnprintf(char *str, size_t size, const char *format, ...) YX_PRINTF_LIKE(3, 4);
// A copy made with new[] (release with delete[]); null for a null source.
YX_CORE_FUNCTION_EXPORT char *yxstrdup(const char *src);
// strcmp that orders a null pointer before every string.
YX_CORE_FUNCTION_EXPORT int yxstrcmp(const char *a, const char *b);

// Environment access; all are safe to call from several threads.
YX_CORE_FUNCTION_EXPORT YxByteArray yxgetenv(const char *varName);
YX_CORE_FUNCTION_EXPORT bool yxputenv(const char *varName, const YxByteArray &value);
YX_CORE_FUNCTION_EXPORT bool yxunsetenv(const char *varName);
YX_CORE_FUNCTION_EXPORT bool yxEnvironmentVariableIsSet(const char *varName) noexcept;
// The variable's value parsed as a whole decimal (or 0x hex, 0 octal) int;
// 0 with *ok false when unset or not a number.
YX_CORE_FUNCTION_EXPORT int yxEnvironmentVariableIntValue(const char *varName, bool *ok = nullptr) noexcept;

#endif // YXGLOBAL_H
