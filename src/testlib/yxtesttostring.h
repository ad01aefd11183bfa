// yxtesttostring.h - turning values into text for failure messages.
//
// Every function here returns a text allocated with new[] that the caller
// releases with delete[]; they are only called once a check has failed, so
// none of this is on the path of a passing check.
//
// To make a type of your own printable, or to print it differently, either
// specialise YxTest::toString<MyType>, or declare `char *toString(const
// MyType &)` in MyType's namespace (found by argument-dependent lookup);
// either wins over the generic rules below.
#ifndef YXTESTTOSTRING_H
#define YXTESTTOSTRING_H

#include "yxtestglobal.h"

#include <yxtypetraits.h>

// Which standard library this is; read by the stream detection below.
#include <initializer_list>

class YxObject;
class YxString;
class YxStringView;
class YxLatin1String;
class YxByteArray;
class yxfloat16; // to use half-precision values: #include <yxfloat16.h>

// Values with a stream operator<< print through it. The stream type is only
// declared here: <ostream> is read by the library's source, never by a test
// that does not stream anything itself.
#if defined(__GLIBCXX__) && !_GLIBCXX_INLINE_VERSION
namespace std {
template <typename C> struct char_traits;
template <typename C, typename Traits> class basic_ostream;
} // namespace std
#else
#include <iosfwd>
#endif

namespace YxTest {
namespace Internal {

using namespace YxTraits;

using Ostream = std::basic_ostream<char, std::char_traits<char>>;

// Pointers to types only declared (opaque handles) are printable too.
template <typename T, typename = void> inline constexpr bool isComplete = false;
template <typename T> inline constexpr bool isComplete<T, decltype(void(sizeof(T)))> = true;
template <typename T, bool = __is_class(T) && isComplete<T>>
inline constexpr bool isObjectClass = false;
template <typename T> inline constexpr bool isObjectClass<T, true> = __is_base_of(YxObject, T);

template <typename T, bool = isArithmetic<T>> inline constexpr bool isSignedImpl = false;
template <typename T> inline constexpr bool isSignedImpl<T, true> = T(-1) < T(0);
template <typename T> inline constexpr bool isSigned = isSignedImpl<RemoveCvT<T>>;

// A C string: a pointer to, or an array of, char.
template <typename T>
inline constexpr bool isCString =
        isSame<RemoveCvT<RemovePointerT<DecayT<T>>>, char> && (isPointer<T> || isArray<T>);

// What the generic toString knows how to print, tried in this order.
template <typename T, typename = void> inline constexpr bool isStringLike = false; // std::string, string_view
template <typename T>
inline constexpr bool isStringLike<T, VoidT<typename T::traits_type, decltype(declval<const T &>().size()),
                                            decltype(static_cast<const char *>(declval<const T &>().data()))>> =
        isSame<typename T::value_type, char>;
template <typename T, typename = void> inline constexpr bool isStreamable = false;
template <typename T>
inline constexpr bool isStreamable<T, VoidT<decltype(operator<<(declval<Ostream &>(), declval<const T &>()))>> =
        true;
template <typename T, typename = void> inline constexpr bool isPair = false;
template <typename T>
inline constexpr bool
        isPair<T, VoidT<decltype(declval<const T &>().first), decltype(declval<const T &>().second)>> = true;
template <typename T, typename = void> inline constexpr bool hasSize = false;
template <typename T>
inline constexpr bool hasSize<T, VoidT<decltype(yxint64(declval<const T &>().size()))>> = true;
template <typename T, typename = void> inline constexpr bool isRange = false;
template <typename T>
inline constexpr bool
        isRange<T, VoidT<decltype(declval<const T &>().begin() != declval<const T &>().end())>> = true;

// Printing helpers of the generic toString, out of line.
YX_TEST_FUNCTION_EXPORT char *prettyUtf8(const char *text, yxint64 length); // quoted and escaped as YxString
YX_TEST_FUNCTION_EXPORT char *streamedText(const void *value, void (*stream)(Ostream &, const void *));
template <typename T> void streamValue(Ostream &stream, const void *value)
{
    operator<<(stream, *static_cast<const T *>(value));
}

// "[a, b, c]" from the elements' texts; cut, as long values are, after
// about 250 characters.
class YX_TEST_EXPORT ListText
{
public:
    ListText() noexcept = default;
    ~ListText();
    ListText(const ListText &) = delete;
    ListText &operator=(const ListText &) = delete;
    // Takes over an element's text (null: the element has no text, and then
    // neither has the list). False once no more elements are wanted.
    bool add(char *element);
    // The list's text, null when an element had none. A list that was cut
    // says how many elements it has, when count is known (not -1).
    char *take(yxint64 count = -1);

private:
    char *m_text = nullptr;
    size_t m_length = 0;
    bool m_cut = false;
    bool m_unprintable = false;
};

template <typename T> char *textOf(const T &value);

} // namespace Internal

template <typename T>
inline char *toString(const T &value);

// Non-template overloads; they win over the generic template on an exact match.
YX_TEST_FUNCTION_EXPORT char *toString(const char *str); // null gives ""
YX_TEST_FUNCTION_EXPORT char *toString(const void *ptr); // "%p"
YX_TEST_FUNCTION_EXPORT char *toString(const volatile void *ptr);
YX_TEST_FUNCTION_EXPORT char *toString(const volatile YxObject *object); // Class/"name" or Class/address
YX_TEST_FUNCTION_EXPORT char *toString(decltype(nullptr));
YX_TEST_FUNCTION_EXPORT char *toString(const YxString &string);   // quoted and escaped
YX_TEST_FUNCTION_EXPORT char *toString(const YxStringView &string);
YX_TEST_FUNCTION_EXPORT char *toString(const YxLatin1String &string);
YX_TEST_FUNCTION_EXPORT char *toString(const YxByteArray &bytes);  // quoted and escaped

// Every other integer and enum goes through these two (see the generic form).
template <> YX_TEST_FUNCTION_EXPORT char *toString<char>(const char &value);
template <> YX_TEST_FUNCTION_EXPORT char *toString<long long>(const long long &value);
template <> YX_TEST_FUNCTION_EXPORT char *toString<unsigned long long>(const unsigned long long &value);
template <> YX_TEST_FUNCTION_EXPORT char *toString<float>(const float &value);
template <> YX_TEST_FUNCTION_EXPORT char *toString<double>(const double &value);
template <> YX_TEST_FUNCTION_EXPORT char *toString<yxfloat16>(const yxfloat16 &value); // "%.3g"

// Two upper-case hex digits per byte, separated by blanks; after 50 bytes " ...".
YX_TEST_FUNCTION_EXPORT char *toHexRepresentation(const char *bytes, yxint64 length);
// Quoted, C-escaped, cut after about 250 characters.
YX_TEST_FUNCTION_EXPORT char *toPrettyCString(const char *bytes, yxint64 length);
// Quoted, escaped with \uXXXX beyond ASCII, cut after about 250 characters.
YX_TEST_FUNCTION_EXPORT char *toPrettyUnicode(YxStringView string);
// prefix, the n further C strings joined by ", ", suffix.
YX_TEST_FUNCTION_EXPORT char *formatString(const char *prefix, const char *suffix, size_t numArguments, ...);

// Reports, as a failure, that an exception other than the expected one (or
// one where none was expected) was caught. Either text may be null.
YX_TEST_FUNCTION_EXPORT void yxCaught(const char *expected, const char *what, const char *file, int line);

// Default delays of simulated input in milliseconds: the command-line
// option, else the specific environment variable, else YXTEST_EVENT_DELAY,
// else 0. Read once and kept.
YX_TEST_FUNCTION_EXPORT int defaultMouseDelay();
YX_TEST_FUNCTION_EXPORT int defaultKeyDelay();

// The generic form: enums and other integers print as numbers, pointers as
// addresses (objects by class and name), character arrays as text; strings
// of the standard library quoted and escaped as YxString, anything with a
// stream operator<< through it, pairs as (a, b) and containers element by
// element as [a, b, c]. For any other type no text is known and null is
// returned, so the failure message shows the expressions without values.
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
        if constexpr (isCString<T>)
            return toString(static_cast<const char *>(value));
        else
            return toString(static_cast<const volatile void *>(value));
    } else if constexpr (isPointer<T>) {
        using P = RemoveCvT<RemovePointerT<T>>;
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
    } else if constexpr (!isComplete<T>) {
        (void)value;
        return nullptr;
    } else if constexpr (isStringLike<T>) {
        return prettyUtf8(value.data(), yxint64(value.size()));
    } else if constexpr (isStreamable<T>) {
        return streamedText(&value, &streamValue<T>);
    } else if constexpr (isPair<T>) {
        char *first = textOf(value.first);
        char *second = textOf(value.second);
        char *text = first && second ? formatString("(", ")", 2, first, second) : nullptr;
        delete[] first;
        delete[] second;
        return text;
    } else if constexpr (isRange<T>) {
        ListText list;
        for (const auto &element : value) {
            if (!list.add(textOf(element)))
                break;
        }
        if constexpr (hasSize<T>)
            return list.take(yxint64(value.size()));
        else
            return list.take();
    } else {
        (void)value;
        return nullptr;
    }
}

namespace Internal {

// A value's text by the rules of a failure message: the user's own
// toString overload (found by argument-dependent lookup) wins.
template <typename T>
char *textOf(const T &value)
{
    using YxTest::toString;
    return toString(value);
}

template <typename T>
char *toStringThunk(const void *value)
{
    return textOf(*static_cast<const T *>(value));
}

} // namespace Internal
} // namespace YxTest

#endif // YXTESTTOSTRING_H
