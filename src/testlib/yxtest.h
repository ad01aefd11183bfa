// yxtest.h - the header test programs include.
//
// A test is a YxObject subclass whose private slots are the test functions:
//
//     class TestParser : public YxObject
//     {
//         YX_OBJECT
//     private YX_SLOTS:
//         void parse();
//     };
//     void TestParser::parse() { YXCOMPARE(parse("1+1"), 2); }
//     YXTEST_MAIN(TestParser)
//     #include "tst_parser.yxmeta"
//
// It is the only header a test needs: it brings YxObject and the reflection
// macros, YxString (with YxLatin1String and YxStringView), YxByteArray and
// YxList, the meta types of data tables, the message functions
// (yxWarning() ...), the event loop wait, the item model tester and the key
// mapping. What it only declares (YxRegularExpression, yxfloat16, the YxDebug
// stream, logging categories, YxMetaMethod, YxMetaType) says at its
// declaration which header to include. The YxCore headers it reads pull in almost
// nothing of the standard library, so a test file stays cheap to compile.
//
// Every check evaluates its expressions once, decides inline and calls into
// the library only when it failed (or when the library asked to see every
// check, see yxtestinternal.h). A passing check neither allocates nor
// formats anything. A failed check returns from the test function.
#ifndef YXTEST_H
#define YXTEST_H

#include "yxtestglobal.h"
#include "yxtestinternal.h"
#include "yxtestcase.h"
#include "yxtesttostring.h"
#include "yxtestdatafiles.h"
#include "yxbenchmarkmetric.h"
#include "yxtesteventloop.h"
#include "yxasciikey.h"
#include "yxabstractitemmodeltester.h"

#include <yxlogging.h>
#include <yxmetatypeid.h>
#include <yxobject.h>
#include <yxstring.h>

class YxTestData;

namespace YxTest {
namespace Internal {

template <typename T>
inline TextProducer producerFor(const T &value) noexcept
{
    return TextProducer{&toStringThunk<T>, &value};
}

template <typename T>
inline const char *cStringOf(const void *value) noexcept
{
    return *static_cast<const T *>(value);
}

// A C string compared with a string object is shown the way the object
// is: quoted and escaped, as text (or as bytes beside a YxByteArray).
template <typename T, typename Other>
char *cStringLikeOther(const void *value)
{
    const char *text = cStringOf<T>(value);
    if (!text)
        text = "";
    const yxint64 length = yxint64(__builtin_strlen(text));
    if constexpr (isSame<RemoveCvT<Other>, YxByteArray>)
        return toPrettyCString(text, length);
    else
        return prettyUtf8(text, length);
}

template <typename T, typename Other>
inline TextProducer producerBeside(const T &value) noexcept
{
    if constexpr (isCString<T> && isClass<Other>)
        return TextProducer{&cStringLikeOther<T, Other>, &value};
    else
        return producerFor(value);
}

// The slow paths live out of line, so that a passing check is only the
// comparison and the test of the report mask.
template <typename T1, typename T2>
[[gnu::noinline, gnu::cold]] bool reportCompare(bool ok, const T1 &t1, const T2 &t2,
                                                const char *actual, const char *expected,
                                                const char *file, int line)
{
    return compare_helper(ok, "Compared values are not the same", producerBeside<T1, T2>(t1),
                          producerBeside<T2, T1>(t2), actual, expected, file, line);
}

template <ComparisonOperation Op, typename A, typename B>
[[gnu::noinline, gnu::cold]] bool reportCompareOp(bool ok, const A &lhs, const B &rhs,
                                                  const char *lhsExpr, const char *rhsExpr,
                                                  const char *file, int line)
{
    return reportResult(ok, producerBeside<A, B>(lhs), producerBeside<B, A>(rhs), lhsExpr, rhsExpr,
                        Op, file, line);
}

template <typename F>
[[gnu::noinline, gnu::cold]] bool reportFloating(bool ok, const F &t1, const F &t2,
                                                 const char *actual, const char *expected,
                                                 const char *file, int line)
{
    return compare_helper(ok,
                          isSame<F, float> ? "Compared floats are not the same (fuzzy compare)"
                                           : "Compared doubles are not the same (fuzzy compare)",
                          producerFor(t1), producerFor(t2), actual, expected, file, line);
}

template <typename T>
inline constexpr bool isScalar = isArithmetic<T> || __is_enum(T) || isPointer<T>
        || isSame<RemoveCvT<T>, decltype(nullptr)>;

template <typename T>
inline constexpr bool isPlainInteger = isIntegral<T> && !isSame<RemoveCvT<T>, bool>;

template <typename A, typename B, typename = void> inline constexpr bool hasEqual = false;
template <typename A, typename B>
inline constexpr bool
        hasEqual<A, B, VoidT<decltype(static_cast<bool>(declval<const A &>() == declval<const B &>()))>> = true;
template <typename A, typename B, typename = void> inline constexpr bool hasLess = false;
template <typename A, typename B>
inline constexpr bool
        hasLess<A, B, VoidT<decltype(static_cast<bool>(declval<const A &>() < declval<const B &>()))>> = true;
template <typename...> inline constexpr bool alwaysFalse = false;

// The type a mixed comparison with a floating-point value is made in: an
// integer never rounds, so float only beside integers a float holds
// exactly, and long double for exact orderings of 64-bit integers.
template <typename T>
inline constexpr bool fitsFloat = isSame<RemoveCvT<T>, float> || (isIntegral<T> && sizeof(T) <= 2);
template <typename T>
inline constexpr bool fitsDouble = isFloatingPoint<T> ? !isSame<RemoveCvT<T>, long double> : sizeof(T) <= 4;
template <typename A, typename B>
inline constexpr bool isFloatAndWideInteger = (isSame<RemoveCvT<A>, float> && isIntegral<B> && !fitsFloat<B>)
        || (isSame<RemoveCvT<B>, float> && isIntegral<A> && !fitsFloat<A>);
// A float beside a wider integer: float as long as the integer's value is
// one a float holds exactly (checked at run time), double otherwise.
template <typename A, typename B>
using FuzzyType = typename Conditional<(fitsFloat<A> && fitsFloat<B>) || isFloatAndWideInteger<A, B>, float,
                                       double>::type;
template <typename I>
constexpr bool floatHoldsExactly(I value)
{
    constexpr long long limit = 1LL << 24; // a float's mantissa
    if constexpr (isSigned<I>)
        return static_cast<long long>(value) >= -limit && static_cast<long long>(value) <= limit;
    else
        return static_cast<unsigned long long>(value) <= static_cast<unsigned long long>(limit);
}
template <typename A, typename B>
constexpr bool integerFitsFloat(const A &a, const B &b)
{
    if constexpr (isIntegral<A>)
        return floatHoldsExactly(a);
    else
        return floatHoldsExactly(b);
}
template <typename A, typename B>
using ExactType = typename Conditional<fitsFloat<A> && fitsFloat<B>, float,
                                       typename Conditional<fitsDouble<A> && fitsDouble<B>, double,
                                                            long double>::type>::type;
template <typename A, typename B>
inline constexpr bool isMixedFloating =
        isArithmetic<A> && isArithmetic<B> && (isFloatingPoint<A> || isFloatingPoint<B>);

// Integers of different signedness compare by value, not by the usual
// arithmetic conversions (which would make -1 equal to UINT_MAX); C strings
// by content.
template <typename A, typename B>
constexpr bool cmpEqual(const A &a, const B &b)
{
    if constexpr (isPlainInteger<A> && isPlainInteger<B>
                  && isSigned<A> != isSigned<B>) {
        if constexpr (isSigned<A>)
            return a >= 0 && static_cast<unsigned long long>(a) == b;
        else
            return b >= 0 && a == static_cast<unsigned long long>(b);
    } else if constexpr (isCString<A> && isCString<B>) {
        return yxstrcmp(a, b) == 0;
    } else if constexpr (isMixedFloating<A, B>) {
        using F = ExactType<A, B>;
        return static_cast<F>(a) == static_cast<F>(b);
    } else {
        return static_cast<bool>(a == b);
    }
}

template <typename A, typename B>
constexpr bool cmpLess(const A &a, const B &b)
{
    if constexpr (isPlainInteger<A> && isPlainInteger<B>
                  && isSigned<A> != isSigned<B>) {
        if constexpr (isSigned<A>)
            return a < 0 || static_cast<unsigned long long>(a) < b;
        else
            return b >= 0 && a < static_cast<unsigned long long>(b);
    } else if constexpr (isCString<A> && isCString<B>) {
        return yxstrcmp(a, b) < 0;
    } else if constexpr (isMixedFloating<A, B>) {
        using F = ExactType<A, B>;
        return static_cast<F>(a) < static_cast<F>(b);
    } else {
        return static_cast<bool>(a < b);
    }
}

template <ComparisonOperation Op, typename A, typename B>
constexpr bool evaluate(const A &a, const B &b)
{
    if constexpr (Op == ComparisonOperation::Equal)
        return cmpEqual(a, b);
    else if constexpr (Op == ComparisonOperation::NotEqual)
        return !cmpEqual(a, b);
    else if constexpr (Op == ComparisonOperation::LessThan)
        return cmpLess(a, b);
    else if constexpr (Op == ComparisonOperation::LessThanOrEqual)
        return !cmpLess(b, a);
    else if constexpr (Op == ComparisonOperation::GreaterThan)
        return cmpLess(b, a);
    else
        return !cmpLess(a, b);
}

// Whether evaluate<Op> compiles for A and B; a missing operator is reported
// by one static assertion instead of every operator the compiler knows.
template <ComparisonOperation Op>
inline constexpr bool isEqualityOp = Op == ComparisonOperation::Equal || Op == ComparisonOperation::NotEqual;
template <ComparisonOperation Op, typename A, typename B>
inline constexpr bool isComparable = (isCString<A> && isCString<B>) || isMixedFloating<A, B>
        || (isEqualityOp<Op> ? hasEqual<A, B> : hasLess<A, B> && hasLess<B, A>);

// Fuzzy equality: relative for ordinary values, absolute near zero.
template <typename F>
inline bool fuzzyCompare(F actual, F expected) noexcept
{
    static_assert(isSame<F, float> || isSame<F, double>);
    constexpr F nullThreshold = isSame<F, float> ? F(0.00001f) : F(1e-12);
    constexpr F scale = isSame<F, float> ? F(100000.f) : F(1e12);
    if (expected != expected) // NaN
        return actual != actual;
    const F absActual = actual < 0 ? -actual : actual;
    const F absExpected = expected < 0 ? -expected : expected;
    if (__builtin_isinf(expected))
        return __builtin_isinf(actual) && ((actual < 0) == (expected < 0));
    if (!__builtin_isnormal(expected) || absExpected <= nullThreshold)
        return absActual <= nullThreshold;
    F diff = actual - expected;
    if (diff < 0)
        diff = -diff;
    return diff * scale <= (absActual < absExpected ? absActual : absExpected);
}

template <typename F>
inline bool compareFloating(const F &t1, const F &t2, const char *actual, const char *expected,
                            const char *file, int line)
{
    const bool ok = fuzzyCompare<F>(t1, t2);
    if (YX_LIKELY(!checkNeedsLibrary(ok)))
        return true;
    const F a = t1;
    const F b = t2;
    return reportFloating<F>(ok, a, b, actual, expected, file, line);
}

template <ComparisonOperation Op, typename A, typename B>
inline bool compareOp(const A &lhs, const B &rhs, const char *lhsExpr, const char *rhsExpr,
                      const char *file, int line)
{
    if constexpr (!isComparable<Op, A, B>) {
        static_assert(alwaysFalse<A, B>, "YXCOMPARE_EQ and _NE need an operator== for the two "
                                         "values, the other forms an operator<");
        return false;
    } else {
        const bool ok = evaluate<Op>(lhs, rhs);
        if (YX_LIKELY(!checkNeedsLibrary(ok)))
            return true;
        if constexpr (isScalar<A> && isScalar<B>) {
            const A l = lhs;
            const B r = rhs;
            return reportCompareOp<Op>(ok, l, r, lhsExpr, rhsExpr, file, line);
        } else {
            return reportCompareOp<Op>(ok, lhs, rhs, lhsExpr, rhsExpr, file, line);
        }
    }
}

template <typename A, typename B>
inline bool compareCStrings(const A &t1, const B &t2, const char *actual, const char *expected,
                            const char *file, int line)
{
    const bool ok = cmpEqual(t1, t2);
    if (YX_LIKELY(!checkNeedsLibrary(ok)))
        return true;
    return compare_string_helper(t1, t2, actual, expected, file, line);
}

// The fuzzy rule of half precision, and the comparison with it.
YX_TEST_FUNCTION_EXPORT bool fuzzyCompareHalf(yxfloat16 actual, yxfloat16 expected);
YX_TEST_FUNCTION_EXPORT bool compareHalf(const yxfloat16 &t1, const yxfloat16 &t2, const char *actual,
                                         const char *expected, const char *file, int line);

template <typename T>
inline constexpr bool isHalf = isSame<RemoveCvT<T>, yxfloat16>;

// The other operand of a comparison with a half-precision value is
// narrowed to half precision, so both sides are rounded alike.
template <typename T, typename Half = yxfloat16> // dependent: complete only where used
inline Half asHalf(const T &value)
{
    if constexpr (isHalf<T>)
        return value;
    else
        return Half(static_cast<float>(value));
}

// Equality as YXCOMPARE decides it, for the retrying checks.
template <typename A, typename B>
inline bool tryCompareEqual(const A &a, const B &b)
{
    if constexpr (isMixedFloating<A, B>) {
        if constexpr (isFloatAndWideInteger<A, B>) {
            if (!integerFitsFloat(a, b))
                return fuzzyCompare<double>(static_cast<double>(a), static_cast<double>(b));
        }
        using F = FuzzyType<A, B>;
        return fuzzyCompare<F>(static_cast<F>(a), static_cast<F>(b));
    } else {
        return cmpEqual(a, b);
    }
}

} // namespace Internal

// YXCOMPARE: floating-point values (and an arithmetic value against a
// floating-point one) compare fuzzily, C strings by content, everything
// else with ==. Only this one template takes the values, so a type that
// converts to anything is never tried against the types the library
// knows; two types without a common == give one static assertion.
template <typename T1, typename T2>
inline bool yxCompare(const T1 &t1, const T2 &t2, const char *actual, const char *expected,
                      const char *file, int line)
{
    using namespace Internal;
    if constexpr ((isHalf<T1> && (isArithmetic<T2> || isHalf<T2>))
                  || (isHalf<T2> && isArithmetic<T1>)) {
        return compareHalf(asHalf(t1), asHalf(t2), actual, expected, file, line);
    } else if constexpr (isCString<T1> && isCString<T2>) {
        return compareCStrings(t1, t2, actual, expected, file, line);
    } else if constexpr (isMixedFloating<T1, T2>) {
        if constexpr (isFloatAndWideInteger<T1, T2>) {
            // An integer a float cannot hold exactly is not rounded to one.
            if (YX_UNLIKELY(!integerFitsFloat(t1, t2)))
                return compareFloating<double>(static_cast<double>(t1), static_cast<double>(t2),
                                               actual, expected, file, line);
        }
        using F = FuzzyType<T1, T2>;
        const F a = static_cast<F>(t1);
        const F b = static_cast<F>(t2);
        return compareFloating<F>(a, b, actual, expected, file, line);
    } else if constexpr (!hasEqual<T1, T2>) {
        static_assert(alwaysFalse<T1, T2>,
                      "YXCOMPARE needs an operator== for the two values (or compare their members)");
        return false;
    } else {
        const bool ok = cmpEqual(t1, t2);
        if (YX_LIKELY(!checkNeedsLibrary(ok)))
            return true;
        if constexpr (isScalar<T1> && isScalar<T2>) {
            // Copies made only here keep the passing path free of stores.
            const T1 c1 = t1;
            const T2 c2 = t2;
            return reportCompare(ok, c1, c2, actual, expected, file, line);
        } else {
            return reportCompare(ok, t1, t2, actual, expected, file, line);
        }
    }
}

// --- data-driven tests
// A function's _data slot declares typed columns, then adds rows:
//
//     void TestParser::parse_data()
//     {
//         YxTest::addColumn<YxString>("input");
//         YxTest::addColumn<int>("result");
//         YxTest::newRow("sum") << "1+1" << 2;
//     }
//     void TestParser::parse()
//     {
//         YXFETCH(YxString, input);
//         YXFETCH(int, result);
//         YXCOMPARE(parse(input), result);
//     }
//
// A column's type is any copyable type; built-in and YxCore types are known
// already, others get a meta type id on first use.

YX_TEST_FUNCTION_EXPORT void addColumnInternal(int id, const char *name);
YX_TEST_FUNCTION_EXPORT YxTestData &newRow(const char *dataTag);
YX_TEST_FUNCTION_EXPORT YxTestData &addRow(const char *format, ...) YX_PRINTF_LIKE(1, 2);
// The cell of column tagName in the current row (the current global row),
// checked against typeId; a missing column or a type mismatch is fatal.
YX_TEST_FUNCTION_EXPORT void *yxData(const char *tagName, int typeId);
YX_TEST_FUNCTION_EXPORT void *yxGlobalData(const char *tagName, int typeId);
// The same with assertion-only checks; null while the cell is unfilled.
YX_TEST_FUNCTION_EXPORT void *yxElementData(const char *elementName, int metaTypeId);

template <typename T>
inline void addColumn(const char *name, T * = nullptr)
{
    addColumnInternal(yxMetaTypeId<T>(), name);
}

namespace Internal {
YX_TEST_FUNCTION_EXPORT void appendToRow(YxTestData &row, int type, const void *value);
// A C string into the next column as that column's type: YxString (from
// UTF-8), YxByteArray, YxLatin1String, std::string, std::string_view or the
// const char * itself.
YX_TEST_FUNCTION_EXPORT void appendCStringToRow(YxTestData &row, const char *text);
} // namespace Internal

// --- exceptions
namespace Internal {
// Called from a catch (...) block: reports the exception being handled
// (its what() when it is a std::exception) as unexpected.
YX_TEST_FUNCTION_EXPORT void reportCaughtException(const char *expectedType, const char *file, int line);
} // namespace Internal

// --- retrying checks
namespace Internal {
// Processes the calling thread's events, waiting for more for up to ms.
YX_TEST_FUNCTION_EXPORT void tryProcessEvents(int ms);
// The check became true only after its time-out: fails with a hint to the
// time that would have been enough.
YX_TEST_FUNCTION_EXPORT bool reportTryTimeout(const char *expression, int timeout, long long actual,
                                              const char *file, int line);
YX_TEST_FUNCTION_EXPORT YxString formatTryTimeoutDebugMessage(const char *expression, int timeout,
                                                              int actual);

// Deadline of a retrying check; wait() processes events for one step and
// returns false once the time is up.
class TryDeadline
{
public:
    YX_TEST_FUNCTION_EXPORT explicit TryDeadline(int timeoutMs);
    YX_TEST_FUNCTION_EXPORT bool wait();
    void extend(int ms) { limit += ms; }
    YX_TEST_FUNCTION_EXPORT long long elapsed() const;

private:
    long long start;
    long long limit;
};
} // namespace Internal

// --- benchmarks
// Repeats the block of a YXBENCHMARK loop and measures the passes as one.
class YX_TEST_EXPORT YxBenchmarkIterationController
{
public:
    enum RunMode { RepeatUntilAccepted, SingleRun };

    explicit YxBenchmarkIterationController(RunMode mode);
    YxBenchmarkIterationController();
    ~YxBenchmarkIterationController();
    YxBenchmarkIterationController(const YxBenchmarkIterationController &) = delete;
    YxBenchmarkIterationController &operator=(const YxBenchmarkIterationController &) = delete;

    // Inline, so that an empty pass costs a compare and an increment. The
    // empty asm makes the count a value the compiler must produce on every
    // pass: without it an empty block's loop is folded away, measures
    // nothing, and the measurement is never accepted.
    bool isDone() const noexcept { return i >= passes; }
    void next() noexcept
    {
        ++i;
        __asm__ __volatile__("" : "+r"(i));
    }

    int i = 0;

private:
    int passes = 0;
    // The loop this one runs inside, if any: a single-run loop nested in a
    // repeating one makes the outer loop's pass its last.
    YxBenchmarkIterationController *enclosing = nullptr;
};

// Reports a value of the test's own as the benchmark result of this row.
YX_TEST_FUNCTION_EXPORT void setBenchmarkResult(double result, YxBenchmarkMetric metric);

} // namespace YxTest

// Every check is one statement, usable in an unbraced if/else.

#define YXVERIFY(statement) \
    do { \
        const bool yx_check_ok_ = static_cast<bool>(statement); \
        if (YxTest::Internal::checkNeedsLibrary(yx_check_ok_) \
            && !YxTest::yxVerify(yx_check_ok_, #statement, "", __FILE__, __LINE__)) \
            return; \
    } while (false)

// The description is only evaluated when the library needs it.
#define YXVERIFY2(statement, description) \
    do { \
        const bool yx_check_ok_ = static_cast<bool>(statement); \
        if (YxTest::Internal::checkNeedsLibrary(yx_check_ok_) \
            && !YxTest::yxVerify(yx_check_ok_, #statement, \
                                 static_cast<const char *>(description), __FILE__, __LINE__)) \
            return; \
    } while (false)

#define YXCOMPARE(actual, expected) \
    do { \
        if (!YxTest::yxCompare(actual, expected, #actual, #expected, __FILE__, __LINE__)) \
            return; \
    } while (false)

#define YX_TEST_COMPARE_OP_IMPL(lhs, rhs, op) \
    do { \
        if (!YxTest::Internal::compareOp<YxTest::ComparisonOperation::op>( \
                lhs, rhs, #lhs, #rhs, __FILE__, __LINE__)) \
            return; \
    } while (false)

#define YXCOMPARE_EQ(computed, baseline) YX_TEST_COMPARE_OP_IMPL(computed, baseline, Equal)
#define YXCOMPARE_NE(computed, baseline) YX_TEST_COMPARE_OP_IMPL(computed, baseline, NotEqual)
#define YXCOMPARE_LT(computed, baseline) YX_TEST_COMPARE_OP_IMPL(computed, baseline, LessThan)
#define YXCOMPARE_LE(computed, baseline) \
    YX_TEST_COMPARE_OP_IMPL(computed, baseline, LessThanOrEqual)
#define YXCOMPARE_GT(computed, baseline) YX_TEST_COMPARE_OP_IMPL(computed, baseline, GreaterThan)
#define YXCOMPARE_GE(computed, baseline) \
    YX_TEST_COMPARE_OP_IMPL(computed, baseline, GreaterThanOrEqual)

#define YXFAIL(message) \
    do { \
        if (!YxTest::yxFail(static_cast<const char *>(message), __FILE__, __LINE__)) \
            return; \
    } while (false)

#define YXSKIP(message) \
    do { \
        YxTest::yxSkip(static_cast<const char *>(message), __FILE__, __LINE__); \
        return; \
    } while (false)

// mode is Abort or Continue; an empty dataIndex applies to every row.
#define YXEXPECT_FAIL(dataIndex, comment, mode) \
    do { \
        if (!YxTest::yxExpectFail(dataIndex, static_cast<const char *>(comment), \
                                  YxTest::mode, __FILE__, __LINE__)) \
            return; \
    } while (false)

// Appends a value to a row, into the next column.
template <typename T>
inline YxTestData &operator<<(YxTestData &row, const T &value)
{
    YxTest::Internal::appendToRow(row, yxMetaTypeId<T>(), &value);
    return row;
}

inline YxTestData &operator<<(YxTestData &row, const char *text)
{
    YxTest::Internal::appendCStringToRow(row, text);
    return row;
}

// Declares `Type name` holding the current row's value of column "name".
#define YXFETCH(Type, name) \
    Type name = *static_cast<Type *>( \
            YxTest::yxData(#name, ::yxMetaTypeId<YxTest::Internal::RemoveCvT<Type>>()))

// The same from the current row of the global table.
#define YXFETCH_GLOBAL(Type, name) \
    Type name = *static_cast<Type *>( \
            YxTest::yxGlobalData(#name, ::yxMetaTypeId<YxTest::Internal::RemoveCvT<Type>>()))

// The expression must throw ExceptionType (or a type derived from it).
#define YXVERIFY_THROWS_EXCEPTION(ExceptionType, ...) \
    do { \
        bool yx_thrown_ = false; \
        try { \
            try { \
                __VA_ARGS__; \
            } catch (const ExceptionType &) { \
                yx_thrown_ = true; \
            } \
        } catch (...) { \
            YxTest::Internal::reportCaughtException(#ExceptionType, __FILE__, __LINE__); \
            return; \
        } \
        if (!yx_thrown_ \
            && !YxTest::yxFail("Expected exception of type " #ExceptionType \
                               " to be thrown but no exception caught", \
                               __FILE__, __LINE__)) \
            return; \
    } while (false)

#define YXVERIFY_THROWS_NO_EXCEPTION(...) \
    do { \
        try { \
            __VA_ARGS__; \
        } catch (...) { \
            YxTest::Internal::reportCaughtException(nullptr, __FILE__, __LINE__); \
            return; \
        } \
    } while (false)

// Retrying checks: re-evaluate until true, processing events meanwhile, for
// up to timeout milliseconds (5 s by default). A check that becomes true
// only within twice its time-out fails with the time that would have done.
#define YX_TEST_TRY_WAIT_IMPL(expr, exprText, timeout) \
    const int yx_try_timeout_ = static_cast<int>(timeout); \
    if (!(expr)) \
        YxTest::Internal::tryProcessEvents(0); \
    YxTest::Internal::TryDeadline yx_try_deadline_(yx_try_timeout_); \
    while (!(expr) && yx_try_deadline_.wait()) { \
    } \
    if (!(expr)) { \
        yx_try_deadline_.extend(yx_try_timeout_); \
        while (!(expr) && yx_try_deadline_.wait()) { \
        } \
        if ((expr) \
            && !YxTest::Internal::reportTryTimeout(exprText, yx_try_timeout_, \
                                                   yx_try_deadline_.elapsed(), __FILE__, \
                                                   __LINE__)) \
            return; \
    }

#define YXTRY_VERIFY2_WITH_TIMEOUT(expr, description, timeout) \
    do { \
        YX_TEST_TRY_WAIT_IMPL(expr, #expr, timeout) \
        YXVERIFY2(expr, description); \
    } while (false)

#define YXTRY_VERIFY_WITH_TIMEOUT(expr, timeout) \
    do { \
        YX_TEST_TRY_WAIT_IMPL(expr, #expr, timeout) \
        YXVERIFY(expr); \
    } while (false)

#define YXTRY_VERIFY2(expr, description) YXTRY_VERIFY2_WITH_TIMEOUT(expr, description, 5000)
#define YXTRY_VERIFY(expr) YXTRY_VERIFY_WITH_TIMEOUT(expr, 5000)

#define YXTRY_COMPARE_WITH_TIMEOUT(actual, expected, timeout) \
    do { \
        YX_TEST_TRY_WAIT_IMPL(YxTest::Internal::tryCompareEqual((actual), (expected)), \
                              #actual " == " #expected, timeout) \
        YXCOMPARE(actual, expected); \
    } while (false)

#define YXTRY_COMPARE(actual, expected) YXTRY_COMPARE_WITH_TIMEOUT(actual, expected, 5000)

// A benchmark: the block runs repeatedly, with the pass count doubled until
// the measurement is large enough to be trusted.
#define YXBENCHMARK \
    for (YxTest::YxBenchmarkIterationController yx_benchmark_controller_; \
         !yx_benchmark_controller_.isDone(); yx_benchmark_controller_.next())

// The block runs exactly once per invocation; for code too slow, or too
// stateful, to repeat.
#define YXBENCHMARK_ONCE \
    for (YxTest::YxBenchmarkIterationController yx_benchmark_controller_( \
                 YxTest::YxBenchmarkIterationController::SingleRun); \
         !yx_benchmark_controller_.isDone(); yx_benchmark_controller_.next())

#define YXWARN(message) YxTest::yxWarn(static_cast<const char *>(message), __FILE__, __LINE__)

// main() for a test that needs the application object (event loop, posted
// events): the object is created after the application and destroyed before.
#define YXTEST_MAIN(TestObject) \
    int main(int argc, char *argv[]) \
    { \
        YX_TEST_RECORD_MAIN_SOURCE(); \
        return YxTest::Internal::runWithApplication( \
            argc, argv, []() -> YxObject * { return new TestObject; }, \
            [](YxObject *object) { delete static_cast<TestObject *>(object); }); \
    }

// main() for a test that runs without an application object.
#define YXTEST_APPLESS_MAIN(TestObject) \
    int main(int argc, char *argv[]) \
    { \
        YX_TEST_RECORD_MAIN_SOURCE(); \
        TestObject yx_test_object_; \
        return YxTest::yxExec(&yx_test_object_, argc, argv); \
    }

#endif // YXTEST_H
