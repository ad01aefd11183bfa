// yxtesttostring.h - turning values into text for failure messages.
//
// Every function here returns a text allocated with new[] that the caller
// releases with delete[]; they are only called once a check has failed, so
// none of this is on the path of a passing check.
//
// To make a type of your own printable, either specialise
// YxTest::toString<MyType>, or declare `char *toString(const MyType &)` in
// MyType's namespace (found by argument-dependent lookup).
#ifndef YXTESTTOSTRING_H
#define YXTESTTOSTRING_H

#include "yxtestglobal.h"


class YxObject;
class YxString;
class YxStringView;
class YxLatin1String;
class YxByteArray;
class yxfloat16; // to use half-precision values: #include <yxfloat16.h>

namespace YxTest {
namespace Internal {

// The few type traits the check templates need. Written out here rather
// than taken from <type_traits>, which alone would more than double the
// preprocessed size of yxtest.h.
template <bool B, typename T, typename F> struct Conditional { using Type = T; };
template <typename T, typename F> struct Conditional<false, T, F> { using Type = F; };
template <typename A, typename B> inline constexpr bool isSame = false;
template <typename A> inline constexpr bool isSame<A, A> = true;
template <typename T> struct RemoveCv { using Type = T; };
template <typename T> struct RemoveCv<const T> { using Type = T; };
template <typename T> struct RemoveCv<volatile T> { using Type = T; };
template <typename T> struct RemoveCv<const volatile T> { using Type = T; };
template <typename T> using RemoveCvT = typename RemoveCv<T>::Type;

template <typename T> inline constexpr bool isIntegralImpl = false;
template <> inline constexpr bool isIntegralImpl<bool> = true;
template <> inline constexpr bool isIntegralImpl<char> = true;
template <> inline constexpr bool isIntegralImpl<signed char> = true;
template <> inline constexpr bool isIntegralImpl<unsigned char> = true;
template <> inline constexpr bool isIntegralImpl<wchar_t> = true;
template <> inline constexpr bool isIntegralImpl<char16_t> = true;
template <> inline constexpr bool isIntegralImpl<char32_t> = true;
template <> inline constexpr bool isIntegralImpl<short> = true;
template <> inline constexpr bool isIntegralImpl<unsigned short> = true;
template <> inline constexpr bool isIntegralImpl<int> = true;
template <> inline constexpr bool isIntegralImpl<unsigned int> = true;
template <> inline constexpr bool isIntegralImpl<long> = true;
template <> inline constexpr bool isIntegralImpl<unsigned long> = true;
template <> inline constexpr bool isIntegralImpl<long long> = true;
template <> inline constexpr bool isIntegralImpl<unsigned long long> = true;
template <typename T> inline constexpr bool isIntegral = isIntegralImpl<RemoveCvT<T>>;
template <typename T> inline constexpr bool isFloatingPoint = isSame<RemoveCvT<T>, float>
        || isSame<RemoveCvT<T>, double> || isSame<RemoveCvT<T>, long double>;
template <typename T> inline constexpr bool isArithmetic = isIntegral<T> || isFloatingPoint<T>;
template <typename T, bool = isArithmetic<T>> inline constexpr bool isSignedImpl = false;
template <typename T> inline constexpr bool isSignedImpl<T, true> = T(-1) < T(0);
template <typename T> inline constexpr bool isSigned = isSignedImpl<RemoveCvT<T>>;

template <typename T> inline constexpr bool isPointer = false;
template <typename T> inline constexpr bool isPointer<T *> = true;
template <typename T> inline constexpr bool isPointer<T *const> = true;
template <typename T> inline constexpr bool isPointer<T *volatile> = true;
template <typename T> inline constexpr bool isPointer<T *const volatile> = true;
template <typename T> struct RemovePointer { using Type = T; };
template <typename T> struct RemovePointer<T *> { using Type = T; };
template <typename T> struct RemovePointer<T *const> { using Type = T; };
template <typename T> struct RemovePointer<T *volatile> { using Type = T; };
template <typename T> struct RemovePointer<T *const volatile> { using Type = T; };
template <typename T> inline constexpr bool isArray = false;
template <typename T> inline constexpr bool isArray<T[]> = true;
template <typename T, size_t N> inline constexpr bool isArray<T[N]> = true;
template <typename T> struct RemoveExtent { using Type = T; };
template <typename T> struct RemoveExtent<T[]> { using Type = T; };
template <typename T, size_t N> struct RemoveExtent<T[N]> { using Type = T; };
// Functions (and references) ignore a const qualifier.
template <typename T> inline constexpr bool isConst = false;
template <typename T> inline constexpr bool isConst<const T> = true;
template <typename T> inline constexpr bool isFunction = !isConst<const T>;
template <typename T> inline constexpr bool isFunction<T &> = false;
template <typename T> inline constexpr bool isFunction<T &&> = false;
// Pointers to types only declared (opaque handles) are printable too.
template <typename T, typename = void> inline constexpr bool isComplete = false;
template <typename T> inline constexpr bool isComplete<T, decltype(void(sizeof(T)))> = true;
template <typename T, bool = __is_class(T) && isComplete<T>>
inline constexpr bool isObjectClass = false;
template <typename T> inline constexpr bool isObjectClass<T, true> = __is_base_of(YxObject, T);

} // namespace Internal

template <typename T>
inline char *toString(const T &value);

// Non-template overloads; they win over the generic template on an exact match.
YX_TEST_EXPORT char *toString(const char *str); // null gives ""
YX_TEST_EXPORT char *toString(const void *ptr); // "%p"
YX_TEST_EXPORT char *toString(const volatile void *ptr);
YX_TEST_EXPORT char *toString(const volatile YxObject *object); // Class/"name" or Class/address
YX_TEST_EXPORT char *toString(decltype(nullptr));
YX_TEST_EXPORT char *toString(const YxString &string);   // quoted and escaped
YX_TEST_EXPORT char *toString(const YxStringView &string);
YX_TEST_EXPORT char *toString(const YxLatin1String &string);
YX_TEST_EXPORT char *toString(const YxByteArray &bytes);  // quoted and escaped

template <> YX_TEST_EXPORT char *toString<bool>(const bool &value);
template <> YX_TEST_EXPORT char *toString<char>(const char &value);
template <> YX_TEST_EXPORT char *toString<signed char>(const signed char &value);
template <> YX_TEST_EXPORT char *toString<unsigned char>(const unsigned char &value);
template <> YX_TEST_EXPORT char *toString<short>(const short &value);
template <> YX_TEST_EXPORT char *toString<unsigned short>(const unsigned short &value);
template <> YX_TEST_EXPORT char *toString<int>(const int &value);
template <> YX_TEST_EXPORT char *toString<unsigned int>(const unsigned int &value);
template <> YX_TEST_EXPORT char *toString<long>(const long &value);
template <> YX_TEST_EXPORT char *toString<unsigned long>(const unsigned long &value);
template <> YX_TEST_EXPORT char *toString<long long>(const long long &value);
template <> YX_TEST_EXPORT char *toString<unsigned long long>(const unsigned long long &value);
template <> YX_TEST_EXPORT char *toString<float>(const float &value);
template <> YX_TEST_EXPORT char *toString<double>(const double &value);
template <> YX_TEST_EXPORT char *toString<yxfloat16>(const yxfloat16 &value); // "%.3g"

// Two upper-case hex digits per byte, separated by blanks; after 50 bytes " ...".
YX_TEST_EXPORT char *toHexRepresentation(const char *bytes, yxint64 length);
// Quoted, C-escaped, cut after about 250 characters.
YX_TEST_EXPORT char *toPrettyCString(const char *bytes, yxint64 length);
// Quoted, escaped with \uXXXX beyond ASCII, cut after about 250 characters.
YX_TEST_EXPORT char *toPrettyUnicode(YxStringView string);
// prefix, the n further C strings joined by ", ", suffix.
YX_TEST_EXPORT char *formatString(const char *prefix, const char *suffix, size_t numArguments, ...);

// Reports, as a failure, that an exception other than the expected one (or
// one where none was expected) was caught. Either text may be null.
YX_TEST_EXPORT void yxCaught(const char *expected, const char *what, const char *file, int line);

// Default delays of simulated input in milliseconds: the command-line
// option, else the specific environment variable, else YXTEST_EVENT_DELAY,
// else 0. Read once and kept.
YX_TEST_EXPORT int defaultMouseDelay();
YX_TEST_EXPORT int defaultKeyDelay();

// The generic form: enums and other integers print as numbers, pointers as
// addresses (objects by class and name), character arrays as text; for any
// other type no text is known and null is returned, so the failure message
// shows the expressions without values.
template <typename T>
inline char *toString(const T &value)
{
    using namespace Internal;
    if constexpr (__is_enum(T)) {
        using U = __underlying_type(T);
        if constexpr (isSigned<U>)
            return toString(static_cast<long long>(static_cast<U>(value)));
        else
            return toString(static_cast<unsigned long long>(static_cast<U>(value)));
    } else if constexpr (isIntegral<T>) {
        if constexpr (isSigned<T>)
            return toString(static_cast<long long>(value));
        else
            return toString(static_cast<unsigned long long>(value));
    } else if constexpr (isFloatingPoint<T>) {
        return toString(static_cast<double>(value));
    } else if constexpr (isArray<T>) {
        if constexpr (isSame<RemoveCvT<typename RemoveExtent<T>::Type>, char>)
            return toString(static_cast<const char *>(value));
        else
            return toString(static_cast<const volatile void *>(value));
    } else if constexpr (isPointer<T>) {
        using P = RemoveCvT<typename RemovePointer<T>::Type>;
        if constexpr (isSame<P, char>)
            return toString(static_cast<const char *>(value));
        else if constexpr (isFunction<P>)
            return toString(reinterpret_cast<const void *>(value));
        else if constexpr (isObjectClass<P>)
            return toString(static_cast<const volatile YxObject *>(value));
        else
            return toString(static_cast<const volatile void *>(value));
    } else if constexpr (isSame<RemoveCvT<T>, decltype(nullptr)>) {
        return toString(nullptr);
    } else {
        (void)value;
        return nullptr;
    }
}

namespace Internal {

template <typename T>
char *toStringThunk(const void *value)
{
    using YxTest::toString;
    return toString(*static_cast<const T *>(value));
}

} // namespace Internal
} // namespace YxTest

#endif // YXTESTTOSTRING_H
