/*
 * Opens report files and remembers, for the life of the process, each file it could identify and
 * the run that last opened it. openLogFile expands the name, looks up an existing file by device
 * and inode, and appends only if the recorded run differs from the current one. startLogFileRun
 * just raises the counter used in that comparison, so it has to be called before the files of a
 * new run are opened.
 */
#include "yxtestlogfile.h"

#include "yxtestresult.h"

#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include <string>
#include <vector>

namespace YxTestPrivate {

namespace {

// A file is known by its device and inode, so that "out.xml" and
// "./out.xml" are the same report.
struct WrittenFile
{
    dev_t device;
    ino_t inode;
    unsigned run;
};

std::vector<WrittenFile> writtenFiles;
unsigned currentRun = 0;

// The result points into writtenFiles and is valid only until the next push_back.
WrittenFile *findWritten(const struct stat &info)
{
    for (WrittenFile &file : writtenFiles) {
        if (file.device == info.st_dev && file.inode == info.st_ino)
            return &file;
    }
    return nullptr;
}

} // namespace

std::string expandedLogFileName(const char *filename)
{
    std::string name;
    for (const char *p = filename; *p; ++p) {
        // A '%' not followed by 'c' is copied as it stands, also at the end of the name, where
        // p[1] is the NUL.
        if (p[0] == '%' && p[1] == 'c') {
            name += YxTestResult::currentTestObjectName();
            ++p;
        } else {
            name += *p;
        }
    }
    return name;
}

void startLogFileRun()
{
    ++currentRun;
}

FILE *openLogFile(const char *filename)
{
    const std::string name = expandedLogFileName(filename);
    struct stat info;
    const WrittenFile *earlier = stat(name.c_str(), &info) == 0 ? findWritten(info) : nullptr;
    const bool append = earlier && earlier->run != currentRun;
    if (append) {
        fprintf(stderr,
                "Appending to %s, which an earlier test run in this process wrote "
                "(%%c in the file name gives each test class a file of its own)\n",
                name.c_str());
    }

    FILE *stream = fopen(name.c_str(), append ? "at" : "wt");
    if (!stream) {
        fprintf(stderr, "Unable to open file for logging: %s\n", name.c_str());
        exit(1);
    }
    // Identified through the open stream, because a newly created file has no inode before fopen.
    // A file written in run 1 is appended to in run 2 and then recorded under 2.
    if (fstat(fileno(stream), &info) == 0) {
        if (WrittenFile *known = findWritten(info))
            known->run = currentRun;
        else
            writtenFiles.push_back({ info.st_dev, info.st_ino, currentRun });
    }
    return stream;
}

} // namespace YxTestPrivate
