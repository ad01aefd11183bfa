// mergedreport.h - the one report of a parallel run, written by replaying
// the workers' blocks through the test library's own loggers.
#ifndef MERGEDREPORT_H
#define MERGEDREPORT_H

#include "runrecord.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Runner {

struct ReportOutput
{
    int mode = 0;        // a YxTestLog::LogMode value
    std::string file;    // "-" for standard output
};

// Parses the parameter of -o as the test programs do: "file,format", or a
// bare file name for plain text. false with a message when it is not valid.
bool parseReportOutput(const std::string &parameter, ReportOutput *output, std::string *error);
// The other way round: "file,format".
std::string reportOutputParameter(const ReportOutput &output);

// One block to replay and what to say after it.
struct ReplayBlock
{
    const Block *block = nullptr;
    std::string note;          // a warning at the end of the block, if any
    std::string propertyName;  // a fact for the reports that keep properties
    std::string propertyValue;
    // The next row of the function the block before ran (--by-row): one
    // function in the report, its _data phase reported once.
    bool joinsPrevious = false;
    std::string rowTag;        // the row's tag as the reports give it
};

// The rows a function can report, from the program's -datatags listing: a
// reported tag "g:l" is told apart from a local tag "g:l" by them.
struct FunctionTags
{
    std::vector<std::string> globals;
    std::vector<std::string> locals;
};

struct MergedRun
{
    std::string testObjectName;
    std::string appName;
    int verbosity = 0;
    std::vector<ReplayBlock> blocks;  // in report order
    std::vector<std::pair<std::string, std::string>> properties;
    std::map<std::string, FunctionTags> tags;
    int64_t wallNs = 0;               // the run's total time
};

void writeMergedReport(const std::vector<ReportOutput> &outputs, const MergedRun &run);

} // namespace Runner

#endif // MERGEDREPORT_H
