/*
 * Turns the command line of a test program into settings, selected test functions and loggers. A
 * single pass over the arguments either applies an option at once to the log, delay or benchmark
 * state, or remembers it in locals until the pass ends. New-style "-o file,format" options create
 * their logger during the pass, while an old-style format and file name may come in either order
 * and are combined only afterwards. Arguments without a leading dash go into testFunctions and
 * testTags, two lists that run in parallel. Invalid input prints to stderr and exits with status 1
 * from the helper that notices it, so callers carry no error paths.
 */
#include "yxtestcommandline.h"

#include "yxbenchmark.h"
#include "yxtestcase.h"
#include "yxtestcase_p.h"
#include "yxtestlog.h"
#include "yxtestlogfile.h"

#include <yxstring.h>
#include <yxstringlist.h>

#include <errno.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include <string>
#include <vector>

namespace YxTest {
namespace {

// Shared by printHelp() and unknownOption(). The parser never consults this text, so an option
// added to yxtest_yxParseArgs() or to the format tables has to be described here by hand. It ends
// in a newline, and both users rely on that for the spacing of what they print next.
const char optionsText[] =
    " New-style logging options:\n"
    " -o filename,format  : Output results to file in the specified format\n"
    "                       Use - to output to stdout\n"
    "                       Valid formats are:\n"
    "                         txt      : Plain text\n"
    "                         csv      : CSV format (suitable for benchmarks)\n"
    "                         junitxml : XML JUnit document\n"
    "                         xml      : XML document\n"
    "                         lightxml : A stream of XML tags\n"
    "                         teamcity : TeamCity format\n"
    "                         tap      : Test Anything Protocol\n"
    "\n"
    "     *** Multiple loggers can be specified, but at most one can log to stdout.\n"
    "\n"
    " Old-style logging options:\n"
    " -o filename         : Write the output into file\n"
    " -txt                : Output results in Plain Text\n"
    " -csv                : Output results in a CSV format (suitable for benchmarks)\n"
    " -junitxml           : Output results as XML JUnit document\n"
    " -xml                : Output results as XML document\n"
    " -lightxml           : Output results as stream of XML tags\n"
    " -teamcity           : Output results in TeamCity format\n"
    " -tap                : Output results in Test Anything Protocol format\n"
    "\n"
    "     *** If no output file is specified, stdout is assumed.\n"
    "     *** If no output format is specified, -txt is assumed.\n"
    "\n"
    " Test log detail options:\n"
    " -silent             : Log failures and fatal errors only\n"
    " -v1                 : Log the start of each testfunction\n"
    " -v2                 : Log each YXVERIFY/YXCOMPARE/YXTEST (implies -v1)\n"
    " -vs                 : Log every signal emission and resulting slot invocations\n"
    "\n"
    "     *** The -silent and -v1 options only affect plain text output.\n"
    "\n"
    " Testing options:\n"
    " -functions          : Returns a list of current testfunctions\n"
    " -datatags           : Returns a list of current data tags.\n"
    "                       A global data tag is preceded by ' __global__ '.\n"
    " -eventdelay ms      : Set default delay for mouse and keyboard simulation to ms milliseconds\n"
    " -keydelay ms        : Set default delay for keyboard simulation to ms milliseconds\n"
    " -mousedelay ms      : Set default delay for mouse simulation to ms milliseconds\n"
    " -maxwarnings n      : Sets the maximum amount of messages to output.\n"
    "                       0 means unlimited, default: 2000\n"
    " -nocrashhandler     : Disables the crash handler. Useful for debugging crashes.\n"
    "\n"
    " Benchmarking options:\n"
    " -tickcounter        : Use CPU tick counters to time benchmarks\n"
    " -eventcounter       : Counts events received during benchmarks\n"
    " -minimumvalue n     : Sets the minimum acceptable measurement value\n"
    " -minimumtotal n     : Sets the minimum acceptable total for repeated executions of a test function\n"
    " -iterations  n      : Sets the number of accumulation iterations.\n"
    " -median  n          : Sets the number of median iterations.\n"
    " -vb                 : Print out verbose benchmarking information.\n";

// Used for both spellings, the "-xunitxml" option and the "file,xunitxml" form. It goes to stderr
// so that it cannot end up inside a report written to stdout.
const char xunitWarning[] = "WARNING: xunitxml is deprecated. Please use junitxml.\n";

// Adds no newline, so each message brings its own. Callers depend on it not returning:
// parameterOf() would otherwise read past the last argument, and parseOutputParameter() would use
// a null format.
YX_NORETURN void failWith(const char *message)
{
    fputs(message, stderr);
    exit(1);
}

// The parameter of argv[i], or the option's own complaint when it is last.
const char *parameterOf(int argc, const char *const argv[], int &i, const char *missing)
{
    if (i + 1 >= argc)
        failWith(missing);
    // Advancing the caller's index makes its loop skip the parameter. The text is taken as it
    // stands even when it starts with a dash, which is what lets "-o -,txt" name stdout.
    return argv[++i];
}

// A whole decimal number that fits an int: strtol must consume the text to
// its end. A value outside int's range is refused like any other non-number,
// rather than silently wrapped into a different setting.
int numericParameter(const char *text)
{
    char *end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so a stale ERANGE from an
    // earlier call would make a good number look bad.
    errno = 0;
    const long value = strtol(text, &end, 10);
    // For "12ms" end stops at the "m" and the text is refused; "0x10" stops at the "x" in the same
    // way because the base is fixed at 10. Where long is 64 bits wide, 3000000000 converts without
    // ERANGE and is caught by the INT_MAX comparison; where long is no wider than int, ERANGE does
    // that work. Negative numbers such as -5 pass.
    if (*end != '\0' || errno == ERANGE || value < INT_MIN || value > INT_MAX) {
        fprintf(stderr, "Invalid numeric parameter: '%s'\n", text);
        exit(1);
    }
    return int(value);
}

// Writes to stdout because the help was asked for, and leaves the exit to the caller. The options
// listed for yxml mode are not recognised by yxtest_yxParseArgs(), which would treat "-import" as
// unknown, so a front end has to take them out of argv before calling it.
void printHelp(const char *program, bool yxml)
{
    // The option text is an argument and not part of the format string, so a percent sign added to
    // it would print literally.
    printf(" Usage: %s [options] [testfunction[:testdata]]...\n"
           "    By default, all testfunctions will be run.\n\n%s",
           program, optionsText);
    if (yxml) {
        puts("\n YxmlTest options:\n"
             " -import dir         : Specify an import directory.\n"
             " -plugins dir        : Specify a directory where to search for plugins.\n"
             " -input dir/file     : Specify the root directory for test cases or a single test case file.\n"
             " -translation file   : Specify the translation file.\n"
             " -file-selector dir  : Specify a file selector for the YXML engine.");
    }
    puts("\n -help               : This help");
}

// Counterpart of printHelp() for bad input: the option text goes to stderr and the process ends
// with status 1, leaving stdout to the reports.
YX_NORETURN void unknownOption(const char *option, bool yxml)
{
    fprintf(stderr, "Unknown option: '%s'\n\n%s", option, optionsText);
    if (yxml) {
        fputs("\nyxmltest related options:\n"
              " -import    : Specify an import directory.\n"
              " -plugins   : Specify a directory where to search for plugins.\n"
              " -input     : Specify the root directory for test cases.\n",
              stderr);
    }
    fputs("\n -help      : This help\n", stderr);
    exit(1);
}

// Whether two names given to new-style -o options reach the same file. The
// first logger has created its file by the time the second is named, so a
// different spelling of the same path (or a link to it) is caught too.
bool sameFile(const std::string &a, const std::string &b)
{
    if (a == b)
        return true;
    struct stat sa, sb;
    // stat follows symbolic links, so a link compares equal to its target. Inode numbers are
    // unique only within one device, hence both fields are compared. If either path cannot be
    // examined, the names count as different files.
    return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev
            && sa.st_ino == sb.st_ino;
}

// The new-style "file,format" form adds its logger at once and returns
// true; a plain file name returns false and is remembered by the caller.
// fileLoggers holds the files of the new-style loggers made so far.
bool parseOutputParameter(const char *parameter, int &logFormat,
                          std::vector<std::string> &fileLoggers)
{
    // Each buffer can hold the whole parameter with its terminator. The sscanf conversions below
    // carry no width limit, so this size is what keeps them within bounds.
    const size_t size = strlen(parameter) + 1;
    std::vector<char> fileName(size);
    std::vector<char> format(size);
    // "out.xml,xml" fills both buffers and gives 2. "out.xml" has no comma, gives 1 and is left to
    // the caller as an old-style file name. The name ends at the first comma, so a file name
    // containing one cannot be given in the new style.
    const int fields = sscanf(parameter, "%[^,],%s", fileName.data(), format.data());
    if (fields < 1) // empty, or starting with a comma: no file name at all
        failWith("-o needs an extra parameter specifying the filename and optional format\n");
    if (fields == 1)
        return false;

    struct Format
    {
        const char *name;
        YxTestLog::LogMode mode;
    };
    // The names are matched exactly and case matters. A format added here also needs an entry in
    // formatOptions, the help text and the error message below.
    static const Format formats[] = {
        { "txt", YxTestLog::Plain },         { "csv", YxTestLog::CSV },
        { "lightxml", YxTestLog::LightXML }, { "xml", YxTestLog::XML },
        { "junitxml", YxTestLog::JUnitXML }, { "xunitxml", YxTestLog::JUnitXML },
        { "teamcity", YxTestLog::TeamCity }, { "tap", YxTestLog::TAP },
    };
    const Format *found = nullptr;
    for (const Format &f : formats) {
        if (strcmp(format.data(), f.name) == 0) {
            found = &f;
            break;
        }
    }
    if (!found)
        failWith("output format must be one of txt, csv, lightxml, xml, tap, teamcity or junitxml\n");
    if (strcmp(found->name, "xunitxml") == 0)
        fputs(xunitWarning, stderr);
    // Tells the caller that a format was chosen. Left at -1, it would make yxtest_yxParseArgs()
    // add a plain text logger on top of this one.
    logFormat = found->mode;
    const bool toStdout = strcmp(fileName.data(), "-") == 0;
    // Has to be asked before addLogger() below, while only the earlier loggers exist; afterwards
    // the new logger would be counted against itself.
    if (toStdout && YxTestLog::loggerUsingStdout())
        failWith("only one logger can log to stdout\n");
    if (!toStdout) {
        // Two loggers writing into one file interleave into two broken reports.
        // "%c" is compared as the file it names.
        const std::string file = YxTestPrivate::expandedLogFileName(fileName.data());
        for (const std::string &earlier : fileLoggers) {
            if (sameFile(earlier, file)) {
                fprintf(stderr, "only one logger can log to the file '%s'\n", fileName.data());
                exit(1);
            }
        }
        fileLoggers.push_back(file);
    }
    // The logger receives the name as typed; the expanded form serves only the comparison above.
    YxTestLog::addLogger(found->mode, fileName.data());
    return true;
}

// "name", "name:tag"; a double colon belongs to the name ("ns::f:tag").
void addTestFunction(const char *argument)
{
    const char *colon = nullptr;
    for (const char *p = argument; *p; ++p) {
        if (*p != ':')
            continue;
        // Both colons of a pair are skipped together, so the second is not mistaken for a
        // separator. In "ns::f:tag" the scan passes "::" and stops at the colon after "f", giving
        // the name "ns::f" and the tag "tag". Later colons stay in the tag: "f:a:b" selects tag
        // "a:b". Reading p[1] is fine because *p is not the terminator.
        if (p[1] == ':') {
            ++p;
            continue;
        }
        colon = p;
        break;
    }
    if (!colon) {
        testFunctions.append(YxString::fromLatin1(argument));
        // A function without a tag still gets an entry, so that testTags[n] belongs to
        // testFunctions[n] throughout.
        testTags.append(YxString());
    } else {
        testFunctions.append(YxString::fromLatin1(argument, colon - argument));
        testTags.append(YxString::fromLatin1(colon + 1));
    }
}

} // namespace

// YxBenchmarkGlobalData::current must point to an object before this is called, since the
// benchmark options write through it. Options take effect in the order given, so those before a
// "-help" or an invalid argument have already been applied when the process exits.
void yxtest_yxParseArgs(int argc, const char *const argv[], bool yxml)
{
    testFunctions.clear();
    testTags.clear();
    // -1 means that neither a format option nor a new-style "-o" has been seen; the choice of
    // logger at the end depends on it.
    int logFormat = -1;
    const char *logFilename = nullptr;
    std::vector<std::string> fileLoggers;

    struct FormatOption
    {
        const char *option;
        YxTestLog::LogMode mode;
    };
    static const FormatOption formatOptions[] = {
        { "-txt", YxTestLog::Plain },           { "-csv", YxTestLog::CSV },
        { "-junitxml", YxTestLog::JUnitXML },   { "-xunitxml", YxTestLog::JUnitXML },
        { "-xml", YxTestLog::XML },             { "-lightxml", YxTestLog::LightXML },
        { "-teamcity", YxTestLog::TeamCity },   { "-tap", YxTestLog::TAP },
    };

    for (int i = 1; i < argc; ++i) {
        const char *arg = argv[i];
        auto is = [arg](const char *option) { return strcmp(arg, option) == 0; };

        if (is("-help") || is("--help") || is("/?")) {
            printHelp(argc > 0 ? argv[0] : "", yxml);
            exit(0);
        }
        if (is("-functions")) {
            if (yxml) {
                printAvailableFunctions = true;
                continue;
            }
            // Ends the run at once, so arguments after "-functions" are not even checked. In yxml
            // mode parsing goes on and only the flag is left behind.
            YxTestPrivate::listTestFunctions(stdout, nullptr, "");
            exit(0);
        }
        if (is("-datatags")) {
            if (!yxml)
                YxTestPrivate::listDataTags(stdout);
            continue;
        }
        // A continue inside the table loop would only move on to the next table entry, so the
        // match is carried out of it in this flag.
        bool formatMatched = false;
        for (const FormatOption &f : formatOptions) {
            if (is(f.option)) {
                // Compares pointers, not text: it is true only for the entry at index 3,
                // "-xunitxml". Reordering formatOptions or inserting an entry before it would
                // attach the warning to another option.
                if (f.option == formatOptions[3].option)
                    fputs(xunitWarning, stderr);
                // The last format option wins: "-txt -xml" leaves XML.
                logFormat = f.mode;
                formatMatched = true;
                break;
            }
        }
        if (formatMatched)
            continue;

        if (is("-silent")) {
            YxTestLog::setVerboseLevel(-1);
        } else if (is("-v1")) {
            YxTestLog::setVerboseLevel(1);
        } else if (is("-v2")) {
            YxTestLog::setVerboseLevel(2);
        } else if (is("-vs")) {
            setSignalDumpEnabled(true);
        } else if (is("-o")) {
            const char *parameter = parameterOf(
                    argc, argv, i,
                    "-o needs an extra parameter specifying the filename and optional format\n");
            // A plain name is only remembered, because its format may still follow, as in "-o
            // out.xml -xml". A later plain name replaces an earlier one. The pointer refers into
            // argv and is used before this function returns.
            if (!parseOutputParameter(parameter, logFormat, fileLoggers))
                logFilename = parameter;
        } else if (is("-eventdelay")) {
            YxTestPrivate::eventDelaySetting = numericParameter(parameterOf(
                    argc, argv, i, "-eventdelay needs an extra parameter to indicate the delay(ms)\n"));
        } else if (is("-keydelay")) {
            YxTestPrivate::keyDelaySetting = numericParameter(parameterOf(
                    argc, argv, i, "-keydelay needs an extra parameter to indicate the delay(ms)\n"));
        } else if (is("-mousedelay")) {
            YxTestPrivate::mouseDelaySetting = numericParameter(parameterOf(
                    argc, argv, i, "-mousedelay needs an extra parameter to indicate the delay(ms)\n"));
        } else if (is("-maxwarnings")) {
            YxTestLog::setMaxWarnings(numericParameter(parameterOf(
                    argc, argv, i,
                    "-maxwarnings needs an extra parameter with the amount of warnings\n")));
        } else if (is("-nocrashhandler")) {
            YxTestPrivate::crashHandlerDisabled = true;
        } else if (is("-tickcounter")) {
            YxBenchmarkGlobalData::current->setMode(YxBenchmarkGlobalData::TickCounter);
        } else if (is("-eventcounter")) {
            YxBenchmarkGlobalData::current->setMode(YxBenchmarkGlobalData::EventCounter);
        } else if (is("-minimumvalue")) {
            YxBenchmarkGlobalData::current->minimumValue = numericParameter(parameterOf(
                    argc, argv, i,
                    "-minimumvalue needs an extra parameter to indicate the minimum time(ms)\n"));
        } else if (is("-minimumtotal")) {
            YxBenchmarkGlobalData::current->minimumTotal = numericParameter(parameterOf(
                    argc, argv, i,
                    "-minimumtotal needs an extra parameter to indicate the minimum total "
                    "measurement\n"));
        } else if (is("-iterations")) {
            YxBenchmarkGlobalData::current->iterationCount = numericParameter(parameterOf(
                    argc, argv, i,
                    "-iterations needs an extra parameter to indicate the number of iterations\n"));
        } else if (is("-median")) {
            YxBenchmarkGlobalData::current->medianIterationCount = numericParameter(parameterOf(
                    argc, argv, i,
                    "-median needs an extra parameter to indicate the number of median "
                    "iterations\n"));
        } else if (is("-vb")) {
            YxBenchmarkGlobalData::current->verboseOutput = true;
        } else if (arg[0] == '-') {
            // Reached only after every known option has failed to match, so new options belong
            // above this branch. It also means that a test function whose name starts with a dash
            // cannot be selected.
            unknownOption(arg, yxml);
        } else {
            addTestFunction(arg);
        }
    }

    YxTestLog::setInstalledTestCoverage(false);

    // With no format given, "-o out.log" becomes a plain text logger on out.log. With "-xml -o
    // out.xml" the format is set and, if no logger exists yet, one is created from the two
    // remembered values. After "-o a.xml,xml" a logger is already there, so nothing is added and
    // any old-style options beside it have no effect.
    if (logFormat == -1)
        YxTestLog::addLogger(YxTestLog::Plain, logFilename);
    else if (!YxTestLog::hasLoggers())
        YxTestLog::addLogger(YxTestLog::LogMode(logFormat), logFilename);
}

void yxtest_yxParseArgs(int argc, char *argv[], bool yxml)
{
    // The cast selects the const overload. Passing argv unchanged would match this overload
    // exactly, and the function would call itself without end.
    yxtest_yxParseArgs(argc, const_cast<const char *const *>(argv), yxml);
}

} // namespace YxTest
