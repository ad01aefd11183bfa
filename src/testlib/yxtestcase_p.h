// yxtestcase_p.h - run state and helpers shared by the run driver and the
// command-line parser; not part of the installed interface.
#ifndef YXTESTCASE_P_H
#define YXTESTCASE_P_H

#include "yxtestglobal.h"

#include <stdio.h>

class YxMetaMethod;

namespace YxTestPrivate {

// Set by -nocrashhandler: yxRun installs no crash signal handler.
extern bool crashHandlerDisabled;

// Input-simulation delays in ms; -1 until given on the command line or
// looked up on first use.
extern int eventDelaySetting;
extern int keyDelaySetting;
extern int mouseDelaySetting;

bool isTestFunction(const YxMetaMethod &method);

// Writes "<preamble><signature>\n" for each test function whose signature
// contains filter (case-insensitive; null: all); the preamble is used for
// the first line only. Returns whether anything was written.
bool listTestFunctions(FILE *stream, const char *filter, const char *preamble);

// Prints Class function [tag] [__global__ tag] lines and ends the process.
YX_NORETURN void listDataTags(FILE *stream);

} // namespace YxTestPrivate

#endif // YXTESTCASE_P_H
