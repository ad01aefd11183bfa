// mergedreport.cpp - replay of the workers' blocks.
#include "mergedreport.h"

#include <yxabstracttestlogger.h>
#include <yxbenchmarkmetric.h>
#include <yxstring.h>
#include <yxtestlog.h>
#include <yxtestreplay_p.h>

#include <algorithm>
#include <cstring>

namespace Runner {

namespace {

struct FormatName
{
    const char *name;
    YxTestLog::LogMode mode;
};

// The names the test programs accept after the comma of -o.
const FormatName formats[] = {
    { "txt", YxTestLog::Plain },         { "csv", YxTestLog::CSV },
    { "lightxml", YxTestLog::LightXML }, { "xml", YxTestLog::XML },
    { "junitxml", YxTestLog::JUnitXML }, { "xunitxml", YxTestLog::JUnitXML },
    { "teamcity", YxTestLog::TeamCity }, { "tap", YxTestLog::TAP },
};

int metricByName(const std::string &name)
{
    for (int m = 0; m <= int(YxTest::RefCPUCycles); ++m) {
        if (name == YxTest::benchmarkMetricName(YxTest::YxBenchmarkMetric(m)))
            return m;
    }
    return int(YxTest::WalltimeMilliseconds);
}

const char *orNull(const std::string &text)
{
    return text.empty() ? nullptr : text.c_str();
}

// Events are placed on the replay clock where they arrived, within the
// duration the worker measured for the block.
int64_t placed(int64_t start, int64_t at, int64_t duration)
{
    return start + std::max<int64_t>(0, std::min(at, duration));
}

bool contains(const std::vector<std::string> &tags, const std::string &tag)
{
    return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

// A reported tag is the global tag, a colon and the local tag when both rows
// are current, else the one that is. While a _data function runs, only the
// first global row is current.
void enterRow(YxTestReplay &replay, const FunctionTags *tags, const Event &event)
{
    if (!event.hasTag) {
        replay.enterRow(nullptr, nullptr);
        return;
    }
    const std::string &tag = event.tag;
    if (tags && !tags->globals.empty()) {
        for (const std::string &global : tags->globals) {
            if (tag.size() > global.size() && tag.compare(0, global.size(), global) == 0
                && tag[global.size()] == ':') {
                const std::string local = tag.substr(global.size() + 1);
                if (contains(tags->locals, local)) {
                    replay.enterRow(global.c_str(), local.c_str());
                    return;
                }
            }
        }
        if (contains(tags->globals, tag)) {
            replay.enterRow(tag.c_str(), nullptr);
            return;
        }
    }
    replay.enterRow(nullptr, tag.c_str());
}

void replayEvent(YxTestReplay &replay, const FunctionTags *tags, const Event &event)
{
    // A row's benchmark results follow its pass.
    if (event.kind != Event::Benchmark)
        enterRow(replay, tags, event);
    switch (event.kind) {
    case Event::Incident:
        replay.addIncident(event.type, event.description.c_str(), orNull(event.file), event.line);
        // A pass is a row's last verdict.
        if (event.type == YxAbstractTestLogger::Pass || event.type == YxAbstractTestLogger::BPass)
            replay.endRow();
        break;
    case Event::Message:
        replay.addMessage(event.type, YxString::fromUtf8(event.description.c_str()),
                          orNull(event.file), event.line);
        break;
    case Event::Benchmark:
        replay.addBenchmarkResult(metricByName(event.description),
                                  YxString::fromUtf8(event.benchmarkTag.c_str()), event.value,
                                  event.iterations, true);
        break;
    }
}

} // namespace

bool parseReportOutput(const std::string &parameter, ReportOutput *output, std::string *error)
{
    const size_t comma = parameter.find(',');
    if (parameter.empty() || comma == 0) {
        *error = "-o needs a file name, optionally followed by a comma and a format";
        return false;
    }
    if (comma == std::string::npos) {
        output->file = parameter;
        output->mode = YxTestLog::Plain;
        return true;
    }
    const std::string format = parameter.substr(comma + 1);
    for (const FormatName &f : formats) {
        if (format == f.name) {
            output->file = parameter.substr(0, comma);
            output->mode = f.mode;
            return true;
        }
    }
    *error = "output format must be one of txt, csv, lightxml, xml, tap, teamcity or junitxml";
    return false;
}

std::string reportOutputParameter(const ReportOutput &output)
{
    for (const FormatName &f : formats) {
        if (f.mode == output.mode)
            return output.file + "," + f.name;
    }
    return output.file;
}

void writeMergedReport(const std::vector<ReportOutput> &outputs, const MergedRun &run)
{
    YxTestLog::setVerboseLevel(run.verbosity);
    for (const ReportOutput &output : outputs)
        YxTestLog::addLogger(YxTestLog::LogMode(output.mode), output.file.c_str());

    YxTestReplay replay(run.testObjectName.c_str(), run.appName.c_str());
    replay.start();
    for (const auto &property : run.properties)
        replay.addProperty(property.first.c_str(), property.second.c_str());

    int64_t now = 0;
    for (size_t b = 0; b < run.blocks.size(); ++b) {
        const ReplayBlock &entry = run.blocks[b];
        const Block &block = *entry.block;
        replay.setTime(now);
        if (!entry.joinsPrevious)
            replay.enterFunction(block.function.c_str());
        const auto tags = run.tags.find(block.function);
        bool inRow = !entry.joinsPrevious;
        for (const Event &event : block.events) {
            // What the _data function said was reported with the first row.
            inRow = inRow || (event.hasTag && event.tag == entry.rowTag);
            if (!inRow)
                continue;
            replay.setTime(placed(now, event.atNs, block.durationNs));
            replayEvent(replay, tags == run.tags.end() ? nullptr : &tags->second, event);
        }
        if (!entry.note.empty()) {
            replay.addMessage(YxAbstractTestLogger::Warning,
                              YxString::fromUtf8(entry.note.c_str()), nullptr, 0);
        }
        if (!entry.propertyName.empty())
            replay.addProperty(entry.propertyName.c_str(), entry.propertyValue.c_str());
        now += block.durationNs;
        replay.setTime(now);
        if (b + 1 == run.blocks.size() || !run.blocks[b + 1].joinsPrevious)
            replay.leaveFunction();
    }
    // The functions' own times add up to what one process would have taken;
    // the run's total is the time it really took.
    replay.setTime(run.wallNs);
    replay.stop();
}

} // namespace Runner
