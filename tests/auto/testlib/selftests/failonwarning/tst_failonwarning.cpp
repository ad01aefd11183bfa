// Warnings that match a fail-on-warning pattern fail the running test; other
// message types, absorbed warnings and non-matching warnings do not.
#include <yxtest.h>
#include <yxlogging.h>
#include <yxobject.h>
#include <yxregularexpression.h>
#include <yxstring.h>

static YxRegularExpression pattern(const char *text)
{
    return YxRegularExpression(YxString::fromUtf8(text));
}

class FailOnWarning : public YxObject
{
    YX_OBJECT

private YX_SLOTS:
    void matchingText()
    {
        YxTest::failOnWarning("disk is full");
        yxWarning("disk is full");
        // The failure does not return from the function.
        yxDebug("still running after the failure");
    }

    void matchingPattern()
    {
        YxTest::failOnWarning(pattern("time ?out"));
        yxWarning("connection timeout after %d s", 30);
    }

    void otherTypesDoNotFail()
    {
        YxTest::failOnWarning("same text");
        yxDebug("same text");
        yxCritical("same text");
    }

    void absorbedWarningDoesNotFail()
    {
        YxTest::failOnWarning("expected and fatal");
        YxTest::ignoreMessage(YxWarningMsg, "expected and fatal");
        yxWarning("expected and fatal");
    }

    void nonMatching()
    {
        YxTest::failOnWarning("exact text");
        YxTest::failOnWarning(""); // matches only an empty warning
        yxWarning("exact text, but longer");
    }

    void notCarriedOver()
    {
        // The patterns of earlier functions are gone.
        yxWarning("disk is full");
    }
};

YXTEST_APPLESS_MAIN(FailOnWarning)
#include "tst_failonwarning.yxmeta"
