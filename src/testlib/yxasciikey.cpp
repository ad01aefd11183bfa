/*
 * Translates in both directions between a Latin-1 code and a key, using a switch for the irregular
 * pairs and then range tests for codes that map by value or by a fixed offset. The two directions
 * are not exact inverses: 'A' gives key 0x41, which comes back as 'a'.
 */
#include "yxasciikey.h"

#include "yxglobal.h"

namespace {

bool within(unsigned value, unsigned first, unsigned last)
{
    return value >= first && value <= last;
}

// Keys that type nothing, in the blocks of the non-character keys.
bool typesNothing(unsigned key)
{
    // First and last value of each block, both inclusive; a key between blocks, such as
    // 0x01000018, matches none.
    static const unsigned silent[][2] = {
        {0x01000006, 0x0100000b}, // insert .. clear
        {0x01000010, 0x01000017}, // cursor movement
        {0x01000020, 0x01000026}, // modifiers and locks
        {0x01000030, 0x01000059}, // function keys, menu, help
        {0x01000060, 0x01000064}, // navigation
        {0x01000070, 0x01000077}, // volume and tone
        {0x01000080, 0x01000084}, // media
        {0x01000090, 0x01000094}, // browser and power
        {0x010000a0, 0x010000b1}, // launchers
        {0x01010000, 0x01010002}, // context keys
    };
    for (const auto &range : silent) {
        if (within(key, range[0], range[1]))
            return true;
    }
    return false;
}

} // namespace

Yx::Key YxTest::asciiToKey(char ascii)
{
    // Through unsigned char, because where char is signed 0xe5 would widen to 0xffffffe5 and match
    // no case.
    const unsigned c = static_cast<unsigned char>(ascii);
    switch (c) {
    case 0x08: return Yx::Key_Backspace;
    case 0x09: return Yx::Key_Tab;
    case 0x0b: return Yx::Key_Backtab;
    case 0x0d: return Yx::Key_Return;
    case 0x13: return Yx::Key_Up;
    case 0x15: return Yx::Key_Down;
    case 0x1b: return Yx::Key_Escape;
    // The accented lower-case letters that have keys of their own.
    case 0xe5: return Yx::Key_Aring;
    case 0xe6: return Yx::Key_AE;
    case 0xf7: return Yx::Key_division;
    case 0xf8: return Yx::Key_Ooblique;
    case 0xff: return Yx::Key_ydiaeresis;
    default: break;
    }
    // Lower-case letters share the upper-case letter's key: 0x61 becomes 0x41.
    if (within(c, 0x61, 0x7a))
        return static_cast<Yx::Key>(c - 0x20);
    if (within(c, 0x20, 0x60) || within(c, 0x7b, 0x7e) || within(c, 0xa0, 0xdf))
        return static_cast<Yx::Key>(c);
    yx_assert_x("YxTest::asciiToKey", "no key types this character", __FILE__, __LINE__);
}

char YxTest::keyToAscii(Yx::Key key)
{
    const unsigned k = static_cast<unsigned>(key);
    switch (k) {
    case Yx::Key_Aring: return char(0xe5);
    case Yx::Key_AE: return char(0xe6);
    case Yx::Key_Ooblique: return char(0xf8);
    case Yx::Key_division: return char(0xf7);
    case Yx::Key_ydiaeresis: return char(0xff);
    case Yx::Key_Escape: return 0x1b;
    case Yx::Key_Tab: return 0x09;
    case Yx::Key_Backtab: return 0x0b;
    case Yx::Key_Backspace: return 0x08;
    // Both keys yield 0x0d, which asciiToKey maps back to Key_Return only.
    case Yx::Key_Return:
    case Yx::Key_Enter: return 0x0d;
    default: break;
    }
    // Must precede the next test, whose first range also covers 0x41 to 0x5a and would return the
    // letter in upper case.
    if (within(k, 0x41, 0x5a))
        return char(k + 0x20);
    if (within(k, 0x20, 0x60) || within(k, 0x7b, 0x7e) || within(k, 0xa0, 0xdf))
        return char(k);
    // Separates known silent keys, which return 0, from unknown ones, which reach the assertion.
    if (typesNothing(k))
        return 0;
    yx_assert_x("YxTest::keyToAscii", "not a known key", __FILE__, __LINE__);
}
