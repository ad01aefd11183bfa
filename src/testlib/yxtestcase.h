// yxtestcase.h - the public entry points of a test run: running a test
// object, the state of the running test, and the calls the check macros of
// yxtest.h expand to. Test programs include yxtest.h, which includes this.
#ifndef YXTESTCASE_H
#define YXTESTCASE_H

#include "yxtestglobal.h"
#include "yxtestinternal.h"

enum YxMsgType : int; // yxlogging.h
class YxObject;
class YxString;
class YxRegularExpression; // to build a pattern: #include <yxregularexpression.h>
class YxStringList;
template <typename T> class YxList;

namespace YxTest {

// What an YXEXPECT_FAIL does once its expected failure has been reported.
enum TestFailMode { Abort = 1, Continue = 2 };

// Which check produced a comparison result; selects the macro name and the
// default failure text of the report.
enum class ComparisonOperation {
    PlainCompare = 0, // YXCOMPARE
    Equal = 1,
    NotEqual = 2,
    LessThan = 3,
    LessThanOrEqual = 4,
    GreaterThan = 5,
    GreaterThanOrEqual = 6
};

// --- running a test object
// Parses the command line, runs the selected test functions and returns
// the number of failures, at most 127.
YX_TEST_FUNCTION_EXPORT int yxExec(YxObject *testObject, int argc = 0, char **argv = nullptr);
YX_TEST_FUNCTION_EXPORT int yxExec(YxObject *testObject, const YxList<YxString> &arguments);

// The three steps of yxExec, for programs that need to interleave work.
YX_TEST_FUNCTION_EXPORT void yxInit(YxObject *testObject, int argc = 0, char **argv = nullptr);
YX_TEST_FUNCTION_EXPORT int yxRun();
YX_TEST_FUNCTION_EXPORT void yxCleanup();

// --- the running test
YX_TEST_FUNCTION_EXPORT const char *currentAppName();
YX_TEST_FUNCTION_EXPORT const char *currentTestFunction();
YX_TEST_FUNCTION_EXPORT const char *currentDataTag();
YX_TEST_FUNCTION_EXPORT bool currentTestFailed();
YX_TEST_FUNCTION_EXPORT bool currentTestResolved(); // failed or skipped
YX_TEST_FUNCTION_EXPORT bool runningTest();         // inside init() or a test function body
YX_TEST_FUNCTION_EXPORT YxObject *testObject();

// --- entry points of the check macros; false: the test function returns
YX_TEST_FUNCTION_EXPORT bool yxFail(const char *message, const char *file, int line);
YX_TEST_FUNCTION_EXPORT bool yxVerify(bool statement, const char *statementStr, const char *description,
                                      const char *file, int line);
YX_TEST_FUNCTION_EXPORT void yxSkip(const char *message, const char *file, int line);
YX_TEST_FUNCTION_EXPORT bool yxExpectFail(const char *dataIndex, const char *comment, TestFailMode mode,
                                          const char *file, int line);
YX_TEST_FUNCTION_EXPORT void yxWarn(const char *message, const char *file = nullptr, int line = 0);

// A message the code under test is expected to log: it is swallowed instead
// of being printed; a declared message that never comes fails the row.
YX_TEST_FUNCTION_EXPORT void ignoreMessage(YxMsgType type, const char *message);
YX_TEST_FUNCTION_EXPORT void ignoreMessage(YxMsgType type, const YxRegularExpression &messagePattern);
// A warning matching this fails the running test.
YX_TEST_FUNCTION_EXPORT void failOnWarning(const char *message);
YX_TEST_FUNCTION_EXPORT void failOnWarning(const YxRegularExpression &messagePattern);

// Value texts already formatted (new[]; taken over, either may be null).
YX_TEST_FUNCTION_EXPORT bool compare_helper(bool success, const char *failureMsg, char *actualVal,
                                            char *expectedVal, const char *actual, const char *expected,
                                            const char *file, int line);
// Without values.
YX_TEST_FUNCTION_EXPORT bool compare_helper(bool success, const char *failureMsg, const char *actual,
                                            const char *expected, const char *file, int line);
// Values produced only when the comparison failed.
YX_TEST_FUNCTION_EXPORT bool compare_helper(bool success, const char *failureMsg,
                                            Internal::TextProducer actualVal,
                                            Internal::TextProducer expectedVal, const char *actual,
                                            const char *expected, const char *file, int line);
YX_TEST_FUNCTION_EXPORT bool reportResult(bool success, Internal::TextProducer lhs,
                                          Internal::TextProducer rhs, const char *lhsExpr,
                                          const char *rhsExpr, ComparisonOperation op, const char *file,
                                          int line);
// strcmp-equality of two C strings (two nulls are equal).
YX_TEST_FUNCTION_EXPORT bool compare_string_helper(const char *t1, const char *t2, const char *actual,
                                                   const char *expected, const char *file, int line);

// --- command line
YX_TEST_FUNCTION_EXPORT void yxtest_yxParseArgs(int argc, const char *const argv[], bool yxml);
YX_TEST_FUNCTION_EXPORT void yxtest_yxParseArgs(int argc, char *argv[], bool yxml);

// Test functions named on the command line, in order, and the data tag given
// with each (empty when none); kept after the run until the next parse.
extern YX_TEST_EXPORT YxStringList testFunctions;
extern YX_TEST_EXPORT YxStringList testTags;
// Set by -functions when a front end drives the parser.
extern YX_TEST_EXPORT bool printAvailableFunctions;
// Timestamp of the last simulated mouse event.
extern YX_TEST_EXPORT int lastMouseTimestamp;

// Signal and slot tracing (-vs).
YX_TEST_FUNCTION_EXPORT void setSignalDumpEnabled(bool enabled);

namespace Internal {
// Runs create() after the application object exists and destroy() before it
// goes away; used by YXTEST_MAIN so that this header need not know the
// application class.
YX_TEST_FUNCTION_EXPORT int runWithApplication(int argc, char **argv, YxObject *(*create)(),
                                               void (*destroy)(YxObject *));
} // namespace Internal

} // namespace YxTest

namespace YxTestPrivate {
// Mouse buttons currently held down by input simulation.
extern YX_TEST_EXPORT int yxtestMouseButtons;
} // namespace YxTestPrivate

#endif // YXTESTCASE_H
