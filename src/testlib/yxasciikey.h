// yxasciikey.h - the mapping between Latin-1 characters and the keys that
// type them, for keyboard simulation in tests.
#ifndef YXASCIIKEY_H
#define YXASCIIKEY_H

#include "yxtestglobal.h"
#include "yxkeys.h"

namespace YxTest {

// The key that types ascii (a letter's key for either case). Characters no
// key types (most control characters, most accented lower-case letters)
// are a programming error and stop the program.
YX_TEST_FUNCTION_EXPORT Yx::Key asciiToKey(char ascii);
// The character key types: lower-case for letter keys, 0 for keys that type
// nothing (arrows, modifiers, function keys). Keys outside the known ranges
// are a programming error and stop the program.
YX_TEST_FUNCTION_EXPORT char keyToAscii(Yx::Key key);

} // namespace YxTest

#endif // YXASCIIKEY_H
