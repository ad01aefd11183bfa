// Functions and rows whose names CTest must carry through unchanged; each
// row's outcome is its own, so a CTest test fails or skips alone.
#include <yxtest.h>
#include <yxobject.h>

#include <string.h>

class Discovered : public YxObject
{
    YX_OBJECT
private YX_SLOTS:
    void passes() {}
    void skips() { YXSKIP("not here"); }

    void rows_data()
    {
        YxTest::addColumn<int>("outcome"); // 0 pass, 1 fail, 2 skip
        YxTest::newRow("plain") << 0;
        YxTest::newRow("with space") << 0;
        YxTest::newRow("a:b") << 0;
        YxTest::newRow("semi;colon") << 0;
        YxTest::newRow("[brackets]]==]") << 0;
        YxTest::newRow("\xc3\xbcnicode \xe2\x9c\x93") << 0;
        YxTest::newRow("$dollar{x}") << 0;
        YxTest::newRow("dup") << 0;
        YxTest::newRow("dup") << 1; // never selected: a tag names its first row
        YxTest::newRow("fails") << 1;
        YxTest::newRow("skipped row") << 2;
    }
    void rows()
    {
        YXFETCH(int, outcome);
        if (outcome == 2)
            YXSKIP("this row is skipped");
        YXVERIFY2(outcome == 0, YxTest::currentDataTag());
    }
};

YXTEST_APPLESS_MAIN(Discovered)
#include "tst_discovered.yxmeta"
