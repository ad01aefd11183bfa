// yxtestblacklist.h - known-bad tests named in a BLACKLIST file, whose
// verdicts are reported as blacklisted and do not fail the run.
//
// The file is found like test data (yxFindTestData("BLACKLIST")) and read
// once, before any test runs. Each section names a function, a
// function:row or a function:globalrow:row; each line below it is a
// condition, a list of keywords (a leading "!" negates one) that must all
// hold. The keywords describe the build, the system, the application's
// "platformName" property and the words of YXTEST_ENVIRONMENT.
#ifndef YXTESTBLACKLIST_H
#define YXTESTBLACKLIST_H

#include "yxtestglobal.h"

namespace YxTestPrivate {

YX_TEST_FUNCTION_EXPORT void parseBlackList();
// Decides whether the row about to run is blacklisted and tells the result
// state. data and global are null when the function has no local or no
// global rows.
YX_TEST_FUNCTION_EXPORT void checkBlackLists(const char *slot, const char *data, const char *global);

} // namespace YxTestPrivate

#endif // YXTESTBLACKLIST_H
