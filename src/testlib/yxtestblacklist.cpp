#include "yxtestblacklist.h"

namespace YxTestPrivate {

// Placeholders until BLACKLIST files are supported: nothing is blacklisted.
void parseBlackList()
{
}

void checkBlackLists(const char *, const char *, const char *)
{
}

} // namespace YxTestPrivate
