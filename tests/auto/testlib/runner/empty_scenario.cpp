// A test class whose slots are public: it has no test function at all.
#include <yxtest.h>
#include <yxobject.h>

class Empty : public YxObject
{
    YX_OBJECT

public YX_SLOTS:
    void notATest() { }
};

YXTEST_APPLESS_MAIN(Empty)
#include "empty_scenario.yxmeta"
