// YX_BENCH_ROWS data rows, each passing one check; with YX_BENCH_FAIL set
// each row fails its check instead.
#include <yxtest.h>

#include "bench_env.h"

class Rows : public YxObject
{
    YX_OBJECT
private YX_SLOTS:
    void row_data()
    {
        YxTest::addColumn<int>("n");
        const long rows = benchSize("YX_BENCH_ROWS", 1000);
        // Tags "r<n>" written by hand: the suite measures the library, not
        // the C library's formatting.
        char tag[24] = "r";
        for (long i = 0; i < rows; ++i) {
            char digits[20];
            int count = 0;
            for (long v = i; count == 0 || v > 0; v /= 10)
                digits[count++] = char('0' + v % 10);
            for (int k = 0; k < count; ++k)
                tag[1 + k] = digits[count - 1 - k];
            tag[1 + count] = '\0';
            YxTest::newRow(tag) << int(i);
        }
    }
    void row()
    {
        YXFETCH(int, n);
        static const bool fail = getenv("YX_BENCH_FAIL") != nullptr;
        YXCOMPARE(n, fail ? n + 1 : n);
    }
};

YXTEST_APPLESS_MAIN(Rows)
#include "rows_yx.yxmeta"
