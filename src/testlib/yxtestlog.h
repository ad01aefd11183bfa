// yxtestlog.h - the log dispatcher: the one place between the test library
// and its loggers.
//
// YxTestLog owns the loggers chosen on the command line and fans every event
// out to them in registration order; nothing else in the library talks to a
// logger. It counts each data row once, by its first resolving verdict,
// keeps the run's timers, and intercepts the framework's messages while the
// tests run: expected ("ignored") messages are swallowed, selected warnings
// become failures, the -maxwarnings budget limits what reaches the output,
// and a fatal message fails the test and shuts the loggers down cleanly.
//
// Threads: messages may be logged on any thread. Every call into the loggers
// is made under one recursive lock, so a line written for a message of
// another thread never lands inside a line of the test thread and no logger
// is entered by two threads at once. The lock is recursive because a logger
// call may itself raise a message, and the fatal path stops logging from
// inside the message handler.
#ifndef YXTESTLOG_H
#define YXTESTLOG_H

#include "yxtestglobal.h"

#include <yxlogging.h>
#include <yxobjectdefs.h>

class YxAbstractTestLogger;
class YxRegularExpression;
class YxString;
class YxTestData;
struct YxBenchmarkResult;
template <typename T> class YxList;

class YX_TEST_EXPORT YxTestLog
{
    YX_GADGET
public:
    YxTestLog() = delete;

    enum LogMode { Plain = 0, XML = 1, LightXML = 2, JUnitXML = 3, CSV = 4, TeamCity = 5, TAP = 6 };
    YX_ENUM(LogMode)

    // --- loggers and lifecycle
    // filename "-" means standard output. A mode whose logger this build
    // does not provide ends the process with status 1.
    static void addLogger(LogMode mode, const char *filename);
    // Takes ownership.
    static void addLogger(YxAbstractTestLogger *logger);
    static bool hasLoggers();
    static bool loggerUsingStdout();

    static void startLogging();
    static void stopLogging();

    // --- test structure
    static void enterTestFunction(const char *function);
    static void leaveTestFunction();
    static void enterTestData(YxTestData *data);
    static void addBenchmarkResults(const YxList<YxBenchmarkResult> &results);

    // --- verdicts (each row is counted once, by its first resolving verdict)
    static void addPass(const char *message);
    static void addFail(const char *message, const char *file, int line);
    static void addXFail(const char *message, const char *file, int line);
    static void addXPass(const char *message, const char *file, int line);
    static void addBPass(const char *message);
    static void addBFail(const char *message, const char *file, int line);
    static void addBXPass(const char *message, const char *file, int line);
    static void addBXFail(const char *message, const char *file, int line);
    static void addSkip(const char *message, const char *file, int line);

    // --- messages of the library itself (no budget, no counters)
    static void warn(const char *message, const char *file, int line);
    static void info(const char *message, const char *file, int line);

    // --- expected messages and fail-on-warning patterns
    static void ignoreMessage(YxMsgType type, const char *message);
    static void ignoreMessage(YxMsgType type, const YxRegularExpression &expression);
    static int unhandledIgnoreMessages();
    static void printUnhandledIgnoreMessages();
    static void clearIgnoreMessages();

    static void failOnWarning(const char *message);
    static void failOnWarning(const YxRegularExpression &expression);
    static void clearFailOnWarnings();

    // Forgets this row's declarations and makes the row unresolved again.
    static void clearCurrentTestState();

    // --- the life of a row, as the result state sees it
    // Held while the current function or row changes and while a verdict is
    // settled; every call into the loggers is made under it too. So a logger
    // on any thread sees one consistent row, and a failure from another
    // thread is ordered against the closing of the row: it lands in the row
    // before its verdict, or after it as a failure of the function.
    // Recursive: a logger call may raise a message of its own.
    class YX_TEST_EXPORT Locker
    {
    public:
        Locker();
        ~Locker();
        Locker(const Locker &) = delete;
        Locker &operator=(const Locker &) = delete;
    };
    // A row (or a function, or a test-case slot) starts: after a closed
    // row, nothing is resolved yet.
    static void openRow();
    // The row has its verdict: its declarations are forgotten, and whatever
    // fails until the next row opens is counted on its own, outside any row.
    static void closeRow();
    static bool rowIsOpen();

    // Set once the process exits in the middle of the run (exit() in a
    // test): the run is being completed from an exit handler, after the
    // statics made since the run started are gone.
    static bool processIsExiting();

    // --- counters
    static int passCount();
    static int failCount();
    static int skipCount();
    static int blacklistCount();
    static int totalCount();
    // The blacklist count survives: it is the run's, not the case's.
    static void resetCounters();

    // --- switches
    // -1 silent, 0 default, 1 and 2 verbose; at 2 every check is logged.
    static void setVerboseLevel(int level);
    static int verboseLevel();
    // n > 0 allows n + 1 messages before the notice; n <= 0 removes the limit.
    static void setMaxWarnings(int max);
    static void setPrintAvailableTagsMode();
    static void setInstalledTestCoverage(bool installed);
    static bool installedTestCoverage();

    // From a signal handler that is about to let the process die: every
    // logger writes what it has held back. Async-signal-safe; takes no lock.
    static void finishReportsAfterSignal(int signal, const char *signalName);

    // Whether every report reached its file completely: false after a failed
    // write or close (a full disk, a closed pipe).
    static bool allReportsWritten();

    static yxint64 nsecsTotalTime();
    static yxint64 nsecsFunctionTime();

    // --- replay of runs that other processes reported (the parallel runner)
    // While a replayed time (>= 0) is set, the timers read it instead of our
    // clock, so every duration is the one the reporting process measured.
    static void setReplayedTime(yxint64 nsecs);
    // A message as the other process's loggers received it (a
    // YxAbstractTestLogger::MessageTypes value): no budget, no expectations.
    static void replayMessage(int messageType, const YxString &message, const char *file, int line);
    // A fact about the whole run; reports with a place for it record it.
    static void addProperty(const char *name, const char *value);

    // Set while only the data tags are listed: no test output then.
    static bool printAvailableTags;
};

// Prints the mode's key name ("Plain", "TAP", ...).
YX_TEST_FUNCTION_EXPORT YxDebug operator<<(YxDebug debug, YxTestLog::LogMode mode);

#endif // YXTESTLOG_H
