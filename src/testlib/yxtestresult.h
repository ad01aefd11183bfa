// yxtestresult.h - the state of the running test and the verdict logic.
//
// YxTestResult is a static class: the run driver tells it which object,
// function and data rows are current, the check entry points hand it the
// outcome of every verification, and it decides pass, fail, expected
// failure, unexpected pass or skip (and their blacklisted variants), words
// the failure description and forwards the verdict to YxTestLog.
//
// The state belongs to the thread that runs the tests. Two things reach it
// from other threads: failures (a check on a worker, a warning turned into a
// failure), and loggers that name the current row in a message logged on a
// worker. So the current function and rows are published atomically and
// changed under YxTestLog::Locker, and a failure takes that lock around its
// verdict, its count and the row's failed flag.
#ifndef YXTESTRESULT_H
#define YXTESTRESULT_H

#include "yxtestglobal.h"
#include "yxtestinternal.h"

#include "yxtestcase.h" // YxTest::TestFailMode, YxTest::ComparisonOperation

#include <stddef.h>

class YxTestData;
class YxStringView;
class YxLatin1String;

class YX_TEST_EXPORT YxTestResult
{
public:
    YxTestResult() = delete;

    // --- state of the run
    static void reset();

    static void setCurrentTestObject(const char *name);
    static const char *currentTestObjectName(); // "" when unset, never null
    static void setCurrentAppName(const char *appName);
    static const char *currentAppName();

    static void setCurrentTestFunction(const char *func);
    static const char *currentTestFunction();
    static void setCurrentTestData(YxTestData *data);
    static YxTestData *currentTestData();
    static const char *currentDataTag();
    static void setCurrentGlobalTestData(YxTestData *data);
    static YxTestData *currentGlobalTestData();
    static const char *currentGlobalDataTag();

    static bool currentTestFailed();
    static void setSkipCurrentTest(bool value);
    static bool skipCurrentTest();
    static void setBlacklistCurrentTest(bool b);

    // --- completion of rows and functions (called by the run driver)
    static void finishedCurrentTestData();
    static void finishedCurrentTestDataCleanup();
    static void finishedCurrentTestFunction();

    // --- verification; true: the test function may go on, false: return now
    static bool verify(bool statement, const char *statementStr, const char *description,
                       const char *file, int line);
    static bool fail(const char *message, const char *file, int line);

    // Values already formatted; both texts (either may be null) are taken
    // over and released with delete[] before returning.
    static bool compare(bool success, const char *failureMsg, char *actualValue,
                        char *expectedValue, const char *actual, const char *expected,
                        const char *file, int line);
    // No values: a failing comparison must carry its message.
    static bool compare(bool success, const char *failureMsg, const char *actual,
                        const char *expected, const char *file, int line);
    // Typed values: formatted only when the comparison failed. success is
    // the caller's verdict (fuzzy for floating point, for instance).
    static bool compare(bool success, const char *failureMsg, YxStringView actualValue,
                        YxStringView expectedValue, const char *actual, const char *expected,
                        const char *file, int line);
    static bool compare(bool success, const char *failureMsg, const YxLatin1String &actualValue,
                        YxStringView expectedValue, const char *actual, const char *expected,
                        const char *file, int line);
    static bool compare(bool success, const char *failureMsg, YxStringView actualValue,
                        const YxLatin1String &expectedValue, const char *actual,
                        const char *expected, const char *file, int line);
    static bool compare(bool success, const char *failureMsg, unsigned int actualValue,
                        unsigned int expectedValue, const char *actual, const char *expected,
                        const char *file, int line);
    static bool compare(bool success, const char *failureMsg, long long actualValue,
                        long long expectedValue, const char *actual, const char *expected,
                        const char *file, int line);
    static bool compare(bool success, const char *failureMsg, int actualValue, int expectedValue,
                        const char *actual, const char *expected, const char *file, int line);
    static bool compare(bool success, const char *failureMsg, float actualValue,
                        float expectedValue, const char *actual, const char *expected,
                        const char *file, int line);
    static bool compare(bool success, const char *failureMsg, double actualValue,
                        double expectedValue, const char *actual, const char *expected,
                        const char *file, int line);

    // The producers are called only on failure; their texts are released
    // with delete[]. A null failureMessage selects the operation's default.
    static bool reportResult(bool success, YxTest::Internal::TextProducer lhsText,
                             YxTest::Internal::TextProducer rhsText, const char *lhsExpr,
                             const char *rhsExpr, YxTest::ComparisonOperation op,
                             const char *file, int line, const char *failureMessage = nullptr);

    // Takes over comment (a heap copy, released with delete[]).
    static bool expectFail(const char *dataIndex, const char *comment,
                           YxTest::TestFailMode mode, const char *file, int line);

    static void addFailure(const char *message, const char *file = nullptr, int line = 0);
    static void addSkip(const char *message, const char *file, int line);

    // While it lives, under YxTestLog::Locker, there is no current row or
    // global row: a failure that arrives after its row's verdict is shown as
    // one of the function, not as a second verdict of that row.
    class YX_TEST_EXPORT RowsHidden
    {
    public:
        RowsHidden();
        ~RowsHidden();
        RowsHidden(const RowsHidden &) = delete;
        RowsHidden &operator=(const RowsHidden &) = delete;

    private:
        YxTestData *row;
        YxTestData *globalRow;
    };
};

namespace YxTestPrivate {

// Writes the description of a failed comparison into buf (cut at size):
// the message, then the two expressions with their values, colons aligned
// one column after the longer expression (counted in characters, not bytes).
// Null values with both null give the lines without values; one null value
// is shown as "<null>".
YX_TEST_FUNCTION_EXPORT void formatComparisonFailure(char *buf, size_t size, const char *message,
                                                     const char *actualValue, const char *expectedValue,
                                                     const char *actual, const char *expected,
                                                     YxTest::ComparisonOperation op);

} // namespace YxTestPrivate

#endif // YXTESTRESULT_H
