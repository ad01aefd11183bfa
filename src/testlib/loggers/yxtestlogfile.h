// yxtestlogfile.h - the files loggers write their reports into.
//
// A process may run several test classes one after the other (a main() that
// calls yxExec for each). Their reports must not wipe each other out: "%c" in
// a report file name stands for the name of the test class, giving each
// class a file of its own, and a file that a logger of an earlier run in
// this process wrote is appended to rather than truncated.
#ifndef YXTESTLOGFILE_H
#define YXTESTLOGFILE_H

#include <stdio.h>

#include <string>

namespace YxTestPrivate {

// Marks the start of a run: files opened from now on belong to it.
void startLogFileRun();

// filename with "%c" replaced by the name of the current test class: the
// file a logger given filename writes, and the name its messages give.
std::string expandedLogFileName(const char *filename);

// Opens the report file named filename ("%c" expanded). Appends, with a note
// on standard error, when an earlier run of this process wrote the same file;
// otherwise truncates. A file that cannot be opened ends the process with
// exit code 1 and "Unable to open file for logging: <name>".
FILE *openLogFile(const char *filename);

} // namespace YxTestPrivate

#endif // YXTESTLOGFILE_H
