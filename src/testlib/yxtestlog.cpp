// yxtestlog.cpp - the log dispatcher and the framework message handler.
#include "yxlatin1string.h"
#include "yxtestlog.h"

#include "yxabstracttestlogger.h"
#include "yxbenchmark.h"
#include "yxcsvbenchmarklogger.h"
#include "yxjunittestlogger.h"
#include "yxplaintestlogger.h"
#include "yxtaptestlogger.h"
#include "yxteamcitylogger.h"
#include "yxtestinternal.h"
#include "yxtestresult.h"
#include "yxxmltestlogger.h"

#include <yxelapsedtimer.h>
#include <yxlist.h>
#include <yxdebug.h>
#include <yxmetamethod.h>
#include <yxmetatype.h>
#include <yxmetatypedeferred_p.h>
#include <yxregularexpression.h>
#include <yxstring.h>

#include <atomic>
#include <mutex>
#include <type_traits>
#include <vector>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <pthread.h>
#include <sched.h>
#include <unistd.h>
#if defined(__linux__)
#include <linux/futex.h>
#include <sys/syscall.h>
#endif

namespace {

// An exact text or a regular expression, as declared by the test.
struct MessagePattern
{
    explicit MessagePattern(const YxString &text) : text(text) { }
    explicit MessagePattern(const YxRegularExpression &expression)
        : regex(new YxRegularExpression(expression))
    {
    }
    MessagePattern(MessagePattern &&other) noexcept : text(other.text), regex(other.regex)
    {
        other.regex = nullptr;
    }
    MessagePattern(const MessagePattern &) = delete;
    MessagePattern &operator=(const MessagePattern &) = delete;
    ~MessagePattern() { delete regex; }

    bool matchesAnywhere(const YxString &message) const
    {
        return regex->match(message).hasMatch();
    }

    YxString text;
    YxRegularExpression *regex = nullptr;
};

struct ExpectedMessage
{
    ExpectedMessage(YxMsgType type, MessagePattern &&pattern)
        : type(type), pattern(static_cast<MessagePattern &&>(pattern))
    {
    }

    // An expected text that ends with one space also absorbs the message
    // without it: message texts lose their trailing space in some streams.
    bool matches(YxMsgType messageType, const YxString &message) const
    {
        if (messageType != type)
            return false;
        if (pattern.regex)
            return pattern.matchesAnywhere(message);
        if (message == pattern.text)
            return true;
        const YxString &text = pattern.text;
        return text.size() == message.size() + 1 && text.endsWith(YxLatin1String(" "))
            && text.startsWith(message);
    }

    YxMsgType type;
    MessagePattern pattern;
    ExpectedMessage *next = nullptr;
};

// Closed: the row has its verdict and no other has opened yet.
enum TestState { Unresolved, Passed, Skipped, Blacklisted, Failed, Closed };

// The dispatcher's lock. Each test takes it a dozen times, nearly always
// uncontended and often recursively, so that path is a compare-and-swap to
// take it and an exchange to give it back, with the recursion counted by the
// owner alone; a thread that finds it taken sleeps on a futex. The owner is
// read without ordering: a thread sees its own id there only when it stored
// it itself, and it clears it before it lets go.
class RecursiveLock
{
public:
    void lock() noexcept
    {
        const yxuintptr self = static_cast<yxuintptr>(pthread_self());
        if (owner.load(std::memory_order_relaxed) == self) {
            ++depth;
            return;
        }
        int expected = Free;
        if (!word.compare_exchange_strong(expected, Taken, std::memory_order_acquire,
                                          std::memory_order_relaxed))
            waitAndTake();
        owner.store(self, std::memory_order_relaxed);
        depth = 1;
    }

    void unlock() noexcept
    {
        if (--depth)
            return;
        owner.store(0, std::memory_order_relaxed);
        if (word.exchange(Free, std::memory_order_release) == TakenWithWaiters)
            wakeOne();
    }

private:
    enum : int { Free, Taken, TakenWithWaiters };

    void waitAndTake() noexcept
    {
        // Whoever takes it this way marks it as waited for: the waker cannot
        // know whether another sleeper is left.
        while (word.exchange(TakenWithWaiters, std::memory_order_acquire) != Free) {
#if defined(__linux__)
            syscall(SYS_futex, reinterpret_cast<int *>(&word), FUTEX_WAIT_PRIVATE,
                    int(TakenWithWaiters), nullptr, nullptr, 0);
#else
            sched_yield();
#endif
        }
    }

    void wakeOne() noexcept
    {
#if defined(__linux__)
        syscall(SYS_futex, reinterpret_cast<int *>(&word), FUTEX_WAKE_PRIVATE, 1, nullptr,
                nullptr, 0);
#endif
    }

    std::atomic<int> word{Free};
    std::atomic<yxuintptr> owner{0};
    int depth = 0; // touched only by the owner
};
static_assert(sizeof(std::atomic<int>) == sizeof(int), "the futex is the atomic's int");

// Everything that is changed together with a call into the loggers (the
// counters, the row's state) lives under one recursive lock: a message from
// another thread is written as a whole line, never inside another one. It
// is initialised before any code runs and never destroyed, so it needs no
// guard on the way in and outlives every exit handler.
struct Dispatcher
{
    RecursiveLock lock;

    int passes = 0;
    int fails = 0;
    int skips = 0;
    int blacklists = 0;
    TestState state = Unresolved;
};
static_assert(std::is_trivially_destructible<Dispatcher>::value, "never destroyed");

Dispatcher dispatcherState;

inline Dispatcher &dispatcher()
{
    return dispatcherState;
}

// The loggers themselves (under the dispatcher's lock). What a run did not
// stop is deleted at exit.
struct LoggerList
{
    std::vector<YxAbstractTestLogger *> list;

    ~LoggerList()
    {
        for (YxAbstractTestLogger *logger : list)
            delete logger;
    }
};

std::vector<YxAbstractTestLogger *> &loggers()
{
    static LoggerList instance;
    return instance.list;
}

// Whether either list of the row's declarations may hold an entry; written
// under the lists' lock. Every row clears both lists and nearly all rows
// declared nothing, so those rows need not reach the lists at all.
std::atomic<bool> expectationsDeclared{false};

bool expectationsMayBeDeclared()
{
    return expectationsDeclared.load(std::memory_order_acquire);
}

// Declarations of the running row; matched from whichever thread logs.
struct Expectations
{
    std::mutex lock;
    ExpectedMessage *head = nullptr;
    ExpectedMessage **tail = &head; // the link a new entry goes into
    std::vector<MessagePattern> failOnWarnings;

    ~Expectations() { clear(); }
    void clear()
    {
        while (head) {
            ExpectedMessage *next = head->next;
            delete head;
            head = next;
        }
        tail = &head;
    }
    void forgetDeclaredIfEmpty()
    {
        if (!head && failOnWarnings.empty())
            expectationsDeclared.store(false, std::memory_order_relaxed);
    }
    void append(ExpectedMessage *entry)
    {
        expectationsDeclared.store(true, std::memory_order_release);
        *tail = entry;
        tail = &entry->next;
    }
    void unlink(ExpectedMessage **link)
    {
        ExpectedMessage *entry = *link;
        *link = entry->next;
        if (tail == &entry->next)
            tail = link;
        delete entry;
    }
};

Expectations &expectations()
{
    static Expectations instance;
    return instance;
}

int verbosity = 0;
int maxWarnings = 2002;
bool installedCoverage = true;

std::atomic<int> messageBudget{0};
std::once_flag messageBudgetOnce;

YxMessageHandler previousHandler = nullptr;

YxElapsedTimer totalTimer;
YxElapsedTimer functionTimer;
// The clock of a replayed run: negative while our own timers count.
yxint64 replayedTime = -1;
yxint64 replayedFunctionStart = 0;

using Guard = std::lock_guard<RecursiveLock>;

template <typename Call>
void forEachLogger(Call &&call)
{
    Dispatcher &d = dispatcher();
    Guard guard(d.lock);
    for (YxAbstractTestLogger *logger : loggers())
        call(logger);
}

void addIncident(YxAbstractTestLogger::IncidentTypes type, const char *message, const char *file,
                 int line)
{
    for (YxAbstractTestLogger *logger : loggers())
        logger->addIncident(type, message, file, line);
}

// The row's closing pass (plain or blacklisted). The row's state, not the
// caller's view of it, decides: a failure another thread settled in this row
// after the caller looked wins, so a row never shows a pass beside its
// failure, and a pass that is shown is counted.
void settlePass(YxAbstractTestLogger::IncidentTypes type, const char *message,
                int Dispatcher::*counter, TestState state)
{
    YX_ASSERT(message);
    Dispatcher &d = dispatcher();
    Guard guard(d.lock);
    if (d.state != Unresolved)
        return;
    ++(d.*counter);
    d.state = state;
    addIncident(type, message, nullptr, 0);
}

// The one place where a failing verdict (fail, unexpected pass, their
// blacklisted forms) moves a counter and the row's state before the loggers
// see it. The row's first failure counts and later ones do not, so a row is
// counted once; a failure after a skip turns the row's verdict into a
// failure, so every FAIL a report shows is counted. A failure that arrives
// while no row is open (from another thread, after the row's verdict) is
// shown as one of the function and counted on its own.
void settleFailure(YxAbstractTestLogger::IncidentTypes type, const char *message,
                   const char *file, int line, int Dispatcher::*counter, TestState state)
{
    YX_ASSERT(message);
    Dispatcher &d = dispatcher();
    Guard guard(d.lock);
    switch (d.state) {
    case Unresolved:
        break;
    case Skipped:
        --d.skips;
        break;
    case Closed: {
        ++(d.*counter);
        const YxTestResult::RowsHidden outsideAnyRow;
        addIncident(type, message, file, line);
        return;
    }
    case Passed:
    case Blacklisted:
    case Failed:
        addIncident(type, message, file, line);
        return;
    }
    ++(d.*counter);
    d.state = state;
    addIncident(type, message, file, line);
}

void addMessageToLoggers(YxAbstractTestLogger::MessageTypes type, const YxString &message,
                         const char *file, int line)
{
    forEachLogger([&](YxAbstractTestLogger *logger) { logger->addMessage(type, message, file, line); });
}

// One line per output format: a mode whose logger is not built yet returns
// null and is refused by the caller.
YxAbstractTestLogger *createLogger(YxTestLog::LogMode mode, const char *filename)
{
    switch (mode) {
    case YxTestLog::Plain: return new YxPlainTestLogger(filename);
    case YxTestLog::XML: return new YxXmlTestLogger(YxXmlTestLogger::WholeDocument, filename);
    case YxTestLog::LightXML: return new YxXmlTestLogger(YxXmlTestLogger::LightDocument, filename);
    case YxTestLog::JUnitXML: return new YxJUnitTestLogger(filename);
    case YxTestLog::CSV: return new YxCsvBenchmarkLogger(filename);
    case YxTestLog::TeamCity: return new YxTeamCityLogger(filename);
    case YxTestLog::TAP: return new YxTapTestLogger(filename);
    }
    return nullptr;
}

const char *logModeName(YxTestLog::LogMode mode)
{
    const YxMetaObject &mo = YxTestLog::staticMetaObject;
    const YxMetaEnum logModes = mo.enumerator(mo.indexOfEnumerator("LogMode"));
    const char *key = logModes.valueToKey(int(mode));
    return key ? key : "?";
}

void setCheckReportBit(unsigned int bit, bool on)
{
    if (on)
        __atomic_fetch_or(&YxTest::Internal::checkReportMask, bit, __ATOMIC_RELAXED);
    else
        __atomic_fetch_and(&YxTest::Internal::checkReportMask, ~bit, __ATOMIC_RELAXED);
}

bool matchesFailOnWarning(const YxString &message)
{
    if (!expectationsMayBeDeclared())
        return false;
    Expectations &e = expectations();
    std::lock_guard<std::mutex> guard(e.lock);
    for (const MessagePattern &pattern : e.failOnWarnings) {
        if (pattern.regex ? pattern.matchesAnywhere(message) : message == pattern.text)
            return true;
    }
    return false;
}

// Consumes the first expectation the message satisfies.
bool absorbExpectedMessage(YxMsgType type, const YxString &message)
{
    if (!expectationsMayBeDeclared())
        return false;
    Expectations &e = expectations();
    std::lock_guard<std::mutex> guard(e.lock);
    for (ExpectedMessage **link = &e.head; *link; link = &(*link)->next) {
        if ((*link)->matches(type, message)) {
            e.unlink(link);
            return true;
        }
    }
    return false;
}

// false when the message must be dropped: the budget is spent, or this is
// the message that spent it (it is replaced by the notice).
bool takeFromBudget()
{
    int remaining = messageBudget.load(std::memory_order_relaxed);
    do {
        if (remaining <= 0)
            return false;
    } while (!messageBudget.compare_exchange_weak(remaining, remaining - 1,
                                                  std::memory_order_relaxed));
    if (remaining - 1 == 0) {
        addMessageToLoggers(YxAbstractTestLogger::Warning,
                            YxString::fromLatin1("Maximum amount of warnings exceeded. Use "
                                                 "-maxwarnings to override."),
                            nullptr, 0);
        return false;
    }
    return true;
}

// Without loggers (logging stopped while another thread was logging) the
// message goes to the handler that was there before us, so it is not lost.
bool forwardWhenNoLoggers(YxMsgType type, const YxMessageLogContext &context,
                          const YxString &message)
{
    if (!loggers().empty())
        return false;
    YxMessageHandler previous = previousHandler;
    yxInstallMessageHandler(previous);
    if (previous)
        previous(type, context, message);
    return true;
}

void handleFrameworkMessage(YxMsgType type, const YxMessageLogContext &context,
                            const YxString &message)
{
    std::call_once(messageBudgetOnce, [] { messageBudget.store(maxWarnings); });

    Dispatcher &d = dispatcher();
    // Held from the first look at the row's declarations to the verdict or
    // the logged line: a declaration matched here is the one of the row that
    // is open now, and the failure it raises lands in that same row, never
    // in the next one. Held through the fatal path too, so the test thread
    // cannot write between the fatal message and the closing of the logs.
    Guard guard(d.lock);
    if (forwardWhenNoLoggers(type, context, message))
        return;

    if (absorbExpectedMessage(type, message))
        return;

    if (type == YxWarningMsg && matchesFailOnWarning(message)) {
        char text[1024];
        yxsnprintf(text, sizeof text, "Received a warning that resulted in a failure:\n%s",
                   message.toLocal8Bit().constData());
        YxTestResult::addFailure(text, context.file, context.line);
        return;
    }

    if (type != YxFatalMsg && !takeFromBudget())
        return;

    for (YxAbstractTestLogger *logger : loggers())
        logger->addMessage(type, context, message);

    if (type == YxFatalMsg) {
        // The framework ends the process when we return: close the logs
        // first so every report file is complete.
        YxTestResult::addFailure("Received a fatal error.", context.file, context.line);
        YxTestLog::leaveTestFunction();
        YxTestLog::stopLogging();
    }
}

// Between startLogging and stopLogging: a process that exits meanwhile ends
// in the middle of the run.
std::atomic<bool> loggingActive{false};
std::atomic<bool> processExiting{false};

// Runs when the process exits. While the tests run that is a premature
// exit (exit() in a test, or in code it calls): it would end the process
// with the status exit() was given, with every report cut off where the
// run was. Instead the exit is a failure of the running function, the
// reports are completed as the fatal-message path completes them, and the
// process ends with the run's failure count, never 0.
void completeRunOnPrematureExit()
{
    Dispatcher &d = dispatcher();
    Guard guard(d.lock); // whichever thread exits, the others write no more
    if (!loggingActive.load())
        return;
    processExiting.store(true);
    YxTestResult::addFailure("exit() called while the test was running", nullptr, 0);
    if (YxTestResult::currentTestFunction())
        YxTestLog::leaveTestFunction();
    YxTestLog::stopLogging();
    fflush(nullptr);
    const int failures = YxTestLog::failCount();
    _exit(failures < 1 ? 1 : failures > 127 ? 127 : failures);
}

// Registered once, at the first startLogging. Exit handlers run in the
// reverse order of their registration, so what the handler uses must exist
// before it: the dispatcher's state is made here, first.
void watchForPrematureExit()
{
    static std::once_flag registered;
    std::call_once(registered, [] {
        loggers();
        expectations();
        atexit(completeRunOnPrematureExit);
    });
    loggingActive.store(true);
}

// Known by name and printable as soon as anyone asks the registry, but
// registered only then: a run that never does pays nothing for it.
void registerLogModeType()
{
    yxRegisterMetaType<YxTestLog::LogMode>("YxTestLog::LogMode");
    yxRegisterDebugStreamOperator<YxTestLog::LogMode>();
}

YxDeferredMetaType logModeType{registerLogModeType, nullptr};
const bool logModeTypeQueued = (yxDeferMetaTypeRegistration(&logModeType), true);

} // namespace

bool YxTestLog::printAvailableTags = false;

YxDebug operator<<(YxDebug debug, YxTestLog::LogMode mode)
{
    debug << logModeName(mode);
    return debug;
}

// --- loggers and lifecycle

void YxTestLog::addLogger(LogMode mode, const char *filename)
{
    YX_ASSERT(int(mode) >= int(Plain) && int(mode) <= int(TAP));
    if (filename && strcmp(filename, "-") == 0)
        filename = nullptr;
    addLogger(createLogger(mode, filename));
}

void YxTestLog::addLogger(YxAbstractTestLogger *logger)
{
    YX_ASSERT(logger);
    Dispatcher &d = dispatcher();
    Guard guard(d.lock);
    loggers().push_back(logger);
}

bool YxTestLog::hasLoggers()
{
    Dispatcher &d = dispatcher();
    Guard guard(d.lock);
    return !loggers().empty();
}

bool YxTestLog::loggerUsingStdout()
{
    Dispatcher &d = dispatcher();
    Guard guard(d.lock);
    for (const YxAbstractTestLogger *logger : loggers()) {
        if (logger->isLoggingToStdout())
            return true;
    }
    return false;
}

void YxTestLog::startLogging()
{
    (void)logModeTypeQueued;
    totalTimer.start();
    functionTimer.start();
    forEachLogger([](YxAbstractTestLogger *logger) { logger->startLogging(); });
    previousHandler = yxInstallMessageHandler(handleFrameworkMessage);
    watchForPrematureExit();
}

void YxTestLog::stopLogging()
{
    Dispatcher &d = dispatcher();
    Guard guard(d.lock);
    loggingActive.store(false);
    yxInstallMessageHandler(previousHandler);
    for (YxAbstractTestLogger *logger : loggers())
        logger->stopLogging();
    // Emptied before the destruction, so a message a destructor raises finds
    // no half-destroyed logger.
    std::vector<YxAbstractTestLogger *> stopped;
    stopped.swap(loggers());
    for (YxAbstractTestLogger *logger : stopped)
        delete logger;
}

// --- test structure

void YxTestLog::enterTestFunction(const char *function)
{
    functionTimer.start();
    replayedFunctionStart = replayedTime;
    if (printAvailableTags)
        return;
    YX_ASSERT(function);
    forEachLogger([&](YxAbstractTestLogger *logger) { logger->enterTestFunction(function); });
}

void YxTestLog::leaveTestFunction()
{
    if (printAvailableTags)
        return;
    forEachLogger([](YxAbstractTestLogger *logger) { logger->leaveTestFunction(); });
}

void YxTestLog::enterTestData(YxTestData *data)
{
    YX_ASSERT(data);
    forEachLogger([&](YxAbstractTestLogger *logger) { logger->enterTestData(data); });
}

void YxTestLog::addBenchmarkResults(const YxList<YxBenchmarkResult> &results)
{
    forEachLogger([&](YxAbstractTestLogger *logger) { logger->addBenchmarkResults(results); });
}

// --- verdicts

void YxTestLog::addPass(const char *message)
{
    if (printAvailableTags)
        return;
    settlePass(YxAbstractTestLogger::Pass, message, &Dispatcher::passes, Passed);
}

void YxTestLog::addFail(const char *message, const char *file, int line)
{
    settleFailure(YxAbstractTestLogger::Fail, message, file, line, &Dispatcher::fails, Failed);
}

void YxTestLog::addXFail(const char *message, const char *file, int line)
{
    YX_ASSERT(message);
    Guard guard(dispatcher().lock);
    addIncident(YxAbstractTestLogger::XFail, message, file, line);
}

void YxTestLog::addXPass(const char *message, const char *file, int line)
{
    settleFailure(YxAbstractTestLogger::XPass, message, file, line, &Dispatcher::fails, Failed);
}

void YxTestLog::addBPass(const char *message)
{
    settlePass(YxAbstractTestLogger::BPass, message, &Dispatcher::blacklists, Blacklisted);
}

void YxTestLog::addBFail(const char *message, const char *file, int line)
{
    settleFailure(YxAbstractTestLogger::BFail, message, file, line, &Dispatcher::blacklists,
                  Blacklisted);
}

void YxTestLog::addBXPass(const char *message, const char *file, int line)
{
    settleFailure(YxAbstractTestLogger::BXPass, message, file, line, &Dispatcher::blacklists,
                  Blacklisted);
}

void YxTestLog::addBXFail(const char *message, const char *file, int line)
{
    YX_ASSERT(message);
    Guard guard(dispatcher().lock);
    addIncident(YxAbstractTestLogger::BXFail, message, file, line);
}

void YxTestLog::addSkip(const char *message, const char *file, int line)
{
    YX_ASSERT(message);
    Dispatcher &d = dispatcher();
    Guard guard(d.lock);
    if (d.state == Unresolved) {
        ++d.skips;
        d.state = Skipped;
    }
    addIncident(YxAbstractTestLogger::Skip, message, file, line);
}

// --- messages of the library

void YxTestLog::warn(const char *message, const char *file, int line)
{
    YX_ASSERT(message);
    addMessageToLoggers(YxAbstractTestLogger::Warning, YxString::fromUtf8(message), file, line);
}

void YxTestLog::info(const char *message, const char *file, int line)
{
    YX_ASSERT(message);
    addMessageToLoggers(YxAbstractTestLogger::Info, YxString::fromUtf8(message), file, line);
}

// --- expected messages and fail-on-warning

void YxTestLog::ignoreMessage(YxMsgType type, const char *message)
{
    YX_ASSERT(message);
    ExpectedMessage *entry = new ExpectedMessage(type, MessagePattern(YxString::fromUtf8(message)));
    Expectations &e = expectations();
    std::lock_guard<std::mutex> guard(e.lock);
    e.append(entry);
}

void YxTestLog::ignoreMessage(YxMsgType type, const YxRegularExpression &expression)
{
    YX_ASSERT(expression.isValid());
    ExpectedMessage *entry = new ExpectedMessage(type, MessagePattern(expression));
    Expectations &e = expectations();
    std::lock_guard<std::mutex> guard(e.lock);
    e.append(entry);
}

int YxTestLog::unhandledIgnoreMessages()
{
    if (!expectationsMayBeDeclared())
        return 0;
    Expectations &e = expectations();
    std::lock_guard<std::mutex> guard(e.lock);
    int count = 0;
    for (const ExpectedMessage *entry = e.head; entry; entry = entry->next)
        ++count;
    return count;
}

void YxTestLog::printUnhandledIgnoreMessages()
{
    // The texts are built under the list's lock and written after it is
    // released: a logger call must never wait with that lock held.
    std::vector<YxString> texts;
    {
        Expectations &e = expectations();
        std::lock_guard<std::mutex> guard(e.lock);
        for (const ExpectedMessage *entry = e.head; entry; entry = entry->next) {
            if (entry->pattern.regex) {
                texts.push_back(YxString::fromLatin1("Did not receive any message matching: \"%1\"")
                                    .arg(entry->pattern.regex->pattern()));
            } else {
                texts.push_back(YxString::fromLatin1("Did not receive message: \"%1\"")
                                    .arg(entry->pattern.text));
            }
        }
    }
    for (const YxString &text : texts)
        addMessageToLoggers(YxAbstractTestLogger::Info, text, nullptr, 0);
}

void YxTestLog::clearIgnoreMessages()
{
    if (!expectationsMayBeDeclared())
        return;
    Expectations &e = expectations();
    std::lock_guard<std::mutex> guard(e.lock);
    e.clear();
    e.forgetDeclaredIfEmpty();
}

void YxTestLog::failOnWarning(const char *message)
{
    MessagePattern pattern(message ? YxString::fromUtf8(message) : YxString());
    Expectations &e = expectations();
    std::lock_guard<std::mutex> guard(e.lock);
    e.failOnWarnings.push_back(static_cast<MessagePattern &&>(pattern));
    expectationsDeclared.store(true, std::memory_order_release);
}

void YxTestLog::failOnWarning(const YxRegularExpression &expression)
{
    YX_ASSERT(expression.isValid());
    MessagePattern pattern(expression);
    Expectations &e = expectations();
    std::lock_guard<std::mutex> guard(e.lock);
    e.failOnWarnings.push_back(static_cast<MessagePattern &&>(pattern));
    expectationsDeclared.store(true, std::memory_order_release);
}

void YxTestLog::clearFailOnWarnings()
{
    if (!expectationsMayBeDeclared())
        return;
    Expectations &e = expectations();
    std::lock_guard<std::mutex> guard(e.lock);
    e.failOnWarnings.clear();
    e.forgetDeclaredIfEmpty();
}

void YxTestLog::clearCurrentTestState()
{
    Dispatcher &d = dispatcher();
    Guard guard(d.lock);
    clearIgnoreMessages();
    clearFailOnWarnings();
    d.state = Unresolved;
}

YxTestLog::Locker::Locker()
{
    dispatcher().lock.lock();
}

YxTestLog::Locker::~Locker()
{
    dispatcher().lock.unlock();
}

void YxTestLog::openRow()
{
    Dispatcher &d = dispatcher();
    Guard guard(d.lock);
    // A failure before the row (in the _data function) stays the row's
    // first verdict: the two are counted once.
    if (d.state == Closed)
        d.state = Unresolved;
}

void YxTestLog::closeRow()
{
    Dispatcher &d = dispatcher();
    Guard guard(d.lock);
    clearIgnoreMessages();
    clearFailOnWarnings();
    d.state = Closed;
}

bool YxTestLog::rowIsOpen()
{
    Dispatcher &d = dispatcher();
    Guard guard(d.lock);
    return d.state != Closed;
}

// --- counters

int YxTestLog::passCount()
{
    Guard guard(dispatcher().lock);
    return dispatcher().passes;
}

int YxTestLog::failCount()
{
    Guard guard(dispatcher().lock);
    return dispatcher().fails;
}

int YxTestLog::skipCount()
{
    Guard guard(dispatcher().lock);
    return dispatcher().skips;
}

int YxTestLog::blacklistCount()
{
    Guard guard(dispatcher().lock);
    return dispatcher().blacklists;
}

int YxTestLog::totalCount()
{
    Dispatcher &d = dispatcher();
    Guard guard(d.lock);
    return d.passes + d.fails + d.skips + d.blacklists;
}

void YxTestLog::resetCounters()
{
    Dispatcher &d = dispatcher();
    Guard guard(d.lock);
    d.passes = 0;
    d.fails = 0;
    d.skips = 0;
}

// --- switches

void YxTestLog::setVerboseLevel(int level)
{
    verbosity = level;
    setCheckReportBit(YxTest::Internal::LogEveryCheck, level >= 2);
}

int YxTestLog::verboseLevel()
{
    return verbosity;
}

void YxTestLog::setMaxWarnings(int max)
{
    const int unlimited = 2147483647;
    maxWarnings = max <= 0 || max > unlimited - 2 ? unlimited : max + 2;
}

void YxTestLog::setPrintAvailableTagsMode()
{
    printAvailableTags = true;
}

void YxTestLog::setInstalledTestCoverage(bool installed)
{
    installedCoverage = installed;
}

bool YxTestLog::installedTestCoverage()
{
    return installedCoverage;
}

void YxTestLog::finishReportsAfterSignal(int signal, const char *signalName)
{
    // No lock: the crashing thread may hold it. The list only changes at
    // registration and at stopLogging.
    for (YxAbstractTestLogger *logger : loggers())
        logger->finishAfterSignal(signal, signalName);
}

bool YxTestLog::allReportsWritten()
{
    return YxAbstractTestLogger::allReportsWritten();
}

yxint64 YxTestLog::nsecsTotalTime()
{
    if (replayedTime >= 0)
        return replayedTime;
    return totalTimer.isValid() ? totalTimer.nsecsElapsed() : 0;
}

yxint64 YxTestLog::nsecsFunctionTime()
{
    if (replayedTime >= 0)
        return replayedTime - replayedFunctionStart;
    return functionTimer.isValid() ? functionTimer.nsecsElapsed() : 0;
}

// --- replay

void YxTestLog::setReplayedTime(yxint64 nsecs)
{
    replayedTime = nsecs;
}

void YxTestLog::replayMessage(int messageType, const YxString &message, const char *file, int line)
{
    YX_ASSERT(messageType >= YxAbstractTestLogger::YxDebug
              && messageType <= YxAbstractTestLogger::Warning);
    addMessageToLoggers(YxAbstractTestLogger::MessageTypes(messageType), message, file, line);
}

void YxTestLog::addProperty(const char *name, const char *value)
{
    YX_ASSERT(name && value);
    forEachLogger([&](YxAbstractTestLogger *logger) { logger->addProperty(name, value); });
}

bool YxTestLog::processIsExiting()
{
    return processExiting.load();
}
