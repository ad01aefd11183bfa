// yxplaintestlogger.h - the default, human-readable output: a banner, one
// line per verdict or message, a block per benchmarked row, a totals line.
#ifndef YXPLAINTESTLOGGER_H
#define YXPLAINTESTLOGGER_H

#include "yxabstracttestlogger.h"

class YX_TEST_EXPORT YxPlainTestLogger final : public YxAbstractTestLogger
{
public:
    explicit YxPlainTestLogger(const char *filename);
    ~YxPlainTestLogger() override;

    void startLogging() override;
    void stopLogging() override;

    void enterTestFunction(const char *function) override;
    void leaveTestFunction() override;

    void addIncident(IncidentTypes type, const char *description, const char *file,
                     int line) override;
    void addBenchmarkResult(const YxBenchmarkResult &result) override;
    void addBenchmarkResults(const YxList<YxBenchmarkResult> &results) override;

    void addMessage(YxMsgType type, const YxMessageLogContext &context,
                    const YxString &message) override;
    void addMessage(MessageTypes type, const YxString &message, const char *file = nullptr,
                    int line = 0) override;

private:
    void printMessage(const char *label, const char *msg, const char *file = nullptr,
                      int line = 0);
    void printBenchmarkResultsHeader(const YxBenchmarkResult &result);
    void printBenchmarkResults(const YxList<YxBenchmarkResult> &results);

    // "PASS   : Class::", the start of nearly every line, made once for the
    // label and the class it was made for and copied into each line.
    char linePrefix[128];
    int linePrefixLength = -1; // -1: none made, or too long to keep
    const char *linePrefixParts[3] = { nullptr, nullptr, nullptr };
};

namespace YxTestPrivate {

// Benchmark number formatting of the plain output, exposed for its tests.
// The count of digits before the decimal point (0 for values below 1).
YX_TEST_FUNCTION_EXPORT int countSignificantDigits(double value);
// value with `digits` significant digits, thousands separators, or "NAN" /
// "0"; writes into buf (cut at size).
YX_TEST_FUNCTION_EXPORT void formatSignificantDigits(char *buf, size_t size, double value, int digits);

} // namespace YxTestPrivate

#endif // YXPLAINTESTLOGGER_H
