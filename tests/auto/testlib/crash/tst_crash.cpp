#include <yxtest.h>
class TestCrash : public YxObject
{
    YX_OBJECT
private YX_SLOTS:
    void placeholder() { YXSKIP("being written"); }
};
YXTEST_APPLESS_MAIN(TestCrash)
#include "tst_crash.yxmeta"
