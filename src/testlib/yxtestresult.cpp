// yxtestresult.cpp - the verdict logic and the state of the running test.
#include "yxlatin1string.h"
#include "yxstringview.h"
#include "yxtestresult.h"

#include "yxtestdata.h"
#include "yxtesteventloop.h"
#include "yxtestlog.h"
#include "yxtesttostring.h"

#include <yxcoreapplication.h>
#include <yxstring.h>
#include <yxthread.h>

#include <algorithm>
#include <atomic>
#include <exception>

#include <stdlib.h>
#include <string.h>

namespace YxTest {
namespace Internal {
unsigned int checkReportMask = 0;
} // namespace Internal
} // namespace YxTest

namespace {

const char *currentTestObjectName = nullptr;
const char *currentAppName = nullptr;
// Published for loggers and checks on other threads (and the crash handler):
// written under YxTestLog::Locker, read with one load each.
std::atomic<const char *> currentTestFunction{nullptr};
std::atomic<YxTestData *> currentTestData{nullptr};
std::atomic<YxTestData *> currentGlobalTestData{nullptr};
// failed and blacklistCurrentTest are also touched by failures that other
// threads report (a warning turned into a failure, a fatal message).
std::atomic<bool> failed{false};
bool skipCurrentTest = false;
std::atomic<bool> blacklistCurrentTest{false};

// The thread that runs the test functions; 0 until a run starts.
std::atomic<yxuintptr> testThreadId{0};

bool onTestThread()
{
    const yxuintptr id = testThreadId.load(std::memory_order_relaxed);
    return id == 0 || id == YxThread::currentThreadId();
}

// Owned by the test thread: a check on another thread neither sees nor
// consumes the test thread's pending expectation.
int expectFailMode = 0; // 0: nothing pending, else a YxTest::TestFailMode
const char *expectFailComment = nullptr;

bool expectationPendingHere()
{
    return onTestThread() && expectFailMode; // another thread must not even read it
}

// YXTEST_FATAL_FAIL as read at the first failure: 0 not read yet, 1 off,
// 2 on. Threads that fail at once read the same answer, so a plain load
// serves every later failure.
std::atomic<int> fatalFailures{0};

void setExpectedFailurePending(bool pending)
{
    using namespace YxTest::Internal;
    if (pending)
        __atomic_fetch_or(&checkReportMask, ExpectedFailurePending, __ATOMIC_RELAXED);
    else
        __atomic_fetch_and(&checkReportMask, ~(unsigned int)ExpectedFailurePending,
                           __ATOMIC_RELAXED);
}

void clearExpectFail()
{
    expectFailMode = 0;
    delete[] expectFailComment;
    expectFailComment = nullptr;
    setExpectedFailurePending(false);
}

// With YXTEST_FATAL_FAIL the first failure (already logged) ends the run.
void endRunIfFailuresFatal()
{
    int setting = fatalFailures.load(std::memory_order_relaxed);
    if (setting == 0) {
        bool ok = false;
        const int fatal = yxEnvironmentVariableIntValue("YXTEST_FATAL_FAIL", &ok);
        setting = ok && fatal != 0 ? 2 : 1;
        fatalFailures.store(setting, std::memory_order_relaxed);
    }
    if (setting == 2)
        std::terminate();
}

void updateFailedFlag(bool value)
{
    if (value)
        endRunIfFailuresFatal();
    failed = value;
}

// Hook for the test event loop: a test that waits in it must wake up as
// soon as something fails. Only the application object's thread may poke
// the loop.
void wakeTestEventLoop()
{
    // An exiting process has no loop left to wake (and the loop's singleton
    // may be gone already).
    if (YxTestLog::processIsExiting())
        return;
    const YxCoreApplication *app = YxCoreApplication::instance();
    if (!app || app->thread() != YxThread::currentThread())
        return;
    // exitLoop() itself ends the wait at once in the loop's own thread and
    // queues the call otherwise.
    YxTestEventLoop::instance().exitLoop();
}

// The single place where the outcome of a statement becomes a verdict.
bool settleVerdict(bool statement, const char *description, const char *file, int line)
{
    if (!expectationPendingHere()) {
        if (statement)
            return true;
        YxTestResult::addFailure(description, file, line);
        return false;
    }

    const bool goOn = expectFailMode == YxTest::Continue;
    if (statement) {
        if (blacklistCurrentTest)
            YxTestLog::addBXPass(description, file, line);
        else
            YxTestLog::addXPass(description, file, line);
        updateFailedFlag(true);
    } else {
        // The expectation's comment is what the log shows, not the failure.
        if (blacklistCurrentTest)
            YxTestLog::addBXFail(expectFailComment, file, line);
        else
            YxTestLog::addXFail(expectFailComment, file, line);
    }
    clearExpectFail();
    return goOn;
}

// Owns a new[] text for the duration of a report, also when it throws.
struct OwnedText
{
    explicit OwnedText(char *text) noexcept : text(text) { }
    ~OwnedText() { delete[] text; }
    OwnedText(const OwnedText &) = delete;
    OwnedText &operator=(const OwnedText &) = delete;
    char *text;
};

const char *const defaultCompareFailure = "Compared values are not the same";

const char *macroName(YxTest::ComparisonOperation op)
{
    using Op = YxTest::ComparisonOperation;
    switch (op) {
    case Op::PlainCompare: return "YXCOMPARE";
    case Op::Equal: return "YXCOMPARE_EQ";
    case Op::NotEqual: return "YXCOMPARE_NE";
    case Op::LessThan: return "YXCOMPARE_LT";
    case Op::LessThanOrEqual: return "YXCOMPARE_LE";
    case Op::GreaterThan: return "YXCOMPARE_GT";
    case Op::GreaterThanOrEqual: return "YXCOMPARE_GE";
    }
    YX_ASSERT_X(false, "YxTestResult", "comparison operation out of range");
    return nullptr;
}

const char *defaultFailureText(YxTest::ComparisonOperation op)
{
    using Op = YxTest::ComparisonOperation;
    switch (op) {
    case Op::PlainCompare: return defaultCompareFailure;
    case Op::Equal:
        return "The computed value is expected to be equal to the baseline, but is not";
    case Op::NotEqual:
        return "The computed value is expected to be different from the baseline, but is not";
    case Op::LessThan:
        return "The computed value is expected to be less than the baseline, but is not";
    case Op::LessThanOrEqual:
        return "The computed value is expected to be less than or equal to the baseline, but "
               "is not";
    case Op::GreaterThan:
        return "The computed value is expected to be greater than the baseline, but is not";
    case Op::GreaterThanOrEqual:
        return "The computed value is expected to be greater than or equal to the baseline, "
               "but is not";
    }
    YX_ASSERT_X(false, "YxTestResult", "comparison operation out of range");
    return nullptr;
}

// Steps shared by every compare form up to the verdict of a passing one.
// Returns true when the comparison succeeded; *result is then the verdict.
bool comparePrologue(bool success, const char *actual, const char *expected, const char *file,
                     int line, bool *result)
{
    YX_ASSERT(expected);
    YX_ASSERT(actual);
    if (YxTestLog::verboseLevel() >= 2) {
        char text[1024];
        yxsnprintf(text, sizeof text, "YXCOMPARE(%s, %s)", actual, expected);
        YxTestLog::info(text, file, line);
    }
    if (!success) {
        return false;
    }
    char description[1024] = "";
    if (expectationPendingHere()) {
        yxsnprintf(description, sizeof description, "YXCOMPARE(%s, %s) returned TRUE unexpectedly.",
                   actual, expected);
    }
    *result = settleVerdict(true, description, file, line);
    return true;
}

// A typed comparison: the value texts are made only once it failed.
template <typename Produce>
bool compareValues(bool success, const char *failureMsg, Produce &&produce, const char *actual,
                   const char *expected, const char *file, int line)
{
    bool result = false;
    if (comparePrologue(success, actual, expected, file, line, &result))
        return result;
    OwnedText actualText(produce(true));
    OwnedText expectedText(produce(false));
    char description[4096];
    YxTestPrivate::formatComparisonFailure(description, sizeof description,
                                           failureMsg ? failureMsg : defaultCompareFailure,
                                           actualText.text, expectedText.text, actual, expected,
                                           YxTest::ComparisonOperation::PlainCompare);
    return settleVerdict(false, description, file, line);
}

// Characters, not bytes: the colons of the two value lines are aligned on
// screen. Outside a UTF-8 locale mbstowcs rejects UTF-8 text; counting the
// bytes that start a sequence gives the same answer then. Plain ASCII, the
// usual expression, is one character per byte in every locale.
size_t displayLength(const char *text)
{
    const unsigned char *p = reinterpret_cast<const unsigned char *>(text);
    while (*p && *p < 0x80)
        ++p;
    if (!*p)
        return size_t(p - reinterpret_cast<const unsigned char *>(text));
    const size_t count = mbstowcs(nullptr, text, 0);
    if (count != size_t(-1))
        return count;
    size_t characters = 0;
    for (p = reinterpret_cast<const unsigned char *>(text); *p; ++p) {
        if ((*p & 0xC0) != 0x80)
            ++characters;
    }
    return characters;
}

// A text built in a fixed buffer and cut at its end, as a bounded format
// cuts it: every failing comparison builds one, and the formatting
// machinery costs several times the copying.
class CutText
{
public:
    CutText(char *buf, size_t size) : out(buf), last(buf + size - 1) { *out = '\0'; }

    CutText &operator<<(const char *text)
    {
        if (!text)
            text = "(null)"; // what the format printed
        return append(text, strlen(text));
    }
    CutText &append(const char *text, size_t length)
    {
        const size_t n = std::min(length, size_t(last - out));
        memcpy(out, text, n);
        out += n;
        *out = '\0';
        return *this;
    }
    // ":" right-aligned in a field of width characters.
    CutText &alignedColon(size_t width)
    {
        const size_t n = std::min(width > 1 ? width - 1 : 0, size_t(last - out));
        memset(out, ' ', n);
        out += n;
        *out = '\0';
        return append(":", 1);
    }

private:
    char *out;
    char *const last;
};

} // namespace

namespace YxTestPrivate {

void formatComparisonFailure(char *buf, size_t size, const char *message,
                             const char *actualValue, const char *expectedValue,
                             const char *actual, const char *expected,
                             YxTest::ComparisonOperation op)
{
    if (!buf || size == 0)
        return;
    CutText text(buf, size);
    text << message << "\n";

    const bool plain = op == YxTest::ComparisonOperation::PlainCompare;
    const char *label1 = plain ? "Actual   " : "Computed ";
    const char *label2 = plain ? "Expected " : "Baseline ";

    if (!actualValue && !expectedValue) {
        text << "   " << label1 << ": " << actual << "\n   " << label2 << ": " << expected;
        return;
    }

    const size_t length1 = displayLength(actual ? actual : "(null)");
    const size_t length2 = displayLength(expected ? expected : "(null)");
    const size_t longest = length1 > length2 ? length1 : length2;
    text << "   " << label1 << "(" << actual << ")";
    text.alignedColon(longest - length1 + 1) << " " << (actualValue ? actualValue : "<null>");
    text << "\n   " << label2 << "(" << expected << ")";
    text.alignedColon(longest - length2 + 1) << " " << (expectedValue ? expectedValue : "<null>");
}

} // namespace YxTestPrivate

// --- state of the run

void YxTestResult::reset()
{
    testThreadId.store(YxThread::currentThreadId(), std::memory_order_relaxed);
    {
        const YxTestLog::Locker locker;
        ::currentTestData.store(nullptr, std::memory_order_release);
        ::currentGlobalTestData.store(nullptr, std::memory_order_release);
        ::currentTestFunction.store(nullptr, std::memory_order_release);
    }
    ::currentTestObjectName = nullptr;
    updateFailedFlag(false);
    clearExpectFail();
    blacklistCurrentTest = false;
    YxTestLog::resetCounters();
}

void YxTestResult::setCurrentTestObject(const char *name)
{
    ::currentTestObjectName = name;
}

const char *YxTestResult::currentTestObjectName()
{
    return ::currentTestObjectName ? ::currentTestObjectName : "";
}

void YxTestResult::setCurrentAppName(const char *appName)
{
    ::currentAppName = appName;
}

const char *YxTestResult::currentAppName()
{
    return ::currentAppName;
}

void YxTestResult::setCurrentTestFunction(const char *func)
{
    testThreadId.store(YxThread::currentThreadId(), std::memory_order_relaxed);
    const YxTestLog::Locker locker;
    ::currentTestFunction.store(func, std::memory_order_release);
    updateFailedFlag(false);
    if (func) {
        YxTestLog::openRow();
        YxTestLog::enterTestFunction(func);
    }
}

const char *YxTestResult::currentTestFunction()
{
    return ::currentTestFunction.load(std::memory_order_acquire);
}

void YxTestResult::setCurrentTestData(YxTestData *data)
{
    const YxTestLog::Locker locker;
    ::currentTestData.store(data, std::memory_order_release);
    updateFailedFlag(false);
    if (data)
        YxTestLog::enterTestData(data);
}

YxTestData *YxTestResult::currentTestData()
{
    return ::currentTestData.load(std::memory_order_acquire);
}

const char *YxTestResult::currentDataTag()
{
    const YxTestData *data = ::currentTestData.load(std::memory_order_acquire);
    return data ? data->dataTag() : nullptr;
}

void YxTestResult::setCurrentGlobalTestData(YxTestData *data)
{
    const YxTestLog::Locker locker;
    ::currentGlobalTestData.store(data, std::memory_order_release);
}

YxTestData *YxTestResult::currentGlobalTestData()
{
    return ::currentGlobalTestData.load(std::memory_order_acquire);
}

const char *YxTestResult::currentGlobalDataTag()
{
    const YxTestData *data = ::currentGlobalTestData.load(std::memory_order_acquire);
    return data ? data->dataTag() : nullptr;
}

YxTestResult::RowsHidden::RowsHidden()
    : row(::currentTestData.exchange(nullptr, std::memory_order_acq_rel)),
      globalRow(::currentGlobalTestData.exchange(nullptr, std::memory_order_acq_rel))
{
}

YxTestResult::RowsHidden::~RowsHidden()
{
    ::currentTestData.store(row, std::memory_order_release);
    ::currentGlobalTestData.store(globalRow, std::memory_order_release);
}

bool YxTestResult::currentTestFailed()
{
    return failed;
}

void YxTestResult::setSkipCurrentTest(bool value)
{
    ::skipCurrentTest = value;
}

bool YxTestResult::skipCurrentTest()
{
    return ::skipCurrentTest;
}

void YxTestResult::setBlacklistCurrentTest(bool b)
{
    blacklistCurrentTest = b;
}

// --- completion

void YxTestResult::finishedCurrentTestData()
{
    if (expectFailMode)
        addFailure("YXEXPECT_FAIL was called without any subsequent verification statements");
    clearExpectFail();
}

void YxTestResult::finishedCurrentTestDataCleanup()
{
    // The verdict, the forgetting of the row's declarations and the reset of
    // its failed flag are one step for every other thread: a failure from a
    // worker lands either before it (in this row) or after it (outside it).
    const YxTestLog::Locker locker;
    // Declared by cleanup() without a check after it: it fails this row, it
    // must not reach into the next one.
    finishedCurrentTestData();
    if (!failed) {
        if (YxTestLog::unhandledIgnoreMessages()) {
            YxTestLog::printUnhandledIgnoreMessages();
            addFailure("Not all expected messages were received");
        }
        if (!failed && !::skipCurrentTest) {
            if (blacklistCurrentTest)
                YxTestLog::addBPass("");
            else
                YxTestLog::addPass("");
        }
    }
    YxTestLog::closeRow();
    updateFailedFlag(false);
}

void YxTestResult::finishedCurrentTestFunction()
{
    const YxTestLog::Locker locker;
    YxTestLog::closeRow();
    YxTestLog::leaveTestFunction();
    ::currentTestFunction.store(nullptr, std::memory_order_release);
    updateFailedFlag(false);
}

// --- verification

bool YxTestResult::verify(bool statement, const char *statementStr, const char *description,
                          const char *file, int line)
{
    YX_ASSERT(statementStr);
    char text[4096] = "";
    if (YxTestLog::verboseLevel() >= 2) {
        yxsnprintf(text, sizeof text, "YXVERIFY(%s)", statementStr);
        YxTestLog::info(text, file, line);
        text[0] = '\0';
    }
    const bool pending = expectationPendingHere();
    if (statement && pending) {
        yxsnprintf(text, sizeof text, "'%s' returned TRUE unexpectedly. (%s)", statementStr,
                   description ? description : "");
    } else if (!statement && !pending) {
        yxsnprintf(text, sizeof text, "'%s' returned FALSE. (%s)", statementStr,
                   description ? description : "");
    }
    return settleVerdict(statement, text, file, line);
}

bool YxTestResult::fail(const char *message, const char *file, int line)
{
    return settleVerdict(false, message, file, line);
}

bool YxTestResult::compare(bool success, const char *failureMsg, char *actualValue,
                           char *expectedValue, const char *actual, const char *expected,
                           const char *file, int line)
{
    OwnedText actualText(actualValue);
    OwnedText expectedText(expectedValue);
    bool result = false;
    if (comparePrologue(success, actual, expected, file, line, &result))
        return result;
    if (!failureMsg)
        failureMsg = defaultCompareFailure;
    if (!actualValue || !expectedValue)
        return settleVerdict(false, failureMsg, file, line);
    char description[4096];
    YxTestPrivate::formatComparisonFailure(description, sizeof description, failureMsg,
                                           actualValue, expectedValue, actual, expected,
                                           YxTest::ComparisonOperation::PlainCompare);
    return settleVerdict(false, description, file, line);
}

bool YxTestResult::compare(bool success, const char *failureMsg, const char *actual,
                           const char *expected, const char *file, int line)
{
    bool result = false;
    if (comparePrologue(success, actual, expected, file, line, &result))
        return result;
    YX_ASSERT(failureMsg);
    return settleVerdict(false, failureMsg, file, line);
}

bool YxTestResult::compare(bool success, const char *failureMsg, YxStringView actualValue,
                           YxStringView expectedValue, const char *actual, const char *expected,
                           const char *file, int line)
{
    return compareValues(
        success, failureMsg,
        [&](bool first) { return YxTest::toPrettyUnicode(first ? actualValue : expectedValue); },
        actual, expected, file, line);
}

bool YxTestResult::compare(bool success, const char *failureMsg,
                           const YxLatin1String &actualValue, YxStringView expectedValue,
                           const char *actual, const char *expected, const char *file, int line)
{
    return compareValues(
        success, failureMsg,
        [&](bool first) {
            if (!first)
                return YxTest::toPrettyUnicode(expectedValue);
            const YxString converted(actualValue);
            return YxTest::toPrettyUnicode(YxStringView(converted));
        },
        actual, expected, file, line);
}

bool YxTestResult::compare(bool success, const char *failureMsg, YxStringView actualValue,
                           const YxLatin1String &expectedValue, const char *actual,
                           const char *expected, const char *file, int line)
{
    return compareValues(
        success, failureMsg,
        [&](bool first) {
            if (first)
                return YxTest::toPrettyUnicode(actualValue);
            const YxString converted(expectedValue);
            return YxTest::toPrettyUnicode(YxStringView(converted));
        },
        actual, expected, file, line);
}

template <typename T>
static bool compareNumbers(bool success, const char *failureMsg, T actualValue, T expectedValue,
                           const char *actual, const char *expected, const char *file, int line)
{
    return compareValues(
        success, failureMsg,
        [&](bool first) { return YxTest::toString(first ? actualValue : expectedValue); }, actual,
        expected, file, line);
}

bool YxTestResult::compare(bool success, const char *failureMsg, unsigned int actualValue,
                           unsigned int expectedValue, const char *actual, const char *expected,
                           const char *file, int line)
{
    return compareNumbers(success, failureMsg, actualValue, expectedValue, actual, expected, file,
                          line);
}

bool YxTestResult::compare(bool success, const char *failureMsg, long long actualValue,
                           long long expectedValue, const char *actual, const char *expected,
                           const char *file, int line)
{
    return compareNumbers(success, failureMsg, actualValue, expectedValue, actual, expected, file,
                          line);
}

bool YxTestResult::compare(bool success, const char *failureMsg, int actualValue,
                           int expectedValue, const char *actual, const char *expected,
                           const char *file, int line)
{
    return compareNumbers(success, failureMsg, actualValue, expectedValue, actual, expected, file,
                          line);
}

bool YxTestResult::compare(bool success, const char *failureMsg, float actualValue,
                           float expectedValue, const char *actual, const char *expected,
                           const char *file, int line)
{
    return compareNumbers(success, failureMsg, actualValue, expectedValue, actual, expected, file,
                          line);
}

bool YxTestResult::compare(bool success, const char *failureMsg, double actualValue,
                           double expectedValue, const char *actual, const char *expected,
                           const char *file, int line)
{
    return compareNumbers(success, failureMsg, actualValue, expectedValue, actual, expected, file,
                          line);
}

bool YxTestResult::reportResult(bool success, YxTest::Internal::TextProducer lhsText,
                                YxTest::Internal::TextProducer rhsText, const char *lhsExpr,
                                const char *rhsExpr, YxTest::ComparisonOperation op,
                                const char *file, int line, const char *failureMessage)
{
    YX_ASSERT(lhsExpr);
    YX_ASSERT(rhsExpr);
    const char *macro = macroName(op);
    char description[4096] = "";
    if (YxTestLog::verboseLevel() >= 2) {
        yxsnprintf(description, sizeof description, "%s(%s, %s)", macro, lhsExpr, rhsExpr);
        YxTestLog::info(description, file, line);
        description[0] = '\0';
    }
    if (success) {
        if (expectationPendingHere()) {
            yxsnprintf(description, sizeof description, "%s(%s, %s) returned TRUE unexpectedly.",
                       macro, lhsExpr, rhsExpr);
        }
        return settleVerdict(true, description, file, line);
    }

    OwnedText lhs(lhsText());
    OwnedText rhs(rhsText());
    if (!failureMessage)
        failureMessage = defaultFailureText(op);
    YxTestPrivate::formatComparisonFailure(description, sizeof description, failureMessage,
                                           lhs.text, rhs.text, lhsExpr, rhsExpr, op);
    return settleVerdict(false, description, file, line);
}

bool YxTestResult::expectFail(const char *dataIndex, const char *comment,
                              YxTest::TestFailMode mode, const char *file, int line)
{
    YX_ASSERT(comment);
    YX_ASSERT(mode > 0);

    if (dataIndex && *dataIndex) {
        const char *tag = currentDataTag();
        if (!tag || strcmp(dataIndex, tag) != 0) {
            delete[] comment;
            return true; // meant for another row
        }
    }

    if (expectFailMode) {
        delete[] comment;
        addFailure("Already expecting a fail", file, line);
        return false;
    }

    expectFailMode = mode;
    expectFailComment = comment;
    setExpectedFailurePending(true);
    return true;
}

void YxTestResult::addFailure(const char *message, const char *file, int line)
{
    // A pending YXEXPECT_FAIL belongs to the test thread's next check: a
    // failure reported by another thread must not consume (or free) it
    // under the test thread's feet.
    if (onTestThread())
        clearExpectFail();
    wakeTestEventLoop();
    // The verdict, its count and the row's failed flag change together.
    const YxTestLog::Locker locker;
    // Between a row's verdict and the next row (a worker's late failure)
    // the failure is the function's: the next row must not start failed.
    const bool inRow = YxTestLog::rowIsOpen();
    if (blacklistCurrentTest)
        YxTestLog::addBFail(message, file, line);
    else
        YxTestLog::addFail(message, file, line);
    if (inRow)
        updateFailedFlag(true);
    else
        endRunIfFailuresFatal();
}

void YxTestResult::addSkip(const char *message, const char *file, int line)
{
    if (onTestThread())
        clearExpectFail();
    YxTestLog::addSkip(message, file, line);
}
