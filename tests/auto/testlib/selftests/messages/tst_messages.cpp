// Messages of every type, logged from the test case's own slots and from a
// test function, with and without a category.
#include <yxtest.h>
#include <yxloggingcategory.h>
#include <yxobject.h>

YX_LOGGING_CATEGORY(selftestCategory, "yx.selftest")

class Messages : public YxObject
{
    YX_OBJECT

private YX_SLOTS:
    void initTestCase()
    {
        yxDebug("debug from initTestCase");
    }

    void everyType()
    {
        yxDebug("a debug message");
        yxInfo("an info message");
        yxWarning("a warning message");
        yxCritical("a critical message");
        YXWARN("a warning of the test itself");
        yxWarning("formatted: %d %s", 42, "items");
    }

    void withCategory()
    {
        yxCWarning(selftestCategory, "a warning in a category");
        yxCDebug(selftestCategory, "a debug message in a category");
    }

    void unprintable()
    {
        // Control bytes are replaced, tabs, line feeds and UTF-8 are kept.
        yxWarning("bell\a escape\x1b tab\t end\x7f");
        yxWarning("first line\nsecond line");
        yxWarning("caf\xc3\xa9");
    }

    void markup()
    {
        // Text that looks like markup must not break the structured formats.
        yxWarning("a <tag attr=\"x\"> & an end of section ]]> inside");
        YXVERIFY2(false, "failure text with ]]> and <b>");
    }

    void cleanupTestCase()
    {
        yxWarning("warning from cleanupTestCase");
    }
};

YXTEST_APPLESS_MAIN(Messages)
#include "tst_messages.yxmeta"
