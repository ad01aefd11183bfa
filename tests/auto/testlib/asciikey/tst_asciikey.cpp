// Characters to keys and back: every byte, every listed key, the round trips
// where they hold, and arguments outside the domain stopping the program.
#include <yxtest.h>

#include <yxobject.h>
#include <yxtestchildprocess.h>

#include <string>
#include <vector>

#include <signal.h>

namespace {

// A block of consecutive arguments mapping alike: to a fixed result, to
// themselves shifted by offset, or nowhere (not a valid argument).
struct Block
{
    long long first;
    long long last;
    enum Kind { Fixed, Shifted, Invalid } kind;
    long long value; // the result, or the offset added
};

// asciiToKey, by byte.
const std::vector<Block> charactersToKeys = {
    {0x00, 0x07, Block::Invalid, 0},
    {0x08, 0x08, Block::Fixed, 0x01000003},
    {0x09, 0x09, Block::Fixed, 0x01000001},
    {0x0a, 0x0a, Block::Invalid, 0},
    {0x0b, 0x0b, Block::Fixed, 0x01000002},
    {0x0c, 0x0c, Block::Invalid, 0},
    {0x0d, 0x0d, Block::Fixed, 0x01000004},
    {0x0e, 0x12, Block::Invalid, 0},
    {0x13, 0x13, Block::Fixed, 0x01000013},
    {0x14, 0x14, Block::Invalid, 0},
    {0x15, 0x15, Block::Fixed, 0x01000015},
    {0x16, 0x1a, Block::Invalid, 0},
    {0x1b, 0x1b, Block::Fixed, 0x01000000},
    {0x1c, 0x1f, Block::Invalid, 0},
    {0x20, 0x60, Block::Shifted, 0},
    {0x61, 0x7a, Block::Shifted, -0x20},
    {0x7b, 0x7e, Block::Shifted, 0},
    {0x7f, 0x9f, Block::Invalid, 0},
    {0xa0, 0xdf, Block::Shifted, 0},
    {0xe0, 0xe4, Block::Invalid, 0},
    {0xe5, 0xe5, Block::Fixed, 0xc5},
    {0xe6, 0xe6, Block::Fixed, 0xc6},
    {0xe7, 0xf6, Block::Invalid, 0},
    {0xf7, 0xf7, Block::Fixed, 0xf7},
    {0xf8, 0xf8, Block::Fixed, 0xd8},
    {0xf9, 0xfe, Block::Invalid, 0},
    {0xff, 0xff, Block::Fixed, 0xff},
};

// keyToAscii, by key; the gaps between blocks are not valid arguments.
const std::vector<Block> keysToCharacters = {
    {0x20, 0x40, Block::Shifted, 0},
    {0x41, 0x5a, Block::Shifted, 0x20},
    {0x5b, 0x60, Block::Shifted, 0},
    {0x7b, 0x7e, Block::Shifted, 0},
    {0xa0, 0xc4, Block::Shifted, 0},
    {0xc5, 0xc5, Block::Fixed, 0xe5},
    {0xc6, 0xc6, Block::Fixed, 0xe6},
    {0xc7, 0xd7, Block::Shifted, 0},
    {0xd8, 0xd8, Block::Fixed, 0xf8},
    {0xd9, 0xdf, Block::Shifted, 0},
    {0xf7, 0xf7, Block::Fixed, 0xf7},
    {0xff, 0xff, Block::Fixed, 0xff},
    {0x01000000, 0x01000000, Block::Fixed, 0x1b},
    {0x01000001, 0x01000001, Block::Fixed, 0x09},
    {0x01000002, 0x01000002, Block::Fixed, 0x0b},
    {0x01000003, 0x01000003, Block::Fixed, 0x08},
    {0x01000004, 0x01000005, Block::Fixed, 0x0d},
    {0x01000006, 0x0100000b, Block::Fixed, 0},
    {0x01000010, 0x01000017, Block::Fixed, 0},
    {0x01000020, 0x01000026, Block::Fixed, 0},
    {0x01000030, 0x01000059, Block::Fixed, 0},
    {0x01000060, 0x01000064, Block::Fixed, 0},
    {0x01000070, 0x01000077, Block::Fixed, 0},
    {0x01000080, 0x01000084, Block::Fixed, 0},
    {0x01000090, 0x01000094, Block::Fixed, 0},
    {0x010000a0, 0x010000b1, Block::Fixed, 0},
    {0x01010000, 0x01010002, Block::Fixed, 0},
};

long long mapped(const Block &b, long long argument)
{
    return b.kind == Block::Fixed ? b.value : argument + b.value;
}

std::string hex(long long value)
{
    char text[32];
    yxsnprintf(text, sizeof text, "0x%llx", value);
    return text;
}

// Runs the fixture on an argument that must stop it with the mapping's
// assertion; the empty text when it did.
std::string refusal(const char *mapping, long long argument)
{
    YxTestChildOptions options;
    options.env = {"YXTEST_DISABLE_STACK_DUMP=1"};
    const YxTestChildResult run = yxRunChild(FIXTURE, {mapping, std::to_string(argument)}, options);
    const std::string where = std::string("ASSERT failure in YxTest::") + (*mapping == 'a' ? "asciiToKey" : "keyToAscii");
    if (run.signal == SIGABRT && run.err.find(where) != std::string::npos && run.out.empty())
        return std::string();
    return std::string(mapping) + " " + hex(argument) + ": " + run.out + run.err + "\n";
}

} // namespace

class TestAsciiKey : public YxObject
{
    YX_OBJECT
private YX_SLOTS:
    void everyByte();
    void everyListedKey();
    void roundTrips();
    void outsideTheDomain();
};

void TestAsciiKey::everyByte()
{
    int checked = 0;
    for (const Block &b : charactersToKeys) {
        if (b.kind == Block::Invalid)
            continue;
        for (long long byte = b.first; byte <= b.last; ++byte) {
            const long long key = YxTest::asciiToKey(char(byte));
            YXVERIFY2(key == mapped(b, byte), (hex(byte) + " gave " + hex(key)).c_str());
            ++checked;
        }
    }
    YXCOMPARE(checked, 256 - 85); // the table covers every byte
    YXCOMPARE(YxTest::asciiToKey('a'), YxTest::asciiToKey('A'));
    YXCOMPARE(YxTest::asciiToKey('a'), Yx::Key_A);
    YXCOMPARE(YxTest::asciiToKey('\t'), Yx::Key_Tab);
    YXCOMPARE(YxTest::asciiToKey(char(0xe5)), Yx::Key_Aring);
}

void TestAsciiKey::everyListedKey()
{
    for (const Block &b : keysToCharacters) {
        for (long long key = b.first; key <= b.last; ++key) {
            const long long c = static_cast<unsigned char>(YxTest::keyToAscii(static_cast<Yx::Key>(key)));
            YXVERIFY2(c == mapped(b, key), (hex(key) + " gave " + hex(c)).c_str());
        }
    }
    YXCOMPARE(YxTest::keyToAscii(Yx::Key_A), 'a');
    YXCOMPARE(YxTest::keyToAscii(Yx::Key_Tab), '\t');
    YXCOMPARE(YxTest::keyToAscii(Yx::Key_Left), '\0');
    YXCOMPARE(YxTest::keyToAscii(Yx::Key_Aring), char(0xe5));
}

// Character to key to character gives the character back, except where a
// key types a different character than the one that chose it.
void TestAsciiKey::roundTrips()
{
    for (const Block &b : charactersToKeys) {
        if (b.kind == Block::Invalid)
            continue;
        for (long long byte = b.first; byte <= b.last; ++byte) {
            const long long back =
                static_cast<unsigned char>(YxTest::keyToAscii(YxTest::asciiToKey(char(byte))));
            long long expected = byte;
            if (byte >= 'A' && byte <= 'Z')
                expected = byte + 0x20; // a letter key types the lower case
            else if (byte == 0x13 || byte == 0x15)
                expected = 0; // their keys type nothing
            else if (byte == 0xc5 || byte == 0xc6 || byte == 0xd8)
                expected = byte + 0x20;
            YXVERIFY2(back == expected, (hex(byte) + " came back as " + hex(back)).c_str());
        }
    }
    // Key to character to key, for the keys that type something.
    for (const Block &b : keysToCharacters) {
        for (long long key = b.first; key <= b.last; ++key) {
            const char c = YxTest::keyToAscii(static_cast<Yx::Key>(key));
            if (c == 0)
                continue;
            const long long expected = key == Yx::Key_Enter ? static_cast<long long>(Yx::Key_Return) : key;
            YXVERIFY2(YxTest::asciiToKey(c) == expected, hex(key).c_str());
        }
    }
}

void TestAsciiKey::outsideTheDomain()
{
    std::string failures;
    for (const Block &b : charactersToKeys) {
        if (b.kind != Block::Invalid)
            continue;
        for (long long byte = b.first; byte <= b.last; ++byte)
            failures += refusal("ascii", byte);
    }
    // Both ends of every gap between the listed keys, and beyond them.
    long long previousLast = -1;
    for (const Block &b : keysToCharacters) {
        if (b.first > previousLast + 1) {
            failures += refusal("key", previousLast + 1);
            failures += refusal("key", b.first - 1);
        }
        previousLast = b.last;
    }
    for (long long key : {-1LL, 0x010000b2LL, 0x01010003LL, 0x01ffffffLL, 0x7fffffffLL})
        failures += refusal("key", key);
    YXVERIFY2(failures.empty(), failures.c_str());
}

YXTEST_APPLESS_MAIN(TestAsciiKey)
#include "tst_asciikey.yxmeta"
