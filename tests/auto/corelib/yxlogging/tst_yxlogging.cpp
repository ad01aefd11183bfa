// Tests of message delivery, patterns, categories and the YxDebug stream.
//
// Behaviour that ends or configures the whole process (fatal messages,
// assertions, the environment variables read once) runs in a child: the
// test program re-executes itself with YXTST_LOGGING_CHILD naming a scenario,
// and a static initializer runs that scenario before main() and exits.
#include <yxtest.h>
#include <yxtestchildprocess.h>

#include <yxbytearray.h>
#include <yxlatin1string.h>
#include <yxdebug.h>
#include <yxloggingcategory.h>
#include <yxobject.h>
#include <yxstring.h>
#include <yxstringview.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

namespace {

// Exercises the logging API in two ways. In-process tests install a handler that copies each
// message it gets into the shared list records, guarded by recordMutex, and then take the list and
// compare it with expected values; Recorder does the installing and restoring for one scope.
// Scenarios that abort or depend on the environment go through runChild, which starts this same
// program again so that childScenarioRunner runs runChildScenario, and the parent judges the
// signal, exit code and stderr text. The handler, pattern, filter rules and default category
// belong to the whole process, so a test that changes one has to put it back for the tests after
// it.
struct Record
{
    YxMsgType type;
    std::string file;
    int line;
    std::string function;
    std::string category;
    YxString message;
};

std::mutex recordMutex;
std::vector<Record> records;

// Building a std::string from a null pointer is undefined, and a context may carry null strings.
// After this a null and an empty field look the same in a Record.
std::string orEmpty(const char *s)
{
    return s ? s : "";
}

// Runs on whichever thread logs. The context strings are copied into std::string members, so a
// Record stays valid after the context and its pointers are gone.
void recordingHandler(YxMsgType type, const YxMessageLogContext &context, const YxString &message)
{
    // Several threads deliver at once in messagesFromManyThreads, and push_back may move the whole
    // vector.
    std::lock_guard<std::mutex> lock(recordMutex);
    records.push_back({type, orEmpty(context.file), context.line, orEmpty(context.function),
                       orEmpty(context.category), message});
}

// A second, distinct handler recording into the same list.
void secondRecordingHandler(YxMsgType type, const YxMessageLogContext &context,
                            const YxString &message)
{
    // Must not lock recordMutex itself: the mutex is not recursive, and recordingHandler takes it.
    recordingHandler(type, context, message);
}

// Installs the recording handler for one scope and puts the previous one
// back, so messages of the test do not reach the test library's handler.
class Recorder
{
public:
    // Drops records left over from an earlier scope, so counts start at zero. The lock is held
    // across the install, so a message arriving from another thread waits until the list has been
    // cleared.
    Recorder()
    {
        std::lock_guard<std::mutex> lock(recordMutex);
        records.clear();
        previous = yxInstallMessageHandler(recordingHandler);
    }
    // Replaces whatever handler is installed at that moment, which need not be recordingHandler:
    // the swapping thread in messagesFromManyThreads may have left the second one in place.
    ~Recorder() { yxInstallMessageHandler(previous); }
    // Swapping leaves the shared list empty, so each call returns just the messages since the last
    // one. messageForms relies on this when it takes four records and then one.
    std::vector<Record> take()
    {
        std::lock_guard<std::mutex> lock(recordMutex);
        std::vector<Record> out;
        out.swap(records);
        return out;
    }

private:
    YxMessageHandler previous;
};

// ---------------------------------------------------------------------------
// Child scenarios

void writeStderr(const char *text)
{
    // Writes straight to the descriptor, with no stdio buffer that an abort or _Exit could leave
    // unflushed. The result is stored and then discarded because there is nothing useful to do
    // when writing fails.
    const ssize_t n = ::write(2, text, std::strlen(text));
    (void)n;
}

// Puts the fields on a single line that the parent searches for. It returns normally, so the abort
// that the parent expects has to come from the logging code after the handler.
void childFatalHandler(YxMsgType type, const YxMessageLogContext &context, const YxString &message)
{
    char line[512];
    // Output is cut at 511 characters, which would also lose the line feed, so scenario messages
    // have to stay short. The temporary from toUtf8() lives until the end of this statement, which
    // keeps the constData() pointer valid during the call.
    std::snprintf(line, sizeof line, "handler type=%d line=%d function=%s text=%s\n", int(type),
                  context.line, context.function ? context.function : "(null)",
                  message.toUtf8().constData());
    writeStderr(line);
}

// Needed for its address: the initial-handler scenario compares it with the pointer handed back.
void childOtherHandler(YxMsgType, const YxMessageLogContext &, const YxString &) {}

// Returns the exit code for the child. The fatal and assert branches have no return, because they
// are expected to abort; if one came back, control would drop to the end and give code 2 with no
// signal, which the parent's SIGABRT check rejects.
int runChildScenario(const char *scenario)
{
    // Aborting children must not leave core files behind.
    rlimit noCore = {0, 0};
    setrlimit(RLIMIT_CORE, &noCore);

    const std::string s = scenario;
    if (s == "fatal-printf") {
        yxInstallMessageHandler(childFatalHandler);
        yxFatal("boom %d", 42);
    } else if (s == "fatal-stream") {
        yxInstallMessageHandler(childFatalHandler);
        // The text is complete only when the temporary stream is destroyed at the end of the
        // statement, so the handler sees "stream 7" as one message.
        yxFatal() << "stream" << 7;
    } else if (s == "assert") {
        // A named variable gives the assertion a readable expression: the parent looks for the
        // text "two == 3", so renaming it breaks assertionsAreFatal.
        const int two = 2;
        YX_ASSERT(two == 3);
    } else if (s == "assert-x") {
        YX_ASSERT_X(false, "Widget::resize", "negative size");
    } else if (s == "initial-handler") {
        // Each install returns the handler it replaces. The three calls should give the start
        // handler, then childOtherHandler, then the default that null put in place, which has to
        // equal the first; the start handler is installed again at the end.
        const YxMessageHandler initial = yxInstallMessageHandler(childOtherHandler);
        const YxMessageHandler back = yxInstallMessageHandler(nullptr);
        const YxMessageHandler again = yxInstallMessageHandler(initial);
        // The first handler returned is the default one: reinstalling it must
        // write to stderr like the default does.
        yxWarning("through the default handler");
        // The exit code is 0 whether or not the chain holds, so the parent detects a break by the
        // absence of this line. It is written after the warning, which fixes the order of the two
        // lines the parent compares.
        if (initial && back == childOtherHandler && again == initial)
            writeStderr("chain ok\n");
        return 0;
    } else if (s == "environment") {
        // YX_MESSAGE_PATTERN and YX_LOGGING_RULES come from the parent.
        static const YxLoggingCategory quiet("tst.quiet");
        static const YxLoggingCategory loud("tst.loud");
        // With the parent's rule tst.quiet.debug=false this is dropped, while the warning of the
        // same category passes because the rule names debug alone.
        yxCDebug(quiet) << "hidden debug";
        yxCWarning(quiet) << "shown warning";
        yxCDebug(loud, "shown debug %d", 1);
        yxDebug("plain");
        return 0;
    }
    // Reached for a scenario name that matches no branch, for example after renaming it on one
    // side only.
    writeStderr("unknown scenario\n");
    return 2;
}

// Runs during static initialization, in order of definition within this file. Objects above, such
// as records, are already constructed; an object below that needs a constructor at run time would
// not be, so scenarios must not use one.
struct ChildScenarioRunner
{
    ChildScenarioRunner()
    {
        // _Exit skips static destructors, atexit functions and stdio flushing, and main() is not
        // reached. Without the variable the constructor does nothing and the tests run as usual.
        if (const char *scenario = std::getenv("YXTST_LOGGING_CHILD"))
            std::_Exit(runChildScenario(scenario));
    }
} childScenarioRunner;

// The defaults describe a child that did not start. signal is meaningful only when signaled is
// true, and exitCode is the value to look at when it is false.
struct ChildResult
{
    bool started = false;
    bool signaled = false;
    int signal = 0;
    int exitCode = -1;
    std::string err;
};

// Runs this program again with the scenario and extra environment entries
// ("NAME=value"), collecting its standard error.
ChildResult runChild(const char *scenario, const std::vector<std::string> &env = {})
{
    YxTestChildOptions options;
    options.argv0 = "tst_yxlogging";
    options.env = env;
    // options.env is already a copy, so the caller's list is not changed. The scenario entry goes
    // in front of the caller's entries.
    options.env.insert(options.env.begin(), std::string("YXTST_LOGGING_CHILD=") + scenario);
    // On Linux this path leads to the running executable, so the child is found whatever the
    // working directory or the way the test was started.
    const YxTestChildResult run = yxRunChild("/proc/self/exe", {}, options);
    ChildResult result;
    // An empty problem text is taken to mean that the child started. Signal number 0 stands for no
    // signal, which is how signaled is derived.
    result.started = run.problem.empty();
    result.signaled = run.signal != 0;
    result.signal = run.signal;
    result.exitCode = run.exitCode;
    result.err = run.err;
    return result;
}

bool contains(const std::string &haystack, const std::string &needle)
{
    return haystack.find(needle) != std::string::npos;
}

// Takes a plain function pointer, so only lambdas without captures can be passed.
YxString debugText(void (*fill)(YxDebug &))
{
    // The inner block destroys the stream before the text is returned, so out is read only once
    // the stream has finished with it.
    YxString out;
    {
        YxDebug d(&out);
        fill(d);
    }
    return out;
}

// Drops its messages; handlerChain needs a third address that differs from both the recording and
// the default handler.
void otherHandler(YxMsgType, const YxMessageLogContext &, const YxString &) {}

} // namespace

class tst_YxLogging : public YxObject
{
    YX_OBJECT
private YX_SLOTS:
    void handlerChain();
    void messageForms();
    void nestedMessageGoesToDefaultHandler();
    void messagesFromManyThreads();
    void debugStreamFormatting();
    void debugStreamQuoting();
    void debugStreamDeliveryAndCopies();
    void messagePattern();
    void categoryLevels();
    void categoryMacrosSkipDisabledArguments();
    void categoryFilterRules();
    void fatalEndsProcessAfterHandler();
    void assertionsAreFatal();
    void environmentConfiguration();
};

// Every install both checks the handler it replaced and sets up the next check. The installed
// handler goes recording, other, default, original, default, original, so the test ends with the
// one it found. The installs sit inside the YXVERIFY arguments and cannot be dropped with the
// checks.
void tst_YxLogging::handlerChain()
{
    const YxMessageHandler original = yxInstallMessageHandler(recordingHandler);
    YXVERIFY(original != nullptr);
    YXVERIFY(yxInstallMessageHandler(otherHandler) == recordingHandler);
    // null reinstalls the default, whose pointer is handed back next time
    YXVERIFY(yxInstallMessageHandler(nullptr) == otherHandler);
    const YxMessageHandler defaultHandler = yxInstallMessageHandler(original);
    YXVERIFY(defaultHandler != nullptr);
    YXVERIFY(defaultHandler != otherHandler && defaultHandler != recordingHandler);
    // The default can be installed through its own pointer as well as through null, and the next
    // line checks that the same pointer comes back.
    YXVERIFY(yxInstallMessageHandler(defaultHandler) == original);
    YXVERIFY(yxInstallMessageHandler(original) == defaultHandler);

    // Once restored, messages reach the restored handler again.
    {
        Recorder recorder;
        yxWarning("after restore");
        YXCOMPARE(recorder.take().size(), size_t(1));
    }
}

void tst_YxLogging::messageForms()
{
    Recorder recorder;
    // Gives the line of the first log statement below. Record i is expected at line + i, so the
    // four statements must stay on consecutive lines, with no blank line or comment between them.
    const int line = __LINE__ + 1;
    yxDebug("x=%d %s", 5, "five");
    yxInfo() << "info" << 2;
    yxWarning("warn");
    yxCritical() << YxString("crit");
    const std::vector<Record> got = recorder.take();
    YXCOMPARE(got.size(), size_t(4));

    const YxMsgType types[] = {YxDebugMsg, YxInfoMsg, YxWarningMsg, YxCriticalMsg};
    // Only the last text has quotes: a streamed YxString is quoted, while streamed C strings and
    // printf text are not.
    const char *texts[] = {"x=5 five", "info 2", "warn", "\"crit\""};
    for (size_t i = 0; i < 4; ++i) {
        YXCOMPARE(int(got[i].type), int(types[i]));
        YXCOMPARE(got[i].message, YxString(texts[i]));
        YXCOMPARE(got[i].line, line + int(i));
        // The path in front of the file name depends on how the build names its sources, so only
        // the end part is looked for. The function name is compared whole and carries no class
        // prefix.
        YXVERIFY(contains(got[i].file, "tst_yxlogging.cpp"));
        YXCOMPARE(got[i].function.c_str(), "messageForms");
        YXCOMPARE(got[i].category.c_str(), "default");
    }

    // A long printf message is not cut.
    const std::string longText(5000, 'z');
    yxWarning("%s!", longText.c_str());
    const std::vector<Record> longOne = recorder.take();
    YXCOMPARE(longOne.size(), size_t(1));
    // 5000 letters and the exclamation mark make 5001, which a fixed-size formatting buffer
    // smaller than that would cut.
    YXCOMPARE(longOne[0].message.size(), yxsizetype(5001));
}

namespace {
std::atomic<int> nestedCalls{0};
// The text comparison also bounds a failure: if the inner warning did reach this handler, it would
// be counted but would not log again, so the test would fail instead of recursing without end.
void loggingHandler(YxMsgType, const YxMessageLogContext &, const YxString &message)
{
    ++nestedCalls;
    // Logging from inside the handler must not call this handler again.
    if (message == YxString("outer"))
        yxWarning("inner message from a handler");
}

// Collects what is written to file descriptor 2 while it lives.
class StderrCapture
{
public:
    // Keeps a duplicate of the real stderr in saved and points descriptor 2 at the pipe. If pipe()
    // fails, saved stays -1, nothing is redirected and finish() returns an empty string.
    StderrCapture()
    {
        if (pipe(fds) == 0) {
            saved = dup(2);
            dup2(fds[1], 2);
        }
    }
    // Restores stderr and returns what was written meanwhile. A second call finds saved at -1 and
    // returns an empty string, which lets the destructor call it again.
    std::string finish()
    {
        if (saved < 0)
            return std::string();
        // Descriptor 2 and fds[1] are both write ends of the pipe. Both have to go before the loop
        // below, because read() reports the end only when no write end is open; otherwise it would
        // wait forever.
        dup2(saved, 2);
        close(saved);
        close(fds[1]);
        std::string out;
        char buf[1024];
        ssize_t n;
        // Nothing empties the pipe before this point, so the captured output has to fit into the
        // pipe's buffer. The single line expected here does.
        while ((n = read(fds[0], buf, sizeof buf)) > 0)
            out.append(buf, size_t(n));
        close(fds[0]);
        // Marks the capture as finished, so the descriptors are not closed twice, when their
        // numbers may already belong to something else.
        saved = -1;
        return out;
    }
    // Puts stderr back even when a scope is left before finish() was called.
    ~StderrCapture() { finish(); }

private:
    int fds[2] = {-1, -1};
    int saved = -1;
};
} // namespace

void tst_YxLogging::nestedMessageGoesToDefaultHandler()
{
    nestedCalls = 0;
    StderrCapture capture;
    const YxMessageHandler previous = yxInstallMessageHandler(loggingHandler);
    yxWarning("outer");
    // Read between the two warnings to tell the cases apart: recursion would make it 2 here, while
    // a guard that is not reset would leave the final count at 1.
    const int callsAfterOuter = nestedCalls.load();
    yxWarning("second");
    yxInstallMessageHandler(previous);
    // The handler and stderr are back in place before the first check, so a failure report is not
    // swallowed by either.
    const std::string err = capture.finish();
    // one call for "outer" (the inner message went to the default handler,
    // that is to stderr), one for "second": the guard is reset afterwards
    YXCOMPARE(callsAfterOuter, 1);
    YXCOMPARE(nestedCalls.load(), 2);
    YXCOMPARE(err.c_str(), "inner message from a handler\n");
}

void tst_YxLogging::messagesFromManyThreads()
{
    constexpr int threadCount = 8;
    constexpr int perThread = 400;
    const std::string payload(100, 'p');
    Recorder recorder;

    // One thread keeps swapping handlers while the others log: every
    // message must still reach exactly one recording handler.
    std::atomic<bool> stop{false};
    // Both handlers append to the same list, so the total does not depend on which one is
    // installed when a message arrives.
    std::thread swapper([&] {
        bool second = false;
        while (!stop.load()) {
            second = !second;
            yxInstallMessageHandler(second ? secondRecordingHandler : recordingHandler);
            std::this_thread::yield();
        }
    });
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t) {
        // t is captured by value because the loop changes it while threads are starting. payload
        // may be a reference, since the threads are joined before it goes out of scope.
        threads.emplace_back([t, &payload] {
            for (int m = 0; m < perThread; ++m) {
                // Odd numbers use the printf form and even ones the stream. nospace() with
                // explicit blanks gives both the same shape, for example "t3 m5 ppp...", so a
                // single sscanf format reads them all.
                if (m % 2)
                    yxWarning("t%d m%d %s", t, m, payload.c_str());
                else
                    yxWarning().nospace() << 't' << t << " m" << m << ' ' << payload.c_str();
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    // Set only after the logging threads have finished, so swapping goes on during all of their
    // messages. The swapper is then joined before recorder is destroyed, or it could install a
    // recording handler again after the previous one was restored.
    stop = true;
    swapper.join();

    const std::vector<Record> got = recorder.take();
    YXCOMPARE(got.size(), size_t(threadCount * perThread));
    // One flag for each of the 8 * 400 = 3200 possible messages. With exactly 3200 records, all in
    // range and none repeated, every flag must end up set, so no separate search for missing
    // messages is needed.
    std::vector<std::vector<bool>> seen(threadCount, std::vector<bool>(perThread, false));
    for (const Record &r : got) {
        const std::string text = r.message.toUtf8().constData();
        int t = -1, m = -1;
        // 199 characters and the terminator fill the buffer, well above the 100 of the payload, so
        // surplus text shows up as a mismatch.
        char rest[200] = {};
        YXVERIFY2(std::sscanf(text.c_str(), "t%d m%d %199s", &t, &m, rest) == 3, text.c_str());
        YXVERIFY2(t >= 0 && t < threadCount && m >= 0 && m < perThread, text.c_str());
        YXVERIFY2(payload == rest, text.c_str());
        YXVERIFY2(!seen[size_t(t)][size_t(m)], "message delivered twice");
        seen[size_t(t)][size_t(m)] = true;
    }
}

void tst_YxLogging::debugStreamFormatting()
{
    struct Case
    {
        void (*fill)(YxDebug &);
        const char *expected;
    };
    // Items are separated by one blank and the blank after the last is dropped, yet the blank
    // inside "end " is kept because it belongs to the item. The smallest integers are written as a
    // subtraction because their positive counterpart does not fit the signed type. Signed and
    // unsigned char print as numbers, plain char as a character.
    static const Case cases[] = {
        {[](YxDebug &d) { d << "a" << "b" << 1; }, "a b 1"},
        {[](YxDebug &d) { d.nospace() << "a" << "b" << 1; }, "ab1"},
        {[](YxDebug &d) { d << "a"; d.nospace() << "b" << "c"; d.space() << "d" << "e"; }, "a bc d e"},
        {[](YxDebug &d) { d << true << false; }, "true false"},
        {[](YxDebug &d) { d << 'x' << 'y'; }, "x y"},
        {[](YxDebug &d) { d << short(-3) << (unsigned short)65535 << -2147483647 - 1 << 4294967295u; },
         "-3 65535 -2147483648 4294967295"},
        {[](YxDebug &d) { d << -9223372036854775807LL - 1 << 18446744073709551615ULL; },
         "-9223372036854775808 18446744073709551615"},
        {[](YxDebug &d) { d << (unsigned char)200 << (signed char)-5; }, "200 -5"},
        {[](YxDebug &d) { d << 1.5 << 0.1 << 1e20 << 2.0f << -0.0; }, "1.5 0.1 1e+20 2 -0"},
        {[](YxDebug &d) { d << static_cast<const void *>(nullptr) << reinterpret_cast<const void *>(0xbeef); },
         "0x0 0xbeef"},
        {[](YxDebug &d) { d << nullptr << static_cast<const char *>(nullptr); }, "(nullptr) (null)"},
        {[](YxDebug &d) { d << "" << "x"; }, "x"},
        {[](YxDebug &d) { d << "end "; }, "end "},
        {[](YxDebug &d) { d.maybeSpace() << "lead"; }, "lead"},
    };
    for (const Case &c : cases)
        YXCOMPARE(debugText(c.fill), YxString(c.expected));
}

void tst_YxLogging::debugStreamQuoting()
{
    struct Case
    {
        void (*fill)(YxDebug &);
        const char *expected;
    };
    // The byte array literal is split before "1" because \xff1 would be read as one hex escape;
    // its 7 bytes are a, b, a quote, a backslash, 0x7f, 0xff and the digit. The output closes and
    // reopens its quotes at that same place, so the digit cannot be taken for part of the escape.
    static const Case cases[] = {
        {[](YxDebug &d) { d << YxString("hi") << "raw"; }, "\"hi\" raw"},
        {[](YxDebug &d) { d << YxString("a\"b\\c\nd\te\x01"); }, "\"a\\\"b\\\\c\\nd\\te\\u0001\""},
        {[](YxDebug &d) { d.noquote() << YxString("a\"b") << YxString("c"); }, "a\"b c"},
        {[](YxDebug &d) { d << YxString::fromUtf8("\xc3\xa9t\xc3\xa9"); }, "\"\xc3\xa9t\xc3\xa9\""},
        {[](YxDebug &d) { d << YxString(); }, "\"\""},
        {[](YxDebug &d) { d << YxStringView(u"view") << YxLatin1String("lat\xe9"); },
         "\"view\" \"lat\xc3\xa9\""},
        {[](YxDebug &d) { d << u"utf16"; }, "\"utf16\""},
        {[](YxDebug &d) { d << YxByteArray("ab\"\\\x7f\xff" "1", 7); }, "\"ab\\\"\\\\\\x7f\\xff\"\"1\""},
        {[](YxDebug &d) { d.noquote() << YxByteArray("raw\tbytes"); }, "raw\tbytes"},
        {[](YxDebug &d) { d << YxChar(u'q') << YxChar(u'\''); }, "'q' '\\''"},
        {[](YxDebug &d) { d.noquote() << YxChar(u'q') << char32_t(0x1F600); }, "q \xf0\x9f\x98\x80"},
    };
    for (const Case &c : cases)
        YXCOMPARE(debugText(c.fill), YxString::fromUtf8(c.expected));

    // Quoting switched off inside an item does not leak past a state saver.
    const YxString saved = debugText([](YxDebug &d) {
        d << "before";
        {
            // The saver brings spacing back together with quoting when the block ends, which is
            // why the expected text has a blank between X(in) and the quoted "after".
            YxDebugStateSaver saver(d);
            d.nospace().noquote() << "X(" << YxString("in") << ')';
        }
        d << YxString("after");
    });
    YXCOMPARE(saved, YxString("before X(in) \"after\""));
}

void tst_YxLogging::debugStreamDeliveryAndCopies()
{
    Recorder recorder;
    {
        YxDebug first = YxMessageLogger(__FILE__, __LINE__, __func__).warning();
        first << "one";
        {
            // The copy writes into the same message as first. Its destruction must deliver
            // nothing, because first still holds the message and adds "three" to it.
            YxDebug copy(first);
            copy << "two";
        }
        YXCOMPARE(recorder.take().size(), size_t(0)); // a copy is still alive
        first << "three";
    }
    std::vector<Record> got = recorder.take();
    YXCOMPARE(got.size(), size_t(1));
    YXCOMPARE(got[0].message, YxString("one two three"));
    YXCOMPARE(int(got[0].type), int(YxWarningMsg));

    // Assigning over a stream delivers the stream that was replaced.
    {
        YxDebug a(YxInfoMsg);
        a << "a";
        YxDebug b(YxCriticalMsg);
        b << "b";
        // The message "a" loses its only stream and is delivered at once. Afterwards a and b share
        // the critical message, so "more" is added to "b", and the end of the block delivers a
        // single record.
        a = b;
        got = recorder.take();
        YXCOMPARE(got.size(), size_t(1));
        YXCOMPARE(got[0].message, YxString("a"));
        a << "more";
    }
    got = recorder.take();
    YXCOMPARE(got.size(), size_t(1));
    YXCOMPARE(got[0].message, YxString("b more"));
    YXCOMPARE(int(got[0].type), int(YxCriticalMsg));

    // A string target receives the text (appended) and nothing is logged.
    YxString target("start:");
    {
        // No blank is put between the existing text and the first item, which gives "start:1 x".
        YxDebug toString(&target);
        toString << 1 << "x";
    }
    YXCOMPARE(target, YxString("start:1 x"));
    YXCOMPARE(recorder.take().size(), size_t(0));
}

void tst_YxLogging::messagePattern()
{
    const YxMessageLogContext ctx("src/app.cpp", 42, "run", "app.net");
    const YxMessageLogContext defaultCtx("src/app.cpp", 7, "run", "default");
    // Has no file, function or category; the table below expects "unknown" for the missing names
    // and 0 for the line.
    const YxMessageLogContext emptyCtx;
    const YxString msg("hello");

    // default pattern: the message itself unless there is a real category
    yxSetMessagePattern(YxString());
    YXCOMPARE(yxFormatLogMessage(YxWarningMsg, defaultCtx, msg), msg);
    YXCOMPARE(yxFormatLogMessage(YxWarningMsg, emptyCtx, msg), msg);
    YXCOMPARE(yxFormatLogMessage(YxWarningMsg, ctx, msg), YxString("app.net: hello"));

    struct Case
    {
        const char *pattern;
        YxMsgType type;
        const YxMessageLogContext *context;
        const char *expected;
    };
    // The rows hold addresses of the local contexts, so the table is local too. A conditional part
    // appears only for its own type, and %{if-category} treats "default" as no category. An
    // unknown placeholder, a lone percent sign and an unclosed brace are copied unchanged.
    const Case cases[] = {
        {"%{type}|%{file}|%{line}|%{function}|%{category}|%{message}", YxCriticalMsg, &ctx,
         "critical|src/app.cpp|42|run|app.net|hello"},
        {"%{type}", YxDebugMsg, &ctx, "debug"},
        {"%{type}", YxInfoMsg, &ctx, "info"},
        {"%{type}", YxWarningMsg, &ctx, "warning"},
        {"%{type}", YxFatalMsg, &ctx, "fatal"},
        {"%{file}:%{line}:%{function}", YxDebugMsg, &emptyCtx, "unknown:0:unknown"},
        {"%{if-warning}W %{endif}%{if-debug}D %{endif}%{message}", YxWarningMsg, &ctx, "W hello"},
        {"%{if-warning}W %{endif}%{if-debug}D %{endif}%{message}", YxDebugMsg, &ctx, "D hello"},
        {"%{if-critical}C%{endif}%{if-fatal}F%{endif}%{if-info}I%{endif}", YxInfoMsg, &ctx, "I"},
        {"[%{if-category}%{category}%{endif}]", YxDebugMsg, &defaultCtx, "[]"},
        {"literal %{unknown} 100% %{message", YxDebugMsg, &ctx, "literal %{unknown} 100% %{message"},
        {"%{message}%{message}", YxDebugMsg, &ctx, "hellohello"},
    };
    for (const Case &c : cases) {
        yxSetMessagePattern(YxString(c.pattern));
        YXCOMPARE(yxFormatLogMessage(c.type, *c.context, msg), YxString(c.expected));
    }

    // The values that change between runs: check their shape.
    yxSetMessagePattern(YxString("%{pid}"));
    YXCOMPARE(yxFormatLogMessage(YxDebugMsg, ctx, msg), YxString(std::to_string(getpid()).c_str()));
    yxSetMessagePattern(YxString("%{threadid}|%{time process}|%{time}|%{time %Y}"));
    // The text is copied into a std::string here, as the byte array behind constData() is a
    // temporary that ends with this statement.
    const std::string stamped = yxFormatLogMessage(YxDebugMsg, ctx, msg).toUtf8().constData();
    long tid = 0, secs = 0, msecs = 0;
    int year = 0, y2 = 0, mon = 0, day = 0, h = 0, mi = 0, s = 0, ms = 0;
    // All 11 conversions must succeed, which checks the separators as well. A text such as
    // "71|0.015|2031-02-03T04:05:06.789|2031" gives secs 0, msecs 15, ms 789 and the same year
    // twice.
    YXVERIFY2(std::sscanf(stamped.c_str(), "%ld|%ld.%3ld|%4d-%2d-%2dT%2d:%2d:%2d.%3d|%d", &tid, &secs,
                          &msecs, &year, &mon, &day, &h, &mi, &s, &ms, &y2) == 11,
              stamped.c_str());
    YXVERIFY(tid > 0);
    YXCOMPARE(year, y2);
    // A lower bound is enough to catch a time that was left at zero, which would print as 1970 or
    // close to it.
    YXVERIFY(year >= 2024);

    // An empty pattern goes back to the default.
    yxSetMessagePattern(YxString(""));
    YXCOMPARE(yxFormatLogMessage(YxWarningMsg, ctx, msg), YxString("app.net: hello"));
}

void tst_YxLogging::categoryLevels()
{
    YxLoggingCategory all("tst.all");
    YXCOMPARE(all.categoryName(), "tst.all");
    YXVERIFY(all.isDebugEnabled() && all.isInfoEnabled() && all.isWarningEnabled()
             && all.isCriticalEnabled());

    // enabled from a level up, in severity order debug < info < warning < critical
    struct Case
    {
        YxMsgType from;
        bool debug, info, warning, critical;
    };
    const Case cases[] = {
        {YxDebugMsg, true, true, true, true},
        {YxInfoMsg, false, true, true, true},
        {YxWarningMsg, false, false, true, true},
        {YxCriticalMsg, false, false, false, true},
        {YxFatalMsg, false, false, false, false},
    };
    for (const Case &c : cases) {
        // The second argument is the lowest level that starts enabled. With YxFatalMsg the four
        // ordinary levels are off, yet fatal itself stays on, as it does in every row.
        YxLoggingCategory cat("tst.level", c.from);
        YXCOMPARE(cat.isEnabled(YxDebugMsg), c.debug);
        YXCOMPARE(cat.isEnabled(YxInfoMsg), c.info);
        YXCOMPARE(cat.isEnabled(YxWarningMsg), c.warning);
        YXCOMPARE(cat.isEnabled(YxCriticalMsg), c.critical);
        YXVERIFY(cat.isEnabled(YxFatalMsg));
    }

    // Each type has its own switch and is not a threshold: turning info off leaves debug on,
    // although debug is less severe.
    all.setEnabled(YxInfoMsg, false);
    all.setEnabled(YxFatalMsg, false); // no effect
    YXVERIFY(!all.isInfoEnabled());
    YXVERIFY(all.isDebugEnabled() && all.isWarningEnabled());
    YXVERIFY(all.isEnabled(YxFatalMsg));

    // Every form honours the switch and carries the category name.
    Recorder recorder;
    // Four info messages, one for each way of logging to a category, have to vanish; the four
    // after them use types that are still on. That makes the expected count 4, with only "kept"
    // texts.
    yxCInfo(all) << "dropped";
    yxCInfo(all, "dropped %d", 1);
    YxMessageLogger(__FILE__, __LINE__, __func__).info(all, "dropped");
    YxMessageLogger(__FILE__, __LINE__, __func__).info(all) << "dropped";
    yxCDebug(all) << "kept" << 1;
    yxCWarning(all, "kept %d", 2);
    YxMessageLogger(__FILE__, __LINE__, __func__).critical(all, "kept %d", 3);
    YxMessageLogger(__FILE__, __LINE__, __func__).warning(all) << "kept" << 4;
    const std::vector<Record> got = recorder.take();
    YXCOMPARE(got.size(), size_t(4));
    for (const Record &r : got) {
        YXCOMPARE(r.category.c_str(), "tst.all");
        YXVERIFY(r.message.startsWith(YxString("kept")));
    }

    // The default category switches the uncategorised forms.
    YxLoggingCategory *def = YxLoggingCategory::defaultCategory();
    YXCOMPARE(def->categoryName(), "default");
    def->setEnabled(YxDebugMsg, false);
    yxDebug("dropped");
    yxDebug() << "dropped";
    yxWarning("kept");
    // The default category is shared by the whole process, so leaving debug off would silence
    // yxDebug in later tests. With it on again the second record arrives, after the warning.
    def->setEnabled(YxDebugMsg, true);
    yxDebug("kept");
    const std::vector<Record> plain = recorder.take();
    YXCOMPARE(plain.size(), size_t(2));
}

namespace {
int sideEffects = 0;
// Returns the new count, so the logged number shows how often the arguments were evaluated.
int touch()
{
    return ++sideEffects;
}
// lcMacroTest() yields the category, while yxCDebug takes the bare name, just as it takes the name
// of a category object elsewhere in these tests.
YX_LOGGING_CATEGORY(lcMacroTest, "tst.macro")
} // namespace

void tst_YxLogging::categoryMacrosSkipDisabledArguments()
{
    YXCOMPARE(lcMacroTest().categoryName(), "tst.macro");
    YXVERIFY(&lcMacroTest() == &lcMacroTest());
    // setEnabled changes the category, so the const has to be cast away. The change reaches the
    // macros because every lcMacroTest() call refers to the same object.
    YxLoggingCategory &cat = const_cast<YxLoggingCategory &>(lcMacroTest());

    Recorder recorder;
    sideEffects = 0;
    cat.setEnabled(YxDebugMsg, false);
    // Neither form may evaluate touch() while debug is off; the counter would show it even though
    // no message is recorded.
    yxCDebug(lcMacroTest) << touch();
    yxCDebug(lcMacroTest, "%d", touch());
    YXCOMPARE(sideEffects, 0);
    YXCOMPARE(recorder.take().size(), size_t(0));

    cat.setEnabled(YxDebugMsg, true);
    // usable as the single statement of an unbraced if/else
    if (sideEffects == 0)
        yxCDebug(lcMacroTest) << "value" << touch();
    else
        YXFAIL("else branch taken");
    // One evaluation in total: touch() returned 1, which is also the number in the message "value
    // 1".
    YXCOMPARE(sideEffects, 1);
    const std::vector<Record> got = recorder.take();
    YXCOMPARE(got.size(), size_t(1));
    YXCOMPARE(got[0].message, YxString("value 1"));
    YXCOMPARE(got[0].category.c_str(), "tst.macro");
}

void tst_YxLogging::categoryFilterRules()
{
    YxLoggingCategory net("tst.net.http");
    // Starts at warning, so its state without rules is 0011; the other two start at 1111.
    YxLoggingCategory gui("tst.gui", YxWarningMsg);
    YxLoggingCategory other("app.core");

    struct Case
    {
        const char *rules;
        // debug/info/warning/critical of net, then gui, then other
        const char *expected;
    };
    // Rules are separated by semicolons or line feeds, and blanks around the parts are ignored. In
    // the fourth row net loses warning (1101) and gui gains debug (0011 becomes 1011). Malformed
    // entries have no effect and do not stop the valid one after them.
    const Case cases[] = {
        {"tst.net.http.debug=false", "0111 0011 1111"},
        {"tst.*=false", "0000 0000 1111"},
        {"*.http=false\n*.core.info=false", "0000 0011 1011"},
        {"*net*.warning=false; tst.gui.debug = true", "1101 1011 1111"},
        {"*=false;app.core.critical=true", "0000 0000 0001"},
        {"tst.gui.info=true;tst.gui.info=false", "1111 0011 1111"}, // the later rule wins
        {"garbage;tst.net.http=maybe;*x*y=false;tst.net.http.critical=false", "1110 0011 1111"},
        {"", "1111 0011 1111"},
    };
    auto state = [](const YxLoggingCategory &c) {
        std::string s;
        for (YxMsgType t : {YxDebugMsg, YxInfoMsg, YxWarningMsg, YxCriticalMsg})
            s += c.isEnabled(t) ? '1' : '0';
        return s;
    };
    for (const Case &c : cases) {
        // Each call replaces the earlier rules and starts from the levels the categories were
        // created with: gui is 0000 after the second row and 0011 again after the third.
        YxLoggingCategory::setFilterRules(c.rules);
        const std::string got = state(net) + ' ' + state(gui) + ' ' + state(other);
        YXVERIFY2(got == c.expected, (std::string(c.rules) + " -> " + got).c_str());
    }
    // A category created while rules are active gets them too.
    YxLoggingCategory::setFilterRules("tst.late.debug=false");
    YxLoggingCategory late("tst.late");
    YXVERIFY(!late.isDebugEnabled());
    YXVERIFY(late.isWarningEnabled());
    // Null removes the rules, also for a category that was created under them, and leaves none
    // behind for later tests.
    YxLoggingCategory::setFilterRules(nullptr);
    YXVERIFY(late.isDebugEnabled());
    YXVERIFY(YxLoggingCategory::defaultCategory()->isDebugEnabled());
}

void tst_YxLogging::fatalEndsProcessAfterHandler()
{
    const ChildResult formatted = runChild("fatal-printf");
    YXVERIFY(formatted.started);
    // A plain error exit is not enough: the child has to die from abort().
    YXVERIFY2(formatted.signaled && formatted.signal == SIGABRT, formatted.err.c_str());
    // 3 is the number of YxFatalMsg. The line number after the prefix is left unchecked, so
    // editing the scenarios does not break the test.
    YXVERIFY2(contains(formatted.err, "handler type=3 line="), formatted.err.c_str());
    YXVERIFY2(contains(formatted.err, "function=runChildScenario text=boom 42\n"),
              formatted.err.c_str());

    const ChildResult stream = runChild("fatal-stream");
    YXVERIFY2(stream.signaled && stream.signal == SIGABRT, stream.err.c_str());
    YXVERIFY2(contains(stream.err, "handler type=3 "), stream.err.c_str());
    YXVERIFY2(contains(stream.err, "text=stream 7\n"), stream.err.c_str());

    // The default handler is the one the process starts with; it writes the
    // message and a line feed to stderr.
    const ChildResult initial = runChild("initial-handler");
    YXCOMPARE(initial.exitCode, 0);
    // Compared whole, so extra output or a different order fails too.
    YXCOMPARE(initial.err.c_str(), "through the default handler\nchain ok\n");
}

void tst_YxLogging::assertionsAreFatal()
{
    const ChildResult a = runChild("assert");
    YXVERIFY2(a.signaled && a.signal == SIGABRT, a.err.c_str());
    YXVERIFY2(contains(a.err, "ASSERT: \"two == 3\" in file "), a.err.c_str());
    YXVERIFY2(contains(a.err, "tst_yxlogging.cpp, line "), a.err.c_str());

    const ChildResult x = runChild("assert-x");
    YXVERIFY2(x.signaled && x.signal == SIGABRT, x.err.c_str());
    // This form reports the place and the reason given by the caller instead of the text of the
    // condition.
    YXVERIFY2(contains(x.err, "ASSERT failure in Widget::resize: \"negative size\", file "),
              x.err.c_str());
}

void tst_YxLogging::environmentConfiguration()
{
    const ChildResult r =
        runChild("environment", {"YX_MESSAGE_PATTERN=%{type}:%{category}: %{message}",
                                 "YX_LOGGING_RULES=tst.quiet.debug=false;tst.loud.debug=true"});
    YXCOMPARE(r.exitCode, 0);
    // The full comparison also proves that "hidden debug" is missing. The last line shows that the
    // pattern applies to uncategorised messages, which carry the category "default".
    YXCOMPARE(r.err.c_str(), "warning:tst.quiet: shown warning\n"
                             "debug:tst.loud: shown debug 1\n"
                             "debug:default: plain\n");
}

// Supplies main(), which a child run does not reach because childScenarioRunner exits first.
YXTEST_APPLESS_MAIN(tst_YxLogging)
#include "tst_yxlogging.yxmeta"
