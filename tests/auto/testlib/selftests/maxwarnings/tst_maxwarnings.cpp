// The message budget of -maxwarnings: it spans the whole run, covers every
// non-fatal message type, and does not apply to the library's own warnings.
#include <yxtest.h>
#include <yxlogging.h>
#include <yxobject.h>

class MaxWarnings : public YxObject
{
    YX_OBJECT

private YX_SLOTS:
    void manyMessages()
    {
        yxWarning("message 1");
        yxDebug("message 2");
        yxCritical("message 3");
        yxInfo("message 4");
        yxWarning("message 5");
    }

    void budgetSpansFunctions()
    {
        yxWarning("message 6");
        YXWARN("a warning of the test itself is not counted");
    }
};

YXTEST_APPLESS_MAIN(MaxWarnings)
#include "tst_maxwarnings.yxmeta"
