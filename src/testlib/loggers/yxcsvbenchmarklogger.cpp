#include "yxcsvbenchmarklogger.h"

#include "yxbenchmark.h"
#include "yxbenchmarkmetric.h"
#include "yxtestresult.h"

#include <stdio.h>
#include <string.h>
#include <string>

namespace {

// CSV quotes a field by doubling the quote characters inside it. A line
// break would be safe within the quoted field for a CSV reader, but not for
// the scripts that read the log a line at a time, one record per line: it
// is written as \n or \r, as in the other line formats.
std::string quoteDoubled(const char *text)
{
    std::string out;
    if (!text)
        return out;
    YxTestCharBuffer singleLine;
    if (YxTestPrivate::needsSingleLineEscape(text)) {
        YxTestPrivate::appendSingleLine(&singleLine, text);
        text = singleLine.constData();
    }
    // A field too long for a record is cut visibly: cut by the line's
    // buffer instead, the record would lose its closing quote.
    YxTestCharBuffer bounded;
    if (strlen(text) > size_t(YxTestPrivate::LineTextLimit)) {
        YxTestPrivate::appendBounded(&bounded, text);
        text = bounded.constData();
    }
    for (const char *p = text; *p; ++p) {
        out += *p;
        if (*p == '"')
            out += '"';
    }
    return out;
}

} // namespace

YxCsvBenchmarkLogger::YxCsvBenchmarkLogger(const char *filename) : YxAbstractTestLogger(filename) {}

YxCsvBenchmarkLogger::~YxCsvBenchmarkLogger() = default;

// The log holds results only: the run's structure, verdicts and messages
// would break the one-record-per-line shape scripts rely on.
void YxCsvBenchmarkLogger::startLogging() {}
void YxCsvBenchmarkLogger::stopLogging() {}
void YxCsvBenchmarkLogger::enterTestFunction(const char *) {}
void YxCsvBenchmarkLogger::leaveTestFunction() {}
void YxCsvBenchmarkLogger::enterTestData(YxTestData *) {}
void YxCsvBenchmarkLogger::addIncident(IncidentTypes, const char *, const char *, int) {}
void YxCsvBenchmarkLogger::addMessage(MessageTypes, const YxString &, const char *, int) {}

void YxCsvBenchmarkLogger::addBenchmarkResult(const YxBenchmarkResult &result)
{
    const char *function = YxTestResult::currentTestFunction();
    const char *globalTag = YxTestResult::currentGlobalDataTag();
    const char *localTag = YxTestResult::currentDataTag();
    if (!globalTag)
        globalTag = "";
    if (!localTag)
        localTag = "";

    const std::string name = quoteDoubled(function ? function : "UnknownTestFunc");
    const std::string global = quoteDoubled(globalTag);
    const std::string local = quoteDoubled(localTag);
    const char *separator = (*globalTag && *localTag) ? ":" : "";

    // A growing buffer, not a fixed line: a cut line would lose its closing
    // quote and line feed, and a CSV reader would merge it with the next one.
    YxTestCharBuffer line;
    YxTestPrivate::printfToBuffer(&line, "\"%s\",\"%s%s%s\",\"%s\",%.13g,%.13g,%u\n", name.c_str(),
             global.c_str(), separator, local.c_str(),
             YxTest::benchmarkMetricName(result.measurement.metric),
             result.measurement.value / double(result.iterations), result.measurement.value,
             unsigned(result.iterations));
    outputString(line.constData());
}
