// yxtestcommandline.h - the command line every test program accepts.
#ifndef YXTESTCOMMANDLINE_H
#define YXTESTCOMMANDLINE_H

#include "yxtestglobal.h"

namespace YxTest {

// Reads the options once per run, before logging starts: selects functions
// and data tags, sets verbosity and limits, creates the loggers. Help,
// listings and invalid input end the process (0 and 1). In yxml mode a front
// end drives the parser: -functions only sets printAvailableFunctions and
// -datatags is ignored.
YX_TEST_FUNCTION_EXPORT void yxtest_yxParseArgs(int argc, const char *const argv[], bool yxml);
YX_TEST_FUNCTION_EXPORT void yxtest_yxParseArgs(int argc, char *argv[], bool yxml);

} // namespace YxTest

#endif // YXTESTCOMMANDLINE_H
