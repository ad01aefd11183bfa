// A failing YXCOMPARE of every kind of value the library formats: integers
// of each width and sign, bool, characters, floating point of all three
// precisions (fuzzy), C strings, YxCore strings and bytes, pointers, enums,
// objects and a type with a toString of its own.
#include <yxtest.h>

#include <yxbytearray.h>
#include <yxfloat16.h>
#include <yxlatin1string.h>
#include <yxobject.h>
#include <yxstring.h>
#include <yxstringview.h>

#include <limits.h>
#include <math.h>

namespace Shop {

struct Price
{
    int cents;
    bool operator==(const Price &o) const { return cents == o.cents; }
};

char *toString(const Price &price)
{
    char *text = new char[32];
    yxsnprintf(text, 32, "%d.%02d EUR", price.cents / 100, price.cents % 100);
    return text;
}

} // namespace Shop

enum class Mode { Read = 1, Write = 2 };

class FailingCompares : public YxObject
{
    YX_OBJECT

private YX_SLOTS:
    void integers_data()
    {
        YxTest::addColumn<int>("kind");
        for (int kind = 0; kind < 8; ++kind)
            YxTest::addRow("kind%d", kind) << kind;
    }
    void integers()
    {
        YXFETCH(int, kind);
        switch (kind) {
        case 0: YXCOMPARE(short(-3), short(3)); break;
        case 1: YXCOMPARE((unsigned short)65535, (unsigned short)0); break;
        case 2: YXCOMPARE(INT_MIN, INT_MAX); break;
        case 3: YXCOMPARE(UINT_MAX, 0u); break;
        case 4: YXCOMPARE(LLONG_MIN, 0LL); break;
        case 5: YXCOMPARE(ULLONG_MAX, 1ULL); break;
        case 6: YXCOMPARE((signed char)-128, (signed char)127); break;
        case 7: YXCOMPARE(true, false); break;
        }
    }

    void characters() { YXCOMPARE('\t', '\''); }
    void highCharacter() { YXCOMPARE(char(200), 'a'); }

    void doubles() { YXCOMPARE(1.0, 1.0 + 1e-11); }
    void floats() { YXCOMPARE(1.00001f, 1.0f); }
    void halves() { YXCOMPARE(yxfloat16(1.0f), yxfloat16(1.01f)); }
    void infinities() { YXCOMPARE(-INFINITY, double(INFINITY)); }
    void nanAgainstNumber() { YXCOMPARE(double(NAN), 0.0); }
    void smallExponent() { YXCOMPARE(1e-5, 2e-100); }

    void cStrings()
    {
        const char *actual = "ab";
        YXCOMPARE(actual, "a\tc");
    }
    void nullCString()
    {
        const char *actual = nullptr;
        YXCOMPARE(actual, "");
    }
    void strings() { YXCOMPARE(YxString("ab"), YxString("a\tc")); }
    void stringViews()
    {
        const YxString text("caf\xc3\xa9");
        YXCOMPARE(YxStringView(text), YxStringView(YxString("cafe")));
    }
    void latin1() { YXCOMPARE(YxLatin1String("ab"), YxLatin1String("a\"b")); }
    void byteArrays() { YXCOMPARE(YxByteArray("a\x01" "2\n", 4), YxByteArray("a\\b")); }

    void pointers()
    {
        int a = 0;
        int *p = nullptr;
        YXCOMPARE(p, static_cast<int *>(nullptr)); // equal: passes
        YXCOMPARE(static_cast<void *>(nullptr), static_cast<void *>(&a));
    }
    void enums() { YXCOMPARE(Mode::Read, Mode::Write); }
    void objects()
    {
        YxObject named;
        named.setObjectName(YxString("left"));
        YxObject *nothing = nullptr;
        YXCOMPARE(&named, nothing);
    }
    void ownToString() { YXCOMPARE(Shop::Price{ 1999 }, Shop::Price{ 2005 }); }
};

YXTEST_MAIN(FailingCompares)
#include "tst_failingcompares.yxmeta"
