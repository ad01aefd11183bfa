// yxtestselection.h - which test functions a run executes: the names given
// on the command line resolved against the test object, and the share of a
// test runner's shard.
#ifndef YXTESTSELECTION_H
#define YXTESTSELECTION_H

#include <vector>

class YxMetaMethod;
class YxMetaObject;

namespace YxTestPrivate {

// Fills selected with the functions to run, in running order, and makes
// YxTest::testTags parallel to it. Without names on the command line every
// test function is selected. A name may carry the "()" that -functions
// prints, and '*' and '?' match any run of characters and any one character
// of a function name; a pattern selects every matching function in
// declaration order. Each name that selects nothing is reported on standard
// error and as a failure. Returns false when names were given and none of
// them selected anything: then nothing else runs.
bool selectTestFunctions(const YxMetaObject *metaObject, std::vector<YxMetaMethod> &selected);

// Keeps this process's share of the selection when a test runner asked for
// shards: every N-th function, tags kept parallel.
void applySharding(std::vector<YxMetaMethod> &selected);

// Whether pattern, with '*' and '?' as wildcards, matches all of name.
bool matchesWildcard(const char *pattern, const char *name);

} // namespace YxTestPrivate

#endif // YXTESTSELECTION_H
