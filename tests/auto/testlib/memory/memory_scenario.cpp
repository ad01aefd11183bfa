// MEMORY_ROWS data rows that pass, for tst_memory: how much a run's memory
// grows with its rows.
#include <yxtest.h>

#include <stdlib.h>

class MemoryScenario : public YxObject
{
    YX_OBJECT
private YX_SLOTS:
    void rows_data()
    {
        YxTest::addColumn<int>("n");
        const int rows = atoi(getenv("MEMORY_ROWS"));
        for (int n = 0; n < rows; ++n)
            YxTest::addRow("row %d", n) << n;
    }
    void rows()
    {
        YXFETCH(int, n);
        YXVERIFY(n >= 0);
    }
};

YXTEST_APPLESS_MAIN(MemoryScenario)
#include "memory_scenario.yxmeta"
