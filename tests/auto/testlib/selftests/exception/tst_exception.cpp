// An exception that escapes a test function: it is reported as a failure,
// the report is completed, and the exception then leaves the program, which
// ends through the uncaught exception.
#include <yxtest.h>
#include <yxobject.h>

#include <stdexcept>

class Exception : public YxObject
{
    YX_OBJECT

private YX_SLOTS:
    void before() { YXVERIFY(true); }
    void throws() { throw std::runtime_error("thrown by the test"); }
    void notReached() { YXFAIL("not reached: the exception ended the run"); }
};

YXTEST_APPLESS_MAIN(Exception)
#include "tst_exception.yxmeta"
