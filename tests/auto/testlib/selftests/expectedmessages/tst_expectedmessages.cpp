// Expected messages: declared ones are absorbed (by exact text or by regular
// expression, each declaration absorbing one message of its own type), and
// the ones that never arrive fail the row after being listed.
#include <yxtest.h>
#include <yxlogging.h>
#include <yxobject.h>
#include <yxregularexpression.h>
#include <yxstring.h>

static YxRegularExpression pattern(const char *text)
{
    return YxRegularExpression(YxString::fromUtf8(text));
}

class ExpectedMessages : public YxObject
{
    YX_OBJECT

private YX_SLOTS:
    void absorbedByText()
    {
        YxTest::ignoreMessage(YxWarningMsg, "an expected warning");
        yxWarning("an expected warning");
    }

    void absorbedByPattern()
    {
        YxTest::ignoreMessage(YxDebugMsg, pattern("value [0-9]+"));
        yxDebug("the value 42 was read");
    }

    void eachDeclarationAbsorbsOne()
    {
        YxTest::ignoreMessage(YxWarningMsg, "twice");
        YxTest::ignoreMessage(YxWarningMsg, "twice");
        yxWarning("twice");
        yxWarning("twice");
        yxWarning("twice"); // the third one is logged
    }

    void trailingSpace()
    {
        // An expected text ending in one space also absorbs the text without it.
        YxTest::ignoreMessage(YxWarningMsg, "ends with a space ");
        yxWarning("ends with a space");
        // The reverse does not hold: logged, and the expectation is missed.
        YxTest::ignoreMessage(YxWarningMsg, "no space");
        yxWarning("no space ");
    }

    void typeMustMatch()
    {
        YxTest::ignoreMessage(YxWarningMsg, "same text");
        yxDebug("same text");
    }

    void missingText()
    {
        YxTest::ignoreMessage(YxCriticalMsg, "never sent");
    }

    void missingPattern()
    {
        YxTest::ignoreMessage(YxInfoMsg, pattern("^no such .*$"));
    }

    void failedRowReportsNoMissing()
    {
        YxTest::ignoreMessage(YxWarningMsg, "dropped with the row");
        YXVERIFY(false);
    }

    void notCarriedOver()
    {
        // The declaration of the previous function is gone: this is logged.
        yxWarning("dropped with the row");
    }
};

YXTEST_APPLESS_MAIN(ExpectedMessages)
#include "tst_expectedmessages.yxmeta"
