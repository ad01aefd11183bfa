// Costs that must grow linearly: a data table of YX_BENCH_ROWS rows (every
// new tag is checked against the earlier ones for duplicates), and as many
// expected-message declarations, each consumed by one message. run.sh runs
// it with R and 2R: the cost per row stays the same when nothing scans what
// came before.
#include <yxlogging.h>
#include <yxmetatype.h>
#include <yxobject.h>
#include <yxtest.h>

#include <stdlib.h>

static int count()
{
    const char *text = getenv("YX_BENCH_ROWS");
    return text ? atoi(text) : 1000;
}

class Scaling : public YxObject
{
    YX_OBJECT
private YX_SLOTS:
    void rows_data()
    {
        YxTest::addColumn<int>("n");
        for (int n = 0; n < count(); ++n)
            YxTest::addRow("row %d", n) << n;
    }
    void rows() {}

    void expectedMessages()
    {
        for (int n = 0; n < count(); ++n)
            YxTest::ignoreMessage(YxWarningMsg, "expected");
        for (int n = 0; n < count(); ++n)
            yxWarning("expected");
    }
};

YXTEST_APPLESS_MAIN(Scaling)
#include "scaling_yx.yxmeta"
