// Global rows combine with every local row; a function without local rows
// runs once per global row.
#include <yxtest.h>
#include <yxobject.h>

#include <stdlib.h>
#include <string.h>

class DiscoveredGlobal : public YxObject
{
    YX_OBJECT
private YX_SLOTS:
    void initTestCase_data()
    {
        YxTest::addColumn<int>("factor");
        YxTest::newRow("g1") << 1;
        YxTest::newRow("g 2") << 2;
    }
    void local_data()
    {
        YxTest::addColumn<int>("value");
        YxTest::newRow("x") << 3;
        YxTest::newRow("y") << 4;
    }
    void local()
    {
        YXFETCH_GLOBAL(int, factor);
        YXFETCH(int, value);
        // Only g 2:y fails.
        YXVERIFY(factor * value != 8);
    }
    void globalOnly()
    {
        // A property whose value is a list reaches every test whole.
        const char *env = getenv("DISCOVERED_ENV");
        const char *other = getenv("OTHER");
        YXVERIFY(env && strcmp(env, "set") == 0);
        YXVERIFY(other && strcmp(other, "1") == 0);
    }
};

YXTEST_APPLESS_MAIN(DiscoveredGlobal)
#include "tst_discovered_global.yxmeta"
