// Tests of the global helpers: bounded formatting, string helpers, the
// environment functions and the type traits.
#include <yxtest.h>

#include <yxbytearray.h>
#include <yxglobal.h>
#include <yxobject.h>
#include <yxtypetraits.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

// The traits written on compiler built-ins agree with their standard namesakes.
template <typename... Ts> constexpr bool traitsAgree()
{
    // The fold over && demands agreement from each type in the pack on all six comparisons, so one
    // mismatch turns the whole result false.
    return ((YxTraits::isIntegral<Ts> == std::is_integral_v<Ts>
             && YxTraits::isFloatingPoint<Ts> == std::is_floating_point_v<Ts>
             && YxTraits::isArithmetic<Ts> == std::is_arithmetic_v<Ts> && YxTraits::isPointer<Ts> == std::is_pointer_v<Ts>
             && YxTraits::isFunction<Ts> == std::is_function_v<Ts>
             && YxTraits::isSame<YxTraits::DecayT<Ts>, std::decay_t<Ts>>)
            && ...);
}
// A disagreement stops the build instead of failing a test at run time. The list mixes qualifiers,
// references, arrays and functions because decay treats them differently: int[3] becomes int *,
// void() becomes void (*)(), and const double loses its const.
static_assert(traitsAgree<bool, const char, signed char, volatile unsigned char, wchar_t, char16_t, char32_t, short,
                          const unsigned short, int, unsigned int, long, unsigned long, const volatile long long,
                          unsigned long long, float, const double, long double, int *, const int *, int *const,
                          int *volatile, int *const volatile, int &, int[3], void (*)(), void(), decltype(nullptr),
                          YxObject, Yx::ConnectionType, void>());

// The environment tests each use a variable name of their own and unset it at the end, so they do
// not depend on the order in which they run.
class tst_YxGlobal : public YxObject
{
    YX_OBJECT
private YX_SLOTS:
    void version();
    void snprintfTruncation();
    void strdupAndStrcmp();
    void environmentRoundTrip();
    void environmentIntValue();
    void environmentFromThreads();
};

void tst_YxGlobal::version()
{
    YXCOMPARE(yxVersion(), YX_VERSION_STR);
    char expected[32];
    // Rebuilding the text from the three numeric macros catches a version string that was changed
    // without the numbers, or the other way round.
    yxsnprintf(expected, sizeof expected, "%d.%d.%d", YX_VERSION_MAJOR, YX_VERSION_MINOR,
               YX_VERSION_PATCH);
    YXCOMPARE(yxVersion(), static_cast<const char *>(expected));
}

void tst_YxGlobal::snprintfTruncation()
{
    struct Case
    {
        size_t size;
        const char *expected;
        int result;
    };
    // "hello 42" is 8 characters
    const Case cases[] = {
        {1, "", 8}, {2, "h", 8}, {8, "hello 4", 8}, {9, "hello 42", 8}, {64, "hello 42", 8},
    };
    // With size 8 the buffer keeps 7 characters and the terminator, "hello 4", and buf[8] must
    // still be 'X'. With size 64 there is no byte after the given size, hence the guard around the
    // last check.
    for (const Case &c : cases) {
        char buf[64];
        std::memset(buf, 'X', sizeof buf);
        const int n = yxsnprintf(buf, c.size, "%s %d", "hello", 42);
        // The result is the untruncated length without the terminator, so it stays 8 however small
        // the buffer is.
        YXCOMPARE(n, c.result);
        YXCOMPARE(static_cast<const char *>(buf), c.expected);
        // nothing written past the given size
        if (c.size < sizeof buf)
            YXCOMPARE(buf[c.size], 'X');
    }

    // size 0 writes nothing at all and still reports the full length
    char untouched[4] = {'a', 'b', 'c', '\0'};
    YXCOMPARE(yxsnprintf(untouched, 0, "%s", "long text"), 9);
    YXCOMPARE(static_cast<const char *>(untouched), "abc");

    // a long argument cut to the buffer, terminated in the last byte
    const std::string longText(300, 'y');
    char small[16];
    YXCOMPARE(yxsnprintf(small, sizeof small, "%s", longText.c_str()), 300);
    YXCOMPARE(std::strlen(small), size_t(15));
}

void tst_YxGlobal::strdupAndStrcmp()
{
    YXVERIFY(yxstrdup(nullptr) == nullptr);
    const char source[] = "copy me";
    char *copy = yxstrdup(source);
    YXVERIFY(copy != source);
    YXCOMPARE(static_cast<const char *>(copy), "copy me");
    // The caller owns the copy and must release it with delete[], not free().
    delete[] copy;
    // An empty string still gets a buffer of its own holding the terminator; only a null source
    // gives null.
    char *empty = yxstrdup("");
    YXVERIFY(empty != nullptr);
    YXCOMPARE(empty[0], '\0');
    delete[] empty;

    struct Case
    {
        const char *a;
        const char *b;
        int sign;
    };
    // Null sorts before every string, even the empty one, and equals only another null. The pair
    // "b" and "abc" shows that the first differing character decides, not the length.
    const Case cases[] = {
        {nullptr, nullptr, 0}, {nullptr, "", -1}, {"", nullptr, 1},
        {"abc", "abc", 0},     {"abc", "abd", -1}, {"b", "abc", 1},
    };
    for (const Case &c : cases) {
        // Only the sign of the result is part of the contract, so it is reduced to -1, 0 or 1
        // before comparing.
        const int r = yxstrcmp(c.a, c.b);
        YXCOMPARE(r < 0 ? -1 : r > 0 ? 1 : 0, c.sign);
    }
}

void tst_YxGlobal::environmentRoundTrip()
{
    const char *name = "YXTST_GLOBAL_ROUNDTRIP";
    // Clears a value that may have been inherited from the calling environment. The result is not
    // checked here.
    yxunsetenv(name);
    YXVERIFY(!yxEnvironmentVariableIsSet(name));
    YXVERIFY(yxgetenv(name).isNull());

    YXVERIFY(yxputenv(name, YxByteArray("some value")));
    YXVERIFY(yxEnvironmentVariableIsSet(name));
    YXCOMPARE(yxgetenv(name), YxByteArray("some value"));

    // set but empty is still set
    YXVERIFY(yxputenv(name, YxByteArray("")));
    YXVERIFY(yxEnvironmentVariableIsSet(name));
    // A null array means unset, while an empty array that is not null means set to nothing.
    // Callers can tell the two apart only through isNull().
    YXVERIFY(yxgetenv(name).isEmpty());
    YXVERIFY(!yxgetenv(name).isNull());

    YXVERIFY(yxunsetenv(name));
    YXVERIFY(!yxEnvironmentVariableIsSet(name));

    // names the C library would misread are refused
    YXVERIFY(!yxputenv("BAD=NAME", YxByteArray("x")));
    YXVERIFY(!yxputenv("", YxByteArray("x")));
    YXVERIFY(!yxputenv(nullptr, YxByteArray("x")));
    // Queries with a null name answer as for an unset variable.
    YXVERIFY(!yxEnvironmentVariableIsSet(nullptr));
    YXVERIFY(yxgetenv(nullptr).isNull());
}

void tst_YxGlobal::environmentIntValue()
{
    const char *name = "YXTST_GLOBAL_INT";
    struct Case
    {
        const char *value; // null: unset
        int expected;
        bool ok;
    };
    // The prefix picks the base, so "010" is octal 8 and "09" fails because 9 is not an octal
    // digit. The whole text has to be a number: a trailing space or a bare "0x" is refused. Values
    // outside int give 0 and false rather than the nearest limit. The smallest int is written as a
    // subtraction because 2147483648 by itself does not fit in an int.
    const Case cases[] = {
        {nullptr, 0, false},
        {"", 0, false},
        {"42", 42, true},
        {"-17", -17, true},
        {"+5", 5, true},
        {"0x1F", 31, true},
        {"0X10", 16, true},
        {"010", 8, true},
        {"0", 0, true},
        {"2147483647", 2147483647, true},
        {"-2147483648", -2147483647 - 1, true},
        {"2147483648", 0, false},
        {"99999999999999999999", 0, false},
        {"12abc", 0, false},
        {"abc", 0, false},
        {"1 ", 0, false},
        {"0x", 0, false},
        {"09", 0, false},
        {"-", 0, false},
    };
    for (const Case &c : cases) {
        if (c.value)
            yxputenv(name, YxByteArray(c.value));
        else
            yxunsetenv(name);
        // Starts as the opposite of the expected flag, so a call that never writes to it fails the
        // check below.
        bool ok = !c.ok;
        const int value = yxEnvironmentVariableIntValue(name, &ok);
        YXVERIFY2(ok == c.ok, c.value ? c.value : "(unset)");
        YXVERIFY2(value == c.expected, c.value ? c.value : "(unset)");
        // the ok pointer is optional
        YXCOMPARE(yxEnvironmentVariableIntValue(name), c.expected);
    }
    yxunsetenv(name);
}

void tst_YxGlobal::environmentFromThreads()
{
    // Writers and readers at once: every read sees either no value or one
    // complete value written by some writer, never a torn or freed one.
    const char *name = "YXTST_GLOBAL_THREADS";
    // Atomic because several readers may set it at once; it is examined only after all threads
    // have been joined.
    std::atomic<bool> bad{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // The counter t is captured by value because the loop goes on changing it while the thread
        // runs.
        threads.emplace_back([t, name] {
            char value[32];
            for (int i = 0; i < 2000; ++i) {
                // Each writer has its own range: writer 2 at step 15 stores 200015. The largest
                // value is 3 * 100000 + 1999 = 301999, below the 400000 the readers accept as the
                // limit.
                std::snprintf(value, sizeof value, "%d", t * 100000 + i);
                yxputenv(name, YxByteArray(value));
                // Unsetting now and then, starting with the first step, makes readers meet the
                // unset state as well.
                if (i % 7 == 0)
                    yxunsetenv(name);
            }
        });
        threads.emplace_back([name, &bad] {
            for (int i = 0; i < 2000; ++i) {
                bool ok = false;
                const int v = yxEnvironmentVariableIntValue(name, &ok);
                // This is a second, separate read, and a writer may act between the two. The
                // results are therefore judged one by one and never compared with each other.
                const YxByteArray raw = yxgetenv(name);
                if ((ok && (v < 0 || v >= 400000)) || (!raw.isNull() && raw.isEmpty()))
                    bad = true;
            }
        });
    }
    // The reader threads hold a reference to bad, so all of them must end before it is read or
    // goes out of scope.
    for (std::thread &thread : threads)
        thread.join();
    yxunsetenv(name);
    YXVERIFY(!bad.load());
}

YXTEST_APPLESS_MAIN(tst_YxGlobal)
#include "tst_yxglobal.yxmeta"
