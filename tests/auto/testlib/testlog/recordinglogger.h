// recordinglogger.h - a logger for the tests of the dispatcher and the
// verdict logic: it writes one "<event>(<args>)" line per call it receives,
// through the ordinary output path, so a scenario's standard output is the
// exact sequence of calls the loggers saw.
#ifndef RECORDINGLOGGER_H
#define RECORDINGLOGGER_H

#include <yxabstracttestlogger.h>
#include <yxbenchmark.h>
#include <yxlist.h>
#include <yxlogging.h>
#include <yxstring.h>
#include <yxtestdata.h>

#include <string>

class RecordingLogger final : public YxAbstractTestLogger
{
public:
    explicit RecordingLogger(const char *filename = nullptr) : YxAbstractTestLogger(filename) { }

    // A logger call that itself logs a message: the dispatcher must not
    // deadlock on it.
    bool warnFromIncident = false;

    static const char *incidentName(IncidentTypes type)
    {
        static const char *const names[] = { "Skip", "Pass", "XFail", "Fail", "XPass",
                                             "BPass", "BFail", "BXPass", "BXFail" };
        return unsigned(type) < 9 ? names[type] : "?";
    }
    static const char *messageName(MessageTypes type)
    {
        static const char *const names[] = { "YxDebug", "YxInfo", "YxWarning", "YxCritical",
                                             "YxFatal", "Info", "Warning" };
        return unsigned(type) < 7 ? names[type] : "?";
    }

    void startLogging() override { record("startLogging()"); }
    void stopLogging() override { record("stopLogging()"); }
    void enterTestFunction(const char *function) override
    {
        record("enterTestFunction(" + std::string(function) + ")");
    }
    void leaveTestFunction() override { record("leaveTestFunction()"); }
    void enterTestData(YxTestData *data) override
    {
        record("enterTestData(" + std::string(data ? data->dataTag() : "null") + ")");
    }
    void addIncident(IncidentTypes type, const char *description, const char *file,
                     int line) override
    {
        record(std::string("addIncident(") + incidentName(type) + ", \"" + description + "\""
               + location(file, line) + ")");
        if (warnFromIncident)
            yxWarning("warning raised inside a logger");
    }
    void addBenchmarkResult(const YxBenchmarkResult &) override { record("addBenchmarkResult()"); }
    void addBenchmarkResults(const YxList<YxBenchmarkResult> &results) override
    {
        record("addBenchmarkResults(" + std::to_string(results.size()) + ")");
    }
    using YxAbstractTestLogger::addMessage;
    void addMessage(MessageTypes type, const YxString &message, const char *file,
                    int line) override
    {
        record(std::string("addMessage(") + messageName(type) + ", \""
               + message.toUtf8().constData() + "\"" + location(file, line) + ")");
    }

private:
    static std::string location(const char *file, int line)
    {
        if (!file)
            return line ? ", null:" + std::to_string(line) : std::string();
        return ", " + std::string(file) + ":" + std::to_string(line);
    }
    // One line per event; line breaks inside texts are shown as \n. The
    // line is written in two pieces, as loggers that emit a record in
    // several writes do: the dispatcher has to keep such a record together
    // when another thread logs at the same time.
    void record(const std::string &event)
    {
        std::string line;
        for (char c : event) {
            if (c == '\n')
                line += "\\n";
            else
                line += c;
        }
        outputString(line.c_str());
        outputString("\n");
    }
};

#endif // RECORDINGLOGGER_H
