/*
 * Checks a small addition helper with two passing assertions, while a second slot does nothing but
 * report a skip.
 */
#include <yxtest.h>
#include <yxobject.h>

static int add(int a, int b) { return a + b; }

class InstalledTest : public YxObject
{
    YX_OBJECT
private YX_SLOTS:
    void adds()
    {
        YXCOMPARE(add(2, 3), 5);
        YXVERIFY(add(-1, 1) == 0);
    }
    void later() { YXSKIP("not written yet"); }
};

YXTEST_APPLESS_MAIN(InstalledTest)
#include "tst_installed.yxmeta"
