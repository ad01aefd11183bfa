// Every way a worker can die in the middle of a run, with passing functions
// around each: a segfault, an abort, a hang and an exit(0). Run through the
// runner, every passing function must still be reported and each death must
// cost only the function it happened in.
#include <yxtest.h>
#include <yxobject.h>

#include <cstdlib>

#include <sys/mman.h>
#include <unistd.h>

class Crashes : public YxObject
{
    YX_OBJECT

private YX_SLOTS:
    void first() { YXVERIFY(true); }

    void segfault()
    {
        // A page nobody may touch rather than a null pointer: a real fault
        // also under the sanitizers, which would report a null store first.
        void *page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        YXVERIFY(page != MAP_FAILED);
        *static_cast<volatile int *>(page) = 1;
    }

    void afterSegfault()
    {
        YXCOMPARE(1 + 1, 2);
    }

    void aborts() { abort(); }

    void rows_data()
    {
        YxTest::addColumn<int>("value");
        YxTest::newRow("one") << 1;
        YxTest::newRow("two") << 2;
    }

    void rows()
    {
        YXFETCH(int, value);
        YXVERIFY(value > 0);
    }

    void hangs()
    {
        for (;;)
            pause();
    }

    void afterHang() { YXVERIFY(true); }

    void exitsEarly() { exit(0); }

    void last() { YXVERIFY(true); }
};

YXTEST_APPLESS_MAIN(Crashes)
#include "crashes_scenario.yxmeta"
