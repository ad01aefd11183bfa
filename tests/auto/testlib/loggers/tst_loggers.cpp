// tst_loggers.cpp - the logger base (output filter, character buffer, test
// identifier, output files) and the plain text logger's lines, banner,
// totals and benchmark block. The plain output comes from child processes
// (plain_scenarios.cpp); the pure helpers are checked directly.
#include "../testlog/childprocess.h"
#include "../testlog/transcript.h"

#include <yxabstracttestlogger.h>
#include <yxjunittestlogger.h>
#include <yxbytearray.h>
#include <yxlist.h>
#include <yxobject.h>
#include <yxplaintestlogger.h>
#include <yxregularexpression.h>
#include <yxstring.h>
#include <yxtest.h>

#include <signal.h>
#include <stdio.h>
#include <string.h>

namespace {

// The parts of the plain output that vary between runs and machines: the
// build line of the banner and the duration of the totals.
YxByteArray normalized(const YxByteArray &line)
{
    // The version is part of the prefix, so a banner with another version stays as it is and fails
    // the comparison. Only what follows the version is ignored.
    if (line.startsWith("Config: Using YxTest library " YX_VERSION_STR ", "))
        return "Config: <build>";
    // Only the duration is replaced and the counts stay under test: "Totals: 3 passed, 2 failed, 1
    // skipped, 0 blacklisted, 12ms" becomes the same line ending in "<n>ms".
    static const YxRegularExpression totals(YxString("^(Totals: .* blacklisted, )\\d+ms$"));
    const YxRegularExpressionMatch match = totals.match(YxString::fromUtf8(line));
    if (match.hasMatch())
        return (match.captured(1) + YxString("<n>ms")).toUtf8();
    return line;
}

// Compares the lines both sides have before the line counts, so that a missing or extra line shows
// up as the first line that differs and not just as a wrong number. Only the actual side is
// normalized; expected texts must spell out "<build>" and "<n>ms" themselves.
void compareOutput(const YxByteArray &actual, const char *expected)
{
    const YxList<YxByteArray> lines = linesOf(actual);
    const YxList<YxByteArray> wanted = linesOf(YxByteArray(expected));
    for (yxsizetype i = 0; i < lines.size() && i < wanted.size(); ++i)
        YXCOMPARE(normalized(lines.at(i)), wanted.at(i));
    YXCOMPARE(lines.size(), wanted.size());
}

// Returns the raw bytes of a file. A file that cannot be opened gives an empty array, just like an
// empty file, so callers compare with text that is not empty.
YxByteArray readFile(const char *path)
{
    YxByteArray content;
    FILE *file = fopen(path, "rb");
    if (!file)
        return content;
    char chunk[4096];
    size_t n;
    // A short read is appended with its real length; the loop ends at zero, which fread() returns
    // at the end of the file and on an error.
    while ((n = fread(chunk, 1, sizeof chunk, file)) > 0)
        content.append(chunk, yxsizetype(n));
    fclose(file);
    return content;
}

// Owns a unique file name in /tmp for the length of a test and removes the file on the way out,
// also when a failed check leaves the test early.
struct TemporaryPath
{
    TemporaryPath()
    {
        // mkstemp() creates the file and writes the unique letters over the X's in place. Only the
        // name is needed, so the descriptor is closed at once and the logger opens the path
        // itself.
        const int fd = mkstemp(path);
        if (fd >= 0)
            close(fd);
    }
    ~TemporaryPath() { unlink(path); }
    // A writable array and not a pointer to a literal, because mkstemp() changes it. The
    // initializer runs before the constructor body, so the template is in place by then; it needs
    // 24 of the 64 bytes.
    char path[64] = "/tmp/tst_loggers_XXXXXX";
};

// The history at verbosity 0, shared by the tests for standard output and for a file, which must
// not differ. A failed row, like emptyDescription, gets no PASS line of its own, whereas expected
// gets one after its XFAIL line.
const char *const defaultHistory = R"~(********* Start testing of Fixture *********
Config: <build>
PASS   : Fixture::passes()
FAIL!  : Fixture::fails(row 1) '1 == 2' returned FALSE. (arithmetic)
   Loc: [/src/tst_a.cpp(42)]
FAIL!  : Fixture::emptyDescription()
XFAIL  : Fixture::expected() known bug
   Loc: [a.cpp(8)]
PASS   : Fixture::expected()
SKIP   : Fixture::skips() not here
   Loc: [a.cpp(9)]
YXDEBUG: Fixture::messages() a debug line
YXINFO : Fixture::messages() an info line
YXWARN : Fixture::messages() a warning with a ? control byte
YXCRITICAL: Fixture::messages() a critical line
WARNING: Fixture::messages() library warning
   Loc: [lib.cpp(3)]
INFO   : Fixture::messages() library info
PASS   : Fixture::messages()
Totals: 3 passed, 2 failed, 1 skipped, 0 blacklisted, <n>ms
********* Finished testing of Fixture *********
)~";

} // namespace

class TestLoggers : public YxObject
{
    YX_OBJECT
private YX_SLOTS:
    void outputFiltersControlBytes();
    void unwritableFileEndsTheProcess();
    void standardOutputLogger();
    void charBufferGrowsAndStopsAtTheLimit();
    void appendToBufferRespectsTheLimit();
    void identifierMasks();
    void plainDefaultOutput();
    void plainOutputToFile();
    void plainSilentOutput();
    void plainVerboseOutput();
    void plainFatalInSilentMode();
    void significantDigits();
    void plainBenchmarkResults();
    void plainLinesStayWhole();
    void junitCaseChangedAfterItWasLeft();
};

void TestLoggers::outputFiltersControlBytes()
{
    TemporaryPath file;
    // On the heap so that the test decides when the logger is destroyed and can read the file both
    // before and after.
    YxPlainTestLogger *logger = new YxPlainTestLogger(file.path);
    YXVERIFY(!logger->isLoggingToStdout());
    // The literal is split because b and c are hex digits and would otherwise become part of the
    // escapes before them. The bytes 01, 7f, 1b and 1f turn into question marks, while tab,
    // newline and the two UTF-8 bytes of the accented letter pass through.
    logger->outputString("a\x01" "b\x7f" "c\td\n\xc3\xa9\x1b[0m\x1f");
    // Flushed at once: the file holds the text before the logger closes it.
    YXCOMPARE(readFile(file.path), YxByteArray("a?b?c\td\n\xc3\xa9?[0m?"));
    delete logger;
    // Destroying a logger that was never started adds nothing to the file, neither totals nor a
    // closing banner.
    YXCOMPARE(readFile(file.path), YxByteArray("a?b?c\td\n\xc3\xa9?[0m?"));
}

void TestLoggers::unwritableFileEndsTheProcess()
{
    // Runs in a child because the logger's constructor ends the process when the open fails. The
    // parent directory does not exist, so the file cannot be created.
    const ChildResult r = runChild(SCENARIOS, { "unwritable", "/nonexistent-dir/sub/log.txt" });
    YXCOMPARE(r.exitCode, 1);
    YXCOMPARE(r.err, YxByteArray("Unable to open file for logging: /nonexistent-dir/sub/log.txt\n"));
}

void TestLoggers::standardOutputLogger()
{
    // A null file name selects standard output, like "-" in the scenarios.
    YxPlainTestLogger logger(nullptr);
    YXVERIFY(logger.isLoggingToStdout());
}

void TestLoggers::charBufferGrowsAndStopsAtTheLimit()
{
    YxTestCharBuffer buffer;
    // A new buffer has room for 512 bytes and already holds a valid empty string.
    YXCOMPARE(buffer.size(), 512);
    YXCOMPARE(buffer.constData(), "");

    YxByteArray text(600, 'x');
    // The result is the length of the text without its terminator. 600 characters need 601 bytes,
    // more than the 512 at hand, so the buffer grows to 1024.
    YXCOMPARE(YxTestPrivate::printfToBuffer(&buffer, "%s", text.constData()), 600);
    YXCOMPARE(buffer.size(), 1024);
    YXCOMPARE(YxByteArray(buffer.constData()), text);

    // Beyond 2 MiB the text is cut, and the full length is still reported.
    const int limit = YxTestCharBuffer::MaxSize;
    YxByteArray huge(limit + 100, 'y');
    YxTestCharBuffer big;
    // The return value tells a caller that text was lost: it is 100 more than the limit, while the
    // buffer holds limit - 1 characters and the terminator.
    YXCOMPARE(YxTestPrivate::printfToBuffer(&big, "%s", huge.constData()), limit + 100);
    YXCOMPARE(big.size(), limit);
    YXCOMPARE(strlen(big.constData()), size_t(limit - 1));

    // Concatenation grows and cuts the same way; a null piece is empty and
    // the piece that crosses the limit is cut inside.
    YxTestCharBuffer joined;
    // The lengths add up as 1 + 0 + 600 + 1 = 602, the null piece counting as nothing.
    YXCOMPARE(YxTestPrivate::concatToBuffer(&joined, { "a", nullptr, text.constData(), "z" }), 602);
    YXCOMPARE(joined.size(), 1024);
    YXCOMPARE(YxByteArray(joined.constData()), YxByteArray("a") + text + "z");
    // Concatenation replaces what the buffer held instead of adding to it, so only the five new
    // characters are left.
    YXCOMPARE(YxTestPrivate::concatToBuffer(&joined, { "short" }), 5);
    YXCOMPARE(joined.constData(), "short");
    // Text of the capacity less one fits as it is; one byte more grows.
    YxTestCharBuffer exact;
    const YxByteArray fill(510, 'f');
    // 1 + 510 characters and the terminator fill the 512 bytes exactly. The third piece below
    // makes it 512 characters, which need 513 bytes, and the buffer grows to 1024.
    YXCOMPARE(YxTestPrivate::concatToBuffer(&exact, { "<", fill.constData() }), 511);
    YXCOMPARE(exact.size(), 512);
    YXCOMPARE(YxTestPrivate::concatToBuffer(&exact, { "<", fill.constData(), ">" }), 512);
    YXCOMPARE(exact.size(), 1024);
    YXCOMPARE(YxByteArray(exact.constData()), YxByteArray("<") + fill + ">");
    YxTestCharBuffer joinedBig;
    // The full length is 4 + (limit + 100) + 4 = limit + 108, so the piece after the cut is
    // counted although none of it is stored.
    YXCOMPARE(YxTestPrivate::concatToBuffer(&joinedBig, { "head", huge.constData(), "tail" }),
              limit + 108);
    YXCOMPARE(joinedBig.size(), limit);
    YXCOMPARE(strlen(joinedBig.constData()), size_t(limit - 1));
    // The first y right after "head" shows that the text is cut at its end and that the pieces
    // before it are kept whole.
    YXVERIFY(strncmp(joinedBig.constData(), "heady", 5) == 0);
}

void TestLoggers::appendToBufferRespectsTheLimit()
{
    YxTestCharBuffer target;
    YxTestPrivate::printfToBuffer(&target, "head");
    YxTestCharBuffer empty;
    // Appending an empty buffer succeeds and leaves the target alone.
    YXVERIFY(YxTestPrivate::appendToBuffer(&target, empty));
    YXCOMPARE(target.constData(), "head");

    // Growing off the inline storage keeps what was there.
    YxTestCharBuffer more;
    const YxByteArray tail(700, 't');
    YxTestPrivate::printfToBuffer(&more, "%s", tail.constData());
    YXVERIFY(YxTestPrivate::appendToBuffer(&target, more));
    YXCOMPARE(YxByteArray(target.constData()), YxByteArray("head") + tail);
    // Appending grows to exactly what is needed, 4 + 700 + 1 bytes for the terminator, unlike
    // formatting, which went to 1024 for 601 bytes.
    YXCOMPARE(target.size(), 705);

    // A total beyond 2 MiB is refused and changes nothing.
    YxTestCharBuffer large;
    const YxByteArray half(YxTestCharBuffer::MaxSize / 2, 'h');
    YxTestPrivate::printfToBuffer(&large, "%s", half.constData());
    YxTestCharBuffer largeToo;
    YxTestPrivate::printfToBuffer(&largeToo, "%s", half.constData());
    // Two halves of 1,048,576 characters and a terminator are one byte more than 2,097,152. Unlike
    // printfToBuffer(), which cuts, appending refuses as a whole and returns false.
    YXVERIFY(!YxTestPrivate::appendToBuffer(&large, largeToo));
    YXCOMPARE(strlen(large.constData()), size_t(half.size()));
    // One byte less fits exactly.
    YxTestCharBuffer almost;
    YxTestPrivate::printfToBuffer(&almost, "%s", half.left(half.size() - 1).constData());
    // 1,048,576 + 1,048,575 + 1 is the limit itself. It also shows that the refused append left
    // the buffer usable.
    YXVERIFY(YxTestPrivate::appendToBuffer(&large, almost));
    YXCOMPARE(strlen(large.constData()), size_t(YxTestCharBuffer::MaxSize - 1));
}

void TestLoggers::identifierMasks()
{
    // The expected text fixes the separators. "::" follows the object as soon as a function or
    // tags are asked for, even if there are no tags, which gives "Obj::". Parentheses come only
    // with a function, both tags are joined with a colon, and a null function reads
    // UnknownTestFunc.
    const ChildResult r = runChild(SCENARIOS, { "identifiers" });
    YXCOMPARE(r.exitCode, 0);
    compareOutput(r.out, R"~(both all: [Obj::fn(g:l)]
both function+tags: [fn(g:l)]
both object+tags: [Obj::g:l]
both object+function: [Obj::fn()]
both object: [Obj]
both tags: [g:l]
globalOnly all: [Obj::fn(g)]
globalOnly function+tags: [fn(g)]
globalOnly object+tags: [Obj::g]
globalOnly object+function: [Obj::fn()]
globalOnly object: [Obj]
globalOnly tags: [g]
localOnly all: [Obj::fn(l)]
localOnly function+tags: [fn(l)]
localOnly object+tags: [Obj::l]
localOnly object+function: [Obj::fn()]
localOnly object: [Obj]
localOnly tags: [l]
emptyGlobal all: [Obj::fn(l)]
emptyGlobal function+tags: [fn(l)]
emptyGlobal object+tags: [Obj::l]
emptyGlobal object+function: [Obj::fn()]
emptyGlobal object: [Obj]
emptyGlobal tags: [l]
none all: [Obj::fn()]
none function+tags: [fn()]
none object+tags: [Obj::]
none object+function: [Obj::fn()]
none object: [Obj]
none tags: []
noFunction all: [Obj::UnknownTestFunc()]
noFunction function+tags: [UnknownTestFunc()]
noFunction object+tags: [Obj::]
noFunction object+function: [Obj::UnknownTestFunc()]
noFunction object: [Obj]
noFunction tags: []
)~");
}

void TestLoggers::plainDefaultOutput()
{
    const ChildResult r = runChild(SCENARIOS, { "default" });
    YXCOMPARE(r.exitCode, 0);
    compareOutput(r.out, defaultHistory);
}

void TestLoggers::plainOutputToFile()
{
    TemporaryPath file;
    const ChildResult r = runChild(SCENARIOS, { "default", file.path });
    YXCOMPARE(r.exitCode, 0);
    // A logger that writes to a file must leave standard output empty.
    YXCOMPARE(r.out, YxByteArray());
    compareOutput(readFile(file.path), defaultHistory);
}

void TestLoggers::plainSilentOutput()
{
    // Silent mode still prints failures and skips with their locations. Passes, expected failures
    // and messages are left out, yet the totals count them: 3 passed without a single PASS line.
    const ChildResult r = runChild(SCENARIOS, { "silent" });
    YXCOMPARE(r.exitCode, 0);
    compareOutput(r.out, R"~(Testing Fixture
FAIL!  : Fixture::fails(row 1) '1 == 2' returned FALSE. (arithmetic)
   Loc: [/src/tst_a.cpp(42)]
FAIL!  : Fixture::emptyDescription()
SKIP   : Fixture::skips() not here
   Loc: [a.cpp(9)]
Totals: 3 passed, 2 failed, 1 skipped, 0 blacklisted, <n>ms
)~");
}

void TestLoggers::plainVerboseOutput()
{
    // Verbosity 1 adds one "entering" line per function to the default output and changes nothing
    // else. That line is written before the row is set, so it has no tag.
    const ChildResult r = runChild(SCENARIOS, { "verbose" });
    YXCOMPARE(r.exitCode, 0);
    compareOutput(r.out, R"~(********* Start testing of Fixture *********
Config: <build>
INFO   : Fixture::passes() entering
PASS   : Fixture::passes()
INFO   : Fixture::fails() entering
FAIL!  : Fixture::fails(row 1) '1 == 2' returned FALSE. (arithmetic)
   Loc: [/src/tst_a.cpp(42)]
INFO   : Fixture::emptyDescription() entering
FAIL!  : Fixture::emptyDescription()
INFO   : Fixture::expected() entering
XFAIL  : Fixture::expected() known bug
   Loc: [a.cpp(8)]
PASS   : Fixture::expected()
INFO   : Fixture::skips() entering
SKIP   : Fixture::skips() not here
   Loc: [a.cpp(9)]
INFO   : Fixture::messages() entering
YXDEBUG: Fixture::messages() a debug line
YXINFO : Fixture::messages() an info line
YXWARN : Fixture::messages() a warning with a ? control byte
YXCRITICAL: Fixture::messages() a critical line
WARNING: Fixture::messages() library warning
   Loc: [lib.cpp(3)]
INFO   : Fixture::messages() library info
PASS   : Fixture::messages()
Totals: 3 passed, 2 failed, 1 skipped, 0 blacklisted, <n>ms
********* Finished testing of Fixture *********
)~");
}

void TestLoggers::plainFatalInSilentMode()
{
    const ChildResult r = runChild(SCENARIOS, { "silentfatal" });
    // The run ends by a signal, so there is no exit code to compare. The failure and the totals
    // must have reached the output before the abort.
    YXCOMPARE(r.signal, SIGABRT);
    compareOutput(r.out, R"~(Testing Fixture
YXFATAL: Fixture::dies() fatal is always shown
FAIL!  : Fixture::dies() Received a fatal error.
   Loc: [s.cpp(9)]
Totals: 0 passed, 1 failed, 0 skipped, 0 blacklisted, <n>ms
)~");
}

void TestLoggers::significantDigits()
{
    // Counts the digits before the decimal point, so 9.99 has one and 1234.5678 has four. Zero,
    // negative values and values below 1 have none.
    static const struct
    {
        double value;
        int digits;
    } counts[] = { { 0, 0 }, { -3, 0 }, { 0.5, 0 }, { 1, 1 }, { 5, 1 }, { 9.99, 1 },
                   { 10, 2 }, { 123.4, 3 }, { 1234.5678, 4 }, { 1e9, 10 } };
    for (const auto &c : counts)
        YXCOMPARE(YxTestPrivate::countSignificantDigits(c.value), c.digits);

    // Digits are cut, not rounded: 123.45678 with 4 digits is 123.4, and 12345.678 with 5 is
    // 12,345. Places before the point that are not significant become zeros, so 1234.5678 with 3
    // digits is 1,230. Asking for 0 digits still shows one, as in 0.0001, and a negative value
    // gives NAN.
    static const struct
    {
        double value;
        int digits;
        const char *text;
    } texts[] = {
        { 123.456, 3, "123" },
        { 0.000123456, 0, "0.0001" },
        { 1234.5678, 3, "1,230" },
        { 12345.678, 5, "12,345" },
        { 123.45678, 4, "123.4" },
        { 1234567, 7, "1,234,567" },
        { 0.5, 0, "0.5" },
        { 0, 3, "0" },
        { -1, 3, "NAN" },
    };
    for (const auto &t : texts) {
        char buf[64];
        YxTestPrivate::formatSignificantDigits(buf, sizeof buf, t.value, t.digits);
        YXCOMPARE(buf, t.text);
    }
}

void TestLoggers::plainBenchmarkResults()
{
    // The first number is the total divided by the iterations, with as many digits as the total
    // has before its point: 1234.5678 / 10 is shown as 123.4. The total of -5 reads NAN in both
    // places, but its rate, -5 in 2 s, is still worked out as -2.5.
    ChildResult r = runChild(SCENARIOS, { "benchmarks" });
    YXCOMPARE(r.exitCode, 0);
    compareOutput(r.out, R"~(********* Start testing of Fixture *********
Config: <build>
RESULT : Fixture::bench():
     123.4 msecs per iteration (total: 1,234, iterations: 10)
RESULT : Fixture::bench():"tag":
     2,000 msecs (total: 2,000, iterations: 1)
     5,000 events per iteration, 2.5 k/sec (total: 5,000, iterations: 1)
     2,048,000 bytes/s per iteration, 1.95 MB/s (total: 2,048,000, iterations: 1)
     1,000 bytes/s per iteration, 1e+03 B/s (total: 1,000, iterations: 1)
     5,000,000,000 bits/s per iteration, 5 Gbit/s (total: 5,000,000,000, iterations: 1)
     2,000,000,000 CPU cycles per iteration, 2 GHz (total: 4,000,000,000, iterations: 2)
     3,000,000,000 instructions per iteration, 1.500 instr/cycle (total: 6,000,000,000, iterations: 2)
     0 CPU ticks per iteration (total: 0, iterations: 1)
     NAN events per iteration, -2.5 /sec (total: NAN, iterations: 1)
RESULT : Fixture::bench():
     100 events per iteration (total: 300, iterations: 3)
     100 instructions per iteration (total: 300, iterations: 3)
Totals: 0 passed, 0 failed, 0 skipped, 0 blacklisted, <n>ms
********* Finished testing of Fixture *********
)~");

    // Silent mode drops the RESULT blocks altogether. The totals are zero in both runs because the
    // scenario finishes no data row.
    r = runChild(SCENARIOS, { "silentbenchmarks" });
    YXCOMPARE(r.exitCode, 0);
    compareOutput(r.out, "Testing Fixture\n"
                         "Totals: 0 passed, 0 failed, 0 skipped, 0 blacklisted, <n>ms\n");
}

// A tag's line breaks are written as \n and \r, so no tag can start a line
// (a forged totals or verdict line); a message too long for a line is cut
// visibly and its line still ends, location included.
void TestLoggers::plainLinesStayWhole()
{
    const ChildResult r = runChild(SCENARIOS, { "hostilelines" });
    YXCOMPARE(r.exitCode, 0);
    const YxList<YxByteArray> lines = linesOf(r.out);
    // Guards the fixed indexes used further down, so that a short output fails here and not in
    // at().
    YXVERIFY(lines.size() > 8);
    for (const YxByteArray &line : lines) {
        // Looks at every line, so a forged start is found wherever it lands. The message is
        // limited to 200 bytes because one of these lines is close to 2 MiB long.
        YXVERIFY2(!line.startsWith("Totals: 9") && !line.contains("\r") && !line.startsWith("PASS")
                      && !line.startsWith("RESULT : forged"),
                  line.left(200).constData());
    }
    YXCOMPARE(lines.at(2),
              YxByteArray("FAIL!  : Fixture::tagged(one\\nTotals: 9 passed\\r\\nPASS   : forged) broken"));
    YXCOMPARE(lines.at(3), YxByteArray("   Loc: [t.cpp(3)]"));

    const YxByteArray &cut = lines.at(4);
    YXVERIFY(cut.startsWith("FAIL!  : Fixture::long() xxxxx"));
    YXVERIFY2(cut.size() < YxTestCharBuffer::MaxSize, YxByteArray::number(cut.size()).constData());
    // All that follows the prefix, the marker at the end included; the marker's length is taken
    // off again below.
    const yxsizetype shown = cut.size() - yxsizetype(strlen("FAIL!  : Fixture::long() "));
    // Every byte is either shown or counted.
    const yxsizetype markerAt = cut.lastIndexOf("... ");
    // lastIndexOf() gives -1 when there is no marker, which would make mid() and the sum below
    // meaningless.
    YXVERIFY(markerAt > 0);
    const YxByteArray tail = cut.mid(markerAt);
    long long notShown = 0;
    YXVERIFY2(sscanf(tail.constData(), "... %lld bytes not shown", &notShown) == 1, tail.constData());
    // sscanf() succeeds once it has read the number, whatever comes after it. Building the marker
    // again from that number proves that its wording is exact and that nothing follows.
    YXCOMPARE(tail, YxByteArray("... ") + YxByteArray::number(notShown) + YxByteArray(" bytes not shown"));
    // If 2,000,000 x's were shown, the marker would have to say 1,145,728, so that both add up to
    // the 3,145,728 bytes of the message.
    YXCOMPARE(shown - tail.size() + notShown, yxsizetype(3 << 20));
    YXCOMPARE(lines.at(5), YxByteArray("   Loc: [t.cpp(4)]"));

    YXCOMPARE(lines.at(6), YxByteArray("RESULT : Fixture::bench():\"a\\nRESULT : forged\":"));
}

void TestLoggers::junitCaseChangedAfterItWasLeft()
{
    // A failure that arrives after its test case was left (a worker's,
    // say) still belongs to that case in the document, as the count says.
    const TemporaryPath file;
    // The slots are called by hand in the order of a run, with the incident placed between leaving
    // "first" and entering "second", when no function is current.
    YxJUnitTestLogger *logger = new YxJUnitTestLogger(file.path);
    logger->startLogging();
    logger->enterTestFunction("first");
    logger->leaveTestFunction();
    logger->addIncident(YxAbstractTestLogger::Fail, "late", "w.cpp", 7);
    logger->enterTestFunction("second");
    logger->leaveTestFunction();
    logger->stopLogging();
    // The document is read only after the logger is gone, so everything it writes up to its
    // destruction is in the file.
    delete logger;

    const YxByteArray document = readFile(file.path);
    YXVERIFY2(document.contains(" failures=\"1\""), document.constData());
    const yxsizetype first = document.indexOf("<testcase name=\"first\"");
    const yxsizetype failure = document.indexOf("<failure type=\"fail\" message=\"late\"");
    const yxsizetype second = document.indexOf("<testcase name=\"second\"");
    // The order of the positions shows the nesting: the failure lies after the start of the first
    // case and before the second. A text that is missing has position -1 and breaks one of the
    // comparisons.
    YXVERIFY2(first > 0 && first < failure && failure < second, document.constData());
    YXVERIFY2(document.endsWith("</testsuite>\n"), document.constData());
}

YXTEST_APPLESS_MAIN(TestLoggers)
#include "tst_loggers.yxmeta"
