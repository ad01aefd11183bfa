// Passing test functions whose verdicts show what the BLACKLIST in the
// current directory blacklists. PROBE_PLATFORM, when set, becomes the
// application's "platformName" before the run starts.
#include <yxtest.h>

#include <yxcoreapplication.h>
#include <yxobject.h>
#include <yxvariant.h>

#include <cstdlib>

class Probe : public YxObject
{
    YX_OBJECT
private YX_SLOTS:
    void one() {}
    void two() {}
    void three() {}
    void four() {}
    void five() {}
    void rows_data()
    {
        YxTest::addColumn<int>("n");
        YxTest::newRow("r1") << 1;
        YxTest::newRow("r2") << 2;
    }
    void rows() {}
};

int main(int argc, char **argv)
{
    YxCoreApplication app(argc, argv);
    if (const char *platform = getenv("PROBE_PLATFORM"))
        app.setProperty("platformName", YxVariant(platform));
    Probe probe;
    return YxTest::yxExec(&probe, argc, argv);
}

#include "blacklist_probe.yxmeta"
