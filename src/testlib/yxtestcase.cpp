/*
 * Runs a test object's slots as tests and turns the outcome into an exit status. yxExec goes
 * through yxInit, yxRun and yxCleanup in that order: yxInit stores the object and starts the
 * logging, yxRun selects functions and hands them to a runner, and yxCleanup closes the reports
 * and releases the shared state. The runner resolves its slots up front, then repeats each
 * function per combination of global and local data row, and per measurement when the row is a
 * benchmark. Verdicts are not passed back through return values: they collect in YxTestResult and
 * YxTestLog, which the steps query to decide whether to go on. The remaining functions are thin
 * entry points that forward checks, skips and messages to those two.
 */
#include "yxtestcase.h"
#include "yxtestcase_p.h"
#include "yxtest.h"

#include "yxbenchmark.h"
#include "yxsignaldumper.h"
#include "yxtestblacklist.h"
#include "yxtestcommandline.h"
#include "yxtestcrashhandler.h"
#include "yxtestdata.h"
#include "yxtestlog.h"
#include "yxtestlogfile.h"
#include "yxtestresult.h"
#include "yxtestrunnerprotocol.h"
#include "yxtestselection.h"
#include "yxtesttable.h"
#include "yxtesttostring.h"
#include "yxtestwatchdog.h"

#include <yxbytearray.h>
#include <yxcoreapplication.h>
#include <yxcoreevent.h>
#include <yxelapsedtimer.h>
#include <yxeventloop.h>
#include <yxlogging.h>
#include <yxmetamethod.h>
#include <yxmetatype.h>
#include <yxobject.h>
#include <yxstring.h>
#include <yxstringlist.h>

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>

#include <cxxabi.h>
#include <vector>

#include <exception>

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>

namespace YxTest {

YxStringList testFunctions;
// Read by position: entry i is the data tag for function i of the runner's list. A missing or
// empty entry means that all rows of that function run.
YxStringList testTags;
bool printAvailableFunctions = false;
// runFunction advances this by 500 before each row it runs, so the rows of one process never start
// from the same value.
int lastMouseTimestamp = 0;

} // namespace YxTest

namespace YxTestPrivate {

int yxtestMouseButtons = 0;
// Must be set before yxRun starts, which reads it once to build the crash handler guard.
bool crashHandlerDisabled = false;
int eventDelaySetting = -1;
int keyDelaySetting = -1;
int mouseDelaySetting = -1;

} // namespace YxTestPrivate

namespace {

// Set by yxInit and cleared by yxCleanup. It is borrowed, not owned, and yxInit asserts that it is
// null, so runs cannot nest.
YxObject *currentTestObject = nullptr;
// True from just before init() until the test function returns, and false again while cleanup()
// runs. An exception skips the normal reset, so yxRun's handler does it.
bool testFunctionRunning = false;

// The length test comes first because text + n - m would otherwise point before the text when the
// suffix is longer.
bool endsWith(const char *text, const char *suffix)
{
    const size_t n = strlen(text);
    const size_t m = strlen(suffix);
    return n >= m && memcmp(text + n - m, suffix, m) == 0;
}

// Latin-1 lower case, for the case-insensitive filter of the function list.
unsigned char latin1Lower(unsigned char c)
{
    // In Latin-1 the capitals sit 0x20 below their small letters in both ranges, so 0x41 becomes
    // 0x61 and 0xC4 becomes 0xE4. 0xD7 lies inside the second range but is the multiplication
    // sign, not a letter.
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
        return static_cast<unsigned char>(c + 0x20);
    return c;
}

bool containsCaseInsensitive(const char *haystack, const char *needle)
{
    const size_t n = strlen(haystack);
    const size_t m = strlen(needle);
    // Writing the bound as start + m <= n avoids the unsigned wrap of n - m: a needle longer than
    // the haystack gives no pass at all. An empty needle matches at once, even in an empty
    // haystack.
    for (size_t start = 0; start + m <= n; ++start) {
        size_t i = 0;
        while (i < m
               && latin1Lower(static_cast<unsigned char>(haystack[start + i]))
                       == latin1Lower(static_cast<unsigned char>(needle[i])))
            ++i;
        if (i == m)
            return true;
    }
    return false;
}

// An unknown signature gives a default constructed method, so callers test isValid() and never see
// a negative index.
YxMetaMethod methodBySignature(const YxMetaObject *mo, const char *signature)
{
    const int index = mo->indexOfMethod(signature);
    return index < 0 ? YxMetaMethod() : mo->method(index);
}

bool invokeOnTestObject(const YxMetaMethod &method)
{
    // A direct connection runs the slot in the calling thread before invoke returns, so the result
    // state can be read right afterwards.
    return method.invoke(currentTestObject, Yx::DirectConnection);
}

// "<name>_data()" of the test object, or an invalid method.
YxMetaMethod dataFunctionOf(const YxMetaObject *mo, const char *name)
{
    // The name and the suffix cut together at the buffer's size, as a bounded
    // format would cut them.
    static const char suffix[] = "_data()";
    char signature[512];
    // One byte stays reserved for the terminator, so at most 511 characters are copied. A name of
    // 508 characters leaves room for 3 of the suffix, giving "..._da", which has no parentheses
    // and so matches no signature.
    const size_t nameLength = std::min(strlen(name), sizeof signature - 1);
    const size_t suffixLength = std::min(sizeof suffix - 1, sizeof signature - 1 - nameLength);
    memcpy(signature, name, nameLength);
    memcpy(signature + nameLength, suffix, suffixLength);
    signature[nameLength + suffixLength] = '\0';
    return methodBySignature(mo, signature);
}

// A slot of the test object's class, found before the run: a call goes
// straight to the generated dispatch. What a call through the meta-method
// checks each time (the object's class, the arguments, the connection) holds
// for every slot without parameters found on the test object's own class.
class TestSlot
{
public:
    // The default state stands for a slot the class does not have: isValid() is false, and callers
    // check that before invoking.
    TestSlot() = default;
    // Converts the index counted over the whole inheritance chain into one relative to the
    // declaring class, which is what the generated dispatch takes. With a method index of 7 and an
    // offset of 5 the local index is 2.
    explicit TestSlot(const YxMetaMethod &method)
        : method(method),
          localIndex(method.isValid()
                             ? method.methodIndex() - method.enclosingMetaObject()->methodOffset()
                             : -1)
    {
    }
    // For callers already walking one class's own method table: localIndex counts within mo, not
    // over its base classes.
    TestSlot(const YxMetaObject *mo, int localIndex)
        : method(YxMetaMethod::fromIndex(mo, localIndex)), localIndex(localIndex)
    {
    }

    bool isValid() const { return method.isValid(); }
    const char *name() const { return method.rawName(); }

    // Falls back to the checked call through the meta-method when the class has no dispatch
    // function or the method takes parameters. Only that fallback can return false; the direct
    // path has no failure to report.
    bool invoke() const
    {
        const YxMetaObject *mo = method.enclosingMetaObject();
        if (!mo || !mo->d.static_metacall || method.parameterCount() != 0)
            return invokeOnTestObject(method);
        void *noArguments[] = { nullptr };
        mo->d.static_metacall(currentTestObject, YxMetaObject::InvokeMetaMethod, localIndex,
                              noArguments);
        return true;
    }

private:
    YxMetaMethod method;
    int localIndex = -1;
};

// Calls a test function's _data function, when it has one: it fills the
// current table.
void invokeDataFunction(const TestSlot &dataFunction)
{
    if (dataFunction.isValid()) {
        dataFunction.invoke();
        // The table has to be the current one, so callers create their local YxTestTable before
        // calling this.
        YxTestPrivate::checkLastRowComplete(YxTestTable::currentTestTable());
    }
}

// A test object without a single test function would pass having tested
// nothing (slots declared public, a plain private: section, no YX_OBJECT):
// the run fails instead, saying where test functions are declared.
void failWithoutTestFunctions(const YxMetaObject *mo)
{
    // The failure needs a function to be reported under, and no test function exists, so it
    // borrows the name of the first test case slot. The name is cleared again at the end, as
    // runAll does.
    YxTestResult::setCurrentTestFunction("initTestCase");
    // A class without the macro does not override metaObject(), so one derived directly from
    // YxObject shows the base class's own meta-object here. Comparing the addresses is enough to
    // tell the two causes apart.
    if (mo == &YxObject::staticMetaObject)
        YxTestResult::addFailure("No test functions: the test class has no YX_OBJECT. Write YX_OBJECT first in "
                                 "its body and declare the test functions after \"private YX_SLOTS:\"");
    else
        YxTestResult::addFailure("No test functions: declare them after \"private YX_SLOTS:\" in the test "
                                 "class (private slots without parameters, returning void)");
    YxTestResult::finishedCurrentTestFunction();
    YxTestResult::setCurrentTestFunction(nullptr);
}

void disableCoreDumpsIfRequested()
{
    bool ok = false;
    const int disable = yxEnvironmentVariableIntValue("YXTEST_DISABLE_CORE_DUMP", &ok);
    // An unset variable, a value that is not a number and an explicit 0 all leave the limits as
    // they are.
    if (!ok || disable == 0)
        return;
    // Lowering the hard limit along with the soft one means an unprivileged process cannot raise
    // it again, and child processes inherit both.
    struct rlimit limit;
    limit.rlim_cur = 0;
    limit.rlim_max = 0;
    if (setrlimit(RLIMIT_CORE, &limit) != 0)
        YxMessageLogger(nullptr, 0, nullptr).warning("Failed to disable core dumps: %d", errno);
}

// Runs one selected list of functions on the current test object. The constructor does all the
// slot lookups; runAll then drives runFunction per function, runRow per data row and invokeRowOnce
// per call, so one row may call its function many times when it measures.
class TestFunctionRunner
{
public:
    // Runs exactly the given functions, in their order (none: only the test
    // case slots run).
    TestFunctionRunner(YxObject *object, const std::vector<YxMetaMethod> &selected);

    void runAll();

private:
    // A null tag runs all row combinations; otherwise just those that tagSelects accepts.
    void runFunction(int index, const char *tag, YxTest::WatchDog *watchdog);
    void runRow(int index);
    // One invocation of a row: init, the function, cleanup. Returns false
    // when init skipped or failed (the function was not called).
    bool invokeRowOnce(int index, bool earlierRunsRecorded, bool *invocationFailed);

    // The five single slots stay invalid when the class does not declare them, and each use checks
    // for that.
    TestSlot initTestCaseSlot;
    TestSlot initTestCaseDataSlot;
    TestSlot cleanupTestCaseSlot;
    TestSlot initSlot;
    TestSlot cleanupSlot;
    // Shares its indexes with dataFunctions: entry i of one belongs to entry i of the other, and
    // the index passed between the run methods refers to both.
    std::vector<TestSlot> functions;
    // Found once for all functions, not looked up by name as each one runs.
    std::vector<TestSlot> dataFunctions;

    const YxMetaObject *metaObject;
};

TestFunctionRunner::TestFunctionRunner(YxObject *object, const std::vector<YxMetaMethod> &selected)
    : metaObject(object->metaObject())
{
    YX_ASSERT(metaObject);
    functions.reserve(selected.size());
    for (const YxMetaMethod &method : selected)
        functions.emplace_back(method);

    // One pass over the class's methods finds the test case slots and every
    // "<name>_data()", each keyed by its test function's name: a lookup by
    // signature for each would cost more than the pass. The most derived
    // class comes first and the first declaration wins, as a lookup by
    // signature would choose.
    static const char suffix[] = "_data";
    const size_t suffixLength = sizeof suffix - 1;
    const struct
    {
        const char *name;
        TestSlot *slot;
    } caseSlots[] = { { "initTestCase", &initTestCaseSlot },
                      { "cleanupTestCase", &cleanupTestCaseSlot },
                      { "init", &initSlot },
                      { "cleanup", &cleanupSlot } };
    // The keys are views into the names stored in the meta-object, which outlive this constructor,
    // so nothing is copied.
    std::unordered_map<std::string_view, TestSlot> dataFunctionByName;
    for (const YxMetaObject *m = metaObject; m; m = m->d.superdata) {
        for (int i = 0; i < m->d.methodCount; ++i) {
            const YxMetaMethodData &data = m->d.methods[i];
            // Test case slots and data functions take no parameters, so an overload such as
            // init(int) must not claim the place of init().
            if (data.parameterCount != 0 || !data.name)
                continue;
            const size_t length = strlen(data.name);
            // The comparison is strict, so a method called just "_data" is not taken as the data
            // function of an empty name. "parse_data" is stored under "parse".
            if (length > suffixLength
                && memcmp(data.name + length - suffixLength, suffix, suffixLength) == 0) {
                // emplace leaves an existing entry alone, which is what lets the derived class's
                // function win over a base class's of the same name.
                dataFunctionByName.emplace(std::string_view(data.name, length - suffixLength),
                                           TestSlot(m, i));
            } else if (data.name[0] == 'i' || data.name[0] == 'c') {
                for (const auto &caseSlot : caseSlots) {
                    if (!caseSlot.slot->isValid() && strcmp(data.name, caseSlot.name) == 0)
                        *caseSlot.slot = TestSlot(m, i);
                }
            }
        }
    }
    // Sized before the early return, because runFunction indexes it for each function even when
    // the class has no data functions; those entries are simply invalid.
    dataFunctions.resize(functions.size());
    if (dataFunctionByName.empty())
        return;
    // "initTestCase_data" ends in the suffix too, so the pass above has put it in the map instead
    // of matching it as a test case slot. It fills the global table, not a function's own.
    const auto initTestCaseData = dataFunctionByName.find("initTestCase");
    if (initTestCaseData != dataFunctionByName.end())
        initTestCaseDataSlot = initTestCaseData->second;
    for (size_t i = 0; i < functions.size(); ++i) {
        const auto found = dataFunctionByName.find(functions[i].name());
        if (found != dataFunctionByName.end())
            dataFunctions[i] = found->second;
    }
}

// Order of a run: initTestCase_data, initTestCase, the functions, cleanupTestCase. A failure or
// skip in the first leaves out all the rest; one in initTestCase leaves out the functions but
// still runs cleanupTestCase.
void TestFunctionRunner::runAll()
{
    YX_ASSERT(currentTestObject->metaObject());
    YxTestResult::setCurrentTestFunction("initTestCase");
    // Runs ahead of the watchdog's creation, so the watchdog does not cover the filling of the
    // global table.
    if (initTestCaseDataSlot.isValid()) {
        initTestCaseDataSlot.invoke();
        YxTestPrivate::checkLastRowComplete(YxTestTable::globalTestTable());
    }

    {
        YxTest::WatchDog watchdog;
        YxTest::startSignalDump();

        if (!YxTestResult::skipCurrentTest() && !YxTestResult::currentTestFailed()) {
            if (initTestCaseSlot.isValid())
                initTestCaseSlot.invoke();
            const bool failed = YxTestResult::currentTestFailed();
            YxTestResult::finishedCurrentTestData();
            YxTestResult::finishedCurrentTestDataCleanup();
            YxTestResult::finishedCurrentTestFunction();
            const bool skipped = YxTestResult::skipCurrentTest();

            if (!failed && !skipped) {
                for (size_t i = 0; i < functions.size(); ++i) {
                    YxByteArray tag;
                    // The tag list may be shorter than the function list, so the index is checked
                    // before at() is called.
                    if (yxsizetype(i) < YxTest::testTags.size()
                        && !YxTest::testTags.at(yxsizetype(i)).isEmpty())
                        tag = YxTest::testTags.at(yxsizetype(i)).toLatin1();
                    // The bytes behind the tag pointer belong to the loop's own variable and stay
                    // valid for the whole call. An empty tag turns into null, which means no
                    // filter.
                    runFunction(int(i), tag.isEmpty() ? nullptr : tag.constData(), &watchdog);
                }
            }

            // The skip state is saved and cleared so that cleanupTestCase starts with a clean
            // state of its own, and merged back afterwards: the test case counts as skipped if
            // either initTestCase or cleanupTestCase skipped.
            const bool wasSkipped = YxTestResult::skipCurrentTest();
            YxTestResult::setSkipCurrentTest(false);
            YxTestResult::setBlacklistCurrentTest(false);
            YxTestResult::setCurrentTestFunction("cleanupTestCase");
            if (cleanupTestCaseSlot.isValid())
                cleanupTestCaseSlot.invoke();
            YxTestResult::finishedCurrentTestData();
            YxTestResult::setSkipCurrentTest(wasSkipped || YxTestResult::skipCurrentTest());
            YxTestResult::finishedCurrentTestDataCleanup();
        }

        // Outside the condition, so that initTestCase is also closed when its data function failed
        // or skipped and the block above did not run.
        YxTestResult::finishedCurrentTestFunction();
        YxTestResult::setCurrentTestFunction(nullptr);
        YxTest::endSignalDump();
    } // the watchdog stops here
}

// Whether tag selects the row combination global:local. A missing tag
// compares as the empty text.
bool tagSelects(const char *tag, const char *global, const char *local)
{
    if (!tag)
        return true;
    const char *g = global ? global : "";
    const char *l = local ? local : "";
    // A single name matches on either side. The tag "b" selects local row b under each global row,
    // and a global row's tag selects all local rows under it.
    if (strcmp(tag, l) == 0 || strcmp(tag, g) == 0)
        return true;
    const size_t tagLength = strlen(tag);
    const size_t globalLength = strlen(g);
    const size_t localLength = strlen(l);
    // The lengths are compared first, so that tag[globalLength] is within the text. For "a:b" with
    // global "a" and local "b" the sum is 1 + 1 + 1 = 3, the colon is at index 1 and the rest
    // equals "b".
    return tagLength == globalLength + localLength + 1 && strncmp(tag, g, globalLength) == 0
            && tag[globalLength] == ':' && strcmp(tag + globalLength + 1, l) == 0;
}

void reportUnknownTag(const char *name, const char *tag, const YxTestTable &local,
                      const YxTestTable *global)
{
    // The explanation goes to stderr directly, while the failure added at the end goes through the
    // test log and so into the count that yxRun returns.
    fprintf(stderr, "Unknown testdata for function %s(): '%s'\n", name, tag);
    auto printGlobalTags = [global]() {
        fputs("Available global data tags:\n", stderr);
        for (int i = 0; i < global->dataCount(); ++i)
            fprintf(stderr, "\t%s\n", global->testData(i)->dataTag());
    };
    const bool hasGlobalRows = global && global->dataCount() > 0;
    if (local.dataCount() > 0) {
        fputs("Available test-specific data tags:\n", stderr);
        for (int i = 0; i < local.dataCount(); ++i)
            fprintf(stderr, "\t%s\n", local.testData(i)->dataTag());
        if (hasGlobalRows)
            printGlobalTags();
    } else if (hasGlobalRows) {
        printGlobalTags();
    } else {
        fputs("Function has no data tags\n", stderr);
    }
    const YxByteArray message = YxByteArray("Data tag not found: ") + YxByteArray(tag);
    // A _data function that skipped leaves the row resolved; the failure
    // must still count, or the run would exit 0 without running anything.
    YxTestLog::clearCurrentTestState();
    YxTestResult::addFailure(message.constData(), nullptr, 0);
}

void TestFunctionRunner::runFunction(int index, const char *tag, YxTest::WatchDog *watchdog)
{
    // The meta-object's own text: it outlives every frame, so the name stays
    // valid for the loggers even while an exception unwinds this one.
    const char *name = functions[size_t(index)].name();

    // One object serves all rows of the function. runRow and invokeRowOnce reach it through the
    // current pointer rather than as an argument.
    YxBenchmarkTestMethodData benchmarkData;
    YxBenchmarkTestMethodData::current = &benchmarkData;

    YxTestTable localTable;
    // Destroyed before the table: the result state must not keep pointing at
    // its rows when an exception leaves this frame. It resets what this frame
    // made current and did not reset itself, as this frame knows it: the
    // shared state may show no row for a moment while another thread logs
    // outside any row.
    struct RowState
    {
        // These flags record whether this frame has a row set at the moment, which is what decides
        // the resets in the destructor.
        bool row = false;
        bool globalRow = false;

        void setRow(YxTestData *data)
        {
            YxTestResult::setCurrentTestData(data);
            row = data != nullptr;
        }
        void setGlobalRow(YxTestData *data)
        {
            YxTestResult::setCurrentGlobalTestData(data);
            globalRow = data != nullptr;
        }
        void clearGlobalRow()
        {
            if (globalRow)
                setGlobalRow(nullptr);
        }
        ~RowState()
        {
            if (row)
                YxTestResult::setCurrentTestData(nullptr);
            clearGlobalRow();
        }
    } rowState;
    YxTestResult::setCurrentTestFunction(name);

    YxTestTable *global = YxTestTable::globalTestTable();
    const int globalCount = global->dataCount();
    // The first global row is made current before the data function runs, so that the function can
    // already read global data.
    if (!global->isEmpty())
        rowState.setGlobalRow(global->testData(0));

    invokeDataFunction(dataFunctions[size_t(index)]);
    // An expectation is meant for a check of a row; the _data function's
    // own one does not reach into the first row.
    YxTestResult::finishedCurrentTestData();

    bool found = false;
    // A data function that skips takes all of its rows with it; the loops are not entered.
    if (!YxTestResult::skipCurrentTest()) {
        int g = 0;
        bool stop = false;
        // Both loops test at the end, so a function without any rows still runs once, with null
        // tags. With 2 global and 3 local rows the body is reached 6 times.
        do {
            const int count = localTable.dataCount();
            int d = 0;
            do {
                // A skip in one row must not spill over into the next, and the blacklist state is
                // decided afresh for each combination.
                YxTestResult::setSkipCurrentTest(false);
                YxTestResult::setBlacklistCurrentTest(false);
                const char *globalTag = globalCount > 0 ? global->testData(g)->dataTag() : nullptr;
                const char *localTag = count > 0 ? localTable.testData(d)->dataTag() : nullptr;
                if (tagSelects(tag, globalTag, localTag)) {
                    // Has to come before the row runs, so that its verdicts are already judged as
                    // blacklisted or not. For function f, global row g and local row d the names
                    // tried are f, f:d, f:g and f:g:d.
                    YxTestPrivate::checkBlackLists(name, localTag, globalTag);
                    // When there are no local rows, d and count are both 0, so the row is set to
                    // null and testData is not asked for an index it does not have.
                    rowState.setRow(d < count ? localTable.testData(d) : nullptr);
                    YxTestLog::openRow();
                    // A button that the previous row left pressed must not count as held in this
                    // one.
                    YxTestPrivate::yxtestMouseButtons = 0;
                    if (watchdog)
                        watchdog->notifyFunctionStart();
                    YxTest::lastMouseTimestamp += 500;
                    runRow(index);
                    if (watchdog)
                        watchdog->notifyFunctionEnd();
                    rowState.setRow(nullptr);
                    found = true;
                    // Without global rows a tag names one row: the first that carries it.
                    if (tag && globalCount == 0) {
                        // The break below jumps past the reset after the inner loop, so the global
                        // row is cleared here. The stop flag then carries the exit through the
                        // outer loop.
                        rowState.clearGlobalRow();
                        stop = true;
                        break;
                    }
                }
                ++d;
            } while (d < count);
            if (stop)
                break;
            // The old global row is cleared before the next is set, and after the last one none
            // stays current.
            rowState.clearGlobalRow();
            ++g;
            if (g < globalCount && !global->isEmpty())
                rowState.setGlobalRow(global->testData(g));
        } while (g < globalCount);
    }

    // A tag that selected nothing is a failure, whether it matched no row or the data function
    // skipped before the rows were reached.
    if (tag && !found)
        reportUnknownTag(name, tag, localTable, global);

    YxTestResult::finishedCurrentTestFunction();
    YxTestResult::setSkipCurrentTest(false);
    YxTestResult::setBlacklistCurrentTest(false);
    // localTable and benchmarkData go out of scope here, in reverse order.
}

bool testSkippedOrFailed()
{
    return YxTestResult::skipCurrentTest() || YxTestResult::currentTestFailed();
}

// earlierRunsRecorded tells who closes the row when init() stops it. On the first invocation this
// method does, because runRow then returns straight away; on a later one of a benchmark, runRow
// closes the row itself after its loop. cleanup() is not called for an invocation that init()
// stopped.
bool TestFunctionRunner::invokeRowOnce(int index, bool earlierRunsRecorded, bool *invocationFailed)
{
    testFunctionRunning = true;
    if (initSlot.isValid())
        initSlot.invoke();
    if (testSkippedOrFailed()) {
        testFunctionRunning = false;
        YxTestResult::finishedCurrentTestData();
        if (!earlierRunsRecorded)
            YxTestResult::finishedCurrentTestDataCleanup();
        return false;
    }

    YxBenchmarkTestMethodData *methodData = YxBenchmarkTestMethodData::current;
    // Cleared before each call so that hasResults afterwards says whether this very invocation
    // measured something. runRow uses it to tell a benchmark from a plain test.
    methodData->results.clear();
    methodData->hasResults = false;
    methodData->resultAccepted = false;

    // False comes from the checked fallback in TestSlot::invoke. Without a recorded failure, a
    // function that never ran would count as passed.
    if (!functions[size_t(index)].invoke()) {
        YxTestResult::addFailure("Unable to execute slot", __FILE__, __LINE__);
        *invocationFailed = true;
    }

    testFunctionRunning = false;
    // Closed before cleanup() runs, so that an expectation the function left open is settled there
    // and does not catch a check made in cleanup().
    YxTestResult::finishedCurrentTestData();

    if (cleanupSlot.isValid())
        cleanupSlot.invoke();
    // An expectation cleanup() left without a check fails this invocation;
    // a benchmark's next invocation must not inherit it.
    YxTestResult::finishedCurrentTestData();
    // Objects whose deletion the test deferred are destroyed now, before the next invocation.
    // Posted events need an application object, and a test may run without one.
    if (YxCoreApplication::instance())
        YxCoreApplication::sendPostedEvents(nullptr, YxEvent::DeferredDelete);
    return true;
}

double firstValue(const YxList<YxBenchmarkResult> &run)
{
    // A run without results counts as 0, so it adds nothing to the minimum total and counts
    // towards giving up on it.
    return run.isEmpty() ? 0.0 : run.first().measurement.value;
}

// The total that -minimumtotal asks for: the first values of all runs.
double minimumTotalOf(const std::vector<YxList<YxBenchmarkResult>> &runs)
{
    double total = 0;
    for (const YxList<YxBenchmarkResult> &run : runs)
        total += firstValue(run);
    return total;
}

// How many of the last runs added nothing to that total (0, less, NaN).
int runsAddingNothing(const std::vector<YxList<YxBenchmarkResult>> &runs)
{
    int count = 0;
    // Written as a negated comparison because NaN > 0 is false, which makes NaN count as adding
    // nothing. First values of 5, 0, 3, 0, 0 give 2: the search goes backwards and stops at the 3.
    for (auto run = runs.rbegin(); run != runs.rend() && !(firstValue(*run) > 0); ++run)
        ++count;
    return count;
}

// Consecutive runs that add nothing after which a minimum total is given up.
constexpr int runsToGiveUpOn = 10;

// The run whose first result per iteration is the median (the upper of the
// two middle runs for an even count).
YxList<YxBenchmarkResult> medianRun(const std::vector<YxList<YxBenchmarkResult>> &runs)
{
    if (runs.empty())
        return YxList<YxBenchmarkResult>();
    if (runs.size() == 1)
        return runs.front();
    // Pointers are sorted instead of the runs, which spares copying the result lists; just the
    // chosen run is copied on return.
    std::vector<const YxList<YxBenchmarkResult> *> sorted;
    for (const YxList<YxBenchmarkResult> &run : runs)
        sorted.push_back(&run);
    auto perIteration = [](const YxList<YxBenchmarkResult> *run) {
        if (run->isEmpty())
            return 0.0;
        // Runs may differ in their iteration counts, so raw values do not compare. A value of 120
        // over 4 iterations is 30 and ranks below 100 over 2, which is 50.
        return run->first().measurement.value / double(run->first().iterations);
    };
    // The stable sort keeps runs of equal value in the order they were made, so the choice among
    // them does not vary.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [&](const YxList<YxBenchmarkResult> *a, const YxList<YxBenchmarkResult> *b) {
                         return perIteration(a) < perIteration(b);
                     });
    // For 5 runs this is index 2, the middle one; for 4 it is also index 2, the upper of the two
    // in the middle.
    return *sorted[sorted.size() / 2];
}

// A plain test leaves after one invocation. A benchmark goes through two loops: the inner one
// repeats invocations until a measurement is accepted, the outer one collects such runs until
// there are enough for the median and for the minimum total. The row is closed exactly once on
// each path, here or in invokeRowOnce.
void TestFunctionRunner::runRow(int index)
{
    YxBenchmarkGlobalData *global = YxBenchmarkGlobalData::current;
    YxBenchmarkTestMethodData *methodData = YxBenchmarkTestMethodData::current;

    const bool warmup = global->measurer->needsWarmupRun();
    // The index -1 marks the warm-up: its result is neither kept for the median nor added to the
    // total.
    int runIndex = warmup ? -1 : 0;
    std::vector<YxList<YxBenchmarkResult>> runs;
    bool isBenchmark = false;
    bool neverAccepted = false; // an accumulation run ended at the doubling bound
    bool totalCannotGrow = false;

    methodData->beginDataRun();
    if (warmup)
        methodData->iterationCount = 1;

    for (;;) {
        // One run: repeat until the measurement is accepted.
        for (;;) {
            bool invocationFailed = false;
            if (!invokeRowOnce(index, isBenchmark, &invocationFailed))
                break;
            if (!methodData->hasResults) {
                // No benchmark: a single invocation is the whole row.
                YxTestResult::finishedCurrentTestDataCleanup();
                methodData->endDataRun();
                return;
            }
            isBenchmark = true;
            // The failure and skip tests matter as much as acceptance: a benchmark that fails
            // before its measurement is accepted would otherwise repeat without end.
            if (invocationFailed || methodData->resultAccepted || testSkippedOrFailed())
                break;
        }
        methodData->endDataRun();

        if (!testSkippedOrFailed()) {
            if (runIndex != -1) {
                runs.push_back(methodData->results);
                // Once set it stays set, so a single run that ended at the bound is enough for the
                // warning after the loop.
                neverAccepted = neverAccepted || methodData->acceptedAtBound;
            }
            if (isBenchmark && global->verboseOutput && !methodData->results.isEmpty()) {
                const char *format = runIndex == -1 ? "warmup stage result      : %1"
                                                    : "accumulation stage result: %1";
                const YxByteArray text =
                        YxString::fromLatin1(format)
                                .arg(methodData->results.first().measurement.value, 0, 'g', -1)
                                .toLocal8Bit();
                YxTestLog::info(text.constData(), nullptr, 0);
            }
        }
        if (!isBenchmark)
            return; // init skipped or failed on the first invocation

        // The value -1 means that no minimum total was asked for, and the number of runs alone
        // decides.
        bool minimumTotalReached = global->minimumTotal == -1;
        if (!minimumTotalReached) {
            minimumTotalReached = minimumTotalOf(runs) >= double(global->minimumTotal);
            // A run that adds nothing is normal (a count of events that did
            // not happen this time); a long series of them says the total
            // will not grow, and repeating would never end.
            totalCannotGrow = !minimumTotalReached && runsAddingNothing(runs) >= runsToGiveUpOn;
        }
        if (totalCannotGrow)
            break;

        ++runIndex;
        // With a median count of 3 and a warm-up, the index goes from -1 through 0, 1 and 2 and
        // the loop ends when it reaches 3: one warm-up and three kept runs. Without a warm-up it
        // starts at 0 and keeps three as well. A minimum total not yet reached prolongs this.
        if ((runIndex >= global->adjustMedianIterationCount() && minimumTotalReached)
            || testSkippedOrFailed())
            break;
        methodData->beginDataRun();
    }

    // Worked out before the row is closed, since the verdict is logged between here and the last
    // use. A failed or skipped row delivers neither warnings nor results.
    const bool deliver = !testSkippedOrFailed();
    if (deliver && totalCannotGrow) {
        char text[256];
        yxsnprintf(text, sizeof text,
                   "Minimum total %d not reached: the total of %d runs is %.13g, and the last %d "
                   "added nothing",
                   global->minimumTotal, int(runs.size()), minimumTotalOf(runs), runsToGiveUpOn);
        YxTestLog::warn(text, nullptr, 0);
    }
    if (deliver && neverAccepted && methodData->resultAccepted) {
        char text[256];
        yxsnprintf(text, sizeof text,
                   "The measurement was never accepted: the result of %d iterations, the most "
                   "the count doubles to, is reported as it was measured",
                   YxBenchmarkTestMethodData::maximumIterationCount);
        YxTestLog::warn(text, nullptr, 0);
    }
    // The row's verdict is logged before its benchmark result.
    YxTestResult::finishedCurrentTestDataCleanup();
    // One whole run is reported, not an average over the runs, so all the values in it were
    // measured together.
    if (deliver && methodData->resultAccepted)
        YxTestLog::addBenchmarkResults(medianRun(runs));
}

} // namespace

namespace YxTestPrivate {

// A test function is a private slot without parameters that returns void, whose name does not end
// in "_data" and is not reserved. listTestFunctions and listDataTags both filter with it.
bool isTestFunction(const YxMetaMethod &method)
{
    if (method.access() != YxMetaMethod::Private)
        return false;
    if (method.parameterCount() != 0)
        return false;
    if (method.returnType() != YxMetaType::Void)
        return false;
    if (method.methodType() != YxMetaMethod::Slot)
        return false;
    const char *name = method.rawName();
    if (!name || !*name || endsWith(name, "_data"))
        return false;
    // Every reserved name starts with one of these two letters.
    if (name[0] != 'i' && name[0] != 'c')
        return true;
    // Compared as whole names, so a slot called "initialState" or "cleanupFiles" still is a test
    // function.
    static const char *const reserved[] = { "initTestCase", "cleanupTestCase", "init", "cleanup" };
    for (const char *r : reserved) {
        if (strcmp(name, r) == 0)
            return false;
    }
    return true;
}

bool listTestFunctions(FILE *stream, const char *filter, const char *preamble)
{
    // The walk covers inherited methods too, so test functions declared in a base class are listed
    // along with the object's own.
    const YxMetaObject *mo = currentTestObject->metaObject();
    bool written = false;
    const int count = mo->methodCount();
    for (int i = 0; i < count; ++i) {
        const YxMetaMethod method = mo->method(i);
        if (!isTestFunction(method))
            continue;
        // The filter is applied to the signature, not the bare name, so "open()" finds functions
        // whose names end in "open".
        const YxByteArray signature = method.methodSignature();
        if (filter && !containsCaseInsensitive(signature.constData(), filter))
            continue;
        fprintf(stream, "%s%s\n", preamble, signature.constData());
        // The preamble is written in front of the first match alone. When nothing matches it is
        // not written at all, and the false result tells the caller so.
        preamble = "";
        written = true;
    }
    return written;
}

// Does not return. It runs the data functions to learn their tags but no test function, and prints
// one line per row combination.
void listDataTags(FILE *stream)
{
    YxTestLog::setPrintAvailableTagsMode();
    YxTestTable *global = YxTestTable::globalTestTable();
    const YxMetaObject *mo = currentTestObject->metaObject();
    const YxMetaMethod globalData = methodBySignature(mo, "initTestCase_data()");
    if (globalData.isValid())
        invokeOnTestObject(globalData);

    const char *className = mo->className();
    const int count = mo->methodCount();
    for (int i = 0; i < count; ++i) {
        const YxMetaMethod method = mo->method(i);
        if (!isTestFunction(method))
            continue;
        // A fresh table per function: the rows of one must not show up under the next.
        YxTestTable local;
        const char *slot = method.rawName(); // a test function's signature is "name()"
        invokeDataFunction(TestSlot(dataFunctionOf(mo, slot)));

        const int localCount = local.dataCount();
        if (global->dataCount() == 0) {
            if (localCount == 0)
                fprintf(stream, "%s %s\n", className, slot);
            for (int l = 0; l < localCount; ++l)
                fprintf(stream, "%s %s %s\n", className, slot, local.testData(l)->dataTag());
        } else {
            for (int g = 0; g < global->dataCount(); ++g) {
                const char *globalTag = global->testData(g)->dataTag();
                // A function without rows of its own still gets one line per global row. With
                // local row r and global row g the line reads "Class slot r __global__ g".
                if (localCount == 0)
                    fprintf(stream, "%s %s __global__ %s\n", className, slot, globalTag);
                for (int l = 0; l < localCount; ++l)
                    fprintf(stream, "%s %s %s __global__ %s\n", className, slot,
                            local.testData(l)->dataTag(), globalTag);
            }
        }
    }
    // exit() does not unwind the stack, so destructors of the callers' local objects do not run.
    exit(0);
}

} // namespace YxTestPrivate

namespace YxTest {

// Prepares everything yxRun needs. The object stays the caller's and must live until yxCleanup;
// the logging starts last, when the options have been parsed.
void yxInit(YxObject *testObject, int argc, char **argv)
{
    yxputenv("YX_YXTESTLIB_RUNNING", YxByteArray("1"));
    disableCoreDumpsIfRequested();

    // Released by yxCleanup. runRow reads the measurer and the run limits from it.
    YxBenchmarkGlobalData::current = new YxBenchmarkGlobalData;

    // The first condition line in the file fixes the active keywords for the rest of the process.
    // The application object, its platformName property and YXTEST_ENVIRONMENT therefore have to
    // be in place before this call.
    YxTestPrivate::parseBlackList();
    YxTestResult::reset();

    YX_ASSERT(testObject);
    YX_ASSERT(!currentTestObject);
    currentTestObject = testObject;

    const YxMetaObject *metaObject = testObject->metaObject();
    YX_ASSERT(metaObject);
    YxTestResult::setCurrentTestObject(metaObject->className());
    // An empty argument list is allowed; argv[0] is read only when there is one.
    if (argc > 0)
        YxTestResult::setCurrentAppName(argv[0]);

    YxTestPrivate::startLogFileRun();
    yxtest_yxParseArgs(argc, argv, false);
    YxTestPrivate::startRunnerProtocol();

    YxTestTable::globalTestTable();
    YxTestLog::startLogging();
}

namespace {

// "Caught unhandled exception", with the exception's type and, for a
// standard exception, its what(): the terminate message that follows the
// rethrow is not where a reader of the report looks.
std::string describeCurrentException()
{
    // Must be called while an exception is being handled. For a std::runtime_error with the text
    // "boom" the result is "Caught unhandled exception of type std::runtime_error: boom".
    std::string text = "Caught unhandled exception";
    if (const std::type_info *type = abi::__cxa_current_exception_type()) {
        int status = -1;
        char *readable = abi::__cxa_demangle(type->name(), nullptr, nullptr, &status);
        text += " of type ";
        // The mangled name is the fallback when demangling fails. The readable text is allocated
        // with malloc, hence the free() below, which accepts null as well.
        text += status == 0 && readable ? readable : type->name();
        std::free(readable);
    }
    // Throwing the exception again is the way to reach it by type. The handlers swallow just this
    // inner throw; the caller's handler still holds the exception and can rethrow it.
    try {
        throw;
    } catch (const std::exception &e) {
        text += ": ";
        text += e.what();
    } catch (...) {
    }
    return text;
}

} // namespace

// Returns the number of failures, capped, or 1 when the functions could not be selected. Needs
// yxInit first. An exception that escapes a test ends the run: it is reported, the cleanup is done
// here and the exception goes on to the caller.
int yxRun()
{
    YX_ASSERT(currentTestObject);

    try {
        YxTestPrivate::chooseStackTraceDebugger();
        // Lives as long as the try block, so it is already destroyed when the handler below
        // starts.
        YxTestPrivate::CrashSignalHandlerGuard crashHandler(!YxTestPrivate::crashHandlerDisabled);

        std::vector<YxMetaMethod> selected;
        if (!YxTestPrivate::selectTestFunctions(currentTestObject->metaObject(), selected))
            return 1;
        if (selected.empty()) {
            failWithoutTestFunctions(currentTestObject->metaObject());
        } else {
            // Comes after the test for an empty selection, so a shard that receives no functions
            // is no failure: its runner just goes through the test case slots.
            YxTestPrivate::applySharding(selected);
            TestFunctionRunner runner(currentTestObject, selected);
            runner.runAll();
        }
    } catch (...) {
        const std::string description = describeCurrentException();
        YxTestResult::addFailure(description.c_str(), __FILE__, __LINE__);
        // The exception may have come from a place where no function was current, and then there
        // is nothing to close.
        if (YxTestResult::currentTestFunction()) {
            YxTestResult::finishedCurrentTestFunction();
            YxTestResult::setCurrentTestFunction(nullptr);
        }
        testFunctionRunning = false;
        YxTestPrivate::keepPrematureExitFile();
        // The rethrow takes control past yxExec's own call of yxCleanup, so the reports would stay
        // unfinished without this one.
        yxCleanup();
        throw;
    }

    const int failures = YxTestLog::failCount();
    // An exit status keeps just its low 8 bits, so 256 failures would come out as 0 and look like
    // success. The cap rules that out: 300 failures return 127.
    return failures > 127 ? 127 : failures;
}

// Runs after a normal end and from yxRun's exception handler alike. Once it is done, yxInit's
// assertion allows another test object.
void yxCleanup()
{
    currentTestObject = nullptr;
    // An exception that left the run skipped the tracer's own end.
    YxTest::endSignalDump();
    YxTestLog::stopLogging();
    YxTestTable::clearGlobalTestTable();
    delete YxBenchmarkGlobalData::current;
    YxBenchmarkGlobalData::current = nullptr;
    YxTestPrivate::finishRunnerProtocol();
}

int yxExec(YxObject *testObject, int argc, char **argv)
{
    yxInit(testObject, argc, argv);
    // The result is taken before yxCleanup and the reports are asked about after it, because
    // stopping the loggers may still write. A lost report changes just a result of 0; a failure
    // count is kept.
    int result = yxRun();
    yxCleanup();
    // A report that lost lines must not pass for a clean run.
    if (result == 0 && !YxTestLog::allReportsWritten())
        result = 1;
    return result;
}

// Turns the arguments into the argc and argv form. The converted bytes belong to texts, which is
// not changed after being filled, so the pointers hold for the whole run.
int yxExec(YxObject *testObject, const YxList<YxString> &arguments)
{
    const yxsizetype count = arguments.size();
    std::vector<YxByteArray> texts;
    texts.reserve(size_t(count));
    for (const YxString &argument : arguments)
        texts.push_back(argument.toLocal8Bit());

    char *inlineArgv[256];
    std::unique_ptr<char *[]> heapArgv;
    char **argv = inlineArgv;
    // Up to 256 arguments fit the array on the stack; the 257th moves the pointers to the heap,
    // where heapArgv frees them.
    if (count > 256) {
        heapArgv.reset(new char *[size_t(count)]);
        argv = heapArgv.get();
    }
    for (yxsizetype i = 0; i < count; ++i)
        argv[i] = const_cast<char *>(texts[size_t(i)].constData());
    return yxExec(testObject, int(count), argv);
}

const char *currentAppName()
{
    return YxTestResult::currentAppName();
}

const char *currentTestFunction()
{
    return YxTestResult::currentTestFunction();
}

const char *currentDataTag()
{
    return YxTestResult::currentDataTag();
}

bool currentTestFailed()
{
    return YxTestResult::currentTestFailed();
}

// True once the current test has either failed or been skipped, so that there is no point in going
// on with it.
bool currentTestResolved()
{
    return YxTestResult::currentTestFailed() || YxTestResult::skipCurrentTest();
}

bool runningTest()
{
    return testFunctionRunning;
}

YxObject *testObject()
{
    return currentTestObject;
}

bool yxFail(const char *message, const char *file, int line)
{
    return YxTestResult::fail(message, file, line);
}

bool yxVerify(bool statement, const char *statementStr, const char *description,
              const char *file, int line)
{
    return YxTestResult::verify(statement, statementStr, description, file, line);
}

// Records the skip and returns normally. It does not leave the test function, so the caller has to
// return by itself.
void yxSkip(const char *message, const char *file, int line)
{
    YxTestResult::addSkip(message, file, line);
    YxTestResult::setSkipCurrentTest(true);
}

bool yxExpectFail(const char *dataIndex, const char *comment, TestFailMode mode,
                  const char *file, int line)
{
    // The comment is duplicated, so the caller's text may go away before the expected failure is
    // checked.
    return YxTestResult::expectFail(dataIndex, yxstrdup(comment), mode, file, line);
}

void yxWarn(const char *message, const char *file, int line)
{
    YxTestLog::warn(message, file, line);
}

void ignoreMessage(YxMsgType type, const char *message)
{
    YxTestLog::ignoreMessage(type, message);
}

void ignoreMessage(YxMsgType type, const YxRegularExpression &messagePattern)
{
    YxTestLog::ignoreMessage(type, messagePattern);
}

void failOnWarning(const char *message)
{
    YxTestLog::failOnWarning(message);
}

void failOnWarning(const YxRegularExpression &messagePattern)
{
    YxTestLog::failOnWarning(messagePattern);
}

bool compare_helper(bool success, const char *failureMsg, char *actualVal, char *expectedVal,
                    const char *actual, const char *expected, const char *file, int line)
{
    return YxTestResult::compare(success, failureMsg, actualVal, expectedVal, actual, expected,
                                 file, line);
}

bool compare_helper(bool success, const char *failureMsg, const char *actual,
                    const char *expected, const char *file, int line)
{
    return YxTestResult::compare(success, failureMsg, actual, expected, file, line);
}

bool compare_helper(bool success, const char *failureMsg, Internal::TextProducer actualVal,
                    Internal::TextProducer expectedVal, const char *actual, const char *expected,
                    const char *file, int line)
{
    return YxTestResult::reportResult(success, actualVal, expectedVal, actual, expected,
                                      ComparisonOperation::PlainCompare, file, line, failureMsg);
}

bool reportResult(bool success, Internal::TextProducer lhs, Internal::TextProducer rhs,
                  const char *lhsExpr, const char *rhsExpr, ComparisonOperation op,
                  const char *file, int line)
{
    return YxTestResult::reportResult(success, lhs, rhs, lhsExpr, rhsExpr, op, file, line,
                                      nullptr);
}

bool compare_string_helper(const char *t1, const char *t2, const char *actual,
                           const char *expected, const char *file, int line)
{
    // A producer receives the address of the value, not the value, so it gets a pointer to the
    // char pointer and dereferences it once. The addresses of t1 and t2 are those of this
    // function's parameters and must not be kept after it returns.
    auto producer = [](const void *text) {
        return toString(*static_cast<const char *const *>(text));
    };
    return compare_helper(yxstrcmp(t1, t2) == 0, "Compared strings are not the same",
                          Internal::TextProducer{ producer, &t1 },
                          Internal::TextProducer{ producer, &t2 }, actual, expected, file, line);
}

namespace Internal {

// Call it from inside a catch block: a bare throw with no exception being handled ends the
// program. The inner throw sorts out whether there is a what() text to report; otherwise null is
// passed.
void reportCaughtException(const char *expectedType, const char *file, int line)
{
    try {
        throw;
    } catch (const std::exception &e) {
        yxCaught(expectedType, e.what(), file, line);
    } catch (...) {
        yxCaught(expectedType, nullptr, file, line);
    }
}

namespace {
// Milliseconds of a monotonic clock.
long long tryClockMs()
{
    // Started by the first call, so a single reading means little and just differences between
    // readings are used.
    static const YxElapsedTimer epoch = [] {
        YxElapsedTimer timer;
        timer.start();
        return timer;
    }();
    return epoch.elapsed();
}

// The longest single wait, so that a condition is looked at again at least about this often while
// time remains.
constexpr int tryStepMs = 50;
} // namespace

TryDeadline::TryDeadline(int timeoutMs) : start(tryClockMs()), limit(timeoutMs) {}

bool TryDeadline::wait()
{
    // With a limit of 120 ms and no other delays the waits are 50, 50 and 20 ms, and the next call
    // returns false. The last step is shortened so as not to overshoot the limit.
    const long long left = limit - elapsed();
    if (left <= 0)
        return false;
    tryProcessEvents(left < tryStepMs ? int(left) : tryStepMs);
    return true;
}

long long TryDeadline::elapsed() const { return tryClockMs() - start; }

void tryProcessEvents(int ms)
{
    YxCoreApplication::processEvents(YxEventLoop::AllEvents);
    // Deferred deletions are sent explicitly, because processing events alone need not carry them
    // out outside a running event loop.
    YxCoreApplication::sendPostedEvents(nullptr, YxEvent::DeferredDelete);
    // With 0 or less the call handles what is pending and returns without waiting.
    if (ms > 0)
        YxCoreApplication::processEvents(YxEventLoop::WaitForMoreEvents, ms);
}

// Creates the application first, so that it exists while the test object is built and while yxInit
// reads the keywords.
int runWithApplication(int argc, char **argv, YxObject *(*create)(), void (*destroy)(YxObject *))
{
    YxCoreApplication app(argc, argv);
    YxObject *object = create();
    struct Destroyer
    {
        YxObject *object;
        void (*destroy)(YxObject *);
        // Declared after the application, so it is destroyed before it: the test object goes while
        // the application still exists, also when yxExec throws.
        ~Destroyer() { destroy(object); }
    } destroyer{ object, destroy };
    return yxExec(object, argc, argv);
}

} // namespace Internal

} // namespace YxTest
