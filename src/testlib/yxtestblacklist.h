// yxtestblacklist.h - known-bad tests named in a BLACKLIST file, whose
// verdicts are reported as blacklisted and do not fail the run.
//
// Only the two hooks the run driver calls exist so far; no file is read and
// no row is blacklisted yet.
#ifndef YXTESTBLACKLIST_H
#define YXTESTBLACKLIST_H

#include "yxtestglobal.h"

namespace YxTestPrivate {

YX_TEST_EXPORT void parseBlackList();
YX_TEST_EXPORT void checkBlackLists(const char *slot, const char *data, const char *global);

} // namespace YxTestPrivate

#endif // YXTESTBLACKLIST_H
