// A fatal message ends the process; the report up to it, the fatal message,
// the resulting failure and the totals must all have been written. A fatal
// message is logged even when the message budget is spent.
#include <yxtest.h>
#include <yxlogging.h>
#include <yxobject.h>

class Fatal : public YxObject
{
    YX_OBJECT

private YX_SLOTS:
    void before()
    {
        YXVERIFY(true);
    }

    void fatalMessage()
    {
        yxWarning("first warning");
        yxWarning("second warning");
        yxDebug("about to fail fatally");
        yxFatal("fatal error number %d", 42);
    }

    void notReached()
    {
        YXFAIL("not reached: the process ended");
    }
};

YXTEST_APPLESS_MAIN(Fatal)
#include "tst_fatal.yxmeta"
