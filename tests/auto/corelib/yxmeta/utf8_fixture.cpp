// A test program whose source starts with a byte-order mark and whose test
// function has a UTF-8 name: it must be reflected, built and run by name.
#include <yxobject.h>
#include <yxtest.h>

class TestUtf8 : public YxObject
{
    YX_OBJECT
private YX_SLOTS:
    void größe() { YXVERIFY(true); }
    void other() {}
#if 0
    void disabled(NoSuchType);
#endif
};

YXTEST_APPLESS_MAIN(TestUtf8)
#include "utf8_fixture.yxmeta"
