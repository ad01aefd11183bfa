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
// macros, YxString, YxByteArray and YxList, the meta types of data tables,
// the message functions (yxWarning() ...), the event loop wait, the item
// model tester and the key mapping. What it only declares
// (YxRegularExpression, yxfloat16) says at its declaration which header to
// include. The YxCore headers it reads pull in almost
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
#include <yxmetatype.h>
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

// The slow paths live out of line, so that a passing check is only the
// comparison and the test of the report mask.
template <typename T1, typename T2>
[[gnu::noinline, gnu::cold]] bool reportCompare(bool ok, const T1 &t1, const T2 &t2,
                                                const char *actual, const char *expected,
                                                const char *file, int line)
{
    return compare_helper(ok, "Compared values are not the same", producerFor(t1),
                          producerFor(t2), actual, expected, file, line);
}

template <ComparisonOperation Op, typename A, typename B>
[[gnu::noinline, gnu::cold]] bool reportCompareOp(bool ok, const A &lhs, const B &rhs,
                                                  const char *lhsExpr, const char *rhsExpr,
                                                  const char *file, int line)
{
    return reportResult(ok, producerFor(lhs), producerFor(rhs), lhsExpr, rhsExpr, Op, file, line);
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

// Integers of different signedness compare by value, not by the usual
// arithmetic conversions (which would make -1 equal to UINT_MAX).
template <typename A, typename B>
constexpr bool cmpEqual(const A &a, const B &b)
{
    if constexpr (isPlainInteger<A> && isPlainInteger<B>
                  && isSigned<A> != isSigned<B>) {
        if constexpr (isSigned<A>)
            return a >= 0 && static_cast<unsigned long long>(a) == b;
        else
            return b >= 0 && a == static_cast<unsigned long long>(b);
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

inline bool compareCStrings(const char *t1, const char *t2, const char *actual,
                            const char *expected, const char *file, int line)
{
    const bool ok = yxstrcmp(t1, t2) == 0;
    if (YX_LIKELY(!checkNeedsLibrary(ok)))
        return true;
    return compare_string_helper(t1, t2, actual, expected, file, line);
}

// The fuzzy rule of half precision (the one of yxCompare for yxfloat16).
YX_TEST_EXPORT bool fuzzyCompareHalf(yxfloat16 actual, yxfloat16 expected);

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
    if constexpr (isFloatingPoint<A> && isFloatingPoint<B>) {
        using F = typename Conditional<isSame<A, float> && isSame<B, float>, float, double>::Type;
        return fuzzyCompare<F>(static_cast<F>(a), static_cast<F>(b));
    } else {
        return cmpEqual(a, b);
    }
}

} // namespace Internal

inline bool yxCompare(const float &t1, const float &t2, const char *actual, const char *expected,
                      const char *file, int line)
{
    return Internal::compareFloating<float>(t1, t2, actual, expected, file, line);
}

inline bool yxCompare(const double &t1, const double &t2, const char *actual,
                      const char *expected, const char *file, int line)
{
    return Internal::compareFloating<double>(t1, t2, actual, expected, file, line);
}

// Half precision compares fuzzily as well, out of line: the type is rare in
// tests, and its rule needs the conversions of yxfloat16.h.
YX_TEST_EXPORT bool yxCompare(const yxfloat16 &t1, const yxfloat16 &t2, const char *actual,
                              const char *expected, const char *file, int line);

// C strings compare by content, not by address.
inline bool yxCompare(const char *t1, const char *t2, const char *actual, const char *expected,
                      const char *file, int line)
{
    return Internal::compareCStrings(t1, t2, actual, expected, file, line);
}
inline bool yxCompare(char *t1, char *t2, const char *actual, const char *expected,
                      const char *file, int line)
{
    return Internal::compareCStrings(t1, t2, actual, expected, file, line);
}
inline bool yxCompare(const char *t1, char *t2, const char *actual, const char *expected,
                      const char *file, int line)
{
    return Internal::compareCStrings(t1, t2, actual, expected, file, line);
}
inline bool yxCompare(char *t1, const char *t2, const char *actual, const char *expected,
                      const char *file, int line)
{
    return Internal::compareCStrings(t1, t2, actual, expected, file, line);
}

// Everything else compares with ==; two types without a common == do not
// compile. A floating-point value against another arithmetic type compares
// fuzzily in the wider floating type.
template <typename T1, typename T2>
inline bool yxCompare(const T1 &t1, const T2 &t2, const char *actual, const char *expected,
                      const char *file, int line)
{
    using namespace Internal;
    if constexpr ((isHalf<T1> && (isArithmetic<T2> || isHalf<T2>))
                  || (isHalf<T2> && isArithmetic<T1>)) {
        return yxCompare(asHalf(t1), asHalf(t2), actual, expected, file, line);
    } else if constexpr (isArithmetic<T1> && isArithmetic<T2>
                  && (isFloatingPoint<T1> || isFloatingPoint<T2>)) {
        // float only when no double is involved
        constexpr bool useFloat = (isSame<T1, float> || isIntegral<T1>)
                && (isSame<T2, float> || isIntegral<T2>);
        using F = typename Conditional<useFloat, float, double>::Type;
        const F a = static_cast<F>(t1);
        const F b = static_cast<F>(t2);
        return Internal::compareFloating<F>(a, b, actual, expected, file, line);
    } else {
        const bool ok = Internal::cmpEqual(t1, t2);
        if (YX_LIKELY(!Internal::checkNeedsLibrary(ok)))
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

YX_TEST_EXPORT void addColumnInternal(int id, const char *name);
YX_TEST_EXPORT YxTestData &newRow(const char *dataTag);
YX_TEST_EXPORT YxTestData &addRow(const char *format, ...) YX_PRINTF_LIKE(1, 2);
// The cell of column tagName in the current row (the current global row),
// checked against typeId; a missing column or a type mismatch is fatal.
YX_TEST_EXPORT void *yxData(const char *tagName, int typeId);
YX_TEST_EXPORT void *yxGlobalData(const char *tagName, int typeId);
// The same with assertion-only checks; null while the cell is unfilled.
YX_TEST_EXPORT void *yxElementData(const char *elementName, int metaTypeId);

template <typename T>
inline void addColumn(const char *name, T * = nullptr)
{
    addColumnInternal(yxMetaTypeId<T>(), name);
}

namespace Internal {
YX_TEST_EXPORT void appendToRow(YxTestData &row, int type, const void *value);
// A C string for a YxString column, converted from UTF-8.
YX_TEST_EXPORT void appendUtf8ToRow(YxTestData &row, const char *text);
} // namespace Internal

// --- exceptions
namespace Internal {
// Called from a catch (...) block: reports the exception being handled
// (its what() when it is a std::exception) as unexpected.
YX_TEST_EXPORT void reportCaughtException(const char *expectedType, const char *file, int line);
} // namespace Internal

// --- retrying checks
namespace Internal {
// Milliseconds of a monotonic clock.
YX_TEST_EXPORT long long tryClockMs();
// Processes the calling thread's events, waiting for more for up to ms.
YX_TEST_EXPORT void tryProcessEvents(int ms);
// The check became true only after its time-out: fails with a hint to the
// time that would have been enough.
YX_TEST_EXPORT bool reportTryTimeout(const char *expression, int timeout, long long actual,
                                     const char *file, int line);
YX_TEST_EXPORT YxString formatTryTimeoutDebugMessage(const char *expression, int timeout,
                                                     int actual);

// Deadline of a retrying check; wait() processes events for one step and
// returns false once the time is up.
class TryDeadline
{
public:
    explicit TryDeadline(int timeoutMs) : start(tryClockMs()), limit(timeoutMs) {}
    bool wait()
    {
        const long long left = limit - elapsed();
        if (left <= 0)
            return false;
        tryProcessEvents(left < step ? int(left) : step);
        return true;
    }
    void extend(int ms) { limit += ms; }
    long long elapsed() const { return tryClockMs() - start; }

private:
    static constexpr int step = 50;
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
YX_TEST_EXPORT void setBenchmarkResult(double result, YxBenchmarkMetric metric);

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
    YxTest::Internal::appendUtf8ToRow(row, text);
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
